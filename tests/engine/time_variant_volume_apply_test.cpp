// The apply of a time-variant operator to a volume, in the engine: the set of
// windows checked once before any work, the journal header of one operator
// unchanged and that of two or more windows recording the centres, and a run
// of equal operators writing the stationary bytes.

#include "engine/core/user_error.h"
#include "engine/segy/apply_journal_format.h"
#include "engine/segy/apply_resume.h"
#include "engine/segy/volume_apply.h"
#include "tests/engine/segy_fixture.h"
#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace nivra {
namespace {

using testing::TempFolder;

// Each test writes a small synthetic SEG-Y volume into its own temporary folder, opens it with a
// SegyReader and builds operators from one kernel formula. Two tests work on journal headers
// alone, setting the header built from a VolumeOperator against one built from a plain span of
// operators. The other two call ApplyOperatorToVolume and look at the exception thrown or the
// files on disk. The folder is declared first in each test, so it is destroyed after the reader
// whose file lies in it.
constexpr int kTvVolumeSamples = 300;
constexpr int kTvVolumeTraces = 40;

// Format 5, 4 ms, traces starting at 0, 48 and 96 ms in turn.
std::string TvVolumeWrite(const TempFolder& folder) {
    testing::SegyVolumeContent content;
    content.format = 5;
    content.sampleIntervalUs = 4000;
    content.samplesPerTrace = kTvVolumeSamples;
    for (int t = 0; t < kTvVolumeTraces; ++t) {
        testing::SegyTraceContent trace;
        // 48 ms is 12 whole samples at 4 ms, so the three start times stay on the sample grid.
        trace.delayMs = static_cast<std::int16_t>(48 * (t % 3));
        for (int i = 0; i < kTvVolumeSamples; ++i) {
            // Repeatable whole numbers from -20 to 20: trace 1, sample 2 gives (17 + 10) % 41 - 20
            // = 7.
            trace.samples.push_back(static_cast<double>((t * 17 + i * 5) % 41 - 20));
        }
        content.traces.push_back(std::move(trace));
    }
    const std::string path = (folder.Path() / "v.sgy").string();
    testing::WriteSegy(path, content);
    return path;
}

// Scale multiplies every sample and touches nothing else, so two kernels with different scales
// differ in their samples alone.
ConvolutionOperator TvVolumeKernel(double scale, double interval = 0.004) {
    ConvolutionOperator op;
    for (int j = 0; j < 15; ++j) {
        op.samples.push_back(scale * std::sin(0.9 * j + 0.2) / (1.0 + j));
    }
    // The middle of the 15 samples, with seven on either side.
    op.zeroIndex = 7;
    op.sampleInterval = interval;
    // The text knows two intervals only: a value other than 0.004 is labelled "0.002", so a new
    // interval needs its own text here.
    op.sampleIntervalText = interval == 0.004 ? "0.004" : "0.002";
    return op;
}

TEST(TimeVariantVolumeApply, OneOperatorKeepsTheStationaryJournalHeader) {
    const TempFolder folder;
    const SegyReader volume(TvVolumeWrite(folder));
    const ConvolutionOperator op = TvVolumeKernel(1.0);
    // Comparing the encoded form covers whatever the encoder writes, not just selected fields.
    EXPECT_EQ(EncodeJournalHeader(JournalHeaderFor(volume.Layout(), VolumeOperator(op))),
              EncodeJournalHeader(JournalHeaderFor(volume.Layout(), std::span(&op, 1))));
}

TEST(TimeVariantVolumeApply, WindowsRecordEveryOperatorAndTheCentres) {
    const TempFolder folder;
    const SegyReader volume(TvVolumeWrite(folder));
    const VolumeOperator windows({TvVolumeKernel(1.0), TvVolumeKernel(0.5)}, {0.25, 0.75});
    const ApplyJournalHeader header = JournalHeaderFor(volume.Layout(), windows);
    // The same two operators without centres, as the baseline: the windowed header may add one
    // option and change no operator.
    const ApplyJournalHeader stationary =
        JournalHeaderFor(volume.Layout(), std::span(windows.operators));
    EXPECT_EQ(header.operators, stationary.operators);
    ASSERT_EQ(header.operators.size(), 2u);
    // An assertion that ends the test, because back() below needs a non-empty list.
    ASSERT_EQ(header.options.size(), stationary.options.size() + 1);
    EXPECT_EQ(header.options.back().key, "window centres");
    EXPECT_EQ(header.options.back().value, "0.25,0.75");

    // Only the second centre moves. The new header is passed first and the recorded one second,
    // which decides the value reported after "was".
    const VolumeOperator moved({TvVolumeKernel(1.0), TvVolumeKernel(0.5)}, {0.25, 0.8});
    EXPECT_EQ(
        JournalDifferences(JournalHeaderFor(volume.Layout(), moved), header),
        std::vector<std::string>{"the option window centres changed: 0.25,0.8, was 0.25,0.75"});
    // Only the second operator's scale changes, 0.5 to 0.6. The message counts windows from one,
    // and comparing the whole list also rules out a further difference.
    const VolumeOperator changed({TvVolumeKernel(1.0), TvVolumeKernel(0.6)}, {0.25, 0.75});
    EXPECT_EQ(JournalDifferences(JournalHeaderFor(volume.Layout(), changed), header),
              std::vector<std::string>{"the operator of window 2 changed"});
}

// Three equal operators at any centres write the bytes of one.
TEST(TimeVariantVolumeApply, EqualOperatorsWriteTheStationaryBytes) {
    const TempFolder folder;
    const SegyReader volume(TvVolumeWrite(folder));
    const ConvolutionOperator op = TvVolumeKernel(1.0);
    const std::string one = (folder.Path() / "one.sgy").string();
    const std::string three = (folder.Path() / "three.sgy").string();
    // The two runs also get different ApplyOptions values, 2 here and 3 below, so the bytes must
    // not depend on that either.
    ApplyOperatorToVolume(volume, one, op, ApplyOptions{2});
    ApplyOperatorToVolume(volume, three, VolumeOperator({op, op, op}, {0.1, 0.5, 0.9}),
                          ApplyOptions{3});
    // A plain comparison inside EXPECT_TRUE keeps a failure from printing the contents of both
    // files.
    EXPECT_TRUE(testing::ReadBytes(one) == testing::ReadBytes(three));
}

struct TvVolumeRefusal {
    // Becomes the test name's suffix, so it must be unique and use only letters, digits and
    // underscores.
    const char* name;
    std::function<VolumeOperator()> make;
    bool userFault; // UserError (the user's input) rather than std::invalid_argument
};

class TimeVariantVolumeRefusal : public ::testing::TestWithParam<TvVolumeRefusal> {};

// Refused before the output is created: nothing is left beside it.
TEST_P(TimeVariantVolumeRefusal, BeforeAnyWork) {
    const TempFolder folder;
    const SegyReader volume(TvVolumeWrite(folder));
    const std::string out = (folder.Path() / "out.sgy").string();
    // Built outside EXPECT_THROW: constructing a bad set must succeed, and the refusal has to come
    // from the apply call.
    const VolumeOperator op = GetParam().make();
    if (GetParam().userFault) {
        EXPECT_THROW(ApplyOperatorToVolume(volume, out, op, ApplyOptions{1}), UserError);
    } else {
        EXPECT_THROW(ApplyOperatorToVolume(volume, out, op, ApplyOptions{1}),
                     std::invalid_argument);
    }
    EXPECT_FALSE(std::filesystem::exists(out));
    // The temporary path is checked as well, since an apply that failed midway could leave a file
    // there while the final name stays absent.
    EXPECT_FALSE(std::filesystem::exists(TemporaryOutputPath(out)));
}

// Each case breaks one rule. The empty set has matching counts, zero and zero, so it is refused
// for being empty.
INSTANTIATE_TEST_SUITE_P(
    Sets, TimeVariantVolumeRefusal,
    ::testing::Values(
        TvVolumeRefusal{"no_operator", [] { return VolumeOperator({}, {}); }, false},
        TvVolumeRefusal{
            "centre_missing",
            [] {
                return VolumeOperator({TvVolumeKernel(1.0), TvVolumeKernel(2.0)}, {0.5});
            },
            false},
        TvVolumeRefusal{
            "centres_equal",
            [] {
                return VolumeOperator({TvVolumeKernel(1.0), TvVolumeKernel(2.0)}, {0.5, 0.5});
            },
            false},
        TvVolumeRefusal{
            "centre_not_finite",
            [] {
                // NaN compares false with everything, so a test for "not greater than the previous
                // centre" alone would let it through.
                return VolumeOperator({TvVolumeKernel(1.0), TvVolumeKernel(2.0)}, {0.5, NAN});
            },
            false},
        TvVolumeRefusal{"second_interval_differs",
                        [] {
                            // The centres are valid and increasing; only the second kernel's 2 ms
                            // interval disagrees with the first kernel and the 4 ms volume.
                            return VolumeOperator({TvVolumeKernel(1.0), TvVolumeKernel(2.0, 0.002)},
                                                  {0.2, 0.5});
                        },
                        true}),
    [](const ::testing::TestParamInfo<TvVolumeRefusal>& info) { return info.param.name; });

} // namespace
} // namespace nivra
