// A whole design on two fuzzed spectra with fuzzed positions, Beta text and
// sample count: loads, options, a design run, the export text and the report.
// Only a UserError with one of the load or run messages may escape an
// operation, no point list may ever hold a NaN or an infinity, the design
// records whether the last run completed (or why it stopped), and after a
// completed run the export text holds neither a NaN nor an infinity.
//
// Input: one byte of switches, then fields separated by the byte 0x1E:
//   seismic text, well text, AmplitudeThreshold, RegressionLowLog10, RegressionHighLog10,
//   LengthStart, LengthEnd, Beta text, sample count text.
// A position field that is not a number leaves the position where the loads
// put it. Switches: bits 0-1 the mode, bit 2 Europe polarity, bit 3 comma
// locale, bit 4 reselect the regression points, bit 5 load the well first,
// bit 6 apply the sample count.

#include "engine/core/number_locale.h"
#include "engine/core/user_error.h"
#include "engine/design/design_display.h"
#include "engine/design/design_run.h"
#include "engine/design/operator_design.h"
#include "engine/design/processing_report.h"
#include "engine/design/regression.h"
#include "engine/design/spectrum_import.h"
#include "engine/operators/operator_export.h"
#include "fuzz_target.h"
#include "tests/fuzz/fuzz_checks.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using nivra::OperatorDesign;
using nivra::fuzz::Require;

// Keeps every run small: a few thousand bytes give at most a few hundred
// spectrum points.
constexpr std::size_t kMaxInput = 4096;
constexpr char kFieldSeparator = '\x1e';

enum Field : std::size_t {
    kSeismic,
    kWell,
    kThreshold,
    kRegressionLow,
    kRegressionHigh,
    kLengthStart,
    kLengthEnd,
    kBeta,
    kSampleCount,
    kFieldCount
};

std::vector<std::string_view> SplitFields(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (fields.size() + 1 < kFieldCount) {
        const std::size_t end = text.find(kFieldSeparator, start);
        if (end == std::string_view::npos) {
            break;
        }
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    fields.push_back(text.substr(start));
    fields.resize(kFieldCount);
    return fields;
}

bool IsRunMessage(std::string_view message) {
    // A load that completes a pair runs the design, so its messages are the
    // load's and the run's alike.
    return nivra::fuzz::IsLoadMessage(message) || nivra::fuzz::IsRunMessage(message);
}

// Runs one operation; true when it went through.
template <typename Operation> bool Guarded(Operation&& operation) {
    try {
        operation();
        return true;
    } catch (const nivra::UserError& e) {
        Require(IsRunMessage(e.what()), "a message no load or run gives", e.what());
        return false;
    }
}

// A dragged line can only sit at a finite position; ParseFloat gives nothing else.
void SetPosition(double& position, std::string_view field) {
    try {
        position = nivra::ParseFloat(field, nivra::NumberLocale::Point());
    } catch (const nivra::UserError&) {
    }
}

void RequireFiniteLists(const OperatorDesign& d) {
    const nivra::PointList* lists[] = {
        &d.inputs.SeismicSpectrum,
        &d.inputs.WellSpectrumLog10,
        &d.inputs.SeismicSpectrumNormalised,
        &d.result.WellTrend,
        &d.result.RawOperatorNormalised,
        &d.result.Operator,
        &d.result.OperatorSpectrum,
        &d.result.WellFitPointsLog10,
        &d.result.KaiserWeights,
        &d.result.QcCorrectedSpectrum,
        &d.result.QcResidual,
    };
    for (const nivra::PointList* list : lists) {
        Require(nivra::fuzz::AllFinite(*list), "a point list holds a NaN or an infinity");
    }
}

void CheckSuccessfulRun(const OperatorDesign& d, const nivra::NumberLocale& numbers) {
    const std::size_t n = d.inputs.SeismicSpectrumNormalised.Count();
    Require(d.result.RawOperatorNormalised.Count() == n && d.result.WellTrend.Count() == n &&
                d.result.OperatorSpectrum.Count() == n &&
                d.result.QcCorrectedSpectrum.Count() == n && d.result.QcResidual.Count() == n,
            "lists of one run differ in length");
    Require(d.result.Operator.Count() == 2 * n && DisplayOf(d.result).KaiserCurve.Count() == 2 * n,
            "time lists are not 2N long");
    const double values[] = {d.inputs.SampleInterval,          d.result.FrequencyStep,
                             d.result.AmplitudeThresholdRatio, d.result.RawOperatorMin,
                             d.result.RawOperatorMax,          d.result.FitSlope};
    for (const double v : values) {
        Require(std::isfinite(v), "a derived value is not finite");
    }
    Require(DisplayOf(d.result).TimeChartTop && std::isfinite(*DisplayOf(d.result).TimeChartTop) &&
                DisplayOf(d.result).TimeChartBottom &&
                std::isfinite(*DisplayOf(d.result).TimeChartBottom) &&
                DisplayOf(d.result).QcRangeTop && std::isfinite(*DisplayOf(d.result).QcRangeTop),
            "chart ranges");

    const std::string file = nivra::BuildOperatorFile(d, numbers);
    Require(file.find("NaN") == std::string::npos && file.find("INF") == std::string::npos,
            "the export text holds a non-finite number", file);
    std::size_t inside = 0;
    for (const nivra::ListPoint& p : d.result.Operator.Points()) {
        inside += (p.x >= d.settings.LengthStart && p.x < d.settings.LengthEnd) ? 1 : 0;
    }
    std::size_t lines = 0;
    for (std::size_t at = file.find("\r\n"); at != std::string::npos;
         at = file.find("\r\n", at + 2)) {
        ++lines;
    }
    Require(lines == 3 + inside && file.size() >= 2 && file.substr(file.size() - 2) == "\r\n",
            "export lines");
}

} // namespace

