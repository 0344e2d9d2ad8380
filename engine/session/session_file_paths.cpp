/*
 * Converts input paths to and from their stored form by text alone once they are absolute; both
 * directions take the session file's folder as base, so a session moved together with the inputs
 * beneath it still finds them.
 */
#include "engine/session/session_file_paths.h"

#include <filesystem>

namespace nivra {

namespace {

namespace fs = std::filesystem;

fs::path SessionFolder(const std::string& sessionPath) {
    return fs::absolute(fs::path(sessionPath)).lexically_normal().parent_path();
}

} // namespace

std::string PathForSessionFile(const std::string& path, const std::string& sessionPath) {
    const fs::path input = fs::absolute(fs::path(path)).lexically_normal();
    const fs::path relative = input.lexically_relative(SessionFolder(sessionPath));
    // Tests the first component, not the first characters: a file named "..x" still counts as
    // beneath the folder. Empty means no relative form exists, as between two drive letters.
    if (relative.empty() || relative == "." || *relative.begin() == "..") {
        return input.generic_string();
    }
    return relative.generic_string();
}

std::string PathFromSessionFile(const std::string& written, const std::string& sessionPath) {
    const fs::path path(written);
    const fs::path full = path.is_absolute() ? path : SessionFolder(sessionPath) / path;
    return full.lexically_normal().generic_string();
}

} // namespace nivra
