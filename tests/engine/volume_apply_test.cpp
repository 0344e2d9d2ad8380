// The operator applied to whole SEG-Y volumes written by segyio: every header
// byte kept (text headers holding all 256 byte values, binary and trace
// header bytes the standard leaves free), the format code changed only for
// integer samples, both byte orders, samples equal to the convolution written
// out in the test; the output the same whatever the threads and however the
// traces are split; and every refusal, cancel and failure leaving the folder
// as it was.

#include "engine/segy/volume_apply.h"

#include "design_fixture.h"
#include "engine/core/user_error.h"
#include "engine/segy/apply_journal_checksum.h"
#include "engine/segy/segy_output.h"
#include "segy_fixture.h"
#include "segy_raw_fixture.h"
#include "temp_folder.h"

#include <gtest/gtest.h>
#include <segyio/segy.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace nivra {
namespace {

namespace fs = std::filesystem;
using testing::Entries;
using testing::ReadBytes;
using testing::SegyVolumeContent;
using testing::TempFolder;

// ---- Fixtures ------------------------------------------------------------------

constexpr int kIntervalUs = 4000;

// Integers in [-100, 99]: exact in every format, int8 included; trace 2 is dead.
double FixtureSample(int trace, int i) {
    // A dead trace must come out as exact zeros; the format test below allows it no error at all.
    if (trace == 2) {
        return 0.0;
    }
    // For trace 1, sample 3 this is 37 + 33 + 9 = 79, less 100, so -21. The square term keeps the
    // trace from being a plain ramp.
    return static_cast<double>((trace * 37 + i * 11 + (i * i) % 17) % 200 - 100);
}

// Overwrites bytes of a file in place, to give headers contents segyio's
// writer would not choose.
void Patch(const std::string& path, std::int64_t offset, const std::string& bytes) {
    // Opening for both reading and writing without truncation keeps the rest of the file and fails
    // if the file does not exist.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(offset);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A fatal assert returns from this function only; the caller goes on, with the test marked as
    // failed.
    ASSERT_TRUE(file.good()) << path;
}

// The step of 7 has no factor in common with 256, so 256 bytes in a row hold each value once. The
// seed shifts the start by 13: seed 1 begins 16, 23, 30. Headers filled with different seeds
// differ, so one copied to the wrong place shows.
std::string Pattern(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 7 + seed * 13 + 3) % 256);
    }
    return bytes;
}

// Writes a volume through segyio, then fills its text headers with every byte
// value, the binary header's free bytes and every trace header byte with
// patterns, keeping the fields a reader needs (interval, sample count, format,
// extended header count).
std::string MakeVolume(const TempFolder& folder, const std::string& name, int format,
                       bool littleEndian, int samplesPerTrace, int traces,
                       int extendedTextHeaders = 1) {
    std::vector<std::int32_t> inlines(static_cast<std::size_t>(traces));
    // One inline for each trace and a single crossline, so the grid has exactly the number of
    // traces asked for.
    for (int t = 0; t < traces; ++t) {
        inlines[static_cast<std::size_t>(t)] = 100 + t;
    }
    SegyVolumeContent content =
        testing::GridVolume(format, littleEndian, samplesPerTrace, inlines, {7}, FixtureSample);
    content.sampleIntervalUs = kIntervalUs;
    content.extendedTextHeaders = extendedTextHeaders;
    const std::string path = (folder.Path() / name).string();
    testing::WriteSegy(path, content);

    // The patches come after segyio has written the file, since its writer sets header fields
    // itself and would overwrite them.
    Patch(path, 0, Pattern(3200, 1));
    for (int e = 0; e < extendedTextHeaders; ++e) {
        // The extended headers follow the 3600 bytes of text and binary header, so the first
        // starts at 3600 and a second would start at 6800.
        Patch(path, 3600 + 3200 * e, Pattern(3200, 2 + static_cast<unsigned>(e)));
    }
    // Offsets count from 0 and the byte numbers of the standard from 1. The three patches leave
    // bytes 3217-3226 (interval, sample count, format) and 3501-3506 (revision, fixed-length flag,
    // extended header count) as segyio wrote them; without these the file could not be read.
    Patch(path, 3200, Pattern(16, 9));           // bytes 3201-3216
    Patch(path, 3226, Pattern(3500 - 3226, 10)); // bytes 3227-3500
    Patch(path, 3506, Pattern(3600 - 3506, 11)); // bytes 3507-3600
    const std::int64_t first = testing::SegyFirstTraceOffset(content);
    const std::int64_t traceBytes = testing::SegyTraceBytes(content);
    // All 240 bytes go, inline and crossline numbers included, so a run over this volume can find
    // its traces only by their position in the file.
    for (int t = 0; t < traces; ++t) {
        Patch(path, first + t * traceBytes, Pattern(240, 20 + static_cast<unsigned>(t)));
    }
    return path;
}

// The samples decay from the first one on and are not symmetric about the time-zero sample, so an
// operator applied backwards would give other values. The time-zero sample is the middle one for
// odd m: 2 for 5 samples, 15 for 31.
ConvolutionOperator MakeOperator(std::size_t m, double interval = kIntervalUs * 1e-6) {
    ConvolutionOperator op;
    for (std::size_t j = 0; j < m; ++j) {
        op.samples.push_back(std::cos(0.9 * static_cast<double>(j)) / (1.0 + 0.1 * j));
    }
    op.zeroIndex = (m - 1) / 2;
    op.sampleInterval = interval;
    // This text does not follow the interval argument. A caller that passes another interval has
    // to set the text as well, since it is what the mismatch message shows.
    op.sampleIntervalText = "0.004";
    return op;
}

// y[k] = sum_j op[j] x[k - (j - c)], x = 0 outside the trace.
std::vector<double> ReferenceConvolution(const ConvolutionOperator& op,
                                         const std::vector<double>& x) {
    // Signed arithmetic, because the index of a term can fall below zero at the start of a trace;
    // with std::size_t it would wrap round to a huge value.
    const auto n = static_cast<long>(x.size());
    std::vector<double> y(x.size());
    for (long k = 0; k < n; ++k) {
        long double sum = 0.0L;
        for (std::size_t j = 0; j < op.samples.size(); ++j) {
            // With 5 samples and time zero at 2, output 0 takes x[2], x[1] and x[0] for j = 0, 1
            // and 2; j = 3 and 4 point before the trace and are left out.
            const long at = k - (static_cast<long>(j) - static_cast<long>(op.zeroIndex));
            if (at >= 0 && at < n) {
                sum += static_cast<long double>(op.samples[j]) * x[static_cast<std::size_t>(at)];
            }
        }
        y[static_cast<std::size_t>(k)] = static_cast<double>(sum);
    }
    return y;
}

// What storing a double as a 4-byte sample may lose, relative to the value:
// IEEE single rounds to 24 bits; segyio's IBM conversion of that float keeps
// 21 to 24 bits, cut off rather than rounded.
constexpr double kIeeeRounding = 1.0 / (1 << 23);
// An IBM fraction can begin with three zero bits, which leaves 21 significant bits. Cutting the
// rest off loses less than 2^-20 of the value, so 2^-19 also leaves room for the earlier rounding
// to float.
constexpr double kIbmRounding = 1.0 / (1 << 19);
// The transform path's rounding, per unit of the trace's largest output.
constexpr double kConvolutionRounding = 1e-12;

