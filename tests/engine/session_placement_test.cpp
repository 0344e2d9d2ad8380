// Wells' placements and X/Y bytes in the session file: "volumeTrace" holds
// IL:XL as before (the file stays version 1); the other forms given
// ("placement") and X/Y bytes that are not the defaults ("xByte", "yByte")
// make a version-3 file; every form reads back as given. The Wells window's
// trace text splits into the row's inline and crossline when it has their
// form, else it is the row's "placement".

#include "engine/session/session_file.h"

#include "engine/core/user_error.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace nivra {
namespace {

using nlohmann::json;

const std::string kSessionPlacementPath = "/projects/north/design.nivra";

FileFingerprint SessionPlacementFingerprint(std::int64_t size) {
    return {size, 42, std::string(64, 'e'), true};
}

// One well from logs placed as given, with the given X/Y bytes.
DesignSessionRecord SessionPlacementRecord(const WellTracePlacement& placement, int xByte,
                                           int yByte) {
    DesignSessionRecord record;
    SessionWellInput well;
    well.wells.push_back({{"/projects/north/wells/a.las", SessionPlacementFingerprint(10)},
                          {"/data/a_td.txt", SessionPlacementFingerprint(11)},
                          placement});
    well.logOptions.windowS = {0.5, 1.5};
    well.logOptions.sampleInterval = 0.004;
    well.logOptions.xByte = xByte;
    well.logOptions.yByte = yByte;
    record.well = well;
    record.samplesText = "51";
    return record;
}

struct SessionPlacementCase {
    const char* name;
    WellTracePlacement placement;
    int xByte;
    int yByte;
    int version;
    json volumeTrace;                        // the well's "volumeTrace"
    std::optional<std::string> placementKey; // the well's "placement"; none: absent
};

void PrintTo(const SessionPlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class SessionPlacementFile : public ::testing::TestWithParam<SessionPlacementCase> {};

TEST_P(SessionPlacementFile, RecordsThePlacementAsGivenAndReadsItBack) {
    const SessionPlacementCase& c = GetParam();
    const DesignSessionRecord record = SessionPlacementRecord(c.placement, c.xByte, c.yByte);
    const std::string text = SessionText(record, kSessionPlacementPath);
    const json file = json::parse(text);
    EXPECT_EQ(file["version"], c.version);
    const json& well = file["well"]["wells"][0];
    EXPECT_EQ(well["volumeTrace"], c.volumeTrace);
    EXPECT_EQ(well.contains("placement"), c.placementKey.has_value());
    if (c.placementKey) {
        EXPECT_EQ(well["placement"], *c.placementKey);
    }
    // Version 3 names every table's units; the bytes only when not the defaults.
    EXPECT_EQ(well.contains("timeDepthUnits"), c.version == 3);
    const json& options = file["well"]["options"];
    EXPECT_EQ(options.contains("xByte"), c.xByte != kCdpXByte);
    EXPECT_EQ(options.contains("yByte"), c.yByte != kCdpYByte);
    if (c.xByte != kCdpXByte) {
        EXPECT_EQ(options["xByte"], c.xByte);
    }
    if (c.yByte != kCdpYByte) {
        EXPECT_EQ(options["yByte"], c.yByte);
    }
    // The rows are the used wells: none written, none read.
    EXPECT_EQ(file.contains("wellRows"), c.version >= 2);
    const DesignSessionRecord read = ParseSessionText(text, kSessionPlacementPath);
    EXPECT_EQ(read, record);
    EXPECT_EQ(SessionText(read, kSessionPlacementPath), text);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, SessionPlacementFile,
    ::testing::Values(
        SessionPlacementCase{"nothing_given", WellTracePlacement{}, 181, 185, 1, nullptr,
                             std::nullopt},
        SessionPlacementCase{"lines", LinesPlacement(1002, -7), 181, 185, 1,
                             json::array({1002, -7}), std::nullopt},
        SessionPlacementCase{"position", PositionPlacement(17), 181, 185, 3, nullptr, "trace:17"},
        SessionPlacementCase{"nearest_as_given", XyPlacement(), 181, 185, 3, nullptr, "xy"},
        SessionPlacementCase{"none", NonePlacement(), 181, 185, 3, nullptr, "none"},
        SessionPlacementCase{"x_byte", WellTracePlacement{}, 73, 185, 3, nullptr, std::nullopt},
        SessionPlacementCase{"y_byte_with_lines", LinesPlacement(1, 2), 181, 77, 3,
                             json::array({1, 2}), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A file damaged by hand is refused naming the key.
TEST(SessionPlacementRefusal, NamesTheKey) {
    const std::string text =
        SessionText(SessionPlacementRecord(PositionPlacement(3), 181, 185), kSessionPlacementPath);
    struct Row {
        const char* key;
        json value;
        const char* message;
    };
    const Row rows[] = {
        {"placement", "trace:0",
         "the key \"well.wells[0].placement\" must be IL:XL, trace:T (T from 1), xy or none, not "
         "\"trace:0\""},
        {"placement", 3, "the key \"well.wells[0].placement\" must be"},
        {"volumeTrace", json::array({1, 2}),
         "the key \"well.wells[0].placement\" must not be given with a \"volumeTrace\""},
        {"xByte", 238, "the key \"well.options.xByte\""},
        {"yByte", 0, "the key \"well.options.yByte\""},
    };
    for (const Row& row : rows) {
        json file = json::parse(text);
        const std::string key = row.key;
        if (key == "xByte" || key == "yByte") {
            file["well"]["options"][key] = row.value;
        } else {
            file["well"]["wells"][0][key] = row.value;
        }
        try {
            ParseSessionText(file.dump(), kSessionPlacementPath);
            ADD_FAILURE() << key << " " << row.value;
        } catch (const UserError& e) {
            EXPECT_NE(std::string(e.what()).find(row.message), std::string::npos) << e.what();
        }
    }
}

// Before version 3 the keys are unknown: a file of version 2 holding them is
// read as if they were absent.
TEST(SessionPlacementVersionTwo, IgnoresTheNewKeys) {
    DesignSessionRecord record = SessionPlacementRecord(WellTracePlacement{}, 181, 185);
    std::vector<SessionWellRow> rows = SessionRowsOfUsedWells(record);
    rows[0].used = false;
    SetSessionWellRows(record, rows);
    json file = json::parse(SessionText(record, kSessionPlacementPath));
    ASSERT_EQ(file["version"], 2);
    file["well"]["wells"][0]["placement"] = "none";
    file["well"]["options"]["xByte"] = 73;
    file["well"]["options"]["yByte"] = 77;
    file["wellRows"][0]["placement"] = "trace:3";
    EXPECT_EQ(ParseSessionText(file.dump(), kSessionPlacementPath), record);
}

// The Wells window's trace text against the row's parts.
TEST(SessionPlacementRowText, SplitsTheLinesFormAndKeepsTheRest) {
    struct Row {
        const char* text;
        const char* inlineText;
        const char* crosslineText;
        const char* placementText;
    };
    const Row rows[] = {
        {"", "", "", ""},
        {"1002:-7", "1002", "-7", ""},
        {" 12x:", " 12x", "", ""},
        {":5", "", "5", ""},
        {"trace:17", "", "", "trace:17"},
        {" Trace :x", "", "", " Trace :x"},
        {"xy", "", "", "xy"},
        {"none", "", "", "none"},
        {":", "", "", ":"},
        {"1:2:3", "", "", "1:2:3"},
        {"120", "", "", "120"},
    };
    for (const Row& row : rows) {
        SessionWellRow parts;
        parts.inlineText = "stale";
        SetSessionRowTraceText(parts, row.text);
        EXPECT_EQ(parts.inlineText, row.inlineText) << row.text;
        EXPECT_EQ(parts.crosslineText, row.crosslineText) << row.text;
        EXPECT_EQ(parts.placementText, row.placementText) << row.text;
        EXPECT_EQ(SessionRowTraceText(parts), row.text);
    }
}

// Rows whose text is no IL:XL are written with "placement" as version 3 and
// read back as typed; the used wells' rows carry their placements' texts.
TEST(SessionPlacementRowText, RowsReadBackAsTyped) {
    DesignSessionRecord record = SessionPlacementRecord(NonePlacement(), 181, 185);
    const std::vector<SessionWellRow> usedRows = SessionRowsOfUsedWells(record);
    ASSERT_EQ(usedRows.size(), 1u);
    EXPECT_EQ(SessionRowTraceText(usedRows[0]), "none");

    record = SessionPlacementRecord(LinesPlacement(4, 5), 181, 185);
    std::vector<SessionWellRow> rows = SessionRowsOfUsedWells(record);
    rows.push_back(rows[0]);
    rows[1].used = false;
    SetSessionRowTraceText(rows[1], "trace:x");
    SetSessionWellRows(record, rows);
    const std::string text = SessionText(record, kSessionPlacementPath);
    const json file = json::parse(text);
    EXPECT_EQ(file["version"], 3);
    EXPECT_EQ(file["wellRows"][0]["inline"], "4");
    EXPECT_FALSE(file["wellRows"][0].contains("placement"));
    EXPECT_EQ(file["wellRows"][1]["placement"], "trace:x");
    const DesignSessionRecord read = ParseSessionText(text, kSessionPlacementPath);
    EXPECT_EQ(SessionWellRows(read), rows);
}

} // namespace
} // namespace nivra
