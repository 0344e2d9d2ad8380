#pragma once
// A SEG-Y revision 2 volume with every extra nivra-apply keeps, written byte
// by byte by the engine tests' raw writer: two extended text headers, one
// additional trace header on every trace and a trailer record, its samples in
// format 16 (1-byte unsigned integers), which the output widens to 4-byte
// IEEE singles.

#include "tests/engine/segy_raw_fixture.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace nivra::testing {

inline constexpr int kExtrasSamples = 5;
inline constexpr int kExtrasIntervalUs = 2000;
// The text and binary headers and both extended text headers.
inline constexpr std::int64_t kExtrasFirstTrace = 3600 + 2 * 3200;

// Sample i of trace t: every byte value from 0 to 255 appears over the traces.
inline int ExtrasSample(int trace, int i) {
    return (trace * 53 + i * 101 + 7) % 256;
}

// samples: per trace, kExtrasSamples unless a test needs longer traces.
inline SegyRawFile ExtrasVolume(bool littleEndian, int traces, int samples = kExtrasSamples) {
    SegyRawFile f;
    f.littleEndian = littleEndian;
    f.format = 16;
    f.sampleBytes = 1;
    f.majorRevision = 2;
    f.standardSamples = samples;
    f.standardIntervalUs = kExtrasIntervalUs;
    f.byteOrderConstant = true;
    f.extendedTextHeaderField = 2;
    f.extendedRecords = {"C41 extended text header one", "((SEG: EndText))"};
    f.additionalHeaders = 1;
    f.traceCountField = static_cast<std::uint64_t>(traces);
    f.firstTraceOffsetField = kExtrasFirstTrace;
    f.trailers = {"((SEG: Trailer))"};
    for (int t = 0; t < traces; ++t) {
        std::vector<unsigned char> trace;
        for (int i = 0; i < samples; ++i) {
            trace.push_back(static_cast<unsigned char>(ExtrasSample(t, i)));
        }
        f.traces.push_back(trace);
    }
    return f;
}

// An operator file in the classic form nivra-design --operator writes: a rule
// of 31 asterisks, the interval in seconds, a rule, one sample per line.
inline void WriteClassicOperator(const std::string& path, const std::vector<double>& samples,
                                 const std::string& intervalSeconds) {
    const std::string rule(31, '*');
    std::string text = rule + "\r\nSample Interval: " + intervalSeconds + "\r\n" + rule + "\r\n";
    for (const double v : samples) {
        char line[40];
        std::snprintf(line, sizeof line, "%.17g\r\n", v);
        text += line;
    }
    std::ofstream out(path, std::ios::binary);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

} // namespace nivra::testing
