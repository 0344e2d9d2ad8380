#pragma once
// Writing a file so that a failure never clobbers the old one.

#include <string>
#include <string_view>

namespace nivra {

// Writes bytes to a temporary file in path's folder, flushes it and renames it
// over path. On any failure the temporary file is removed, path is untouched
// and UserError is thrown with a message that names path.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

} // namespace nivra
