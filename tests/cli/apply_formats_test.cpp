// nivra-apply on every sample format it widens or keeps, in both byte orders,
// run as the built program: the output's format code (6 for doubles, 5 for
// the rest), its samples read back from the raw bytes against values worked
// out by hand, and every header byte for byte; and a revision 2 volume whose
// extended text headers, additional trace headers and trailer stay.

#include "engine/segy/volume_apply.h"
#include "tests/cli/segy_extras_fixture.h"
#include "tests/cli/tool_paths.h"
#include "tests/cli/tool_run.h"
#include "tests/engine/segy_raw_fixture.h"
#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace nivra {
namespace {

using testing::ReadBytes;
using testing::SegyRawFile;
using testing::SegyRawWord;
using testing::TempFolder;
using testing::ToolOutcome;

// The engine's double sum of three products and the test's differ by at most
// this many units of the last place of the sum of the terms' magnitudes (each
// product and addition rounds once).
constexpr double kApplyFormatsSumRounding = 4 * DBL_EPSILON;
// A double rounded to the nearest float moves by at most half a float ulp:
// 2^-24 of its magnitude.
constexpr double kApplyFormatsFloatRounding = 0x1p-24;

constexpr int kApplyFormatsIntervalUs = 2000;
const std::string kApplyFormatsInterval = "0.002";
// A unit spike: the output is the input, rounded to float for format 5.
const std::vector<double> kApplyFormatsIdentity = {1.0};
// Three unequal taps, time zero at the middle one.
const std::vector<double> kApplyFormatsTaps = {0.5, -0.25, 0.125};

struct ApplyFormatCase {
    const char* name;
    int format;
    int sampleBytes;
    std::vector<std::uint64_t> words; // big-endian words of sampleBytes bytes
    std::vector<double> values;       // the words' values, worked out by hand
};

void PrintTo(const ApplyFormatCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<ApplyFormatCase> ApplyFormatCases() {
    return {
        {"double",
         6,
         8,
         {0x3FF0000000000000, 0xC004000000000000, 0x3FB999999999999A, 0x8000000000000000,
          0x7FEFFFFFFFFFFFFF, 0x4130000000000001},
         {1.0, -2.5, 0.1, -0.0, DBL_MAX, 0x1.0000000000001p+20}},
        {"int24",
         7,
         3,
         {0x000001, 0xFFFFFF, 0x7FFFFF, 0x800000, 0x123456, 0xEDCBAA},
         {1.0, -1.0, 8388607.0, -8388608.0, 1193046.0, -1193046.0}},
        {"int64",
         9,
         8,
         {0x0000000000000001, 0xFFFFFFFFFFFFFFFF, 0x7FFFFFFFFFFFFFFF, 0x8000000000000000,
          0x0000010000000003, 0xFFFFFF0000000000},
         {1.0, -1.0, 0x1p63, -0x1p63, 1099511627779.0, -1099511627776.0}},
        {"uint32",
         10,
         4,
         {0x00000000, 0xFFFFFFFF, 0x80000000, 0x01000001, 0x0000FFFF, 0x00000001},
         {0.0, 4294967295.0, 2147483648.0, 16777217.0, 65535.0, 1.0}},
        {"uint16",
         11,
         2,
         {0x0000, 0xFFFF, 0x8000, 0x7FFF, 0x0001, 0x1234},
         {0.0, 65535.0, 32768.0, 32767.0, 1.0, 4660.0}},
        {"uint64",
         12,
         8,
         {0xFFFFFFFFFFFFFFFF, 0x8000000000000000, 0x0000000000000000, 0x0000010000000003,
          0x0000000000000001, 0x00000000FFFFFFFF},
         {0x1p64, 0x1p63, 0.0, 1099511627779.0, 1.0, 4294967295.0}},
        {"uint24",
         15,
         3,
         {0xFFFFFF, 0x800000, 0x000000, 0x000001, 0x7FFFFF, 0x123456},
         {16777215.0, 8388608.0, 0.0, 1.0, 8388607.0, 1193046.0}},
        {"uint8",
         16,
         1,
         {0xFF, 0x80, 0x00, 0x01, 0x7F, 0x5A},
         {255.0, 128.0, 0.0, 1.0, 127.0, 90.0}},
    };
}

// Two traces: the case's words, then the same words backwards.
SegyRawFile ApplyFormatsVolume(const ApplyFormatCase& c, bool littleEndian) {
    SegyRawFile f;
    f.littleEndian = littleEndian;
    f.format = c.format;
    f.sampleBytes = c.sampleBytes;
    f.standardSamples = static_cast<std::uint16_t>(c.words.size());
    f.standardIntervalUs = kApplyFormatsIntervalUs;
    std::vector<unsigned char> forward;
    std::vector<unsigned char> backward;
    for (std::size_t i = 0; i < c.words.size(); ++i) {
        const auto f1 = SegyRawWord(c.words[i], c.sampleBytes);
        const auto b1 = SegyRawWord(c.words[c.words.size() - 1 - i], c.sampleBytes);
        forward.insert(forward.end(), f1.begin(), f1.end());
        backward.insert(backward.end(), b1.begin(), b1.end());
    }
    f.traces = {forward, backward};
    return f;
}

// The unsigned word of `width` bytes at `at`, in the file's byte order.
std::uint64_t ApplyFormatsWordAt(const std::string& bytes, std::size_t at, int width,
                                 bool littleEndian) {
    std::uint64_t word = 0;
    for (int i = 0; i < width; ++i) {
        const auto b = static_cast<unsigned char>(
            bytes[at + static_cast<std::size_t>(littleEndian ? width - 1 - i : i)]);
        word = (word << 8) | b;
    }
    return word;
}

// y[k] = sum_j op[j] x[k - (j - c)], c the middle tap, x = 0 outside the
// trace; and next to it the sum of the terms' magnitudes.
void ApplyFormatsConvolve(const std::vector<double>& op, const std::vector<double>& x,
                          std::vector<double>& y, std::vector<double>& magnitude) {
    const auto c = static_cast<std::ptrdiff_t>(op.size() / 2);
    const auto n = static_cast<std::ptrdiff_t>(x.size());
    y.assign(x.size(), 0.0);
    magnitude.assign(x.size(), 0.0);
    for (std::ptrdiff_t k = 0; k < n; ++k) {
        for (std::ptrdiff_t j = 0; j < static_cast<std::ptrdiff_t>(op.size()); ++j) {
            const std::ptrdiff_t at = k - (j - c);
            if (at >= 0 && at < n) {
                y[k] += op[j] * x[at];
                magnitude[k] += std::fabs(op[j] * x[at]);
            }
        }
    }
}

class ApplyFormats : public ::testing::TestWithParam<std::tuple<ApplyFormatCase, bool>> {
protected:
    std::string At(const std::string& name) const { return (folder_.Path() / name).string(); }

    // nivra-apply of volume with the operator taps; returns the output's bytes.
    std::string Apply(const std::string& volume, const std::vector<double>& taps,
                      const std::string& name) const {
        const std::string op = At(name + ".txt");
        testing::WriteClassicOperator(op, taps, kApplyFormatsInterval);
        const std::string out = At(name + ".sgy");
        const ToolOutcome o =
            testing::RunTool({kApplyProgram, volume, op, "-o", out}, scratch_.Path());
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.err, "");
        return ReadBytes(out);
    }

    TempFolder folder_;
    TempFolder scratch_;
};

TEST_P(ApplyFormats, WritesTheFormatTheSamplesAndEveryHeader) {
    const auto& [c, littleEndian] = GetParam();
    const std::string volume = At("in.sgy");
    testing::WriteSegyRaw(volume, ApplyFormatsVolume(c, littleEndian));
    const std::string in = ReadBytes(volume);
    const std::vector<std::vector<double>> traces = {
        c.values, std::vector<double>(c.values.rbegin(), c.values.rend())};
    const bool keepsDoubles = c.format == 6;
    const int outFormat = keepsDoubles ? 6 : 5;
    const int outBytes = keepsDoubles ? 8 : 4;
    const std::size_t samples = c.values.size();
    const std::size_t inTrace = 240 + samples * static_cast<std::size_t>(c.sampleBytes);
    const std::size_t outTrace = 240 + samples * static_cast<std::size_t>(outBytes);
    ASSERT_EQ(in.size(), 3600 + 2 * inTrace);

    for (const bool identity : {true, false}) {
        const std::vector<double>& taps = identity ? kApplyFormatsIdentity : kApplyFormatsTaps;
        if (!identity) {
            // The direct sum, whose rounding the tolerance bounds.
            ConvolutionOperator op;
            op.samples = taps;
            op.zeroIndex = 1;
            ASSERT_FALSE(TraceConvolver(op, samples).UsesFft());
        }
        SCOPED_TRACE(identity ? "unit spike" : "three taps");
        const std::string out = Apply(volume, taps, identity ? "identity" : "taps");
        ASSERT_EQ(out.size(), 3600 + 2 * outTrace);

        // Headers: the text header, the binary header but for its format
        // code, and each trace header, byte for byte.
        EXPECT_EQ(out.substr(0, 3224), in.substr(0, 3224));
        EXPECT_EQ(ApplyFormatsWordAt(out, 3224, 2, littleEndian),
                  static_cast<std::uint64_t>(outFormat));
        EXPECT_EQ(out.substr(3226, 374), in.substr(3226, 374));
        for (std::size_t t = 0; t < 2; ++t) {
            EXPECT_EQ(out.substr(3600 + t * outTrace, 240), in.substr(3600 + t * inTrace, 240))
                << "trace " << t;
        }

        for (std::size_t t = 0; t < 2; ++t) {
            std::vector<double> expected;
            std::vector<double> magnitude;
            ApplyFormatsConvolve(taps, traces[t], expected, magnitude);
            for (std::size_t i = 0; i < samples; ++i) {
                const std::size_t at = 3600 + t * outTrace + 240 + i * outBytes;
                const std::uint64_t word = ApplyFormatsWordAt(out, at, outBytes, littleEndian);
                const double got = keepsDoubles ? std::bit_cast<double>(word)
                                                : static_cast<double>(std::bit_cast<float>(
                                                      static_cast<std::uint32_t>(word)));
                if (identity) {
                    // Exact: the input's value, rounded to the nearest float
                    // where the output holds floats.
                    const double want = keepsDoubles
                                            ? expected[i]
                                            : static_cast<double>(static_cast<float>(expected[i]));
                    EXPECT_EQ(got, want) << "trace " << t << " sample " << i;
                    continue;
                }
                const double sum = kApplyFormatsSumRounding * magnitude[i];
                const double bound = keepsDoubles ? sum
                                                  : sum + kApplyFormatsFloatRounding *
                                                              (std::fabs(expected[i]) + sum);
                EXPECT_NEAR(got, expected[i], bound) << "trace " << t << " sample " << i;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ApplyFormats,
                         ::testing::Combine(::testing::ValuesIn(ApplyFormatCases()),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_little_endian" : "_big_endian");
                         });

// Format 16 widened to format 5 moves every trace and the trailer; every
// byte but the samples and the format code stays.
TEST(ApplyFormatsRevision2, KeepsExtendedTextAdditionalTraceHeadersAndTrailer) {
    constexpr int traces = 4;
    constexpr std::size_t inTrace = 480 + testing::kExtrasSamples * 1;
    constexpr std::size_t outTrace = 480 + testing::kExtrasSamples * 4;
    constexpr auto first = static_cast<std::size_t>(testing::kExtrasFirstTrace);
    for (const bool littleEndian : {false, true}) {
        SCOPED_TRACE(littleEndian ? "little-endian" : "big-endian");
        const TempFolder folder;
        const TempFolder scratch;
        const std::string volume = (folder.Path() / "in.sgy").string();
        const std::string op = (folder.Path() / "op.txt").string();
        const std::string output = (folder.Path() / "out.sgy").string();
        testing::WriteSegyRaw(volume, testing::ExtrasVolume(littleEndian, traces));
        testing::WriteClassicOperator(op, kApplyFormatsIdentity, kApplyFormatsInterval);
        const ToolOutcome o =
            testing::RunTool({kApplyProgram, volume, op, "-o", output}, scratch.Path());
        ASSERT_EQ(o.status, 0) << o.err;
        const std::string in = ReadBytes(volume);
        const std::string out = ReadBytes(output);
        ASSERT_EQ(in.size(), first + traces * inTrace + 3200);
        ASSERT_EQ(out.size(), first + traces * outTrace + 3200);

        EXPECT_EQ(out.substr(0, 3224), in.substr(0, 3224));
        EXPECT_EQ(ApplyFormatsWordAt(out, 3224, 2, littleEndian), 5u);
        // The rest of the binary header and both extended text headers.
        EXPECT_EQ(out.substr(3226, first - 3226), in.substr(3226, first - 3226));
        for (std::size_t t = 0; t < traces; ++t) {
            // The trace header and its additional trace header.
            EXPECT_EQ(out.substr(first + t * outTrace, 480), in.substr(first + t * inTrace, 480))
                << "trace " << t;
            for (int i = 0; i < testing::kExtrasSamples; ++i) {
                const std::uint64_t word = ApplyFormatsWordAt(
                    out, first + t * outTrace + 480 + static_cast<std::size_t>(i) * 4, 4,
                    littleEndian);
                EXPECT_EQ(std::bit_cast<float>(static_cast<std::uint32_t>(word)),
                          static_cast<float>(testing::ExtrasSample(static_cast<int>(t), i)))
                    << "trace " << t << " sample " << i;
            }
        }
        EXPECT_EQ(out.substr(out.size() - 3200), in.substr(in.size() - 3200));
    }
}

} // namespace
} // namespace nivra
