#pragma once
// The analysis taper of a volume spectrum computed directly, as a reference
// for the engine's: raised-cosine flanks of m = max(1, round(n / 10)) samples
// on n samples, w_k = (1 - cos(pi (k + 1/2) / m)) / 2 at both ends, 1 between.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace nivra::testing {

inline std::vector<long double> DirectFlankTaper(int n) {
    const int m = std::max(1, static_cast<int>(std::lround(n / 10.0)));
    std::vector<long double> taper(static_cast<std::size_t>(n), 1.0L);
    for (int k = 0; k < m; ++k) {
        const long double w =
            0.5L * (1.0L - std::cos(std::numbers::pi_v<long double> * (k + 0.5L) / m));
        taper[static_cast<std::size_t>(k)] = w;
        taper[static_cast<std::size_t>(n - 1 - k)] = w;
    }
    return taper;
}

} // namespace nivra::testing
