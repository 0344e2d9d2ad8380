#pragma once
// The QC scorecard: numbers that judge a finished design, computed by whoever
// runs the design right after every run that completes (ScoreDesign sets
// DesignResult::Qc; a run that starts clears it). Each number is absent (nullopt) where it does
// not exist for the design as it stands.
//
// Lists read: QcCorrectedSpectrum and WellTrend (paired by index, on the grid
// i * FrequencyStep Hz), the regression limits (log10 Hz), Operator (t s, the
// whole operator list) and the length positions LengthStart/LengthEnd (s).

#include "engine/design/design_run.h"
#include "engine/design/operator_design.h"
#include "engine/design/qc_scorecard_record.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace nivra {

// Shape misfit and matched band. The bins used are those with frequency f
// between 10^RegressionLowLog10 and 10^RegressionHighLog10 (inclusive), a
// corrected value above kResidualFloor and a positive trend; for them
// d(f) = 20 log10(corrected / trend). misfitDb is the RMS of d - mean d over
// the bins used (nullopt when none is used). The matched band is the run of
// consecutive bins around the used bin where |d - mean d| is least (the lowest
// such bin on ties), extended both ways while the next bin is used and has
// |d - mean d| <= kMatchedBandToleranceDb; its first and last bin's
// frequencies, Hz.
inline constexpr double kMatchedBandToleranceDb = 3.0;
struct ShapeMisfit {
    std::optional<double> misfitDb;
    std::optional<std::pair<double, double>> matchedBandHz;
};
ShapeMisfit ComputeShapeMisfit(const OperatorDesign& design);

// 100 * sum of squares of the Operator samples with LengthStart <= t <
// LengthEnd (the exported samples, the half-open interval the export writes) /
// sum of squares of every Operator sample; nullopt for an empty or all-zero
// operator.
std::optional<double> EnergyKeptPercent(const OperatorDesign& design);

// The suggested length: the smallest half-width L (samples about the Operator
// sample nearest 0 s) whose samples -L..+L hold at least kSuggestedEnergyShare
// of the whole operator's energy; then, on each side, the count of further
// samples up to the operator's next sign change (the last sample before the
// sign changes; a zero sample changes no sign, and without a change the count
// runs to the list's end); L grows by the larger of the two, clamped so -L..+L
// stays within the list. Returns 2L + 1; nullopt for an empty or all-zero
// operator.
inline constexpr double kSuggestedEnergyShare = 0.999;
std::optional<std::int64_t> SuggestedLengthSamples(const OperatorDesign& design);

// The circular mean, in degrees (-180, 180], of the unit phasors of
// S(f) = sum op(t) e^{-i 2 pi f t} over the exported samples (t = m *
// SampleInterval for the sample m places after the Operator sample nearest
// 0 s), at the frequencies of QcCorrectedSpectrum within the matched band
// (limits inclusive); nullopt without such a frequency, when every S(f) there
// is 0 or when the phasors cancel.
std::optional<double> PhaseCheckDegrees(const OperatorDesign& design,
                                        const std::pair<double, double>& matchedBandHz);

// Every number above (the well ties are ComputeWellTies', engine/well_tie.h).
QcScorecard ComputeQcScorecard(const OperatorDesign& design);

// Judges the design a run has just left: sets design.result.Qc to
// ComputeQcScorecard(design) when the operator is designed, and otherwise
// leaves it as the run left it (empty after any run that started). A scorecard that cannot be made
// (a well tie cannot read the volume) stops the design as a failing run stage does:
// OperatorDesigned false, DesignStopReason its message, progress->completed false, and the
// UserError is thrown on.
void ScoreDesign(OperatorDesign& design, DesignRunProgress* progress = nullptr);

// RecomputeDesign, then ScoreDesign: a whole design run as the workbench, the
// batch tool and a session replay make it.
void RecomputeAndScoreDesign(OperatorDesign& design, const NumberLocale& numbers,
                             DesignRunProgress* progress = nullptr);

} // namespace nivra
