// Several wells' spectra into their average and their spread.

#include "engine/wells/well_spectrum.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace nivra {

namespace {

// From this many wells the spread also gives the 10th and 90th percentiles.
constexpr std::size_t kWellsForPercentiles = 5;

// The p-quantile of sorted values, linear between the order statistics at
// position p (m - 1).
double Percentile(const std::vector<double>& sorted, double p) {
    // With five values, p = 0.1 gives position 0.4, which is 40% of the way from the smallest to
    // the second; p = 0.9 gives 3.6, 60% of the way from the fourth to the largest. The input must
    // not be empty, as size() - 1 would wrap around.
    const double position = p * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(position));
    // At the last position there is no upper neighbour to interpolate towards; a single value ends
    // here too.
    if (below + 1 >= sorted.size()) {
        return sorted.back();
    }
    const double fraction = position - static_cast<double>(below);
    return sorted[below] + (sorted[below + 1] - sorted[below]) * fraction;
}

} // namespace

WellLogsSpectrum AverageWellSpectra(const std::vector<WellLogRecord>& wells,
                                    const std::vector<WellSpectrum>& spectra,
                                    const WellLogOptions& options) {
    if (spectra.empty() || wells.size() != spectra.size()) {
        throw std::invalid_argument("AverageWellSpectra: one spectrum per well, at least one");
    }
    const WellSpectrum& first = spectra.front();
    // Levels are combined by bin index alone, so index k must mean the same frequency in every
    // spectrum. Exact equality is enough for spectra computed with the same NFFT and sample
    // interval.
    for (const WellSpectrum& s : spectra) {
        if (s.frequencyHz != first.frequencyHz || s.levelDb.size() != first.levelDb.size() ||
            s.nfft != first.nfft) {
            throw std::invalid_argument("AverageWellSpectra: the spectra differ in frequencies");
        }
    }
    const std::size_t bins = first.frequencyHz.size();
    const std::size_t m = spectra.size();

    WellLogsSpectrum result;
    result.wells = wells;
    result.options = options;
    result.average.frequencyHz = first.frequencyHz;
    result.average.nfft = first.nfft;
    result.average.levelDb.resize(bins);
    WellSpread& spread = result.spread;
    spread.wells = static_cast<int>(m);
    spread.frequencyHz = first.frequencyHz;
    spread.minDb.resize(bins);
    spread.maxDb.resize(bins);
    // Below the limit both percentile vectors stay empty, and WellSpreadText then leaves their
    // columns out.
    const bool percentiles = m >= kWellsForPercentiles;
    if (percentiles) {
        spread.p10Db.resize(bins);
        spread.p90Db.resize(bins);
    }

    // One buffer serves all the bins: each pass overwrites its m entries before reading them.
    std::vector<double> levels(m);
    for (std::size_t k = 0; k < bins; ++k) {
        double sum = 0.0;
        for (std::size_t w = 0; w < m; ++w) {
            levels[w] = spectra[w].levelDb[k];
            sum += levels[w];
        }
        // The mean of the levels in dB: the geometric mean of the amplitudes.
        result.average.levelDb[k] = sum / static_cast<double>(m);
        // Sorting breaks the link between an index and its well, which does no harm because the
        // next bin refills the buffer from the spectra. Percentile needs this order, and the
        // minimum and maximum are then the two ends.
        std::sort(levels.begin(), levels.end());
        spread.minDb[k] = levels.front();
        spread.maxDb[k] = levels.back();
        if (percentiles) {
            spread.p10Db[k] = Percentile(levels, 0.1);
            spread.p90Db[k] = Percentile(levels, 0.9);
        }
    }
    return result;
}

} // namespace nivra