// The buffer is sized from the layout before the call, as ReadTrace is handed the vector to fill.
std::vector<double> TraceOf(const SegyReader& reader, std::int64_t t) {
    std::vector<double> x(static_cast<std::size_t>(reader.Layout().samplesPerTrace));
    reader.ReadTrace(t, x);
    return x;
}

// ---- Headers and samples, format by format ----------------------------------------

struct VolumeApplyFormatCase {
    int format;
    bool littleEndian;
    std::size_t operatorSamples; // 5: direct path; 31: FFT path (300-sample traces)
};

// GoogleTest prints the parameter through this, so a failure names the format, the byte order and
// the operator length.
std::ostream& operator<<(std::ostream& os, const VolumeApplyFormatCase& c) {
    return os << "format " << c.format << (c.littleEndian ? " little" : " big") << "-endian, "
              << c.operatorSamples << "-sample operator";
}

class VolumeApplyFormats : public ::testing::TestWithParam<VolumeApplyFormatCase> {};

// The headers are compared as raw bytes, the samples through SegyReader. The first part therefore
// needs no decoding, and the second can allow for what the sample format loses.
TEST_P(VolumeApplyFormats, KeepsEveryHeaderAndConvolvesEveryTrace) {
    const VolumeApplyFormatCase& c = GetParam();
    constexpr int kSamples = 300;
    constexpr int kTraces = 7;
    const TempFolder folder;
    const std::string in =
        MakeVolume(folder, "in.sgy", c.format, c.littleEndian, kSamples, kTraces);
    const std::string out = (folder.Path() / "out.sgy").string();
    const ConvolutionOperator op = MakeOperator(c.operatorSamples);
    // Makes sure that the two operator lengths really take the two paths on 300 samples; if the
    // rule changed, one path would otherwise go untested without notice.
    EXPECT_EQ(TraceConvolver(op, kSamples).UsesFft(), c.operatorSamples == 31);

    ApplyOperatorToVolume(in, out, op, ApplyOptions{});
    // No temporary file may be left beside the output after a successful run.
    EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"in.sgy", "out.sgy"}));

    const std::string inBytes = ReadBytes(in);
    const std::string outBytes = ReadBytes(out);
    // MakeVolume writes one extended text header by default, so the traces begin 3200 bytes later
    // than the usual 3600.
    const std::int64_t first = 3600 + 3200;
    // Input and output traces can differ in length, so a header moves. In format 8 a trace grows
    // from 540 to 1440 bytes, and the header of trace 1 goes from byte 7340 to byte 8240.
    const std::int64_t inTrace = 240 + kSamples * testing::SegyBytesPerSample(c.format);
    const std::int64_t outTrace = 240 + kSamples * 4;
    ASSERT_EQ(static_cast<std::int64_t>(outBytes.size()), first + kTraces * outTrace);

    // Text and extended text headers, binary header: the same bytes, but for
    // the format code of integer samples, now 5 in the file's byte order.
    EXPECT_EQ(outBytes.substr(0, 3200), inBytes.substr(0, 3200));
    EXPECT_EQ(outBytes.substr(3600, 3200), inBytes.substr(3600, 3200));
    std::string binary = inBytes.substr(3200, 400);
    // Formats 1 and 5 are kept. Index 24 of the binary header is byte 3225 of the file, where the
    // two-byte format code starts, so the 5 goes into the second byte in big-endian files and into
    // the first in little-endian ones.
    if (c.format != 1 && c.format != 5) {
        binary[24] = c.littleEndian ? '\x05' : '\0';
        binary[25] = c.littleEndian ? '\0' : '\x05';
    }
    EXPECT_EQ(outBytes.substr(3200, 400), binary);
    for (int t = 0; t < kTraces; ++t) {
        EXPECT_EQ(outBytes.substr(static_cast<std::size_t>(first + t * outTrace), 240),
                  inBytes.substr(static_cast<std::size_t>(first + t * inTrace), 240))
            << "trace header " << t;
    }

    const SegyReader input(in);
    const SegyReader output(out);
    // Opening the output with the reader also shows that its headers still describe a readable
    // volume, now with the new sample size.
    EXPECT_EQ(output.Layout().format, c.format == 1 ? 1 : 5);
    EXPECT_EQ(output.Layout().littleEndian, c.littleEndian);
    const double rounding = c.format == 1 ? kIbmRounding : kIeeeRounding;
    for (int t = 0; t < kTraces; ++t) {
        const std::vector<double> expected = ReferenceConvolution(op, TraceOf(input, t));
        const std::vector<double> actual = TraceOf(output, t);
        // A transform spreads its rounding over the whole trace, so a sample near zero can be off
        // by an amount that goes with the largest one. For the dead trace the largest is 0, the
        // tolerance becomes 0, and the output must be exactly zero.
        double largest = 0.0;
        for (const double v : expected) {
            largest = std::max(largest, std::abs(v));
        }
        for (int i = 0; i < kSamples; ++i) {
            const double e = expected[static_cast<std::size_t>(i)];
            ASSERT_NEAR(actual[static_cast<std::size_t>(i)], e,
                        rounding * std::abs(e) + kConvolutionRounding * largest)
                << "trace " << t << ", sample " << i;
        }
    }
}

