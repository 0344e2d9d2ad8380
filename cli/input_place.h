#pragma once
// A file given in the wrong place of a tool's command line, named for what it
// is before the reader of that place takes it for something else
// (engine/design/input_file_kind.h tells the kinds apart). The messages name
// the argument as the usage does and quote the whole path:
//   SEISMIC_FILE "PATH" is a LAS well log: give it with --well-las

#include <string>

namespace nivra::cli {

// The places of nivra-design (SEISMIC_FILE read as a spectrum file, WELL_FILE)
// and nivra-apply (VOLUME, OPERATOR).
enum class InputPlace { SeismicSpectrum, WellSpectrum, Volume, Operator };

// Throws UserError when the file at path is a LAS well log (every place), or a
// SEG-Y volume where a spectrum file is expected. A volume as OPERATOR is left
// to the operator reader, which takes a one-trace SEG-Y operator and refuses a
// volume of many traces itself. A file that cannot be opened passes: its
// reader says so.
void CheckInputPlace(const std::string& path, InputPlace place);

// The same on the bytes of a file already read whole.
void CheckInputPlaceOfBytes(const std::string& bytes, const std::string& path, InputPlace place);

} // namespace nivra::cli
