#pragma once
// A time-variant design of the batch tool: two or more --window, one design
// per window on the shared transform length, threshold ratio and settings.

#include "cli/batch_design.h"
#include "cli/batch_options.h"
#include "engine/core/number_locale.h"
#include "engine/design/operator_design.h"

#include <cstddef>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace nivra::cli {

// The designs of the windows in options.volume.windows (two or more, a SEG-Y
// volume as the seismic input), in the order given. Every window is checked
// against the volume before the first design; all share one NFFT (--nfft,
// else the default of the longest window) and, for wells from logs, one well
// NFFT (--well-nfft, else the default of the longest window). Each design is
// the one-window design of its window (DesignFromArguments) with the
// threshold at the ratio (--amp-threshold-ratio, default 0.2) of its own
// seismic spectrum. --suggest-length gives every operator the largest of the
// windows' suggested lengths and says so on notices, one line.
std::vector<WindowDesign> DesignWindows(const BatchOptions& options, const NumberLocale& numbers,
                                        std::ostream* notices);

// The operator file of window windowNumber (from 1): "-wK" inserted before
// the extension of path's file name, appended when it has none.
std::string WindowOperatorPath(const std::string& path, std::size_t windowNumber);

// The report: window 1's report as one window's, then WindowReportLines of
// each further window; each line ended by LF.
std::string WindowsReportText(const std::vector<WindowDesign>& windows,
                              const NumberLocale& numbers);

// Writes what options asks for: one operator file per window, the report,
// the JSON (format 3); the report to out when no file is asked for.
void WriteWindowOutputs(const std::vector<WindowDesign>& windows, const BatchOptions& options,
                        const NumberLocale& numbers, std::ostream& out);

} // namespace nivra::cli
