#include "engine/segy/apply_journal_paths.h"

#include "engine/core/user_error.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>

namespace nivra {

namespace {

constexpr std::string_view kJournalSuffix = ".nivra-journal.";

// Where the output's file name starts in outputPath.
std::size_t NameAt(const std::string& outputPath) {
    const std::size_t slash = outputPath.find_last_of('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

// The writer of a canonical decimal word: digits only, no leading zero but
// "0" itself, at most the largest int32.
std::optional<std::int32_t> WriterOf(std::string_view word) {
    if (word.empty() || word.size() > 10 || (word.size() > 1 && word[0] == '0') ||
        !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char c : word) {
        value = value * 10 + (c - '0');
    }
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

} // namespace

std::string BesideOutputPath(const std::string& outputPath, std::string_view suffix) {
    const std::size_t nameAt = NameAt(outputPath);
    return outputPath.substr(0, nameAt) + "." + outputPath.substr(nameAt) + std::string(suffix);
}

std::string JournalPath(const std::string& outputPath, std::int32_t writer) {
    return BesideOutputPath(outputPath, std::string(kJournalSuffix) + std::to_string(writer));
}

std::vector<FoundJournal> FindJournals(const std::string& outputPath) {
    const std::size_t nameAt = NameAt(outputPath);
    const std::string folder = nameAt == 0 ? "." : outputPath.substr(0, nameAt);
    const std::string prefix = "." + outputPath.substr(nameAt) + std::string(kJournalSuffix);
    std::vector<FoundJournal> found;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        if (const std::optional<std::int32_t> writer =
                WriterOf(std::string_view(name).substr(prefix.size()))) {
            found.push_back({*writer, JournalPath(outputPath, *writer)});
        }
    }
    if (error) {
        throw UserError("Unable to list the folder " + QuotedPath(folder) + ": " + error.message());
    }
    std::sort(found.begin(), found.end(),
              [](const FoundJournal& a, const FoundJournal& b) { return a.writer < b.writer; });
    return found;
}

} // namespace nivra
