#pragma once
// Where the journals of an apply run lie: beside its temporary output, in the
// output's folder, named by the same rule (BesideOutputPath; the temporary
// output is ".NAME.nivra-tmp"), one per writer W: ".NAME.nivra-journal.W", W
// in decimal without leading zeros.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nivra {

// ".NAME" followed by suffix, in outputPath's folder: how every file an apply
// run keeps beside its output is named (the temporary output, the journals).
std::string BesideOutputPath(const std::string& outputPath, std::string_view suffix);

// ".NAME.nivra-journal.W" in outputPath's folder (writer >= 0).
std::string JournalPath(const std::string& outputPath, std::int32_t writer);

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
