// The units of each well's time-depth table in the session file: tables in
// metres and seconds leave the file as version 1 writes it; any other unit
// makes a version-3 file that names every well's units, carries the rows and
// reads back to the same record; an older version reads as metres and
// seconds; a unit outside its list is refused naming the key. The Wells
// window's rows carry their tables' units the same way: a row in other units
// makes version 3 with the units of every row, rows of version 2 read as
// metres and seconds.

#include "engine/session/session_file.h"

#include "engine/core/user_error.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace nivra {
namespace {

using nlohmann::json;

const std::string kTableUnitsSessionPath = "/projects/north/design.nivra";

FileFingerprint TableUnitsFingerprint(std::int64_t size) {
    return {size, 42, std::string(64, 'e'), true};
}

// Two wells from logs, the second one's table in the units given.
DesignSessionRecord TableUnitsRecord(TimeDepthUnits second) {
    DesignSessionRecord record;
    SessionWellInput well;
    well.wells.push_back({{"/projects/north/wells/a.las", TableUnitsFingerprint(10)},
                          {"/data/a_td.txt", TableUnitsFingerprint(11)},
                          LinesPlacement(1002, -7),
                          {}});
    well.wells.push_back({{"/data/b.las", TableUnitsFingerprint(12)},
                          {"/data/b_td.txt", TableUnitsFingerprint(13)},
                          WellTracePlacement{},
                          second});
    well.logOptions.windowS = {0.5, 1.5};
    well.logOptions.sampleInterval = 0.004;
    record.well = well;
    record.samplesText = "51";
    return record;
}

TEST(SessionTableUnits, TablesInMetresAndSecondsKeepVersionOne) {
    const std::string text = SessionText(TableUnitsRecord({}), kTableUnitsSessionPath);
    EXPECT_NE(text.find("\n  \"version\": 1,\n"), std::string::npos);
    EXPECT_EQ(text.find("timeDepthUnits"), std::string::npos);
    EXPECT_EQ(text.find("wellRows"), std::string::npos);
}

TEST(SessionTableUnits, OtherUnitsMakeVersionThreeThatReadsBack) {
    const TimeDepthUnits feetAndMs{TableDepthUnit::Feet, TableTimeUnit::Milliseconds};
    const DesignSessionRecord record = TableUnitsRecord(feetAndMs);
    const std::string text = SessionText(record, kTableUnitsSessionPath);
    const json top = json::parse(text);
    EXPECT_EQ(top["version"], 3);
    const json& wells = top["well"]["wells"];
    ASSERT_EQ(wells.size(), 2u);
    EXPECT_EQ(wells[0]["timeDepthUnits"], json({{"time", "s"}, {"depth", "m"}}));
    EXPECT_EQ(wells[1]["timeDepthUnits"], json({{"time", "ms"}, {"depth", "ft"}}));
    // From version 2 on the rows are written; here they are the used wells'.
    ASSERT_TRUE(top.contains("wellRows"));
    EXPECT_EQ(top["wellRows"].size(), 2u);

    const DesignSessionRecord read = ParseSessionText(text, kTableUnitsSessionPath);
    EXPECT_EQ(read, record);
    EXPECT_EQ(read.well->wells[1].timeDepthUnits, feetAndMs);
    EXPECT_FALSE(read.wellRows.has_value()); // the rows are the used wells
    EXPECT_EQ(SessionText(read, kTableUnitsSessionPath), text);
}

TEST(SessionTableUnits, EarlierVersionsReadAsMetresAndSeconds) {
    // A version-2 file that happens to hold the key: a reader of version 2
    // never knew it, so it means nothing there.
    json top = json::parse(SessionText(
        TableUnitsRecord({TableDepthUnit::Feet, TableTimeUnit::Seconds}), kTableUnitsSessionPath));
    top["version"] = 2;
    const DesignSessionRecord read = ParseSessionText(top.dump(2), kTableUnitsSessionPath);
    for (const SessionWell& w : read.well->wells) {
        EXPECT_EQ(w.timeDepthUnits, TimeDepthUnits{});
    }
}

TEST(SessionTableUnits, AUnitOutsideItsListIsRefusedNamingTheKey) {
    const struct {
        const char* key;
        const char* word;
        const char* says;
    } cases[] = {
        {"time", "min", "the key \"well.wells[1].timeDepthUnits.time\" is \"min\"; expected"},
        {"depth", "yd", "the key \"well.wells[1].timeDepthUnits.depth\" is \"yd\"; expected"},
    };
    for (const auto& c : cases) {
        json top = json::parse(
            SessionText(TableUnitsRecord({TableDepthUnit::Feet, TableTimeUnit::Milliseconds}),
                        kTableUnitsSessionPath));
        top["well"]["wells"][1]["timeDepthUnits"][c.key] = c.word;
        try {
            ParseSessionText(top.dump(2), kTableUnitsSessionPath);
            ADD_FAILURE() << c.key << ": accepted";
        } catch (const UserError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    json missing = json::parse(SessionText(
        TableUnitsRecord({TableDepthUnit::Feet, TableTimeUnit::Seconds}), kTableUnitsSessionPath));
    missing["well"]["wells"][0].erase("timeDepthUnits");
    EXPECT_THROW(ParseSessionText(missing.dump(2), kTableUnitsSessionPath), UserError);
}

// The rows of TableUnitsRecord's two wells plus an unticked third, whose
// table is in the units given; the first two in metres and seconds.
std::vector<SessionWellRow> TableUnitsRows(TimeDepthUnits third) {
    std::vector<SessionWellRow> rows = SessionRowsOfUsedWells(TableUnitsRecord({}));
    SessionWellRow extra;
    extra.lasPath = "/data/c.las";
    extra.timeDepthPath = "/data/c_td.txt";
    extra.used = false;
    extra.inlineText = " 12";
    extra.timeDepthUnits = third;
    rows.push_back(extra);
    return rows;
}

TEST(SessionTableUnits, RowsCarryTheUsedWellsUnits) {
    const TimeDepthUnits feet{TableDepthUnit::Feet, TableTimeUnit::Seconds};
    const std::vector<SessionWellRow> rows = SessionRowsOfUsedWells(TableUnitsRecord(feet));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].timeDepthUnits, TimeDepthUnits{});
    EXPECT_EQ(rows[1].timeDepthUnits, feet);
    // Rows that are the used wells, units included, are recorded as none.
    DesignSessionRecord record = TableUnitsRecord(feet);
    SetSessionWellRows(record, rows);
    EXPECT_FALSE(record.wellRows.has_value());
    // A row whose units alone differ is a row of its own.
    std::vector<SessionWellRow> otherUnits = rows;
    otherUnits[1].timeDepthUnits = {};
    SetSessionWellRows(record, otherUnits);
    EXPECT_TRUE(record.wellRows.has_value());
}

TEST(SessionTableUnits, ARowInOtherUnitsMakesVersionThreeThatReadsBack) {
    const TimeDepthUnits msAndFeet{TableDepthUnit::Feet, TableTimeUnit::Milliseconds};
    DesignSessionRecord record = TableUnitsRecord({});
    SetSessionWellRows(record, TableUnitsRows(msAndFeet));
    const std::string text = SessionText(record, kTableUnitsSessionPath);
    const json top = json::parse(text);
    EXPECT_EQ(top["version"], 3);
    const json& rows = top["wellRows"];
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["timeDepthUnits"], json({{"time", "s"}, {"depth", "m"}}));
    EXPECT_EQ(rows[2]["timeDepthUnits"], json({{"time", "ms"}, {"depth", "ft"}}));
    // The used wells are in metres and seconds, said as such in version 3.
    EXPECT_EQ(top["well"]["wells"][1]["timeDepthUnits"], json({{"time", "s"}, {"depth", "m"}}));

