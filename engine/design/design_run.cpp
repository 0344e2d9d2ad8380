#include "engine/design/design_run.h"

#include "engine/core/checked_arithmetic.h"
#include "engine/core/number_locale.h"
#include "engine/core/user_error.h"
#include "engine/design/qc_spectra.h"
#include "engine/dsp/kaiser_window.h"
#include "engine/dsp/transforms.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace nivra {

namespace {

using ComplexArray = std::vector<std::complex<double>>;

// The frequency step is read from the second and third frequencies.
constexpr std::size_t kMinimumSpectrumPoints = 3;
// The Kaiser window takes its half length as an int.
constexpr std::size_t kMaximumSpectrumPoints =
    static_cast<std::size_t>(std::numeric_limits<int>::max() / 2 - 1);
// A first frequency of exactly 0 Hz would make f ^ TrendExponent blow up.
constexpr double kZeroFrequencyReplacement = 0.01;

// The stop of a run whose threshold lets no point of the seismic spectrum pass.
constexpr std::string_view kThresholdAboveEverything =
    " (the amplitude threshold lies above every seismic amplitude, so no frequency is left for "
    "the operator)";

double PhaseRotationDegrees(DesignMode mode) {
    return mode == DesignMode::ColourInversion ? -90.0 : 0.0;
}

double TrendExponent(const OperatorDesign& design) {
    switch (design.settings.DesignMode) {
    case DesignMode::ColourInversion:
        return design.result.FitSlope;
    case DesignMode::SpectralBlueing:
        return CheckedResult(design.result.FitSlope + 1.0);
    case DesignMode::SpectralWhitening:
        return 0.0;
    }
    return design.result.FitSlope;
}

// Sample interval from the last (Nyquist) frequency, step from its second and
// third points.
void SetSamplingValues(OperatorDesign& design) {
    const PointList& seismic = design.inputs.SeismicSpectrumNormalised;
    const double lastFrequency = seismic.Point(seismic.Count() - 1).x;
    design.inputs.SampleInterval = CheckedDivide(1.0, CheckedResult(lastFrequency * 2.0));
    design.result.FrequencyStep = CheckedResult(seismic.Point(2).x - seismic.Point(1).x);
}

[[nodiscard]] UserError ThresholdAboveEverything() {
    return UserError(std::string(kInvalidFloatingPointOperation) +
                     std::string(kThresholdAboveEverything));
}

// The threshold on the 0..1 scale of the normalised seismic spectrum. It is
// not clamped: below the smallest amplitude, that amplitude (normalised to 0)
// passes and FillRawOperator divides by it; at or above the largest, no point
// passes and NormaliseOperator stops the run (or this does, when the ratio of a
// threshold far above the amplitudes leaves the double range). Either stops
// the run with its error rather than designing from a moved threshold.
void SetThresholdRatio(OperatorDesign& design) {
    const double amin = design.inputs.SeismicSpectrum.MinY();
    const double amax = design.inputs.SeismicSpectrum.MaxY();
    const double above = CheckedResult(design.settings.AmplitudeThreshold - amin);
    const double range = CheckedResult(amax - amin);
    if (design.settings.AmplitudeThreshold > amax && !std::isfinite(above / range)) {
        throw ThresholdAboveEverything();
    }
    design.result.AmplitudeThresholdRatio = CheckedDivide(above, range);
}

// A first frequency of exactly 0 Hz is moved to kZeroFrequencyReplacement.
void ReplaceZeroFirstFrequency(OperatorDesign& design) {
    if (design.inputs.SeismicSpectrumNormalised.Point(0).x == 0.0) {
        design.inputs.SeismicSpectrumNormalised.SetX(0, kZeroFrequencyReplacement);
    }
}

// Only the slope of the well fit shapes the trend.
void FillWellTrend(OperatorDesign& design, double exponent) {
    const auto& seismic = design.inputs.SeismicSpectrumNormalised.Points();
    PointList& trend = design.result.WellTrend;
    trend.Reserve(seismic.size());
    for (const ListPoint& p : seismic) {
        trend.Add(p.x, CheckedResult(std::pow(p.x, exponent)));
    }
}

// A point passes only when strictly above the threshold. Returns how many pass.
std::size_t FillRawOperator(OperatorDesign& design) {
    const auto& seismic = design.inputs.SeismicSpectrumNormalised.Points();
    const auto& trend = design.result.WellTrend.Points();
    const double ratio = design.result.AmplitudeThresholdRatio;
    PointList& op = design.result.RawOperatorNormalised;
    op.Reserve(seismic.size());
    std::size_t passed = 0;
    for (std::size_t i = 0; i < seismic.size(); ++i) {
        const double a = seismic[i].y;
        const bool passes = a > ratio;
        const double r = passes ? CheckedDivide(trend[i].y, a) : 0.0;
        op.Add(seismic[i].x, r);
        passed += passes ? 1 : 0;
    }
    return passed;
}

// Scales RawOperatorNormalised to 0..1 and keeps the extremes for the QC
// spectra. Returns the normalised values. When no point passed the threshold,
// every raw value is 0 and the scaling would divide 0 by 0: the run stops there
// with the extremes kept and the raw values unscaled, saying why.
std::vector<double> NormaliseOperator(OperatorDesign& design, std::size_t passed) {
    PointList& op = design.result.RawOperatorNormalised;
    const double rmax = op.MaxY();
    const double rmin = op.MinY();
    design.result.RawOperatorMax = rmax;
    design.result.RawOperatorMin = rmin;
    if (passed == 0) {
        throw ThresholdAboveEverything();
    }
    const double range = CheckedResult(rmax - rmin);
    std::vector<double> normalised;
    normalised.reserve(op.Count());
    for (std::size_t i = 0; i < op.Count(); ++i) {
        const double y = CheckedDivide(op.Point(i).y - rmin, range);
        op.SetY(i, y);
        normalised.push_back(y);
    }
    return normalised;
}

// Fills Operator with the real parts of the inverse transform, laid out by
// TimeOperatorBin and TimeOperatorTime; the imaginary parts are dropped.
void FillTimeOperator(OperatorDesign& design, const std::vector<double>& timeSeries,
                      std::size_t n) {
    const double dt = design.inputs.SampleInterval;
    // The earliest time, -(N + 1) dt, is the largest in size; a tiny last
    // frequency makes dt so large that it leaves the double range.
    CheckedResult(TimeOperatorTime(0, n, dt));
    PointList& time = design.result.Operator;
    time.Reserve(2 * n);
    for (std::size_t k = 0; k < 2 * n; ++k) {
        time.Add(TimeOperatorTime(k, n, dt), timeSeries[TimeOperatorBin(k, n)]);
    }
    // The time chart's range is that of the operator before windowing
    // (DisplayOf, engine/design/design_display.h).
    design.result.UnwindowedOperatorMax = time.MaxY();
    design.result.UnwindowedOperatorMin = time.MinY();
}

// Point k of the time operator sits at lag k - N - 1 and takes weight w(k - 1).
// Point 0 lies one lag outside the window; it takes the end weight 1 / I0(beta).
double WeightOfPoint(const std::vector<double>& weights, std::size_t k) {
    return k == 0 ? weights.front() : weights[k - 1];
}

// Kaiser weights and the polarity sign on every time sample.
void ApplyWindowAndPolarity(OperatorDesign& design, const std::vector<double>& weights) {
    const double sign = design.settings.Polarity == Polarity::Europe ? -1.0 : 1.0;
    PointList& time = design.result.Operator;
    for (std::size_t k = 0; k < time.Count(); ++k) {
        time.SetY(k, sign * WeightOfPoint(weights, k) * time.Point(k).y);
    }
}

// Fills KaiserWeights: the weight each point of the operator took, at its time.
void FillKaiserWeights(OperatorDesign& design, const std::vector<double>& weights) {
    const auto& time = design.result.Operator.Points();
    PointList& taper = design.result.KaiserWeights;
    taper.Reserve(time.size());
    for (std::size_t k = 0; k < time.size(); ++k) {
        taper.Add(time[k].x, WeightOfPoint(weights, k));
    }
}

// Fills OperatorSpectrum with the magnitudes of the forward transform of
// Operator's samples in list order. The inverse transform's 1 / L and this
// one's missing scaling cancel, so the magnitudes stay on the scale of the
// normalised raw operator. The samples are real, so only the lower half of
// the spectrum is computed.
void FillOperatorSpectrum(OperatorDesign& design, std::vector<double>& samples, std::size_t n,
                          FftPlanCache& plans) {
    const auto& time = design.result.Operator.Points();
    samples.resize(time.size());
    for (std::size_t k = 0; k < time.size(); ++k) {
        samples[k] = time[k].y;
    }
    const ComplexArray bins = ForwardTransformOfReal(samples, plans);
    const double step = design.result.FrequencyStep;
    // The highest frequency, (N - 1) * FrequencyStep, must stay a number.
    CheckedResult(static_cast<double>(n - 1) * step);
    PointList& back = design.result.OperatorSpectrum;
    back.Reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double re = bins[i].real();
        const double im = bins[i].imag();
        back.Add(static_cast<double>(i) * step, CheckedResult(std::sqrt(re * re + im * im)));
    }
}

} // namespace