// Five formats, two byte orders and two operator lengths make 20 cases. Formats 1 and 5 keep their
// code; 2, 3 and 8 are the integer formats that turn into 5.
std::vector<VolumeApplyFormatCase> AllFormats() {
    std::vector<VolumeApplyFormatCase> cases;
    for (const int format : {1, 5, 2, 3, 8}) {
        for (const bool little : {false, true}) {
            for (const std::size_t m : {5U, 31U}) {
                cases.push_back({format, little, m});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Formats, VolumeApplyFormats, ::testing::ValuesIn(AllFormats()));

// ---- The same bytes however the work is split -------------------------------------

// 30000-sample traces come 8 to a grid block (8 * 30000 <= 262144 < 9 * 30000):
// 34 traces make blocks 0-3 of 8 traces and block 4 of 2.
constexpr int kVolumeApplyBlocksSamples = 30000;
// The last block must stay short: 34 = 4 * 8 + 2. A multiple of 8 would leave the tests below
// without an incomplete block.
constexpr int kVolumeApplyBlocksTraces = 34;
// Written out here and not asked of the engine, so it has to be worked out again if the sample
// count changes: 262144 / 30000 is 8.7, rounded down to 8.
constexpr std::int64_t kVolumeApplyBlockTraces = 8;

// Without extended text headers the traces start at byte 3600, which VolumeApplyTraceBytes counts
// on.
std::string MakeBlocksVolume(const TempFolder& folder) {
    return MakeVolume(folder, "in.sgy", 1, false, kVolumeApplyBlocksSamples,
                      kVolumeApplyBlocksTraces, 0);
}

// Bytes [begin, end) of the file's traces: trace t at 3600 + t * traceBytes.
struct VolumeApplyTraceBytes {
    std::int64_t traceBytes;
    // One past the last trace is a valid argument and gives the end of the file. A trace here
    // takes 240 + 30000 * 4 = 120240 bytes, so trace 8, the first of block 1, starts at 965520.
    std::size_t Of(std::int64_t trace) const {
        return static_cast<std::size_t>(3600 + trace * traceBytes);
    }
};

TEST(VolumeApplySplit, TwoBlockListsIntoOneCreatedOutputEqualOneCall) {
    const TempFolder folder;
    const std::string in = MakeBlocksVolume(folder);
    const ConvolutionOperator op = MakeOperator(31);
    const std::string whole = (folder.Path() / "whole.sgy").string();
    ApplyOperatorToVolume(in, whole, op, ApplyOptions{});

    const std::string pieces = (folder.Path() / "pieces.sgy").string();
    const SegyReader checked(in);
    // ApplyBlocks writes into a file that is already there, so the headers and the room for the
    // traces have to be made first.
    CreateOutputVolume(checked, pieces);
    ApplyOptions one;
    one.threads = 1;
    // The later blocks first: each list writes only its own traces.
    const std::vector<std::int64_t> later{3, 4};
    const std::vector<std::int64_t> earlier{0, 1, 2};
    ApplyBlocks(checked.Layout(), pieces, op, later, one);
    ApplyBlocks(checked.Layout(), pieces, op, earlier, one);
    // The whole files are compared, so the second call must also have left alone what the first
    // one wrote.
    EXPECT_EQ(ReadBytes(pieces), ReadBytes(whole));
}

// The blocks volume, the operator, a whole run of it (whole) and a fresh
// temporary output with the input's headers and zeros (out), for runs of some
// blocks to be compared with the whole one.
struct VolumeApplyBlocksRun {
    std::string in;
    ConvolutionOperator op;
    std::string whole;
    std::string out;
};

VolumeApplyBlocksRun PrepareBlocksRun(const TempFolder& folder) {
    // The members of a braced list are set from left to right, so the input volume is on disk
    // before the rest of the run is put together.
    VolumeApplyBlocksRun run{MakeBlocksVolume(folder), MakeOperator(31),
                             (folder.Path() / "whole.sgy").string(),
                             (folder.Path() / "out.sgy").string()};
    ApplyOperatorToVolume(run.in, run.whole, run.op, ApplyOptions{});
    // Only created, with no block applied, so the caller decides which blocks get written.
    CreateOutputVolume(SegyReader(run.in), run.out);
    return run;
}

struct VolumeApplyBlocksCase {
    int threads;
    std::vector<std::int64_t> blocks;
};

std::ostream& operator<<(std::ostream& os, const VolumeApplyBlocksCase& c) {
    os << c.threads << " threads, blocks";
    for (const std::int64_t b : c.blocks) {
        os << ' ' << b;
    }
    return os;
}

// Runs each list of blocks with one, two and three threads; neither the bytes nor the order of the
// reports may depend on the number.
class VolumeApplyBlockLists : public ::testing::TestWithParam<VolumeApplyBlocksCase> {};

// The blocks given get a whole run's bytes, every other trace stays as
// CreateOutputVolume reserved it (zeros), each block is reported once with its
// bytes, and progress counts the given blocks' traces only.
TEST_P(VolumeApplyBlockLists, WriteTheWholeRunsBytesOfTheBlocksGivenOnly) {
    const VolumeApplyBlocksCase& c = GetParam();
    const TempFolder folder;
    const VolumeApplyBlocksRun run = PrepareBlocksRun(folder);
    // The names bind to the members by position, so they have to follow the order in which the
    // struct declares them.
    const auto& [in, op, whole, out] = run;
    const SegyReader checked(in);
    std::vector<std::pair<std::int64_t, std::int64_t>> reported;
    std::vector<std::pair<std::int64_t, std::uint64_t>> checksums;
    std::int64_t done = 0;
    std::int64_t total = 0;
    VolumeProgress progress;
    // Keeps the last call only, which must already show the full count when ApplyBlocks returns.
    progress.tracesDone = [&](std::int64_t d, std::int64_t t) {
        done = d;
        total = t;
    };
    ApplyOptions options;
    options.threads = c.threads;
    ApplyBlocks(checked.Layout(), out, op, c.blocks, options, &progress,
                [&](std::int64_t block, std::int64_t bytes, std::uint64_t checksum) {
                    reported.emplace_back(block, bytes);
                    checksums.emplace_back(block, checksum);
                });

    const VolumeApplyTraceBytes at{checked.Layout().traceBytes};
    // Starts from the whole run's file and blanks the blocks that were not given. What remains is
    // the exact file expected, its 3600 bytes of headers included.
    std::string expected = ReadBytes(whole);
    std::vector<std::pair<std::int64_t, std::int64_t>> expectedReports;
    std::int64_t expectedTraces = 0;
    // b runs from 0 to 4. For block 4 the end would be 40 and is held to the 34 traces there are.
    for (std::int64_t b = 0; b * kVolumeApplyBlockTraces < kVolumeApplyBlocksTraces; ++b) {
        const std::int64_t begin = b * kVolumeApplyBlockTraces;
        const std::int64_t end =
            std::min<std::int64_t>(begin + kVolumeApplyBlockTraces, kVolumeApplyBlocksTraces);
        if (std::find(c.blocks.begin(), c.blocks.end(), b) != c.blocks.end()) {
            // The reported size covers trace headers and samples: 8 * 120240 = 961920 bytes for a
            // full block, 240480 for the last one.
            expectedReports.emplace_back(b, (end - begin) * at.traceBytes);
            expectedTraces += end - begin;
        } else {
            // The range begins at the trace header, so the headers of blocks not given must be
            // zeros too: they are written with their block, not when the file is created.
            std::fill(expected.begin() + static_cast<std::ptrdiff_t>(at.Of(begin)),
                      expected.begin() + static_cast<std::ptrdiff_t>(at.Of(end)), '\0');
        }
    }
    const std::string written = ReadBytes(out);
    // Compared inside EXPECT_TRUE, as EXPECT_EQ would print two files of about 4 MB when they
    // differ.
    EXPECT_TRUE(written == expected) << "the output differs";
    // Equal as ordered lists, so the reports must come in the order of the blocks given even when
    // several threads finish them in another order.
    EXPECT_EQ(reported, expectedReports);
    // Each block's checksum is the journal's checksum (tested on its own
    // against published values) of its bytes as they lie in the file.
    for (const auto& [block, checksum] : checksums) {
        const std::int64_t begin = block * kVolumeApplyBlockTraces;
        const std::int64_t end =
            std::min<std::int64_t>(begin + kVolumeApplyBlockTraces, kVolumeApplyBlocksTraces);
        const std::string_view bytes =
            std::string_view(written).substr(static_cast<std::size_t>(at.Of(begin)),
                                             static_cast<std::size_t>(at.Of(end) - at.Of(begin)));
        // Worked out from the bytes read back from disk, so it also shows that the checksum was
        // taken of what was written and in its final byte order.
        EXPECT_EQ(checksum, BlockChecksum(std::as_bytes(std::span(bytes)))) << "block " << block;
    }
    // For the list 1, 4 both numbers are 8 + 2 = 10 and not the volume's 34.
    EXPECT_EQ(done, expectedTraces);
    EXPECT_EQ(total, expectedTraces);
}

std::vector<VolumeApplyBlocksCase> VolumeApplyBlockListCases() {
    std::vector<VolumeApplyBlocksCase> cases;
    for (const int threads : {1, 2, 3}) {
        // The lists cover the whole grid, a gap in the middle without the short last block, and a
        // start after block 0 that ends with the short block.
        for (const std::vector<std::int64_t>& blocks :
             {std::vector<std::int64_t>{0, 1, 2, 3, 4}, std::vector<std::int64_t>{0, 2, 3},
              std::vector<std::int64_t>{1, 4}}) {
            cases.push_back({threads, blocks});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(ThreadsAndLists, VolumeApplyBlockLists,
                         ::testing::ValuesIn(VolumeApplyBlockListCases()));

TEST(VolumeApplyBlockRefusals, BlocksOutsideTheGridOrOutOfOrderVoidTheRun) {
    const TempFolder folder;
    const std::string in = MakeBlocksVolume(folder);
    const SegyReader checked(in);
    const std::string out = (folder.Path() / "out.sgy").string();
    // The grid has blocks 0 to 4, so 5 is the first one past its end. The others are a negative
    // number, a falling pair and a repeated block: a list has to rise strictly and stay inside the
    // grid.
    for (const std::vector<std::int64_t>& blocks :
         {std::vector<std::int64_t>{0, 5}, std::vector<std::int64_t>{-1},
          std::vector<std::int64_t>{2, 1}, std::vector<std::int64_t>{1, 1}}) {
        // Created again for each list, because the refusal before it has removed the file.
        CreateOutputVolume(checked, out);
        // A bad list is an error of the calling code and not of the user, hence
        // std::invalid_argument and not UserError.
        EXPECT_THROW(ApplyBlocks(checked.Layout(), out, MakeOperator(5), blocks, ApplyOptions{}),
                     std::invalid_argument);
        // The output is gone even where the list began with a valid block: a refused run leaves no
        // partly filled file.
        EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"in.sgy"});
    }
}

// ---- The stop seam: a run cut short as a crash would cut it -----------------------

struct VolumeApplyStopCase {
    int threads;
    bool inside; // stopInsideBlock, else stopAfterBlock
    std::int64_t block;
    std::vector<std::int64_t> blocks;
};

std::ostream& operator<<(std::ostream& os, const VolumeApplyStopCase& c) {
    os << c.threads << " threads, stop " << (c.inside ? "inside" : "after") << " block " << c.block
       << " of";
    for (const std::int64_t b : c.blocks) {
        os << ' ' << b;
    }
    return os;
}

// Each case names the block at which the run breaks off and then looks at the file and the
// reports, which are what a later run would have to go by.
class VolumeApplyStops : public ::testing::TestWithParam<VolumeApplyStopCase> {};

// Blocks of the list before the named one are final and reported; the named
// one is reported (after) or half written and not reported (inside); the
// temporary file stays.
TEST_P(VolumeApplyStops, StopWhereAskedAndLeaveTheTemporaryFile) {
    const VolumeApplyStopCase& c = GetParam();
    const TempFolder folder;
    const VolumeApplyBlocksRun run = PrepareBlocksRun(folder);
    const auto& [in, op, whole, out] = run;
    const std::string final = ReadBytes(whole);
    const SegyReader checked(in);
    // The conditional below picks the member to assign to, so exactly one of the two stops is set
    // and the other keeps its default.
    ApplyStopSeam seam;
    (c.inside ? seam.stopInsideBlock : seam.stopAfterBlock) = c.block;
    std::vector<std::int64_t> reported;
    ApplyOptions options;
    options.threads = c.threads;
    try {
        ApplyBlocks(
            checked.Layout(), out, op, c.blocks, options, nullptr,
            [&](std::int64_t block, std::int64_t, std::uint64_t) { reported.push_back(block); },
            seam);
        // Reached only if the call returns normally. An exception of another type is not caught
        // here and fails the test as well.
        ADD_FAILURE() << "not stopped";
    } catch (const ApplyStopped& stopped) {
        EXPECT_EQ(stopped.Block(), c.block);
    }
    // Unlike a refusal, a cancel or an error, a stop must not remove the output, as a process that
    // died could not have done so either.
    ASSERT_TRUE(fs::exists(out));

    // The blocks up to this position have to be final and reported, whatever the number of
    // threads.
    const auto named = std::find(c.blocks.begin(), c.blocks.end(), c.block);
    const std::vector<std::int64_t> before(c.blocks.begin(), named);
    std::vector<std::int64_t> expectedReports = before;
    // A block is reported only once it is wholly written, so the half-written one must be missing
    // from the reports.
    if (!c.inside) {
        expectedReports.push_back(c.block);
    }
    EXPECT_EQ(reported, expectedReports);

    const std::string written = ReadBytes(out);
    ASSERT_EQ(written.size(), final.size());
    const VolumeApplyTraceBytes at{checked.Layout().traceBytes};
    // from and to count bytes from the start of the block. The pair holds the same stretch of the
    // stopped output and of the whole run.
    const auto bytesOf = [&](std::int64_t block, std::size_t from, std::size_t to) {
        const std::size_t begin = at.Of(block * kVolumeApplyBlockTraces) + from;
        return std::make_pair(written.substr(begin, to - from), final.substr(begin, to - from));
    };
    // Needed because block 4 has only 2 traces, 240480 bytes, where a full block has 961920.
    const auto blockBytes = [&](std::int64_t block) {
        const std::int64_t end =
            std::min<std::int64_t>((block + 1) * kVolumeApplyBlockTraces, kVolumeApplyBlocksTraces);
        return at.Of(end) - at.Of(block * kVolumeApplyBlockTraces);
    };
    for (const std::int64_t b : expectedReports) {
        const auto [got, want] = bytesOf(b, 0, blockBytes(b));
        EXPECT_TRUE(got == want) << "block " << b << " is not final";
    }
    if (c.inside) {
        // Half of a full block is 480960 bytes, four whole traces; half of the short last block is
        // 120240 bytes, one trace. Past that point the file must still hold the zeros it was
        // created with.
        const std::size_t size = blockBytes(c.block);
        const auto [firstHalf, wantHalf] = bytesOf(c.block, 0, size / 2);
        EXPECT_TRUE(firstHalf == wantHalf) << "the first half of the torn block";
        const auto [rest, unused] = bytesOf(c.block, size / 2, size);
        EXPECT_EQ(rest, std::string(size - size / 2, '\0')) << "the torn block's second half";
    }
    // With more threads, blocks after the named one may already have been under way when the stop
    // came, so nothing is asked of their bytes.
    if (c.threads == 1) {
        // Nothing started after the named block.
        for (auto later = named + 1; later != c.blocks.end(); ++later) {
            const auto [got, unused] = bytesOf(*later, 0, blockBytes(*later));
            EXPECT_EQ(got, std::string(blockBytes(*later), '\0')) << "block " << *later;
        }
    }
}

// The stops fall on the first, a middle and the last block of a list, on lists with and without
// gaps, and with one, two and three threads.
INSTANTIATE_TEST_SUITE_P(AfterAndInside, VolumeApplyStops,
                         ::testing::Values(VolumeApplyStopCase{1, false, 1, {0, 1, 2, 3, 4}},
                                           VolumeApplyStopCase{1, true, 1, {0, 1, 2, 3, 4}},
                                           VolumeApplyStopCase{
                                               1, true, 4, {0, 2, 4}}, // the short last block
                                           VolumeApplyStopCase{1, false, 0, {0, 3}},
                                           VolumeApplyStopCase{2, false, 2, {0, 1, 2, 3, 4}},
                                           VolumeApplyStopCase{3, true, 3, {0, 1, 2, 3, 4}}));

TEST(VolumeApplyStopsUnset, ASeamNamingABlockNotGivenNeverFires) {
    const TempFolder folder;
    const std::string in = MakeBlocksVolume(folder);
    const SegyReader checked(in);
    const std::string out = (folder.Path() / "out.sgy").string();
    CreateOutputVolume(checked, out);
    ApplyStopSeam seam;
    // Both numbers lie between blocks that are given. A seam that compared by order or by place in
    // the list, and not by equal block number, would stop here.
    seam.stopAfterBlock = 1;
    seam.stopInsideBlock = 3;
    const std::vector<std::int64_t> blocks{0, 2, 4};
    EXPECT_NO_THROW(ApplyBlocks(checked.Layout(), out, MakeOperator(5), blocks, ApplyOptions{},
                                nullptr, {}, seam));
}

TEST(VolumeApplySplit, ThreadCountDoesNotChangeABit) {
    // 2000-sample traces come 131 to a block: 400 traces make 4 blocks.
    const TempFolder folder;
    // 262144 / 2000 gives 131 traces to a block, so 400 traces leave 7 for the fourth. There are
    // more blocks than threads, and the last one is much shorter.
    const std::string in = MakeVolume(folder, "in.sgy", 5, true, 2000, 400, 0);
    const ConvolutionOperator op = MakeOperator(101);
    std::vector<std::string> outputs;
    for (const int threads : {1, 2, 3}) {
        const std::string out = (folder.Path() / ("out" + std::to_string(threads))).string();
        ApplyOptions options;
        options.threads = threads;
        ApplyOperatorToVolume(in, out, op, options);
        outputs.push_back(ReadBytes(out));
    }
    // Compared byte for byte without a tolerance: the rounding of a sample may not depend on which
    // thread computed it or on the traces that thread had before.
    EXPECT_EQ(outputs[1], outputs[0]);
    EXPECT_EQ(outputs[2], outputs[0]);
}

TEST(VolumeApplyProgress, CountsEveryTraceOnceUpToTheTotal) {
    const TempFolder folder;
    const std::string in = MakeVolume(folder, "in.sgy", 5, false, 2000, 400, 0);
    std::vector<std::int64_t> done;
    std::int64_t total = 0;
    VolumeProgress progress;
    progress.tracesDone = [&](std::int64_t d, std::int64_t t) {
        // The vector is filled without a lock, so the test counts on calls of tracesDone that do
        // not overlap, although two threads do the work.
        done.push_back(d);
        total = t;
    };
    ApplyOptions options;
    options.threads = 2;
    ApplyOperatorToVolume(in, (folder.Path() / "out.sgy").string(), MakeOperator(5), options,
                          &progress);
    // One call for each of the 4 blocks, with a rising count, so the last call is the one that
    // reaches 400.
    ASSERT_EQ(done.size(), 4u);
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    EXPECT_EQ(done.back(), 400);
    EXPECT_EQ(total, 400);
}

// ---- Refusals, cancel and failures: the folder as it was ---------------------------

const std::string kOldOutput = "an older output that must survive";

TEST(VolumeApplyRefusals, CancelRemovesTheTemporaryFileAndKeepsTheOldOutput) {
    const TempFolder folder;
    const std::string in = MakeVolume(folder, "in.sgy", 1, false, 2000, 400, 0);
    const std::string out = folder.Write("out.sgy", kOldOutput);
    std::atomic<bool> cancel{false};
    VolumeProgress progress;
    progress.cancel = &cancel;
    // Set from the first progress call, so with one thread the run is cancelled after 131 of 400
    // traces: the temporary file exists by then and has work in it.
    progress.tracesDone = [&](std::int64_t, std::int64_t) { cancel = true; };
    ApplyOptions options;
    options.threads = 1;
    EXPECT_THROW(ApplyOperatorToVolume(in, out, MakeOperator(5), options, &progress),
                 VolumeWorkCancelled);
    EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"in.sgy", "out.sgy"}));
    // The older output keeps its bytes because the result goes to the temporary file and takes the
    // output's name only at the end.
    EXPECT_EQ(ReadBytes(out), kOldOutput);
}

TEST(VolumeApplyRefusals, TheInputItselfThroughAnyNameIsRefused) {
    const TempFolder folder;
    const std::string in = MakeVolume(folder, "in.sgy", 5, false, 50, 3);
    const std::string before = ReadBytes(in);
    const std::string symbolic = (folder.Path() / "symbolic.sgy").string();
    const std::string hard = (folder.Path() / "hard.sgy").string();
    // A symbolic link, a hard link and a path with a dot in it all lead to the same file under
    // another name. Comparing the strings would catch only the first of the four outputs tried, so
    // the files themselves have to be compared.
    ASSERT_EQ(::symlink(in.c_str(), symbolic.c_str()), 0);
    ASSERT_EQ(::link(in.c_str(), hard.c_str()), 0);
    const std::string dotted = (folder.Path() / "." / "in.sgy").string();
    for (const std::string& out : {in, symbolic, hard, dotted}) {
        // The message has to show the output as it was given and not the file it leads to, so that
        // the user recognises the path.
        testing::ExpectUserError(
            [&] { ApplyOperatorToVolume(in, out, MakeOperator(5), ApplyOptions{}); },
            "The output \"" + out + "\" is the input volume \"" + in +
                "\" (the same file, or a link to it): write the output to another file");
        EXPECT_EQ(Entries(folder.Path()),
                  (std::vector<std::string>{"hard.sgy", "in.sgy", "symbolic.sgy"}));
        // The input must not have been opened for writing with its contents cut off before the
        // refusal came.
        EXPECT_EQ(ReadBytes(in), before);
    }
}

TEST(VolumeApplyRefusals, AnInputNamedLikeTheTemporaryFileIsRefused) {
    const TempFolder folder;
    const std::string in = MakeVolume(folder, ".out.sgy.nivra-tmp", 5, false, 50, 3);
    const std::string before = ReadBytes(in);
    const std::string out = (folder.Path() / "out.sgy").string();
    // Checks the setup: the run's own temporary file would get exactly the input's name, and
    // creating it would destroy the input.
    EXPECT_EQ(TemporaryOutputPath(out), in);
    EXPECT_THROW(ApplyOperatorToVolume(in, out, MakeOperator(5), ApplyOptions{}), UserError);
    EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{".out.sgy.nivra-tmp"}));
    EXPECT_EQ(ReadBytes(in), before);
}

