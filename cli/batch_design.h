#pragma once
// The design the batch tool makes from its command line: of the options as
// given, or of one window of a time-variant design.

#include "cli/batch_options.h"
#include "engine/core/number_locale.h"
#include "engine/design/operator_design.h"
#include "engine/segy/volume_spectrum.h"
#include "engine/segy/volume_spectrum_options.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace nivra::cli {

// One window of a time-variant design (two or more --window): the volume
// options that compute its seismic spectrum (its window, the shared NFFT) and
// every window, whose longest gives the wells' shared NFFT.
struct DesignWindow {
    VolumeSpectrumOptions volume;
    std::pair<double, double> windowS{0.0, 0.0};        // T1, T2, s
    std::vector<std::pair<double, double>> allWindowsS; // every window, in order
};

// One window's design; windowS as given, s.
struct WindowDesign {
    std::pair<double, double> windowS{0.0, 0.0};
    OperatorDesign design;
};

// The design of SEISMIC_FILE and WELL_FILE (or the wells' logs) with the
// settings of the command line; window: one window of a time-variant design
// (its seismic spectrum from window->volume; wells from logs over its window,
// at --well-nfft or else the default of the longest window), or nullptr for
// the design of the options as given. --suggest-length is applied only
// without a window (the windows share their length). notices: as RunBatch's.
OperatorDesign DesignFromArguments(const BatchOptions& options, const DesignWindow* window,
                                   const NumberLocale& numbers, std::ostream* notices);

// Writes the warnings of a volume's spectrum to notices, one per line; none:
// they are dropped.
void SayVolumeWarnings(const VolumeSpectrum& spectrum, std::ostream* notices);

// Sets the length positions to the design's suggested length
// (Qc->suggestedLengthSamples, as --samples would) and runs the design again.
// A design without a suggestion: UserError. numbers: as for the loads.
void UseSuggestedLength(OperatorDesign& design, const NumberLocale& numbers);

// The processing report as text, each line ended by LF.
std::string ReportText(const OperatorDesign& design, const NumberLocale& numbers);

} // namespace nivra::cli
