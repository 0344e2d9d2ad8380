// SEG-Y revision 2 and 2.1 as read: every sample format in both byte orders
// against values worked out by hand, the extended sample count and interval,
// the byte-order constant, extended text headers (a fixed and a variable
// count), the refusal of format 4; the spectrum of such files against a
// direct DFT of the same samples; and the applied operator's output keeping
// every extra of the layout.

#include "engine/core/user_error.h"
#include "engine/segy/segy_output.h"
#include "engine/segy/segy_volume.h"
#include "engine/segy/volume_apply.h"
#include "engine/segy/volume_spectrum.h"
#include "tests/engine/direct_taper.h"
#include "tests/engine/segy_raw_fixture.h"
#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <complex>
#include <cstdint>
#include <fstream>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace nivra {
namespace {

using testing::SegyRawFile;
using testing::SegyRawWord;
using testing::TempFolder;
using testing::WriteSegyRaw;

// The FFT and the direct sum differ by rounding only.
constexpr double kSegyRev2RelativeTolerance = 1e-10;

// One row of the format table. `words` and `expected` run in parallel and need the same length,
// because the test picks the expected value by sample index modulo expected.size(). SegyRawWord
// keeps only the low sampleBytes bytes of a word, so each word has to fit that width.
struct SegyFormatCase {
    // Becomes part of the test's name, so it has to be unique in the suite and hold only letters,
    // digits and underscores.
    const char* name;
    int format;
    int sampleBytes;
    std::vector<std::uint64_t> words; // big-endian words of sampleBytes bytes
    std::vector<double> expected;     // worked out by hand; -0.0 checked by its sign
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing parameter shows as its
// name and not as a dump of the struct.
void PrintTo(const SegyFormatCase& c, std::ostream* os) {
    *os << c.name;
}

// Builds a file of two identical traces at 2000 us. Only the standard count and interval are set,
// and majorRevision stays at its default of 1; a test that needs revision 2 raises it on the
// returned value. Words are passed big-endian whatever the byte order, since SegyRawBytes reverses
// each sample for a little-endian file.
SegyRawFile SegyRev2FileOf(int format, int sampleBytes, const std::vector<std::uint64_t>& words,
                           bool littleEndian) {
    SegyRawFile f;
    f.littleEndian = littleEndian;
    f.format = format;
    f.sampleBytes = sampleBytes;
    // The standard count is a 16-bit field, so this helper suits at most 65,535 words. Longer
    // traces have to use extendedSamples.
    f.standardSamples = static_cast<std::uint16_t>(words.size());
    f.standardIntervalUs = 2000;
    std::vector<unsigned char> trace;
    for (const std::uint64_t w : words) {
        const std::vector<unsigned char> b = SegyRawWord(w, sampleBytes);
        trace.insert(trace.end(), b.begin(), b.end());
    }
    // The second copy makes a wrong trace stride visible: trace 1 decodes correctly only if the
    // reader skips exactly one header and one trace of samples.
    f.traces = {trace, trace};
    return f;
}

// The parameter is the table row and whether the file is little-endian.
class SegyFormatsRead : public ::testing::TestWithParam<std::tuple<SegyFormatCase, bool>> {};

TEST_P(SegyFormatsRead, EveryWordToTheExpectedDouble) {
    const auto& [c, littleEndian] = GetParam();
    const TempFolder folder;
    const std::string path = (folder.Path() / "f.sgy").string();
    WriteSegyRaw(path, SegyRev2FileOf(c.format, c.sampleBytes, c.words, littleEndian));

    const SegyReader reader(path);
    EXPECT_EQ(reader.Layout().format, c.format);
    EXPECT_EQ(reader.Layout().littleEndian, littleEndian);
    EXPECT_EQ(reader.Layout().traceCount, 2);
    // For int24, four words of 3 bytes give 240 + 12 = 252 bytes per trace.
    EXPECT_EQ(reader.Layout().traceBytes,
              240 + static_cast<std::int64_t>(c.words.size()) * c.sampleBytes);
    // ReadTraces puts the traces one after the other, so the buffer holds both, with trace 1
    // starting at index words.size().
    std::vector<double> samples(2 * c.words.size());
    reader.ReadTraces(0, 2, samples);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Both traces hold the same words, so the index wraps: with three words, sample 4 is the
        // second trace's second sample and is compared with expected[1].
        const double want = c.expected[i % c.expected.size()];
        // Bit for bit: the sign of zero counts.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(samples[i]), std::bit_cast<std::uint64_t>(want))
            << "sample " << i << ": " << samples[i] << ", expected " << want;
    }
}

// From 2^53 to 2^54 neighbouring doubles lie 2 apart, so an odd 64-bit integer there has no exact
// double. The 64-bit rows below give their rounded results in terms of these powers.
const double kTwo53 = std::ldexp(1.0, 53);
const double kTwo63 = std::ldexp(1.0, 63);

// Crosses 13 formats with both byte orders, 26 tests. The integer rows hold the extremes of their
// range, where a wrong sign extension shows: the word 0x800000 is -8388608 in format 7 but 8388608
// in format 15. Format 4 has no row because the reader refuses it, which a separate test below
// checks.
INSTANTIATE_TEST_SUITE_P(
    Cases, SegyFormatsRead,
    ::testing::Combine(
        ::testing::Values(
            // IBM float: -1 = -(1/16) 16^1; the largest, 0.FFFFFF 16^63; zero.
            SegyFormatCase{"ibm",
                           1,
                           4,
                           {0xC1100000, 0x7FFFFFFF, 0x00000000},
                           {-1.0, (1.0 - std::ldexp(1.0, -24)) * std::ldexp(1.0, 252), 0.0}},
            SegyFormatCase{"int32",
                           2,
                           4,
                           {0x7FFFFFFF, 0x80000000, 0xFFFFFFFF},
                           {2147483647.0, -2147483648.0, -1.0}},
            SegyFormatCase{"int16", 3, 2, {0x7FFF, 0x8000, 0xFFFF}, {32767.0, -32768.0, -1.0}},
            SegyFormatCase{
                "float", 5, 4, {0x7F7FFFFF, 0x80000000, 0x3F800000}, {double{FLT_MAX}, -0.0, 1.0}},
            SegyFormatCase{
                "double",
                6,
                8,
                {0x7FEFFFFFFFFFFFFF, 0x8000000000000000, 0x0000000000000001, 0xBFF0000000000000},
                {DBL_MAX, -0.0, std::ldexp(1.0, -1074), -1.0}},
            SegyFormatCase{"int24",
                           7,
                           3,
                           {0x7FFFFF, 0x800000, 0xFFFFFF, 0x000001},
                           {8388607.0, -8388608.0, -1.0, 1.0}},
            SegyFormatCase{"int8", 8, 1, {0x7F, 0x80, 0xFF}, {127.0, -128.0, -1.0}},
            // 2^63 - 1 rounds up to 2^63; 2^53 + 1 is a tie, to the even 2^53;
            // 2^53 + 3 is a tie, to the even 2^53 + 4.
            SegyFormatCase{"int64",
                           9,
                           8,
                           {0x7FFFFFFFFFFFFFFF, 0x8000000000000000, 0xFFFFFFFFFFFFFFFF,
                            0x0020000000000001, 0x0020000000000003},
                           {kTwo63, -kTwo63, -1.0, kTwo53, kTwo53 + 4.0}},
            SegyFormatCase{"uint32",
                           10,
                           4,
                           {0xFFFFFFFF, 0x80000000, 0x00000000},
                           {4294967295.0, 2147483648.0, 0.0}},
            SegyFormatCase{"uint16", 11, 2, {0xFFFF, 0x8000, 0x0001}, {65535.0, 32768.0, 1.0}},
            // 2^64 - 1 rounds up to 2^64.
            SegyFormatCase{"uint64",
                           12,
                           8,
                           {0xFFFFFFFFFFFFFFFF, 0x8000000000000000, 0x0020000000000001, 0x2A},
                           {std::ldexp(1.0, 64), kTwo63, kTwo53, 42.0}},
            SegyFormatCase{
                "uint24", 15, 3, {0xFFFFFF, 0x800000, 0x000000}, {16777215.0, 8388608.0, 0.0}},
            SegyFormatCase{"uint8", 16, 1, {0xFF, 0x80, 0x00}, {255.0, 128.0, 0.0}}),
        ::testing::Bool()),
    [](const auto& info) {
        // Gives names such as ibm_big and int24_little.
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "_little" : "_big");
    });

