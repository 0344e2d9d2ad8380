// One well's impedance spectrum, the whole job over several wells, and the texts
// of the average and the spread.

#include "engine/wells/well_spectrum.h"

#include "engine/core/spectrum_text.h"
#include "engine/core/user_error.h"
#include "engine/dsp/straight_line_trend.h"
#include "engine/segy/volume_spectrum_trace.h"
#include "engine/wells/well_messages.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace nivra {

namespace {

// The level of a zero amplitude, as the volume spectrum writes it.
constexpr double kZeroAmplitudeDb = -300.0;
// What is left of a straight line once its own least-squares line is removed
// is the rounding of the fit, a few units in the last place of the samples; a
// log's impedance varies by far more than this fraction of its size.
constexpr double kStraightLineResidue = 1e-9;

int NfftFor(const WellLogOptions& options, int n) {
    if (options.nfft) {
        return *options.nfft;
    }
    int nfft = 1;
    while (nfft < 2 * n) {
        nfft *= 2;
    }
    return nfft;
}

// The detrended, tapered and padded spectrum of a window's samples, for options
// already checked; a window whose detrended samples are all equal has no
// spectrum (UserError). Messages name the well: whose is "of well "NAME" ".
WellSpectrum SpectrumOf(const std::vector<double>& samples, const WellLogOptions& options,
                        const std::string& whose) {
    const int n = static_cast<int>(samples.size());
    const std::string what = "The impedance " + whose + "in " + WellWindowWords(options);
    double largest = 0.0;
    for (const double v : samples) {
        if (!std::isfinite(v)) {
            throw UserError(what + " is not a finite number at every sample");
        }
        largest = std::max(largest, std::abs(v));
    }
    const std::vector<double> residues = RemoveStraightLine(samples);
    double largestResidue = 0.0;
    for (const double r : residues) {
        largestResidue = std::max(largestResidue, std::abs(r));
    }
    const std::string straight =
        what + " is a straight line in time: nothing is left for a spectrum once its trend is "
               "removed";
    if (!(largestResidue > kStraightLineResidue * largest)) {
        throw UserError(straight);
    }

    WellSpectrum spectrum;
    spectrum.nfft = NfftFor(options, n);
    WindowSpectrum window(n, spectrum.nfft);
    std::vector<double> amplitude(static_cast<std::size_t>(window.Bins()), 0.0);
    if (window.AddTo(residues.data(), amplitude.data()) != WindowSpectrum::Outcome::Added) {
        throw UserError(straight);
    }
    const double peak = *std::max_element(amplitude.begin(), amplitude.end());
    const double span = static_cast<double>(spectrum.nfft) * options.sampleInterval;
    spectrum.frequencyHz.resize(amplitude.size());
    spectrum.levelDb.resize(amplitude.size());
    for (std::size_t k = 0; k < amplitude.size(); ++k) {
        spectrum.frequencyHz[k] = static_cast<double>(k) / span;
        spectrum.levelDb[k] =
            amplitude[k] == 0.0 ? kZeroAmplitudeDb : 20.0 * std::log10(amplitude[k] / peak);
    }
    return spectrum;
}

} // namespace

WellLogsSpectrum ComputeWellLogsSpectrum(const std::vector<WellLog>& wells,
                                         const WellLogOptions& options) {
    if (wells.empty()) {
        throw UserError("No well is selected: the well spectrum needs at least one well");
    }
    std::vector<WellLogRecord> records;
    std::vector<WellSpectrum> spectra;
    records.reserve(wells.size());
    spectra.reserve(wells.size());
    for (const WellLog& well : wells) {
        // ImpedanceOnWindow checks the options and gives a window's samples.
        std::vector<double> samples = ImpedanceOnWindow(well, options);
        spectra.push_back(
            SpectrumOf(samples, options, "of well " + WellFileWord(well.input) + " "));
        records.push_back(well.Record());
        records.back().windowImpedance = std::move(samples);
    }
    return AverageWellSpectra(records, spectra, options);
}

std::string WellSpectrumText(const WellLogsSpectrum& spectrum, char decimalSeparator) {
    return FrequencyLevelText(spectrum.average.frequencyHz, spectrum.average.levelDb,
                              decimalSeparator);
}

std::string WellSpreadText(const WellSpread& spread, char decimalSeparator) {
    std::vector<const std::vector<double>*> columns{&spread.minDb, &spread.maxDb};
    if (!spread.p10Db.empty()) {
        columns.push_back(&spread.p10Db);
        columns.push_back(&spread.p90Db);
    }
    return SpectrumColumnsText(spread.frequencyHz, columns, decimalSeparator);
}

} // namespace nivra
