#pragma once
// A journal header of every kind of field for the apply journal tests: two
// operator windows, two options, a grid of 10 blocks.

#include "engine/segy/apply_journal_header.h"

#include <cstdint>
#include <string>

namespace nivra::testing {

inline constexpr const char* kJournalFixtureSha256 =
    "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

inline ApplyJournalHeader JournalFixtureHeader() {
    ApplyJournalHeader header;
    header.writer = 3;
    header.input.fingerprint.sizeBytes = 524288;
    header.input.fingerprint.modifiedNs = 1765000000123456789;
    header.input.fingerprint.sha256 = kJournalFixtureSha256;
    header.input.fingerprint.wholeFile = true;
    header.input.inode = 0x1122334455667788ULL;
    header.operators = {{0xAAAABBBBCCCCDDDDULL, 40}, {0x0102030405060708ULL, 41}};
    header.options = {{"output format", "5"}, {"byte order", "big"}};
    header.grid = MakeJournalBlockGrid(1000, 100);
    return header;
}

} // namespace nivra::testing
