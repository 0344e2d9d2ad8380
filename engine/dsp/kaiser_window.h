#pragma once
// The Kaiser window of the time operator.

#include <vector>

namespace nivra {

// 2M + 1 weights; element j = I0(beta * sqrt(1 - ((j - M) / M)^2)) / I0(beta),
// I0 the modified Bessel function of order zero (ALGLIB). Element M is 1,
// elements 0 and 2M are 1 / I0(beta). Throws ArithmeticError(kFloatingPointOverflow)
// when I0(beta) is not finite, kInvalidFloatingPointOperation for a NaN beta.
std::vector<double> KaiserWindow(int M, double beta);

} // namespace nivra
