/*
 * Holds the reversed-polarity warning and its test: one tie without a problem and with negative r
 * is enough, and no ties give false.
 */
#include "engine/design/qc_scorecard_record.h"

#include <algorithm>

namespace nivra {

const char* const kReversedPolarityWarning =
    "The result correlates negatively with the impedance at the well: the polarity looks "
    "reversed.";

bool PolarityLooksReversed(const QcScorecard& scorecard) {
    return std::any_of(scorecard.wellTies.begin(), scorecard.wellTies.end(),
                       [](const WellTie& tie) { return tie.problem.empty() && tie.r < 0.0; });
}

} // namespace nivra
