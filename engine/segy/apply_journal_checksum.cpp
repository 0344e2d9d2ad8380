/*
 * Hashes byte spans with XXH64, and hashes an operator by first laying out its interval and
 * samples in one byte buffer that goes through the same hash.
 */
#include "engine/segy/apply_journal_checksum.h"

#include <xxhash.h>

#include <bit>
#include <vector>

namespace nivra {

namespace {

void AppendLittleEndian(std::vector<std::byte>& bytes, double value) {
    // The exact bit pattern is hashed, so 0.0 and -0.0 give different checksums though they
    // compare equal.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) {
        bytes.push_back(static_cast<std::byte>(bits >> (8 * i)));
    }
}

} // namespace

std::uint64_t Checksum64(std::span<const std::byte> bytes, std::uint64_t seed) {
    return XXH64(bytes.data(), bytes.size(), seed);
}

std::uint64_t OperatorChecksum(std::span<const double> samples, double sampleIntervalMs) {
    // An operator has at most some thousands of samples: one buffer, one hash.
    std::vector<std::byte> bytes;
    bytes.reserve(8 * (samples.size() + 1));
    AppendLittleEndian(bytes, sampleIntervalMs);
    for (const double sample : samples) {
        AppendLittleEndian(bytes, sample);
    }
    return Checksum64(bytes);
}

} // namespace nivra
