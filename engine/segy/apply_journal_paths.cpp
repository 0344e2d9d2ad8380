/*
 * Names the hidden files a run keeps beside its output and finds them again by listing the
 * output's folder. BesideOutputPath sets the shape of the names, which JournalPath and
 * PreparationPath complete with a writer number or a token. FindJournals and FindPreparations go
 * the other way through ListBeside, and IsRunFileName recognises such a name without knowing the
 * output. The building and matching sides must change together.
 */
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
constexpr std::string_view kPreparationSuffix = ".nivra-prep.";

// Where the output's file name starts in outputPath.
std::size_t NameAt(const std::string& outputPath) {
    const std::size_t slash = outputPath.find_last_of('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

// The writer of a canonical decimal word: digits only, no leading zero but
// "0" itself, at most the largest int32.
std::optional<std::int32_t> WriterOf(std::string_view word) {
    // Ten digits at most, so the sum below fits an int64. Refusing "07" keeps one spelling per
    // writer, so JournalPath rebuilds exactly the name that was found.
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

// "/data/out.sgy" with the suffix ".nivra-journal.3" gives "/data/.out.sgy.nivra-journal.3", in
// the same folder.
std::string BesideOutputPath(const std::string& outputPath, std::string_view suffix) {
    const std::size_t nameAt = NameAt(outputPath);
    return outputPath.substr(0, nameAt) + "." + outputPath.substr(nameAt) + std::string(suffix);
}

std::string JournalPath(const std::string& outputPath, std::int32_t writer) {
    return BesideOutputPath(outputPath, std::string(kJournalSuffix) + std::to_string(writer));
}

std::string PreparationPath(const std::string& outputPath, std::string_view token) {
    return BesideOutputPath(outputPath, std::string(kPreparationSuffix) + std::string(token));
}

bool IsRunFileName(const std::string& path) {
    const std::string_view name = std::string_view(path).substr(NameAt(path));
    if (name.size() < 2 || name[0] != '.') {
        return false;
    }
    const std::string_view rest = name.substr(2); // X holds at least one character
    if (rest.ends_with(kTemporaryOutputSuffix)) {
        return true;
    }
    for (const std::string_view suffix : {kJournalSuffix, kPreparationSuffix}) {
        // The last occurrence counts, since the output's own name may contain the suffix:
        // ".x.nivra-journal.1.nivra-journal.2" is read as writer 2.
        const std::size_t at = rest.rfind(suffix);
        if (at != std::string_view::npos &&
            (suffix == kPreparationSuffix || WriterOf(rest.substr(at + suffix.size())))) {
            return true;
        }
    }
    return false;
}

namespace {

// Calls take(suffix) with what follows ".NAME" + word of each file name of
// outputPath's folder that starts so.
template <typename Take>
void ListBeside(const std::string& outputPath, std::string_view word, Take take) {
    const std::size_t nameAt = NameAt(outputPath);
    const std::string folder = nameAt == 0 ? "." : outputPath.substr(0, nameAt);
    const std::string prefix = "." + outputPath.substr(nameAt) + std::string(word);
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    // A failed increment sets error and ends the loop, so take may already have run for some names
    // before the throw below.
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) == 0) {
            // The view points into name, which lasts for this turn only, so take must copy what it
            // keeps.
            take(std::string_view(name).substr(prefix.size()));
        }
    }
    if (error) {
        throw UserError("Unable to list the folder " + QuotedPath(folder) + ": " + error.message());
    }
}

} // namespace

std::vector<std::string> FindPreparations(const std::string& outputPath) {
    std::vector<std::string> found;
    ListBeside(outputPath, kPreparationSuffix, [&](std::string_view token) {
        found.push_back(PreparationPath(outputPath, token));
    });
    // A folder is listed in no fixed order; sorting makes the result repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<FoundJournal> FindJournals(const std::string& outputPath) {
    std::vector<FoundJournal> found;
    ListBeside(outputPath, kJournalSuffix, [&](std::string_view word) {
        // A name whose ending is not a canonical writer number is passed over without an error.
        if (const std::optional<std::int32_t> writer = WriterOf(word)) {
            found.push_back({*writer, JournalPath(outputPath, *writer)});
        }
    });
    // By number, not by path, which would put writer 10 before writer 2.
    std::sort(found.begin(), found.end(),
              [](const FoundJournal& a, const FoundJournal& b) { return a.writer < b.writer; });
    return found;
}

} // namespace nivra