// The mean amplitude spectrum of the README's method computed directly:
// mean removed, raised-cosine flanks of max(1, round(n / 10)) samples, zero
// padding to nfft, |X_k| averaged over the traces (none constant here).
std::vector<long double> SegyRev2DirectAmplitudes(const std::vector<std::vector<double>>& traces,
                                                  int first, int n, int nfft) {
    // The taper and the mean both belong to the window of n samples starting at `first`, not to
    // the whole trace. Taper index j is therefore relative to the window, while the sample index
    // is first + j.
    const std::vector<long double> taper = testing::DirectFlankTaper(n);
    // The samples are real, so bins above nfft / 2 mirror those below, and bins 0 to nfft / 2 are
    // enough.
    std::vector<long double> total(static_cast<std::size_t>(nfft / 2 + 1), 0.0L);
    for (const std::vector<double>& s : traces) {
        long double mean = 0.0L;
        for (int j = 0; j < n; ++j) {
            mean += s[static_cast<std::size_t>(first + j)];
        }
        mean /= n;
        // Zero padding needs no padded array: samples past n would add nothing, so the inner sum
        // stops at n and nfft enters only through the angle.
        for (int k = 0; k <= nfft / 2; ++k) {
            std::complex<long double> x = 0.0L;
            for (int j = 0; j < n; ++j) {
                // Evaluated from the left in long double, so j * k is never formed as an int and
                // cannot overflow. Counting j from the window's start changes only the phase,
                // which the absolute value below drops.
                const long double angle = -2.0L * std::numbers::pi_v<long double> * j * k / nfft;
                x += (s[static_cast<std::size_t>(first + j)] - mean) *
                     taper[static_cast<std::size_t>(j)] * std::polar(1.0L, angle);
            }
            // The magnitude is taken per trace before summing. Adding the complex values instead
            // would let traces of opposite phase cancel.
            total[static_cast<std::size_t>(k)] += std::abs(x);
        }
    }
    for (long double& a : total) {
        a /= static_cast<long double>(traces.size());
    }
    return total;
}

