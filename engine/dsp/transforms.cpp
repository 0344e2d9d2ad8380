#include "engine/dsp/transforms.h"

#include "engine/core/checked_arithmetic.h"
#include "engine/core/user_error.h"
#include "engine/dsp/fft_plan_cache.h"

#include <cmath>
#include <cstddef>

namespace nivra {

namespace {

using Complex = std::complex<double>;

bool IsFinite(double re, double im) {
    return std::isfinite(re) && std::isfinite(im);
}

// Non-finite input is refused before the library sees it; the check rides
// along with the copy into the plan's work area.
void ThrowUnlessFiniteInput(bool finite) {
    if (!finite) {
        throw ArithmeticError(kInvalidFloatingPointOperation);
    }
}

// Sums of large finite values can still overflow.
void ThrowUnlessFiniteResult(bool finite) {
    if (!finite) {
        throw ArithmeticError(kFloatingPointOverflow);
    }
}

// The inverse runs on the forward plan: inverse(x) = conj(forward(conj(x))) / L,
// so one plan serves both directions.
void RunTransform(std::vector<Complex>& values, bool inverse, FftPlanCache& plans) {
    if (values.empty()) {
        return;
    }
    const std::size_t length = values.size();
    FftPlan& plan = plans.For(length);
    double* work = plan.Values();
    const double sign = inverse ? -1.0 : 1.0;
    bool finite = true;
    for (std::size_t i = 0; i < length; ++i) {
        const double re = values[i].real();
        const double im = values[i].imag();
        finite = finite && IsFinite(re, im);
        work[2 * i] = re;
        work[2 * i + 1] = sign * im;
    }
    ThrowUnlessFiniteInput(finite);
    plan.Run();
    if (inverse) {
        const auto scale = static_cast<double>(length);
        for (std::size_t i = 0; i < length; ++i) {
            work[2 * i] /= scale;
            work[2 * i + 1] = -work[2 * i + 1] / scale;
        }
    }
    for (std::size_t i = 0; i < 2 * length; ++i) {
        finite = finite && std::isfinite(work[i]);
    }
    ThrowUnlessFiniteResult(finite);
    for (std::size_t i = 0; i < length; ++i) {
        values[i] = {work[2 * i], work[2 * i + 1]};
    }
}

// The real transforms of an even length L = 2M > 0 run one complex transform
// of length M: its plan, the plan's half-step twiddles e^{-i pi k / M} and its
// work area of M interleaved complex values.
struct HalfLengthPlan {
    std::size_t m;
    FftPlan& plan;
    const std::vector<Complex>& twiddles;
    double* work;
};

HalfLengthPlan PlanHalfLength(std::size_t length, FftPlanCache& plans) {
    const std::size_t m = length / 2;
    FftPlan& plan = plans.For(m);
    return {m, plan, plan.HalfStepTwiddles(), plan.Values()};
}

} // namespace

void ForwardTransform(std::vector<Complex>& values, FftPlanCache& plans) {
    RunTransform(values, false, plans);
}

void InverseTransform(std::vector<Complex>& values, FftPlanCache& plans) {
    RunTransform(values, true, plans);
}

// With L = 2M and k < M, the samples split by parity:
//   x_2n     = (1/L) sum_k A_k e^{+2 pi i k n / M},  A_k = X_k + X_{k+M}
//   x_{2n+1} = (1/L) sum_k B_k e^{+2 pi i k n / M},  B_k = (X_k - X_{k+M}) e^{+i pi k / M}
// The real part of each is the transform of the Hermitian part of A (or B),
// (A_k + conj A_{M-k}) / 2, whose transform is real. Packing the two as
// Z = 2 Re-part(A) + 2i Re-part(B) gives both in one transform of length M:
// its real parts are the even samples, its imaginary parts the odd ones.
std::vector<double> InverseTransformRealPart(const std::vector<Complex>& spectrum,
                                             FftPlanCache& plans) {
    const std::size_t length = spectrum.size();
    if (length % 2 != 0) {
        std::vector<Complex> values = spectrum;
        InverseTransform(values, plans);
        std::vector<double> real(length);
        for (std::size_t i = 0; i < length; ++i) {
            real[i] = values[i].real();
        }
        return real;
    }
    if (length == 0) {
        return {};
    }
    const HalfLengthPlan half = PlanHalfLength(length, plans);

    bool finite = true;
    // A_k and B_k, conj(e^{-i pi k / M}) = e^{+i pi k / M}.
    auto parts = [&](std::size_t k, double& ar, double& ai, double& br, double& bi) {
        const double pr = spectrum[k].real();
        const double pi = spectrum[k].imag();
        const double qr = spectrum[k + half.m].real();
        const double qi = spectrum[k + half.m].imag();
        finite = finite && IsFinite(pr, pi) && IsFinite(qr, qi);
        ar = pr + qr;
        ai = pi + qi;
        const double dr = pr - qr;
        const double di = pi - qi;
        const double c = half.twiddles[k].real();
        const double s = half.twiddles[k].imag();
        br = dr * c + di * s;
        bi = di * c - dr * s;
    };
    // Z_k = A_k + conj A_j + i (B_k + conj B_j), j = (M - k) mod M; the work
    // area takes conj Z so that the forward plan runs the inverse.
    auto store = [&](std::size_t k, double akr, double aki, double bkr, double bki, double ajr,
                     double aji, double bjr, double bji) {
        half.work[2 * k] = akr + ajr - (bki - bji);
        half.work[2 * k + 1] = -(aki - aji + bkr + bjr);
    };
    for (std::size_t k = 0; k <= half.m / 2; ++k) {
        const std::size_t j = (half.m - k) % half.m;
        double akr, aki, bkr, bki, ajr, aji, bjr, bji;
        parts(k, akr, aki, bkr, bki);
        parts(j, ajr, aji, bjr, bji);
        store(k, akr, aki, bkr, bki, ajr, aji, bjr, bji);
        store(j, ajr, aji, bjr, bji, akr, aki, bkr, bki);
    }
    ThrowUnlessFiniteInput(finite);
    half.plan.Run();

    // 1 / L for the inverse, 1 / 2 for the Hermitian parts.
    const double scale = 2.0 * static_cast<double>(length);
    std::vector<double> real(length);
    for (std::size_t n = 0; n < half.m; ++n) {
        real[2 * n] = half.work[2 * n] / scale;
        real[2 * n + 1] = -half.work[2 * n + 1] / scale;
        finite = finite && IsFinite(real[2 * n], real[2 * n + 1]);
    }
    ThrowUnlessFiniteResult(finite);
    return real;
}

// With L = 2M, z_n = x_2n + i x_{2n+1} and Z its transform of length M, the
// transforms of the even and odd samples are E_k = (Z_k + conj Z_{M-k}) / 2
// and O_k = (Z_k - conj Z_{M-k}) / 2i, and X_k = E_k + e^{-i pi k / M} O_k;
// X_M = E_0 - O_0.
std::vector<Complex> ForwardTransformOfReal(const std::vector<double>& samples,
                                            FftPlanCache& plans) {
    const std::size_t length = samples.size();
    if (length % 2 != 0) {
        std::vector<Complex> values(samples.begin(), samples.end());
        ForwardTransform(values, plans);
        values.resize(length / 2 + 1);
        return values;
    }
    if (length == 0) {
        return {};
    }
    const HalfLengthPlan half = PlanHalfLength(length, plans);

    bool finite = true;
    for (std::size_t i = 0; i < length; ++i) {
        finite = finite && std::isfinite(samples[i]);
        half.work[i] = samples[i];
    }
    ThrowUnlessFiniteInput(finite);
    half.plan.Run();

    std::vector<Complex> bins(half.m + 1);
    for (std::size_t k = 0; k < half.m; ++k) {
        const std::size_t j = (half.m - k) % half.m;
        const double zr = half.work[2 * k];
        const double zi = half.work[2 * k + 1];
        const double jr = half.work[2 * j];
        const double ji = half.work[2 * j + 1];
        const double er = 0.5 * (zr + jr);
        const double ei = 0.5 * (zi - ji);
        const double orr = 0.5 * (zi + ji);
        const double oi = -0.5 * (zr - jr);
        const double c = half.twiddles[k].real();
        const double s = half.twiddles[k].imag();
        const double re = er + (c * orr - s * oi);
        const double im = ei + (c * oi + s * orr);
        finite = finite && IsFinite(re, im);
        bins[k] = {re, im};
    }
    bins[half.m] = {half.work[0] - half.work[1], 0.0};
    finite = finite && std::isfinite(bins[half.m].real());
    ThrowUnlessFiniteResult(finite);
    return bins;
}

} // namespace nivra
