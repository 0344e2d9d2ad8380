#pragma once
// Loading the two spectrum files (frequency Hz <TAB> level dB per line).
//
// Loads are all or nothing: the whole file is read, converted and checked
// before the design changes, so a failing load leaves the design exactly as it
// was and throws UserError with the message the user sees.

#include "engine/operator_design.h"

#include <string>
#include <string_view>

namespace nivra {

// Seismic amplitude spectrum into ListChartSource1 / NormSeisAmpSpectrumSource.
// Runs RecomputeDesign at its end when both spectra are then loaded.
void LoadSeismicSpectrum(OperatorDesign& design, const std::string& path);
// Well impedance spectrum (log10-log10) into ListChartSource2 and
// FilterWellChartSource; fits the trend; runs no design.
void LoadWellSpectrum(OperatorDesign& design, const std::string& path);

// The same loads from text already in memory (path is what the design stores
// as the file name). Used by the file loads, tests and fuzzers.
void LoadSeismicSpectrumText(OperatorDesign& design, std::string_view text, const std::string& path);
void LoadWellSpectrumText(OperatorDesign& design, std::string_view text, const std::string& path);

} // namespace nivra
