// The wells' average spectrum loaded into a design through its text.

#include "engine/design/well_spectrum_load.h"

#include "engine/design/spectrum_import.h"

#include <string>

namespace nivra {

// Turns the computed average into text and feeds it to a text load, which parses it with the same
// numbers whose decimal separator wrote it; limits picks which load runs.
void LoadWellLogsSpectrum(OperatorDesign& design, const WellLogsSpectrum& spectrum,
                          const NumberLocale& numbers, RegressionLimitsOnLoad limits,
                          DesignRunProgress* progress) {
    const std::string text = WellSpectrumText(spectrum, numbers.decimal);
    std::string names;
    for (std::size_t i = 0; i < spectrum.wells.size(); ++i) {
        // The parentheses matter: + binds tighter than ?:, so without them the first path would be
        // dropped. Paths a.las and b.las give "a.las; b.las".
        names += (i == 0 ? "" : "; ") + spectrum.wells[i].input.lasPath;
    }
    const WellLogsSource source{spectrum.wells, spectrum.options, spectrum.average.nfft,
                                spectrum.spread};
    if (limits == RegressionLimitsOnLoad::Keep) {
        ReloadWellSpectrumText(design, text, names, numbers, progress, source);
    } else {
        LoadWellSpectrumText(design, text, names, numbers, progress, source);
    }
}

} // namespace nivra