TEST(VolumeApplyRefusals, AnIntervalMismatchWritesNothing) {
    const TempFolder folder;
    const std::string in = MakeVolume(folder, "in.sgy", 5, false, 50, 3);
    const std::string out = folder.Write("out.sgy", kOldOutput);
    ConvolutionOperator op = MakeOperator(5, 0.002);
    // MakeOperator puts 0.004 into the text whatever interval it is given, so the text is set here
    // to agree with the number.
    op.sampleIntervalText = "0.002";
    testing::ExpectUserError(
        [&] { ApplyOperatorToVolume(in, out, op, ApplyOptions{}); },
        "The operator's sample interval (0.002 s) differs from the volume's (0.004 s, 4000 us in "
        "the binary header of \"" +
            in + "\")");
    EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"in.sgy", "out.sgy"}));
    // The intervals have to be compared before the output is touched, so an older result survives
    // the mistake.
    EXPECT_EQ(ReadBytes(out), kOldOutput);
}

// An output path the run cannot write, refused before the temporary file is
// made, with a message that names the output as the user gave it.
struct OutputPathCase {
    const char* name;
    std::string output;    // under the test folder
    std::string reason;    // after "Unable to write file "OUT": "; "@" is the test folder
    bool needsPermissions; // root may write anywhere: the case says nothing then
};

