// Time-depth tables as the tools read them: a messy table (a header, repeated
// rows, rows out of depth order) gives the same files, byte for byte, as the
// same table cleaned by hand, and standard error says what was cleaned; a
// table in milliseconds and feet gives the spectrum of the table converted by
// hand, within rounding; the unit options pair with the tables; a table whose
// times look like milliseconds is refused with the option that reads them so.

#include "tests/cli/tab_columns.h"
#include "tests/cli/tool_paths.h"
#include "tests/cli/tool_run.h"
#include "tests/cli/well_log_fixture.h"
#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace nivra {
namespace {

using testing::FixtureWellFiles;
using testing::ReadBytes;
using testing::TempFolder;
using testing::ToolOutcome;
using testing::WriteBytes;

// A table in metres and seconds that bends (three slopes), cleaned by hand,
// and the same pairs as an export writes them: a header, one row three
// times, the last row out of depth order.
constexpr const char* kTdToolHandCleaned = "0 0\n609.6 0.42\n1524 1.01\n3048 1.9\n";
constexpr const char* kTdToolMessy =
    "Depth(m) Time(s)\n0 0\n609.6 0.42\n609.6 0.42\n609.6 0.42\n3048 1.9\n1524 1.01\n";
constexpr const char* kTdToolMessyNotice =
    "1 header line skipped, 2 repeated rows kept once, 1 row out of depth order placed by depth";
// The hand-cleaned table in feet (x 0.3048 gives its metres) and
// milliseconds, with the same mess.
constexpr const char* kTdToolMessyFeetMs =
    "MD TWT\n0 0\n2000 420\n2000 420\n2000 420\n10000 1900\n5000 1010\n";

// Levels from tables converted by hand and by the reader differ by the
// rounding of one product per pair, far below what a level shows.
constexpr double kTdToolUnitsToleranceDb = 1e-6;

class TdToolsFixture : public ::testing::Test {
protected:
    std::string At(const std::string& name) const { return (folder_.Path() / name).string(); }

    ToolOutcome Run(const std::string& program, std::vector<std::string> args) const {
        args.insert(args.begin(), program);
        return testing::RunTool(args, scratch_.Path());
    }

    // Fixture well `well` with its table replaced by text.
    FixtureWellFiles Well(int well, const std::string& table) const {
        const FixtureWellFiles files = testing::WriteFixtureWell(folder_.Path(), well);
        WriteBytes(files.td, table);
        return files;
    }

    // nivra-well on the wells with extra options; the spectrum file's text.
    std::string WellSpectrum(const std::vector<FixtureWellFiles>& wells,
                             const std::vector<std::string>& extra,
                             ToolOutcome* outcome = nullptr) {
        std::vector<std::string> args;
        for (const FixtureWellFiles& w : wells) {
            args.insert(args.end(), {"--las", w.las, "--td", w.td});
        }
        const std::string out = At("WELL.txt");
        args.insert(args.end(), {"--window", testing::kWellWindow, "--dt", "0.004", "-o", out});
        args.insert(args.end(), extra.begin(), extra.end());
        const ToolOutcome o = Run(kWellProgram, args);
        EXPECT_EQ(o.status, 0) << o.err;
        if (outcome) {
            *outcome = o;
        }
        return ReadBytes(out);
    }

    TempFolder folder_;
    TempFolder scratch_;
};

TEST_F(TdToolsFixture, WellToolGivesTheHandCleanedSpectrumAndSaysWhatItCleaned) {
    const FixtureWellFiles well = Well(0, kTdToolHandCleaned);
    ToolOutcome byHand;
    const std::string expected = WellSpectrum({well}, {}, &byHand);
    EXPECT_EQ(byHand.err, "");

    WriteBytes(well.td, kTdToolMessy);
    ToolOutcome messy;
    EXPECT_EQ(WellSpectrum({well}, {}, &messy), expected);
    EXPECT_EQ(messy.err, "W0_td.txt: " + std::string(kTdToolMessyNotice) + "\n");
    EXPECT_TRUE(testing::IsOneLine(messy.out)) << messy.out;

    // The same mess in milliseconds and feet, its units given once for all
    // tables.
    WriteBytes(well.td, kTdToolMessyFeetMs);
    ToolOutcome converted;
    const std::string fromFeet =
        WellSpectrum({well}, {"--td-time-unit", "ms", "--td-depth-unit", "ft"}, &converted);
    EXPECT_EQ(converted.err, "W0_td.txt: " + std::string(kTdToolMessyNotice) + "\n");
    const auto want = testing::TabColumns(expected);
    const auto got = testing::TabColumns(fromFeet);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) {
        ASSERT_EQ(got[k].size(), 2u) << k;
        EXPECT_EQ(got[k][0], want[k][0]) << k;
        EXPECT_NEAR(got[k][1], want[k][1], kTdToolUnitsToleranceDb) << k;
    }
}

