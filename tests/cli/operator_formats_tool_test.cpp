// The operator forms through the built programs: nivra-design writes each form
// that --operator-format names (a bad word is a usage error), and nivra-apply
// applies the wavelet and SEG-Y forms, taking time zero from them, to give the
// classic form's output.

#include "engine/segy/segy_volume.h"
#include "tests/cli/tool_paths.h"
#include "tests/cli/tool_run.h"
#include "tests/cli/volume_tool_fixture.h"
#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

namespace nivra {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempFolder;
using testing::ToolOutcome;
using testing::VolumeSamples;

// The SEG-Y form holds each operator sample as a float (relative rounding
// 2^-24); an output sample sums about a hundred products, so the outputs agree
// to well within this fraction of the largest output sample.
constexpr double kFloatOperator = 1e-5;

class OperatorFormatTools : public ::testing::Test {
protected:
    std::string At(const std::string& name) const { return (folder_.Path() / name).string(); }
    ToolOutcome Run(const std::string& program, std::vector<std::string> args) const {
        args.insert(args.begin(), program);
        return testing::RunTool(args, scratch_.Path());
    }

    TempFolder folder_;
    TempFolder scratch_;
};

// ---- nivra-design --operator-format ------------------------------------------

struct WrittenForm {
    const char* word;
    // Whether the bytes of a 101-sample operator are of this form.
    bool (*isForm)(const std::string& bytes);
};

void PrintTo(const WrittenForm& c, std::ostream* os) {
    *os << c.word;
}

std::size_t Lines(const std::string& bytes) {
    return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

class DesignWritesForm : public OperatorFormatTools,
                         public ::testing::WithParamInterface<WrittenForm> {};

TEST_P(DesignWritesForm, NamedByTheOption) {
    const std::string op = At("op");
    const ToolOutcome o =
        Run(kDesignProgram, {kSeismicExample, kWellExample, "--samples", "101", "--operator", op,
                             "--operator-format", GetParam().word});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(GetParam().isForm(ReadBytes(op)));
}

INSTANTIATE_TEST_SUITE_P(
    OperatorFormats, DesignWritesForm,
    ::testing::Values(
        WrittenForm{"classic",
                    [](const std::string& b) {
                        return b.rfind("*******************************\r\nSample Interval: ", 0) ==
                                   0 &&
                               Lines(b) == 3 + 101;
                    }},
        WrittenForm{"columns",
                    [](const std::string& b) {
                        return Lines(b) == 101 && std::count(b.begin(), b.end(), '\t') == 101 &&
                               b.find('*') == std::string::npos;
                    }},
        WrittenForm{"segy", [](const std::string& b) { return b.size() == 3600 + 240 + 4 * 101; }},
        WrittenForm{"wavelet",
                    [](const std::string& b) {
                        return b.rfind("NIVRA OPERATOR WAVELET 1\r\n", 0) == 0 &&
                               Lines(b) == 5 + 101;
                    }}),
    [](const auto& info) { return std::string(info.param.word); });

TEST_F(OperatorFormatTools, AnUnknownFormIsAUsageError) {
    const ToolOutcome o = Run(kDesignProgram, {kSeismicExample, kWellExample, "--operator",
                                               At("op"), "--operator-format", "sgy"});
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("--operator-format"), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(At("op")));
}

// ---- nivra-apply with each form ---------------------------------------------

struct AppliedForm {
    const char* word;
    const char* samples;
    const char* zeroSample; // what the classic file needs: nullptr for an odd one
};

void PrintTo(const AppliedForm& c, std::ostream* os) {
    *os << c.word << '_' << c.samples;
}

class ApplyForm : public OperatorFormatTools, public ::testing::WithParamInterface<AppliedForm> {};

TEST_P(ApplyForm, GivesTheClassicFormsOutput) {
    const AppliedForm& c = GetParam();
    const std::string volume = testing::WriteToolVolume(folder_.Path(), "v.sgy");
    const std::string classic = At("op.txt");
    const std::string form = At(std::string("op.") + c.word);
    ASSERT_EQ(
        Run(kDesignProgram, {volume, kWellExample, "--samples", c.samples, "--operator", classic})
            .status,
        0);
    ASSERT_EQ(Run(kDesignProgram, {volume, kWellExample, "--samples", c.samples, "--operator", form,
                                   "--operator-format", c.word})
                  .status,
              0);

    std::vector<std::string> classicArgs = {volume, classic, "-o", At("classic.sgy")};
    if (c.zeroSample != nullptr) {
        classicArgs.insert(classicArgs.end(), {"--zero-sample", c.zeroSample});
    }
    ASSERT_EQ(Run(kApplyProgram, classicArgs).status, 0);
    const ToolOutcome o = Run(kApplyProgram, {volume, form, "-o", At("form.sgy")});
    ASSERT_EQ(o.status, 0) << o.err;

    const std::string expected = ReadBytes(At("classic.sgy"));
    const std::string actual = ReadBytes(At("form.sgy"));
    if (std::string(c.word) == "wavelet") {
        // The same 15 digits of each sample as the classic file.
        EXPECT_EQ(actual, expected);
        return;
    }
    ASSERT_EQ(actual.size(), expected.size());
    const std::size_t headers = 3600;
    EXPECT_EQ(actual.substr(0, headers), expected.substr(0, headers));
    const std::vector<double> x = VolumeSamples(At("classic.sgy"));
    const std::vector<double> y = VolumeSamples(At("form.sgy"));
    double largest = 0.0;
    for (const double v : x) {
        largest = std::max(largest, std::fabs(v));
    }
    ASSERT_GT(largest, 0.0);
    for (std::size_t i = 0; i < x.size(); ++i) {
        ASSERT_NEAR(x[i], y[i], kFloatOperator * largest) << "sample " << i;
    }
}

// An even operator's time zero is sample 50 of 100 (-50 dt <= t < 50 dt);
// only the classic file needs to be told.
INSTANTIATE_TEST_SUITE_P(
    OperatorFormats, ApplyForm,
    ::testing::Values(AppliedForm{"wavelet", "101", nullptr}, AppliedForm{"wavelet", "100", "50"},
                      AppliedForm{"segy", "101", nullptr}, AppliedForm{"segy", "100", "50"}),
    [](const auto& info) { return std::string(info.param.word) + "_" + info.param.samples; });

TEST_F(OperatorFormatTools, ZeroSampleIsRefusedForFormsThatCarryTimeZero) {
    const std::string volume = testing::WriteToolVolume(folder_.Path(), "v.sgy");
    for (const std::string word : {"wavelet", "segy"}) {
        const std::string form = At("op." + word);
        ASSERT_EQ(Run(kDesignProgram, {volume, kWellExample, "--samples", "100", "--operator", form,
                                       "--operator-format", word})
                      .status,
                  0);
        const ToolOutcome o =
            Run(kApplyProgram, {volume, form, "--zero-sample", "50", "-o", At("out.sgy")});
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(testing::IsOneLine(o.err)) << o.err;
        EXPECT_NE(o.err.find(form), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("gives its time zero itself"), std::string::npos) << o.err;
        EXPECT_FALSE(fs::exists(At("out.sgy")));
    }
}

} // namespace
} // namespace nivra
