#pragma once
// Loading the two spectrum files (frequency Hz <TAB> level dB per line).
//
// Loads are all or nothing: the whole file is read, converted and checked
// before the design changes, so a failing load leaves the design exactly as it
// was and throws UserError with the message the user sees. A load that is
// accepted replaces the spectrum of its own kind and what derives from it,
// keeps the other spectrum and its settings, empties the design run's
// products and ends with RecomputeDesign, which runs when both spectra are
// then loaded; run, when given, tells how far that run got, also when it
// throws (the load itself stands). numbers gives the separators the file's
// numbers are read with; the design run reads RunBetaText with them too.

#include "engine/core/number_locale.h"
#include "engine/design/design_run.h"
#include "engine/design/operator_design.h"

#include <optional>
#include <string>
#include <string_view>

namespace nivra {

// Seismic amplitude spectrum into SeismicSpectrum / SeismicSpectrumNormalised;
// sets the amplitude threshold, the sample interval and the length positions,
// and clears SeismicVolume and WellTraces.
void LoadSeismicSpectrum(OperatorDesign& design, const std::string& path,
                         const NumberLocale& numbers, DesignRunProgress* run = nullptr);
// Well impedance spectrum (log10-log10) into WellSpectrumLog10 and
// WellFitPointsLog10; sets the regression limits to its whole range, fits the
// trend, clears FitPointsSelectedByLimits, WellLogs and WellTraces.
void LoadWellSpectrum(OperatorDesign& design, const std::string& path, const NumberLocale& numbers,
                      DesignRunProgress* run = nullptr);

// The same loads from text already in memory (path is what the design stores
// as the file name); the file loads read the whole file and call these.
// volume / logs: where a spectrum computed by the engine came from (a SEG-Y
// volume, wells' logs), recorded in SeismicVolume / WellLogs with the accepted
// spectrum, before the design run, so the run (its QC scorecard) sees it;
// none for a text file. When the load leaves both set, the traces at the wells
// are read then too (WellTraces, ReadTracesAtWells): a trace that cannot be
// read does not refuse the load, it is held as the tie's refusal.
void LoadSeismicSpectrumText(OperatorDesign& design, std::string_view text, const std::string& path,
                             const NumberLocale& numbers, DesignRunProgress* run = nullptr,
                             const std::optional<SeismicVolumeSource>& volume = std::nullopt);
void LoadWellSpectrumText(OperatorDesign& design, std::string_view text, const std::string& path,
                          const NumberLocale& numbers, DesignRunProgress* run = nullptr,
                          const std::optional<WellLogsSource>& logs = std::nullopt);
// The well load of a new spectrum of the same wells' kind (only the set of
// wells changed): when a well spectrum is already loaded, the regression
// limits stay where they stand and the fit points are selected as they last
// were (SelectRegressionPoints when FitPointsSelectedByLimits, else the whole
// new spectrum); without one, exactly LoadWellSpectrumText. Same errors and
// run as LoadWellSpectrumText.
void ReloadWellSpectrumText(OperatorDesign& design, std::string_view text, const std::string& path,
                            const NumberLocale& numbers, DesignRunProgress* run = nullptr,
                            const std::optional<WellLogsSource>& logs = std::nullopt);

} // namespace nivra
