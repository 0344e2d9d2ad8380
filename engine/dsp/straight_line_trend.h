#pragma once
// The least-squares straight line of a series, removed.

#include <vector>

namespace nivra {

// samples[k] less a + b k, the least-squares line over k, fitted about the
// middle of the series (centred abscissa and mean-removed values keep the sums
// small beside a large level). At least two samples.
std::vector<double> RemoveStraightLine(const std::vector<double>& samples);

} // namespace nivra
