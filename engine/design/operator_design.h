#pragma once
// OperatorDesign: the one design of the application, a record in three parts:
// what was loaded (DesignInputs), what the user chose (DesignSettings) and
// what the design computed (DesignResult). Engine operations are free
// functions that take it explicitly. What is only drawn (chart ranges, the
// Kaiser curve on the chart's scale) is not held here: DisplayOf
// (engine/design/design_display.h) derives it from the result.
//
// Measures: frequencies in Hz, times in seconds (two-way time), amplitudes
// linear unless a name says log10. The well lists hold log10 values.
//
// The design holds no number locale: the functions that read or write its
// numbers as text (the loads, the design run's Beta text, the exports, the
// report, a saved session) take the separators as an argument, and whoever
// owns the design (the workbench, a command-line run) keeps them.

#include "engine/core/point_list.h"
#include "engine/design/qc_scorecard_record.h"
#include "engine/segy/volume_spectrum_options.h"
#include "engine/wells/traces_at_wells.h"
#include "engine/wells/well_log_source.h"

#include <cstdint>
#include <optional>
#include <string>

namespace nivra {

enum class DesignMode : int { ColourInversion = 0, SpectralBlueing = 1, SpectralWhitening = 2 };
// "CI", "SB", "SW"
const char* DesignModeName(DesignMode mode);
// ColourInversion -> SpectralBlueing -> SpectralWhitening -> ColourInversion
DesignMode NextDesignMode(DesignMode mode);

// USA: a peak for an increase of acoustic impedance; Europe: a trough.
enum class Polarity : int { USA = 0, Europe = 1 };

// The two loaded spectra and where each came from. Written by the loads
// (engine/design/spectrum_import.h): the seismic load writes the seismic
// half, the well load the well half; each leaves the other half alone, except
// WellTraces, which belongs to both halves and which every load writes anew.
struct DesignInputs {
    PointList SeismicSpectrum; // f Hz, seismic amplitude (linear), as loaded
    // f Hz, seismic amplitude scaled to 0..1. A design run moves a first
    // frequency of exactly 0 Hz to 0.01 Hz, so f ^ exponent stays finite.
    PointList SeismicSpectrumNormalised;
    PointList WellSpectrumLog10; // log10 f, log10 well amplitude, as loaded

    bool SeismicLoaded = false;
    bool WellLoaded = false;

    // s, 1 / (2 x the last seismic frequency): set by the seismic load, and
    // set again to the same value by every design run from the spectrum.
    double SampleInterval = 0.0;

    std::string SeismicFileName;
    std::string WellFileName;
    // The volume and options the seismic spectrum was computed from, when it
    // came from a SEG-Y volume; a load of a text spectrum clears it.
    std::optional<SeismicVolumeSource> SeismicVolume;
    // The wells the well spectrum was computed from, when it came from LAS
    // logs; a load of a text well spectrum clears it.
    std::optional<WellLogsSource> WellLogs;
    // The trace of SeismicVolume at each well of WellLogs, with its samples
    // (ReadTracesAtWells, engine/wells/traces_at_wells.h): read by whichever
    // load leaves both set, read again by every later load of either, cleared
    // by a load that leaves either unset. The tie at the well works on these
    // alone. Neither the session file nor the design JSON holds them: a
    // replayed session reads them through its loads.
    std::optional<TracesAtWells> WellTraces;

    bool operator==(const DesignInputs&) const = default;
};

// What the user chose: written by the window, the Options window and the
// batch tool's options, and by a load where it places the lines anew (the
// seismic load sets the amplitude threshold and the length positions, a well
// load the regression limits). A design run only reads them.
struct DesignSettings {
    nivra::DesignMode DesignMode = nivra::DesignMode::ColourInversion;
    // Kaiser Beta, held twice: every design run parses RunBetaText (the text
    // as the user types it); ConfirmedKaiserBeta is the whole number last
    // confirmed (Options OK, --beta), which the report prints.
    std::int32_t ConfirmedKaiserBeta = 50;
    std::string RunBetaText = "50";
    nivra::Polarity Polarity = nivra::Polarity::USA;

