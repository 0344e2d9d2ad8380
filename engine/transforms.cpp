#include "engine/transforms.h"

#include "engine/checked_arithmetic.h"
#include "engine/user_error.h"

#include <fasttransforms.h>

#include <cmath>
#include <cstddef>

namespace nivra {

namespace {

bool AllFinite(const std::vector<std::complex<double>>& values) {
    for (const std::complex<double>& v : values) {
        if (!std::isfinite(v.real()) || !std::isfinite(v.imag())) {
            return false;
        }
    }
    return true;
}

// ALGLIB refuses non-finite input and an empty array; both are checked here so
// that the library's own assertions are never reached.
template <typename Transform>
void RunTransform(std::vector<std::complex<double>>& values, Transform transform) {
    if (values.empty()) {
        return;
    }
    if (!AllFinite(values)) {
        throw ArithmeticError(kInvalidFloatingPointOperation);
    }
    const auto length = static_cast<alglib::ae_int_t>(values.size());
    try {
        alglib::complex_1d_array a;
        a.setlength(length);
        alglib::complex* data = a.getcontent();
        for (std::size_t i = 0; i < values.size(); ++i) {
            data[i] = alglib::complex(values[i].real(), values[i].imag());
        }
        transform(a, length);
        for (std::size_t i = 0; i < values.size(); ++i) {
            values[i] = {data[i].x, data[i].y};
        }
    } catch (const alglib::ap_error&) {
        // With the input checked above, only a failed allocation inside the
        // library is left.
        throw UserError("Out of memory");
    }
    // Sums of large finite values can still overflow.
    if (!AllFinite(values)) {
        throw ArithmeticError(kFloatingPointOverflow);
    }
}

} // namespace

void ForwardTransform(std::vector<std::complex<double>>& values) {
    RunTransform(values,
                 [](alglib::complex_1d_array& a, alglib::ae_int_t n) { alglib::fftc1d(a, n); });
}

void InverseTransform(std::vector<std::complex<double>>& values) {
    RunTransform(values,
                 [](alglib::complex_1d_array& a, alglib::ae_int_t n) { alglib::fftc1dinv(a, n); });
}

} // namespace nivra
