// nivra-well and nivra-design's wells from logs, run as built programs on
// small LAS and time-depth files: the files equal what the engine makes of the
// same wells, the spread brackets the mean, a design from the logs is the
// design from the file nivra-well wrote, and every refusal leaves the files
// as they were.

#include "engine/wells/well_spectrum.h"
#include "tests/cli/tab_columns.h"
#include "tests/cli/tool_paths.h"
#include "tests/cli/tool_run.h"
#include "tests/cli/volume_tool_fixture.h"
#include "tests/cli/well_log_fixture.h"
#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace nivra {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using testing::Entries;
using testing::FixtureWellFiles;
using testing::ReadBytes;
using testing::TempFolder;
using testing::ToolOutcome;

// The files hold 17 significant digits; a mean of levels computed in double
// may pass the largest level by a few units in its last place.
constexpr double kLevelRoundingDb = 1e-9;
// Frequencies k / (NFFT dt) read back from 17 digits.
constexpr double kFrequencyRoundingHz = 1e-12;

// Runs the well and design programs on generated wells and checks exit status, messages and files
// against the engine called in-process. Each test first writes its wells into Dir(), builds an
// argument list from the returned paths, runs a program on it and then reads the folder back. The
// folder handed to RunTool is a separate one, so what a run may leave there does not disturb the
// listings of Dir() that show which files a tool wrote. EngineSpectrum gives the expected result
// and must get the same wells, order and options as the command line.
class WellTools : public ::testing::Test {
protected:
    fs::path Dir() const { return folder_.Path(); }
    std::string At(const std::string& name) const { return (Dir() / name).string(); }

    // Takes args by value so that the program's path can go in front without touching the caller's
    // list, which some tests print afterwards.
    ToolOutcome Run(const std::string& program, std::vector<std::string> args) const {
        args.insert(args.begin(), program);
        return testing::RunTool(args, scratch_.Path());
    }

    // Fixture wells 0 .. count - 1; well 1 has no position.
    std::vector<FixtureWellFiles> Wells(int count) const {
        // The position in this list is the well number, so wells[1] is the one without XCOORD and
        // YCOORD. Its LAS header is two lines shorter for that reason.
        std::vector<FixtureWellFiles> wells;
        for (int w = 0; w < count; ++w) {
            wells.push_back(testing::WriteFixtureWell(Dir(), w, w != 1));
        }
        return wells;
    }

    // The pairs as a tool's options, with the given spellings.
    static std::vector<std::string> PairArgs(const std::vector<FixtureWellFiles>& wells,
                                             const std::string& las = "--las",
                                             const std::string& td = "--td") {
        // Emits log then table for each well in turn. The tools pair the i-th log with the i-th
        // table, so both must come from the same entry of wells.
        std::vector<std::string> args;
        for (const FixtureWellFiles& w : wells) {
            args.insert(args.end(), {las, w.las, td, w.td});
        }
        return args;
    }

    // What the engine makes of the same wells.
    static WellLogsSpectrum EngineSpectrum(const std::vector<FixtureWellFiles>& wells,
                                           const WellLogOptions& options) {
        // Loads in the order of wells with default table units, metres and seconds, which is how
        // FixtureTimeDepthText writes its table. The curve choice is applied at loading, the
        // window, interval and NFFT when the spectrum is computed.
        std::vector<WellLog> logs;
        for (const FixtureWellFiles& w : wells) {
            logs.push_back(LoadWellLog({w.las, w.td, {}}, options.curves));
        }
        return ComputeWellLogsSpectrum(logs, options);
    }

    TempFolder folder_;
    TempFolder scratch_;
};

// The engine-side twin of "--window 0.5:1.2 --dt 0.004". With nfft empty the engine picks the
// length itself, 512 for these 176 samples.
WellLogOptions FixtureOptions(std::optional<int> nfft = std::nullopt) {
    WellLogOptions o;
    o.windowS = {testing::kWellT1, testing::kWellT2};
    o.sampleInterval = testing::kWellDt;
    o.nfft = nfft;
    return o;
}

// ---- nivra-well's files -----------------------------------------------------------

struct SpreadCase {
    const char* name;
    int wells;
    bool spread;
    // Arguments added to the command line. They must say the same as options below, because one
    // drives the tool and the other the expected spectrum.
    std::vector<std::string> extra;
    WellLogOptions options;
};

