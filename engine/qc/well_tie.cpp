// The band-limiting filter, the peak correlation and the ties of a design's
// wells.

#include "engine/qc/well_tie.h"

#include "engine/core/user_error.h"
#include "engine/dsp/fft_plan_cache.h"
#include "engine/dsp/straight_line_trend.h"
#include "engine/operators/operator_file.h"
#include "engine/segy/segy_volume.h"
#include "engine/segy/volume_apply.h"
#include "engine/wells/traces_at_wells.h"
#include "engine/wells/well_messages.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace nivra {

namespace {

// Two sample intervals are the same when they differ by less than this
// fraction: a well's dt typed as 0.004 against a volume's 4000 us.
constexpr double kSameIntervalFraction = 1e-9;

bool SameInterval(double a, double b) {
    return std::abs(a - b) <= kSameIntervalFraction * std::abs(b);
}

// The filter's gain at |f| Hz: 1 in [lo, hi], a raised cosine falling to 0
// over kTieFlankHz outside each edge, 0 beyond.
double BandGain(double f, double lo, double hi) {
    if (f >= lo && f <= hi) {
        return 1.0;
    }
    const double beyond = f < lo ? lo - f : f - hi;
    if (beyond >= kTieFlankHz) {
        return 0.0;
    }
    return 0.5 * (1.0 + std::cos(std::numbers::pi * beyond / kTieFlankHz));
}

double SumOfSquares(const std::vector<double>& series) {
    double sum = 0.0;
    for (const double v : series) {
        sum += v * v;
    }
    return sum;
}

// The operator-applied trace at a well over the well window, from the trace
// its load read. The refusals come in the order a read of the volume meets
// them: the trace header, the window against the trace, the samples.
std::vector<double> ResultOnWindow(const TracesAtWells& held, const TraceAtWell& trace,
                                   const ConvolutionOperator& op, const WellLogRecord& well,
                                   const WellLogOptions& options) {
    const std::size_t n = well.windowImpedance.size();
    const std::string which = "trace " + std::to_string(trace.index + 1) + " (inline " +
                              std::to_string(trace.inlineNumber) + ", crossline " +
                              std::to_string(trace.crosslineNumber) + ") at well " +
                              WellFileWord(well.input);
    if (!trace.delayS) {
        throw UserError(trace.refusal);
    }
    const double delayS = *trace.delayS;
    const double first = std::round((options.windowS.first - delayS) / held.sampleInterval);
    const double last = first + static_cast<double>(n) - 1.0;
    if (!(first >= 0.0) || !(last < static_cast<double>(held.samplesPerTrace))) {
        const double end =
            delayS + static_cast<double>(held.samplesPerTrace - 1) * held.sampleInterval;
        throw SegyVolumeError(held.volumePath, WellWindowWords(options) + " lies outside " + which +
                                                   ", which covers " + WellSeconds(delayS) + ":" +
                                                   WellSeconds(end) + " s");
    }
    if (!trace.refusal.empty()) {
        throw UserError(trace.refusal);
    }
    const std::vector<double>& samples = trace.samples;
    std::vector<double> convolved(samples.size());
    TraceConvolver convolver(op, samples.size());
    convolver.Apply(samples, convolved);
    const auto begin = static_cast<std::size_t>(first);
    std::vector<double> result(convolved.begin() + static_cast<std::ptrdiff_t>(begin),
                               convolved.begin() + static_cast<std::ptrdiff_t>(begin + n));
    for (const double v : result) {
        if (!std::isfinite(v)) {
            throw SegyVolumeError(held.volumePath, "the operator applied to " + which +
                                                       " is not a finite number at every sample "
                                                       "of " +
                                                       WellWindowWords(options));
        }
    }
    return result;
}

} // namespace

std::pair<double, int> PeakCorrelation(const std::vector<double>& result,
                                       const std::vector<double>& impedance, int maxLag) {
    if (result.size() != impedance.size()) {
        throw UserError("The result and the impedance at a well differ in length (" +
                        std::to_string(result.size()) + " and " + std::to_string(impedance.size()) +
                        " samples)");
    }
    if (maxLag < 0) {
        throw UserError("The largest lag of a correlation must not be negative");
    }
    const double norm = std::sqrt(SumOfSquares(result) * SumOfSquares(impedance));
    if (!(norm > 0.0)) {
        throw UserError("A series to correlate is zero throughout: it has no correlation");
    }
    const auto n = static_cast<std::int64_t>(result.size());
    std::pair<double, int> best{0.0, 0};
    bool first = true;
    // Lags in the order 0, -1, +1, -2, +2, ...: a later lag wins only with a
    // strictly larger |r|, so ties go to the smallest |lag|, then the negative.
    for (int step = 0; step <= 2 * maxLag; ++step) {
        const int lag = step % 2 == 0 ? step / 2 : -(step + 1) / 2;
        double sum = 0.0;
        for (std::int64_t k = std::max<std::int64_t>(0, -lag); k < n && k + lag < n; ++k) {
            sum +=
                result[static_cast<std::size_t>(k + lag)] * impedance[static_cast<std::size_t>(k)];
        }
        const double r = sum / norm;
        if (first || std::abs(r) > std::abs(best.first)) {
            best = {r, lag};
            first = false;
        }
    }
    return best;
}

