/*
 * Fits a least-squares line in one pass over centred positions and subtracts it in a second.
 */
#include "engine/dsp/straight_line_trend.h"

#include <cstddef>
#include <stdexcept>

namespace nivra {

std::vector<double> RemoveStraightLine(const std::vector<double>& samples) {
    const std::size_t n = samples.size();
    if (n < 2) {
        throw std::invalid_argument("RemoveStraightLine: a line needs two samples");
    }
    // Centred positions sum to zero, so the mean and the slope can be found independently. Four
    // samples give a middle of 1.5, positions -1.5, -0.5, 0.5, 1.5 and sxx = 5; two or more
    // samples keep sxx above zero.
    const double middle = 0.5 * static_cast<double>(n - 1);
    double sum = 0.0;
    for (const double v : samples) {
        sum += v;
    }
    const double mean = sum / static_cast<double>(n);
    double sxy = 0.0;
    double sxx = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        const double x = static_cast<double>(k) - middle;
        sxy += x * (samples[k] - mean);
        sxx += x * x;
    }
    const double slope = sxy / sxx;
    std::vector<double> residues(n);
    for (std::size_t k = 0; k < n; ++k) {
        residues[k] = (samples[k] - mean) - slope * (static_cast<double>(k) - middle);
    }
    return residues;
}

} // namespace nivra
