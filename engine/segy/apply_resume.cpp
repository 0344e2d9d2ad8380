/*
 * Finds what a cut-short run left beside its output and decides which of its blocks can stay.
 * Journals are read into memory and their headers compared with the one built here from the input,
 * the operators and the block grid; the recorded blocks are then read back from the temporary
 * output and checksummed. That check runs on worker threads which share the recorded checksums and
 * write one verdict byte per block. It looks at block numbers and checksums alone, so callers must
 * compare the headers first.
 */
#include "engine/segy/apply_resume.h"

#include "engine/core/user_error.h"
#include "engine/segy/apply_journal_checksum.h"
#include "engine/segy/apply_journal_file.h"
#include "engine/segy/segy_output.h"
#include "engine/segy/trace_block_runner.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace nivra {

namespace {

// One thread's reading of recorded blocks from the temporary output.
class VerifyBlockWorker : public TraceBlockWorker {
public:
    // Path and layout are copied, but checksums and matches are held by reference and must outlive
    // the worker. Each worker opens its own descriptor. When the open fails the constructor
    // throws, so the destructor does not run and never closes -1.
    VerifyBlockWorker(const std::string& path, const SegyOutputLayout& layout,
                      const std::vector<std::vector<std::uint64_t>>& checksums,
                      std::vector<std::uint8_t>& matches)
        : path_(path), layout_(layout), checksums_(checksums), matches_(matches) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) {
            throw UserError("Unable to read file " + QuotedPath(path) + ": " +
                            std::strerror(errno));
        }
    }
    ~VerifyBlockWorker() override { ::close(fd_); }

    // Here block is the position in the list of blocks being verified, not the grid number;
    // checksums_ and matches_ are indexed the same way.
    void Run(std::int64_t block, TraceRange traces, std::int64_t) override {
        const auto size = static_cast<std::size_t>(traces.Size() * layout_.traceBytes);
        bytes_.resize(size);
        // With 3600 bytes before the first trace and 4240 bytes per trace, a block beginning at
        // trace 100 is read from 3600 + 424000 = 427600.
        const std::int64_t offset = layout_.firstTraceOffset + traces.begin * layout_.traceBytes;
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::pread(fd_, bytes_.data() + done, size - done,
                                      static_cast<off_t>(offset) + static_cast<off_t>(done));
            // A signal that interrupts the read before any byte arrives is no failure. A short
            // read is not one either: the loop goes on from done until the whole block is in.
            if (n < 0 && errno == EINTR) {
                continue;
            }
            // A result of 0 means the file ended inside the block; errno says nothing then, so the
            // message has its own words for it.
            if (n <= 0) {
                throw UserError("Unable to read file " + QuotedPath(path_) + ": " +
                                (n < 0 ? std::strerror(errno) : "it ends early"));
            }
            done += static_cast<std::size_t>(n);
        }
        const std::uint64_t sum = BlockChecksum(std::as_bytes(std::span(bytes_)));
        const auto& recorded = checksums_[static_cast<std::size_t>(block)];
        // One match among the recorded checksums is enough, since a block written twice has a
        // record for each time. Verdicts are whole bytes because vector<bool> packs several into
        // one, and threads writing neighbouring blocks would then race.
        matches_[static_cast<std::size_t>(block)] =
            std::find(recorded.begin(), recorded.end(), sum) != recorded.end() ? 1 : 0;
    }

private:
    std::string path_;
    SegyOutputLayout layout_;
    const std::vector<std::vector<std::uint64_t>>& checksums_;
    std::vector<std::uint8_t>& matches_; // per listed block, its own slot
    int fd_ = -1;
    std::vector<unsigned char> bytes_;
};

void RemoveQuietly(const std::string& path) {
    ::unlink(path.c_str());
}

} // namespace

