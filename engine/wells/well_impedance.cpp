/*
 * Turns the curves of a LAS file into acoustic impedance by depth, then moves those samples to
 * two-way time through a time-depth table. LoadWellLog reads both files and hands them to
 * WellLogInTime, which takes its samples from UsableImpedanceFromLas, itself a check around
 * ImpedanceFromLas. Rows with a NULL in a needed curve drop out in the depth step, and depths the
 * table cannot place drop out in the time step. Input that cannot be used, or that leaves no
 * sample, ends in an exception whose message starts from the well's LAS file.
 */
#include "engine/wells/well_impedance.h"

#include "engine/core/ascii_text.h"
#include "engine/core/file_place.h"
#include "engine/core/format_general.h"
#include "engine/core/number_locale.h"
#include "engine/core/user_error.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

namespace nivra {

namespace {

// How factor is applied depends on the table: a density is multiplied by it, while a sonic value
// divides it.
struct UnitFactor {
    std::string_view unit;
    double factor;
};

// Density to kg/m3.
constexpr std::array<UnitFactor, 5> kDensityUnits = {{
    {"g/cm3", 1000.0},
    {"g/cc", 1000.0},
    {"gm/cc", 1000.0},
    {"g/c3", 1000.0},
    {"kg/m3", 1.0},
}};
// Sonic slowness: velocity in m/s = factor / DT.
constexpr std::array<UnitFactor, 5> kSonicUnits = {{
    {"us/m", 1.0e6},
    {"usec/m", 1.0e6},
    {"us/ft", 0.3048e6},
    {"usec/ft", 0.3048e6},
    {"us/f", 0.3048e6},
}};

// Digits of the numbers a message repeats.
constexpr int kImpedanceDigits = 15;

std::string ShownNumber(double value) {
    return FormatGeneral(value, kImpedanceDigits, NumberLocale::Point());
}

// A mnemonic as a message shows it: escaped like a quoted word, no quotes.
std::string ShownName(std::string_view name) {
    const std::string quoted = QuotedWord(name);
    // Dropping the first and last characters relies on QuotedWord putting one quote mark at each
    // end.
    return quoted.substr(1, quoted.size() - 2);
}

std::string FileName(const std::string& path) {
    return QuotedWord(std::filesystem::path(path).filename().string());
}

FilePlace WellPlace(const LasFile& las) {
    return FilePlace("Well", las.path);
}

std::string CurveList(const LasFile& las) {
    std::string list;
    for (const LasHeaderItem& curve : las.curves) {
        list += (list.empty() ? "" : ", ") + ShownName(curve.mnemonic);
    }
    return list;
}

std::size_t Column(const LasFile& las, std::string_view role, const std::string& name,
                   const FilePlace& place) {
    const std::optional<std::size_t> column = las.CurveColumn(name);
    if (!column) {
        throw place.InFile("the file has no " + std::string(role) + " curve " + ShownName(name) +
                           "; its curves: " + CurveList(las));
    }
    return *column;
}

template <std::size_t N>
double UnitFactorOf(const LasHeaderItem& curve, std::string_view role,
                    const std::array<UnitFactor, N>& table, const FilePlace& place) {
    // The blanks go first so that a padded unit still matches. The known units gathered in the
    // loop serve only the error message, since a match returns at once.
    const std::string_view unit = TrimBlanks(curve.unit);
    std::string known;
    for (const UnitFactor& entry : table) {
        if (EqualsIgnoringCase(unit, entry.unit)) {
            return entry.factor;
        }
        known += (known.empty() ? "" : ", ") + std::string(entry.unit);
    }
    const std::string has = unit.empty() ? "has no unit" : "has the unit " + QuotedWord(unit);
    throw place.InFile("the " + std::string(role) + " curve " + ShownName(curve.mnemonic) + " " +
                       has + "; known units: " + known);
}

std::string RangeText(double low, double high) {
    return ShownNumber(low) + " to " + ShownNumber(high) + " m";
}

} // namespace

ImpedanceByDepth ImpedanceFromLas(const LasFile& las, const WellCurveChoice& choice) {
    const FilePlace place = WellPlace(las);
    // The comparison is exact and in the file's own units, so it must see the raw value, before
    // any scaling. A file that declares no NULL value has no row dropped.
    const auto isNull = [&](double value) { return las.nullValue && value == *las.nullValue; };
    ImpedanceByDepth result;
    result.depthM.reserve(las.rows.size());
    result.impedance.reserve(las.rows.size());

    // With an impedance curve chosen, the density and sonic curves are never looked up, so a file
    // without them still works. The values are copied with no unit conversion and no check of
    // their sign.
    if (choice.impedanceCurve) {
        const std::size_t ai = Column(las, "impedance", *choice.impedanceCurve, place);
        for (const std::vector<double>& row : las.rows) {
            if (isNull(row[0]) || isNull(row[ai])) {
                continue;
            }
            result.depthM.push_back(row[0] * las.depthToMetres);
            result.impedance.push_back(row[ai]);
        }
        return result;
    }

    const std::size_t rho = Column(las, "density", choice.densityCurve, place);
    const std::size_t dt = Column(las, "sonic", choice.sonicCurve, place);
    // Both units are resolved before the row loop, so an unknown unit is reported even when no row
    // would be kept.
    const double toKgPerM3 = UnitFactorOf(las.curves[rho], "density", kDensityUnits, place);
    const double velocityTimesDt = UnitFactorOf(las.curves[dt], "sonic", kSonicUnits, place);
    for (std::size_t r = 0; r < las.rows.size(); ++r) {
        const std::vector<double>& row = las.rows[r];
        // This test has to come before the sonic check: a negative NULL such as -999.25 would
        // otherwise be reported as a bad sonic value instead of being skipped.
        if (isNull(row[0]) || isNull(row[rho]) || isNull(row[dt])) {
            continue;
        }
        // Written as a negation so that NaN is refused along with zero and negative values. It
        // also keeps the division below from dividing by zero.
        if (!(row[dt] > 0.0)) {
            throw place.AtLine(las.rowLines[r], "the sonic curve " +
                                                    ShownName(las.curves[dt].mnemonic) +
                                                    " has the value " + ShownNumber(row[dt]) +
                                                    "; a sonic value must be positive");
        }
        // For example, 2.5 g/cm3 and 100 us/ft give 2500 kg/m3 x (304800 / 100) = 2500 x 3048 =
        // 7620000.
        const double impedance = row[rho] * toKgPerM3 * (velocityTimesDt / row[dt]);
        // A tiny positive sonic value can still push the velocity or the product to infinity,
        // which would spoil the averages taken later.
        if (!std::isfinite(impedance)) {
            throw place.AtLine(las.rowLines[r],
                               "the impedance (density x velocity) is too large for a number");
        }
        result.depthM.push_back(row[0] * las.depthToMetres);
        result.impedance.push_back(impedance);
    }
    return result;
}

WellLogRecord WellLog::Record() const {
    WellLogRecord record;
    record.input = input;
    // Without a position x and y stay empty, which keeps an unknown place distinct from the
    // coordinates 0, 0.
    if (position) {
        record.x = position->x;
        record.y = position->y;
    }
    record.coveredS = coveredS;
    record.timeDepthCleaning = timeDepthCleaning;
    return record;
}

ImpedanceByDepth UsableImpedanceFromLas(const LasFile& las, const WellCurveChoice& choice) {
    ImpedanceByDepth byDepth = ImpedanceFromLas(las, choice);
    if (byDepth.depthM.empty()) {
        const FilePlace place = WellPlace(las);
        const std::string needed =
            choice.impedanceCurve
                ? ShownName(*choice.impedanceCurve)
                : ShownName(choice.densityCurve) + " and " + ShownName(choice.sonicCurve);
        throw place.InFile("no depth has a value in every curve the impedance needs (" + needed +
                           "): each row holds the NULL value " +
                           ShownNumber(las.nullValue.value_or(0.0)) + " in one of them");
    }
    return byDepth;
}

WellLog WellLogInTime(const LasFile& las, const TimeDepthTable& table,
                      const WellCurveChoice& choice) {
    const FilePlace place = WellPlace(las);
    // At least one depth is certain from here on, which the range in the error message below
    // depends on.
    const ImpedanceByDepth byDepth = UsableImpedanceFromLas(las, choice);
    WellLog log;
    log.input.lasPath = las.path;
    log.input.timeDepthPath = table.path;
    log.input.timeDepthUnits = table.units;
    log.timeDepthCleaning = table.cleaning;
    log.position = LasWellPosition(las);
    log.twtS.reserve(byDepth.depthM.size());
    log.impedance.reserve(byDepth.depthM.size());
    for (std::size_t i = 0; i < byDepth.depthM.size(); ++i) {
        // Time and impedance are appended together or not at all, so the two vectors keep equal
        // lengths; ImpedanceOnWindow throws if they differ.
        if (const std::optional<double> twt = table.TwtAt(byDepth.depthM[i])) {
            log.twtS.push_back(*twt);
            log.impedance.push_back(byDepth.impedance[i]);
        }
    }
    if (log.twtS.empty()) {
        // Depths stay in file order, which may run upwards or downwards, so the range is searched
        // for instead of read from the two ends.
        const auto [low, high] = std::minmax_element(byDepth.depthM.begin(), byDepth.depthM.end());
        throw place.InFile("no depth of the log lies in the time-depth table " +
                           FileName(table.path) + ": the log covers depths " +
                           RangeText(*low, *high) + ", the table " +
                           RangeText(table.depthM.front(), table.depthM.back()));
    }
    // The check above guarantees a sample, so both iterators can be dereferenced.
    const auto [first, last] = std::minmax_element(log.twtS.begin(), log.twtS.end());
    log.coveredS = {*first, *last};
    return log;
}

WellLog LoadWellLog(const WellLogInput& input, const WellCurveChoice& choice) {
    const LasFile las = ReadLasFile(input.lasPath);
    const TimeDepthTable table = ReadTimeDepthFile(input.timeDepthPath, input.timeDepthUnits);
    WellLog log = WellLogInTime(las, table, choice);
    // WellLogInTime fills in the paths and units but knows nothing of the placement, so the
    // caller's whole input replaces its version.
    log.input = input;
    return log;
}

} // namespace nivra
