// The Wells window's rows in the session file: a version-1 file still opens
// and its rows are its used wells; rows that are the used wells leave the
// file exactly as version 1 writes it; rows that differ make a version-2 file
// with "wellRows" that reads back to the same rows; a damaged row is refused
// naming the key.

#include "engine/session/session_file.h"

#include "engine/core/user_error.h"
#include "tests/engine/refusal_case.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace nivra {
namespace {

using nlohmann::json;
using testing::RefusalCase;

// Builds session records and row lists in memory, turns them into text with SessionText and back
// with ParseSessionText, and compares both ends. WellRowsRecord and WellRowsOfBoth describe the
// same two wells and have to stay in step: the tests of equal rows compare them directly, and the
// tests of differing or damaged rows start from them and change one thing. SetSessionWellRows
// decides whether a record stores rows at all, and SessionWellRows gives the rows back, from the
// used wells when none are stored.
const std::string kWellRowsSessionPath = "/projects/north/design.nivra";

// A version-1 file as the workbench wrote it before rows were recorded: two
// wells from logs, the first with its trace, the second without.
constexpr const char* kWellRowsVersionOneText = R"({
  "format": "nivra-session",
  "version": 1,
  "decimalSeparator": ".",
  "thousandsSeparator": ",",
  "seismic": null,
  "well": {
    "kind": "las-logs",
    "file": null,
    "wells": [
      {
        "las": {"path": "wells/a.las", "sizeBytes": 10, "modifiedNs": 5,
                "sha256": "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef",
                "hashed": "whole"},
        "timeDepth": {"path": "/data/a_td.txt", "sizeBytes": 11, "modifiedNs": 6,
                      "sha256": "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                      "hashed": "whole"},
        "volumeTrace": [1002, -7]
      },
      {
        "las": {"path": "/data/b.las", "sizeBytes": 12, "modifiedNs": 7,
                "sha256": "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
                "hashed": "whole"},
        "timeDepth": {"path": "/data/b_td.txt", "sizeBytes": 13, "modifiedNs": 8,
                      "sha256": "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
                      "hashed": "whole"},
        "volumeTrace": null
      }
    ],
    "options": {"windowS": [0.5, 1.5], "sampleIntervalS": 0.004, "nfft": null,
                "impedanceCurve": null, "densityCurve": "RHOB", "sonicCurve": "DT"}
  },
  "design": {"mode": "CI", "confirmedKaiserBeta": 50, "runBetaText": "50", "polarity": "USA",
             "amplitudeThreshold": 0.25, "regressionLowLog10": 0.5,
             "regressionHighLog10": 1.5, "fitPointsSelectedByLimits": false,
             "lengthStartS": -0.1, "lengthEndS": 0.1, "samplesText": "51"},
  "display": {"grid": true, "legend": true, "kaiserCurve": true, "legendCorner": "top-right"},
  "window": null
}
)";

// The size is the one part that varies, so the four files of WellRowsRecord, sizes 10 to 13, carry
// four different fingerprints.
FileFingerprint WellRowsFingerprint(std::int64_t size) {
    return {size, 42, std::string(64, 'd'), true};
}

// Two wells from logs: a.las with its trace 1002 / -7, b.las without.
DesignSessionRecord WellRowsRecord() {
    // The a.las path lies beneath the folder of kWellRowsSessionPath and the other three lie
    // outside it, so one record covers both relative and absolute paths in the text.
    DesignSessionRecord record;
    SessionWellInput well;
    well.wells.push_back({{"/projects/north/wells/a.las", WellRowsFingerprint(10)},
                          {"/data/a_td.txt", WellRowsFingerprint(11)},
                          LinesPlacement(1002, -7)});
    // A default placement stands for a well without a trace; its row in WellRowsOfBoth has empty
    // inline and crossline texts.
    well.wells.push_back({{"/data/b.las", WellRowsFingerprint(12)},
                          {"/data/b_td.txt", WellRowsFingerprint(13)},
                          WellTracePlacement{}});
    well.logOptions.windowS = {0.5, 1.5};
    well.logOptions.sampleInterval = 0.004;
    record.well = well;
    record.samplesText = "51";
    return record;
}

