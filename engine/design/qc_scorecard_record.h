#pragma once
// The QC scorecard as the design keeps it (data only; computed by
// engine/qc_scorecard.h and engine/well_tie.h).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nivra {

// The operator-applied trace at a well against the well's impedance in time;
// or, for a well that could not be placed in the volume, why (problem, as the
// user sees it), and then no numbers: the line numbers, r and lagSamples are
// 0 and mean nothing.
struct WellTie {
    std::string well; // the well's LAS path
    std::int32_t inlineNumber = 0;
    std::int32_t crosslineNumber = 0;
    double r = 0.0;      // correlation coefficient at lagSamples
    int lagSamples = 0;  // positive when the result is late
    std::string problem; // empty when the tie was made
    bool operator==(const WellTie&) const = default;
};

struct QcScorecard {
    std::optional<double> shapeMisfitDb;
    std::optional<std::pair<double, double>> matchedBandHz;
    std::optional<double> energyKeptPercent;
    std::optional<std::int64_t> suggestedLengthSamples; // 2L + 1
    std::optional<double> suggestedLengthS;             // (2L + 1) * SampleInterval, s
    std::optional<double> phaseDeg;
    std::vector<WellTie> wellTies;
    // Why the well ties could not be made (no well could be placed, among
    // others), as the user sees it; empty when they were (or when none was
    // asked for). A single well that could not be placed has its own
    // WellTie::problem.
    std::string wellTieProblem;
    bool operator==(const QcScorecard&) const = default;
};

// "The result correlates negatively with the impedance at the well: the
// polarity looks reversed."
extern const char* const kReversedPolarityWarning;
// True when any well tie that was made has r < 0.
bool PolarityLooksReversed(const QcScorecard& scorecard);

} // namespace nivra
