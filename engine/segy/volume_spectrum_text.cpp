// A volume's average spectrum as the text the seismic spectrum load reads.

#include "engine/core/spectrum_text.h"
#include "engine/segy/volume_spectrum.h"

namespace nivra {

std::string VolumeSpectrumText(const VolumeSpectrum& spectrum, char decimalSeparator) {
    return FrequencyLevelText(spectrum.frequencyHz, spectrum.levelDb, decimalSeparator);
}

} // namespace nivra
