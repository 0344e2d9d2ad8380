#pragma once
// Loading the two spectrum files (frequency Hz <TAB> level dB per line).
//
// Loads are all or nothing: the whole file is read, converted and checked
// before the design changes, so a failing load leaves the design exactly as it
// was and throws UserError with the message the user sees.

#include "engine/design_run.h"
#include "engine/operator_design.h"

#include <string>
#include <string_view>

namespace nivra {

// Seismic amplitude spectrum into SeismicSpectrum / SeismicSpectrumNormalised.
// Ends with RecomputeDesign (which runs only when both spectra are then
// loaded); run, when given, tells how far that run got, also when it throws.
void LoadSeismicSpectrum(OperatorDesign& design, const std::string& path,
                         DesignRunProgress* run = nullptr);
// Well impedance spectrum (log10-log10) into WellSpectrumLog10 and
// WellFitPointsLog10; fits the trend; runs no design.
void LoadWellSpectrum(OperatorDesign& design, const std::string& path);

// The same loads from text already in memory (path is what the design stores
// as the file name); the file loads read the whole file and call these.
void LoadSeismicSpectrumText(OperatorDesign& design, std::string_view text, const std::string& path,
                             DesignRunProgress* run = nullptr);
void LoadWellSpectrumText(OperatorDesign& design, std::string_view text, const std::string& path);

} // namespace nivra
