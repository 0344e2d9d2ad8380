#include "engine/design_run.h"

#include "engine/checked_arithmetic.h"
#include "engine/kaiser_window.h"
#include "engine/number_locale.h"
#include "engine/qc_spectra.h"
#include "engine/transforms.h"
#include "engine/user_error.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace nivra {

namespace {

using ComplexArray = std::vector<std::complex<double>>;

// Step 2 reads the third frequency.
constexpr std::size_t kMinimumSpectrumPoints = 3;
// The Kaiser window takes its half length as an int.
constexpr std::size_t kMaximumSpectrumPoints =
    static_cast<std::size_t>(std::numeric_limits<int>::max() / 2 - 1);
// A first frequency of exactly 0 Hz would make f ^ TrendExponent blow up.
constexpr double kZeroFrequencyReplacement = 0.01;

double PhaseRotationDegrees(DesignMode mode) {
    return mode == DesignMode::ColourInversion ? -90.0 : 0.0;
}

double TrendExponent(const OperatorDesign& design) {
    switch (design.DesignMode) {
    case DesignMode::ColourInversion:
        return design.FitSlope;
    case DesignMode::SpectralBlueing:
        return CheckedResult(design.FitSlope + 1.0);
    case DesignMode::SpectralWhitening:
        return 0.0;
    }
    return design.FitSlope;
}

// Step 2.
void SetSamplingValues(OperatorDesign& design) {
    const PointList& seismic = design.NormSeisAmpSpectrumSource;
    const double lastFrequency = seismic.Point(seismic.Count() - 1).x;
    design.SampleInterval = CheckedDivide(1.0, CheckedResult(lastFrequency * 2.0));
    design.FrequencyStep = CheckedResult(seismic.Point(2).x - seismic.Point(1).x);
}

// Step 3. The QC lists are emptied later, by the QC step itself.
void EmptyDerivedLists(OperatorDesign& design) {
    design.WellTrendSpectrumSource.Clear();
    design.OpSource.Clear();
    design.OperatorInTimeSource.Clear();
    design.BackTransformSource.Clear();
    design.TaperSource.Clear();
}

// Step 5: the threshold on the 0..1 scale of the normalised seismic spectrum;
// deliberately not clamped.
void SetThresholdRatio(OperatorDesign& design) {
    const double amin = design.ListChartSource1.MinY();
    const double amax = design.ListChartSource1.MaxY();
    design.AmpThresholdRatio =
        CheckedDivide(CheckedResult(design.AmplitudeThreshold - amin), CheckedResult(amax - amin));
}

// Step 6.
void ReplaceZeroFirstFrequency(OperatorDesign& design) {
    if (design.NormSeisAmpSpectrumSource.Point(0).x == 0.0) {
        design.NormSeisAmpSpectrumSource.SetX(0, kZeroFrequencyReplacement);
    }
}

// Step 7: only the slope of the well fit shapes the trend.
void FillWellTrend(OperatorDesign& design, double exponent) {
    const auto& seismic = design.NormSeisAmpSpectrumSource.Points();
    PointList& trend = design.WellTrendSpectrumSource;
    trend.Reserve(seismic.size());
    for (const ListPoint& p : seismic) {
        trend.Add(p.x, CheckedResult(std::pow(p.x, exponent)), kRed);
    }
}

// Step 8: a point passes only when strictly above the threshold.
void FillRawOperator(OperatorDesign& design) {
    const auto& seismic = design.NormSeisAmpSpectrumSource.Points();
    const auto& trend = design.WellTrendSpectrumSource.Points();
    const double ratio = design.AmpThresholdRatio;
    PointList& op = design.OpSource;
    op.Reserve(seismic.size());
    for (std::size_t i = 0; i < seismic.size(); ++i) {
        const double a = seismic[i].y;
        const double r = a > ratio ? CheckedDivide(trend[i].y, a) : 0.0;
        op.Add(seismic[i].x, r, kBlue);
    }
}

// Step 9: scale OpSource to 0..1 and keep the extremes for the QC step. Returns
// the normalised values.
std::vector<double> NormaliseOperator(OperatorDesign& design) {
    PointList& op = design.OpSource;
    const double rmax = op.MaxY();
    const double rmin = op.MinY();
    design.RawOperatorMax = rmax;
    design.RawOperatorMin = rmin;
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

// Step 11: only the real parts of the inverse transform are kept.
void FillTimeOperator(OperatorDesign& design, const std::vector<double>& timeSeries,
                      std::size_t n) {
    const double dt = design.SampleInterval;
    // The earliest time, -(N + 1) dt, is the largest in size; a tiny last
    // frequency makes dt so large that it leaves the double range.
    CheckedResult(TimeOperatorTime(0, n, dt));
    PointList& time = design.OperatorInTimeSource;
    time.Reserve(2 * n);
    for (std::size_t k = 0; k < 2 * n; ++k) {
        time.Add(TimeOperatorTime(k, n, dt), timeSeries[TimeOperatorBin(k, n)], kRed);
    }
    // The chart's range is that of the operator before windowing.
    design.TimeChartTop = time.MaxY();
    design.TimeChartBottom = time.MinY();
}

// Point k of the time operator sits at lag k - N - 1 and takes weight w(k - 1).
// Point 0 lies one lag outside the window; it takes the end weight 1 / I0(beta).
double WeightOfPoint(const std::vector<double>& weights, std::size_t k) {
    return k == 0 ? weights.front() : weights[k - 1];
}

// Step 13.
void ApplyWindowAndPolarity(OperatorDesign& design, const std::vector<double>& weights) {
    const double sign = design.Polarity == Polarity::PolarityEurope ? -1.0 : 1.0;
    PointList& time = design.OperatorInTimeSource;
    for (std::size_t k = 0; k < time.Count(); ++k) {
        time.SetY(k, sign * WeightOfPoint(weights, k) * time.Point(k).y);
    }
}

// Step 14: the curve peaks at the top of the chart at time 0.
void FillTaper(OperatorDesign& design, const std::vector<double>& weights) {
    const auto& time = design.OperatorInTimeSource.Points();
    const double top = design.TimeChartTop.value();
    PointList& taper = design.TaperSource;
    taper.Reserve(time.size());
    for (std::size_t k = 0; k < time.size(); ++k) {
        taper.Add(time[k].x, top * WeightOfPoint(weights, k), kDefaultColour);
    }
}

// Step 15: the time samples in list order, transformed forward; the inverse
// transform's 1 / L and this one's missing scaling cancel, so the magnitudes
// stay on the scale of the normalised raw operator. The samples are real, so
// only the lower half of the spectrum is computed.
void FillBackTransform(OperatorDesign& design, std::vector<double>& samples, std::size_t n) {
    const auto& time = design.OperatorInTimeSource.Points();
    samples.resize(time.size());
    for (std::size_t k = 0; k < time.size(); ++k) {
        samples[k] = time[k].y;
    }
    const ComplexArray bins = ForwardTransformOfReal(samples);
    const double step = design.FrequencyStep;
    // The highest frequency, (N - 1) * FrequencyStep, must stay a number.
    CheckedResult(static_cast<double>(n - 1) * step);
    PointList& back = design.BackTransformSource;
    back.Reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double re = bins[i].real();
        const double im = bins[i].imag();
        back.Add(static_cast<double>(i) * step, CheckedResult(std::sqrt(re * re + im * im)), kRed);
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

void RecomputeDesign(OperatorDesign& design, const DesignRunHooks& hooks) {
    // Step 1.
    if (!BothSpectraLoaded(design)) {
        return;
    }
    const std::size_t n = design.NormSeisAmpSpectrumSource.Count();
    if (n < kMinimumSpectrumPoints) {
        throw UserError("The seismic spectrum needs at least 3 points to design an operator");
    }
    if (n > kMaximumSpectrumPoints) {
        throw UserError("The seismic spectrum has too many points to design an operator");
    }

    SetSamplingValues(design);                                    // step 2
    EmptyDerivedLists(design);                                    // step 3
    const double phase = PhaseRotationDegrees(design.DesignMode); // step 4
    const double exponent = TrendExponent(design);
    SetThresholdRatio(design);         // step 5
    ReplaceZeroFirstFrequency(design); // step 6
    FillWellTrend(design, exponent);   // step 7
    FillRawOperator(design);           // step 8

    // Work arrays of the run live in this scope only. The time series' array
    // is reused for the samples of step 15.
    std::vector<double> timeSeries = InverseTransformRealPart(
        BuildDesignSpectrum(NormaliseOperator(design), phase)); // steps 9, 10, 11
    FillTimeOperator(design, timeSeries, n);

    design.OperatorSamples = OperatorSampleCount(design.LengthEnd, design.SampleInterval); // 12
    if (hooks.OnOperatorSamples) {
        hooks.OnOperatorSamples(design);
    }

    const double beta = ParseFloat(design.BetaText, design.Numbers); // step 13
    const std::vector<double> weights = KaiserWindow(static_cast<int>(n), beta);
    ApplyWindowAndPolarity(design, weights);
    FillTaper(design, weights); // step 14

    FillBackTransform(design, timeSeries, n); // step 15
    ComputeQcSpectra(design);                 // step 16
} // step 17: the work arrays are released here, also when a step throws

} // namespace nivra
