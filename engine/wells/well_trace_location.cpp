/*
 * Matches wells to traces in a single pass over the volume's trace headers. LocateWellTraces first
 * turns each well's placement into a kind of search, then shows the headers block by block to the
 * searches, and last turns each search into a trace or a sentence for the user. The sentences wait
 * until the pass is over, because they depend on what the whole volume held. The X and Y bytes are
 * checked before any header is read.
 */
#include "engine/wells/well_trace_location.h"

#include "engine/wells/well_messages.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <utility>

namespace nivra {

namespace {

// Headers per read: 240 KiB at a time, few reads even for a large volume.
constexpr std::int64_t kHeaderBlock = 1024;

// What the scan keeps for one well.
struct Search {
    // Nothing is the start value and stays for a well to be placed by X/Y that lacks one of them,
    // which ends in a problem. NotPlaced ends in neither a trace nor a problem, so the two must
    // stay apart.
    enum class By { Nothing, NotPlaced, Lines, Position, Coordinates } by = By::Nothing;
    std::optional<WellTrace> found;
    // Starts at infinity so that the first finite distance wins; an infinite or NaN distance is
    // not less than it and leaves found empty.
    double bestSquaredDistance = std::numeric_limits<double>::infinity();
};

} // namespace

// Value 1234567 gives 12345.67 with scalar -100 and 12345670 with scalar 10. Both numbers become
// doubles before the arithmetic, so neither the product nor the negated scalar can overflow 32
// bits.
double ScaledCoordinate(std::int32_t value, std::int32_t scalar) {
    if (scalar > 0) {
        return static_cast<double>(value) * static_cast<double>(scalar);
    }
    if (scalar < 0) {
        return static_cast<double>(value) / -static_cast<double>(scalar);
    }
    return static_cast<double>(value);
}

// Kind::Xy stands both for a written "xy" and for nothing given; the given flag picks the advice
// that fits.
std::string UnplaceableWellProblem(const WellLogInput& well) {
    if (well.placement.given) {
        // Placed by "xy" as given: only the coordinates can place it.
        return WellWords(well) +
               ": its LAS file gives no X and Y, so it cannot be placed by xy; give its "
               "trace as IL:XL or trace:T";
    }
    return WellWords(well) +
           ": its LAS file gives no X and Y and no inline and crossline are given for it, so "
           "no trace lies at it";
}

namespace {

// The bytes of the X and Y fields as the problems name them: "181-188" for
// adjacent fields, else each field's range.
std::string CoordinateBytesWords(const WellLogOptions& o) {
    const auto range = [](int first) {
        return std::to_string(first) + "-" + std::to_string(first + 3);
    };
    // X at 181 and Y at 185 give "181-188"; X at 181 and Y at 189 give "181-184 and 189-192". Y
    // directly before X also gets two ranges.
    if (o.yByte == o.xByte + 4) {
        return std::to_string(o.xByte) + "-" + std::to_string(o.yByte + 3);
    }
    return range(o.xByte) + " and " + range(o.yByte);
}

void CheckCoordinateBytes(const std::string& path, const WellLogOptions& o) {
    for (const auto& [name, position] : {std::pair{"X", o.xByte}, std::pair{"Y", o.yByte}}) {
        // Bytes count from 1, so a field at 237 ends at 240 and passes, while one at 238 would end
        // at 241 and throws.
        if (position < 1 || position + 3 > kTraceHeaderBytes) {
            throw SegyVolumeError(path, std::string("the ") + name + " byte " +
                                            std::to_string(position) +
                                            " does not hold a 4-byte field in the 240-byte trace "
                                            "header (bytes 1 to 237 do)");
        }
    }
}

} // namespace

std::vector<WellPlacement> LocateWellTraces(const SegyReader& volume,
                                            const VolumeSpectrumOptions& options,
                                            const WellLogOptions& wellOptions,
                                            const std::vector<WellLogRecord>& wells) {
    const SegyLayout& layout = volume.Layout();
    CheckCoordinateBytes(layout.path, wellOptions);
    std::vector<Search> searches(wells.size());
    // Stays false when no well needs a trace, and then the scan reads no headers at all.
    bool anyToFind = false;
    for (std::size_t w = 0; w < wells.size(); ++w) {
        const WellTracePlacement& placement = wells[w].input.placement;
        switch (placement.kind) {
        case WellTracePlacement::Kind::Lines:
            searches[w].by = Search::By::Lines;
            break;
        case WellTracePlacement::Kind::Position:
            searches[w].by = Search::By::Position;
            break;
        case WellTracePlacement::Kind::None:
            searches[w].by = Search::By::NotPlaced;
            break;
        case WellTracePlacement::Kind::Xy:
            // Both coordinates are required here, which is what lets the scan dereference them for
            // a Coordinates search without testing again.
            if (wells[w].x && wells[w].y) {
                searches[w].by = Search::By::Coordinates;
            }
            break;
        }
        anyToFind = anyToFind || searches[w].by == Search::By::Lines ||
                    searches[w].by == Search::By::Position ||
                    searches[w].by == Search::By::Coordinates;
    }

    const bool little = layout.littleEndian;
    // Concerns the volume, not one well: a single nonzero raw X or Y in any trace sets it for
    // good.
    bool coordinatesGiven = false;
    std::vector<SegyTraceHeader> headers;
    // The last block may be shorter: 2500 traces are read as 0 to 1024, 1024 to 2048 and 2048 to
    // 2500. The loop runs to the end of the file, since a nearer trace may still come for a
    // Coordinates search.
    for (std::int64_t begin = 0; anyToFind && begin < layout.traceCount; begin += kHeaderBlock) {
        const std::int64_t end = std::min(begin + kHeaderBlock, layout.traceCount);
        headers.resize(static_cast<std::size_t>(end - begin));
        volume.ReadTraceHeaders(begin, end, headers);
        for (std::int64_t index = begin; index < end; ++index) {
            // The buffer holds just the current block, so the file index is taken relative to
            // begin.
            const SegyTraceHeader& header = headers[static_cast<std::size_t>(index - begin)];
            const WellTrace trace{index, TraceHeaderField(header, options.inlineByte, 4, little),
                                  TraceHeaderField(header, options.crosslineByte, 4, little)};
            const std::int32_t rawX = TraceHeaderField(header, wellOptions.xByte, 4, little);
            const std::int32_t rawY = TraceHeaderField(header, wellOptions.yByte, 4, little);
            const std::int32_t scalar = TraceHeaderField(header, kCoordinateScalarByte, 2, little);
            coordinatesGiven = coordinatesGiven || rawX != 0 || rawY != 0;
            const double x = ScaledCoordinate(rawX, scalar);
            const double y = ScaledCoordinate(rawY, scalar);
            for (std::size_t w = 0; w < wells.size(); ++w) {
                Search& search = searches[w];
                const WellTracePlacement& placement = wells[w].input.placement;
                if (search.by == Search::By::Lines) {
                    // Without the test of found, a later trace with the same two numbers would
                    // replace the first one.
                    if (!search.found && trace.inlineNumber == placement.inlineNumber &&
                        trace.crosslineNumber == placement.crosslineNumber) {
                        search.found = trace;
                    }
                } else if (search.by == Search::By::Position) {
                    // The position counts from 1 and the index from 0: trace:17 is found at index
                    // 16.
                    if (index + 1 == placement.position) {
                        search.found = trace;
                    }
                } else if (search.by == Search::By::Coordinates) {
                    const double dx = x - *wells[w].x;
                    const double dy = y - *wells[w].y;
                    // Squares order the traces just as distances would, so no root is needed:
                    // offsets of 3 and 4 compare as 25.
                    const double squared = dx * dx + dy * dy;
                    // Strictly less, so that of several equally near traces the first in the file
                    // stays.
                    if (squared < search.bestSquaredDistance) {
                        search.bestSquaredDistance = squared;
                        search.found = trace;
                    }
                }
            }
        }
    }

    std::vector<WellPlacement> placements(wells.size());
    for (std::size_t w = 0; w < wells.size(); ++w) {
        const Search& search = searches[w];
        WellPlacement& placement = placements[w];
        const WellTracePlacement& given = wells[w].input.placement;
        // The entry keeps its default state, with no trace and an empty problem.
        if (search.by == Search::By::NotPlaced) {
            continue;
        }
        if (search.by == Search::By::Lines && !search.found) {
            placement.problem = WellWords(wells[w].input) + ": no trace of SEG-Y volume \"" +
                                layout.path + "\" has inline " +
                                std::to_string(given.inlineNumber) + " and crossline " +
                                std::to_string(given.crosslineNumber) + " (trace header bytes " +
                                std::to_string(options.inlineByte) + " and " +
                                std::to_string(options.crosslineByte) + ")";
        } else if (search.by == Search::By::Position && !search.found) {
            placement.problem = WellWords(wells[w].input) + ": it is placed on trace " +
                                std::to_string(given.position) + ", but SEG-Y volume \"" +
                                layout.path + "\" holds " + std::to_string(layout.traceCount) +
                                (layout.traceCount == 1 ? " trace" : " traces");
        } else if (search.by == Search::By::Coordinates && !coordinatesGiven) {
            placement.problem = WellWords(wells[w].input) + ": every trace of SEG-Y volume \"" +
                                layout.path + "\" has CDP X and Y 0 (trace header bytes " +
                                CoordinateBytesWords(wellOptions) +
                                "), so its X and Y place it at no trace";
        } else if (search.by == Search::By::Coordinates && !search.found) {
            placement.problem = WellWords(wells[w].input) +
                                ": its X and Y lie at no finite "
                                "distance from a trace of SEG-Y "
                                "volume \"" +
                                layout.path + "\"";
        } else if (search.by == Search::By::Nothing) {
            placement.problem = UnplaceableWellProblem(wells[w].input);
        } else {
            // The branches above took every search that found nothing, so found holds a trace
            // here.
            placement.trace = search.found;
        }
    }
    return placements;
}

} // namespace nivra