NIVRA_FUZZ_TARGET(design_run)(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > kMaxInput) {
        return 0;
    }
    const std::uint8_t switches = data[0];
    const std::vector<std::string_view> fields =
        SplitFields(nivra::fuzz::AsText(data + 1, size - 1));

    OperatorDesign d;
    const nivra::NumberLocale numbers =
        (switches & 8) ? nivra::NumberLocale::Comma() : nivra::NumberLocale::Point();
    const std::string seismic(fields[kSeismic]);
    const std::string well(fields[kWell]);
    const auto loadSeismic = [&] {
        nivra::LoadSeismicSpectrumText(d, seismic, "seismic.txt", numbers);
    };
    const auto loadWell = [&] { nivra::LoadWellSpectrumText(d, well, "well.txt", numbers); };
    if (switches & 32) {
        Guarded(loadWell);
        Guarded(loadSeismic);
    } else {
        Guarded(loadSeismic);
        Guarded(loadWell);
    }
    RequireFiniteLists(d);

    SetPosition(d.settings.AmplitudeThreshold, fields[kThreshold]);
    SetPosition(d.settings.RegressionLowLog10, fields[kRegressionLow]);
    SetPosition(d.settings.RegressionHighLog10, fields[kRegressionHigh]);
    SetPosition(d.settings.LengthStart, fields[kLengthStart]);
    SetPosition(d.settings.LengthEnd, fields[kLengthEnd]);
    d.settings.RunBetaText = std::string(fields[kBeta]);
    d.settings.Polarity = (switches & 4) ? nivra::Polarity::Europe : nivra::Polarity::USA;
    d.settings.DesignMode = static_cast<nivra::DesignMode>((switches & 3) % 3);
    if (switches & 16) {
        Guarded([&] { nivra::SelectRegressionPoints(d); });
    }
    if (switches & 64) {
        try {
            nivra::SetOperatorLength(d, nivra::ParseInteger(fields[kSampleCount]));
        } catch (const nivra::UserError& e) {
            Require(nivra::fuzz::IsConversionMessage(e.what(), "integer"), "sample count message",
                    e.what());
        }
    }

    const bool ran = Guarded([&] { nivra::RecomputeDesign(d, numbers); });
    RequireFiniteLists(d);
    const bool designed = ran && nivra::BothSpectraLoaded(d);
    Require(d.result.OperatorDesigned == designed,
            "OperatorDesigned differs from the run's outcome");
    Require(d.result.DesignStopReason.empty() == (ran || !nivra::BothSpectraLoaded(d)),
            "DesignStopReason differs from the run's outcome", d.result.DesignStopReason);
    if (designed) {
        CheckSuccessfulRun(d, numbers);
    }
    // The export text and the report can be asked for in any state.
    const std::string file = nivra::BuildOperatorFile(d, numbers);
    Require(file.size() >= 2 && file.substr(file.size() - 2) == "\r\n", "export ends with CR LF");
    const auto report = nivra::BuildProcessingReport(d, std::string(fields[kSampleCount]), numbers);
    Require(report.has_value() == nivra::BothSpectraLoaded(d), "report readiness");
    return 0;
}
