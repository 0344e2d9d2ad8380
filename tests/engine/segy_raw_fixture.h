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
    SegyRawPut(bytes, 3505, 2, static_cast<std::uint16_t>(f.extendedTextHeaderField), le);
    for (const std::string& record : f.extendedRecords) {
        std::string padded = record;
        padded.resize(3200, ' ');
        bytes += padded;
    }
    for (std::size_t t = 0; t < f.traces.size(); ++t) {
        std::string header(240, '\0');
        SegyRawPut(header, 1, 4, t + 1, le);
        SegyRawPut(header, 189, 4, 1, le);
        SegyRawPut(header, 193, 4, t + 1, le);
        std::string samples(f.traces[t].begin(), f.traces[t].end());
        if (le) {
            for (std::size_t at = 0; at + f.sampleBytes <= samples.size(); at += f.sampleBytes) {
                std::reverse(samples.begin() + static_cast<std::ptrdiff_t>(at),
                             samples.begin() + static_cast<std::ptrdiff_t>(at + f.sampleBytes));
            }
        }
        bytes += header + samples;
    }
    return bytes;
}

inline void WriteSegyRaw(const std::string& path, const SegyRawFile& f) {
    std::ofstream out(path, std::ios::binary);
    const std::string bytes = SegyRawBytes(f);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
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
