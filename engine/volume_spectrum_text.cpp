// A volume's average spectrum as the text the seismic spectrum load reads, and
// its load into a design through that text.

#include "engine/format_general.h"
#include "engine/number_locale.h"
#include "engine/operator_design.h"
#include "engine/spectrum_import.h"
#include "engine/volume_spectrum.h"

namespace nivra {

namespace {

// Enough significant digits for every double to read back to itself.
constexpr int kRoundTripDigits = 17;

} // namespace

std::string VolumeSpectrumText(const VolumeSpectrum& spectrum, char decimalSeparator) {
    const NumberLocale locale{decimalSeparator, decimalSeparator == ',' ? '.' : ','};
    std::string text;
    text.reserve(spectrum.frequencyHz.size() * 48);
    for (std::size_t k = 0; k < spectrum.frequencyHz.size(); ++k) {
        text += FormatGeneral(spectrum.frequencyHz[k], kRoundTripDigits, locale);
        text += '\t';
        text += FormatGeneral(spectrum.levelDb[k], kRoundTripDigits, locale);
        text += '\n';
    }
    return text;
}

void LoadVolumeSpectrum(OperatorDesign& design, const VolumeSpectrum& spectrum,
                        const std::string& volumePath, const VolumeSpectrumOptions& options,
                        DesignRunProgress* progress) {
    const std::string text = VolumeSpectrumText(spectrum, design.Numbers.decimal);
    const SeismicVolumeSource source{volumePath, options, spectrum.liveTraces, spectrum.nfft};
    DesignRunProgress ownRun;
    DesignRunProgress& run = progress != nullptr ? *progress : ownRun;
    run = DesignRunProgress{};
    try {
        LoadSeismicSpectrumText(design, text, volumePath, &run);
    } catch (...) {
        // A design run that started means the load itself was accepted and
        // stands: the design's seismic spectrum is now this volume's.
        if (run.started) {
            design.SeismicVolume = source;
        }
        throw;
    }
    design.SeismicVolume = source;
}

} // namespace nivra