// Repeated unit options pair with the tables in order: a table in seconds and
// metres beside one in milliseconds and feet gives the two wells' spectrum
// from their hand-made tables.
TEST_F(TdToolsFixture, UnitsRepeatPerTableInOrder) {
    const FixtureWellFiles a = Well(0, kTdToolHandCleaned);
    const FixtureWellFiles b = Well(1, kTdToolHandCleaned);
    const std::string expected = WellSpectrum({a, b}, {});
    WriteBytes(b.td, kTdToolMessyFeetMs);
    ToolOutcome mixed;
    const std::string got = WellSpectrum({a, b},
                                         {"--td-time-unit", "s", "--td-depth-unit", "m",
                                          "--td-time-unit", "ms", "--td-depth-unit", "ft"},
                                         &mixed);
    EXPECT_EQ(mixed.err, "W1_td.txt: " + std::string(kTdToolMessyNotice) + "\n");
    const auto want = testing::TabColumns(expected);
    const auto have = testing::TabColumns(got);
    ASSERT_EQ(have.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) {
        EXPECT_NEAR(have[k][1], want[k][1], kTdToolUnitsToleranceDb) << k;
    }
}

TEST_F(TdToolsFixture, TimesInMillisecondsReadAsSecondsAreRefusedWithTheOption) {
    const FixtureWellFiles well = Well(0, "0 0\n609.6 420\n1524 1010\n3048 1900\n");
    const ToolOutcome o =
        Run(kWellProgram, {"--las", well.las, "--td", well.td, "--window", testing::kWellWindow,
                           "--dt", "0.004", "-o", At("WELL.txt")});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "Time-depth table \"W0_td.txt\", line 4: the time 1900 s is above 20 s, "
                     "longer than any two-way time: the times look like milliseconds: "
                     "--td-time-unit ms\n");
    EXPECT_EQ(o.out, "");
}

TEST_F(TdToolsFixture, ConflictsNameBothLines) {
    const FixtureWellFiles well = Well(0, "0 0\n609.6 0.42\n1524 1.01\n609.6 0.43\n3048 1.9\n");
    const ToolOutcome o =
        Run(kWellProgram, {"--las", well.las, "--td", well.td, "--window", testing::kWellWindow,
                           "--dt", "0.004", "-o", At("WELL.txt")});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "Time-depth table \"W0_td.txt\", lines 2 and 4: the depth 609.6 m has two "
                     "times, 0.42 s and 0.43 s\n");
}

// The design from a messy table is the design from its hand-cleaned form:
// the same operator, the same report but for what the well's line adds, and
// the notice on standard error.
TEST_F(TdToolsFixture, DesignReportSaysWhatWasCleanedAndNothingElseChanges) {
    const FixtureWellFiles well = Well(0, kTdToolHandCleaned);
    const auto design = [&](const std::string& tag, ToolOutcome& o) {
        o = Run(kDesignProgram,
                {kSeismicExample, "--well-las", well.las, "--well-td", well.td, "--well-window",
                 testing::kWellWindow, "--samples", "101", "--operator", At("op_" + tag + ".txt"),
                 "--report", At("report_" + tag + ".txt")});
        EXPECT_EQ(o.status, 0) << o.err;
    };
    ToolOutcome byHand;
    design("hand", byHand);
    EXPECT_EQ(byHand.err, "");
    WriteBytes(well.td, kTdToolMessy);
    ToolOutcome messy;
    design("messy", messy);
    EXPECT_EQ(messy.err, "W0_td.txt: " + std::string(kTdToolMessyNotice) + "\n");
    EXPECT_EQ(ReadBytes(At("op_messy.txt")), ReadBytes(At("op_hand.txt")));

    std::string report = ReadBytes(At("report_hand.txt"));
    const std::string wellLine = "\t" + well.las + "\t" + well.td + "\n";
    const std::size_t at = report.find(wellLine);
    ASSERT_NE(at, std::string::npos) << report;
    report.insert(at + wellLine.size() - 1, "\t" + std::string(kTdToolMessyNotice));
    EXPECT_EQ(ReadBytes(At("report_messy.txt")), report);
}

