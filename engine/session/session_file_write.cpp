// Writing a session record as JSON (docs/session.md).
#include "engine/session/session_file.h"

#include "engine/core/atomic_file.h"
#include "engine/design/design_inputs_json.h"
#include "engine/design/design_settings_json.h"
#include "engine/session/session_enum_words.h"
#include "engine/session/session_file_paths.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace nivra {

namespace {

// Keys stay in the order written here, the order of docs/session.md.
using OrderedJson = DesignOrderedJson;

constexpr DesignJsonFile kSessionJson = DesignJsonFile::Session;

OrderedJson FileJson(const SessionFile& file, const std::string& sessionPath) {
    return {{"path", PathForSessionFile(file.path, sessionPath)},
            {"sizeBytes", file.fingerprint.sizeBytes},
            {"modifiedNs", file.fingerprint.modifiedNs},
            {"sha256", file.fingerprint.sha256},
            {"hashed", file.fingerprint.wholeFile ? kSessionHashedWhole : kSessionHashedEdges}};
}

// The session holds the volume's options; its path is the seismic file's.
OrderedJson VolumeJson(const VolumeSpectrumOptions& options) {
    OrderedJson volume = OrderedJson::object();
    WriteVolumeJson(volume, SeismicVolumeSource{{}, options, 0, 0}, kSessionJson);
    return volume;
}

OrderedJson SeismicJson(const SessionSeismicInput& seismic, const std::string& sessionPath) {
    return {{"kind", seismic.volume ? kSessionSeismicVolume : kSessionSeismicText},
            {"file", FileJson(seismic.file, sessionPath)},
            {"volume", seismic.volume ? VolumeJson(*seismic.volume) : OrderedJson(nullptr)}};
}

OrderedJson LogOptionsJson(const WellLogOptions& options) {
    OrderedJson json = OrderedJson::object();
    WriteWellOptionsJson(json, options, kSessionJson);
    return json;
}

// The units of a time-depth table (version 3), by their symbols.
OrderedJson TableUnitsJson(const TimeDepthUnits& units) {
    return {{"time", std::string(UnitSymbol(units.time))},
            {"depth", std::string(UnitSymbol(units.depth))}};
}

OrderedJson WellInputJson(const SessionWellInput& well, const std::string& sessionPath,
                          bool withUnits) {
    if (well.text) {
        return {{"kind", kSessionWellText},
                {"file", FileJson(*well.text, sessionPath)},
                {"wells", nullptr},
                {"options", nullptr}};
    }
    OrderedJson wells = OrderedJson::array();
    for (const SessionWell& w : well.wells) {
        WellLogRecord record;
        record.input = {w.las.path, w.timeDepth.path, w.placement, w.timeDepthUnits};
        OrderedJson entry = WellJson(record, kSessionJson, [&](WellJsonMember member) {
            return FileJson(member == WellJsonMember::LasPath ? w.las : w.timeDepth, sessionPath);
        });
        if (withUnits) {
            entry["timeDepthUnits"] = TableUnitsJson(w.timeDepthUnits);
        }
        wells.push_back(std::move(entry));
    }
    return {{"kind", kSessionWellLogs},
            {"file", nullptr},
            {"wells", std::move(wells)},
            {"options", LogOptionsJson(well.logOptions)}};
}

// The Wells window's rows (version 2): paths by the paths rule, the tick,
// and the trace as typed; with withUnits (version 3) the table's units.
OrderedJson WellRowsJson(const std::vector<SessionWellRow>& rows, const std::string& sessionPath,
                         bool withUnits) {
    OrderedJson json = OrderedJson::array();
    for (const SessionWellRow& row : rows) {
        OrderedJson entry = {{"las", PathForSessionFile(row.lasPath, sessionPath)},
                             {"timeDepth", PathForSessionFile(row.timeDepthPath, sessionPath)},
                             {"use", row.used},
                             {"inline", row.inlineText},
                             {"crossline", row.crosslineText}};
        if (!row.placementText.empty()) {
            entry["placement"] = row.placementText;
        }
        if (withUnits) {
            entry["timeDepthUnits"] = TableUnitsJson(row.timeDepthUnits);
        }
        json.push_back(std::move(entry));
    }
    return json;
}

bool InMetresAndSeconds(const TimeDepthUnits& units) {
    return units == TimeDepthUnits{};
}

OrderedJson DesignJson(const DesignSessionRecord& record) {
    OrderedJson design = OrderedJson::object();
    WriteSettingsJson(design, SessionSettings(record), kSessionJson);
    design["samplesText"] = record.samplesText;
    return design;
}

OrderedJson DisplayJson(const SessionDisplay& display) {
    return {{"grid", display.grid},
            {"legend", display.legend},
            {"kaiserCurve", display.kaiserCurve},
            {"legendCorner", display.legendCorner}};
}

OrderedJson WindowJson(const std::optional<SessionWindowGeometry>& window) {
    if (!window) {
        return nullptr;
    }
    return {{"x", window->x},
            {"y", window->y},
            {"width", window->width},
            {"height", window->height},
            {"maximized", window->maximized}};
}

} // namespace

