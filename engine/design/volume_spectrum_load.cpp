// A volume's average spectrum loaded into a design through its text.

#include "engine/design/volume_spectrum_load.h"

#include "engine/design/spectrum_import.h"

namespace nivra {

void LoadVolumeSpectrum(OperatorDesign& design, const VolumeSpectrum& spectrum,
                        const std::string& volumePath, const VolumeSpectrumOptions& options,
                        const NumberLocale& numbers, DesignRunProgress* progress) {
    const std::string text = VolumeSpectrumText(spectrum, numbers.decimal);
    const SeismicVolumeSource source{volumePath, options, spectrum.liveTraces, spectrum.nfft};
    LoadSeismicSpectrumText(design, text, volumePath, numbers, progress, source);
}

} // namespace nivra