// Compares the engine's spectrum of a file with the direct sum over the same samples. `traces`
// must hold every trace of the file in full, none of them constant, and dt must be the exact
// double the reader derives, since the interval is compared with ==.
void ExpectSegyRev2SpectrumMatches(const std::string& path, const VolumeSpectrumOptions& options,
                                   const std::vector<std::vector<double>>& traces, double dt) {
    // The window and nfft come from the engine's own selection, so both spectra share the same
    // bins. This helper therefore does not test whether that selection is right.
    const VolumeSelection selection = SelectVolumeTraces(path, options);
    const VolumeSpectrum spectrum = ComputeVolumeSpectrum(path, options);
    const std::vector<long double> expected = SegyRev2DirectAmplitudes(
        traces, selection.windowFirst, selection.windowLength, selection.nfft);
    // The levels are relative to the strongest bin, so the direct amplitudes are divided by their
    // maximum. That also removes any constant scale between the two computations.
    const long double largest = *std::max_element(expected.begin(), expected.end());
    EXPECT_EQ(spectrum.liveTraces, static_cast<std::int64_t>(traces.size()));
    EXPECT_EQ(spectrum.sampleInterval, dt);
    // An assertion that ends this helper, because the loop below indexes levelDb by the expected
    // bins.
    ASSERT_EQ(spectrum.levelDb.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_DOUBLE_EQ(spectrum.frequencyHz[k], static_cast<double>(k) / (selection.nfft * dt));
        // Turns decibels back into an amplitude ratio, so -20 dB becomes 0.1. The tolerance then
        // applies on a scale where the largest bin is 1; for a weak bin it is an absolute bound,
        // not one relative to the bin itself, where rounding in the decibels would be magnified.
        EXPECT_NEAR(std::pow(10.0, spectrum.levelDb[k] / 20.0),
                    static_cast<double>(expected[k] / largest), kSegyRev2RelativeTolerance)
            << "k = " << k;
    }
}

// A pseudo-random integer of 0 to 120, a value of every format.
int SegyRev2Value(int t, int i) {
    // Unsigned arithmetic wraps modulo 2^32 by definition, so the values are the same on every
    // platform and run and a failure can be repeated.
    std::uint32_t x = static_cast<std::uint32_t>(t + 1) * 2654435761U ^
                      (static_cast<std::uint32_t>(i) + 0x9E3779B9U) * 40503U;
    x ^= x >> 13;
    x *= 0x5BD1E995U;
    x ^= x >> 15;
    // The upper limit of 120 stays below 127, the largest value of the narrowest signed format.
    return static_cast<int>(x % 121U);
}

// v (0 to 120) as a big-endian word of the format.
std::uint64_t SegyRev2Word(int format, int v) {
    // The result is a word's value, not its bytes; SegyRawWord turns it into big-endian bytes of
    // the right width.
    if (format == 5) {
        return std::bit_cast<std::uint32_t>(static_cast<float>(v));
    }
    if (format == 6) {
        return std::bit_cast<std::uint64_t>(static_cast<double>(v));
    }
    if (format == 1) {
        // Zero has no leading hexadecimal digit to normalise, so it is the all-zero word instead
        // of an exponent over an empty fraction.
        if (v == 0) {
            return 0;
        }
        // v = (v * 16^(6 - e)) 16^(e - 6) with a 24-bit fraction of v / 16^e.
        const int e = v < 16 ? 1 : 2;
        // The fraction's first hexadecimal digit has to be nonzero, hence one digit for v < 16 and
        // two up to 120. For v = 120 = 0x78, e is 2, the shift is 16 bits and the word 0x42780000,
        // which reads (0x78 / 256) * 16^2 = 120. For v = 5 the word is 0x41500000.
        const auto fraction = static_cast<std::uint64_t>(v) << (4 * (6 - e));
        return (static_cast<std::uint64_t>(64 + e) << 24) | fraction;
    }
    // A value of 0 to 120 has the same bits in a signed and an unsigned integer of any width, so
    // one line serves all the integer formats.
    return static_cast<std::uint64_t>(v);
}

