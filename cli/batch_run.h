#pragma once
// One run of the batch tool on a fresh design.

#include "cli/batch_options.h"
#include "engine/core/number_locale.h"
#include "engine/design/operator_design.h"

#include "engine/segy/volume_spectrum_options.h"

#include <optional>
#include <ostream>
#include <string>
#include <utility>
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
OperatorDesign RunBatch(const BatchOptions& options, const NumberLocale& numbers, std::ostream& out,
                        std::ostream* notices = nullptr);

// One window of a time-variant design (two or more --window): the volume
// options that compute its seismic spectrum (its window, the shared NFFT) and,
// for wells from logs, the window of their spectrum and the shared NFFT.
struct DesignWindow {
    VolumeSpectrumOptions volume;
    std::pair<double, double> windowS{0.0, 0.0};        // T1, T2, s
    std::vector<std::pair<double, double>> allWindowsS; // every window, in order
};

// The design of SEISMIC_FILE and WELL_FILE (or the wells' logs) with the
// settings of the command line; window: one window of a time-variant design,
// or nullptr for the design of the options as given. --suggest-length is
// applied only without a window (the windows share their length).
OperatorDesign DesignFromArguments(const BatchOptions& options, const DesignWindow* window,
                                   const NumberLocale& numbers, std::ostream* notices);

// Sets the length positions to the design's suggested length
// (Qc->suggestedLengthSamples, as --samples would) and runs the design again.
// A design without a suggestion: UserError. numbers: as for the loads.
void UseSuggestedLength(OperatorDesign& design, const NumberLocale& numbers);

// The processing report as text, each line ended by LF.
std::string ReportText(const OperatorDesign& design, const NumberLocale& numbers);

} // namespace nivra::cli
