// The Wells window's rows a session records, against the used wells.
#include "engine/session/session_file.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

namespace nivra {

// Turns a row's trace position into one text and back, and stores a session's rows only when they
// differ from those its used wells give. A placement text wins over the inline and crossline pair;
// the pair is joined by a colon, so 100 and 200 give 100:200. Reading falls back on rows derived
// from the record's wells, and storing compares with that same derivation, so the wells must be in
// the record before its rows are set.
std::string SessionRowTraceText(const SessionWellRow& row) {
    if (!row.placementText.empty()) {
        return row.placementText;
    }
    if (row.inlineText.empty() && row.crosslineText.empty()) {
        return {};
    }
    return row.inlineText + ":" + row.crosslineText;
}

void SetSessionRowTraceText(SessionWellRow& row, std::string_view text) {
    row.inlineText.clear();
    row.crosslineText.clear();
    row.placementText.clear();
    const auto colon = text.find(':');
    const bool oneColon =
        colon != std::string_view::npos && text.find(':', colon + 1) == std::string_view::npos;
    // A lone ":" stays a placement text: split, it would leave both fields empty and read back as
    // no text.
    if (oneColon && text.size() > 1) {
        std::string left(text.substr(0, colon));
        std::string word = left;
        word.erase(
            std::remove_if(word.begin(), word.end(),
                           [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
            word.end());
        std::transform(word.begin(), word.end(), word.begin(), [](char c) {
            return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        });
        // "Trace : 12" also has one colon, but its left side is a keyword, not an inline, so the
        // text is kept whole.
        if (word != "trace") {
            row.inlineText = std::move(left);
            row.crosslineText = std::string(text.substr(colon + 1));
            return;
        }
    }
    row.placementText = std::string(text);
}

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
        SetSessionRowTraceText(row, WellTracePlacementText(well.placement));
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
        // Without stored rows, SessionWellRows follows later changes of the wells.
        record.wellRows.reset();
    } else {
        record.wellRows = std::move(rows);
    }
}

} // namespace nivra
