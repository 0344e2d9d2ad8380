// The Wells window's rows a session records, against the used wells.
#include "engine/session/session_file.h"

#include <string>
#include <utility>
#include <vector>

namespace nivra {

std::vector<SessionWellRow> SessionRowsOfUsedWells(const DesignSessionRecord& record) {
    std::vector<SessionWellRow> rows;
    if (!record.well) {
        return rows;
    }
    for (const SessionWell& well : record.well->wells) {
        SessionWellRow row;
        row.lasPath = well.las.path;
        row.timeDepthPath = well.timeDepth.path;
        row.used = true;
        if (well.volumeTrace) {
            row.inlineText = std::to_string(well.volumeTrace->first);
            row.crosslineText = std::to_string(well.volumeTrace->second);
        }
        row.timeDepthUnits = well.timeDepthUnits;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<SessionWellRow> SessionWellRows(const DesignSessionRecord& record) {
    return record.wellRows ? *record.wellRows : SessionRowsOfUsedWells(record);
}

void SetSessionWellRows(DesignSessionRecord& record, std::vector<SessionWellRow> rows) {
    if (rows == SessionRowsOfUsedWells(record)) {
        record.wellRows.reset();
    } else {
        record.wellRows = std::move(rows);
    }
}

} // namespace nivra
