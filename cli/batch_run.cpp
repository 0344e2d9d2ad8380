/*
 * Carries out one run: it obtains a design, writes the requested outputs and hands the design
 * back. The design comes from a replayed session, from several windows or from the plain options,
 * tested in that order. The session and plain paths share the output steps at the end, while
 * several windows write their own outputs and return early.
 */
#include "cli/batch_run.h"

#include "cli/batch_session.h"
#include "cli/batch_windows.h"
#include "cli/design_json.h"
#include "engine/core/atomic_file.h"
#include "engine/operators/operator_export.h"
#include "engine/operators/operator_formats.h"
#include "engine/segy/volume_spectrum.h"

#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace nivra::cli {

OperatorDesign RunBatch(const BatchOptions& options, const NumberLocale& userNumbers,
                        std::ostream& out, std::ostream* notices,
                        std::vector<WindowDesign>* furtherWindows) {
    const BatchSessionArgs& session = options.session;
    // A replayed session's numbers were read with the separators it recorded;
    // its outputs keep them, as the workbench does after opening it.
    NumberLocale numbers = userNumbers;
    OperatorDesign design;
    if (session.sessionPath) {
        ReplayedSession replayed =
            ReplayBatchSession(*session.sessionPath, session.acceptChangedInputs);
        if (replayed.volumeSpectrum) {
            SayVolumeWarnings(*replayed.volumeSpectrum, notices);
        }
        design = std::move(replayed.design);
        numbers = replayed.numbers;
    } else if (options.volume.windows.size() >= 2) {
        // A time-variant design: one design per window, its own outputs.
        std::vector<WindowDesign> windows = DesignWindows(options, numbers, notices);
        // Must come before the moves below, which empty the windows it reads.
        WriteWindowOutputs(windows, options, numbers, out);
        if (furtherWindows != nullptr) {
            furtherWindows->assign(std::make_move_iterator(windows.begin() + 1),
                                   std::make_move_iterator(windows.end()));
        }
        // Skips the saving of a session below; the command line checks refuse --save-session with
        // several windows.
        return std::move(windows.front().design);
    } else {
        design = DesignFromArguments(options, nullptr, numbers, notices);
    }

    if (options.operatorPath) {
        // The command line admits only known words; the fallback covers options filled in by other
        // callers.
        ExportOperator(design, *options.operatorPath,
                       OperatorFileFormatFromWord(options.operatorFormat)
                           .value_or(OperatorFileFormat::Classic),
                       numbers);
    }
    if (options.reportPath) {
        WriteFileAtomically(*options.reportPath, ReportText(design, numbers));
    }
    if (options.jsonPath) {
        WriteFileAtomically(*options.jsonPath, DesignJsonText(design));
    }
    // A saved session does not count as an output here, so with --save-session alone the report is
    // still printed.
    if (options.WritesNoFile()) {
        out << ReportText(design, numbers);
    }
    if (session.saveSessionPath) {
        SaveBatchSession(design, numbers, *session.saveSessionPath);
    }
    return design;
}

} // namespace nivra::cli
