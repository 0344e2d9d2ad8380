#pragma once
// One-dimensional complex FFTs of any length L, in place, through ALGLIB.
//
// | transform | formula                                        | scaling |
// |-----------|------------------------------------------------|---------|
// | Forward   | X_m = sum_k x_k e^{-2 pi i k m / L}            | none    |
// | Inverse   | x_n = (1/L) sum_k X_k e^{+2 pi i k n / L}      | 1 / L   |
//
// A Forward after an Inverse returns the input unchanged.

#include <complex>
#include <vector>

namespace nivra {

void ForwardTransform(std::vector<std::complex<double>>& values);
void InverseTransform(std::vector<std::complex<double>>& values);

} // namespace nivra