// Reads the input file for its fingerprint and inode, so the header describes the file as it is at
// this call, not as it was when the layout was made.
ApplyJournalHeader JournalHeaderFor(const SegyLayout& layout,
                                    std::span<const ConvolutionOperator> ops) {
    ApplyJournalHeader header;
    header.input.fingerprint = FingerprintFile(layout.path);
    struct stat info {};
    if (::stat(layout.path.c_str(), &info) != 0) {
        throw UserError("Unable to read file " + QuotedPath(layout.path) + ": " +
                        std::strerror(errno));
    }
    header.input.inode = static_cast<std::uint64_t>(info.st_ino);
    for (const ConvolutionOperator& op : ops) {
        // The interval is held in seconds and handed to the checksum times 1000: 0.002 s goes in
        // as 2.0.
        header.operators.push_back({OperatorChecksum(op.samples, op.sampleInterval * 1000.0),
                                    static_cast<std::int64_t>(op.zeroIndex)});
    }
    const SegyOutputLayout output = OutputLayoutFor(layout);
    header.options.push_back({"output format", std::to_string(output.format)});
    header.options.push_back({"byte order", output.littleEndian ? "little" : "big"});
    header.grid = MakeJournalBlockGrid(ApplyBlockGridFor(layout));
    return header;
}

ApplyJournalHeader JournalHeaderFor(const SegyLayout& layout, const VolumeOperator& op) {
    ApplyJournalHeader header = JournalHeaderFor(layout, std::span(op.operators));
    // A single operator's centre is not used by the apply, so it is left out of the header and
    // cannot make two equal runs look different.
    if (!op.IsStationary()) {
        std::string centres;
        for (const double centre : op.centres) {
            std::array<char, 32> text{};
            // Without a precision, to_chars writes the shortest text that reads back to the same
            // double, and 32 characters hold any of them. It adds no terminator, hence the end
            // pointer. Centres 0.5 and 1.25 become "0.5,1.25".
            const auto written = std::to_chars(text.data(), text.data() + text.size(), centre);
            centres += (centres.empty() ? "" : ",") + std::string(text.data(), written.ptr);
        }
        header.options.push_back({"window centres", centres});
    }
    return header;
}

InterruptedRun FindInterruptedRun(const std::string& outputPath) {
    InterruptedRun run;
    struct stat info {};
    // lstat looks at the name itself, so even a symbolic link whose target is gone counts as a
    // file of the run.
    run.temporary = ::lstat(TemporaryOutputPath(outputPath).c_str(), &info) == 0;
    run.journals = FindJournals(outputPath);
    run.preparations = FindPreparations(outputPath);
    return run;
}

void DiscardInterruptedRun(const std::string& outputPath) {
    const InterruptedRun run = FindInterruptedRun(outputPath);
    std::vector<std::string> paths = run.preparations;
    for (const FoundJournal& journal : run.journals) {
        paths.push_back(journal.path);
    }
    // The temporary output last: until it goes, the journals still speak for it.
    if (run.temporary) {
        paths.push_back(TemporaryOutputPath(outputPath));
    }
    for (const std::string& path : paths) {
        // A file already gone counts as removed. The first real failure stops the removal, and as
        // the temporary output comes last, it is still there when a journal would not go.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            throw UserError("Unable to remove file " + QuotedPath(path) + ": " +
                            std::strerror(errno));
        }
    }
}

void RemoveRunJournals(const std::string& outputPath) {
    try {
        for (const FoundJournal& journal : FindJournals(outputPath)) {
            RemoveQuietly(journal.path);
        }
        for (const std::string& path : FindPreparations(outputPath)) {
            RemoveQuietly(path);
        }
    } catch (const UserError&) {
        // A folder that cannot be listed keeps its journals; they name a
        // finished run, and the next run of this output says so.
    }
}

// A journal and its path are added together, and only after the read succeeded, so the two lists
// keep the same index for the same file.
InterruptedJournals ReadInterruptedJournals(const std::string& outputPath) {
    InterruptedJournals found;
    for (const FoundJournal& journal : FindJournals(outputPath)) {
        try {
            found.journals.push_back(ReadApplyJournal(journal.path));
            found.paths.push_back(journal.path);
        } catch (const UserError& e) {
            found.skipped.push_back(std::string(e.what()) + "; its records are not used");
        }
    }
    return found;
}

