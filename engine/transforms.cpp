#include "engine/transforms.h"

#include "engine/checked_arithmetic.h"
#include "engine/user_error.h"

#include <fasttransforms.h>

#include <cmath>
#include <cstddef>

namespace nivra {

namespace {

bool IsFinite(double re, double im) {
    return std::isfinite(re) && std::isfinite(im);
}

// ALGLIB refuses non-finite input and an empty array; both are checked here so
// that the library's own assertions are never reached. The checks ride along
// with the copies into and out of the library's array.
template <typename Transform>
void RunTransform(std::vector<std::complex<double>>& values, Transform transform) {
    if (values.empty()) {
        return;
    }
    const std::size_t length = values.size();
    try {
        alglib::complex_1d_array a;
        a.setlength(static_cast<alglib::ae_int_t>(length));
        alglib::complex* data = a.getcontent();
        bool finite = true;
        for (std::size_t i = 0; i < length; ++i) {
            const double re = values[i].real();
            const double im = values[i].imag();
            finite = finite && IsFinite(re, im);
            data[i].x = re;
            data[i].y = im;
        }
        if (!finite) {
            throw ArithmeticError(kInvalidFloatingPointOperation);
        }
        transform(a, static_cast<alglib::ae_int_t>(length));
        // Sums of large finite values can still overflow.
        for (std::size_t i = 0; i < length; ++i) {
            finite = finite && IsFinite(data[i].x, data[i].y);
        }
        if (!finite) {
            throw ArithmeticError(kFloatingPointOverflow);
        }
        for (std::size_t i = 0; i < length; ++i) {
            values[i] = {data[i].x, data[i].y};
        }
    } catch (const alglib::ap_error&) {
        // With the input checked above, only a failed allocation inside the
        // library is left.
        throw UserError("Out of memory");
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
