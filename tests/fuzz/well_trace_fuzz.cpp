// The trace at a well on any bytes written as a SEG-Y file: the first well
// placed by its inline and crossline, its 1-based position, X/Y as given or
// none; the second by its X/Y. Opening refuses with a UserError that names
// the file, or the location refuses a trace whose header contradicts the
// file's (naming the file), or places the first well as its kind says (by
// lines: a trace that holds its numbers, or a problem naming the well; by
// position: the trace there, or a problem naming the well when the file is
// shorter; by X/Y: the second well's trace, as it stands at the same place;
// none: no trace and no problem), and for the second no trace (every X/Y is
// 0) or a trace no farther from the well than any other, its line numbers as
// its header holds them.
// Bytes 0: the byte order asked for (0 detect, 1 big-endian, 2 little-endian,
// by its value modulo 3), the first well's kind (by (value / 3) modulo 4: 0
// lines, 1 position, 2 X/Y, 3 none) and the X/Y bytes (by (value / 12)
// modulo 2: 0 the defaults 181/185, 1 bytes 73/77); 1-4 and 5-8: the first
// well's inline and crossline, or 1-4 its position (little-endian int32);
// 9-16 and 17-24: the second well's X and Y (little-endian IEEE doubles); the
// rest is the file.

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

using Kind = nivra::WellTracePlacement::Kind;

void CheckLocation(const nivra::SegyReader& volume, const std::string& path, Kind kind,
                   const nivra::WellLogOptions& options, std::int32_t il, std::int32_t xl, double x,
                   double y) {
    const nivra::SegyLayout& layout = volume.Layout();
    const bool little = layout.littleEndian;
    nivra::WellLogRecord first;
    first.input.lasPath = "/wells/lines.las";
    first.input.timeDepthPath = "/wells/lines.td";
    switch (kind) {
    case Kind::Lines:
        first.input.placement = nivra::LinesPlacement(il, xl);
        break;
    case Kind::Position:
        first.input.placement = nivra::PositionPlacement(il);
        break;
    case Kind::Xy:
        first.input.placement = nivra::XyPlacement();
        first.x = x;
        first.y = y;
        break;
    case Kind::None:
        first.input.placement = nivra::NonePlacement();
        break;
    }
    nivra::WellLogRecord byPosition;
    byPosition.input = {"/wells/position.las", "/wells/position.td", {}};
    byPosition.x = x;
    byPosition.y = y;
    std::vector<nivra::WellPlacement> placed;
    try {
        placed = nivra::LocateWellTraces(volume, nivra::VolumeSpectrumOptions{}, options,
                                         {first, byPosition});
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
    for (std::size_t w = 0; w < placed.size(); ++w) {
        const nivra::WellPlacement& place = placed[w];
        if (w == 0 && kind == Kind::None) {
            Require(!place.trace && place.problem.empty(),
                    "a well placed on no trace with a trace or a problem", place.problem);
            continue;
        }
        Require(place.trace.has_value() == place.problem.empty(),
                "a well with both a trace and a problem, or neither", place.problem);
    }
    if (!placed[0].trace && kind == Kind::Lines) {
        Require(StartsWith(placed[0].problem, "Well \"lines.las\": no trace of SEG-Y volume"),
                "a problem that does not name the well", placed[0].problem);
    }
    if (kind == Kind::Position) {
        const bool within = il >= 1 && il <= layout.traceCount;
        Require(placed[0].trace.has_value() == within, "a position placed against the count");
        Require(!within || placed[0].trace->index == il - 1, "a trace at another position");
        Require(within ||
                    StartsWith(placed[0].problem,
                               "Well \"lines.las\": it is placed on trace " + std::to_string(il)),
                "a problem that does not name the well and its position", placed[0].problem);
    }
    if (kind == Kind::Xy) {
        Require(placed[0].trace == placed[1].trace, "two wells at one place on different traces");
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
    Require(kind != Kind::Lines || !traces[0] ||
                (traces[0]->inlineNumber == il && traces[0]->crosslineNumber == xl),
            "a trace without the well's numbers");

    bool anyCoordinate = false;
    double nearest = INFINITY;
    double chosen = NAN;
    for (std::int64_t t = 0; t < layout.traceCount; ++t) {
        const nivra::SegyTraceHeader header = volume.TraceHeader(t);
        const std::int32_t rawX = nivra::TraceHeaderField(header, options.xByte, 4, little);
        const std::int32_t rawY = nivra::TraceHeaderField(header, options.yByte, 4, little);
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
        const Kind kinds[] = {Kind::Lines, Kind::Position, Kind::Xy, Kind::None};
        nivra::WellLogOptions options;
        if ((data[0] / 12) % 2 == 1) {
            options.xByte = 73;
            options.yByte = 77;
        }
        CheckLocation(*volume, path, kinds[(data[0] / 3) % 4], options, Int32At(data + 1),
                      Int32At(data + 5), DoubleAt(data + 9), DoubleAt(data + 17));
    }
    std::remove(path.c_str());
    return 0;
}