void PrintTo(const SpreadCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<SpreadCase> SpreadCases() {
    // The curve is named "ai" while the LAS file calls it AI, so the case also needs names to
    // match without regard to case. An NFFT of 1024 gives 513 frequencies instead of 257.
    WellLogOptions impedance = FixtureOptions(1024);
    impedance.curves.impedanceCurve = "ai";
    return {
        {"one_well", 1, false, {}, FixtureOptions()},
        {"one_well_with_spread", 1, true, {}, FixtureOptions()},
        {"two_wells", 2, true, {}, FixtureOptions()},
        {"five_wells", 5, true, {}, FixtureOptions()},
        {"impedance_curve_nfft_1024", 2, true, {"--ai-curve", "ai", "--nfft", "1024"}, impedance},
    };
}

class WellToolFiles : public WellTools, public ::testing::WithParamInterface<SpreadCase> {};

// Runs nivra-well once per case and checks from the outside in: status and summary line, the
// spectrum text byte for byte, its frequency column, the list of files and, where asked for, the
// spread file row by row against the spectrum.
TEST_P(WellToolFiles, AreTheEnginesTextsAndTheSpreadBracketsTheMean) {
    const SpreadCase& c = GetParam();
    const std::vector<FixtureWellFiles> wells = Wells(c.wells);
    const std::string out = At("WELL.txt");
    const std::string spread = At("SPREAD.txt");
    std::vector<std::string> args = PairArgs(wells);
    args.insert(args.end(), {"--window", testing::kWellWindow, "--dt", "0.004", "-o", out});
    if (c.spread) {
        args.insert(args.end(), {"--spread", spread});
    }
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const ToolOutcome o = Run(kWellProgram, args);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_TRUE(testing::IsOneLine(o.out)) << o.out;
    // Searching backwards from position 0 can match at the very start or not at all, so this is a
    // prefix test.
    EXPECT_EQ(o.out.rfind("Wrote " + out + ": ", 0), 0u) << o.out;

    const WellLogsSpectrum expected = EngineSpectrum(wells, c.options);
    const std::string text = ReadBytes(out);
    EXPECT_EQ(text, WellSpectrumText(expected, '.'));

    // NFFT as given, or the smallest power of two at least twice the
    // window's 176 samples; frequencies k / (NFFT dt).
    const int nfft = c.options.nfft.value_or(testing::kWellDefaultNfft);
    const auto levels = testing::TabColumns(text);
    // One line per frequency from zero up to half the sampling rate. For 512 that is 257 lines, in
    // steps of 1 / (512 * 0.004) = 0.48828125 Hz, ending at 125 Hz. The count is asserted first
    // because the loops below index by it.
    ASSERT_EQ(levels.size(), static_cast<std::size_t>(nfft / 2 + 1));
    for (std::size_t k = 0; k < levels.size(); ++k) {
        ASSERT_NEAR(levels[k][0], static_cast<double>(k) / (nfft * testing::kWellDt),
                    kFrequencyRoundingHz)
            << k;
    }

    // The folder must hold the wells' inputs and the requested outputs, nothing else, so a
    // leftover temporary file would fail. Sorting puts the expected names in one fixed order for
    // the comparison; SPREAD.txt, for instance, moves ahead of W0.las.
    std::vector<std::string> files;
    for (const FixtureWellFiles& w : wells) {
        files.push_back(fs::path(w.las).filename().string());
        files.push_back(fs::path(w.td).filename().string());
    }
    files.push_back("WELL.txt");
    // Without --spread no spread file may appear, and the row checks below have nothing to read.
    if (!c.spread) {
        std::sort(files.begin(), files.end());
        EXPECT_EQ(Entries(Dir()), files);
        return;
    }
    files.push_back("SPREAD.txt");
    std::sort(files.begin(), files.end());
    EXPECT_EQ(Entries(Dir()), files);
    EXPECT_NE(o.out.find("; spread in " + spread + "\n"), std::string::npos) << o.out;

    const std::string spreadText = ReadBytes(spread);
    EXPECT_EQ(spreadText, WellSpreadText(expected.spread, '.'));
    const auto rows = testing::TabColumns(spreadText);
    ASSERT_EQ(rows.size(), levels.size());
    // frequency, min, max; and p10, p90 from five wells.
    const std::size_t columns = c.wells >= 5 ? 5 : 3;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const std::vector<double>& r = rows[k];
        ASSERT_EQ(r.size(), columns) << "line " << k + 1;
        // Exact equality is intended: both files must carry the same frequency on the same line,
        // so they can be read side by side.
        EXPECT_EQ(r[0], levels[k][0]) << k;
        const double level = levels[k][1];
        EXPECT_LE(r[1], level + kLevelRoundingDb) << k;
        EXPECT_GE(r[2], level - kLevelRoundingDb) << k;
        // With a single well its level is the mean, the minimum and the maximum at once, and no
        // averaging error can come in, so the rounding allowance is dropped.
        if (c.wells == 1) {
            EXPECT_EQ(r[1], level) << k;
            EXPECT_EQ(r[2], level) << k;
        }
        // The percentiles stand after the maximum in the file, so ascending order reads columns 1,
        // 3, 4, 2: min <= p10 <= p90 <= max.
        if (columns == 5) {
            EXPECT_LE(r[1], r[3]) << k;
            EXPECT_LE(r[3], r[4]) << k;
            EXPECT_LE(r[4], r[2]) << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Wells, WellToolFiles, ::testing::ValuesIn(SpreadCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- refusals ---------------------------------------------------------------------

TEST_F(WellTools, UsageErrorsExitWithTwoAndWriteNothing) {
    const std::vector<FixtureWellFiles> wells = Wells(2);
    const std::string out = At("WELL.txt");
    // pair and rest together make a complete, valid command. The cases leave out a part or append
    // a second, bad value, so one thing is wrong at a time.
    const std::vector<std::string> pair = {"--las", wells[0].las, "--td", wells[0].td};
    const std::vector<std::string> rest = {"--window", "0.5:1.2", "--dt", "0.004", "-o", out};
    // The first list is taken by value, so pair and rest stay intact for the next case. When an
    // option is appended after rest it is given twice, and the expected message concerns the later
    // value.
    const auto with = [&](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {with(with(pair, {"--las", wells[1].las}), rest),
         "each --las needs its --td, in the same order: 2 --las and 1 --td given"},
        {with({"--td", wells[0].td}, rest), "--las is required"},
        {with(pair, {"--dt", "0.004", "-o", out}), "--window is required"},
        {with(pair, {"--window", "0.5:1.2", "-o", out}), "--dt is required"},
        {with(pair, {"--window", "0.5:1.2", "--dt", "0.004"}), "--output is required"},
        {with(with(pair, rest), {"--window", "1.2:0.5"}), "T1 must come before T2"},
        {with(with(pair, rest), {"--window", "0.5"}), "expected T1:T2"},
        {with(with(pair, rest), {"--window", "0.5:1,2"}), "\"1,2\" is an invalid float"},
        {with(with(pair, rest), {"--dt", "0"}), "the sample interval must be above 0 s"},
        {with(with(pair, rest), {"--dt", "4ms"}), "\"4ms\" is an invalid float"},
        {with(with(pair, rest), {"--nfft", "511"}), "NFFT must be even"},
        {with(with(pair, rest), {"--nfft", "5e2"}), "\"5e2\" is an invalid integer"},
        {with(with(pair, rest), {"--ai-curve", "AI", "--sonic-curve", "DT"}),
         "--ai-curve replaces density x velocity"},
        {with(with(pair, rest), {"--threads", "2"}), "--threads"},
    };
    // Taken once, after the wells are written and before any run. WELL.txt is not in it, so a
    // refused command that still created its output would show.
    const std::vector<std::string> before = Entries(Dir());
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        const ToolOutcome o = Run(kWellProgram, args);
        const std::string shown = testing::Shown(args);
        // Status 2 marks a command line that is wrong in itself; the failures further down, found
        // in the files or the data, give 1.
        EXPECT_EQ(o.status, 2) << shown;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << shown << "\n" << o.err;
        EXPECT_EQ(o.out, "") << shown;
        EXPECT_EQ(Entries(Dir()), before) << shown;
    }
}

struct FailureCase {
    const char* name;
    // Changes the well files or the arguments; the folder and wells are given.
    std::function<void(const fs::path&, std::vector<FixtureWellFiles>&, std::vector<std::string>&)>
        change;
    // Parts of the one-line message.
    std::vector<std::string> message;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

// Each case breaks one thing in a command that would otherwise succeed. The windows follow from
// the fixture: the logs end at 2100 / 1500 = 1.4 s, so 1.6 s lies beyond them, and 0.5 to 0.52 s
// at 4 ms holds round(0.02 / 0.004) + 1 = 6 samples. A change finds its argument by value, so its
// search text must match what the test below puts on the command line.
std::vector<FailureCase> FailureCases() {
    return {
        {"data_line_short_of_a_value",
         [](const fs::path&, std::vector<FixtureWellFiles>& w, std::vector<std::string>&) {
             // Depth 500 m: row 200 of W1.las, after its 15 header lines.
             std::string text = ReadBytes(w[1].las);
             // The leading newline ties the match to the start of a row; without it "1500.0 "
             // would match as well, though later. Adding 1 steps past that newline, so the second
             // search finds the end of the row itself.
             const std::size_t end = text.find('\n', text.find("\n500.0 ") + 1);
             const std::size_t lastBlank = text.rfind(' ', end);
             text.erase(lastBlank, end - lastBlank);
             testing::WriteBytes(w[1].las, text);
         },
         {"LAS file \"W1.las\", line 216: ", "the data line has 3 values"}},
        {"missing_time_depth_table",
         [](const fs::path& dir, std::vector<FixtureWellFiles>& w, std::vector<std::string>& a) {
             const std::string missing = (dir / "none_td.txt").string();
             // Changes the argument alone; W0_td.txt stays in the folder, so the folder listing is
             // the same before and after.
             std::replace(a.begin(), a.end(), w[0].td, missing);
         },
         {"Unable to open file \"", "none_td.txt\""}},
        {"window_beyond_the_logs",
         [](const fs::path&, std::vector<FixtureWellFiles>&, std::vector<std::string>& a) {
             *std::find(a.begin(), a.end(), "0.5:1.2") = "0.5:1.6";
         },
         {"W0.las", "covers"}},
        {"window_of_too_few_samples",
         [](const fs::path&, std::vector<FixtureWellFiles>&, std::vector<std::string>& a) {
             *std::find(a.begin(), a.end(), "0.5:1.2") = "0.5:0.52";
         },
         {"fewer than"}},
        {"spread_in_a_missing_folder",
         [](const fs::path& dir, std::vector<FixtureWellFiles>&, std::vector<std::string>& a) {
             // The spectrum's own path is fine here, yet the old WELL.txt must survive: a spread
             // that cannot be written must stop the spectrum from being replaced too.
             a.insert(a.end(), {"--spread", (dir / "none" / "SPREAD.txt").string()});
         },
         {"Unable to write file \"", "SPREAD.txt\": No such file or directory"}},
        {"spread_is_the_spectrum_file",
         [](const fs::path& dir, std::vector<FixtureWellFiles>&, std::vector<std::string>& a) {
             // The extra "." makes the text differ from the -o path while naming the same file, so
             // comparing the two strings would not catch it.
             a.insert(a.end(), {"--spread", (dir / "." / "WELL.txt").string()});
         },
         {"The spread file \"", "is the spectrum file itself"}},
        {"spectrum_file_is_a_log",
         [](const fs::path&, std::vector<FixtureWellFiles>& w, std::vector<std::string>& a) {
             *(std::find(a.begin(), a.end(), "-o") + 1) = w[0].td;
         },
         {"The spectrum file \"", "W0_td.txt\" is one of the wells' input files"}},
    };
}

class WellToolFailure : public WellTools, public ::testing::WithParamInterface<FailureCase> {};

// The engine's message on one line, exit status 1, and every file as it was:
// an existing spectrum file is not replaced, and no other file appears.
TEST_P(WellToolFailure, ExitsWithOneAndLeavesTheFilesAsTheyWere) {
    std::vector<FixtureWellFiles> wells = Wells(2);
    const std::string out = At("WELL.txt");
    // Gives the run something to overwrite. If a failing run replaced or emptied the file, its
    // contents in the snapshot would differ.
    testing::WriteBytes(out, "old\n");
    std::vector<std::string> args = PairArgs(wells);
    args.insert(args.end(), {"--window", "0.5:1.2", "--dt", "0.004", "-o", out});
    // Has to run before the snapshot, since a change may rewrite a well file, and that edit must
    // not count as the tool's doing.
    GetParam().change(Dir(), wells, args);
    std::vector<std::string> before;
    for (const std::string& name : Entries(Dir())) {
        // Name and contents go in together, so the comparison catches an altered file as well as
        // one added or removed.
        before.push_back(name + ":" + ReadBytes(Dir() / name));
    }

    const ToolOutcome o = Run(kWellProgram, args);
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_TRUE(testing::IsOneLine(o.err)) << o.err;
    for (const std::string& part : GetParam().message) {
        EXPECT_NE(o.err.find(part), std::string::npos) << part << "\n" << o.err;
    }
    EXPECT_EQ(o.out, "");
    std::vector<std::string> after;
    for (const std::string& name : Entries(Dir())) {
        after.push_back(name + ":" + ReadBytes(Dir() / name));
    }
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Cases, WellToolFailure, ::testing::ValuesIn(FailureCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Both options must work alone, without the otherwise required --las, --window, --dt and --output,
// and exit with 0.
TEST_F(WellTools, VersionAndHelp) {
    const ToolOutcome version = Run(kWellProgram, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string(NIVRA_VERSION) + "\n");
    const ToolOutcome help = Run(kWellProgram, {"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--las", "--td", "--window", "--dt", "--nfft", "--ai-curve",
                               "--density-curve", "--sonic-curve", "--output", "--spread"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
}

// ---- nivra-design with wells from logs ----------------------------------------------

// The seismic input: the example spectrum text, or a volume at the same 4 ms.
class DesignFromLogs : public WellTools, public ::testing::WithParamInterface<bool> {
protected:
    // Writes the volume into Dir() when the parameter is true, otherwise returns the path of the
    // example text. It is called once per test so that both designs read the same file.
    std::string Seismic() const {
        return GetParam() ? testing::WriteToolVolume(Dir(), "v.sgy") : kSeismicExample;
    }
};

// Takes the same two wells to an operator by two routes, through nivra-well's spectrum file and
// straight from the logs, and requires the same operator bytes. The JSON dumps must then agree on
// their lists and differ where the wells are described.
TEST_P(DesignFromLogs, IsTheDesignFromTheFileNivraWellWrote) {
    const std::vector<FixtureWellFiles> wells = Wells(2);
    const std::string seismic = Seismic();
    const std::string wellFile = At("WELL.txt");
    const std::string spreadFile = At("SPREAD.txt");
    std::vector<std::string> wellArgs = PairArgs(wells);
    wellArgs.insert(wellArgs.end(), {"--window", "0.5:1.2", "--dt", "0.004", "-o", wellFile,
                                     "--spread", spreadFile});
    ASSERT_EQ(Run(kWellProgram, wellArgs).status, 0);

    const std::string fromFile = At("op_file.txt");
    const std::string fromFileDump = At("file.json");
    const ToolOutcome viaFile =
        Run(kDesignProgram, {seismic, wellFile, "--samples", "101", "--operator", fromFile,
                             "--json", fromFileDump});
    ASSERT_EQ(viaFile.status, 0) << viaFile.err;

    // The interval left to its default: the seismic one, 4 ms.
    const std::string fromLogs = At("op_logs.txt");
    const std::string fromLogsDump = At("logs.json");
    std::vector<std::string> designArgs = {seismic};
    const std::vector<std::string> pairs = PairArgs(wells, "--well-las", "--well-td");
    designArgs.insert(designArgs.end(), pairs.begin(), pairs.end());
    // --well-dt is left out on purpose; the first route used --dt 0.004, so the results can match
    // only if the default is also 4 ms.
    designArgs.insert(designArgs.end(), {"--well-window", "0.5:1.2", "--samples", "101",
                                         "--operator", fromLogs, "--json", fromLogsDump});
    const ToolOutcome viaLogs = Run(kDesignProgram, designArgs);
    ASSERT_EQ(viaLogs.status, 0) << viaLogs.err;

    // Byte equality holds only if the spectrum file loses nothing: 17 significant digits are
    // enough to read back the exact double.
    EXPECT_EQ(ReadBytes(fromLogs), ReadBytes(fromFile));

    // Indexing a const nlohmann::json requires the key to exist, so the dump must always carry
    // these three keys, with null when the wells came from a spectrum file.
    const Json file = Json::parse(ReadBytes(fromFileDump));
    for (const char* key : {"wells", "well_window_s", "well_spread"}) {
        EXPECT_TRUE(file[key].is_null()) << key;
    }
    const Json logs = Json::parse(ReadBytes(fromLogsDump));
    EXPECT_EQ(logs["lists"], file["lists"]);
    EXPECT_EQ(logs["well_file"], wells[0].las + "; " + wells[1].las);
    // Well 0 has XCOORD 1000 and YCOORD 5000; well 1 no position.
    const Json expectedWells = {
        {{"las", wells[0].las}, {"td", wells[0].td}, {"x", 1000.0}, {"y", 5000.0}},
        {{"las", wells[1].las}, {"td", wells[1].td}, {"x", nullptr}, {"y", nullptr}},
    };
    // nlohmann::json reads a braced list of pairs led by strings as an object and the outer list
    // as an array, so this compares two objects in the order the wells were given. A missing
    // position must be null, not zero.
    EXPECT_EQ(logs["wells"], expectedWells);
    EXPECT_EQ(logs["well_window_s"], Json::array({0.5, 1.2}));

    const Json& spread = logs["well_spread"];
    // Two wells are fewer than the five from which percentiles are given, so both are null here,
    // just as the spread file has three columns.
    EXPECT_TRUE(spread["p10"].is_null());
    EXPECT_TRUE(spread["p90"].is_null());
    const auto rows = testing::TabColumns(ReadBytes(spreadFile));
    ASSERT_EQ(spread["x"].size(), rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        // Compared without tolerance: the dump and nivra-well's spread file must read back to
        // identical doubles.
        EXPECT_EQ(spread["x"][k].get<double>(), rows[k][0]) << k;
        EXPECT_EQ(spread["min"][k].get<double>(), rows[k][1]) << k;
        EXPECT_EQ(spread["max"][k].get<double>(), rows[k][2]) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Seismic, DesignFromLogs, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "volume" : "text"; });

// Covers the ways the wells can be named wrongly to nivra-design: not at all, twice over, without
// a window, or with options that belong to the other kind of input.
TEST_F(WellTools, DesignUsageErrorsExitWithTwo) {
    const std::vector<FixtureWellFiles> wells = Wells(1);
    const std::string wellFile = std::string(NIVRA_EXAMPLES_DIR) + "/well_spectrum.txt";
    const std::vector<std::string> pair = {"--well-las", wells[0].las, "--well-td", wells[0].td};
    // Puts the seismic file first, as the first positional argument. A wellFile in extra then
    // becomes the second one, WELL_FILE.
    const auto design = [&](std::vector<std::string> extra) {
        extra.insert(extra.begin(), kSeismicExample);
        return extra;
    };
    const auto withPair = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = design(pair);
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // --window and --well-window are different options in this tool: the last case gives the first
    // of them with a seismic text spectrum, where the volume options do not apply.
    const std::vector<Case> cases = {
        {design({}), "WELL_FILE is required, or the wells' logs"},
        {withPair({"--well-window", "0.5:1.2", wellFile}), "WELL_FILE and --well-las both"},
        {withPair({}), "--well-las needs --well-window"},
        {design({wellFile, "--well-window", "0.5:1.2"}), "need the wells' logs: --well-las"},
        {withPair({"--well-window", "0.5:1.2", "--well-las", wells[0].las}),
         "2 --well-las and 1 --well-td given"},
        {withPair({"--well-window", "0.5:1.2", "--well-dt", "-0.004"}),
         "the sample interval must be above 0 s"},
        {withPair({"--well-window", "0.5:1.2", "--window", "0.1:0.2"}),
         "the volume options (--window"},
    };
    for (const Case& c : cases) {
        const ToolOutcome o = Run(kDesignProgram, c.args);
        const std::string shown = testing::Shown(c.args);
        EXPECT_EQ(o.status, 2) << shown;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << shown << "\n" << o.err;
    }
}

} // namespace
} // namespace nivra
