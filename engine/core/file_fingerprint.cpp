/*
 * Identifies a file by its size and a SHA-256 of its content, so that a later change can be
 * noticed. Files up to a size limit are hashed whole, larger ones only at their two ends, which
 * keeps the cost bounded. Both public functions rest on TryFingerprint and differ in how they
 * treat a file it cannot read: one throws, the other reports a change.
 */
#include "engine/core/file_fingerprint.h"

#include "engine/core/user_error.h"

#include <nettle/sha2.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace nivra {

namespace {

constexpr std::size_t kChunkBytes = 1 << 16;

using FileHandle = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Each byte gives two digits, the high half first, so 0xA7 becomes "a7" and the 32-byte digest 64
// characters. Nettle resets the context when it hands out the digest.
std::string HexDigest(sha256_ctx& context) {
    std::uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, sizeof digest, digest);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * sizeof digest);
    for (const std::uint8_t byte : digest) {
        hex += kHex[byte >> 4];
        hex += kHex[byte & 0x0F];
    }
    return hex;
}

// Feeds count bytes from the file's current position into context, in chunks;
// false when the file ends early or cannot be read.
bool HashBytes(std::FILE* file, std::int64_t count, sha256_ctx& context) {
    std::vector<std::uint8_t> buffer(kChunkBytes);
    while (count > 0) {
        // A count of 150000 is read as 65536, 65536 and 18928 bytes.
        const std::size_t want = count < static_cast<std::int64_t>(kChunkBytes)
                                     ? static_cast<std::size_t>(count)
                                     : kChunkBytes;
        const std::size_t got = std::fread(buffer.data(), 1, want, file);
        // A short read means an error or a file that shrank since its size was taken; a partial
        // hash must not pass for a fingerprint.
        if (got != want) {
            return false;
        }
        sha256_update(&context, got, buffer.data());
        count -= static_cast<std::int64_t>(got);
    }
    return true;
}

// The fingerprint, or nothing when the file cannot be opened or read whole.
std::optional<FileFingerprint> TryFingerprint(const std::string& path,
                                              const FingerprintSizes& sizes) {
    // The handle closes the file on each of the returns below.
    const FileHandle file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        return std::nullopt;
    }
    struct stat status {};
    // Asking the open file, not the path, ties the size to the very file being hashed. Folders and
    // pipes are refused, as they have no fixed content to read.
    if (fstat(fileno(file.get()), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    FileFingerprint fingerprint;
    fingerprint.sizeBytes = static_cast<std::int64_t>(status.st_size);
    fingerprint.modifiedNs = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000LL +
                             static_cast<std::int64_t>(status.st_mtim.tv_nsec);
    fingerprint.wholeFile = fingerprint.sizeBytes <= sizes.wholeLimit;

    sha256_ctx context;
    sha256_init(&context);
    if (fingerprint.wholeFile) {
        if (!HashBytes(file.get(), fingerprint.sizeBytes, context)) {
            return std::nullopt;
        }
    } else {
        // Both edges go into one hash, first then last: with edges of 10 bytes, a 100-byte file
        // over the limit contributes bytes 0-9 and 90-99. An edge longer than the file makes the
        // read fail.
        if (!HashBytes(file.get(), sizes.edgeBytes, context)) {
            return std::nullopt;
        }
        if (fseeko(file.get(), static_cast<off_t>(fingerprint.sizeBytes - sizes.edgeBytes),
                   SEEK_SET) != 0) {
            return std::nullopt;
        }
        if (!HashBytes(file.get(), sizes.edgeBytes, context)) {
            return std::nullopt;
        }
    }
    fingerprint.sha256 = HexDigest(context);
    return fingerprint;
}

} // namespace

FileFingerprint FingerprintFile(const std::string& path, const FingerprintSizes& sizes) {
    std::optional<FileFingerprint> fingerprint = TryFingerprint(path, sizes);
    if (!fingerprint) {
        throw UnableToOpenFile(path);
    }
    return *fingerprint;
}

bool FileChangedSince(const std::string& path, const FileFingerprint& recorded,
                      const FingerprintSizes& sizes) {
    const std::optional<FileFingerprint> now = TryFingerprint(path, sizes);
    // The modification time is left out, so a file rewritten with the same bytes counts as
    // unchanged. The sizes must be those used for the recorded fingerprint, or a different range
    // is hashed and an untouched file may look changed.
    return !now || now->sizeBytes != recorded.sizeBytes || now->wholeFile != recorded.wholeFile ||
           now->sha256 != recorded.sha256;
}

} // namespace nivra
