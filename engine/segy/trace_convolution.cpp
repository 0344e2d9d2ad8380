// TraceConvolver: one trace convolved with the operator, aligned at time zero,
//   y[k] = sum_j op[j] * x[k - (j - c)],  x = 0 outside the trace,
// in double precision, directly or through FFTW's real transforms.
//
// Which path, and the transform length, are fixed functions of the operator's
// length M, its time-zero sample c and the trace length N, never of timing, so
// every thread, rank and run computes a trace the same way:
// - transform length L: the smallest 2^a or 3 * 2^a that is at least
//   max(M, N + max(c, M - 1 - c)), the shortest circular convolution whose
//   wrap-around misses every output sample (FFTW_ESTIMATE plans are fastest at
//   these lengths: mixed radices of 5 and 9 took up to twice as long);
// - the FFT path when M > 1 and M * N > kFftCostFactor * L * log2(2 L). The
//   factor comes from timing both paths (one thread, this machine's 2 GHz
//   Xeon) on traces of 250 to 8000 samples and operators of 5 to 101: the
//   direct path won only up to about 11 samples on 1000 to 4000-sample traces
//   and 9 on 8000; the factor sets the switch there for mid-length traces and
//   a little later for long ones. A 101-sample operator on 1250 samples takes
//   8.8 us through the transforms against 76 us directly.

#include "engine/segy/convolution_operator.h"

#include "engine/dsp/fftw_planner_lock.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>
#include <stdexcept>

namespace nivra {

namespace {

constexpr double kFftCostFactor = 0.8;

std::size_t TransformLength(std::size_t m, std::size_t n, std::size_t c) {
    const std::size_t need = std::max(m, n + std::max(c, m - 1 - c));
    std::size_t power = 1;
    while (power < need) {
        power *= 2;
    }
    // 3 * 2^a lies between 2^(a+1) and 2^(a+2): try the one below `power`.
    const std::size_t threeTimes = power / 4 * 3;
    return threeTimes >= need && threeTimes > 0 ? threeTimes : power;
}

bool FftIsCheaper(std::size_t m, std::size_t n, std::size_t length) {
    const double direct = static_cast<double>(m) * static_cast<double>(n);
    const double l = static_cast<double>(length);
    return m > 1 && direct > kFftCostFactor * l * std::log2(2.0 * l);
}

// FFTW memory, released with fftw_free.
template <typename T> struct FftwBuffer {
    explicit FftwBuffer(std::size_t count)
        : data(static_cast<T*>(fftw_malloc(sizeof(T) * std::max<std::size_t>(count, 1)))) {
        if (data == nullptr) {
            throw std::bad_alloc();
        }
    }
    ~FftwBuffer() { fftw_free(data); }
    FftwBuffer(const FftwBuffer&) = delete;
    FftwBuffer& operator=(const FftwBuffer&) = delete;
    T* data;
};

// The forward and inverse real plans of one length, owned by one convolver:
// made on its own fftw_malloc'ed arrays and destroyed with it, both under the
// engine's planner lock (FFTW's planner is not thread-safe; execution is).
class RealPlans {
public:
    RealPlans(std::size_t length, double* time, fftw_complex* bins) {
        const int n = static_cast<int>(length);
        const std::lock_guard<std::mutex> lock(FftwPlannerLock());
        forward_ = fftw_plan_dft_r2c_1d(n, time, bins, FFTW_ESTIMATE);
        inverse_ = fftw_plan_dft_c2r_1d(n, bins, time, FFTW_ESTIMATE);
        if (forward_ == nullptr || inverse_ == nullptr) {
            Destroy();
            throw std::bad_alloc();
        }
    }
    ~RealPlans() {
        const std::lock_guard<std::mutex> lock(FftwPlannerLock());
        Destroy();
    }
    RealPlans(const RealPlans&) = delete;
    RealPlans& operator=(const RealPlans&) = delete;

    fftw_plan Forward() const { return forward_; }
    fftw_plan Inverse() const { return inverse_; }

private:
    void Destroy() {
        if (forward_ != nullptr) {
            fftw_destroy_plan(forward_);
        }
        if (inverse_ != nullptr) {
            fftw_destroy_plan(inverse_);
        }
    }
    fftw_plan forward_ = nullptr;
    fftw_plan inverse_ = nullptr;
};

// Outputs per block of the direct path: the compiler keeps the block's
// accumulators in vector registers while the operator runs past them.
constexpr std::size_t kDirectBlock = 8;

// y[k] = sum_{m < M} h[m] * xp[k + m] for k < blocks * kDirectBlock, h the
// reversed operator and xp the zero-padded trace; the sum runs in the order of
// m for every k.
void DirectBlocks(const double* h, std::size_t m, const double* xp, std::size_t blocks, double* y) {
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t k0 = b * kDirectBlock;
        double acc[kDirectBlock] = {};
        for (std::size_t i = 0; i < m; ++i) {
            const double hi = h[i];
            const double* xs = xp + k0 + i;
            for (std::size_t r = 0; r < kDirectBlock; ++r) {
                acc[r] += hi * xs[r];
            }
        }
        std::copy(acc, acc + kDirectBlock, y + k0);
    }
}

} // namespace