std::vector<double> BandLimited(const std::vector<double>& series, double dt,
                                const std::pair<double, double>& bandHz) {
    const auto [lo, hi] = bandHz;
    if (series.size() < 2) {
        throw UserError("A series to band-limit needs at least two samples");
    }
    if (!(dt > 0.0) || !std::isfinite(dt)) {
        throw UserError("A series to band-limit needs a positive sample interval");
    }
    if (!(lo >= 0.0) || !(lo <= hi) || !std::isfinite(hi)) {
        throw UserError("A band to limit a series to needs 0 <= low <= high, finite");
    }
    for (const double v : series) {
        if (!std::isfinite(v)) {
            throw UserError("A series to band-limit is not a finite number at every sample");
        }
    }
    const std::vector<double> detrended = RemoveStraightLine(series);
    const std::size_t n = series.size();
    std::size_t length = 1;
    while (length < 2 * n) {
        length *= 2;
    }
    // One plan of this call's own: the cached plans belong to the design
    // run's transform lengths. FftPlan makes and destroys its plan under
    // FftwPlannerLock().
    FftPlan plan(length);
    double* values = plan.Values();
    for (std::size_t k = 0; k < length; ++k) {
        values[2 * k] = k < n ? detrended[k] : 0.0;
        values[2 * k + 1] = 0.0;
    }
    plan.Run();
    // A real, even gain keeps the phase; the inverse transform is the forward
    // one of the conjugate, conjugated and divided by the length.
    const double span = static_cast<double>(length) * dt;
    for (std::size_t m = 0; m < length; ++m) {
        const double f = static_cast<double>(std::min(m, length - m)) / span;
        const double gain = BandGain(f, lo, hi);
        values[2 * m] *= gain;
        values[2 * m + 1] *= -gain;
    }
    plan.Run();
    std::vector<double> limited(n);
    for (std::size_t k = 0; k < n; ++k) {
        limited[k] = values[2 * k] / static_cast<double>(length);
    }
    return limited;
}

std::vector<WellTie> ComputeWellTies(const OperatorDesign& design,
                                     const std::pair<double, double>& matchedBandHz) {
    if (design.settings.DesignMode != DesignMode::ColourInversion || !design.inputs.SeismicVolume ||
        !design.inputs.WellLogs || !design.inputs.WellTraces) {
        return {};
    }
    const WellLogsSource& logs = *design.inputs.WellLogs;
    if (std::none_of(logs.wells.begin(), logs.wells.end(), WellIsTied)) {
        return {};
    }
    const TracesAtWells& held = *design.inputs.WellTraces;
    if (!held.openRefusal.empty()) {
        throw UserError(held.openRefusal);
    }
    // The volume is opened only when some well can be placed in it; until
    // then the seismic spectrum's interval (the volume's) stands for its own.
    const bool opened = !held.volumePath.empty();
    const double dt = opened ? held.sampleInterval : design.inputs.SampleInterval;
    if (!SameInterval(logs.options.sampleInterval, dt) ||
        !SameInterval(design.inputs.SampleInterval, dt)) {
        return {};
    }
    // The tie takes the samples and time zero only; the interval's text,
    // which alone depends on the separators, is never shown.
    const ConvolutionOperator op = OperatorFromDesign(design, NumberLocale::Point());
    if (!held.locationRefusal.empty()) {
        throw UserError(held.locationRefusal);
    }
    std::vector<std::string> unplaced;
    bool anyPlaced = false;
    for (std::size_t w = 0; w < logs.wells.size() && w < held.wells.size(); ++w) {
        if (!WellIsTied(logs.wells[w])) {
            continue;
        }
        if (held.wells[w].located) {
            anyPlaced = true;
        } else {
            unplaced.push_back(held.wells[w].problem);
        }
    }
    if (!anyPlaced && !unplaced.empty()) {
        // One well says its own problem; more say each.
        std::string problem = unplaced.size() == 1 ? unplaced.front() : "No well could be placed";
        for (std::size_t i = 0; unplaced.size() > 1 && i < unplaced.size(); ++i) {
            problem += (i == 0 ? ": " : "; ") + unplaced[i];
        }
        throw UserError(problem);
    }

    if (!anyPlaced) {
        return {};
    }

    std::vector<WellTie> ties;
    for (std::size_t w = 0; w < logs.wells.size() && w < held.wells.size(); ++w) {
        const WellLogRecord& well = logs.wells[w];
        const TraceAtWell& trace = held.wells[w];
        if (!WellIsTied(well)) {
            continue;
        }
        if (!trace.located) {
            WellTie unplacedTie;
            unplacedTie.well = well.input.lasPath;
            unplacedTie.problem = trace.problem;
            ties.push_back(std::move(unplacedTie));
            continue;
        }
        const std::vector<double> result =
            BandLimited(ResultOnWindow(held, trace, op, well, logs.options), dt, matchedBandHz);
        const std::vector<double> impedance = BandLimited(well.windowImpedance, dt, matchedBandHz);
        // A series the band leaves at zero has no correlation: no tie.
        if (!(SumOfSquares(result) > 0.0) || !(SumOfSquares(impedance) > 0.0)) {
            continue;
        }
        const auto [r, lag] = PeakCorrelation(result, impedance, kTieMaxLagSamples);
        ties.push_back(
            WellTie{well.input.lasPath, trace.inlineNumber, trace.crosslineNumber, r, lag, {}});
    }
    return ties;
}

} // namespace nivra