// The rows of WellRowsRecord's two wells, as the Wells window shows them.
std::vector<SessionWellRow> WellRowsOfBoth() {
    // The trace numbers are texts and must be spelled as the plain numbers, "1002" and "-7". A
    // spelling such as " 1002" counts as a different row, as the case trace_typed_with_blanks
    // shows.
    return {{"/projects/north/wells/a.las", "/data/a_td.txt", true, "1002", "-7"},
            {"/data/b.las", "/data/b_td.txt", true, "", ""}};
}

TEST(SessionWellRowsFile, VersionOneFileStillOpensWithItsUsedWellsAsRows) {
    const DesignSessionRecord read =
        ParseSessionText(kWellRowsVersionOneText, kWellRowsSessionPath);
    // No rows are stored for this file, so the rows compared below are derived from the used
    // wells.
    EXPECT_FALSE(read.wellRows.has_value());
    ASSERT_TRUE(read.well.has_value());
    ASSERT_EQ(read.well->wells.size(), 2u);
    // The relative path is joined to the session's folder.
    const std::vector<SessionWellRow> expected = WellRowsOfBoth();
    EXPECT_EQ(SessionWellRows(read), expected);

    // Version 1 knows no rows: a key of that name is one it ignores.
    json withRows = json::parse(kWellRowsVersionOneText);
    // This row lacks every key but "las". In a version-2 file a row with a missing key is refused,
    // so a successful parse shows that the reader did not look at it.
    withRows["wellRows"] = json::array({{{"las", "x.las"}}});
    EXPECT_EQ(ParseSessionText(withRows.dump(), kWellRowsSessionPath), read);
}

TEST(SessionWellRowsFile, RowsThatAreTheUsedWellsAreWrittenExactlyAsVersionOne) {
    const DesignSessionRecord plain = WellRowsRecord();
    // The text of a record that never had rows set is the yardstick for the byHand record further
    // down.
    const std::string today = SessionText(plain, kWellRowsSessionPath);
    EXPECT_NE(today.find("\n  \"version\": 1,\n"), std::string::npos);
    EXPECT_EQ(today.find("wellRows"), std::string::npos);

    DesignSessionRecord kept = plain;
    // Equal rows are dropped when they are set, so the record holds none and stays equal to one
    // that never had any.
    SetSessionWellRows(kept, WellRowsOfBoth());
    EXPECT_FALSE(kept.wellRows.has_value());
    // Set by hand, equal rows still write the version-1 text.
    DesignSessionRecord byHand = plain;
    // Assigning the field goes round SetSessionWellRows, so here SessionText itself must notice
    // that the rows say nothing new.
    byHand.wellRows = WellRowsOfBoth();
    EXPECT_EQ(SessionText(byHand, kWellRowsSessionPath), today);

    // No well and no rows, a text well spectrum and no rows: version 1 too.
    DesignSessionRecord nothing;
    // An empty list matches a record without wells. The case no_row_left is the opposite: there
    // the wells remain, so an empty list differs and is stored.
    nothing.wellRows = std::vector<SessionWellRow>{};
    EXPECT_EQ(SessionText(nothing, kWellRowsSessionPath),
              SessionText(DesignSessionRecord{}, kWellRowsSessionPath));
}

