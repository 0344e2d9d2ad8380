#include "engine/spectrum_import.h"

#include "engine/design_run.h"
#include "engine/number_locale.h"
#include "engine/regression.h"
#include "engine/text_lines.h"
#include "engine/user_error.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace nivra {

namespace {

// A well file that only holds 0 Hz lines gives no spectrum to fit and no
// regression limits, so it is refused rather than loaded empty.
constexpr std::string_view kNoWellFrequency =
    "The well spectrum has no line with a non-zero frequency";

std::string ReadWholeFile(const std::string& path) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                               &std::fclose);
    if (!file) {
        throw UnableToOpenFile(path);
    }
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        bytes.append(buffer, got);
        if (got < sizeof buffer) {
            break;
        }
    }
    // A directory opens on some systems but cannot be read.
    if (std::ferror(file.get())) {
        throw UnableToOpenFile(path);
    }
    return bytes;
}

// 10 ^ (dB / 20). A level so high that the amplitude leaves the double range
// is an overflow, never an infinite point.
double AmplitudeFromLevel(double decibels) {
    const double amplitude = std::pow(10.0, decibels / 20.0);
    if (!std::isfinite(amplitude)) {
        throw ArithmeticError(kFloatingPointOverflow);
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

} // namespace

void LoadSeismicSpectrum(OperatorDesign& design, const std::string& path, DesignRunProgress* run) {
    const std::string text = ReadWholeFile(path);
    LoadSeismicSpectrumText(design, text, path, run);
}

void LoadWellSpectrum(OperatorDesign& design, const std::string& path, DesignRunProgress* run) {
    const std::string text = ReadWholeFile(path);
    LoadWellSpectrumText(design, text, path, run);
}

void LoadSeismicSpectrumText(OperatorDesign& design, std::string_view text, const std::string& path,
                             DesignRunProgress* run) {
    // Everything is read and derived into locals first: the design changes only
    // once the whole file has been accepted.
    const std::vector<std::string_view> lines = SplitLines(text);
    std::vector<SeismicPoint> points;
    points.reserve(lines.size());
    for (const std::string_view line : lines) {
        const double frequency = ParseFloat(WordOf(line, 1), design.Numbers);
        const double decibels = ParseFloat(WordOf(line, 2), design.Numbers);
        points.push_back({frequency, AmplitudeFromLevel(decibels)});
    }
    if (points.empty()) {
        // No amplitudes, so no smallest and largest one.
        throw ArithmeticError(kInvalidFloatingPointOperation);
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
        throw ArithmeticError(kInvalidFloatingPointOperation);
    }
    const double threshold = minAmplitude + 0.2 * range;

    // The last point in file order sets the Nyquist frequency, whatever its size.
    const double nyquist = points.back().frequency;
    if (nyquist == 0.0) {
        throw ArithmeticError(kDivisionByZero);
    }
    const double twiceNyquist = nyquist * 2.0;
    const double sampleInterval = 1.0 / twiceNyquist;
    if (!std::isfinite(twiceNyquist) || !std::isfinite(sampleInterval)) {
        throw ArithmeticError(kFloatingPointOverflow);
    }
    const double lineCount = static_cast<double>(lines.size());
    const double lengthStart = -(lineCount + 1.0) * sampleInterval;
    const double lengthEnd = lineCount * sampleInterval;
    if (!std::isfinite(lengthStart) || !std::isfinite(lengthEnd)) {
        throw ArithmeticError(kFloatingPointOverflow);
    }

    // Accepted: the seismic spectrum and what derives from it are replaced;
    // the well spectrum and its settings stay.
    ClearDesignProducts(design);
    PointList& spectrum = design.SeismicSpectrum;
    PointList& normalised = design.SeismicSpectrumNormalised;
    spectrum.Clear();
    normalised.Clear();
    spectrum.Reserve(points.size());
    normalised.Reserve(points.size());
    for (const SeismicPoint& p : points) {
        spectrum.Add(p.frequency, p.amplitude, kRed);
    }
    for (const SeismicPoint& p : points) {
        normalised.Add(p.frequency, (p.amplitude - minAmplitude) / range, kRed);
    }
    design.AmplitudeThreshold = threshold;
    design.SeismicLoaded = true;
    design.SampleInterval = sampleInterval;
    design.LengthStart = lengthStart;
    design.LengthEnd = lengthEnd;
    design.SeismicFileName = path;

    RecomputeDesign(design, run);
}

void LoadWellSpectrumText(OperatorDesign& design, std::string_view text, const std::string& path,
                          DesignRunProgress* run) {
    const std::vector<std::string_view> lines = SplitLines(text);
    std::vector<WellPoint> points;
    points.reserve(lines.size());
    for (const std::string_view line : lines) {
        const double frequency = ParseFloat(WordOf(line, 1), design.Numbers);
        if (frequency == 0.0) {
            // 0 Hz has no logarithm; its level is not even read.
            continue;
        }
        const double decibels = ParseFloat(WordOf(line, 2), design.Numbers);
        if (frequency < 0.0) {
            throw ArithmeticError(kInvalidFloatingPointOperation);
        }
        const double amplitude = AmplitudeFromLevel(decibels);
        if (amplitude == 0.0) {
            // The level is so low that the amplitude underflows: log10 of 0.
            throw ArithmeticError(kDivisionByZero);
        }
        points.push_back({std::log10(frequency), std::log10(amplitude)});
    }
    if (points.empty()) {
        throw UserError(std::string(kNoWellFrequency));
    }

    // Accepted: the well spectrum, the fit points, the fit and the regression
    // limits are replaced; the seismic spectrum and its settings stay.
    ClearDesignProducts(design);
    PointList& spectrum = design.WellSpectrumLog10;
    spectrum.Clear();
    spectrum.Reserve(points.size());
    for (const WellPoint& p : points) {
        spectrum.Add(p.logFrequency, p.logAmplitude, kSkyBlue);
    }
    // The regression starts from every well point, so the first fit covers the
    // whole spectrum.
    design.WellFitPointsLog10.CopyFrom(spectrum);
    FitWellTrend(design);
    design.RegressionLowLog10 = spectrum.MinX();
    design.RegressionHighLog10 = spectrum.MaxX();
    design.WellLoaded = true;
    design.WellFileName = path;

    RecomputeDesign(design, run);
}

} // namespace nivra
