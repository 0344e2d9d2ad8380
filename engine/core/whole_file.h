#pragma once
// Reading a whole input file into memory, for the small text files the
// engine reads (spectra, operators, design dumps).

#include <string>

namespace nivra {

// The bytes of the file at path. Throws UserError (Unable to open file "PATH")
// when it cannot be opened or read (a directory opens on some systems but
// cannot be read).
std::string ReadWholeFile(const std::string& path);

} // namespace nivra
