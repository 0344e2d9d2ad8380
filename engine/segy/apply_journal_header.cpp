/*
 * Works out the block grid a journal records and puts into words how two journal headers differ.
 * JournalDifferences hands one list to a helper for the input, the operators and the options in
 * turn, and each appends its sentences, so the order of the calls is the order the user reads. In
 * the helpers "now" is the expected header and "was" the one found. MakeJournalBlockGrid is the
 * one rule for the block count, which the journal's reader and writer also hold their grids to.
 */
#include "engine/segy/apply_journal_header.h"

#include "engine/core/user_error.h"

#include <cstddef>

namespace nivra {

namespace {

std::string GridWords(const JournalBlockGrid& grid) {
    return std::to_string(grid.traceCount) + " traces in blocks of " +
           std::to_string(grid.tracesPerBlock) + " (" + std::to_string(grid.blockCount) +
           " blocks)";
}

// "the operator" for a design of one operator, "the operator of window N"
// (from 1) for one of several.
std::string OperatorWords(std::size_t index, std::size_t count) {
    return count == 1 ? "the operator" : "the operator of window " + std::to_string(index + 1);
}

// Returns a pointer into options, or null when the key is missing; it is good only while that
// vector stays unchanged.
const JournalOption* FindOption(const std::vector<JournalOption>& options, const std::string& key) {
    for (const JournalOption& option : options) {
        if (option.key == key) {
            return &option;
        }
    }
    return nullptr;
}

void AddInputDifferences(const JournalInput& now, const JournalInput& was,
                         std::vector<std::string>& out) {
    const FileFingerprint& a = now.fingerprint;
    const FileFingerprint& b = was.fingerprint;
    if (a.sizeBytes != b.sizeBytes) {
        out.push_back("the input's size changed: " + std::to_string(a.sizeBytes) + " bytes, was " +
                      std::to_string(b.sizeBytes));
    }
    if (a.modifiedNs != b.modifiedNs) {
        out.push_back("the input's modification time changed: " + std::to_string(a.modifiedNs) +
                      " ns, was " + std::to_string(b.modifiedNs));
    }
    if (now.inode != was.inode) {
        out.push_back("the input is another file: inode " + std::to_string(now.inode) + ", was " +
                      std::to_string(was.inode));
    }
    // The flag counts as content too: equal digests differ in meaning when one covers the whole
    // file and the other does not.
    if (a.sha256 != b.sha256 || a.wholeFile != b.wholeFile) {
        out.emplace_back("the input's content changed (its fingerprint differs)");
    }
}

void AddOperatorDifferences(const std::vector<JournalOperator>& now,
                            const std::vector<JournalOperator>& was,
                            std::vector<std::string>& out) {
    if (now.size() != was.size()) {
        out.push_back("the operator changed: " + std::to_string(now.size()) + " windows, was " +
                      std::to_string(was.size()));
        // Without equal counts the windows cannot be paired by index, and the loop below would
        // read past the end of a shorter was.
        return;
    }
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (now[i].checksum != was[i].checksum) {
            out.push_back(OperatorWords(i, now.size()) + " changed");
        }
        // Tested apart from the checksum, so one window can give two sentences. Index 1 of 3 is
        // called window 2.
        if (now[i].timeZeroSample != was[i].timeZeroSample) {
            out.push_back("the time-zero sample of " + OperatorWords(i, now.size()) +
                          " changed: " + std::to_string(now[i].timeZeroSample) + ", was " +
                          std::to_string(was[i].timeZeroSample));
        }
    }
}

// Pairs options by key, so a mere change of order gives no difference. Two passes are needed: with
// a=1, b=2 now and a=1, c=3 before, the first reports b as new and the second c as gone.
void AddOptionDifferences(const std::vector<JournalOption>& now,
                          const std::vector<JournalOption>& was, std::vector<std::string>& out) {
    for (const JournalOption& option : now) {
        const JournalOption* old = FindOption(was, option.key);
        if (old == nullptr) {
            out.push_back("the option " + option.key + " is new: " + option.value);
        } else if (old->value != option.value) {
            out.push_back("the option " + option.key + " changed: " + option.value + ", was " +
                          old->value);
        }
    }
    for (const JournalOption& option : was) {
        if (FindOption(now, option.key) == nullptr) {
            out.push_back("the option " + option.key + " is gone: was " + option.value);
        }
    }
}

} // namespace

// Throws for a negative trace count or a block size below 1, which also keeps the division from a
// zero divisor. 10 traces in blocks of 4 give 2 + 1 = 3 blocks, 8 give 2, and 0 traces give 0
// blocks.
JournalBlockGrid MakeJournalBlockGrid(std::int64_t traceCount, std::int64_t tracesPerBlock) {
    if (traceCount < 0 || tracesPerBlock < 1) {
        throw UserError("A block grid needs a trace count of at least 0 and blocks of at least 1 "
                        "trace: " +
                        std::to_string(traceCount) + " traces in blocks of " +
                        std::to_string(tracesPerBlock));
    }
    // Rounded up without overflow: traceCount + tracesPerBlock - 1 could pass
    // the largest int64.
    const std::int64_t blocks =
        traceCount / tracesPerBlock + (traceCount % tracesPerBlock != 0 ? 1 : 0);
    return {traceCount, tracesPerBlock, blocks};
}

// Takes only the two sizes and works the block count out again, so both overloads follow the same
// rounding.
JournalBlockGrid MakeJournalBlockGrid(const ApplyBlockGrid& grid) {
    return MakeJournalBlockGrid(grid.traceCount, grid.blockTraces);
}

std::vector<std::string> JournalDifferences(const ApplyJournalHeader& expected,
                                            const ApplyJournalHeader& found) {
    std::vector<std::string> out;
    if (expected.version != found.version) {
        out.push_back("the journal's version changed: " + std::to_string(expected.version) +
                      ", was " + std::to_string(found.version));
    }
    AddInputDifferences(expected.input, found.input, out);
    AddOperatorDifferences(expected.operators, found.operators, out);
    AddOptionDifferences(expected.options, found.options, out);
    // Compared as a whole, so a change in any of the three numbers gives one sentence that shows
    // them all.
    if (expected.grid != found.grid) {
        out.push_back("the block grid changed: " + GridWords(expected.grid) + ", was " +
                      GridWords(found.grid));
    }
    return out;
}

} // namespace nivra
