#pragma once
// The built programs and the example spectra the command-line tests run, as
// the build gives their paths.

#include <string>

namespace nivra {

inline const std::string kDesignProgram = NIVRA_DESIGN_PROGRAM;
inline const std::string kSpectrumProgram = NIVRA_SPECTRUM_PROGRAM;
inline const std::string kApplyProgram = NIVRA_APPLY_PROGRAM;
inline const std::string kWellProgram = NIVRA_WELL_PROGRAM;
inline const std::string kMpiexec = NIVRA_MPIEXEC;
inline const std::string kSeismicExample =
    std::string(NIVRA_EXAMPLES_DIR) + "/seismic_spectrum.txt";
inline const std::string kWellExample = std::string(NIVRA_EXAMPLES_DIR) + "/well_spectrum.txt";

} // namespace nivra