// A session saved from a design on a table in feet and milliseconds keeps
// those units: its replay gives the very same operator.
TEST_F(TdToolsFixture, SessionsKeepTheTablesUnits) {
    const FixtureWellFiles well = Well(0, kTdToolMessyFeetMs);
    const std::string session = At("units.nivra");
    const ToolOutcome saved =
        Run(kDesignProgram,
            {kSeismicExample, "--well-las", well.las, "--well-td", well.td, "--td-time-unit", "ms",
             "--td-depth-unit", "ft", "--well-window", testing::kWellWindow, "--samples", "101",
             "--operator", At("op_saved.txt"), "--save-session", session});
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_NE(ReadBytes(session).find("\"timeDepthUnits\""), std::string::npos);
    const ToolOutcome replayed =
        Run(kDesignProgram, {"--session", session, "--operator", At("op_replayed.txt")});
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(ReadBytes(At("op_replayed.txt")), ReadBytes(At("op_saved.txt")));
}

TEST_F(TdToolsFixture, UnitOptionsAreCheckedAsUsage) {
    const FixtureWellFiles a = Well(0, kTdToolHandCleaned);
    const FixtureWellFiles b = Well(1, kTdToolHandCleaned);
    const std::vector<std::string> wells = {"--las", a.las,   "--td", a.td,          "--las",
                                            b.las,   "--td",  b.td,   "--window",    "0.5:1.2",
                                            "--dt",  "0.004", "-o",   At("WELL.txt")};
    struct Case {
        std::string program;
        std::vector<std::string> args;
        std::string message;
    };
    const auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = wells;
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };
    const std::vector<Case> cases = {
        {kWellProgram, with({"--td-time-unit", "us"}), "--td-time-unit"},
        {kWellProgram, with({"--td-depth-unit", "km"}), "--td-depth-unit"},
        {kWellProgram,
         with({"--td-time-unit", "ms", "--td-time-unit", "s", "--td-time-unit", "ms"}),
         "--td-time-unit is given once for every table or once per --td, in the same order: 3 "
         "--td-time-unit and 2 --td given"},
        {kDesignProgram,
         {kSeismicExample, "--well-las", a.las, "--well-td", a.td, "--well-window", "0.5:1.2",
          "--td-depth-unit", "ft", "--td-depth-unit", "m"},
         "2 --td-depth-unit and 1 --well-td given"},
        {kDesignProgram,
         {kSeismicExample, std::string(NIVRA_EXAMPLES_DIR) + "/well_spectrum.txt", "--td-time-unit",
          "ms"},
         "need the wells' logs: --well-las"},
    };
    for (const Case& c : cases) {
        const ToolOutcome o = Run(c.program, c.args);
        const std::string shown = testing::Shown(c.args);
        EXPECT_EQ(o.status, 2) << shown;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << shown << "\n" << o.err;
    }
    for (const std::string& program : {kWellProgram, kDesignProgram}) {
        const ToolOutcome help = Run(program, {"--help"});
        EXPECT_EQ(help.status, 0);
        for (const char* option : {"--td-time-unit", "--td-depth-unit", "s|ms", "m|ft"}) {
            EXPECT_NE(help.out.find(option), std::string::npos) << program << " " << option;
        }
    }
}

} // namespace
} // namespace nivra
