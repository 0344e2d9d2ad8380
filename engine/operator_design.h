#pragma once
// OperatorDesign: the one design of the application, a record of point lists
// and values. Engine operations are free functions that take it explicitly.
//
// Measures: frequencies in Hz, times in seconds (two-way time), amplitudes
// linear unless a name says log10. The well lists hold log10 values.

#include "engine/number_locale.h"
#include "engine/point_list.h"

#include <cstdint>
#include <optional>
#include <string>

namespace nivra {

enum class DesignMode : int { ColourInversion = 0, SpectralBlueing = 1, SpectralWhitening = 2 };
// "CI", "SB", "SW"
const char* DesignModeName(DesignMode mode);
// ColourInversion -> SpectralBlueing -> SpectralWhitening -> ColourInversion
DesignMode NextDesignMode(DesignMode mode);

enum class Polarity : int { PolarityUSA = 0, PolarityEurope = 1 };

struct OperatorDesign {
    // Main-window lists (ResetDesign empties these nine).
    PointList ListChartSource1;          // f Hz, seismic amplitude (linear)
    PointList ListChartSource2;          // log10 f, log10 well amplitude
    PointList NormSeisAmpSpectrumSource; // f Hz, seismic amplitude scaled to 0..1
    PointList WellTrendSpectrumSource;   // f Hz, f ^ TrendExponent
    PointList OpSource;                  // f Hz, raw operator scaled to 0..1
    PointList OperatorInTimeSource;      // t s, operator amplitude
    PointList BackTransformSource;       // i * FrequencyStep Hz, |final operator spectrum|
    PointList FilterWellChartSource;     // the well points that enter the fit
    PointList TaperSource;               // t s, TimeChartTop * Kaiser weight
    // QC-window lists (kept across ResetDesign).
    PointList ResultSpectrumSource;      // i * FrequencyStep Hz, seismic x operator
    PointList ResidualSpectrumSource;    // i * FrequencyStep Hz, trend - result, or 0

    bool SeismicLoaded = false;
    bool WellLoaded = false;
    nivra::DesignMode DesignMode = nivra::DesignMode::ColourInversion;
    std::int32_t KaiserBeta = 50;
    std::string BetaText = "50"; // the Options window's Beta text, read by every run
    nivra::Polarity Polarity = nivra::Polarity::PolarityUSA;

    // Threshold positions, drawn and dragged as chart lines.
    double AmplitudeThreshold = 0.0; // linear amplitude
    double RegressionLow = 0.0;      // log10 Hz
    double RegressionHigh = 0.0;     // log10 Hz
    double LengthStart = 0.0;        // s
    double LengthEnd = 0.0;          // s

    double SampleInterval = 0.0;     // s
    double FrequencyStep = 0.0;      // Hz
    double AmpThresholdRatio = 0.0;  // fraction of the seismic amplitude range
    double RawOperatorMin = 0.0;
    double RawOperatorMax = 0.0;
    std::int64_t OperatorSamples = 0;

    double FitIntercept = 0.0;
    double FitSlope = 0.0;
    bool FitValid = false;

    // Unset until the first design run gets that far.
    std::optional<double> TimeChartTop;
    std::optional<double> TimeChartBottom;
    std::optional<double> QcRangeTop;

    std::string SeismicFileName;
    std::string WellFileName;

    // Separators used by every conversion of this design (files, Beta text).
    NumberLocale Numbers = NumberLocale::User();

    bool operator==(const OperatorDesign&) const = default;
};

// True when SeismicLoaded and WellLoaded are both set.
bool BothSpectraLoaded(const OperatorDesign& design);

// Empties the nine main-window lists and clears both flags; nothing else.
void ResetDesign(OperatorDesign& design);

// Places the length positions at -S*dt/2 and +S*dt/2 (dt = SampleInterval).
void SetOperatorLength(OperatorDesign& design, std::int32_t samples);

} // namespace nivra