// The parameter is the format code and whether the file is little-endian.
class SegyFormatsSpectrum : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(SegyFormatsSpectrum, MatchesTheDirectDft) {
    const auto [format, littleEndian] = GetParam();
    // The default of 4 bytes covers formats 1, 2, 5 and 10. A format added to the list below needs
    // its width here too, or its words are cut or padded to the wrong size.
    const int bytes = format == 3 || format == 11                  ? 2
                      : format == 7 || format == 15                ? 3
                      : format == 8 || format == 16                ? 1
                      : format == 6 || format == 9 || format == 12 ? 8
                                                                   : 4;
    constexpr int kSamples = 40;
    SegyRawFile f;
    f.littleEndian = littleEndian;
    f.format = format;
    f.sampleBytes = bytes;
    f.standardSamples = kSamples;
    f.standardIntervalUs = 4000;
    // Keeps the plain numbers beside the encoded bytes. The direct sum works from these, so an
    // error in the reader's decoding cannot reach the expected spectrum.
    std::vector<std::vector<double>> values(3);
    for (int t = 0; t < 3; ++t) {
        std::vector<unsigned char> trace;
        for (int i = 0; i < kSamples; ++i) {
            const int v = SegyRev2Value(t, i);
            values[static_cast<std::size_t>(t)].push_back(v);
            const std::vector<unsigned char> w = SegyRawWord(SegyRev2Word(format, v), bytes);
            trace.insert(trace.end(), w.begin(), w.end());
        }
        f.traces.push_back(trace);
    }
    const TempFolder folder;
    const std::string path = (folder.Path() / "s.sgy").string();
    WriteSegyRaw(path, f);
    VolumeSpectrumOptions options;
    options.threads = 1;
    ExpectSegyRev2SpectrumMatches(path, options, values, 4000e-6);
}

// The same 13 formats as in the table above, in both byte orders. Because v is nonnegative and
// small, this suite tests the path from file to spectrum; the extremes of each format are left to
// SegyFormatsRead.
INSTANTIATE_TEST_SUITE_P(Formats, SegyFormatsSpectrum,
                         ::testing::Combine(::testing::Values(1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12,
                                                              15, 16),
                                            ::testing::Bool()));

// Revision 2: 70,000 samples of format 6, the standard count 0, the interval
// only in the extended field (fractional microseconds), two extended text
// headers; with and without the byte-order constant.
class SegyRev2Extended : public ::testing::TestWithParam<std::tuple<bool, bool>> {};

// standardSamples and standardIntervalUs stay 0, so the reader can get the count and the interval
// from the extended fields alone. Without the constant it also has to find the byte order from the
// other header fields.
TEST_P(SegyRev2Extended, CountIntervalAndTextHeaders) {
    const auto [littleEndian, constant] = GetParam();
    // Above 65,535, the most a 16-bit count can hold.
    constexpr int kSamples = 70000;
    constexpr double kIntervalUs = 1000.25;
    SegyRawFile f;
    f.littleEndian = littleEndian;
    f.format = 6;
    f.sampleBytes = 8;
    f.majorRevision = 2;
    f.extendedSamples = kSamples;
    f.extendedIntervalUs = kIntervalUs;
    f.byteOrderConstant = constant;
    f.extendedTextHeaderField = 2;
    f.extendedRecords = {"((SEG: Extended one))", "((SEG: Extended two))"};
    std::vector<std::vector<double>> values(2);
    for (int t = 0; t < 2; ++t) {
        std::vector<unsigned char> trace;
        for (int i = 0; i < kSamples; ++i) {
            // Eighths from -12.5 to 2.5 are exact in binary, so the samples read back can be
            // compared with == below.
            const double v = (SegyRev2Value(t, i) - 100) / 8.0;
            values[static_cast<std::size_t>(t)].push_back(v);
            const std::vector<unsigned char> w = SegyRawWord(std::bit_cast<std::uint64_t>(v), 8);
            trace.insert(trace.end(), w.begin(), w.end());
        }
        f.traces.push_back(trace);
    }
    const TempFolder folder;
    const std::string path = (folder.Path() / "rev2.sgy").string();
    WriteSegyRaw(path, f);

    const SegyReader reader(path);
    const SegyLayout& layout = reader.Layout();
    EXPECT_EQ(layout.littleEndian, littleEndian);
    EXPECT_EQ(layout.samplesPerTrace, kSamples);
    // 1000.25 is exact as a double, so a reader that rounded the interval to whole microseconds
    // fails here.
    EXPECT_EQ(layout.exactIntervalUs, kIntervalUs);
    EXPECT_EQ(layout.sampleInterval, kIntervalUs * 1e-6);
    EXPECT_EQ(layout.extendedTextHeaders, 2);
    EXPECT_EQ(layout.firstTraceOffset, 3600 + 2 * 3200);
    EXPECT_EQ(layout.traceCount, 2);
    std::vector<double> samples(kSamples);
    // The second trace starts at 10000 + 240 + 70000 * 8 = 570240, so a count cut to 16 bits would
    // read from the wrong place.
    reader.ReadTrace(1, samples);
    EXPECT_EQ(samples, values[1]);

    // A window past sample 65,535, which the standard field cannot count to.
    VolumeSpectrumOptions options;
    options.threads = 1;
    // About 61 samples near the end of the trace. A short window also keeps the direct sum, whose
    // cost grows with the window length times nfft, affordable.
    options.windowS = {69000 * kIntervalUs * 1e-6, 69060 * kIntervalUs * 1e-6};
    const VolumeSelection selection = SelectVolumeTraces(path, options);
    // Guards the test itself: if the window began earlier, the comparison below would no longer
    // prove that samples beyond the 16-bit range are reached.
    EXPECT_GT(selection.windowFirst, 65535);
    ExpectSegyRev2SpectrumMatches(path, options, values, kIntervalUs * 1e-6);
}

