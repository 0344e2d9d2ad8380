// The SEG-Y reader and the volume spectrum on any bytes written as a file.
// Opening either refuses with a UserError that names the file, or gives a
// layout consistent with the file's size whose every trace reads, with its
// additional trace headers, and whose output layout keeps every byte; the
// spectrum with default options then either refuses the same way or gives
// finite levels no higher than 0 dB.
// First byte: the byte order asked for (0 detect, 1 big-endian, 2
// little-endian, by its value modulo 3); the rest is the file. What the file
// looks like (engine/design/input_file_kind.h) is the same from its bytes and
// from the file, and a file the reader opens is never Other.

#include "engine/core/user_error.h"
#include "engine/design/input_file_kind.h"
#include "engine/segy/segy_output.h"
#include "engine/segy/segy_volume.h"
#include "engine/segy/volume_spectrum.h"
#include "fuzz_target.h"
#include "tests/fuzz/fuzz_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

using nivra::fuzz::Require;
using nivra::fuzz::WriteFuzzFile;

void CheckRefusal(const nivra::UserError& e, const std::string& path) {
    const std::string_view message = e.what();
    const bool namesFile = message.rfind("SEG-Y volume \"" + path + "\": ", 0) == 0 ||
                           message == "Unable to open file \"" + path + "\"";
    Require(namesFile, "a refusal that does not name the file first", message);
}

void CheckReader(const nivra::SegyReader& reader, std::size_t size) {
    const nivra::SegyLayout& layout = reader.Layout();
    Require(layout.fileBytes == static_cast<std::int64_t>(size), "file size");
    Require(layout.traceCount >= 1, "a volume without traces");
    Require(layout.samplesPerTrace > 0 && layout.exactIntervalUs > 0.0, "count or interval");
    Require(layout.firstTraceOffset + layout.traceCount * layout.traceBytes + layout.trailerBytes ==
                layout.fileBytes,
            "traces and trailer records do not fill the file");
    Require(reader.TextHeader().size() == 3200 && reader.BinaryHeader().size() == 400, "headers");
    std::vector<double> samples(static_cast<std::size_t>(layout.samplesPerTrace));
    std::vector<unsigned char> allHeaders(static_cast<std::size_t>(layout.sampleOffset));
    for (const std::int64_t index : {std::int64_t{0}, layout.traceCount - 1}) {
        reader.ReadTrace(index, samples);
        const nivra::SegyTraceHeader header = reader.TraceHeader(index);
        nivra::TraceHeaderField(header, 189, 4, layout.littleEndian);
        reader.ReadTracesWithAllHeaders(index, index + 1, samples, allHeaders);
        Require(std::equal(header.begin(), header.end(), allHeaders.begin()),
                "a trace header read with its additional ones differs");
    }
    // Every volume that opens can be the operator's input: the output keeps
    // the bytes before the first trace and the trailer records.
    const nivra::SegyOutputLayout out = nivra::OutputLayoutFor(layout);
    Require(out.sampleOffset == layout.sampleOffset && out.trailerBytes == layout.trailerBytes &&
                out.fileBytes ==
                    out.firstTraceOffset + out.traceCount * out.traceBytes + out.trailerBytes,
            "output layout");
    std::vector<unsigned char> beforeTraces(
        static_cast<std::size_t>(layout.firstTraceOffset - 3600));
    reader.ReadBytes(3600, beforeTraces);
}

} // namespace

NIVRA_FUZZ_TARGET(segy_header)(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const nivra::SegyByteOrder orders[] = {nivra::SegyByteOrder::Detect,
                                           nivra::SegyByteOrder::BigEndian,
                                           nivra::SegyByteOrder::LittleEndian};
    const nivra::SegyByteOrder order = orders[data[0] % 3];
    static const std::string path = nivra::fuzz::FuzzFilePath("segy");
    WriteFuzzFile(path, data + 1, size - 1);

    bool opened = false;
    try {
        const nivra::SegyReader reader(path, order);
        CheckReader(reader, size - 1);
        opened = true;
    } catch (const nivra::UserError& e) {
        CheckRefusal(e, path);
    }
    const nivra::InputFileKind kind = nivra::InputFileKindAt(path);
    Require(kind == nivra::InputFileKindOf(nivra::fuzz::AsText(data + 1, size - 1), size - 1),
            "the kind of the file differs from the kind of its bytes");
    Require(!opened || kind != nivra::InputFileKind::Other, "a volume the reader opens is Other");
    if (opened) {
        nivra::VolumeSpectrumOptions options;
        options.byteOrder = order;
        options.threads = 1;
        try {
            const nivra::VolumeSpectrum spectrum = nivra::ComputeVolumeSpectrum(path, options);
            Require(spectrum.liveTraces >= 1 && spectrum.nfft >= 16, "live traces or NFFT");
            Require(spectrum.levelDb.size() == static_cast<std::size_t>(spectrum.nfft / 2 + 1),
                    "one level per bin");
            for (const double level : spectrum.levelDb) {
                Require(std::isfinite(level) && level <= 0.0, "a level not finite or above 0 dB");
            }
        } catch (const nivra::UserError& e) {
            CheckRefusal(e, path);
        }
    }
    std::remove(path.c_str());
    return 0;
}
