// A volume's average spectrum as the text the seismic spectrum load reads, and
// its load into a design through that text.

#include "engine/operator_design.h"
#include "engine/spectrum_import.h"
#include "engine/spectrum_text.h"
#include "engine/volume_spectrum.h"

namespace nivra {

std::string VolumeSpectrumText(const VolumeSpectrum& spectrum, char decimalSeparator) {
    return FrequencyLevelText(spectrum.frequencyHz, spectrum.levelDb, decimalSeparator);
}

void LoadVolumeSpectrum(OperatorDesign& design, const VolumeSpectrum& spectrum,
                        const std::string& volumePath, const VolumeSpectrumOptions& options,
                        DesignRunProgress* progress) {
    const std::string text = VolumeSpectrumText(spectrum, design.Numbers.decimal);
    const SeismicVolumeSource source{volumePath, options, spectrum.liveTraces, spectrum.nfft};
    LoadSeismicSpectrumText(design, text, volumePath, progress, source);
}

} // namespace nivra
