// The volume spectrum's blocks: the same bits whatever the threads or the
// split into ranges, progress that reaches the total one call at a time,
// cancellation between blocks, and the lowest failing trace named whatever
// the threads.

#include "engine/segy/volume_spectrum.h"
#include "tests/engine/segy_fixture.h"
#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace nivra {
namespace {

using testing::GridVolume;
using testing::SegyVolumeContent;
using testing::TempFolder;

// 1,000 traces of 24 samples (4 blocks, the last one partial), samples of
// many magnitudes so that a change in the order of the sums would show in the
// last bits; every 7th trace dead.
SegyVolumeContent ManyTraces() {
    std::vector<std::int32_t> inlines;
    for (int il = 0; il < 40; ++il) {
        inlines.push_back(1000 - 3 * il);
    }
    std::vector<std::int32_t> crosslines;
    for (int xl = 0; xl < 25; ++xl) {
        crosslines.push_back(xl);
    }
    return GridVolume(5, false, 24, inlines, crosslines, [](int t, int i) {
        if (t % 7 == 3) {
            return 0.0;
        }
        return static_cast<double>(static_cast<float>(std::sin(0.37 * i * (1 + t % 5) + 0.11 * t) *
                                                      std::pow(10.0, (t * 13 + i) % 9 - 4)));
    });
}

class VolumeSpectrumBlocks : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = (folder_.Path() / "v.sgy").string();
        testing::WriteSegy(path_, ManyTraces());
    }
    VolumeSpectrum Compute(int threads, VolumeProgress* progress = nullptr) const {
        VolumeSpectrumOptions options;
        options.threads = threads;
        return ComputeVolumeSpectrum(path_, options, progress);
    }

    TempFolder folder_;
    std::string path_;
};

TEST_F(VolumeSpectrumBlocks, SameBitsForOneTwoAndThreeThreads) {
    const VolumeSpectrum one = Compute(1);
    EXPECT_EQ(one.tracesRead, 1000);
    EXPECT_EQ(one.liveTraces, 1000 - 143);
    for (const int threads : {2, 3, 0}) {
        const VolumeSpectrum other = Compute(threads);
        EXPECT_EQ(other.levelDb, one.levelDb) << threads << " threads";
        EXPECT_EQ(other.frequencyHz, one.frequencyHz);
        EXPECT_EQ(other.liveTraces, one.liveTraces);
    }
}

TEST_F(VolumeSpectrumBlocks, RangesSummedApartAndFinishedTogetherGiveTheSameBits) {
    const VolumeSelection selection = SelectVolumeTraces(path_, VolumeSpectrumOptions{});
    ASSERT_EQ(SpectrumBlockCount(selection), 4);
    // As two processes would: blocks 0-1 on two threads, 2-3 on one.
    const std::vector<SpectrumBlockSums> parts = {SumSpectrumBlocks(selection, 0, 1, 2),
                                                  SumSpectrumBlocks(selection, 1, 4, 1)};
    EXPECT_EQ(parts[1].firstBlock, 1);
    ASSERT_EQ(parts[1].sums.size(), 3u);
    EXPECT_EQ(parts[1].liveTraces[2], 1000 - 768 - 33); // 232 traces, 33 of them dead
    const VolumeSpectrum split = FinishVolumeSpectrum(selection, parts);
    EXPECT_EQ(split.levelDb, Compute(3).levelDb);

    // Each block's row is the same whoever sums it.
    const SpectrumBlockSums whole = SumSpectrumBlocks(selection, 0, 4, 3);
    EXPECT_EQ(whole.sums[0], parts[0].sums[0]);
    EXPECT_EQ(whole.sums[3], parts[1].sums[2]);
}

TEST_F(VolumeSpectrumBlocks, ProgressReachesTheTotalOneCallAtATime) {
    for (const int threads : {1, 3}) {
        std::vector<std::pair<std::int64_t, std::int64_t>> calls;
        std::atomic<int> inside{0};
        bool overlapped = false;
        VolumeProgress progress;
        progress.tracesDone = [&](std::int64_t done, std::int64_t total) {
            overlapped |= inside.fetch_add(1) != 0;
            calls.emplace_back(done, total);
            inside.fetch_sub(1);
        };
        Compute(threads, &progress);
        const std::vector<std::pair<std::int64_t, std::int64_t>> expected = {
            {256, 1000}, {512, 1000}, {768, 1000}, {1000, 1000}};
        EXPECT_EQ(calls, expected) << threads << " threads";
        EXPECT_FALSE(overlapped);
    }
}

TEST_F(VolumeSpectrumBlocks, CancelStopsAtABlockBoundary) {
    for (const int threads : {1, 2}) {
        std::atomic<bool> cancel{false};
        std::int64_t lastDone = 0;
        VolumeProgress progress;
        progress.cancel = &cancel;
        progress.tracesDone = [&](std::int64_t done, std::int64_t) {
            lastDone = done;
            cancel = true;
        };
        EXPECT_THROW(Compute(threads, &progress), VolumeWorkCancelled) << threads << " threads";
        if (threads == 1) {
            EXPECT_EQ(lastDone, 256);
        } else {
            // Blocks other threads had started finish; none starts after.
            EXPECT_GE(lastDone, 256);
        }
    }
    // Set before the start: the header scan already stops.
    std::atomic<bool> cancel{true};
    VolumeProgress progress;
    progress.cancel = &cancel;
    EXPECT_THROW(Compute(1, &progress), VolumeWorkCancelled);
}

// Two bad traces in different blocks: the message names the earlier one,
// however the blocks are shared among threads.
TEST(VolumeSpectrumThreads, NamesTheFirstBadTraceWhateverTheThreads) {
    const TempFolder folder;
    const std::string path = (folder.Path() / "v.sgy").string();
    SegyVolumeContent content = ManyTraces();
    content.traces[900].samples[5] = std::numeric_limits<double>::infinity();
    content.traces[300].samples[2] = std::numeric_limits<double>::quiet_NaN();
    testing::WriteSegy(path, content);
    for (const int threads : {1, 2, 3}) {
        VolumeSpectrumOptions options;
        options.threads = threads;
        try {
            ComputeVolumeSpectrum(path, options);
            FAIL() << "accepted";
        } catch (const UserError& e) {
            EXPECT_NE(std::string(e.what()).find("trace 301 (inline 964, crossline 0)"),
                      std::string::npos)
                << e.what();
        }
    }
}

} // namespace
} // namespace nivra
