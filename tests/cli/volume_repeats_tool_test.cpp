// nivra-spectrum and nivra-design with --traces and on a volume whose traces
// repeat positions: the spectrum of the traces chosen by position, the repeats
// warned of on standard error (the run goes on, both traces used), the range
// recorded in the design dump, and a range past the file's end refused naming
// how many traces it holds.

#include "engine/segy/volume_spectrum.h"
#include "tests/cli/tool_paths.h"
#include "tests/cli/tool_run.h"
#include "tests/cli/volume_tool_fixture.h"
#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace nivra {
namespace {

using testing::Entries;
using testing::ReadBytes;
using testing::TempFolder;
using testing::ToolOutcome;

class VolumeRepeatsTool : public ::testing::Test {
protected:
    std::string At(const std::string& name) const { return (folder_.Path() / name).string(); }

    ToolOutcome Run(const std::string& program, std::vector<std::string> args) const {
        args.insert(args.begin(), program);
        return testing::RunTool(args, scratch_.Path());
    }

    // The warning line of a repeat, as the tools print it.
    std::string Repeat(const std::string& volume, int first, int later, int inlineNumber,
                       int crossline) const {
        return "SEG-Y volume \"" + volume + "\": trace " + std::to_string(first) + " and trace " +
               std::to_string(later) + " both hold inline " + std::to_string(inlineNumber) +
               ", crossline " + std::to_string(crossline) + "; both are used\n";
    }

    TempFolder folder_;
    TempFolder scratch_;
};

TEST_F(VolumeRepeatsTool, SpectrumWarnsOfEachRepeatAndWritesTheEnginesText) {
    const std::string volume = testing::WriteToolVolumeWithRepeats(folder_.Path(), "r.sgy");
    const ToolOutcome o = Run(kSpectrumProgram, {volume, "-o", At("s.txt")});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, Repeat(volume, 4, 601, 1001, 234) + Repeat(volume, 300, 650, 1025, 202));
    EXPECT_TRUE(testing::IsOneLine(o.out)) << o.out;
    EXPECT_NE(o.out.find("from 699 live of 700 traces read"), std::string::npos) << o.out;
    EXPECT_EQ(ReadBytes(At("s.txt")), VolumeSpectrumText(ComputeVolumeSpectrum(volume, {}), '.'));
}

TEST_F(VolumeRepeatsTool, TraceRangeLeavesOutARepeatAndIsRecorded) {
    const std::string volume = testing::WriteToolVolumeWithRepeats(folder_.Path(), "r.sgy");
    // Positions 5 to 660: trace 4 is out, so trace 601 repeats nothing.
    const ToolOutcome s =
        Run(kSpectrumProgram, {volume, "-o", At("s.txt"), "--traces", "5:660", "--threads", "2"});
    ASSERT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(s.err, Repeat(volume, 300, 650, 1025, 202));
    EXPECT_NE(s.out.find("of 656 traces read"), std::string::npos) << s.out;
    VolumeSpectrumOptions options;
    options.traces = {{5, 660}};
    EXPECT_EQ(ReadBytes(At("s.txt")),
              VolumeSpectrumText(ComputeVolumeSpectrum(volume, options), '.'));

    const ToolOutcome d = Run(kDesignProgram, {volume, kWellExample, "--traces", "5:660", "--json",
                                               At("d.json"), "--report", At("r.txt")});
    ASSERT_EQ(d.status, 0) << d.err;
    EXPECT_NE(d.err.find(Repeat(volume, 300, 650, 1025, 202)), std::string::npos) << d.err;
    EXPECT_EQ(d.err.find("trace 601"), std::string::npos) << d.err;
    const nlohmann::json dump = nlohmann::json::parse(ReadBytes(At("d.json")));
    EXPECT_EQ(dump["seismic_volume"]["traces"], nlohmann::json::array({5, 660}));
    EXPECT_NE(ReadBytes(At("r.txt")).find("\tTraces: \t5 to 660 (positions in the file)\n"),
              std::string::npos);
}

TEST_F(VolumeRepeatsTool, RangePastTheEndIsRefusedNamingTheCount) {
    const std::string volume = testing::WriteToolVolume(folder_.Path(), "v.sgy");
    const ToolOutcome o = Run(kSpectrumProgram, {volume, "-o", At("s.txt"), "--traces", "5:701"});
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(testing::IsOneLine(o.err)) << o.err;
    EXPECT_NE(o.err.find("the trace range 5:701 reaches past the last trace: the file holds 700 "
                         "traces"),
              std::string::npos)
        << o.err;
    EXPECT_EQ(Entries(folder_.Path()), std::vector<std::string>{"v.sgy"});
}

} // namespace
} // namespace nivra