// Rows that differ from the used wells, each written as version 2.
struct WellRowsCase {
    const char* name;
    // Gets the record as well as the rows, because some cases change the loaded well and not just
    // the rows beside it.
    std::function<void(DesignSessionRecord&, std::vector<SessionWellRow>&)> change;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WellRowsCase. It prints the case name where a failure message shows the parameter.
void PrintTo(const WellRowsCase& c, std::ostream* os) {
    *os << c.name;
}

class SessionWellRowsDiffering : public ::testing::TestWithParam<WellRowsCase> {};

TEST_P(SessionWellRowsDiffering, AreWrittenAsVersionTwoAndReadBack) {
    DesignSessionRecord record = WellRowsRecord();
    std::vector<SessionWellRow> rows = WellRowsOfBoth();
    // The change comes before the rows are set, because SetSessionWellRows compares them with the
    // wells the record holds at that moment.
    GetParam().change(record, rows);
    SetSessionWellRows(record, rows);
    // Without stored rows the text would be version 1 and hold no "wellRows" to look into, so the
    // test stops here.
    ASSERT_TRUE(record.wellRows.has_value());

    const std::string text = SessionText(record, kWellRowsSessionPath);
    const json j = json::parse(text);
    EXPECT_EQ(j["version"], 2);
    // The new key follows "well", each row's keys in the documented order.
    std::vector<std::string> topKeys;
    for (const auto& item : j.items()) {
        topKeys.push_back(item.key());
    }
    const auto well = std::find(topKeys.begin(), topKeys.end(), "well");
    ASSERT_NE(well, topKeys.end());
    EXPECT_EQ(*(well + 1), "wellRows");
    // The sizes must match before the loop, since indexing a const json array past its end is
    // undefined.
    ASSERT_EQ(j["wellRows"].size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const json& row = j["wellRows"][i];
        EXPECT_EQ(row["use"], rows[i].used);
        EXPECT_EQ(row["inline"], rows[i].inlineText);
        EXPECT_EQ(row["crossline"], rows[i].crosslineText);
    }
    // Skipped when the rows were cleared or swapped, because a.las is then not the first row.
    if (!rows.empty() && rows[0].lasPath == "/projects/north/wells/a.las") {
        EXPECT_EQ(j["wellRows"][0]["las"], "wells/a.las"); // beneath the session's folder
        EXPECT_EQ(j["wellRows"][0]["timeDepth"], "/data/a_td.txt");
    }
    const DesignSessionRecord read = ParseSessionText(text, kWellRowsSessionPath);
    // The record comparison covers the whole file, the next one the rows as a caller gets them.
    EXPECT_EQ(read, record);
    EXPECT_EQ(SessionWellRows(read), rows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SessionWellRowsDiffering,
    ::testing::Values(
        WellRowsCase{"unticked_well_added",
                     [](DesignSessionRecord&, std::vector<SessionWellRow>& rows) {
                         // "12x" is no number. It has to survive the round trip, because a row
                         // keeps the typed text and not a parsed value.
                         rows.push_back({"/data/c.las", "/data/c_td.txt", false, "12x", ""});
                     }},
        WellRowsCase{
            "used_well_unticked",
            [](DesignSessionRecord&, std::vector<SessionWellRow>& rows) { rows[1].used = false; }},
        WellRowsCase{"trace_typed_with_blanks",
                     [](DesignSessionRecord&, std::vector<SessionWellRow>& rows) {
                         rows[0].inlineText = " 1002";
                     }},
        WellRowsCase{"unplaced_well_kept_as_typed",
                     [](DesignSessionRecord&, std::vector<SessionWellRow>& rows) {
                         // The row is ticked and has a trace typed, while its used well has no
                         // placement, so the texts alone make the rows differ.
                         rows[1].inlineText = "99999";
                         rows[1].crosslineText = "-99999";
                     }},
        WellRowsCase{"rows_in_another_order",
                     [](DesignSessionRecord&, std::vector<SessionWellRow>& rows) {
                         // Same two wells, same contents: the order by itself is enough for the
                         // rows to be stored.
                         std::swap(rows[0], rows[1]);
                     }},
        WellRowsCase{"no_row_left",
                     [](DesignSessionRecord&, std::vector<SessionWellRow>& rows) { rows.clear(); }},
        WellRowsCase{"rows_beside_a_text_well_spectrum",
                     [](DesignSessionRecord& record, std::vector<SessionWellRow>&) {
                         // The record now has a spectrum file and an empty well list, so the two
                         // ticked rows match no used well.
                         record.well = SessionWellInput{
                             SessionFile{"/data/w.txt", WellRowsFingerprint(3)}, {}, {}};
                     }},
        WellRowsCase{"rows_and_no_well_loaded",
                     [](DesignSessionRecord& record, std::vector<SessionWellRow>& rows) {
                         // With the well gone the rows are all that is left of it. The second one
                         // stays ticked although nothing is loaded.
                         record.well.reset();
                         rows[0].used = false;
                     }}),
    [](const ::testing::TestParamInfo<WellRowsCase>& info) { return info.param.name; });

TEST(SessionWellRowsFile, VersionTwoRowsThatAreTheUsedWellsReadAsNone) {
    json j = json::parse(SessionText(WellRowsRecord(), kWellRowsSessionPath));
    // The version is raised by hand, because SessionText writes version 1 for this record.
    j["version"] = 2;
    j["wellRows"] = json::array();
    for (const SessionWellRow& row : WellRowsOfBoth()) {
        // The paths go in as absolute ones, a.las included, although SessionText would shorten
        // that one. Both forms must read to the same row.
        j["wellRows"].push_back({{"las", row.lasPath},
                                 {"timeDepth", row.timeDepthPath},
                                 {"use", row.used},
                                 {"inline", row.inlineText},
                                 {"crossline", row.crosslineText}});
    }
    const DesignSessionRecord read = ParseSessionText(j.dump(2), kWellRowsSessionPath);
    EXPECT_FALSE(read.wellRows.has_value());
    EXPECT_EQ(read, WellRowsRecord());
}

// Returns a valid version-2 text after `change` has damaged its parsed form. The second row is
// unticked because rows equal to the used wells would write version 1, with no "wellRows" to
// damage.
std::string WellRowsVersionTwo(const std::function<void(json&)>& change) {
    DesignSessionRecord record = WellRowsRecord();
    std::vector<SessionWellRow> rows = WellRowsOfBoth();
    rows[1].used = false;
    SetSessionWellRows(record, rows);
    json j = json::parse(SessionText(record, kWellRowsSessionPath));
    change(j);
    return j.dump(2);
}

// Each case breaks one key of an otherwise good text, so the message can come from that key alone.
// Row numbers in the messages count from 0: damage to the second row is reported as "wellRows[1]".
std::vector<RefusalCase> DamagedWellRowsCases() {
    return {
        {"rows_missing", WellRowsVersionTwo([](json& j) { j.erase("wellRows"); }), 0,
         "the key \"wellRows\" is missing"},
        {"rows_null", WellRowsVersionTwo([](json& j) { j["wellRows"] = nullptr; }), 0,
         "the key \"wellRows\""},
        {"row_not_an_object", WellRowsVersionTwo([](json& j) { j["wellRows"][1] = 5; }), 0,
         "the key \"wellRows[1]\" must be an object"},
        {"tick_as_text", WellRowsVersionTwo([](json& j) { j["wellRows"][0]["use"] = "yes"; }), 0,
         "the key \"wellRows[0].use\" must be true or false"},
        {"inline_as_number", WellRowsVersionTwo([](json& j) { j["wellRows"][1]["inline"] = 12; }),
         0, "the key \"wellRows[1].inline\""},
        {"crossline_missing",
         WellRowsVersionTwo([](json& j) { j["wellRows"][0].erase("crossline"); }), 0,
         "the key \"wellRows[0].crossline\" is missing"},
        {"empty_las_path", WellRowsVersionTwo([](json& j) { j["wellRows"][1]["las"] = ""; }), 0,
         "the key \"wellRows[1].las\" must not be empty"},
    };
}

class SessionWellRowsDamaged : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(SessionWellRowsDamaged, IsRefusedNamingTheKey) {
    // The second argument carries the quoted session path that goes with the refusal; the lambda
    // runs the parser on the damaged text of the case.
    testing::ExpectRefusal(
        GetParam(), "Session file " + QuotedPath(kWellRowsSessionPath),
        [](const std::string& text) { ParseSessionText(text, kWellRowsSessionPath); });
}

INSTANTIATE_TEST_SUITE_P(Cases, SessionWellRowsDamaged, ::testing::ValuesIn(DamagedWellRowsCases()),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) {
                             // The case name becomes part of the test name, so it must be unique
                             // within the list and hold no blanks.
                             return info.param.name;
                         });

} // namespace
} // namespace nivra
