// The fingerprint of an input file: SHA-256 of the whole file up to 64 MiB,
// of its first and last MiB above; the size and modification time with it;
// and when a file counts as changed (its content, never its time alone).

#include "engine/core/file_fingerprint.h"

#include "engine/core/user_error.h"
#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace nivra {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Published SHA-256 test vectors (FIPS 180-2 examples).
struct VectorCase {
    const char* name;
    std::string bytes;
    const char* sha256;
};

void PrintTo(const VectorCase& c, std::ostream* os) {
    *os << c.name;
}

class FingerprintVector : public ::testing::TestWithParam<VectorCase> {};

TEST_P(FingerprintVector, HashesTheWholeSmallFile) {
    const TempFolder folder;
    const std::string path = folder.Write("f", GetParam().bytes);
    const FileFingerprint fingerprint = FingerprintFile(path);
    EXPECT_EQ(fingerprint.sha256, GetParam().sha256);
    EXPECT_EQ(fingerprint.sizeBytes, static_cast<std::int64_t>(GetParam().bytes.size()));
    EXPECT_TRUE(fingerprint.wholeFile);
    EXPECT_EQ(fingerprint.modifiedNs,
              std::chrono::duration_cast<std::chrono::nanoseconds>(
                  std::chrono::file_clock::to_sys(fs::last_write_time(path)).time_since_epoch())
                  .count());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FingerprintVector,
    ::testing::Values(
        VectorCase{"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        VectorCase{"abc", "abc",
                   "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 1,000,000 'a': many 64 KiB reads and a partial last one.
        VectorCase{"million_a", std::string(1000000, 'a'),
                   "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"}),
    [](const ::testing::TestParamInfo<VectorCase>& info) { return info.param.name; });

// The SHA-256 of a file by the system's own tool, independent of the engine.
std::string Sha256sum(const fs::path& path) {
    const std::string command = "sha256sum '" + path.string() + "'";
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
    std::array<char, 65> digest{};
    if (!pipe || std::fread(digest.data(), 1, 64, pipe.get()) != 64) {
        ADD_FAILURE() << "sha256sum failed on " << path;
    }
    return std::string(digest.data(), 64);
}

void WriteAt(const fs::path& path, std::int64_t offset, const std::string& bytes) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(offset);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good()) << path;
}

// The rule on files at and above the whole-file limit, with marks near both
// edges and one in the middle that an edge hash does not see. Sessions use 64
// MiB and 1 MiB; the same rule is checked here at 64 KiB and 1 KiB, so the
// files stay small and the hashes quick.
TEST(FileFingerprint, LargeFilesAreHashedByTheirFirstAndLastEdge) {
    EXPECT_EQ(kFingerprintEdgeBytes, 1 << 20);
    EXPECT_EQ(kFingerprintWholeLimit, 64 * kFingerprintEdgeBytes);
    EXPECT_EQ(FingerprintSizes{}.wholeLimit, kFingerprintWholeLimit);
    EXPECT_EQ(FingerprintSizes{}.edgeBytes, kFingerprintEdgeBytes);

    const TempFolder folder;
    const FingerprintSizes sizes{64 * 1024, 1024};
    const std::int64_t edge = sizes.edgeBytes;

    const fs::path atLimit = folder.Path() / "at_limit";
    testing::WriteBytes(atLimit, "head");
    fs::resize_file(atLimit, sizes.wholeLimit);
    WriteAt(atLimit, sizes.wholeLimit - 4, "tail");
    const FileFingerprint whole = FingerprintFile(atLimit.string(), sizes);
    EXPECT_TRUE(whole.wholeFile);
    EXPECT_EQ(whole.sha256, Sha256sum(atLimit));

    const std::int64_t size = sizes.wholeLimit + 3 * edge + 5;
    const fs::path large = folder.Path() / "large";
    testing::WriteBytes(large, "head");
    fs::resize_file(large, size);
    WriteAt(large, edge - 1, "X");    // last byte of the first edge
    WriteAt(large, size - edge, "Y"); // first byte of the last edge
    WriteAt(large, size - 4, "tail");
    const FileFingerprint edges = FingerprintFile(large.string(), sizes);
    EXPECT_FALSE(edges.wholeFile);
    EXPECT_EQ(edges.sizeBytes, size);

    // The first and last edge, concatenated, hashed by sha256sum.
    std::string concatenated(2 * edge, '\0');
    std::ifstream in(large, std::ios::binary);
    in.read(concatenated.data(), edge);
    in.seekg(size - edge);
    in.read(concatenated.data() + edge, edge);
    ASSERT_TRUE(in.good());
    const fs::path edgesFile = folder.Path() / "edges";
    testing::WriteBytes(edgesFile, concatenated);
    EXPECT_EQ(edges.sha256, Sha256sum(edgesFile));

    // A change between the edges goes unseen; a change in an edge does not.
    WriteAt(large, size / 2, "middle");
    EXPECT_FALSE(FileChangedSince(large.string(), edges, sizes));
    WriteAt(large, size - edge, "Z");
    EXPECT_TRUE(FileChangedSince(large.string(), edges, sizes));
}

TEST(FileFingerprint, ChangedMeansOtherContentNotAnotherTime) {
    const TempFolder folder;
    const std::string path = folder.Write("s.txt", "0\t-20\n10\t-3\n");
    const FileFingerprint recorded = FingerprintFile(path);

    fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(24));
    EXPECT_NE(FingerprintFile(path).modifiedNs, recorded.modifiedNs);
    EXPECT_FALSE(FileChangedSince(path, recorded));

    folder.Write("s.txt", "0\t-20\n10\t-4\n"); // one byte, same size
    EXPECT_TRUE(FileChangedSince(path, recorded));

    folder.Write("s.txt", "0\t-20\n10\t-3\n\n"); // same bytes and one more
    EXPECT_TRUE(FileChangedSince(path, recorded));

    fs::remove(path);
    EXPECT_TRUE(FileChangedSince(path, recorded));
}

TEST(FileFingerprint, UnreadableFileIsRefusedNamingIt) {
    const TempFolder folder;
    for (const fs::path& path : {folder.Path() / "missing.txt", folder.Path()}) {
        try {
            FingerprintFile(path.string());
            ADD_FAILURE() << "accepted " << path;
        } catch (const UserError& e) {
            EXPECT_EQ(std::string(e.what()), "Unable to open file " + QuotedPath(path.string()));
        }
    }
}

} // namespace
} // namespace nivra
