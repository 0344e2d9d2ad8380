#pragma once
// Runs a built command-line tool as a user would, in a fixed locale, and
// keeps its exit status and both output streams.

#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace nivra::testing {

struct ToolOutcome {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string ShellQuoted(const std::string& s) {
    std::string q = "'";
    for (const char c : s) {
        q += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

// Runs `command` (program and arguments, each quoted) with LC_ALL=C, so the
// expectations' decimal point is the tools' too; the streams are captured in
// files of `scratch`, a folder the test does not look into otherwise.
inline ToolOutcome RunTool(const std::vector<std::string>& command,
                           const std::filesystem::path& scratch) {
    std::string line = "LC_ALL=C";
    for (const std::string& word : command) {
        line += ' ' + ShellQuoted(word);
    }
    const std::filesystem::path out = scratch / "stdout";
    const std::filesystem::path err = scratch / "stderr";
    line += " </dev/null >" + ShellQuoted(out.string()) + " 2>" + ShellQuoted(err.string());
    const int raw = std::system(line.c_str());
    ToolOutcome o;
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.out = ReadBytes(out);
    o.err = ReadBytes(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return o;
}

// The words of a command, for failure messages.
inline std::string Shown(const std::vector<std::string>& command) {
    std::string text;
    for (const std::string& word : command) {
        text += word + ' ';
    }
    return text;
}

// True when text is exactly one line ending in LF.
inline bool IsOneLine(const std::string& text) {
    return !text.empty() && text.back() == '\n' && text.find('\n') == text.size() - 1;
}

} // namespace nivra::testing
