// The band-limiting filter, the peak correlation and the ties of a design's
// wells.

#include "engine/qc/well_tie.h"

#include "engine/core/user_error.h"
#include "engine/dsp/fft_plan_cache.h"
#include "engine/dsp/straight_line_trend.h"
#include "engine/operators/operator_file.h"
#include "engine/segy/segy_header_bytes.h"
#include "engine/segy/segy_volume.h"
#include "engine/segy/volume_apply.h"
#include "engine/wells/well_messages.h"
#include "engine/wells/well_trace_location.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <tuple>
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

// The traces found at the wells for the last volume and wells asked: every
// design run asks again (a threshold dragged runs the design many times), and
// a scan of a large volume's headers costs far more than the rest of a tie.
// The volume is known by its path, size and modification time; a refusal is
// not kept.
struct LocationKey {
    std::string path;
    std::uintmax_t bytes = 0;
    std::filesystem::file_time_type modified;
    int inlineByte = 0;
    int crosslineByte = 0;
    bool littleEndian = false;
    std::vector<std::tuple<std::optional<std::pair<std::int32_t, std::int32_t>>,
                           std::optional<double>, std::optional<double>>>
        wells;
    bool operator==(const LocationKey&) const = default;
};

std::vector<std::optional<WellTrace>> LocatedTraces(const SegyReader& volume,
                                                    const VolumeSpectrumOptions& options,
                                                    const std::vector<WellLogRecord>& wells) {
    static std::mutex lock;
    static std::optional<LocationKey> lastKey;
    static std::vector<std::optional<WellTrace>> lastTraces;

    std::error_code failed;
    LocationKey key;
    key.path = volume.Layout().path;
    key.bytes = std::filesystem::file_size(key.path, failed);
    if (!failed) {
        key.modified = std::filesystem::last_write_time(key.path, failed);
    }
    key.inlineByte = options.inlineByte;
    key.crosslineByte = options.crosslineByte;
    key.littleEndian = volume.Layout().littleEndian;
    for (const WellLogRecord& well : wells) {
        key.wells.emplace_back(well.input.volumeTrace, well.x, well.y);
    }
    {
        const std::lock_guard<std::mutex> hold(lock);
        if (!failed && lastKey == key) {
            return lastTraces;
        }
    }
    std::vector<std::optional<WellTrace>> traces = LocateWellTraces(volume, options, wells);
    if (!failed) {
        const std::lock_guard<std::mutex> hold(lock);
        lastKey = std::move(key);
        lastTraces = traces;
    }
    return traces;
}

// The operator-applied trace at a well over the well window.
std::vector<double> ResultOnWindow(const SegyReader& volume, const WellTrace& trace,
                                   const ConvolutionOperator& op, const WellLogRecord& well,
                                   const WellLogOptions& options) {
    const SegyLayout& layout = volume.Layout();
    const std::size_t n = well.windowImpedance.size();
    const std::string which = "trace " + std::to_string(trace.index) + " (inline " +
                              std::to_string(trace.inlineNumber) + ", crossline " +
                              std::to_string(trace.crosslineNumber) + ") at well " +
                              WellFileWord(well.input);
    const double delayS =
        TraceHeaderField(volume.TraceHeader(trace.index), kTraceDelayByte, 2, layout.littleEndian) *
        1e-3;
    const double first = std::round((options.windowS.first - delayS) / layout.sampleInterval);
    const double last = first + static_cast<double>(n) - 1.0;
    if (!(first >= 0.0) || !(last < static_cast<double>(layout.samplesPerTrace))) {
        const double end = delayS + (layout.samplesPerTrace - 1) * layout.sampleInterval;
        throw SegyVolumeError(layout.path, WellWindowWords(options) + " lies outside " + which +
                                               ", which covers " + WellSeconds(delayS) + ":" +
                                               WellSeconds(end) + " s");
    }
    std::vector<double> samples(static_cast<std::size_t>(layout.samplesPerTrace));
    volume.ReadTrace(trace.index, samples);
    std::vector<double> convolved(samples.size());
    TraceConvolver convolver(op, samples.size());
    convolver.Apply(samples, convolved);
    const auto begin = static_cast<std::size_t>(first);
    std::vector<double> result(convolved.begin() + static_cast<std::ptrdiff_t>(begin),
                               convolved.begin() + static_cast<std::ptrdiff_t>(begin + n));
    for (const double v : result) {
        if (!std::isfinite(v)) {
            throw SegyVolumeError(layout.path, "the operator applied to " + which +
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
        !design.inputs.WellLogs) {
        return {};
    }
    const WellLogsSource& logs = *design.inputs.WellLogs;
    const auto placed = [](const WellLogRecord& well) {
        return !well.windowImpedance.empty() && (well.input.volumeTrace || (well.x && well.y));
    };
    if (std::none_of(logs.wells.begin(), logs.wells.end(), placed)) {
        return {};
    }
    const SeismicVolumeSource& source = *design.inputs.SeismicVolume;
    const SegyReader volume(source.path, source.options.byteOrder);
    const double dt = volume.Layout().sampleInterval;
    if (!SameInterval(logs.options.sampleInterval, dt) ||
        !SameInterval(design.inputs.SampleInterval, dt)) {
        return {};
    }
    const ConvolutionOperator op = OperatorFromDesign(design);
    const std::vector<std::optional<WellTrace>> traces =
        LocatedTraces(volume, source.options, logs.wells);

    std::vector<WellTie> ties;
    for (std::size_t w = 0; w < logs.wells.size(); ++w) {
        const WellLogRecord& well = logs.wells[w];
        if (!traces[w] || well.windowImpedance.empty()) {
            continue;
        }
        const std::vector<double> result = BandLimited(
            ResultOnWindow(volume, *traces[w], op, well, logs.options), dt, matchedBandHz);
        const std::vector<double> impedance = BandLimited(well.windowImpedance, dt, matchedBandHz);
        // A series the band leaves at zero has no correlation: no tie.
        if (!(SumOfSquares(result) > 0.0) || !(SumOfSquares(impedance) > 0.0)) {
            continue;
        }
        const auto [r, lag] = PeakCorrelation(result, impedance, kTieMaxLagSamples);
        ties.push_back(WellTie{well.input.lasPath, traces[w]->inlineNumber,
                               traces[w]->crosslineNumber, r, lag});
    }
    return ties;
}

} // namespace nivra
