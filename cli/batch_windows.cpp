/*
 * Designs one operator per time window of a seismic volume and writes the results. DesignWindows
 * parses the window texts, settles one transform length for all of them, runs the designs in order
 * and, when asked, gives them a common operator length afterwards. WriteWindowOutputs then turns
 * the finished vector into operator files, report and JSON. The vector keeps the order of the
 * options, and the window numbers shown to the user count from 1 along it.
 */
#include "cli/batch_windows.h"

#include "cli/batch_design.h"
#include "cli/design_json_windows.h"
#include "cli/option_text.h"
#include "cli/spectrum_options.h"
#include "engine/core/atomic_file.h"
#include "engine/core/user_error.h"
#include "engine/design/design_run.h"
#include "engine/design/processing_report.h"
#include "engine/operators/operator_export.h"
#include "engine/operators/operator_formats.h"
#include "engine/qc/qc_scorecard.h"
#include "engine/segy/volume_spectrum.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>

namespace nivra::cli {

namespace {

// The windows' volume options: each window checked against the volume, all
// on one NFFT.
std::vector<VolumeSpectrumOptions>
WindowVolumeOptions(const BatchOptions& options,
                    const std::vector<std::pair<double, double>>& windowsS,
                    const NumberLocale& numbers) {
    const VolumeSpectrumOptions base =
        ToVolumeSpectrumOptions(options.volume, options.volumeThreads, numbers);
    // Two passes, because the shared default is known only once every window has been looked at.
    // If the windows' own defaults were 256 and 512, both would leave here with 512.
    std::vector<VolumeSpectrumOptions> each;
    int longestDefault = 0;
    for (const std::pair<double, double>& windowS : windowsS) {
        VolumeSpectrumOptions one = base;
        one.windowS = windowS;
        // Runs even when base.nfft is set. The maximum then goes unused, but each window has still
        // been checked against the volume before the first design starts.
        longestDefault =
            std::max(longestDefault, SelectVolumeTraces(options.seismicPath, one).nfft);
        each.push_back(one);
    }
    for (VolumeSpectrumOptions& one : each) {
        one.nfft = base.nfft ? *base.nfft : longestDefault;
    }
    return each;
}

// Every operator takes the largest of the windows' suggested lengths.
void UseLargestSuggestedLength(std::vector<WindowDesign>& windows, const NumberLocale& numbers,
                               std::ostream* notices) {
    std::optional<std::int64_t> largest;
    std::size_t from = 0;
    for (std::size_t k = 0; k < windows.size(); ++k) {
        const auto& qc = windows[k].design.result.Qc;
        // The strict comparison keeps the earliest window on a tie: suggestions of 81, 121 and 121
        // give 121 from index 1, reported as window 2.
        if (qc && qc->suggestedLengthSamples &&
            (!largest || *qc->suggestedLengthSamples > *largest)) {
            largest = qc->suggestedLengthSamples;
            from = k;
        }
    }
    // Reached only when no window has a suggestion. A single window without one doesn't stop the
    // run; it takes the length found in the others.
    if (!largest) {
        throw UserError("No length to suggest: every window's designed operator is empty or "
                        "all zero");
    }
    // The suggestion is 64-bit and the length is set as 32-bit, so the range is checked before the
    // cast below and before any design is changed.
    if (*largest > std::numeric_limits<std::int32_t>::max()) {
        throw UserError("The suggested length of " + std::to_string(*largest) +
                        " samples is too long to export");
    }
    // The designs were computed at their earlier length, so each is recomputed and scored again in
    // place once the new length is set.
    for (WindowDesign& window : windows) {
        SetOperatorLength(window.design, static_cast<std::int32_t>(*largest));
        RecomputeAndScoreDesign(window.design, numbers);
    }
    if (notices != nullptr) {
        *notices << "Every window's operator takes the largest suggested length: " << *largest
                 << " samples, window " << (from + 1) << "'s\n";
        notices->flush();
    }
}

} // namespace

std::vector<WindowDesign> DesignWindows(const BatchOptions& options, const NumberLocale& numbers,
                                        std::ostream* notices) {
    std::vector<std::pair<double, double>> windowsS;
    for (const std::string& text : options.volume.windows) {
        windowsS.push_back(ParseTimeRange(text, numbers));
    }
    // Runs parallel to windowsS: volumes[k] holds the options of windowsS[k].
    const std::vector<VolumeSpectrumOptions> volumes =
        WindowVolumeOptions(options, windowsS, numbers);
    std::vector<WindowDesign> windows;
    for (std::size_t k = 0; k < windowsS.size(); ++k) {
        DesignWindow window;
        window.volume = volumes[k];
        window.windowS = windowsS[k];
        window.allWindowsS = windowsS;
        // Every window selects the same traces: their warnings are said once.
        windows.push_back(
            WindowDesign{windowsS[k], DesignFromArguments(options, &window, numbers,
                                                          k == 0 ? notices : nullptr)});
    }
    // Has to follow the loop, since the largest suggestion is known only when every window has
    // been designed.
    if (options.suggestLength) {
        UseLargestSuggestedLength(windows, numbers, notices);
    }
    return windows;
}

// Only the last extension counts: for window 2, "out/op.txt" becomes "out/op-w2.txt", "a.b.txt"
// becomes "a.b-w2.txt" and "op" becomes "op-w2". The directory part is kept.
std::string WindowOperatorPath(const std::string& path, std::size_t windowNumber) {
    const std::filesystem::path given(path);
    const std::string mark = "-w" + std::to_string(windowNumber);
    std::filesystem::path named = given;
    named.replace_filename(given.stem().string() + mark + given.extension().string());
    return named.string();
}

// Needs at least one window, because front() is taken unchecked. The loop starts at index 1 and
// passes k + 1, so the second window is reported as 2 of count.
std::string WindowsReportText(const std::vector<WindowDesign>& windows,
                              const NumberLocale& numbers) {
    std::string text = ReportText(windows.front().design, numbers);
    const int count = static_cast<int>(windows.size());
    for (int k = 1; k < count; ++k) {
        for (const std::string& line : WindowReportLines(
                 windows[static_cast<std::size_t>(k)].design, k + 1, count, numbers)) {
            text += line;
            text += '\n';
        }
    }
    return text;
}

void WriteWindowOutputs(const std::vector<WindowDesign>& windows, const BatchOptions& options,
                        const NumberLocale& numbers, std::ostream& out) {
    if (options.operatorPath) {
        // A format word that isn't recognised falls back to Classic here instead of stopping the
        // output.
        const OperatorFileFormat format = OperatorFileFormatFromWord(options.operatorFormat)
                                              .value_or(OperatorFileFormat::Classic);
        for (std::size_t k = 0; k < windows.size(); ++k) {
            ExportOperator(windows[k].design, WindowOperatorPath(*options.operatorPath, k + 1),
                           format, numbers);
        }
    }
    if (options.reportPath) {
        WriteFileAtomically(*options.reportPath, WindowsReportText(windows, numbers));
    }
    if (options.jsonPath) {
        WriteFileAtomically(*options.jsonPath, WindowsDesignJsonText(windows));
    }
    if (options.WritesNoFile()) {
        out << WindowsReportText(windows, numbers);
    }
}

} // namespace nivra::cli