    // Threshold positions, drawn and dragged as chart lines.
    double AmplitudeThreshold = 0.0;  // linear amplitude
    double RegressionLowLog10 = 0.0;  // log10 Hz
    double RegressionHighLog10 = 0.0; // log10 Hz
    double LengthStart = 0.0;         // s, before time zero (negative)
    double LengthEnd = 0.0;           // s, after time zero

    // Whether the fit points are the well points between the regression
    // limits (SelectRegressionPoints) rather than the whole well spectrum (a
    // well load), so that a reload of the well selects them again alike.
    bool FitPointsSelectedByLimits = false;

    bool operator==(const DesignSettings&) const = default;
};

// What the design computed. The fit (WellFitPointsLog10 and the Fit values)
// is written by the well loads and by SelectRegressionPoints / FitWellTrend
// (engine/design/regression.h); everything else by the design run
// (RecomputeDesign, engine/design/design_run.h), except Qc, which whoever
// runs the design sets (ScoreDesign, engine/qc/qc_scorecard.h). A load empties
// the run's lists (ClearDesignProducts) before the run on its new input.
struct DesignResult {
    PointList WellFitPointsLog10; // the points of WellSpectrumLog10 the fit uses
    double FitIntercept = 0.0;
    double FitSlope = 0.0;
    bool FitValid = false;

    PointList WellTrend;             // f Hz, f ^ trend exponent
    PointList RawOperatorNormalised; // f Hz, raw operator gain scaled to 0..1
    PointList Operator;              // t s, the operator in time (windowed, signed)
    PointList OperatorSpectrum;      // i * FrequencyStep Hz, |spectrum of Operator|
    PointList KaiserWeights;         // t s of each Operator point, its Kaiser weight
    PointList QcCorrectedSpectrum;   // i * FrequencyStep Hz, seismic x operator
    PointList QcResidual;            // i * FrequencyStep Hz, trend - corrected, or 0

    double FrequencyStep = 0.0;           // Hz
    double AmplitudeThresholdRatio = 0.0; // fraction of the seismic amplitude range
    double RawOperatorMin = 0.0;
    double RawOperatorMax = 0.0;
    std::int64_t OperatorSamples = 0;

    // The extremes of Operator before windowing, and the largest value of
    // QcCorrectedSpectrum. Unset until the first design run gets that far;
    // a later run that stops earlier, or a load, leaves them as they were, so
    // the charts keep their scale.
    std::optional<double> UnwindowedOperatorMax;
    std::optional<double> UnwindowedOperatorMin;
    std::optional<double> QcCorrectedMax;

    // Whether Operator is a finished design of the inputs as they stand: set
    // by a design run that completes; cleared by every run that starts and
    // by every load. DesignStopReason is the message of the run that stopped,
    // empty when none did.
    bool OperatorDesigned = false;
    std::string DesignStopReason;

    // The QC scorecard of the last run that completed; cleared when a run
    // starts (engine/qc/qc_scorecard.h).
    std::optional<QcScorecard> Qc;

    bool operator==(const DesignResult&) const = default;
};

struct OperatorDesign {
    DesignInputs inputs;
    DesignSettings settings;
    DesignResult result;

    bool operator==(const OperatorDesign&) const = default;
};

// True when SeismicLoaded and WellLoaded are both set.
bool BothSpectraLoaded(const OperatorDesign& design);

// Empties every list the design run fills (trend, raw operator, operator,
// its spectrum, the Kaiser weights and the QC lists) and marks the operator
// not designed: what a load does before the design runs on its new input, so
// no list shows a product of the previous inputs.
void ClearDesignProducts(OperatorDesign& design);
// The lists of the run before its QC step only (trend, raw operator,
// operator, its spectrum, the Kaiser weights), emptied; the rest of the
// design is untouched.
void EmptyOperatorLists(OperatorDesign& design);

// Places the length positions at -S*dt/2 and +S*dt/2 (dt = SampleInterval).
void SetOperatorLength(OperatorDesign& design, std::int32_t samples);

} // namespace nivra
