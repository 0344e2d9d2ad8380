// nivra-spectrum, nivra-apply and nivra-design's volume input, run as built
// programs on small SEG-Y volumes: their files equal what the engine makes of
// the same inputs, the two kinds of OPERATOR agree, and every refusal is one
// line naming the file, with nothing left behind.

#include "cli/batch_run.h"
#include "engine/operators/operator_export.h"
#include "engine/operators/operator_file.h"
#include "engine/segy/volume_apply.h"
#include "engine/segy/volume_spectrum.h"
#include "tests/cli/tool_paths.h"
#include "tests/cli/tool_run.h"
#include "tests/cli/volume_tool_fixture.h"
#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <span>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace nivra {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using testing::Entries;
using testing::ReadBytes;
using testing::TempFolder;
using testing::ToolOutcome;
using testing::VolumeSamples;

// An operator file holds 15 significant digits, a dump 17: outputs made from
// the two differ by rounding only, far below a float sample's own precision
// (IBM floats keep at least 21 bits).
constexpr double kOperatorFileRounding = 1e-6;

class VolumeTools : public ::testing::Test {
protected:
    fs::path Dir() const { return folder_.Path(); }
    std::string At(const std::string& name) const { return (Dir() / name).string(); }

    ToolOutcome Run(const std::string& program, std::vector<std::string> args) const {
        args.insert(args.begin(), program);
        return testing::RunTool(args, scratch_.Path());
    }
    ToolOutcome Spectrum(const std::vector<std::string>& args) const {
        return Run(kSpectrumProgram, args);
    }
    ToolOutcome Apply(const std::vector<std::string>& args) const {
        return Run(kApplyProgram, args);
    }
    ToolOutcome Design(const std::vector<std::string>& args) const {
        return Run(kDesignProgram, args);
    }

    // The volume's spectrum as nivra-spectrum writes it, and a design on it
    // with the example well and the given length, by the programs; returns
    // the dump's path.
    std::string DesignDump(const std::string& volume, const std::string& samples,
                           const std::string& name) const {
        const std::string dump = At(name);
        const ToolOutcome o = Design({volume, kWellExample, "--samples", samples, "--json", dump});
        EXPECT_EQ(o.status, 0) << o.err;
        return dump;
    }

    TempFolder folder_;
    TempFolder scratch_;
};

// The same design made in this process, from the volume's spectrum text.
OperatorDesign DesignInProcess(const std::string& spectrumFile, const std::string& samples) {
    cli::BatchOptions options;
    options.seismicPath = spectrumFile;
    options.wellPath = kWellExample;
    options.samples = samples;
    std::ostringstream ignored;
    return cli::RunBatch(options, NumberLocale::Point(), ignored);
}

// Two volumes with the same bytes but for the samples, whose values agree
// within tolerance times the largest of them.
void ExpectSameVolumeWithin(const std::string& a, const std::string& b, double tolerance) {
    const std::string bytesA = ReadBytes(a);
    const std::string bytesB = ReadBytes(b);
    ASSERT_EQ(bytesA.size(), bytesB.size());
    const SegyReader readerA(a);
    const SegyReader readerB(b);
    const SegyLayout& layout = readerA.Layout();
    const auto headerEnd = static_cast<std::size_t>(layout.firstTraceOffset);
    EXPECT_EQ(bytesA.substr(0, headerEnd), bytesB.substr(0, headerEnd));
    for (std::int64_t t = 0; t < layout.traceCount; ++t) {
        ASSERT_EQ(readerA.TraceHeader(t), readerB.TraceHeader(t)) << "trace " << t;
    }
    const std::vector<double> x = VolumeSamples(a);
    const std::vector<double> y = VolumeSamples(b);
    double largest = 0.0;
    for (const double v : x) {
        largest = std::max(largest, std::fabs(v));
    }
    ASSERT_GT(largest, 0.0);
    for (std::size_t i = 0; i < x.size(); ++i) {
        ASSERT_NEAR(x[i], y[i], tolerance * largest) << "sample " << i;
    }
}

// ---- nivra-spectrum -------------------------------------------------------------

struct SpectrumCase {
    const char* name;
    std::vector<std::string> args;
    VolumeSpectrumOptions options;
};

