#pragma once
// A volume's average spectrum loaded into a design as its seismic spectrum,
// through the same text load a seismic spectrum file takes.

#include "engine/core/number_locale.h"
#include "engine/design/design_run.h"
#include "engine/design/operator_design.h"
#include "engine/segy/volume_spectrum.h"

#include <string>

namespace nivra {

// Loads a computed volume spectrum as the seismic spectrum of design, exactly
// as its text (VolumeSpectrumText with the decimal separator of numbers) reads
// back through the text load, and records the volume and options in
// design.inputs.SeismicVolume; with wells loaded from logs, reads their traces
// in the volume (design.inputs.WellTraces). Same errors and run as the text
// load.
void LoadVolumeSpectrum(OperatorDesign& design, const VolumeSpectrum& spectrum,
                        const std::string& volumePath, const VolumeSpectrumOptions& options,
                        const NumberLocale& numbers, DesignRunProgress* progress = nullptr);

} // namespace nivra
