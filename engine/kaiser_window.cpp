#include "engine/kaiser_window.h"

#include "engine/checked_arithmetic.h"
#include "engine/user_error.h"

#include <specialfunctions.h>

#include <cmath>
#include <cstddef>

namespace nivra {

namespace {

// The window of the last call on this thread. Every design run asks for one,
// and while only a threshold moves it is the same one; its I0 evaluations
// are the costliest part of the run after the transforms.
struct LastWindow {
    int M = 0;
    double beta = 0.0;
    std::vector<double> weights;
};

thread_local LastWindow tLastWindow;

std::vector<double> ComputeWindow(int M, double beta) {
    const double i0Beta = alglib::besseli0(beta);
    if (!std::isfinite(i0Beta)) {
        throw ArithmeticError(kFloatingPointOverflow);
    }
    const auto m = static_cast<std::size_t>(M);
    std::vector<double> weights(2 * m + 1);
    const double half = static_cast<double>(M);
    // The window is symmetric about element M (j - M and M - j square to the
    // same double), so only the first half is evaluated.
    for (std::size_t j = 0; j <= m; ++j) {
        const double q = static_cast<double>(static_cast<long long>(j) - M) / half;
        const double w = alglib::besseli0(beta * std::sqrt(1.0 - q * q)) / i0Beta;
        weights[j] = w;
        weights[2 * m - j] = w;
    }
    return weights;
}

} // namespace

std::vector<double> KaiserWindow(int M, double beta) {
    // M = 0 would make (j - M) / M a 0 / 0.
    if (M < 1 || std::isnan(beta)) {
        throw ArithmeticError(kInvalidFloatingPointOperation);
    }
    // I0 is even, so a beta of -0 may take the window of +0.
    LastWindow& last = tLastWindow;
    if (last.M == M && last.beta == beta) {
        return last.weights;
    }
    std::vector<double> weights = ComputeWindow(M, beta);
    last.M = 0; // no stale key if the copy below fails
    last.weights = weights;
    last.beta = beta;
    last.M = M;
    return weights;
}

} // namespace nivra