// Stops at the first journal that differs. Skipped journals are not in the list and so are not
// compared; without journals the result is empty.
std::vector<std::string> InterruptedRunDifferences(const InterruptedJournals& found,
                                                   const ApplyJournalHeader& expected) {
    for (std::size_t i = 0; i < found.journals.size(); ++i) {
        std::vector<std::string> differences =
            JournalDifferences(expected, found.journals[i].header);
        if (!differences.empty()) {
            differences.insert(differences.begin(),
                               "the journal " + QuotedPath(found.paths[i]) + " is of another run");
            return differences;
        }
    }
    return {};
}

double RecordedShare(const InterruptedJournals& found, const ApplyJournalHeader& expected) {
    if (expected.grid.blockCount <= 0) {
        return 0.0;
    }
    // The set counts a block once however many journals or records name it: records of 0, 1, 1 and
    // 2 in a grid of 12 blocks give 3 / 12 = 0.25.
    std::set<std::int64_t> blocks;
    for (const ApplyJournal& journal : found.journals) {
        for (const ApplyJournalRecord& record : journal.records) {
            blocks.insert(record.block);
        }
    }
    return static_cast<double>(blocks.size()) / static_cast<double>(expected.grid.blockCount);
}

KeptBlocks VerifyRecordedBlocks(const InterruptedJournals& found, const SegyLayout& input,
                                const std::string& temporaryPath,
                                std::span<const std::int64_t> among, const ApplyOptions& options,
                                VolumeProgress* progress) {
    const ApplyBlockGrid grid = ApplyBlockGridFor(input);
    const SegyOutputLayout output = OutputLayoutFor(input);
    KeptBlocks kept;
    kept.kept.assign(static_cast<std::size_t>(grid.Count()), 0);
    // Every checksum recorded per block (a block redone is recorded again).
    std::vector<std::vector<std::uint64_t>> recorded(static_cast<std::size_t>(grid.Count()));
    for (const ApplyJournal& journal : found.journals) {
        for (const ApplyJournalRecord& record : journal.records) {
            // The number comes from a file and is used as an index next, so one outside the grid
            // is passed over.
            if (record.block >= 0 && record.block < grid.Count()) {
                recorded[static_cast<std::size_t>(record.block)].push_back(record.checksum);
            }
        }
    }
    std::vector<std::int64_t> blocks;
    std::vector<std::vector<std::uint64_t>> checksums;
    std::vector<TraceRange> ranges;
    for (const std::int64_t b : among) {
        if (b >= 0 && b < grid.Count() && !recorded[static_cast<std::size_t>(b)].empty()) {
            blocks.push_back(b);
            // Moving the list out leaves the block's entry empty, so a number that appeared twice
            // in among would still be read once.
            checksums.push_back(std::move(recorded[static_cast<std::size_t>(b)]));
            ranges.push_back(grid.Traces(b));
        }
    }
    struct stat info {};
    // With no recorded block to check, the file is not even looked at. A missing file or one of
    // another size has its offsets in doubt, so every listed block counts as dropped and kept
    // stays all zeros.
    if (blocks.empty() || ::stat(temporaryPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size != output.fileBytes) {
        kept.dropped = static_cast<std::int64_t>(blocks.size());
        return kept;
    }
    std::vector<std::uint8_t> matches(blocks.size(), 0);
    TraceBlockJob job;
    // Captures by reference are sound here because RunTraceBlocks is called while these locals are
    // still alive.
    job.startThread = [&] {
        return std::make_unique<VerifyBlockWorker>(temporaryPath, output, checksums, matches);
    };
    RunTraceBlocks(TraceBlocks(std::move(ranges)), options.threads, progress, job);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (matches[i] != 0) {
            // Translates the list position back to the grid number: with blocks {4, 9}, a match in
            // slot 1 sets kept[9].
            kept.kept[static_cast<std::size_t>(blocks[i])] = 1;
            ++kept.count;
        } else {
            ++kept.dropped;
        }
    }
    return kept;
}

} // namespace nivra
