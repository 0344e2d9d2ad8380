// The LAS reader on any bytes, then the impedance and the position of what it
// read. A read either gives a table of finite numbers, one row per data line
// with one value per curve, or ends with a UserError that names the file
// (without its folders) and stays short. The impedance from a file that was
// read (with the usual curve names, and with its last curve as the impedance)
// is finite at every kept depth, or a UserError that names the well.
// The whole input is the file's text.

#include "engine/core/user_error.h"
#include "engine/wells/las_file.h"
#include "engine/wells/well_impedance.h"
#include "fuzz_target.h"
#include "tests/fuzz/fuzz_checks.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using nivra::fuzz::Require;
using nivra::fuzz::StartsWith;

const std::string kLasPath = "/fuzz/w.las";
constexpr std::string_view kReaderPlace = "LAS file \"w.las\"";
constexpr std::string_view kLasWellPlace = "Well \"w.las\"";
// A quoted word shows at most 60 code points of at most 4 bytes each and a
// reader message holds at most two of them besides the file name.
constexpr std::size_t kLongestReaderMessage = 700;

void CheckFile(const nivra::LasFile& las) {
    Require(las.path == kLasPath, "path");
    Require(!las.curves.empty(), "no curves");
    Require(!las.rows.empty(), "no rows");
    Require(las.rows.size() == las.rowLines.size(), "one line number per row");
    Require(las.depthToMetres == 1.0 || las.depthToMetres == 0.3048, "depth unit factor");
    if (las.nullValue) {
        Require(std::isfinite(*las.nullValue), "NULL value not finite");
    }
    for (std::size_t r = 0; r < las.rows.size(); ++r) {
        Require(las.rows[r].size() == las.curves.size(), "a row's length is not the curves'");
        Require(r == 0 || las.rowLines[r] > las.rowLines[r - 1], "row lines out of order");
        for (const double v : las.rows[r]) {
            Require(std::isfinite(v), "a value that is not finite");
        }
    }
    for (const nivra::LasHeaderItem& curve : las.curves) {
        Require(!curve.mnemonic.empty(), "a curve without a mnemonic");
        Require(las.CurveColumn(curve.mnemonic).has_value(), "a curve not found by its name");
    }
}

void CheckImpedance(const nivra::LasFile& las, const nivra::WellCurveChoice& choice) {
    try {
        const nivra::ImpedanceByDepth result = nivra::ImpedanceFromLas(las, choice);
        Require(result.depthM.size() == result.impedance.size(), "depth and impedance counts");
        Require(result.depthM.size() <= las.rows.size(), "more depths than rows");
        for (std::size_t i = 0; i < result.depthM.size(); ++i) {
            Require(std::isfinite(result.depthM[i]) && std::isfinite(result.impedance[i]),
                    "a depth or impedance that is not finite");
        }
    } catch (const nivra::UserError& e) {
        Require(StartsWith(e.what(), kLasWellPlace), "an impedance message without the well",
                e.what());
    }
}

} // namespace

NIVRA_FUZZ_TARGET(las_file)(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = nivra::fuzz::AsText(data, size);
    nivra::LasFile las;
    try {
        las = nivra::ParseLasText(text, kLasPath);
    } catch (const nivra::UserError& e) {
        const std::string_view message = e.what();
        Require(StartsWith(message, kReaderPlace), "a reader message without the file", message);
        Require(message.size() < kLongestReaderMessage, "a reader message too long", message);
        return 0;
    }
    CheckFile(las);
    CheckImpedance(las, {});
    nivra::WellCurveChoice last;
    last.impedanceCurve = las.curves.back().mnemonic;
    CheckImpedance(las, last);
    if (const auto position = nivra::LasWellPosition(las)) {
        Require(std::isfinite(position->x) && std::isfinite(position->y), "position not finite");
    }
    return 0;
}
