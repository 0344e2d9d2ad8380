// The journal's checksums: XXH64 as the library computes it, against the
// published test vectors and against the algorithm written out here from its
// published description (every path of it: 32-byte stripes, 8-, 4- and
// 1-byte tails, a seed); the operator checksum over little-endian doubles.

#include "engine/segy/apply_journal_checksum.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nivra {
namespace {

// Compares Checksum64, BlockChecksum and OperatorChecksum with ChecksumReference, a second hash
// built here from plain integer steps. The published values pin down both sides for short texts;
// for longer inputs the test rests on the two agreeing, with ChecksumBytes supplying the data. The
// operator test lays out its bytes by hand and hashes them with the same reference.
constexpr std::uint64_t kChecksumPrime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kChecksumPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kChecksumPrime3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kChecksumPrime4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t kChecksumPrime5 = 0x27D4EB2F165667C5ULL;

// Shifts bytes in from the last to the first, so the result does not depend on the host's byte
// order: bytes 01 02 with size 2 give 0x0201. Size may be at most 8.
std::uint64_t ChecksumReadLe(const unsigned char* p, int size) {
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | p[i];
    }
    return value;
}

// Relies on unsigned arithmetic wrapping modulo 2^64; a signed type would make the overflow
// undefined.
std::uint64_t ChecksumRound(std::uint64_t acc, std::uint64_t lane) {
    return std::rotl(acc + lane * kChecksumPrime2, 31) * kChecksumPrime1;
}

std::uint64_t ChecksumMerge(std::uint64_t acc, std::uint64_t lane) {
    return (acc ^ ChecksumRound(0, lane)) * kChecksumPrime1 + kChecksumPrime4;
}

// XXH64 as its published description gives it, byte by byte.
std::uint64_t ChecksumReference(std::string_view text, std::uint64_t seed) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t left = text.size();
    std::uint64_t h = 0;
    if (left >= 32) {
        std::uint64_t v[4] = {seed + kChecksumPrime1 + kChecksumPrime2, seed + kChecksumPrime2,
                              seed, seed - kChecksumPrime1};
        // Takes whole stripes only: 100 bytes make three stripes and leave 4 bytes for the tail
        // below.
        for (; left >= 32; left -= 32, p += 32) {
            for (int lane = 0; lane < 4; ++lane) {
                v[lane] = ChecksumRound(v[lane], ChecksumReadLe(p + 8 * lane, 8));
            }
        }
        h = std::rotl(v[0], 1) + std::rotl(v[1], 7) + std::rotl(v[2], 12) + std::rotl(v[3], 18);
        for (const std::uint64_t lane : v) {
            h = ChecksumMerge(h, lane);
        }
    } else {
        h = seed + kChecksumPrime5;
    }
    // Adds the full length, not what is left after the stripes.
    h += text.size();
    // The tail goes in falling widths: 31 bytes are three reads of 8, one of 4 and three single
    // bytes.
    for (; left >= 8; left -= 8, p += 8) {
        h = std::rotl(h ^ ChecksumRound(0, ChecksumReadLe(p, 8)), 27) * kChecksumPrime1 +
            kChecksumPrime4;
    }
    // At most 7 bytes are left here, so one 4-byte step is enough and no loop is needed.
    if (left >= 4) {
        h = std::rotl(h ^ (ChecksumReadLe(p, 4) * kChecksumPrime1), 23) * kChecksumPrime2 +
            kChecksumPrime3;
        left -= 4;
        p += 4;
    }
    for (; left > 0; --left, ++p) {
        h = std::rotl(h ^ (*p * kChecksumPrime5), 11) * kChecksumPrime1;
    }
    h ^= h >> 33;
    h *= kChecksumPrime2;
    h ^= h >> 29;
    h *= kChecksumPrime3;
    h ^= h >> 32;
    return h;
}

std::uint64_t ChecksumOfText(std::string_view text, std::uint64_t seed = 0) {
    return Checksum64(std::as_bytes(std::span(text.data(), text.size())), seed);
}

// Bytes of every value, reproducible.
std::string ChecksumBytes(std::size_t count) {
    std::string bytes(count, '\0');
    std::uint32_t state = 12345;
    for (char& c : bytes) {
        // The top byte of the state is used because the low bits of such a generator repeat after
        // short periods.
        state = state * 1103515245U + 12345U;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

struct ChecksumVectorCase {
    const char* text;
    std::uint64_t expected;
};

class ChecksumPublishedVector : public ::testing::TestWithParam<ChecksumVectorCase> {};

// Checking the reference too matters, since the length tests below trust it. These texts are under
// 4 bytes, so they reach just the 1-byte tail.
TEST_P(ChecksumPublishedVector, MatchesTheLibraryAndTheReference) {
    const ChecksumVectorCase& c = GetParam();
    EXPECT_EQ(ChecksumOfText(c.text), c.expected);
    EXPECT_EQ(ChecksumReference(c.text, 0), c.expected);
}

// The published XXH64 values of these texts, seed 0.
INSTANTIATE_TEST_SUITE_P(Checksum, ChecksumPublishedVector,
                         ::testing::Values(ChecksumVectorCase{"", 0xEF46DB3751D8E999ULL},
                                           ChecksumVectorCase{"a", 0xD24EC4F1A98C6E5BULL},
                                           ChecksumVectorCase{"abc", 0x44BC2CF5AD770999ULL}));

class ChecksumLength : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ChecksumLength, AgreesWithTheReferenceWithAndWithoutSeed) {
    const std::string bytes = ChecksumBytes(GetParam());
    for (const std::uint64_t seed : {std::uint64_t{0}, std::uint64_t{0x0123456789ABCDEFULL}}) {
        EXPECT_EQ(ChecksumOfText(bytes, seed), ChecksumReference(bytes, seed)) << "seed " << seed;
    }
    // BlockChecksum takes no seed and must equal the seed 0 result.
    EXPECT_EQ(BlockChecksum(std::as_bytes(std::span(bytes.data(), bytes.size()))),
              ChecksumReference(bytes, 0));
}

// Around every branch: the 1-, 4- and 8-byte tails, one and more stripes.
INSTANTIATE_TEST_SUITE_P(Checksum, ChecksumLength,
                         ::testing::Values(1, 3, 4, 7, 8, 12, 31, 32, 33, 63, 64, 100, 4099));

TEST(ChecksumOperator, IsTheChecksumOfTheIntervalThenTheSamplesAsLittleEndianDoubles) {
    const std::vector<double> samples = {0.25, -1.5, 3.0e-7, 0.0};
    const double intervalMs = 2.0;
    std::string bytes;
    for (const double value : {intervalMs, 0.25, -1.5, 3.0e-7, 0.0}) {
        // Shifting the bit pattern writes the low byte first on any host: 2.0 becomes seven zero
        // bytes, then 0x40.
        const auto bits = std::bit_cast<std::uint64_t>(value);
        for (int i = 0; i < 8; ++i) {
            bytes += static_cast<char>(bits >> (8 * i));
        }
    }
    EXPECT_EQ(OperatorChecksum(samples, intervalMs), ChecksumReference(bytes, 0));

    std::vector<double> other = samples;
    // -0.0 equals 0.0 as a number but differs in the sign bit, so the checksum must follow the
    // bits and not the value.
    other[3] = -0.0;
    EXPECT_NE(OperatorChecksum(other, intervalMs), OperatorChecksum(samples, intervalMs));
    EXPECT_NE(OperatorChecksum(samples, 4.0), OperatorChecksum(samples, intervalMs));
}

} // namespace
} // namespace nivra
