#pragma once
// Where the files an apply run keeps beside its output lie: in the output's
// folder, named by one rule (BesideOutputPath): the temporary output
// ".NAME.nivra-tmp"; one journal per writer W, ".NAME.nivra-journal.W", W in
// decimal without leading zeros; and, only while a run prepares the temporary
// output, ".NAME.nivra-prep.TOKEN", renamed to the temporary name once whole.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nivra {

// The temporary output's suffix after ".NAME".
inline constexpr std::string_view kTemporaryOutputSuffix = ".nivra-tmp";

// ".NAME" followed by suffix, in outputPath's folder: how every file an apply
// run keeps beside its output is named (the temporary output, the journals).
std::string BesideOutputPath(const std::string& outputPath, std::string_view suffix);

// ".NAME.nivra-journal.W" in outputPath's folder (writer >= 0).
std::string JournalPath(const std::string& outputPath, std::int32_t writer);

// ".NAME.nivra-prep.TOKEN" in outputPath's folder; token is letters and digits.
std::string PreparationPath(const std::string& outputPath, std::string_view token);

// Whether the file name of path has the form of a file kept beside some
// output (".X.nivra-tmp", ".X.nivra-journal.W", ".X.nivra-prep.T", X not
// empty): such a name is never an output.
bool IsRunFileName(const std::string& path);

// Every ".NAME.nivra-prep.*" of outputPath: preparations a crash cut short.
// A folder that cannot be listed throws UserError naming it.
std::vector<std::string> FindPreparations(const std::string& outputPath);

struct FoundJournal {
    std::int32_t writer = 0;
    std::string path; // as JournalPath gives it

    bool operator==(const FoundJournal&) const = default;
};

// Every journal of outputPath in its folder, by increasing writer. Names that
// only look alike (another output's, a writer with leading zeros, a sign or
// more than int32 can hold) are not journals of it. A folder that cannot be
// listed throws UserError naming it.
std::vector<FoundJournal> FindJournals(const std::string& outputPath);

} // namespace nivra