std::ostream& operator<<(std::ostream& os, const OutputPathCase& c) {
    return os << c.name;
}

// All the cases run against the same folder, which holds each kind of obstacle, so a case is only
// a path and the reason expected for it.
class VolumeApplyOutputPaths : public ::testing::TestWithParam<OutputPathCase> {};

TEST_P(VolumeApplyOutputPaths, AreRefusedNamingTheOutput) {
    const OutputPathCase& c = GetParam();
    // Root passes the permission checks, so the run would succeed and the expected error would not
    // come.
    if (c.needsPermissions && ::geteuid() == 0) {
        GTEST_SKIP() << "root may write any file";
    }
    const TempFolder folder;
    const std::string in = MakeVolume(folder, "in.sgy", 5, false, 50, 3);
    fs::create_directory(folder.Path() / "sub");
    fs::create_directory(folder.Path() / "locked");
    // Read and execute without write: the folder can be listed and entered, but no file can be
    // created in it.
    fs::permissions(folder.Path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    folder.Write("readonly.sgy", kOldOutput);
    fs::permissions(folder.Path() / "readonly.sgy", fs::perms::owner_read);
    // Taken after the setup, so that a file left behind by the refused run is the only thing that
    // could change the list.
    const auto before = Entries(folder.Path());

    const std::string out = (folder.Path() / c.output).string();
    std::string reason = c.reason;
    // The cases are built before the temporary folder exists, so its path is put in here in place
    // of the marker.
    if (const std::size_t at = reason.find('@'); at != std::string::npos) {
        reason.replace(at, 1, folder.Path().string());
    }
    testing::ExpectUserError(
        [&] { ApplyOperatorToVolume(in, out, MakeOperator(5), ApplyOptions{}); },
        "Unable to write file \"" + out + "\": " + reason);
    EXPECT_EQ(Entries(folder.Path()), before);
    // Checked on its own, since the list above names the folder sub but not what is inside it.
    EXPECT_TRUE(fs::is_empty(folder.Path() / "sub"));
    EXPECT_EQ(ReadBytes(folder.Path() / "readonly.sgy"), kOldOutput);
}

// For the path two folders deep the message names the folder that should hold the output and not
// the first one missing above it. The last argument makes the case names the test names, which may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Refusals, VolumeApplyOutputPaths,
    ::testing::Values(OutputPathCase{"a_folder", "sub", "Is a directory", false},
                      OutputPathCase{"in_a_missing_folder", "no/out.sgy",
                                     "its folder \"@/no\" does not exist", false},
                      OutputPathCase{"in_a_missing_folder_two_deep", "no/such/out.sgy",
                                     "its folder \"@/no/such\" does not exist", false},
                      OutputPathCase{"in_a_file_taken_for_a_folder", "in.sgy/out.sgy",
                                     "Not a directory", false},
                      OutputPathCase{"in_a_folder_without_write_permission", "locked/out.sgy",
                                     "Permission denied", true},
                      OutputPathCase{"a_file_without_write_permission", "readonly.sgy",
                                     "Permission denied", true}),
    [](const ::testing::TestParamInfo<OutputPathCase>& info) { return info.param.name; });

