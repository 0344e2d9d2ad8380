#pragma once
// SEG-Y files written byte by byte, for the fields and sample formats segyio
// 1.8 cannot write: revision 2's extended sample count and interval, the
// byte-order constant, extended text headers ended by a stanza, and the sample
// formats 6, 7, 9-12, 15 and 16. Samples are given as their big-endian bytes
// (the standard's order) and reversed sample by sample for a little-endian
// file, so a test states each word once.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace nivra::testing {

struct SegyRawFile {
    bool littleEndian = false;
    int format = 5;
    int sampleBytes = 4;
    unsigned majorRevision = 1;
    std::uint16_t standardSamples = 0;
    std::uint32_t extendedSamples = 0;
    std::int16_t standardIntervalUs = 0;
    double extendedIntervalUs = 0.0;
    bool byteOrderConstant = false;
    std::int16_t extendedTextHeaderField = 0;       // bytes 3505-3506
    std::vector<std::string> extendedRecords;       // each padded to 3200 bytes
    std::vector<std::vector<unsigned char>> traces; // big-endian sample bytes per trace
    // Revision 2 layout fields (0: not given) and what they describe.
    std::int16_t fixedLengthFlag = 0;        // bytes 3503-3504
    std::int32_t additionalHeaders = 0;      // bytes 3507-3510; that many on every trace
    std::vector<int> extensionCounts;        // per trace, bytes 157-158 of its first
                                             // extension; empty: additionalHeaders
    std::uint64_t traceCountField = 0;       // bytes 3513-3520
    std::uint64_t firstTraceOffsetField = 0; // bytes 3521-3528
    std::string gap;                         // bytes between the headers and trace 1
    std::vector<std::string> trailers;       // 3200-byte records after the traces
    bool writeTrailerCount = true;           // bytes 3529-3532 = trailers.size()
};

// value's low `width` bytes at the 1-based position, in the file's order.
inline void SegyRawPut(std::string& bytes, int position, int width, std::uint64_t value,
                       bool littleEndian) {
    for (int i = 0; i < width; ++i) {
        const int shift = littleEndian ? 8 * i : 8 * (width - 1 - i);
        bytes[static_cast<std::size_t>(position - 1 + i)] =
            static_cast<char>((value >> shift) & 0xFFU);
    }
}

inline std::string SegyRawBytes(const SegyRawFile& f) {
    std::string bytes(3600, '\0');
    for (int i = 0; i < 3200; ++i) {
        bytes[static_cast<std::size_t>(i)] = ' ';
    }
    const bool le = f.littleEndian;
    SegyRawPut(bytes, 3217, 2, static_cast<std::uint16_t>(f.standardIntervalUs), le);
    SegyRawPut(bytes, 3221, 2, f.standardSamples, le);
    SegyRawPut(bytes, 3225, 2, static_cast<std::uint64_t>(f.format), le);
    SegyRawPut(bytes, 3269, 4, f.extendedSamples, le);
    SegyRawPut(bytes, 3273, 8, std::bit_cast<std::uint64_t>(f.extendedIntervalUs), le);
    if (f.byteOrderConstant) {
        SegyRawPut(bytes, 3297, 4, 16909060, le);
    }
    bytes[3500] = static_cast<char>(f.majorRevision);
    SegyRawPut(bytes, 3503, 2, static_cast<std::uint16_t>(f.fixedLengthFlag), le);
    SegyRawPut(bytes, 3505, 2, static_cast<std::uint16_t>(f.extendedTextHeaderField), le);
    SegyRawPut(bytes, 3507, 4, static_cast<std::uint32_t>(f.additionalHeaders), le);
    SegyRawPut(bytes, 3513, 8, f.traceCountField, le);
    SegyRawPut(bytes, 3521, 8, f.firstTraceOffsetField, le);
    if (f.writeTrailerCount) {
        SegyRawPut(bytes, 3529, 4, f.trailers.size(), le);
    }
    for (const std::string& record : f.extendedRecords) {
        std::string padded = record;
        padded.resize(3200, ' ');
        bytes += padded;
    }
    bytes += f.gap;
    for (std::size_t t = 0; t < f.traces.size(); ++t) {
        std::string header(240, '\0');
        SegyRawPut(header, 1, 4, t + 1, le);
        SegyRawPut(header, 189, 4, 1, le);
        SegyRawPut(header, 193, 4, t + 1, le);
        const std::size_t samplesHere =
            f.traces[t].size() / static_cast<std::size_t>(f.sampleBytes);
        SegyRawPut(header, 115, 2, samplesHere > 0xFFFF ? 0 : samplesHere, le);
        for (int e = 0; e < f.additionalHeaders; ++e) {
            std::string extension(240, '\0');
            if (e == 0) {
                const int count =
                    f.extensionCounts.empty() ? f.additionalHeaders : f.extensionCounts[t];
                SegyRawPut(extension, 157, 2, static_cast<std::uint64_t>(count), le);
            }
            extension[232] = 'X'; // a byte that must not be taken for a sample
            header += extension;
        }
        std::string samples(f.traces[t].begin(), f.traces[t].end());
        if (le) {
            for (std::size_t at = 0; at + f.sampleBytes <= samples.size(); at += f.sampleBytes) {
                std::reverse(samples.begin() + static_cast<std::ptrdiff_t>(at),
                             samples.begin() + static_cast<std::ptrdiff_t>(at + f.sampleBytes));
            }
        }
        bytes += header + samples;
    }
    for (const std::string& record : f.trailers) {
        std::string padded = record;
        padded.resize(3200, ' ');
        bytes += padded;
    }
    return bytes;
}

// Writes bytes as they are: a file's bytes after a test has patched them.
inline void WriteSegyRawBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

inline void WriteSegyRaw(const std::string& path, const SegyRawFile& f) {
    WriteSegyRawBytes(path, SegyRawBytes(f));
}

// The big-endian bytes of `width`-byte word.
inline std::vector<unsigned char> SegyRawWord(std::uint64_t word, int width) {
    std::vector<unsigned char> bytes(static_cast<std::size_t>(width));
    for (int i = 0; i < width; ++i) {
        bytes[static_cast<std::size_t>(i)] =
            static_cast<unsigned char>((word >> (8 * (width - 1 - i))) & 0xFFU);
    }
    return bytes;
}

} // namespace nivra::testing
