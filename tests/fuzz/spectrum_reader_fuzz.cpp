// The spectrum reader on any bytes, for both kinds of file and both locales,
// on a fresh design. A load either succeeds with a consistent design or ends
// with one of the load messages, which names the file and stays short, and
// leaves the design exactly as it was.
// First byte: bit 0 the kind (well when set), bit 1 the locale (comma when
// set), bit 2 loads the same text a second time, which must change nothing.
// The tools first ask what the file looks like (engine/design/input_file_kind.h):
// a LAS well log must open, after blank lines, with "~V" or "~v".

#include "engine/core/text_lines.h"
#include "engine/core/user_error.h"
#include "engine/design/input_file_kind.h"
#include "engine/design/operator_design.h"
#include "engine/design/spectrum_import.h"
#include "fuzz_target.h"
#include "tests/fuzz/fuzz_checks.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using nivra::OperatorDesign;
using nivra::fuzz::AllFinite;
using nivra::fuzz::Require;

const std::string kPath = "/fuzz/spectrum.txt";
// How a load message names the file: its kind and the name without folders.
constexpr std::string_view kSeismicPlace = " (seismic spectrum \"spectrum.txt\"";
constexpr std::string_view kWellPlace = " (well spectrum \"spectrum.txt\"";
// A quoted word shows at most 60 code points of at most 4 bytes each, so no
// load message, whatever the bytes of the file, comes near this length.
constexpr std::size_t kLongestLoadMessage = 400;

void CheckSeismic(const OperatorDesign& d, std::string_view text) {
    const std::size_t lines = nivra::SplitLines(text).size();
    const auto& raw = d.inputs.SeismicSpectrum;
    const auto& norm = d.inputs.SeismicSpectrumNormalised;
    Require(d.inputs.SeismicLoaded && !d.inputs.WellLoaded, "seismic flags");
    Require(raw.Count() == lines && norm.Count() == lines, "one point per line");
    Require(AllFinite(raw) && AllFinite(norm), "non-finite seismic point");
    Require(norm.MinY() == 0.0 && norm.MaxY() == 1.0, "normalised range is not 0..1");
    for (std::size_t i = 0; i < lines; ++i) {
        Require(raw.Point(i).x == norm.Point(i).x, "frequencies of the two seismic lists differ");
        Require(raw.Point(i).y >= 0.0, "negative amplitude");
    }
    const double dt = d.inputs.SampleInterval;
    Require(std::isfinite(dt) && dt == 1.0 / (raw.Point(lines - 1).x * 2.0), "sample interval");
    Require(d.settings.LengthEnd == static_cast<double>(lines) * dt, "LengthEnd");
    Require(d.settings.LengthStart == -(static_cast<double>(lines) + 1.0) * dt, "LengthStart");
    Require(std::isfinite(d.settings.AmplitudeThreshold) &&
                d.settings.AmplitudeThreshold >= raw.MinY() &&
                d.settings.AmplitudeThreshold <= raw.MaxY(),
            "amplitude threshold outside the amplitudes");
    Require(d.inputs.SeismicFileName == kPath, "file name");
}

void CheckWell(const OperatorDesign& d, std::string_view text) {
    const auto& well = d.inputs.WellSpectrumLog10;
    Require(d.inputs.WellLoaded && !d.inputs.SeismicLoaded, "well flags");
    Require(well.Count() >= 1 && well.Count() <= nivra::SplitLines(text).size(), "well points");
    Require(AllFinite(well), "non-finite well point");
    Require(d.result.WellFitPointsLog10 == well, "regression input is not a copy of the well list");
    Require(d.settings.RegressionLowLog10 == well.MinX() &&
                d.settings.RegressionHighLog10 == well.MaxX(),
            "limits");
    const bool fitPossible = well.Count() >= 2 && well.MinX() != well.MaxX();
    Require(d.result.FitValid == fitPossible, "fit validity");
    if (d.result.FitValid) {
        Require(std::isfinite(d.result.FitSlope) && std::isfinite(d.result.FitIntercept),
                "non-finite fit");
    }
    Require(d.inputs.WellFileName == kPath, "file name");
}

// True when the load went through.
bool Load(OperatorDesign& d, const nivra::NumberLocale& numbers, bool well, std::string_view text) {
    const OperatorDesign before = d;
    try {
        if (well) {
            nivra::LoadWellSpectrumText(d, text, kPath, numbers);
        } else {
            nivra::LoadSeismicSpectrumText(d, text, kPath, numbers);
        }
        return true;
    } catch (const nivra::UserError& e) {
        const std::string_view message = e.what();
        Require(nivra::fuzz::IsLoadMessage(message), "a message no load gives", message);
        Require(message.find(well ? kWellPlace : kSeismicPlace) != std::string_view::npos,
                "the message does not name the file without its folders", message);
        Require(message.size() < kLongestLoadMessage, "a load message too long to show", message);
        Require(d == before, "a failed load changed the design", e.what());
        return false;
    }
}

} // namespace

NIVRA_FUZZ_TARGET(spectrum_reader)(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const bool well = (data[0] & 1) != 0;
    OperatorDesign d;
    const nivra::NumberLocale numbers =
        (data[0] & 2) ? nivra::NumberLocale::Comma() : nivra::NumberLocale::Point();
    const std::string_view text = nivra::fuzz::AsText(data + 1, size - 1);
    if (nivra::InputFileKindOf(text, text.size()) == nivra::InputFileKind::LasWellLog) {
        const std::string_view body = nivra::WithoutByteOrderMark(text);
        const auto first = body.find_first_not_of(" \t\r\n");
        Require(first != std::string_view::npos && body.substr(first, 1) == "~" &&
                    (body.substr(first + 1, 1) == "V" || body.substr(first + 1, 1) == "v"),
                "a LAS well log that does not open with ~V");
    }
    if (!Load(d, numbers, well, text)) {
        return 0;
    }
    if (well) {
        CheckWell(d, text);
    } else {
        CheckSeismic(d, text);
    }
    if (data[0] & 4) {
        const OperatorDesign first = d;
        Require(Load(d, numbers, well, text), "the same text failed on a second load");
        Require(d == first, "a second load of the same text changed the design");
    }
    return 0;
}