TEST(VolumeApplyRefusals, AnInputThatIsNoVolumeWritesNothing) {
    const TempFolder folder;
    // 5000 bytes are more than the 3600 of the headers, so the file is not refused for being too
    // short for them. Its format field reads 0x7878, which is no format code.
    const std::string in = folder.Write("in.sgy", std::string(5000, 'x'));
    EXPECT_THROW(ApplyOperatorToVolume(in, (folder.Path() / "out.sgy").string(), MakeOperator(5),
                                       ApplyOptions{}),
                 UserError);
    EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"in.sgy"}));
}

// A file-size limit below the output's size, with the signal that would end
// the process ignored, for the life of the object.
class VolumeApplyFileSizeLimit {
public:
    explicit VolumeApplyFileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // By default SIGXFSZ ends the process. With the signal ignored, growing a file past the
        // limit fails with EFBIG, an error the engine can report.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the
        // soft one again without special rights.
        limit.rlim_cur = bytes;
        applied_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // The limit is lifted before the signal handler is put back, so there is no moment at which a
    // large write could end the process.
    ~VolumeApplyFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    // A copy would have a destructor of its own and restore the limit while the first object still
    // counts on it.
    VolumeApplyFileSizeLimit(const VolumeApplyFileSizeLimit&) = delete;
    VolumeApplyFileSizeLimit& operator=(const VolumeApplyFileSizeLimit&) = delete;
    bool Applied() const { return applied_; }

private:
    // The values from before the constructor ran, kept so that later tests in the same process
    // find the limit and the handler unchanged.
    rlimit saved_{};
    void (*previous_)(int) = SIG_DFL;
    bool applied_ = false;
};

TEST(VolumeApplyRefusals, AFullDiskFailsBeforeAnyWorkAndLeavesNothing) {
    const TempFolder folder;
    // 300 traces of 1440 bytes: 432,000 bytes after the headers.
    const std::string in = MakeVolume(folder, "in.sgy", 5, false, 300, 300, 0);
    const std::string out = (folder.Path() / "out.sgy").string();
    int calls = 0;
    VolumeProgress progress;
    progress.tracesDone = [&](std::int64_t, std::int64_t) { ++calls; };
    std::string message;
    {
        const VolumeApplyFileSizeLimit limit(100000);
        ASSERT_TRUE(limit.Applied());
        try {
            ApplyOperatorToVolume(in, out, MakeOperator(5), ApplyOptions{}, &progress);
        } catch (const UserError& e) {
            message = e.what();
        }
    }
    // The message names the temporary file, since that is the file that could not be given its
    // full size.
    EXPECT_EQ(message, "Unable to write file \"" + TemporaryOutputPath(out) +
                           "\": File too large (the output is larger than the file-size limit "
                           "of this process or file system)");
    // No progress call may have come: the room for the whole output is claimed before the first
    // block, so a lack of space shows at once and not after long work.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"in.sgy"}));
}