// Four tests: the first value is the byte order, the second whether the constant is written.
INSTANTIATE_TEST_SUITE_P(Orders, SegyRev2Extended,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()));

// The base file of most tests below: revision 2, two traces of the samples 1, 2 and -3, so 240 + 3
// * 4 = 252 bytes per trace and 3600 + 504 = 4104 bytes in all. Each test then changes only the
// fields it is about.
SegyRawFile SegyRev2Small(bool littleEndian) {
    SegyRawFile f = SegyRev2FileOf(5, 4, {0x3F800000, 0x40000000, 0xC0400000}, littleEndian);
    f.majorRevision = 2;
    return f;
}

TEST(SegyRev2Headers, AVariableCountEndsAtTheStanzaInAsciiOrEbcdic) {
    const std::string ebcdicEnd =
        "\x4D\x4D\xE2\xC5\xC7\x7A\x40\xC5\x95\x84\xE3\x85\xA7\xA3\x5D\x5D";
    for (const std::string& end : {std::string("((SEG: EndText))"), ebcdicEnd}) {
        for (const bool littleEndian : {false, true}) {
            SegyRawFile f = SegyRev2Small(littleEndian);
            // With -1 the header gives no number of records, so the reader has to look through
            // them for the one that ends the list.
            f.extendedTextHeaderField = -1;
            f.extendedRecords = {"((SEG: Extended one))", "((SEG: Extended two))", end};
            const TempFolder folder;
            const std::string path = (folder.Path() / "v.sgy").string();
            WriteSegyRaw(path, f);
            const SegyReader reader(path);
            // The record holding the stanza counts as well, so the traces start at 3600 + 9600 =
            // 13200. Leaving it out would place the first trace 3200 bytes too early.
            EXPECT_EQ(reader.Layout().extendedTextHeaders, 3);
            EXPECT_EQ(reader.Layout().firstTraceOffset, 3600 + 3 * 3200);
            EXPECT_EQ(reader.Layout().traceCount, 2);
            std::vector<double> samples(3);
            reader.ReadTrace(1, samples);
            EXPECT_EQ(samples, (std::vector<double>{1.0, 2.0, -3.0}));
        }
    }
}

// Expects the constructor to throw a UserError whose message names the file and contains each of
// `parts`. An error that appears only when traces are read does not fit this helper; those tests
// open the reader first and put the read in their own try block.
void ExpectSegyRev2Refusal(const SegyRawFile& f, SegyByteOrder order,
                           const std::vector<std::string>& parts) {
    const TempFolder folder;
    const std::string path = (folder.Path() / "bad.sgy").string();
    WriteSegyRaw(path, f);
    try {
        const SegyReader reader(path, order);
        // Reached only if the constructor returned. ADD_FAILURE records the failure without
        // throwing, so the handler below does not run for it.
        ADD_FAILURE() << "accepted";
    } catch (const UserError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(path), std::string::npos) << what;
        for (const std::string& part : parts) {
            EXPECT_NE(what.find(part), std::string::npos) << what << "\nlacks: " << part;
        }
    }
}

TEST(SegyRev2Headers, RefusesAVariableCountWithoutItsStanza) {
    SegyRawFile f = SegyRev2Small(false);
    f.extendedTextHeaderField = -1;
    // No record ends the list, so what follows the single one is trace data. The message has to
    // name both the field with the variable count and the stanza that was not found.
    f.extendedRecords = {"((SEG: Extended one))"};
    ExpectSegyRev2Refusal(f, SegyByteOrder::Detect, {"bytes 3505-3506", "((SEG: EndText))"});
}

TEST(SegyRev2Headers, RefusesFormatFourByName) {
    for (const bool littleEndian : {false, true}) {
        // The sample words are zero because the refusal comes while the file is opened, before any
        // sample is decoded.
        ExpectSegyRev2Refusal(SegyRev2FileOf(4, 4, {0, 0}, littleEndian), SegyByteOrder::Detect,
                              {"bytes 3225-3226", "fixed point with gain"});
    }
}

TEST(SegyRev2Headers, TheByteOrderConstantDecidesAndEndianOverrides) {
    // Fields big-endian, the constant little-endian: the constant wins, so the
    // fields read little-endian make no sense; the caller's order overrides it.
    SegyRawFile f = SegyRev2Small(false);
    f.byteOrderConstant = false;
    std::string bytes = testing::SegyRawBytes(f);
    // The fields are already laid out big-endian, so only these four bytes are patched, to 04 03
    // 02 01. Read in that order, the format field's bytes 00 05 give 1280 instead of 5, which is
    // no sample format.
    testing::SegyRawPut(bytes, 3297, 4, 16909060, true);
    const TempFolder folder;
    const std::string path = (folder.Path() / "c.sgy").string();
    testing::WriteSegyRawBytes(path, bytes);
    try {
        const SegyReader reader(path);
        ADD_FAILURE() << "accepted";
    } catch (const UserError& e) {
        EXPECT_NE(std::string(e.what()).find("little-endian"), std::string::npos) << e.what();
    }
    // The same file opens once the order is given, which shows that the constant alone caused the
    // refusal.
    const SegyReader reader(path, SegyByteOrder::BigEndian);
    EXPECT_FALSE(reader.Layout().littleEndian);
    EXPECT_EQ(reader.Layout().samplesPerTrace, 3);
}

