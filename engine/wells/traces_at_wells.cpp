// The traces of a volume at the wells, read for the ties.

#include "engine/wells/traces_at_wells.h"

#include "engine/core/user_error.h"
#include "engine/segy/segy_header_bytes.h"
#include "engine/segy/segy_volume.h"
#include "engine/wells/well_trace_location.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace nivra {

bool WellIsTied(const WellLogRecord& well) {
    return !well.windowImpedance.empty() &&
           well.input.placement.kind != WellTracePlacement::Kind::None;
}

bool WellIsPlaced(const WellLogRecord& well) {
    if (!WellIsTied(well)) {
        return false;
    }
    // Only the Xy kind depends on coordinates that can be absent; both must be there.
    return well.input.placement.kind != WellTracePlacement::Kind::Xy || (well.x && well.y);
}

TracesAtWells ReadTracesAtWells(const SeismicVolumeSource& source, const WellLogsSource& logs) {
    TracesAtWells held;
    // Here wells stays empty even when logs has wells, so a reader of the result must check its
    // size before indexing by well.
    if (std::none_of(logs.wells.begin(), logs.wells.end(), WellIsTied)) {
        return held;
    }
    if (std::none_of(logs.wells.begin(), logs.wells.end(), WellIsPlaced)) {
        // Entries are made for untied wells too, left at their defaults, so that an index means
        // the same well here and in logs.
        held.wells.resize(logs.wells.size());
        for (std::size_t w = 0; w < logs.wells.size(); ++w) {
            if (WellIsTied(logs.wells[w])) {
                held.wells[w].problem = UnplaceableWellProblem(logs.wells[w].input);
            }
        }
        return held;
    }
    // An optional lets the reader be constructed inside the try and still be used after it.
    std::optional<SegyReader> opened;
    try {
        opened.emplace(source.path, source.options.byteOrder);
    } catch (const UserError& refusal) {
        held.openRefusal = refusal.what();
        return held;
    }
    const SegyReader& volume = *opened;
    const SegyLayout& layout = volume.Layout();
    held.volumePath = layout.path;
    held.sampleInterval = layout.sampleInterval;
    held.samplesPerTrace = layout.samplesPerTrace;

    std::vector<WellPlacement> traces;
    try {
        traces = LocateWellTraces(volume, source.options, logs.options, logs.wells);
    } catch (const UserError& refusal) {
        held.locationRefusal = refusal.what();
        return held;
    }
    // Sized only once the location has succeeded, so a held locationRefusal comes with no entries.
    held.wells.resize(logs.wells.size());
    for (std::size_t w = 0; w < logs.wells.size(); ++w) {
        TraceAtWell& entry = held.wells[w];
        const std::optional<WellTrace>& trace = traces[w].trace;
        if (!trace) {
            if (WellIsTied(logs.wells[w])) {
                entry.problem = traces[w].problem;
            }
            continue;
        }
        entry.located = true;
        entry.index = trace->index;
        entry.inlineNumber = trace->inlineNumber;
        entry.crosslineNumber = trace->crosslineNumber;
        // An untied well can still be located; it keeps its position but no delay or samples are
        // read for it.
        if (!WellIsTied(logs.wells[w])) {
            continue;
        }
        // One try per well, so a failure leaves the other wells to be read. The delay comes first:
        // a refusal without delayS means the header failed, one with delayS means the samples did.
        // The factor turns milliseconds into seconds, 100 into 0.1.
        try {
            entry.delayS = TraceHeaderField(volume.TraceHeader(entry.index), kTraceDelayByte, 2,
                                            layout.littleEndian) *
                           1e-3;
            // Filled in a local and moved only after ReadTrace returns; a failed read then leaves
            // entry.samples empty instead of full of zeros.
            std::vector<double> samples(static_cast<std::size_t>(layout.samplesPerTrace));
            volume.ReadTrace(entry.index, samples);
            entry.samples = std::move(samples);
        } catch (const UserError& refusal) {
            entry.refusal = refusal.what();
        }
    }
    return held;
}

} // namespace nivra
