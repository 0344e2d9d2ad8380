#pragma once
// The processing report: 21 lines (20 when SampleInterval is 0) summarising
// how the current operator was made, then, when the seismic spectrum was
// computed from a SEG-Y volume, 9 lines naming the volume and its spectrum
// options, then, when the well spectrum was computed from LAS logs, "Well
// Logs:", one line per well ("<TAB>LAS path<TAB>time-depth path", then
// "<TAB>" and TimeDepthCleaningText when the reader cleaned the table) and 4 lines
// of the window, dt, NFFT and the impedance curves, then, when the design holds
// a QC scorecard, "QC Scorecard:", 5 lines of the shape misfit, matched band,
// energy kept, suggested length and phase (a number that does not exist reads
// "none"), one line per well tie and, when the polarity looks reversed,
// kReversedPolarityWarning. It only reads the design. Numbers are written with
// the decimal separator of numbers.

#include "engine/core/number_locale.h"
#include "engine/design/operator_design.h"

#include <optional>
#include <string>
#include <vector>

namespace nivra {

// std::nullopt when a spectrum is missing (the caller says
// "Load Input Spectrums First!"). sampleCountText is the Options window's
// "No. of Samples" text, printed unchanged.
std::optional<std::vector<std::string>> BuildProcessingReport(const OperatorDesign& design,
                                                              const std::string& sampleCountText,
                                                              const NumberLocale& numbers);

// The lines a report of a time-variant design adds for a window after the
// first (windowNumber from 2 of windowCount): "Window K of N:", the window's
// times, its threshold and ratio, its operator's number of samples, then its
// QC scorecard as above.
std::vector<std::string> WindowReportLines(const OperatorDesign& design, int windowNumber,
                                           int windowCount, const NumberLocale& numbers);

} // namespace nivra
