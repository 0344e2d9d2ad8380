#pragma once
// What a well spectrum computed from LAS logs was made of: kept in the design
// (for the report, the JSON and the well chart's spread band) without seeing
// the LAS or FFT code.

#include "engine/wells/time_depth_cleaning.h"
#include "engine/wells/time_depth_units.h"
#include "engine/wells/well_trace_placement.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nivra {

// Which curves give the acoustic impedance; mnemonics compared without case.
struct WellCurveChoice {
    std::optional<std::string> impedanceCurve; // used as is when given
    std::string densityCurve = "RHOB";
    std::string sonicCurve = "DT";
    bool operator==(const WellCurveChoice&) const = default;
};

// One well: its LAS file, its time-depth table, how it is placed on a trace
// of the seismic volume (as the user gave it; nothing given: the trace
// nearest its X/Y); the units the table is written in.
struct WellLogInput {
    std::string lasPath;
    std::string timeDepthPath;
    WellTracePlacement placement;
    TimeDepthUnits timeDepthUnits;
    bool operator==(const WellLogInput&) const = default;
};

// The 1-based trace header bytes of the 4-byte CDP X and Y by default.
inline constexpr int kCdpXByte = 181;
inline constexpr int kCdpYByte = 185;

// How the wells' spectra are computed and where the trace headers hold the
// X/Y that place wells; the same for every well of a run.
struct WellLogOptions {
    std::pair<double, double> windowS{0.0, 0.0}; // T1, T2: two-way time, s
    double sampleInterval = 0.0;                 // dt, s
    std::optional<int> nfft;                     // even, >= n; none: smallest power of two >= 2n
    WellCurveChoice curves;
    // 1-based trace header bytes of the 4-byte X and Y, scaled by the scalar
    // of bytes 71-72 (engine/wells/well_trace_location.h).
    int xByte = kCdpXByte;
    int yByte = kCdpYByte;
    bool operator==(const WellLogOptions&) const = default;
};

// The spread of the wells' levels at each frequency, dB (each well relative to
// its own maximum). p10 and p90 are empty under five wells.
struct WellSpread {
    int wells = 0;
    std::vector<double> frequencyHz;
    std::vector<double> minDb;
    std::vector<double> maxDb;
    std::vector<double> p10Db;
    std::vector<double> p90Db;
    bool operator==(const WellSpread&) const = default;
};

// A well as the design records it.
struct WellLogRecord {
    WellLogInput input;
    std::optional<double> x; // from the LAS ~W section, as written there
    std::optional<double> y;
    std::pair<double, double> coveredS{0.0, 0.0}; // two-way times the log covers
    // What the time-depth reader did to the well's table (nothing for a
    // design read back from its JSON).
    TimeDepthCleaning timeDepthCleaning;
    // The box-averaged impedance at the well window's times T1 + k dt (set by
    // ComputeWellLogsSpectrum; empty until then).
    std::vector<double> windowImpedance;
    bool operator==(const WellLogRecord&) const = default;
};

// The design's record of a well spectrum computed from logs.
struct WellLogsSource {
    std::vector<WellLogRecord> wells; // the wells used, in the order given
    WellLogOptions options;
    int nfft = 0; // the NFFT used
    WellSpread spread;
    bool operator==(const WellLogsSource&) const = default;
};

} // namespace nivra
