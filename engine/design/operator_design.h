#pragma once
// OperatorDesign: the one design of the application, a record of point lists
// and values. Engine operations are free functions that take it explicitly.
//
// Measures: frequencies in Hz, times in seconds (two-way time), amplitudes
// linear unless a name says log10. The well lists hold log10 values.

#include "engine/core/number_locale.h"
#include "engine/core/point_list.h"
#include "engine/design/qc_scorecard_record.h"
#include "engine/segy/volume_spectrum_options.h"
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

struct OperatorDesign {
    // Lists of the design, each shown as one curve. The two loaded spectra
    // and the fit points belong to their loads; every other list is a product
    // of the design run (ClearDesignProducts).
    PointList SeismicSpectrum;           // f Hz, seismic amplitude (linear), as loaded
    PointList WellSpectrumLog10;         // log10 f, log10 well amplitude, as loaded
    PointList SeismicSpectrumNormalised; // f Hz, seismic amplitude scaled to 0..1
    PointList WellTrend;                 // f Hz, f ^ trend exponent
    PointList RawOperatorNormalised;     // f Hz, raw operator gain scaled to 0..1
    PointList Operator;                  // t s, the operator in time (windowed, signed)
    PointList OperatorSpectrum;          // i * FrequencyStep Hz, |spectrum of Operator|
    PointList WellFitPointsLog10;        // the points of WellSpectrumLog10 the fit uses
    PointList KaiserCurve;               // t s, TimeChartTop * Kaiser weight (display curve)
    PointList QcCorrectedSpectrum;       // i * FrequencyStep Hz, seismic x operator
    PointList QcResidual;                // i * FrequencyStep Hz, trend - corrected, or 0

    bool SeismicLoaded = false;
    bool WellLoaded = false;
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

    double SampleInterval = 0.0;          // s
    double FrequencyStep = 0.0;           // Hz
    double AmplitudeThresholdRatio = 0.0; // fraction of the seismic amplitude range
    double RawOperatorMin = 0.0;
    double RawOperatorMax = 0.0;
    std::int64_t OperatorSamples = 0;

    double FitIntercept = 0.0;
    double FitSlope = 0.0;
    bool FitValid = false;
    // Whether WellFitPointsLog10 was last selected by the regression limits
    // (SelectRegressionPoints) rather than copied whole by a well load.
    bool FitPointsSelectedByLimits = false;

    // Whether Operator is a finished design of the inputs as they stand: set
    // by a design run that completes; cleared by every run that starts and
    // by every load. DesignStopReason is the message of the run that stopped,
    // empty when none did.
    bool OperatorDesigned = false;
    std::string DesignStopReason;

    // The QC scorecard of the last run that completed; cleared when a run
    // starts (engine/qc_scorecard.h).
    std::optional<QcScorecard> Qc;

    // Unset until the first design run gets that far.
    std::optional<double> TimeChartTop;
    std::optional<double> TimeChartBottom;
    std::optional<double> QcRangeTop;

    std::string SeismicFileName;
    std::string WellFileName;
    // The volume and options the seismic spectrum was computed from, when it
    // came from a SEG-Y volume; a load of a text spectrum clears it.
    std::optional<SeismicVolumeSource> SeismicVolume;
    // The wells the well spectrum was computed from, when it came from LAS
    // logs; a load of a text well spectrum clears it.
    std::optional<WellLogsSource> WellLogs;

    // Separators used by every conversion of this design (files, Beta text).
    NumberLocale Numbers = NumberLocale::User();

    bool operator==(const OperatorDesign&) const = default;
};

// True when SeismicLoaded and WellLoaded are both set.
bool BothSpectraLoaded(const OperatorDesign& design);

// Empties every list the design run fills (trend, raw operator, operator,
// its spectrum, the Kaiser curve and the QC lists) and marks the operator not
// designed: what a load does before the design runs on its new input, so no
// list shows a product of the previous inputs.
void ClearDesignProducts(OperatorDesign& design);

// Places the length positions at -S*dt/2 and +S*dt/2 (dt = SampleInterval).
void SetOperatorLength(OperatorDesign& design, std::int32_t samples);

} // namespace nivra
