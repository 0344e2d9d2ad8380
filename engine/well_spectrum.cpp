// One well's impedance spectrum, the whole job over several wells, the texts
// of the average and the spread, and the load of the average into a design.

#include "engine/well_spectrum.h"

#include "engine/spectrum_import.h"
#include "engine/spectrum_text.h"
#include "engine/user_error.h"
#include "engine/volume_spectrum_trace.h"
#include "engine/well_spectrum_words.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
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

// The samples less their least-squares line over k, fitted about the middle
// of the window (centred abscissa and mean-removed values keep the sums
// small beside a large impedance level).
std::vector<double> Detrended(const std::vector<double>& samples) {
    const std::size_t n = samples.size();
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

// ImpedanceSpectrum for options already checked, with messages that name the
// well when there is one (whose is "" or "of well "NAME" ").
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
    const std::vector<double> residues = Detrended(samples);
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

WellSpectrum ImpedanceSpectrum(const std::vector<double>& samples, const WellLogOptions& options) {
    if (samples.size() != static_cast<std::size_t>(WellWindowSamples(options))) {
        throw std::invalid_argument("ImpedanceSpectrum: the samples do not fill the window");
    }
    return SpectrumOf(samples, options, "");
}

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
        spectra.push_back(SpectrumOf(ImpedanceOnWindow(well, options), options,
                                     "of well " + WellFileWord(well.input) + " "));
        records.push_back(well.Record());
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

void LoadWellLogsSpectrum(OperatorDesign& design, const WellLogsSpectrum& spectrum,
                          RegressionLimitsOnLoad limits, DesignRunProgress* progress) {
    const std::string text = WellSpectrumText(spectrum, design.Numbers.decimal);
    std::string names;
    for (std::size_t i = 0; i < spectrum.wells.size(); ++i) {
        names += (i == 0 ? "" : "; ") + spectrum.wells[i].input.lasPath;
    }
    const WellLogsSource source{spectrum.wells, spectrum.options, spectrum.average.nfft,
                                spectrum.spread};
    DesignRunProgress ownRun;
    DesignRunProgress& run = progress != nullptr ? *progress : ownRun;
    run = DesignRunProgress{};
    try {
        if (limits == RegressionLimitsOnLoad::Keep) {
            ReloadWellSpectrumText(design, text, names, &run);
        } else {
            LoadWellSpectrumText(design, text, names, &run);
        }
    } catch (...) {
        // A design run that started means the load itself was accepted and
        // stands: the design's well spectrum is now these wells'.
        if (run.started) {
            design.WellLogs = source;
        }
        throw;
    }
    design.WellLogs = source;
}

} // namespace nivra