TEST(SegyRev2Headers, RefusesAPairSwappedConstantUnlessTheOrderIsGiven) {
    SegyRawFile f = SegyRev2Small(false);
    f.byteOrderConstant = false;
    std::string bytes = testing::SegyRawBytes(f);
    // 16909060 = 0x01020304 with the bytes of each pair swapped: 02 01 04 03.
    testing::SegyRawPut(bytes, 3297, 4, 0x02010403, false);
    const TempFolder folder;
    const std::string path = (folder.Path() / "p.sgy").string();
    testing::WriteSegyRawBytes(path, bytes);
    try {
        const SegyReader reader(path);
        ADD_FAILURE() << "accepted";
    } catch (const UserError& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find(path), std::string::npos) << m;
        EXPECT_NE(m.find("bytes 3297-3300"), std::string::npos) << m;
        EXPECT_NE(m.find("2-byte pair are swapped"), std::string::npos) << m;
    }
    // An order given by the caller takes the place of the unusable constant, and the big-endian
    // fields then read normally.
    const SegyReader reader(path, SegyByteOrder::BigEndian);
    EXPECT_EQ(reader.Layout().samplesPerTrace, 3);
}

TEST(SegyRev2Headers, ExtendedFieldsCountOnlyFromRevisionTwo) {
    // Revision 1 leaves bytes 3261-3500 unassigned: whatever they hold, the
    // standard fields count.
    SegyRawFile f = SegyRev2FileOf(5, 4, {0x3F800000, 0x40000000}, false);
    // Seven samples would not fit these traces of two, and 0.5 us differs from the standard 2000
    // us, so taking either extended field fails a check below. majorRevision is still 1 here.
    f.extendedSamples = 7;
    f.extendedIntervalUs = 0.5;
    const TempFolder folder;
    const std::string path = (folder.Path() / "r1.sgy").string();
    WriteSegyRaw(path, f);
    const SegyReader reader(path);
    EXPECT_EQ(reader.Layout().samplesPerTrace, 2);
    EXPECT_EQ(reader.Layout().exactIntervalUs, 2000.0);
    EXPECT_EQ(reader.Layout().sampleIntervalUs, 2000);
}

TEST(SegyRev2Headers, AZeroStandardCountIsTakenWithTheExtendedOne) {
    for (const bool littleEndian : {false, true}) {
        SegyRawFile f = SegyRev2Small(littleEndian);
        // No byte-order constant is written either, so the order has to be found although the
        // standard count is zero.
        f.standardSamples = 0;
        f.extendedSamples = 3;
        const TempFolder folder;
        const std::string path = (folder.Path() / "z.sgy").string();
        WriteSegyRaw(path, f);
        const SegyReader reader(path);
        EXPECT_EQ(reader.Layout().littleEndian, littleEndian);
        EXPECT_EQ(reader.Layout().samplesPerTrace, 3);
    }
}

// ---- Revision 2 trace layout ------------------------------------------------------

std::vector<double> SegyRev2Read(const std::string& path, std::int64_t trace, int samples) {
    // Opens the file anew on each call, so the layout is read from the headers again.
    const SegyReader reader(path);
    std::vector<double> values(static_cast<std::size_t>(samples));
    reader.ReadTrace(trace, values);
    return values;
}

TEST(SegyRev2Layout, AdditionalTraceHeadersOnEveryTraceAreReadPast) {
    for (const bool littleEndian : {false, true}) {
        SegyRawFile f = SegyRev2Small(littleEndian);
        f.additionalHeaders = 2;
        // The count field agrees with the two traces written; a different number would be refused
        // when the file is opened.
        f.traceCountField = 2;
        const TempFolder folder;
        const std::string path = (folder.Path() / "a.sgy").string();
        WriteSegyRaw(path, f);
        const SegyReader reader(path);
        EXPECT_EQ(reader.Layout().additionalTraceHeaders, 2);
        // The main header, two extensions and three 4-byte samples: 240 + 480 + 12 = 732 bytes.
        EXPECT_EQ(reader.Layout().traceBytes, 3 * 240 + 3 * 4);
        EXPECT_EQ(reader.Layout().traceCount, 2);
        std::vector<double> samples(6);
        std::vector<SegyTraceHeader> headers(2);
        reader.ReadTraces(0, 2, samples, headers);
        EXPECT_EQ(samples, (std::vector<double>{1.0, 2.0, -3.0, 1.0, 2.0, -3.0}));
        // The writer puts the trace's 1-based number at byte 193 of the main header and leaves
        // that place zero in the extensions. A 2 therefore shows that the header returned is the
        // second trace's main one.
        EXPECT_EQ(TraceHeaderField(headers[1], 193, 4, littleEndian), 2);
        // Reading headers without samples has to use the same stride; headers[0] is overwritten by
        // this call and must again be trace 1.
        reader.ReadTraceHeaders(0, 2, headers);
        EXPECT_EQ(TraceHeaderField(headers[0], 193, 4, littleEndian), 1);
    }
}

