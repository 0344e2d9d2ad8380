#include "engine/wells/well_trace_location.h"

#include "engine/wells/well_messages.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>

namespace nivra {

namespace {

// Headers per read: 240 KiB at a time, few reads even for a large volume.
constexpr std::int64_t kHeaderBlock = 1024;

// What the scan keeps for one well.
struct Search {
    enum class By { Nothing, Lines, Coordinates } by = By::Nothing;
    std::optional<WellTrace> found;
    double bestSquaredDistance = std::numeric_limits<double>::infinity();
};

} // namespace

double ScaledCoordinate(std::int32_t value, std::int32_t scalar) {
    if (scalar > 0) {
        return static_cast<double>(value) * static_cast<double>(scalar);
    }
    if (scalar < 0) {
        return static_cast<double>(value) / -static_cast<double>(scalar);
    }
    return static_cast<double>(value);
}

std::string UnplaceableWellProblem(const WellLogInput& well) {
    return WellWords(well) +
           ": its LAS file gives no X and Y and no inline and crossline are given for it, so "
           "no trace lies at it";
}

std::vector<WellPlacement> LocateWellTraces(const SegyReader& volume,
                                            const VolumeSpectrumOptions& options,
                                            const std::vector<WellLogRecord>& wells) {
    std::vector<Search> searches(wells.size());
    bool anyToFind = false;
    for (std::size_t w = 0; w < wells.size(); ++w) {
        if (wells[w].input.volumeTrace) {
            searches[w].by = Search::By::Lines;
        } else if (wells[w].x && wells[w].y) {
            searches[w].by = Search::By::Coordinates;
        }
        anyToFind = anyToFind || searches[w].by != Search::By::Nothing;
    }

    const SegyLayout& layout = volume.Layout();
    const bool little = layout.littleEndian;
    bool coordinatesGiven = false;
    std::vector<SegyTraceHeader> headers;
    for (std::int64_t begin = 0; anyToFind && begin < layout.traceCount; begin += kHeaderBlock) {
        const std::int64_t end = std::min(begin + kHeaderBlock, layout.traceCount);
        headers.resize(static_cast<std::size_t>(end - begin));
        volume.ReadTraceHeaders(begin, end, headers);
        for (std::int64_t index = begin; index < end; ++index) {
            const SegyTraceHeader& header = headers[static_cast<std::size_t>(index - begin)];
            const WellTrace trace{index, TraceHeaderField(header, options.inlineByte, 4, little),
                                  TraceHeaderField(header, options.crosslineByte, 4, little)};
            const std::int32_t rawX = TraceHeaderField(header, kCdpXByte, 4, little);
            const std::int32_t rawY = TraceHeaderField(header, kCdpYByte, 4, little);
            const std::int32_t scalar = TraceHeaderField(header, kCoordinateScalarByte, 2, little);
            coordinatesGiven = coordinatesGiven || rawX != 0 || rawY != 0;
            const double x = ScaledCoordinate(rawX, scalar);
            const double y = ScaledCoordinate(rawY, scalar);
            for (std::size_t w = 0; w < wells.size(); ++w) {
                Search& search = searches[w];
                if (search.by == Search::By::Lines) {
                    const auto [il, xl] = *wells[w].input.volumeTrace;
                    if (!search.found && trace.inlineNumber == il && trace.crosslineNumber == xl) {
                        search.found = trace;
                    }
                } else if (search.by == Search::By::Coordinates) {
                    const double dx = x - *wells[w].x;
                    const double dy = y - *wells[w].y;
                    const double squared = dx * dx + dy * dy;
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
        if (search.by == Search::By::Lines && !search.found) {
            const auto [il, xl] = *wells[w].input.volumeTrace;
            placement.problem = WellWords(wells[w].input) + ": no trace of SEG-Y volume \"" +
                                layout.path + "\" has inline " + std::to_string(il) +
                                " and crossline " + std::to_string(xl) + " (trace header bytes " +
                                std::to_string(options.inlineByte) + " and " +
                                std::to_string(options.crosslineByte) + ")";
        } else if (search.by == Search::By::Coordinates && !coordinatesGiven) {
            placement.problem = WellWords(wells[w].input) + ": every trace of SEG-Y volume \"" +
                                layout.path +
                                "\" has CDP X and Y 0 (trace header bytes 181-188), so its X and "
                                "Y place it at no trace";
        } else if (search.by == Search::By::Coordinates && !search.found) {
            placement.problem = WellWords(wells[w].input) +
                                ": its X and Y lie at no finite "
                                "distance from a trace of SEG-Y "
                                "volume \"" +
                                layout.path + "\"";
        } else if (search.by == Search::By::Nothing) {
            placement.problem = UnplaceableWellProblem(wells[w].input);
        } else {
            placement.trace = search.found;
        }
    }
    return placements;
}

} // namespace nivra
