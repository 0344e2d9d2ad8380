#pragma once
// Small SEG-Y volumes for the tests, written through segyio's C API (the
// engine's reader must agree with the field's library, not with a writer of
// our own): any of the sample formats 1, 2, 3, 5 and 8, either byte order,
// chosen delays, intervals and line numbers per trace, extended text headers.
//
// Sample values are given as doubles and must be exact in the chosen format
// (integers in the format's range for 2, 3 and 8; for IBM floats values with
// at most 21 significant bits, such as k / 1024 for |k| < 2^14).

#include <segyio/segy.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace nivra::testing {

struct SegyTraceContent {
    std::int32_t inlineNumber = 0;
    std::int32_t crosslineNumber = 0;
    std::int16_t delayMs = 0;    // trace header bytes 109-110
    std::int16_t intervalUs = 0; // trace header bytes 117-118; 0: unset
    std::vector<double> samples; // samplesPerTrace values
};

struct SegyVolumeContent {
    int format = 5;
    bool littleEndian = false;
    int sampleIntervalUs = 4000;
    int samplesPerTrace = 0;
    int extendedTextHeaders = 0;
    std::vector<SegyTraceContent> traces;
};

inline int SegyBytesPerSample(int format) {
    return format == 3 ? 2 : format == 8 ? 1 : 4;
}

// The file's bytes per trace: header and samples.
inline std::int64_t SegyTraceBytes(const SegyVolumeContent& content) {
    return 240 + std::int64_t{content.samplesPerTrace} * SegyBytesPerSample(content.format);
}

inline std::int64_t SegyFirstTraceOffset(const SegyVolumeContent& content) {
    return 3600 + std::int64_t{3200} * content.extendedTextHeaders;
}

// The samples of one trace in the file's format, as segyio's writer takes them:
// big-endian; segyio turns them little-endian itself when the file is.
inline std::vector<char> SegyTraceBytesOf(const SegyVolumeContent& content,
                                          const SegyTraceContent& trace) {
    const int n = content.samplesPerTrace;
    std::vector<char> bytes(static_cast<std::size_t>(n * SegyBytesPerSample(content.format)));
    for (int i = 0; i < n; ++i) {
        const double v = trace.samples[static_cast<std::size_t>(i)];
        char* at = bytes.data() + i * SegyBytesPerSample(content.format);
        if (content.format == 1 || content.format == 5) {
            const float f = static_cast<float>(v);
            std::memcpy(at, &f, 4);
        } else if (content.format == 2) {
            const auto x = static_cast<std::int32_t>(v);
            std::memcpy(at, &x, 4);
        } else if (content.format == 3) {
            const auto x = static_cast<std::int16_t>(v);
            std::memcpy(at, &x, 2);
        } else {
            *at = static_cast<char>(static_cast<std::int8_t>(v));
        }
    }
    EXPECT_EQ(segy_from_native(content.format, n, bytes.data()), SEGY_OK);
    return bytes;
}

// Writes the volume; a failing segyio call fails the test.
inline void WriteSegy(const std::string& path, const SegyVolumeContent& content) {
    segy_file* file = segy_open(path.c_str(), "w+b");
    ASSERT_NE(file, nullptr) << path;
    ASSERT_EQ(segy_set_format(file, content.format | (content.littleEndian ? SEGY_LSB : 0)),
              SEGY_OK);

    std::string text(3200, ' ');
    for (int line = 0; line < 40; ++line) {
        const std::string card = "C" + std::to_string(line + 1) + " NIVRA TEST VOLUME";
        text.replace(static_cast<std::size_t>(line * 80), card.size(), card);
    }
    EXPECT_EQ(segy_write_textheader(file, 0, text.c_str()), SEGY_OK);
    for (int e = 1; e <= content.extendedTextHeaders; ++e) {
        std::string extended(3200, ' ');
        extended.replace(0, 20, "((EXTENDED HEADER " + std::to_string(e) + ")");
        EXPECT_EQ(segy_write_textheader(file, e, extended.c_str()), SEGY_OK);
    }

    char binary[400] = {};
    segy_set_bfield(binary, SEGY_BIN_INTERVAL, content.sampleIntervalUs);
    segy_set_bfield(binary, SEGY_BIN_SAMPLES, content.samplesPerTrace);
    segy_set_bfield(binary, SEGY_BIN_FORMAT, content.format);
    segy_set_bfield(binary, SEGY_BIN_EXT_HEADERS, content.extendedTextHeaders);
    segy_set_bfield(binary, SEGY_BIN_SEGY_REVISION, 0x0100);
    EXPECT_EQ(segy_write_binheader(file, binary), SEGY_OK);

    const long trace0 = static_cast<long>(SegyFirstTraceOffset(content));
    const int traceSize = segy_trsize(content.format, content.samplesPerTrace);
    for (std::size_t t = 0; t < content.traces.size(); ++t) {
        const SegyTraceContent& trace = content.traces[t];
        EXPECT_EQ(trace.samples.size(), static_cast<std::size_t>(content.samplesPerTrace));
        char header[240] = {};
        segy_set_field(header, SEGY_TR_SEQ_LINE, static_cast<std::int32_t>(t + 1));
        segy_set_field(header, SEGY_TR_INLINE, trace.inlineNumber);
        segy_set_field(header, SEGY_TR_CROSSLINE, trace.crosslineNumber);
        segy_set_field(header, SEGY_TR_DELAY_REC_TIME, trace.delayMs);
        segy_set_field(header, SEGY_TR_SAMPLE_INTER, trace.intervalUs);
        segy_set_field(header, SEGY_TR_SAMPLE_COUNT, content.samplesPerTrace);
        const int index = static_cast<int>(t);
        EXPECT_EQ(segy_write_traceheader(file, index, header, trace0, traceSize), SEGY_OK);
        const std::vector<char> samples = SegyTraceBytesOf(content, trace);
        EXPECT_EQ(segy_writetrace(file, index, samples.data(), trace0, traceSize), SEGY_OK);
    }
    EXPECT_EQ(segy_close(file), SEGY_OK);
}

// A grid of traces: inline numbers `inlines`, crossline numbers `crosslines`
// (inline-major, in the given orders), each trace's samples from sample(t, i)
// with t the trace's position in the file.
template <typename Sample>
SegyVolumeContent GridVolume(int format, bool littleEndian, int samplesPerTrace,
                             const std::vector<std::int32_t>& inlines,
                             const std::vector<std::int32_t>& crosslines, Sample sample) {
    SegyVolumeContent content;
    content.format = format;
    content.littleEndian = littleEndian;
    content.samplesPerTrace = samplesPerTrace;
    for (const std::int32_t il : inlines) {
        for (const std::int32_t xl : crosslines) {
            SegyTraceContent trace;
            trace.inlineNumber = il;
            trace.crosslineNumber = xl;
            const auto t = static_cast<int>(content.traces.size());
            for (int i = 0; i < samplesPerTrace; ++i) {
                trace.samples.push_back(sample(t, i));
            }
            content.traces.push_back(std::move(trace));
        }
    }
    return content;
}

} // namespace nivra::testing