    const DesignSessionRecord read = ParseSessionText(text, kTableUnitsSessionPath);
    EXPECT_EQ(read, record);
    EXPECT_EQ(SessionText(read, kTableUnitsSessionPath), text);

    json missing = top;
    missing["wellRows"][2].erase("timeDepthUnits");
    try {
        ParseSessionText(missing.dump(2), kTableUnitsSessionPath);
        ADD_FAILURE() << "a version-3 row without units was accepted";
    } catch (const UserError& e) {
        EXPECT_NE(std::string(e.what()).find("wellRows[2].timeDepthUnits"), std::string::npos)
            << e.what();
    }
}

TEST(SessionTableUnits, RowsInMetresAndSecondsStayVersionTwo) {
    DesignSessionRecord record = TableUnitsRecord({});
    SetSessionWellRows(record, TableUnitsRows({}));
    const std::string text = SessionText(record, kTableUnitsSessionPath);
    EXPECT_NE(text.find("\n  \"version\": 2,\n"), std::string::npos);
    EXPECT_EQ(text.find("timeDepthUnits"), std::string::npos);
}

TEST(SessionTableUnits, RowsOfVersionTwoReadAsMetresAndSeconds) {
    DesignSessionRecord record = TableUnitsRecord({});
    SetSessionWellRows(record, TableUnitsRows({TableDepthUnit::Feet, TableTimeUnit::Milliseconds}));
    json top = json::parse(SessionText(record, kTableUnitsSessionPath));
    top["version"] = 2;
    const DesignSessionRecord read = ParseSessionText(top.dump(2), kTableUnitsSessionPath);
    const std::vector<SessionWellRow> rows = SessionWellRows(read);
    ASSERT_EQ(rows.size(), 3u);
    for (const SessionWellRow& row : rows) {
        EXPECT_EQ(row.timeDepthUnits, TimeDepthUnits{}) << row.lasPath;
    }
}

} // namespace
} // namespace nivra