ComplexArray BuildDesignSpectrum(const std::vector<double>& normalisedOperator,
                                 double phaseRotationDegrees) {
    const double phi = phaseRotationDegrees * std::numbers::pi / 180.0;
    const std::complex<double> lower(std::cos(phi), std::sin(phi));
    const std::complex<double> upper(std::cos(-phi), std::sin(-phi));
    const std::size_t n = normalisedOperator.size();
    ComplexArray bins(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        const double y = normalisedOperator[i];
        bins[i] = y * lower;
        bins[2 * n - 1 - i] = y * upper;
    }
    return bins;
}

std::size_t TimeOperatorBin(std::size_t k, std::size_t n) {
    if (n == 0 || k >= 2 * n) {
        throw std::out_of_range("time operator point outside 0 .. 2N - 1");
    }
    return (k + n - 1) % (2 * n);
}

double TimeOperatorTime(std::size_t k, std::size_t n, double dt) {
    const auto lag = static_cast<std::int64_t>(k) - static_cast<std::int64_t>(n) - 1;
    return static_cast<double>(lag) * dt;
}

std::int64_t OperatorSampleCount(double lengthEnd, double sampleInterval) {
    const double quotient = CheckedResult(2.0 * lengthEnd / sampleInterval);
    // Nearest integer, halves to the even neighbour, whatever the rounding mode.
    // quotient - floor(quotient) is exact.
    const double below = std::floor(quotient);
    const double fraction = quotient - below;
    double rounded = below;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0)) {
        rounded = below + 1.0;
    }
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    if (!(rounded >= -kLimit && rounded < kLimit)) {
        throw ArithmeticError(kFloatingPointOverflow);
    }
    return static_cast<std::int64_t>(rounded);
}

