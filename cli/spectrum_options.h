#pragma once
// The options that choose how a SEG-Y volume's average spectrum is computed,
// shared by nivra-spectrum and by nivra-design when its seismic input is a
// volume: the same names, the same checks, the same help.

#include "engine/core/number_locale.h"
#include "engine/segy/volume_spectrum_options.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

namespace nivra::cli {

// Whether --window may be repeated: nivra-spectrum takes one window,
// nivra-design one per operator of a time-variant design.
enum class WindowCount { One, Several };

// Option values as typed; numbers stay text until converted with the user's
// decimal separator, as the other options of the tools do.
struct SpectrumArgs {
    std::optional<std::string> window; // "T1:T2", seconds
    // Every --window in the order given, when the tool takes several
    // (WindowCount::Several); the tool copies a single one into window.
    std::vector<std::string> windows;
    std::optional<std::string> inlines;    // "A:B"
    std::optional<std::string> crosslines; // "A:B"
    std::optional<std::string> traces;     // "A:B", 1-based positions in the file
    std::optional<std::string> inlineByte;
    std::optional<std::string> crosslineByte;
    std::optional<std::string> every;
    std::optional<std::string> nfft;
    std::optional<std::string> endian; // "big" or "little"

    // True when any option above was given.
    bool AnyGiven() const;
};

// Declares the options above on app (in group, when not empty). Each value is
// checked while parsing, so a malformed one is a usage error. The checks that
// need the volume (window inside the trace, NFFT not below the window) are
// the engine's, when the volume is read. numbers: the separators the checks
// read numbers with, those the tool converts them with. windows: Several
// stores every --window in args.windows.
void DeclareSpectrumOptions(CLI::App& app, SpectrumArgs& args, const NumberLocale& numbers,
                            const std::string& group = "", WindowCount windows = WindowCount::One);

// Declares "--endian big|little" on app; DeclareSpectrumOptions includes it.
void DeclareEndianOption(CLI::App& app, std::optional<std::string>& endian,
                         const std::string& group = "");
// The byte order an --endian value asks for; Detect when none was given.
SegyByteOrder ByteOrderFrom(const std::optional<std::string>& endian);

// Declares "--threads N" (a whole number from 1) on app, storing into threads;
// left at 0 when not given (the tool's default).
// underMpirun adds how the default shares the cores among the ranks of a job.
void DeclareThreadsOption(CLI::App& app, int& threads, const std::string& group = "",
                          bool underMpirun = true);

// The engine's options from checked text; threads is copied as given.
// args.windows is left to the caller.
VolumeSpectrumOptions ToVolumeSpectrumOptions(const SpectrumArgs& args, int threads,
                                              const NumberLocale& numbers);

// True when path names a SEG-Y volume: it ends in ".sgy" or ".segy", in any
// case.
bool IsVolumePath(const std::string& path);

} // namespace nivra::cli
