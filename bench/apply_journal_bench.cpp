// The cost of the apply journal against the apply's own work: the block
// checksum of one block of output bytes (about 2 MiB, the apply's block size)
// against writing the same bytes to a file and onto the disk (pwrite then
// fdatasync, as the apply's bytes end), and into the page cache only (the
// bound no write passes), and one record appended. The checksum must stay well
// under 5 % of the apply, which runs at 20 to 100 MB/s.

#include "engine/segy/apply_journal_checksum.h"
#include "engine/segy/apply_journal_file.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::size_t kJournalBenchBlockBytes = std::size_t{2} << 20;

std::vector<std::byte> JournalBenchBlock() {
    std::vector<std::byte> bytes(kJournalBenchBlockBytes);
    std::uint32_t state = 2024;
    for (std::byte& b : bytes) {
        state = state * 1664525U + 1013904223U;
        b = static_cast<std::byte>(state >> 24);
    }
    return bytes;
}

void BM_BlockChecksum(benchmark::State& state) {
    const std::vector<std::byte> block = JournalBenchBlock();
    for (auto _ : state) {
        benchmark::DoNotOptimize(nivra::BlockChecksum(block));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(block.size()));
}
BENCHMARK(BM_BlockChecksum);

// Arg 1: each write synced to the disk; 0: left in the page cache.
void BM_BlockWrite(benchmark::State& state) {
    const bool synced = state.range(0) != 0;
    const std::vector<std::byte> block = JournalBenchBlock();
    // In the working folder, where outputs go (/tmp may be memory).
    char path[] = "nivra-journal-bench-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) {
        state.SkipWithError("cannot create a temporary file");
        return;
    }
    for (auto _ : state) {
        if (::pwrite(fd, block.data(), block.size(), 0) != static_cast<ssize_t>(block.size())) {
            state.SkipWithError("short write");
            break;
        }
        if (synced && ::fdatasync(fd) != 0) {
            state.SkipWithError("cannot sync");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(block.size()));
    ::close(fd);
    ::unlink(path);
}
BENCHMARK(BM_BlockWrite)->Arg(0)->Arg(1)->UseRealTime();

void BM_JournalAppend(benchmark::State& state) {
    char folder[] = "/tmp/nivra-journal-bench-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        state.SkipWithError("cannot create a temporary folder");
        return;
    }
    const std::string path = std::string(folder) + "/.out.sgy.nivra-journal.0";
    nivra::ApplyJournalHeader header;
    header.input.fingerprint.sha256 = std::string(64, 'a');
    header.operators = {{1, 0}};
    header.grid = nivra::MakeJournalBlockGrid(1 << 20, 1);
    {
        nivra::ApplyJournalWriter writer(path, header);
        std::int64_t block = 0;
        for (auto _ : state) {
            writer.Append(block, 0x1234);
            block = (block + 1) % header.grid.blockCount;
        }
        writer.Close();
    }
    ::unlink(path.c_str());
    ::rmdir(folder);
}
BENCHMARK(BM_JournalAppend);

} // namespace
