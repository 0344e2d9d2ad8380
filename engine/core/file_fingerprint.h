#pragma once
// The fingerprint of an input file, recorded in a saved session so that a
// later open can tell whether the file still holds what the design was made
// from. SHA-256 through nettle (the engine has no Qt).

#include <cstdint>
#include <string>

namespace nivra {

// Files up to this size are hashed whole; larger ones by their first and
// last kFingerprintEdgeBytes (which hold every header of a SEG-Y file: the
// 3600 bytes of file headers lie in the first MiB).
inline constexpr std::int64_t kFingerprintWholeLimit = 64LL * 1024 * 1024;
inline constexpr std::int64_t kFingerprintEdgeBytes = 1024LL * 1024;

// The two sizes of the rule, bytes; sessions always use the defaults (other
// sizes let a test check the rule on small files). edgeBytes <= wholeLimit.
struct FingerprintSizes {
    std::int64_t wholeLimit = kFingerprintWholeLimit;
    std::int64_t edgeBytes = kFingerprintEdgeBytes;
};

struct FileFingerprint {
    std::int64_t sizeBytes = 0;
    // Modification time, nanoseconds since 1970-01-01 UTC. Informative only:
    // a file touched but not changed is the same input.
    std::int64_t modifiedNs = 0;
    // SHA-256, 64 lower-case hex digits: of the whole file when sizeBytes <=
    // the whole-file limit ("whole"), else of the first edge bytes followed by
    // the last edge bytes ("edges") (FingerprintSizes).
    std::string sha256;
    bool wholeFile = true;

    bool operator==(const FileFingerprint&) const = default;
};

// Reads path and computes its fingerprint. A file that cannot be read throws
// UserError naming it.
FileFingerprint FingerprintFile(const std::string& path, const FingerprintSizes& sizes = {});

// Whether the file's content differs from what recorded describes: size or
// SHA-256 (computed the same way as recorded) differ. The modification time
// alone does not count. A missing or unreadable file counts as changed.
bool FileChangedSince(const std::string& path, const FileFingerprint& recorded,
                      const FingerprintSizes& sizes = {});

} // namespace nivra
