#pragma once
// One run of the batch tool on a fresh design; the design itself and the
// report are batch_design.h's.

#include "cli/batch_design.h"
#include "cli/batch_options.h"
#include "engine/core/number_locale.h"
#include "engine/design/operator_design.h"

#include <ostream>
#include <vector>

namespace nivra::cli {

// Loads both spectra, applies the options, designs the operator and writes
// the outputs the options ask for (the report to out when none is asked for);
// with --session, replays the session (ReplayBatchSession) in place of the
// loads and options. With --save-session, then saves the design as a session.
// Engine failures propagate as UserError with the workbench's message.
// numbers: the separators of the files and options (the user's, read by the
// tool's main); a replayed session reads and writes with its own instead.
// Returns the design as it ends, for callers that want to look at it.
// notices: where the warnings of a volume's spectrum (selected traces that
// share a position) go, one per line, as soon as the spectrum is made; none:
// they are dropped.
// furtherWindows: when not null, receives the designs of a time-variant
// design's windows after the first (the first is returned); left empty
// otherwise.
OperatorDesign RunBatch(const BatchOptions& options, const NumberLocale& numbers, std::ostream& out,
                        std::ostream* notices = nullptr,
                        std::vector<WindowDesign>* furtherWindows = nullptr);

} // namespace nivra::cli
