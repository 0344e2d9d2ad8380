#include "engine/design/spectrum_import.h"
#include "engine/core/whole_file.h"

#include "engine/core/file_place.h"
#include "engine/core/number_locale.h"
#include "engine/core/text_lines.h"
#include "engine/core/user_error.h"
#include "engine/design/amplitude_threshold.h"
#include "engine/design/design_run.h"
#include "engine/design/regression.h"
#include "engine/wells/traces_at_wells.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace nivra {

namespace {

// A well file that only holds 0 Hz lines gives no spectrum to fit and no
// regression limits, so it is refused rather than loaded empty.
constexpr std::string_view kNoWellFrequency =
    "The well spectrum has no line with a non-zero frequency";

// Every load message keeps its text and gains " (KIND "NAME", line N: HINT)"
// through FilePlace, with NAME the file name without its folders; the line
// and the hint appear where there is one. An empty file gains
// " (KIND "NAME" is empty)".
UserError EmptyFile(std::string_view message, const FilePlace& place) {
    return UserError(std::string(message) + " (" + place.Words() + " is empty)");
}

// A word of line `line` that is no number.
UserError NotANumber(const UserError& conversion, std::size_t line, const NumberLocale& locale,
                     const FilePlace& place) {
    const std::string hint =
        std::string("expected frequency TAB level, decimal separator \"") + locale.decimal + '"';
    return place.AfterLine(conversion.what(), line, hint);
}

constexpr std::string_view kSeismicKind = "seismic spectrum";
constexpr std::string_view kWellKind = "well spectrum";

constexpr std::string_view kLevelTooHigh = "the level is too high to give an amplitude";
constexpr std::string_view kLevelTooLow = "the level is too low to give an amplitude";

double ParseWord(std::string_view line, int word, std::size_t lineNumber,
                 const NumberLocale& locale, const FilePlace& place) {
    try {
        return ParseFloat(WordOf(line, word), locale);
    } catch (const UserError& conversion) {
        throw NotANumber(conversion, lineNumber, locale, place);
    }
}

// 10 ^ (dB / 20), or nothing when the amplitude leaves the double range (a
// level so high is an overflow, never an infinite point).
std::optional<double> AmplitudeFromLevel(double decibels) {
    const double amplitude = std::pow(10.0, decibels / 20.0);
    if (!std::isfinite(amplitude)) {
        return std::nullopt;
    }
    return amplitude;
}

struct SeismicPoint {
    double frequency;
    double amplitude;
};

struct WellPoint {
    double logFrequency;
    double logAmplitude;
};

// The traces at the wells follow the volume and the wells: read whenever a
// load leaves both set (it has just changed one of them), cleared otherwise.
void ReadWellTraces(DesignInputs& inputs) {
    if (inputs.SeismicVolume && inputs.WellLogs) {
        inputs.WellTraces = ReadTracesAtWells(*inputs.SeismicVolume, *inputs.WellLogs);
    } else {
        inputs.WellTraces.reset();
    }
}

} // namespace

void LoadSeismicSpectrum(OperatorDesign& design, const std::string& path,
                         const NumberLocale& numbers, DesignRunProgress* run) {
    const std::string text = ReadWholeFile(path);
    LoadSeismicSpectrumText(design, text, path, numbers, run);
}

void LoadWellSpectrum(OperatorDesign& design, const std::string& path, const NumberLocale& numbers,
                      DesignRunProgress* run) {
    const std::string text = ReadWholeFile(path);
    LoadWellSpectrumText(design, text, path, numbers, run);
}

