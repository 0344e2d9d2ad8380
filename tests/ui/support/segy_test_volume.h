#pragma once
// Small SEG-Y volumes for the window tests, written through segyio's C API
// (the field's library, not a writer of our own): IEEE floats (format 5),
// big-endian, a grid of inline and crossline numbers in file order
// (inline-major), one sample interval, delay 0, every sample from a function
// of the trace's file position and the sample's index.

#include <segyio/segy.h>

#include <QString>

#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace nivra::ui::test {

struct TestVolume {
    int inlines = 1; // numbered firstInline, firstInline + 1, ...
    int crosslines = 1;
    std::int32_t firstInline = 1;
    std::int32_t firstCrossline = 1;
    int samplesPerTrace = 64;
    int sampleIntervalUs = 4000;
    // Every trace on inline 0 and crossline 0 whatever the grid: a 2-D line
    // of inlines x crosslines traces.
    bool line = false;
    std::function<float(int trace, int sample)> sample;

    int Traces() const { return inlines * crosslines; }
};

// Writes the volume at path; a failing segyio call throws.
inline void WriteTestVolume(const QString& path, const TestVolume& volume) {
    auto check = [&](int status, const char* call) {
        if (status != SEGY_OK) {
            throw std::runtime_error(std::string(call) + " failed for " + path.toStdString());
        }
    };
    segy_file* file = segy_open(path.toLocal8Bit().constData(), "w+b");
    if (file == nullptr) {
        throw std::runtime_error("segy_open failed for " + path.toStdString());
    }
    const int format = SEGY_IEEE_FLOAT_4_BYTE;
    const int n = volume.samplesPerTrace;
    check(segy_set_format(file, format), "segy_set_format");
    std::string text(3200, ' ');
    text.replace(0, 24, "C 1 NIVRA WINDOW TESTS  ");
    check(segy_write_textheader(file, 0, text.c_str()), "segy_write_textheader");
    char binary[400] = {};
    segy_set_bfield(binary, SEGY_BIN_INTERVAL, volume.sampleIntervalUs);
    segy_set_bfield(binary, SEGY_BIN_SAMPLES, n);
    segy_set_bfield(binary, SEGY_BIN_FORMAT, format);
    check(segy_write_binheader(file, binary), "segy_write_binheader");

    const long firstTrace = 3600;
    const int traceBytes = segy_trsize(format, n);
    std::vector<char> samples(static_cast<std::size_t>(4 * n));
    for (int il = 0; il < volume.inlines; ++il) {
        for (int xl = 0; xl < volume.crosslines; ++xl) {
            const int trace = il * volume.crosslines + xl;
            char header[240] = {};
            segy_set_field(header, SEGY_TR_SEQ_LINE, trace + 1);
            segy_set_field(header, SEGY_TR_INLINE, volume.line ? 0 : volume.firstInline + il);
            segy_set_field(header, SEGY_TR_CROSSLINE, volume.line ? 0 : volume.firstCrossline + xl);
            segy_set_field(header, SEGY_TR_SAMPLE_COUNT, n);
            check(segy_write_traceheader(file, trace, header, firstTrace, traceBytes),
                  "segy_write_traceheader");
            for (int i = 0; i < n; ++i) {
                const float value = volume.sample(trace, i);
                std::memcpy(samples.data() + 4 * i, &value, 4);
            }
            check(segy_from_native(format, n, samples.data()), "segy_from_native");
            check(segy_writetrace(file, trace, samples.data(), firstTrace, traceBytes),
                  "segy_writetrace");
        }
    }
    check(segy_close(file), "segy_close");
}

// Samples that vary from trace to trace and over the whole band: a fixed
// pseudo-random sequence (a linear congruential generator), in -1 .. 1.
inline float NoiseSample(int trace, int sample) {
    std::uint32_t state = static_cast<std::uint32_t>(trace) * 2654435761u +
                          static_cast<std::uint32_t>(sample) * 40503u + 12345u;
    for (int round = 0; round < 3; ++round) {
        state = state * 1664525u + 1013904223u;
    }
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
}

} // namespace nivra::ui::test
