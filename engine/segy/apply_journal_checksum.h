#pragma once
// The checksums of the apply's journal (docs/apply-journal.md): XXH64, the
// 64-bit hash of xxHash, seed 0 unless said. It runs at several GB/s on one
// core, so checking a block costs a small fraction of writing it.

#include <cstddef>
#include <cstdint>
#include <span>

namespace nivra {

// XXH64 of bytes with seed.
std::uint64_t Checksum64(std::span<const std::byte> bytes, std::uint64_t seed = 0);

// The checksum of a block's output bytes, as the journal records it.
inline std::uint64_t BlockChecksum(std::span<const std::byte> bytes) {
    return Checksum64(bytes);
}

// An operator's content checksum: XXH64 of its sample interval (ms) followed
// by its samples, each an IEEE double in little-endian byte order, so the
// same operator gives the same checksum on every machine. The time-zero
// sample is recorded beside it, not in it.
std::uint64_t OperatorChecksum(std::span<const double> samples, double sampleIntervalMs);

} // namespace nivra