TEST(SegyRev2Layout, RefusesATraceWithFewerAdditionalHeaders) {
    SegyRawFile f = SegyRev2Small(false);
    f.additionalHeaders = 2;
    // Only the count stated in trace 2 changes. SegyRawBytes still writes two extensions for it,
    // so the file size fits, opening succeeds and the mismatch shows only when that trace is read.
    f.extensionCounts = {2, 1};
    const TempFolder folder;
    const std::string path = (folder.Path() / "a.sgy").string();
    WriteSegyRaw(path, f);
    const SegyReader reader(path);
    std::vector<double> samples(3);
    // Trace 0 states two extensions as the binary header does, so it must read without an error.
    // Its call stays outside the try block so that a throw here is not mistaken for the expected
    // one.
    reader.ReadTrace(0, samples);
    try {
        reader.ReadTrace(1, samples);
        ADD_FAILURE() << "accepted";
    } catch (const UserError& e) {
        const std::string what = e.what();
        // Trace 2 starts at 3600 + 732; its first extension's byte 157 lies
        // 240 + 157 bytes on.
        for (const std::string part :
             {path, std::string("trace 2 "), std::to_string(3600 + 732 + 240 + 157),
              std::string("carries 1 additional trace headers"), std::string("bytes 3507-3510")}) {
            EXPECT_NE(what.find(part), std::string::npos) << what << "\nlacks: " << part;
        }
    }
}

TEST(SegyRev2Layout, FirstTraceOffsetTraceCountAndTrailers) {
    for (const bool littleEndian : {false, true}) {
        SegyRawFile f = SegyRev2Small(littleEndian);
        // 100 bytes after the 3600 header bytes put the first trace at 3700, the offset stated in
        // the next line.
        f.gap = std::string(100, 'g');
        f.firstTraceOffsetField = 3700;
        f.traceCountField = 2;
        f.trailers = {"((SEG: Trailer one))", "((SEG: Trailer two))"};
        const TempFolder folder;
        const std::string path = (folder.Path() / "o.sgy").string();
        WriteSegyRaw(path, f);
        const SegyReader reader(path);
        EXPECT_EQ(reader.Layout().firstTraceOffset, 3700);
        EXPECT_EQ(reader.Layout().traceCount, 2);
        // Two records of 3200 bytes. They must be kept out of the trace area: counted as traces of
        // 252 bytes they would not even divide evenly.
        EXPECT_EQ(reader.Layout().trailerBytes, 6400);
        EXPECT_EQ(SegyRev2Read(path, 1, 3), (std::vector<double>{1.0, 2.0, -3.0}));
    }
}

TEST(SegyRev2Layout, RefusesATraceCountThatDisagrees) {
    SegyRawFile f = SegyRev2Small(false);
    // The file holds two traces, so the stated count and the count from the file size disagree;
    // the message must give both numbers.
    f.traceCountField = 3;
    ExpectSegyRev2Refusal(f, SegyByteOrder::Detect,
                          {"bytes 3513-3520", "gives 3 traces", "hold 2"});
}

TEST(SegyRev2Layout, RefusesAFirstTraceOffsetInsideTheHeaders) {
    SegyRawFile f = SegyRev2Small(false);
    // Less than the 3600 bytes of the text and binary headers, so no trace can start there.
    f.firstTraceOffsetField = 3000;
    ExpectSegyRev2Refusal(f, SegyByteOrder::Detect, {"bytes 3521-3528", "is 3000"});
}

TEST(SegyRev2Layout, RefusesTracesOfUnequalLengthNamingTheFirst) {
    SegyRawFile f = SegyRev2Small(false);
    const std::vector<unsigned char> three = f.traces[0];
    std::vector<unsigned char> four = three;
    // One more sample, 1.0 as a big-endian float, makes the third trace 256 bytes long. The
    // standard count stays 3.
    four.insert(four.end(), {0x3F, 0x80, 0x00, 0x00});
    f.traces = {three, three, four, three};
    // Trace 3 starts at 3600 + 2 * 252; its bytes 115-116 say 4 samples.
    ExpectSegyRev2Refusal(f, SegyByteOrder::Detect,
                          {"trace 3 ", "byte " + std::to_string(3600 + 2 * 252 + 115),
                           "holds 4 samples", "bytes 3503-3504"});
    // The same file marked fixed-length is the revision 1 refusal of old.
    f.fixedLengthFlag = 1;
    // With the flag set, the 1012 bytes of traces are measured in units of 252: four fit and 4
    // bytes remain, so the refusal speaks of left-over bytes and not of one trace.
    ExpectSegyRev2Refusal(f, SegyByteOrder::Detect, {"bytes are left over"});
}

