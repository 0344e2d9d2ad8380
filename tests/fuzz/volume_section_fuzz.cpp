// One section of any bytes written as a SEG-Y file. Reading it either refuses
// with a UserError that names the file first, or gives the chosen traces in
// increasing file order, at most kMostSectionTraces of them, each on the chosen
// line (a range: exactly its traces, counted from 1), with one sample per trace
// and sample; their convolution with a short operator at the volume's interval
// keeps that shape.
// Byte 0: the byte order asked for (0 detect, 1 big-endian, 2 little-endian,
// by its value modulo 3); byte 1: the choice (0 inline, 1 crossline, 2 trace
// range, modulo 3); bytes 2-5: the line number, 6-9 and 10-13: the range's
// first and last trace (positions in the file from 1; int32, little-endian);
// the rest is the file.

#include "engine/core/user_error.h"
#include "engine/segy/segy_volume.h"
#include "engine/segy/volume_section.h"
#include "fuzz_target.h"
#include "tests/fuzz/fuzz_checks.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

using nivra::fuzz::Int32At;
using nivra::fuzz::Require;
using nivra::fuzz::WriteFuzzFile;

constexpr std::size_t kSectionPrefix = 14;

void CheckSectionRefusal(const nivra::UserError& e, const std::string& path) {
    const std::string_view message = e.what();
    const bool namesFile = message.rfind("SEG-Y volume \"" + path + "\": ", 0) == 0 ||
                           message == "Unable to open file \"" + path + "\"";
    Require(namesFile, "a refusal that does not name the file first", message);
}

void CheckSection(const nivra::VolumeSection& section, const nivra::SectionChoice& choice,
                  nivra::SegyByteOrder order, const std::string& path) {
    Require(!section.traces.empty(), "a section without traces");
    Require(static_cast<std::int64_t>(section.traces.size()) <= nivra::kMostSectionTraces,
            "more traces than a section holds");
    for (std::size_t i = 1; i < section.traces.size(); ++i) {
        Require(section.traces[i] > section.traces[i - 1], "traces not in file order");
    }
    Require(section.samples.size() ==
                section.traces.size() * static_cast<std::size_t>(section.samplesPerTrace),
            "not one sample per trace and sample");
    if (choice.kind == nivra::SectionChoice::Kind::TraceRange) {
        Require(section.traces.front() == choice.firstTrace - 1 &&
                    section.traces.back() == choice.lastTrace - 1 &&
                    static_cast<std::int64_t>(section.traces.size()) ==
                        choice.lastTrace - choice.firstTrace + 1,
                "a range's traces are not its positions from 1");
    } else {
        const nivra::SegyReader reader(path, order);
        const int byte = choice.kind == nivra::SectionChoice::Kind::Inline ? 189 : 193;
        for (const std::int64_t trace : section.traces) {
            Require(nivra::TraceHeaderField(reader.TraceHeader(trace), byte, 4,
                                            reader.Layout().littleEndian) == choice.line,
                    "a trace off the chosen line");
        }
    }
    nivra::ConvolutionOperator op;
    op.samples = {0.25, 1.0, -0.5};
    op.zeroIndex = 1;
    op.sampleInterval = section.sampleInterval;
    const nivra::VolumeSection after = nivra::ConvolveSection(section, op);
    Require(after.traces == section.traces && after.samples.size() == section.samples.size(),
            "the convolution changed the section's shape");
}

} // namespace

NIVRA_FUZZ_TARGET(volume_section)(const std::uint8_t* data, std::size_t size) {
    if (size < kSectionPrefix) {
        return 0;
    }
    const nivra::SegyByteOrder orders[] = {nivra::SegyByteOrder::Detect,
                                           nivra::SegyByteOrder::BigEndian,
                                           nivra::SegyByteOrder::LittleEndian};
    nivra::SectionHeaderBytes bytes;
    bytes.byteOrder = orders[data[0] % 3];
    nivra::SectionChoice choice;
    choice.kind = static_cast<nivra::SectionChoice::Kind>(data[1] % 3);
    choice.line = Int32At(data + 2);
    choice.firstTrace = Int32At(data + 6);
    choice.lastTrace = Int32At(data + 10);
    static const std::string path = nivra::fuzz::FuzzFilePath("section");
    WriteFuzzFile(path, data + kSectionPrefix, size - kSectionPrefix);
    try {
        const nivra::VolumeSection section = nivra::ReadVolumeSection(path, choice, bytes);
        CheckSection(section, choice, bytes.byteOrder, path);
    } catch (const nivra::UserError& e) {
        CheckSectionRefusal(e, path);
    }
    std::remove(path.c_str());
    return 0;
}