void LoadSeismicSpectrumText(OperatorDesign& design, std::string_view text, const std::string& path,
                             const NumberLocale& numbers, DesignRunProgress* run,
                             const std::optional<SeismicVolumeSource>& volume) {
    // Everything is read and derived into locals first: the design changes only
    // once the whole file has been accepted.
    const FilePlace place(kSeismicKind, path);
    const std::vector<std::string_view> lines = SplitLines(text);
    if (lines.empty()) {
        // No amplitudes, so no smallest and largest one.
        throw EmptyFile(kInvalidFloatingPointOperation, place);
    }
    std::vector<SeismicPoint> points;
    points.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t lineNumber = i + 1;
        const double frequency = ParseWord(lines[i], 1, lineNumber, numbers, place);
        const double decibels = ParseWord(lines[i], 2, lineNumber, numbers, place);
        const std::optional<double> amplitude = AmplitudeFromLevel(decibels);
        if (!amplitude) {
            throw place.AfterLine(kFloatingPointOverflow, lineNumber, kLevelTooHigh);
        }
        points.push_back({frequency, *amplitude});
    }

    double minAmplitude = points.front().amplitude;
    double maxAmplitude = points.front().amplitude;
    for (const SeismicPoint& p : points) {
        minAmplitude = std::min(minAmplitude, p.amplitude);
        maxAmplitude = std::max(maxAmplitude, p.amplitude);
    }
    // Amplitudes are positive and finite, so the range cannot overflow; an
    // empty range would scale every point by 0 / 0.
    const double range = maxAmplitude - minAmplitude;
    if (!(range > 0.0)) {
        throw place.AfterFile(kInvalidFloatingPointOperation,
                              "every level is the same, so the spectrum has no range");
    }
    const double threshold =
        AmplitudeThresholdAtRatio(minAmplitude, maxAmplitude, kDefaultAmplitudeThresholdRatio);

    // The last point in file order sets the Nyquist frequency, whatever its size.
    const std::size_t lastLine = lines.size();
    const double nyquist = points.back().frequency;
    if (nyquist == 0.0) {
        throw place.AfterLine(kDivisionByZero, lastLine,
                              "the last frequency is 0 Hz, and it sets the Nyquist frequency");
    }
    const double twiceNyquist = nyquist * 2.0;
    const double sampleInterval = 1.0 / twiceNyquist;
    if (!std::isfinite(twiceNyquist)) {
        throw place.AfterLine(kFloatingPointOverflow, lastLine,
                              "the last frequency is too large to give a sample interval");
    }
    if (!std::isfinite(sampleInterval)) {
        throw place.AfterLine(kFloatingPointOverflow, lastLine,
                              "the last frequency is too close to 0 Hz to give a sample interval");
    }
    const double lineCount = static_cast<double>(lines.size());
    const double lengthStart = -(lineCount + 1.0) * sampleInterval;
    const double lengthEnd = lineCount * sampleInterval;
    if (!std::isfinite(lengthStart) || !std::isfinite(lengthEnd)) {
        throw place.AfterLine(kFloatingPointOverflow, lastLine,
                              "the last frequency is too close to 0 Hz to give an operator length");
    }

    // Accepted: the seismic spectrum and what derives from it are replaced;
    // the well spectrum and its settings stay.
    ClearDesignProducts(design);
    PointList& spectrum = design.inputs.SeismicSpectrum;
    PointList& normalised = design.inputs.SeismicSpectrumNormalised;
    spectrum.Clear();
    normalised.Clear();
    spectrum.Reserve(points.size());
    normalised.Reserve(points.size());
    for (const SeismicPoint& p : points) {
        spectrum.Add(p.frequency, p.amplitude);
    }
    for (const SeismicPoint& p : points) {
        normalised.Add(p.frequency, (p.amplitude - minAmplitude) / range);
    }
    design.settings.AmplitudeThreshold = threshold;
    design.inputs.SeismicLoaded = true;
    design.inputs.SampleInterval = sampleInterval;
    design.settings.LengthStart = lengthStart;
    design.settings.LengthEnd = lengthEnd;
    design.inputs.SeismicFileName = path;
    design.inputs.SeismicVolume = volume;
    ReadWellTraces(design.inputs);

    RecomputeDesign(design, numbers, run);
}