std::vector<SpectrumCase> SpectrumCases() {
    std::vector<SpectrumCase> cases;
    cases.push_back({"whole_volume", {}, {}});
    VolumeSpectrumOptions window;
    window.windowS = {{0.04, 0.4}};
    cases.push_back({"window", {"--window", "0.04:0.4"}, window});
    VolumeSpectrumOptions lines;
    lines.inlines = {{1004, 1030}};
    lines.crosslines = {{180, 230}};
    cases.push_back({"line_ranges", {"--inlines", "1004:1030", "--crosslines", "180:230"}, lines});
    VolumeSpectrumOptions sparse;
    sparse.every = 3;
    sparse.nfft = 300;
    cases.push_back({"every_third_nfft_300", {"--every", "3", "--nfft", "300"}, sparse});
    // Positions 150 to 520 of the file, of them inlines 1004 to 1030, every 2nd.
    VolumeSpectrumOptions traces;
    traces.traces = {{150, 520}};
    traces.inlines = {{1004, 1030}};
    traces.every = 2;
    cases.push_back(
        {"trace_range", {"--traces", "150:520", "--inlines", "1004:1030", "--every", "2"}, traces});
    // Threads change nothing in the result.
    cases.push_back({"one_thread", {"--threads", "1"}, {}});
    return cases;
}

class SpectrumTool : public VolumeTools, public ::testing::WithParamInterface<SpectrumCase> {};

TEST_P(SpectrumTool, WritesTheEnginesSpectrumText) {
    const SpectrumCase& c = GetParam();
    const std::string volume = testing::WriteToolVolume(Dir(), "v.sgy");
    const std::string out = At("s.txt");
    std::vector<std::string> args = {volume, "-o", out};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ToolOutcome o = Spectrum(args);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(ReadBytes(out), VolumeSpectrumText(ComputeVolumeSpectrum(volume, c.options), '.'));
    // Not a terminal: no progress; one summary line on standard output.
    EXPECT_EQ(o.err, "");
    EXPECT_TRUE(testing::IsOneLine(o.out)) << o.out;
    EXPECT_EQ(o.out.rfind("Wrote " + out + ": ", 0), 0u) << o.out;
    EXPECT_EQ(Entries(Dir()), (std::vector<std::string>{"s.txt", "v.sgy"}));
}

