#pragma once
// The wells' average impedance spectrum loaded into a design as its well
// spectrum, through the same text load a well spectrum file takes.

#include "engine/core/number_locale.h"
#include "engine/design/design_run.h"
#include "engine/design/operator_design.h"
#include "engine/wells/well_spectrum.h"

namespace nivra {

// Loads the average as the well spectrum of design, exactly as its text
// (WellSpectrumText with the decimal separator of numbers) reads back through
// the text load, and records the wells, options and spread in design.inputs.WellLogs;
// with a seismic spectrum from a volume, reads the wells' traces in it
// (design.inputs.WellTraces).
// KeepRegressionLimits (when a well spectrum is already loaded: only the set
// of wells changed) keeps the regression limits where they stand and selects
// the fit points as they were selected before (by the limits, or the whole
// spectrum); ResetRegressionLimits acts as the text load. WellFileName becomes
// the LAS paths joined by "; ". Same errors and run as the text load.
enum class RegressionLimitsOnLoad { Reset, Keep };
void LoadWellLogsSpectrum(OperatorDesign& design, const WellLogsSpectrum& spectrum,
                          const NumberLocale& numbers,
                          RegressionLimitsOnLoad limits = RegressionLimitsOnLoad::Reset,
                          DesignRunProgress* progress = nullptr);

} // namespace nivra