TEST(VolumeApplyOutput, ReplacesAnOlderOutputAndKeepsItsPermissions) {
    const TempFolder folder;
    const std::string in = MakeVolume(folder, "in.sgy", 5, false, 50, 3);
    const std::string out = folder.Write("out.sgy", kOldOutput);
    // Set with chmod and not left to the file's creation, where the umask would decide the mode.
    // 0640 is also unlike the usual 0644, so a replaced file with default permissions would be
    // noticed.
    ASSERT_EQ(::chmod(out.c_str(), 0640), 0);
    ApplyOperatorToVolume(in, out, MakeOperator(5), ApplyOptions{});
    struct stat info {};
    ASSERT_EQ(::stat(out.c_str(), &info), 0);
    // The mask drops the file-type bits of st_mode and keeps the permission bits along with
    // set-user-ID, set-group-ID and sticky.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(SegyReader(out).Layout().traceCount, 3);
    EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"in.sgy", "out.sgy"}));
}

TEST(VolumeApplyOutput, AFailedCommitRemovesTheTemporaryFile) {
    const TempFolder folder;
    const std::string out = (folder.Path() / "out.sgy").string();
    // A folder under the output's name makes the last step fail, as a file cannot be renamed over
    // a directory.
    fs::create_directory(out);
    const std::string temporary = folder.Write(".out.sgy.nivra-tmp", kOldOutput);
    ASSERT_EQ(TemporaryOutputPath(out), temporary);
    testing::ExpectUserError([&] { CommitOutputVolume(temporary, out); },
                             "Unable to write file \"" + out + "\": Is a directory");
    // The folder stays and the temporary file is gone: the commit cleans up after itself, so its
    // caller has no leftover to remove.
    EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"out.sgy"}));
}

TEST(VolumeApplyOutput, TheTemporaryFileLiesBesideTheOutput) {
    // A rename replaces a file in one step only within one file system, so the temporary file has
    // to share the output's folder. A bare name stays relative, and a file in the root folder gets
    // no second slash.
    EXPECT_EQ(TemporaryOutputPath("/data/run 1/out.sgy"), "/data/run 1/.out.sgy.nivra-tmp");
    EXPECT_EQ(TemporaryOutputPath("out.sgy"), ".out.sgy.nivra-tmp");
    EXPECT_EQ(TemporaryOutputPath("/out"), "/.out.nivra-tmp");
}

// The IBM word of a float, hand-worked: 16^(E - 64) * F / 2^24 with the
// fraction truncated; zero, floats below the normal range and infinities as
// segyio writes them.
struct IbmCase {
    const char* name;
    float value;
    // The top bit is the sign, the next seven bits are E and the low 24 bits are F.
    std::uint32_t word;
};

std::ostream& operator<<(std::ostream& os, const IbmCase& c) {
    return os << c.name;
}

class IbmEncoding : public ::testing::TestWithParam<IbmCase> {};

// Worked for 0xC276A000: the top byte 0xC2 is the sign and E = 0x42 = 66, so the value is -(256 *
// 0x76A000 / 2^24) = -118.625. For one, E = 65 and F = 0x100000 give 16 * 1/16.
INSTANTIATE_TEST_SUITE_P(
    Values, IbmEncoding,
    ::testing::Values(
        IbmCase{"zero", 0.0F, 0x00000000U}, IbmCase{"negativeZero", -0.0F, 0x00000000U},
        IbmCase{"one", 1.0F, 0x41100000U}, IbmCase{"minusOne", -1.0F, 0xC1100000U},
        IbmCase{"half", 0.5F, 0x40800000U}, IbmCase{"minus118_625", -118.625F, 0xC276A000U},
        // 0xCCCCCD * 2^-27: three bits shifted out, not rounded.
        IbmCase{"tenth", 0.1F, 0x40199999U},
        IbmCase{"largest", std::numeric_limits<float>::max(), 0x60FFFFFFU},
        IbmCase{"smallestNormal", std::numeric_limits<float>::min(), 0x21400000U},
        // Below the normal range segyio reads 2^-127 * (1 + fraction / 2^23):
        // 2^-127 = 16^-31 * 0x200000 / 2^24. Infinity it reads as 2^128.
        IbmCase{"smallestDenormal", std::numeric_limits<float>::denorm_min(), 0x21200000U},
        IbmCase{"minusSmallestDenormal", -std::numeric_limits<float>::denorm_min(), 0xA1200000U},
        IbmCase{"infinity", std::numeric_limits<float>::infinity(), 0x61100000U},
        IbmCase{"minusInfinity", -std::numeric_limits<float>::infinity(), 0xE1100000U}),
    [](const auto& info) { return std::string(info.param.name); });

