#include "engine/dsp/kaiser_window.h"

#include "engine/core/checked_arithmetic.h"
#include "engine/core/user_error.h"

#include <specialfunctions.h>

#include <cmath>
#include <cstddef>

namespace nivra {

std::vector<double> KaiserWindow(int M, double beta) {
    // M = 0 would make (j - M) / M a 0 / 0.
    if (M < 1 || std::isnan(beta)) {
        throw ArithmeticError(kInvalidFloatingPointOperation);
    }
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

} // namespace nivra
