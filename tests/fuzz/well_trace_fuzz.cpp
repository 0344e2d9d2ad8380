// The trace at a well on any bytes written as a SEG-Y file: one well by its
// inline and crossline, one by its X/Y. Opening refuses with a UserError that
// names the file, or the location refuses a trace whose header contradicts
// the file's (naming the file), or refuses the first well with a problem
// that names it, or gives for it a trace that holds its numbers, and
// for the second no trace (every CDP X/Y is 0) or a trace no farther from the
// well than any other, its line numbers as its header holds them.
// Bytes 0: the byte order asked for (0 detect, 1 big-endian, 2 little-endian,
// by its value modulo 3); 1-4 and 5-8: the first well's inline and crossline
// (little-endian int32); 9-16 and 17-24: the second well's X and Y
// (little-endian IEEE doubles); the rest is the file.

#include "engine/core/user_error.h"
#include "engine/segy/segy_volume.h"
#include "engine/wells/well_log_source.h"
#include "engine/wells/well_trace_location.h"
#include "fuzz_target.h"
#include "tests/fuzz/fuzz_checks.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

using nivra::fuzz::Int32At;
using nivra::fuzz::Require;
using nivra::fuzz::StartsWith;
using nivra::fuzz::WriteFuzzFile;

constexpr std::size_t kPrefix = 25;

double DoubleAt(const std::uint8_t* at) {
    std::uint64_t bits = 0;
    for (int b = 7; b >= 0; --b) {
        bits = (bits << 8) | at[b];
    }
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The rule for the coordinate scalar, written out apart from the engine's.
double Scaled(std::int32_t value, std::int32_t scalar) {
    const double v = value;
    return scalar > 0 ? v * scalar : scalar < 0 ? v / -static_cast<double>(scalar) : v;
}

void CheckLocation(const nivra::SegyReader& volume, const std::string& path, std::int32_t il,
                   std::int32_t xl, double x, double y) {
    const nivra::SegyLayout& layout = volume.Layout();
    const bool little = layout.littleEndian;
    nivra::WellLogRecord byLines;
    byLines.input = {"/wells/lines.las", "/wells/lines.td", std::pair{il, xl}};
    nivra::WellLogRecord byPosition;
    byPosition.input = {"/wells/position.las", "/wells/position.td", std::nullopt};
    byPosition.x = x;
    byPosition.y = y;
    std::vector<nivra::WellPlacement> placed;
    try {
        placed =
            nivra::LocateWellTraces(volume, nivra::VolumeSpectrumOptions{}, {byLines, byPosition});
    } catch (const nivra::UserError& e) {
        // A trace whose own header contradicts the binary header (a
        // revision 2 file whose traces are not all of one length) is found
        // only when its header is read: the file is refused, named first.
        const std::string_view message = e.what();
        Require(StartsWith(message, "SEG-Y volume \"" + path + "\": trace "),
                "a refusal of a trace that does not name the file first", message);
        return;
    }
    Require(placed.size() == 2, "one entry per well");
    for (const nivra::WellPlacement& place : placed) {
        Require(place.trace.has_value() == place.problem.empty(),
                "a well with both a trace and a problem, or neither", place.problem);
    }
    if (!placed[0].trace) {
        Require(StartsWith(placed[0].problem, "Well \"lines.las\": no trace of SEG-Y volume"),
                "a problem that does not name the well", placed[0].problem);
    }
    const std::vector<std::optional<nivra::WellTrace>> traces{placed[0].trace, placed[1].trace};
    for (const auto& trace : traces) {
        if (!trace) {
            continue;
        }
        Require(trace->index >= 0 && trace->index < layout.traceCount, "a trace out of range");
        const nivra::SegyTraceHeader header = volume.TraceHeader(trace->index);
        Require(nivra::TraceHeaderField(header, 189, 4, little) == trace->inlineNumber &&
                    nivra::TraceHeaderField(header, 193, 4, little) == trace->crosslineNumber,
                "line numbers other than the trace's header holds");
    }
    Require(!traces[0] || (traces[0]->inlineNumber == il && traces[0]->crosslineNumber == xl),
            "a trace without the well's numbers");

    bool anyCoordinate = false;
    double nearest = INFINITY;
    double chosen = NAN;
    for (std::int64_t t = 0; t < layout.traceCount; ++t) {
        const nivra::SegyTraceHeader header = volume.TraceHeader(t);
        const std::int32_t rawX = nivra::TraceHeaderField(header, 181, 4, little);
        const std::int32_t rawY = nivra::TraceHeaderField(header, 185, 4, little);
        const std::int32_t scalar = nivra::TraceHeaderField(header, 71, 2, little);
        anyCoordinate = anyCoordinate || rawX != 0 || rawY != 0;
        const double dx = Scaled(rawX, scalar) - x;
        const double dy = Scaled(rawY, scalar) - y;
        const double squared = dx * dx + dy * dy;
        nearest = std::fmin(nearest, squared);
        if (traces[1] && t == traces[1]->index) {
            chosen = squared;
        }
    }
    if (!anyCoordinate) {
        Require(!traces[1], "a well placed by coordinates the headers do not give");
    } else if (traces[1]) {
        Require(chosen == nearest, "a trace farther than another from the well");
    } else {
        Require(!(nearest < INFINITY), "no trace for a well with a trace at a finite distance");
    }
}

} // namespace

NIVRA_FUZZ_TARGET(well_trace)(const std::uint8_t* data, std::size_t size) {
    if (size < kPrefix) {
        return 0;
    }
    const nivra::SegyByteOrder orders[] = {nivra::SegyByteOrder::Detect,
                                           nivra::SegyByteOrder::BigEndian,
                                           nivra::SegyByteOrder::LittleEndian};
    const nivra::SegyByteOrder order = orders[data[0] % 3];
    static const std::string path = nivra::fuzz::FuzzFilePath("well-trace");
    WriteFuzzFile(path, data + kPrefix, size - kPrefix);
    std::optional<nivra::SegyReader> volume;
    try {
        volume.emplace(path, order);
    } catch (const nivra::UserError& e) {
        const std::string_view message = e.what();
        Require(StartsWith(message, "SEG-Y volume \"" + path + "\": ") ||
                    message == "Unable to open file \"" + path + "\"",
                "a refusal that does not name the file first", message);
    }
    if (volume) {
        CheckLocation(*volume, path, Int32At(data + 1), Int32At(data + 5), DoubleAt(data + 9),
                      DoubleAt(data + 17));
    }
    std::remove(path.c_str());
    return 0;
}