// segyio's conversion of one float: its big-endian IBM bytes as a word.
std::uint32_t SegyioIbm(float value) {
    // segy_from_native converts in place and leaves IBM bytes in the float's storage, which no
    // longer hold a usable float; they are therefore copied out as bytes.
    float buffer = value;
    segy_from_native(SEGY_IBM_FLOAT_4_BYTE, 1, &buffer);
    unsigned char bytes[4];
    std::memcpy(bytes, &buffer, sizeof bytes);
    // Put together by shifts from the first byte down, so the word is the same whatever the byte
    // order of the machine.
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

// The second check holds segyio to the same table, so an error in a hand-worked word would show as
// a disagreement between the two.
TEST_P(IbmEncoding, MatchesTheHandWorkedWordAndSegyio) {
    const IbmCase& c = GetParam();
    EXPECT_EQ(IbmFromFloat(c.value), c.word);
    EXPECT_EQ(IbmFromFloat(c.value), SegyioIbm(c.value));
}

TEST(IbmEncodingRandom, EqualsSegyioForAMillionRandomBitPatterns) {
    constexpr int kFloats = 1'000'000;
    // The seed is fixed and the standard defines the sequence of std::mt19937, so each run draws
    // the same numbers and a failure can be repeated.
    std::mt19937 random(20261215);
    int mismatches = 0;
    for (int i = 0; i < kFloats; ++i) {
        // Any bit pattern, NaN included, every eighth one below the normal range.
        const auto drawn = static_cast<std::uint32_t>(random());
        // The mask clears the eight exponent bits and keeps sign and fraction, which leaves a zero
        // or a denormal. Plain random bits would give one of these only about once in 256 draws.
        const std::uint32_t bits = i % 8 == 0 ? drawn & 0x807FFFFFU : drawn;
        float value = 0;
        // Copies the bits unchanged; a cast would convert the integer's value to the nearest
        // float.
        std::memcpy(&value, &bits, sizeof value);
        // The words are compared and not the floats, so patterns that are NaN count like the
        // others. Only the first five mismatches are printed, while the counter goes on through
        // all of them.
        if (IbmFromFloat(value) != SegyioIbm(value) && ++mismatches <= 5) {
            ADD_FAILURE() << "bits 0x" << std::hex << bits;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// Both formats in both byte orders, the bytes written out by hand.
TEST(OutputSampleEncoding, WritesTheFormatInTheFilesByteOrder) {
    struct Case {
        int format;
        bool littleEndian;
        std::vector<unsigned char> bytes;
    };
    // The value -118.625 is exact in both formats. As IEEE it is -1.853515625 * 2^6, so the
    // exponent field is 133 and the word is 0xC2ED4000; as IBM it is 0xC276A000.
    const std::vector<Case> cases = {
        {1, false, {0xC2, 0x76, 0xA0, 0x00}},
        {1, true, {0x00, 0xA0, 0x76, 0xC2}},
        {5, false, {0xC2, 0xED, 0x40, 0x00}}, // IEEE -118.625
        {5, true, {0x00, 0x40, 0xED, 0xC2}},
    };
    for (const Case& c : cases) {
        SegyOutputLayout layout;
        layout.format = c.format;
        layout.littleEndian = c.littleEndian;
        const std::vector<double> samples = {-118.625};
        // EncodeOutputSamples gets a bare pointer and cannot check the room, so the buffer must
        // already have 4 bytes for each sample.
        std::vector<unsigned char> out(4);
        EncodeOutputSamples(layout, samples, out.data());
        EXPECT_EQ(out, c.bytes) << "format " << c.format << (c.littleEndian ? " LE" : " BE");
    }
}

// ---- Formats of revision 2 -------------------------------------------------------

// Formats 6, 7, 9-12, 15 and 16, written byte by byte (segyio 1.8 writes none
// of them): the output is format 6 for 6 (no precision lost) and format 5 for
// the rest; every other header byte as in the input.
class VolumeApplyRev2Formats : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(VolumeApplyRev2Formats, WritesDoublesAsDoublesAndTheRestAsFloats) {
    const auto [format, littleEndian] = GetParam();
    constexpr int kSamples = 300;
    constexpr int kTraces = 3;
    // The size of one sample in each format: 2 bytes for 11, 3 for 7 and 15, 1 for 16, 8 for 6, 9
    // and 12, and 4 for 10.
    const int bytes = format == 11                                 ? 2
                      : format == 7 || format == 15                ? 3
                      : format == 16                               ? 1
                      : format == 6 || format == 9 || format == 12 ? 8
                                                                   : 4;
    testing::SegyRawFile f;
    f.littleEndian = littleEndian;
    f.format = format;
    f.sampleBytes = bytes;
    f.majorRevision = 2;
    f.standardSamples = kSamples;
    f.standardIntervalUs = kIntervalUs;
    // The count in the header and the number of records added below have to agree, as the reader
    // finds the first trace from the count.
    f.extendedTextHeaderField = 1;
    f.extendedRecords = {Pattern(3200, 4)};
    for (int t = 0; t < kTraces; ++t) {
        std::vector<unsigned char> trace;
        for (int i = 0; i < kSamples; ++i) {
            // 0 to 199, exact in every format; format 6 with a fraction.
            const double v = FixtureSample(t, i) + 100.0 + (format == 6 ? 1.0 / 3.0 : 0.0);
            // Format 6 stores the bit pattern of the double; the others store the whole number
            // itself, which is not negative and so needs no sign extension.
            const std::uint64_t word =
                format == 6 ? std::bit_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
            const std::vector<unsigned char> w = testing::SegyRawWord(word, bytes);
            trace.insert(trace.end(), w.begin(), w.end());
        }
        f.traces.push_back(trace);
    }
    const TempFolder folder;
    const std::string in = (folder.Path() / "in.sgy").string();
    testing::WriteSegyRaw(in, f);
    const std::string out = (folder.Path() / "out.sgy").string();
    const ConvolutionOperator op = MakeOperator(5);
    ApplyOperatorToVolume(in, out, op, ApplyOptions{});

    // A format 6 trace keeps its length, while the rest grow or shrink to 4 bytes a sample: with
    // 300 samples, format 16 goes from 540 to 1440 bytes and format 12 from 2640 to 1440.
    const int outFormat = format == 6 ? 6 : 5;
    const int outBytes = format == 6 ? 8 : 4;
    const std::string inFile = ReadBytes(in);
    const std::string outFile = ReadBytes(out);
    const std::int64_t first = 3600 + 3200;
    const std::int64_t inTrace = 240 + kSamples * bytes;
    const std::int64_t outTrace = 240 + kSamples * outBytes;
    ASSERT_EQ(static_cast<std::int64_t>(outFile.size()), first + kTraces * outTrace);
    EXPECT_EQ(outFile.substr(0, 3200), inFile.substr(0, 3200));
    EXPECT_EQ(outFile.substr(3600, 3200), inFile.substr(3600, 3200));
    std::string binary = inFile.substr(3200, 400);
    // Set for all the formats: for format 6 this writes the code that is already there, so the
    // comparison also shows that it was kept.
    binary[24] = static_cast<char>(littleEndian ? outFormat : 0);
    binary[25] = static_cast<char>(littleEndian ? 0 : outFormat);
    EXPECT_EQ(outFile.substr(3200, 400), binary);
    for (int t = 0; t < kTraces; ++t) {
        EXPECT_EQ(outFile.substr(static_cast<std::size_t>(first + t * outTrace), 240),
                  inFile.substr(static_cast<std::size_t>(first + t * inTrace), 240));
    }

    const SegyReader input(in);
    const SegyReader output(out);
    EXPECT_EQ(output.Layout().format, outFormat);
    EXPECT_EQ(output.Layout().littleEndian, littleEndian);
    // Format 6 keeps the convolution's doubles: only its own rounding remains.
    const double rounding = format == 6 ? 0.0 : kIeeeRounding;
    // Trace 2 is a constant 100 here and not dead, because of the shift above, so the tolerance is
    // above zero for it as well.
    for (int t = 0; t < kTraces; ++t) {
        const std::vector<double> expected = ReferenceConvolution(op, TraceOf(input, t));
        const std::vector<double> actual = TraceOf(output, t);
        double largest = 0.0;
        for (const double v : expected) {
            largest = std::max(largest, std::abs(v));
        }
        for (int i = 0; i < kSamples; ++i) {
            const auto k = static_cast<std::size_t>(i);
            EXPECT_NEAR(actual[k], expected[k],
                        rounding * std::abs(expected[k]) + kConvolutionRounding * largest)
                << "trace " << t << " sample " << i;
        }
    }
}

// Combine pairs each of the 8 formats with both byte orders, 16 cases in all, and hands them over
// as the tuple the test takes apart.
INSTANTIATE_TEST_SUITE_P(Formats, VolumeApplyRev2Formats,
                         ::testing::Combine(::testing::Values(6, 7, 9, 10, 11, 12, 15, 16),
                                            ::testing::Bool()));

} // namespace
} // namespace nivra