std::string SessionText(const DesignSessionRecord& record, const std::string& sessionPath) {
    // Rows that are the used wells add nothing, nor do tables in metres and
    // seconds: such a file stays version 1, byte for byte as a reader of
    // version 1 expects it.
    // Rows equal to the used wells carry the used wells' units.
    const bool rows = record.wellRows && *record.wellRows != SessionRowsOfUsedWells(record);
    const bool wellUnits =
        record.well &&
        std::any_of(record.well->wells.begin(), record.well->wells.end(),
                    [](const SessionWell& w) { return !InMetresAndSeconds(w.timeDepthUnits); });
    const bool rowUnits = rows && std::any_of(record.wellRows->begin(), record.wellRows->end(),
                                              [](const SessionWellRow& r) {
                                                  return !InMetresAndSeconds(r.timeDepthUnits);
                                              });
    // Keys a reader of version 2 would ignore and so misread: placements
    // other than IL:XL, row texts that are not IL:XL, X/Y bytes that are not
    // the defaults.
    const bool wellKeys =
        record.well &&
        (std::any_of(record.well->wells.begin(), record.well->wells.end(),
                     [](const SessionWell& w) {
                         return w.placement.given &&
                                w.placement.kind != WellTracePlacement::Kind::Lines;
                     }) ||
         record.well->logOptions.xByte != kCdpXByte || record.well->logOptions.yByte != kCdpYByte);
    const bool rowKeys =
        rows && std::any_of(record.wellRows->begin(), record.wellRows->end(),
                            [](const SessionWellRow& r) { return !r.placementText.empty(); });
    // A trace range is read only by a reader of version 3; a file of
    // version 3 holds the rows and every table's units.
    const bool traces = record.seismic && record.seismic->volume && record.seismic->volume->traces;
    const bool units = wellUnits || rowUnits || wellKeys || rowKeys || traces;
    const int version = units ? kSessionTableUnitsVersion : rows ? kSessionWellRowsVersion : 1;
    OrderedJson top;
    top["format"] = kSessionFormatName;
    top["version"] = version;
    top["decimalSeparator"] = std::string(1, record.numbers.decimal);
    top["thousandsSeparator"] = std::string(1, record.numbers.thousands);
    top["seismic"] =
        record.seismic ? SeismicJson(*record.seismic, sessionPath) : OrderedJson(nullptr);
    top["well"] =
        record.well ? WellInputJson(*record.well, sessionPath, units) : OrderedJson(nullptr);
    // From version 2 on the rows are always written: the window's, or the
    // used wells' when they are the same.
    if (version >= kSessionWellRowsVersion) {
        top["wellRows"] = WellRowsJson(SessionWellRows(record), sessionPath, units);
    }
    top["design"] = DesignJson(record);
    top["display"] = DisplayJson(record.display);
    top["window"] = WindowJson(record.window);
    // Strings the user typed (Beta text, paths) may hold bytes that are not
    // UTF-8: they are written as U+FFFD rather than refused.
    return top.dump(2, ' ', false, OrderedJson::error_handler_t::replace) + "\n";
}

void WriteSessionFile(const DesignSessionRecord& record, const std::string& sessionPath) {
    WriteFileAtomically(sessionPath, SessionText(record, sessionPath));
}

} // namespace nivra