struct TraceConvolver::Impl {
    std::size_t m = 0;
    std::size_t n = 0;
    std::size_t c = 0;
    std::size_t length = 0; // transform length, 0 on the direct path

    // Direct path: reversed operator, padded trace and padded output.
    std::vector<double> reversed;
    std::vector<double> padded;
    std::vector<double> output;

    // FFT path.
    std::unique_ptr<FftwBuffer<double>> time;
    std::unique_ptr<FftwBuffer<fftw_complex>> bins;
    std::unique_ptr<FftwBuffer<fftw_complex>> kernel;
    std::unique_ptr<RealPlans> plans; // destroyed before the arrays it was made on

    void SetUpDirect(const std::vector<double>& samples) {
        reversed.assign(samples.rbegin(), samples.rend());
        const std::size_t blocks = (n + kDirectBlock - 1) / kDirectBlock;
        padded.assign(blocks * kDirectBlock + m - 1, 0.0);
        output.assign(blocks * kDirectBlock, 0.0);
    }

    void SetUpFft(const std::vector<double>& samples) {
        const std::size_t half = length / 2 + 1;
        time = std::make_unique<FftwBuffer<double>>(length);
        bins = std::make_unique<FftwBuffer<fftw_complex>>(half);
        kernel = std::make_unique<FftwBuffer<fftw_complex>>(half);
        plans = std::make_unique<RealPlans>(length, time->data, bins->data);
        // Operator sample j sits at lag j - c, circularly; the 1 / L of the
        // inverse transform is folded into the kernel.
        double* t = time->data;
        std::fill(t, t + length, 0.0);
        for (std::size_t j = 0; j < m; ++j) {
            const std::size_t at = j >= c ? j - c : length - (c - j);
            t[at] = samples[j];
        }
        fftw_execute_dft_r2c(plans->Forward(), t, kernel->data);
        const double scale = 1.0 / static_cast<double>(length);
        for (std::size_t i = 0; i < half; ++i) {
            kernel->data[i][0] *= scale;
            kernel->data[i][1] *= scale;
        }
    }

    void ApplyDirect(std::span<const double> in, std::span<double> out) {
        // xp[i] = x[i - (M - 1 - c)], so y[k] = sum_m h[m] xp[k + m].
        std::copy(in.begin(), in.end(), padded.begin() + static_cast<std::ptrdiff_t>(m - 1 - c));
        DirectBlocks(reversed.data(), m, padded.data(), output.size() / kDirectBlock,
                     output.data());
        std::copy(output.begin(), output.begin() + static_cast<std::ptrdiff_t>(n), out.begin());
    }

    void ApplyFft(std::span<const double> in, std::span<double> out) {
        double* t = time->data;
        fftw_complex* x = bins->data;
        const fftw_complex* h = kernel->data;
        std::copy(in.begin(), in.end(), t);
        std::fill(t + n, t + length, 0.0);
        fftw_execute_dft_r2c(plans->Forward(), t, x);
        const std::size_t half = length / 2 + 1;
        for (std::size_t i = 0; i < half; ++i) {
            const double re = x[i][0] * h[i][0] - x[i][1] * h[i][1];
            const double im = x[i][0] * h[i][1] + x[i][1] * h[i][0];
            x[i][0] = re;
            x[i][1] = im;
        }
        fftw_execute_dft_c2r(plans->Inverse(), x, t);
        std::copy(t, t + n, out.begin());
    }
};

TraceConvolver::TraceConvolver(const ConvolutionOperator& op, std::size_t traceLength)
    : impl_(std::make_unique<Impl>()) {
    if (op.samples.empty() || op.zeroIndex >= op.samples.size()) {
        throw std::invalid_argument("TraceConvolver: an operator needs a sample at time zero");
    }
    Impl& s = *impl_;
    s.m = op.samples.size();
    s.n = traceLength;
    s.c = op.zeroIndex;
    const std::size_t length = TransformLength(s.m, s.n, s.c);
    if (s.n > 0 && FftIsCheaper(s.m, s.n, length)) {
        s.length = length;
        s.SetUpFft(op.samples);
    } else {
        s.SetUpDirect(op.samples);
    }
}

TraceConvolver::~TraceConvolver() = default;

bool TraceConvolver::UsesFft() const {
    return impl_->length != 0;
}

void TraceConvolver::Apply(std::span<const double> in, std::span<double> out) {
    if (in.size() != impl_->n || out.size() != impl_->n) {
        throw std::invalid_argument("TraceConvolver: the trace length differs from the set one");
    }
    if (UsesFft()) {
        impl_->ApplyFft(in, out);
    } else {
        impl_->ApplyDirect(in, out);
    }
}

} // namespace nivra
