#pragma once
// The tie at the well: does the operator's result correlate with impedance?
//
// For colour inversion only (its result is relative impedance), when the
// seismic spectrum came from a SEG-Y volume (DesignInputs::SeismicVolume)
// and the well spectrum from logs (DesignInputs::WellLogs) whose window
// samples share the volume's sample interval. For each well with window
// impedance that is not placed "none" (WellIsTied,
// engine/wells/traces_at_wells.h):
// - its trace by WellLogInput::placement (LocateWellTraces,
//   engine/wells/well_trace_location.h): its inline and crossline at the
//   volume spectrum's header bytes, its 1-based position in the file, or,
//   when the well has X/Y and the trace headers give X/Y (at the well
//   options' X/Y bytes, scaled by the scalar of bytes 71-72), the trace
//   nearest the well; a well that cannot be placed (its lines name no trace,
//   its position lies beyond the file, it has no X/Y, or the volume has no
//   X/Y) has a WellTie that holds only its problem, and the other wells tie
//   as usual; messages name a trace by its 1-based position;
// - the trace convolved with the exported operator samples (TraceConvolver,
//   as nivra-apply does), cut to the well window T1..T2 (times from the trace
//   delay), and the well's box-averaged impedance on the same times
//   (WellLogRecord::windowImpedance);
// - each with its least-squares straight line removed and band-limited to the
//   matched band by a zero-phase FFT filter (gain 1 inside the band, raised
//   cosine flanks of kTieFlankHz outside each edge, 0 beyond);
// - the normalised cross-correlation r(lag) = sum a[k + lag] b[k] /
//   sqrt(sum a^2 sum b^2) (sums over the whole series, a = result, b =
//   impedance, samples outside the window count as 0) for |lag| <=
//   kTieMaxLagSamples; the lag where |r| is largest (the smallest |lag| on
//   ties, then the negative one), and r there. Positive lag: the result is late.
// A well whose two series the band leaves at zero throughout has no tie. The
// operator is OperatorFromDesign's (its refusal, a UserError, when the design
// is not marked designed). Throws UserError naming the volume when a trace
// cannot be read or the window lies outside the trace, and when no well can
// be placed: the one well's problem, or "No well could be placed: " and each
// well's problem, separated by "; ".
//
// The traces are those the loads read (DesignInputs::WellTraces,
// engine/wells/traces_at_wells.h): the tie never opens the volume, so a
// volume changed or gone since the loads ties as it was then, and a read that
// failed at a load is thrown here, with its message, where the tie needs what
// it could not read. A design whose inputs hold no traces has no tie.

#include "engine/design/operator_design.h"
#include "engine/design/qc_scorecard_record.h"

#include <utility>
#include <vector>

namespace nivra {

inline constexpr double kTieFlankHz = 2.0;
inline constexpr int kTieMaxLagSamples = 10;

// The correlation of two equally long series over lags -maxLag..maxLag as
// above; returns {r, lag}. Series of different lengths or all zero: UserError.
std::pair<double, int> PeakCorrelation(const std::vector<double>& result,
                                       const std::vector<double>& impedance, int maxLag);

// Detrends and band-limits a series sampled at dt to band (Hz), as above.
std::vector<double> BandLimited(const std::vector<double>& series, double dt,
                                const std::pair<double, double>& bandHz);

// The ties of every well with window impedance, in the wells' order; empty
// when the conditions above do not hold.
std::vector<WellTie> ComputeWellTies(const OperatorDesign& design,
                                     const std::pair<double, double>& matchedBandHz);

} // namespace nivra
