#pragma once
// Input paths as a session file holds them: relative to the session file's
// folder when the input lies beneath that folder (compared lexically, after
// making both absolute against the working folder), absolute otherwise. Both
// forms use '/' separators.

#include <string>

namespace nivra {

// The path to write for input path in the session file at sessionPath.
std::string PathForSessionFile(const std::string& path, const std::string& sessionPath);
// The path a load uses for written as read from the session file at
// sessionPath: a relative one joined to the session file's folder (made
// absolute); either normalised lexically.
std::string PathFromSessionFile(const std::string& written, const std::string& sessionPath);

} // namespace nivra