namespace {

// What a well load does with the regression limits and the fit points.
enum class WellLimits {
    // The limits span the new spectrum and the fit takes every point of it.
    WholeSpectrum,
    // The limits stay; the fit points are selected again as they last were.
    AsTheyStand,
};

void LoadWellPoints(OperatorDesign& design, std::string_view text, const std::string& path,
                    const NumberLocale& numbers, WellLimits limits, DesignRunProgress* run,
                    const std::optional<WellLogsSource>& logs) {
    const FilePlace place(kWellKind, path);
    const std::vector<std::string_view> lines = SplitLines(text);
    if (lines.empty()) {
        throw EmptyFile(kNoWellFrequency, place);
    }
    std::vector<WellPoint> points;
    points.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t lineNumber = i + 1;
        const double frequency = ParseWord(lines[i], 1, lineNumber, numbers, place);
        if (frequency == 0.0) {
            // 0 Hz has no logarithm; its level is not even read.
            continue;
        }
        const double decibels = ParseWord(lines[i], 2, lineNumber, numbers, place);
        if (frequency < 0.0) {
            throw place.AfterLine(
                kInvalidFloatingPointOperation, lineNumber,
                "the frequency is negative, and only a positive one has a logarithm");
        }
        const std::optional<double> amplitude = AmplitudeFromLevel(decibels);
        if (!amplitude) {
            throw place.AfterLine(kFloatingPointOverflow, lineNumber, kLevelTooHigh);
        }
        if (*amplitude == 0.0) {
            // The level is so low that the amplitude underflows: log10 of 0.
            throw place.AfterLine(kDivisionByZero, lineNumber, kLevelTooLow);
        }
        points.push_back({std::log10(frequency), std::log10(*amplitude)});
    }
    if (points.empty()) {
        throw place.AfterFile(kNoWellFrequency,
                              "every line is at 0 Hz, and 0 Hz lines are skipped");
    }

    // Accepted: the well spectrum, the fit points, the fit and (unless they
    // stand) the regression limits are replaced; the seismic spectrum and its
    // settings stay.
    ClearDesignProducts(design);
    PointList& spectrum = design.inputs.WellSpectrumLog10;
    spectrum.Clear();
    spectrum.Reserve(points.size());
    for (const WellPoint& p : points) {
        spectrum.Add(p.logFrequency, p.logAmplitude);
    }
    if (limits == WellLimits::AsTheyStand && design.settings.FitPointsSelectedByLimits) {
        SelectRegressionPoints(design);
    } else {
        // The regression starts from every well point, so the first fit covers
        // the whole spectrum.
        design.result.WellFitPointsLog10.CopyFrom(spectrum);
        FitWellTrend(design);
    }
    if (limits == WellLimits::WholeSpectrum) {
        design.settings.RegressionLowLog10 = spectrum.MinX();
        design.settings.RegressionHighLog10 = spectrum.MaxX();
        design.settings.FitPointsSelectedByLimits = false;
    }
    design.inputs.WellLoaded = true;
    design.inputs.WellFileName = path;
    design.inputs.WellLogs = logs;
    ReadWellTraces(design.inputs);

    RecomputeDesign(design, numbers, run);
}

} // namespace

void LoadWellSpectrumText(OperatorDesign& design, std::string_view text, const std::string& path,
                          const NumberLocale& numbers, DesignRunProgress* run,
                          const std::optional<WellLogsSource>& logs) {
    LoadWellPoints(design, text, path, numbers, WellLimits::WholeSpectrum, run, logs);
}

void ReloadWellSpectrumText(OperatorDesign& design, std::string_view text, const std::string& path,
                            const NumberLocale& numbers, DesignRunProgress* run,
                            const std::optional<WellLogsSource>& logs) {
    LoadWellPoints(design, text, path, numbers,
                   design.inputs.WellLoaded ? WellLimits::AsTheyStand : WellLimits::WholeSpectrum,
                   run, logs);
}

} // namespace nivra