namespace {

void RunDesignStages(OperatorDesign& design, const NumberLocale& numbers, DesignRunProgress& run) {
    const std::size_t n = design.inputs.SeismicSpectrumNormalised.Count();
    if (n < kMinimumSpectrumPoints) {
        throw UserError("The seismic spectrum needs at least 3 points to design an operator");
    }
    if (n > kMaximumSpectrumPoints) {
        throw UserError("The seismic spectrum has too many points to design an operator");
    }

    SetSamplingValues(design);
    EmptyOperatorLists(design); // the QC lists: by ComputeQcSpectra itself
    const double phase = PhaseRotationDegrees(design.settings.DesignMode);
    const double exponent = TrendExponent(design);
    SetThresholdRatio(design);
    ReplaceZeroFirstFrequency(design);
    FillWellTrend(design, exponent);
    const std::size_t passed = FillRawOperator(design);

    // Work arrays and transform plans of the run live in this scope only, so
    // they are released on every path. The time series' array is reused for
    // the forward transform of the windowed operator.
    FftPlanCache plans;
    std::vector<double> timeSeries = InverseTransformRealPart(
        BuildDesignSpectrum(NormaliseOperator(design, passed), phase), plans);
    FillTimeOperator(design, timeSeries, n);

    design.result.OperatorSamples =
        OperatorSampleCount(design.settings.LengthEnd, design.inputs.SampleInterval);
    run.operatorSamplesSet = true;

    const double beta = ParseFloat(design.settings.RunBetaText, numbers);
    const std::vector<double> weights = KaiserWindow(static_cast<int>(n), beta);
    ApplyWindowAndPolarity(design, weights);
    FillKaiserWeights(design, weights);

    FillOperatorSpectrum(design, timeSeries, n, plans);
    ComputeQcSpectra(design);
}

} // namespace

void RecomputeDesign(OperatorDesign& design, const NumberLocale& numbers,
                     DesignRunProgress* progress) {
    DesignRunProgress unused;
    DesignRunProgress& run = progress != nullptr ? *progress : unused;
    run = DesignRunProgress{};
    if (!BothSpectraLoaded(design)) {
        return;
    }
    run.started = true;
    design.result.OperatorDesigned = false;
    design.result.DesignStopReason.clear();
    design.result.Qc.reset();
    try {
        RunDesignStages(design, numbers, run);
        design.result.OperatorDesigned = true;
    } catch (const std::exception& stop) {
        design.result.OperatorDesigned = false;
        design.result.DesignStopReason = stop.what();
        throw;
    }
    run.completed = true;
}

} // namespace nivra