TEST(SegyRev2Layout, RefusesAnUnequalTraceThatStillFillsTheFile) {
    // Four traces of 3 samples but trace 2's header says 4 (the file size
    // alone cannot tell): refused when read.
    SegyRawFile f = SegyRev2Small(false);
    // The initializer list copies f.traces[0] four times before the assignment replaces the
    // vector, so reading from it here is sound.
    f.traces = {f.traces[0], f.traces[0], f.traces[0], f.traces[0]};
    std::string bytes = testing::SegyRawBytes(f);
    // Trace 2 starts at 3600 + 252, so this patches file bytes 3967-3968. No sample is added, and
    // the file size still matches four traces of three samples.
    testing::SegyRawPut(bytes, 3600 + 252 + 115, 2, 4, false);
    const TempFolder folder;
    const std::string path = (folder.Path() / "u.sgy").string();
    testing::WriteSegyRawBytes(path, bytes);
    // Outside the try block because opening has to succeed; the refusal is expected from
    // ReadTraces.
    const SegyReader reader(path);
    std::vector<double> samples(12);
    try {
        reader.ReadTraces(0, 4, samples);
        ADD_FAILURE() << "accepted";
    } catch (const UserError& e) {
        EXPECT_NE(std::string(e.what()).find("trace 2 "), std::string::npos) << e.what();
    }
}

// A revision 2 file with every extra the output keeps: two extended text
// headers and 100 more bytes before the first trace, one additional trace
// header per trace, two trailer records.
SegyRawFile SegyRev2WithExtras(bool littleEndian) {
    SegyRawFile f = SegyRev2Small(littleEndian);
    f.extendedTextHeaderField = 2;
    f.extendedRecords = {"C01 first extended text header", "((SEG: EndText))"};
    f.gap = std::string(100, 'g');
    // Has to follow the records and the gap above: 3600 + 6400 + 100 = 10100. A change to either
    // needs the same change here.
    f.firstTraceOffsetField = 3600 + 2 * 3200 + 100;
    f.additionalHeaders = 1;
    f.traceCountField = 2;
    f.trailers = {"((SEG: Trailer one))", "((SEG: Trailer two))"};
    return f;
}

// One sample of 1.0 leaves each input sample as it is. Its interval of 0.002 s equals the 2000 us
// written by SegyRev2FileOf.
ConvolutionOperator SegyRev2Identity() {
    ConvolutionOperator op;
    op.samples = {1.0};
    op.sampleInterval = 0.002;
    op.sampleIntervalText = "0.002";
    return op;
}

TEST(SegyRev2Layout, TheOutputKeepsEveryExtraOfTheInput) {
    for (const bool littleEndian : {false, true}) {
        const TempFolder folder;
        const std::string in = (folder.Path() / "in.sgy").string();
        const std::string out = (folder.Path() / "out.sgy").string();
        WriteSegyRaw(in, SegyRev2WithExtras(littleEndian));
        const SegyReader reader(in);
        const SegyOutputLayout layout = OutputLayoutFor(reader.Layout());
        EXPECT_EQ(layout.firstTraceOffset, 10100);
        // Samples start after the main header and one extension, 240 + 240 bytes into the trace.
        EXPECT_EQ(layout.sampleOffset, 480);
        EXPECT_EQ(layout.traceBytes, 480 + 3 * 4);
        EXPECT_EQ(layout.trailerBytes, 6400);
        // 10100 + 984 + 6400 = 17484 bytes: the output is as long as the input, trailers included.
        EXPECT_EQ(layout.fileBytes, 10100 + 2 * 492 + 6400);
        // Format 5 convolved with a unit spike is the input itself, every
        // byte of it.
        ApplyOptions one;
        one.threads = 1;
        ApplyOperatorToVolume(in, out, SegyRev2Identity(), one);
        // Comparing whole files also covers what the layout checks above cannot see: the contents
        // of the text headers, the gap, the extensions and the trailers.
        EXPECT_EQ(testing::ReadBytes(out), testing::ReadBytes(in)) << littleEndian;
    }
}

TEST(SegyRev2Layout, AWorkerTakesTheCheckedLayoutAndNoticesAChangedFile) {
    SegyRawFile f = SegyRev2Small(true);
    f.extendedTextHeaderField = -1;
    f.extendedRecords = {"((SEG: EndText))"};
    const TempFolder folder;
    const std::string path = (folder.Path() / "h.sgy").string();
    WriteSegyRaw(path, f);
    const SegyReader first(path);
    // Opens from a layout that another reader has already worked out, with no path argument. The
    // variable count of -1 arrives here resolved to one extended header.
    const SegyReader worker(first.Layout());
    EXPECT_EQ(worker.Layout().extendedTextHeaders, 1);
    EXPECT_EQ(worker.BinaryHeader(), first.BinaryHeader());
    std::vector<double> samples(3);
    worker.ReadTrace(1, samples);
    EXPECT_EQ(samples, (std::vector<double>{1.0, 2.0, -3.0}));
    {
        // The inner scope closes the stream, so the extra byte is in the file before the next
        // reader opens it.
        std::ofstream grow(path, std::ios::binary | std::ios::app);
        grow << "x";
    }
    try {
        // The layout still describes the file before it grew by one byte, so the constructor must
        // refuse it, and the message must name the file and say that it changed.
        const SegyReader late(first.Layout());
        ADD_FAILURE() << "accepted";
    } catch (const UserError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("changed"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace nivra