INSTANTIATE_TEST_SUITE_P(Options, SpectrumTool, ::testing::ValuesIn(SpectrumCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- nivra-apply ----------------------------------------------------------------

// IBM and IEEE floats keep their format; 16-bit integers become IEEE floats.
class ApplyTool : public VolumeTools, public ::testing::WithParamInterface<int> {};

TEST_P(ApplyTool, WritesTheEnginesOutputForADesignDump) {
    const std::string volume = testing::WriteToolVolume(Dir(), "v.sgy", GetParam());
    const std::string spectrum = At("s.txt");
    ASSERT_EQ(Spectrum({volume, "-o", spectrum}).status, 0);
    const std::string dump = At("d.json");
    ASSERT_EQ(Design({spectrum, kWellExample, "--samples", "101", "--json", dump}).status, 0);

    const std::string out = At("out.sgy");
    const ToolOutcome o = Apply({volume, dump, "-o", out});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_TRUE(testing::IsOneLine(o.out)) << o.out;
    EXPECT_EQ(o.out.rfind("Wrote " + out + ": 700 traces", 0), 0u) << o.out;

    const std::string expected = At("expected.sgy");
    ApplyOptions single;
    single.threads = 1;
    ApplyOperatorToVolume(
        volume, expected,
        OperatorFromDesign(DesignInProcess(spectrum, "101"), NumberLocale::Point()), single);
    EXPECT_EQ(ReadBytes(out), ReadBytes(expected));
}

INSTANTIATE_TEST_SUITE_P(Formats, ApplyTool, ::testing::Values(1, 5, 3),
                         [](const auto& info) { return "format_" + std::to_string(info.param); });

TEST_F(VolumeTools, DumpAndOperatorFileGiveTheSameOutputForAnOddOperator) {
    const std::string volume = testing::WriteToolVolume(Dir(), "v.sgy");
    const std::string dump = At("d.json");
    const std::string file = At("op.txt");
    ASSERT_EQ(Design({volume, kWellExample, "--samples", "101", "--json", dump, "--operator", file})
                  .status,
              0);
    ASSERT_EQ(Apply({volume, dump, "-o", At("from_dump.sgy")}).status, 0);
    const ToolOutcome o = Apply({volume, file, "-o", At("from_file.sgy")});
    ASSERT_EQ(o.status, 0) << o.err;
    ExpectSameVolumeWithin(At("from_dump.sgy"), At("from_file.sgy"), kOperatorFileRounding);
}

TEST_F(VolumeTools, EvenOperatorFileNeedsItsTimeZero) {
    const std::string volume = testing::WriteToolVolume(Dir(), "v.sgy");
    const std::string dump = At("d.json");
    const std::string file = At("op100.txt");
    ASSERT_EQ(Design({volume, kWellExample, "--samples", "100", "--json", dump, "--operator", file})
                  .status,
              0);
    const auto before = Entries(Dir());

    const ToolOutcome refused = Apply({volume, file, "-o", At("out.sgy")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(testing::IsOneLine(refused.err)) << refused.err;
    for (const char* word :
         {"op100.txt", "even number of samples (100)", "nivra-design --json", "--zero-sample"}) {
        EXPECT_NE(refused.err.find(word), std::string::npos) << word << " in " << refused.err;
    }
    EXPECT_EQ(Entries(Dir()), before);

    // -50 dt <= t < 50 dt: time zero is sample 50, as the dump says.
    ASSERT_EQ(Apply({volume, file, "--zero-sample", "50", "-o", At("from_file.sgy")}).status, 0);
    ASSERT_EQ(Apply({volume, dump, "-o", At("from_dump.sgy")}).status, 0);
    ExpectSameVolumeWithin(At("from_dump.sgy"), At("from_file.sgy"), kOperatorFileRounding);
}

// ---- nivra-design with a volume -------------------------------------------------

TEST_F(VolumeTools, DesignFromAVolumeEqualsTheDesignFromItsSpectrumText) {
    const std::string volume = testing::WriteToolVolume(Dir(), "v.SEGY");
    const std::vector<std::string> options = {"--window", "0.02:0.48",    "--every",
                                              "2",        "--crosslines", "190:240"};
    std::vector<std::string> spectrumArgs = {volume, "-o", At("s.txt")};
    spectrumArgs.insert(spectrumArgs.end(), options.begin(), options.end());
    ASSERT_EQ(Spectrum(spectrumArgs).status, 0);

    const ToolOutcome fromText =
        Design({At("s.txt"), kWellExample, "--mode", "SB", "--json", At("text.json")});
    ASSERT_EQ(fromText.status, 0) << fromText.err;
    std::vector<std::string> designArgs = {volume, kWellExample, "--mode",
                                           "SB",   "--json",     At("volume.json")};
    designArgs.insert(designArgs.end(), options.begin(), options.end());
    const ToolOutcome fromVolume = Design(designArgs);
    ASSERT_EQ(fromVolume.status, 0) << fromVolume.err;

    Json text = Json::parse(ReadBytes(At("text.json")));
    Json vol = Json::parse(ReadBytes(At("volume.json")));
    EXPECT_EQ(text["lists"], vol["lists"]);
    EXPECT_EQ(text["seismic_volume"], nullptr);
    EXPECT_EQ(vol["seismic_file"], volume);
    const Json& source = vol["seismic_volume"];
    EXPECT_EQ(source["path"], volume);
    EXPECT_EQ(source["window_s"], Json::array({0.02, 0.48}));
    EXPECT_EQ(source["inlines"], nullptr);
    EXPECT_EQ(source["crosslines"], Json::array({190, 240}));
    EXPECT_EQ(source["inline_byte"], 189);
    EXPECT_EQ(source["crossline_byte"], 193);
    EXPECT_EQ(source["every"], 2);
    EXPECT_EQ(source["byte_order"], "detect");
    // 116 samples in the window: NFFT the next power of two from 232.
    EXPECT_EQ(source["nfft"], 256);
    EXPECT_EQ(source["live_traces"], ComputeVolumeSpectrum(volume,
                                                           [] {
                                                               VolumeSpectrumOptions o;
                                                               o.windowS = {{0.02, 0.48}};
                                                               o.every = 2;
                                                               o.crosslines = {{190, 240}};
                                                               return o;
                                                           }())
                                         .liveTraces);
    // Every value but the names of the seismic input is the same.
    for (const char* key : {"seismic_file", "seismic_volume", "lists"}) {
        text.erase(key);
        vol.erase(key);
    }
    EXPECT_EQ(text, vol);
}

// ---- Refusals -------------------------------------------------------------------

TEST_F(VolumeTools, UsageErrorsExitWithTwo) {
    const std::string volume = testing::WriteToolVolume(Dir(), "v.sgy");
    const std::string s = At("s.txt");
    const std::string out = At("out.sgy");
    const std::string op = At("op.txt");
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {kSpectrumProgram, {}},
        {kSpectrumProgram, {volume}},
        {kSpectrumProgram, {volume, "-o"}},
        {kSpectrumProgram, {volume, "-o", s, "--window", "0.1"}},
        {kSpectrumProgram, {volume, "-o", s, "--window", "0.4:0.1"}},
        {kSpectrumProgram, {volume, "-o", s, "--inlines", "a:b"}},
        {kSpectrumProgram, {volume, "-o", s, "--every", "0"}},
        {kSpectrumProgram, {volume, "-o", s, "--traces", "0:5"}},
        {kSpectrumProgram, {volume, "-o", s, "--traces", "9:3"}},
        {kSpectrumProgram, {volume, "-o", s, "--nfft", "129"}},
        {kSpectrumProgram, {volume, "-o", s, "--threads", "0"}},
        {kSpectrumProgram, {volume, "-o", s, "--endian", "middle"}},
        {kSpectrumProgram, {volume, "-o", s, "--zero-sample", "3"}},
        {kApplyProgram, {}},
        {kApplyProgram, {volume, op}},
        {kApplyProgram, {volume, "-o", out}},
        {kApplyProgram, {volume, op, "-o", out, "--zero-sample", "-1"}},
        {kApplyProgram, {volume, op, "-o", out, "--window", "0:1"}},
        {kApplyProgram, {volume, op, "-o", out, "--threads", "x"}},
        {kDesignProgram, {At("s.txt"), kWellExample, "--window", "0:1"}},
        {kDesignProgram, {volume, kWellExample, "--nfft", "7"}},
        {kDesignProgram, {At("s.txt"), kWellExample, "--traces", "1:5"}},
    };
    for (const auto& [program, args] : cases) {
        const ToolOutcome o = Run(program, args);
        EXPECT_EQ(o.status, 2) << testing::Shown(args) << o.err;
        EXPECT_FALSE(o.err.empty()) << testing::Shown(args);
    }
    EXPECT_EQ(Entries(Dir()), std::vector<std::string>{"v.sgy"});
}

TEST_F(VolumeTools, HelpAndVersion) {
    for (const std::string& program : {kSpectrumProgram, kApplyProgram}) {
        const ToolOutcome version = Run(program, {"--version"});
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out, std::string(NIVRA_VERSION) + "\n");
        const ToolOutcome help = Run(program, {"--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_NE(help.out.find("Exit status: 0 done, 1"), std::string::npos) << help.out;
    }
}

struct BadInput {
    const char* name;
    std::string program;
    std::vector<std::string> args;
    std::string named;    // the file the message must name
    std::string alsoSays; // words the message must hold
};

TEST_F(VolumeTools, BadInputsExitWithOneLineNamingTheFileAndLeaveNothing) {
    const std::string volume = testing::WriteToolVolume(Dir(), "v.sgy");
    const std::string fast = testing::WriteToolVolume(Dir(), "fast.sgy", 5, 2000);
    const std::string dump = DesignDump(volume, "101", "d.json");
    const std::string volumeBytes = ReadBytes(volume);
    const std::string shortFile = folder_.Write("short.sgy", volumeBytes.substr(0, 3000));
    const std::string ragged =
        folder_.Write("ragged.sgy", volumeBytes.substr(0, volumeBytes.size() - 7));
    const std::string notJson = folder_.Write("bad.json", "{\"format\": \"nivra-design/2\",");
    const std::string missing = At("missing.sgy");
    const std::string noFolder = At("no/such/folder/out.sgy");
    const std::string s = At("s.txt");
    const std::string out = At("out.sgy");

    const std::vector<BadInput> cases = {
        {"spectrum_missing_volume", kSpectrumProgram, {missing, "-o", s}, missing, ""},
        {"spectrum_short_file", kSpectrumProgram, {shortFile, "-o", s}, "short.sgy", ""},
        {"spectrum_ragged_size", kSpectrumProgram, {ragged, "-o", s}, "ragged.sgy", ""},
        {"spectrum_window_outside",
         kSpectrumProgram,
         {volume, "-o", s, "--window", "0.2:0.9"},
         "v.sgy",
         "window"},
        {"spectrum_no_trace_in_ranges",
         kSpectrumProgram,
         {volume, "-o", s, "--inlines", "2000:3000"},
         "v.sgy",
         ""},
        {"spectrum_nfft_below_window",
         kSpectrumProgram,
         {volume, "-o", s, "--nfft", "64"},
         "v.sgy",
         ""},
        {"spectrum_over_its_volume", kSpectrumProgram, {volume, "-o", volume}, "v.sgy", ""},
        {"spectrum_unwritable_path",
         kSpectrumProgram,
         {volume, "-o", At("no/such/folder/s.txt")},
         "s.txt",
         ""},
        {"apply_missing_volume", kApplyProgram, {missing, dump, "-o", out}, missing, ""},
        {"apply_missing_operator",
         kApplyProgram,
         {volume, At("none.json"), "-o", out},
         "none.json",
         ""},
        {"apply_broken_dump", kApplyProgram, {volume, notJson, "-o", out}, "bad.json", "JSON"},
        {"apply_interval_mismatch", kApplyProgram, {fast, dump, "-o", out}, "fast.sgy", "0.004"},
        {"apply_over_its_input", kApplyProgram, {volume, dump, "-o", volume}, "v.sgy", ""},
        {"apply_unwritable_path",
         kApplyProgram,
         {volume, dump, "-o", noFolder},
         noFolder,
         "does not exist"},
        {"design_short_volume", kDesignProgram, {shortFile, kWellExample}, "short.sgy", ""},
    };
    const auto before = Entries(Dir());
    for (const BadInput& c : cases) {
        const ToolOutcome o = Run(c.program, c.args);
        EXPECT_EQ(o.status, 1) << c.name << ": " << o.err;
        EXPECT_TRUE(testing::IsOneLine(o.err)) << c.name << ": " << o.err;
        EXPECT_NE(o.err.find(c.named), std::string::npos) << c.name << ": " << o.err;
        EXPECT_NE(o.err.find(c.alsoSays), std::string::npos) << c.name << ": " << o.err;
        EXPECT_EQ(o.out, "") << c.name;
        EXPECT_EQ(Entries(Dir()), before) << c.name;
    }
    EXPECT_EQ(ReadBytes(volume), volumeBytes);
}

TEST_F(VolumeTools, IntervalMismatchGivesBothValues) {
    const std::string volume = testing::WriteToolVolume(Dir(), "v.sgy");
    const std::string fast = testing::WriteToolVolume(Dir(), "fast.sgy", 1, 2000);
    const std::string file = At("op.txt");
    ASSERT_EQ(Design({volume, kWellExample, "--samples", "51", "--operator", file}).status, 0);
    const ToolOutcome o = Apply({fast, file, "-o", At("out.sgy")});
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("(0.004 s)"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("(0.002 s, 2000 us"), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(At("out.sgy")));
}

// Ctrl-C stops the run at the next block, removes the temporary file and
// exits with 128 + SIGINT. The tool's interrupt seam raises the signal once
// the first of the volume's blocks is done (2 MiB of samples a block: 131
// traces of 2000 samples, so 400 traces make four blocks), so the run is
// always interrupted mid-way.
TEST_F(VolumeTools, InterruptWithoutJournalLeavesNoOutput) {
    testing::SegyVolumeContent content;
    content.format = 5;
    content.samplesPerTrace = 2000;
    for (int t = 0; t < 400; ++t) {
        testing::SegyTraceContent trace;
        trace.samples.assign(2000, static_cast<double>(t % 7 - 3));
        content.traces.push_back(std::move(trace));
    }
    const std::string volume = At("big.sgy");
    testing::WriteSegy(volume, content);
    const std::string file =
        folder_.Write("op.txt", "*******************************\r\nSample Interval: 0.004\r\n"
                                "*******************************\r\n0.25\r\n0.5\r\n0.25\r\n");
    const auto before = Entries(Dir());

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("NIVRA_INTERRUPT_AFTER_FIRST_REPORT", "1", 1);
        const std::string out = At("out.sgy");
        ::execl(kApplyProgram.c_str(), kApplyProgram.c_str(), volume.c_str(), file.c_str(), "-o",
                out.c_str(), "--threads", "1", "--quiet", "--no-journal",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int raw = 0;
    ::waitpid(child, &raw, 0);
    ASSERT_TRUE(WIFEXITED(raw)) << "ended by a signal";
    EXPECT_EQ(WEXITSTATUS(raw), 128 + SIGINT);
    EXPECT_EQ(Entries(Dir()), before);
}

} // namespace
} // namespace nivra
