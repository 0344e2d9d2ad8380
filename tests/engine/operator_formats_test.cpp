// The operator's forms for other systems: each written from the designed
// example pair and read back (samples, time zero, polarity), the exact bytes of
// the text forms for a hand-sized operator, the SEG-Y delay and time scalar,
// and the refusals of damaged wavelet and SEG-Y operator files.

#include "engine/operators/operator_formats.h"

#include "design_fixture.h"
#include "engine/core/format_general.h"
#include "engine/core/text_lines.h"
#include "engine/core/user_error.h"
#include "engine/core/whole_file.h"
#include "engine/design/design_run.h"
#include "engine/design/spectrum_import.h"
#include "engine/operators/operator_export.h"
#include "engine/operators/operator_file.h"
#include "engine/operators/operator_segy.h"
#include "engine/operators/operator_wavelet.h"
#include "engine/segy/volume_apply.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace nivra {
namespace {

namespace fs = std::filesystem;

std::string OperatorFormatsExampleFile(const char* name) {
    return std::string(NIVRA_TEST_DATA_DIR) + "/../../examples/" + name;
}

// The example pair designed with the given polarity and operator length.
OperatorDesign DesignedExample(Polarity polarity, std::int32_t samples) {
    OperatorDesign d;
    LoadSeismicSpectrum(d, OperatorFormatsExampleFile("seismic_spectrum.txt"),
                        NumberLocale::Point());
    LoadWellSpectrum(d, OperatorFormatsExampleFile("well_spectrum.txt"), NumberLocale::Point());
    // Loading the spectra has already designed the operator with the default polarity, so a new
    // run is needed just for the other one. Setting the field alone would leave the samples of the
    // old polarity in the list.
    if (polarity != d.settings.Polarity) {
        d.settings.Polarity = polarity;
        RecomputeDesign(d, NumberLocale::Point());
    }
    EXPECT_TRUE(d.result.OperatorDesigned) << d.result.DesignStopReason;
    SetOperatorLength(d, samples);
    return d;
}

// The text forms hold 15 significant digits of each sample.
constexpr double kOperatorFormatsFifteenDigits = 1e-14;

// ---- Written from the designed example and read back -----------------------

struct RoundTripCase {
    const char* name;
    OperatorFileFormat format;
    std::int32_t samples;
    Polarity polarity;
    bool comma;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

class FormatRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(FormatRoundTrip, GivesTheExportedSamplesAndTimeZeroBack) {
    const RoundTripCase& c = GetParam();
    const NumberLocale numbers = c.comma ? NumberLocale::Comma() : NumberLocale::Point();
    // The expected samples come from the USA design; Europe is its negation.
    const ConvolutionOperator usa =
        OperatorFromDesign(DesignedExample(Polarity::USA, c.samples), numbers);
    // The expected samples come from a separate design, not from the one under test, so a lost or
    // doubled sign change shows: a Europe case must come back as the negated USA samples.
    const double sign = c.polarity == Polarity::Europe ? -1.0 : 1.0;
    const OperatorDesign d = DesignedExample(c.polarity, c.samples);

    const testing::TempFolder folder;
    const std::string path = (folder.Path() / "op").string();
    const std::size_t written = ExportOperator(d, path, c.format, numbers);
    ASSERT_EQ(written, static_cast<std::size_t>(c.samples));

    // SEG-Y is read from its path, the wavelet form from its text, with the path given for
    // messages. Neither call is given a time-zero index, so the 100-sample cases pass only if the
    // file itself carries it.
    const ConvolutionOperator back = c.format == OperatorFileFormat::Segy
                                         ? ReadOperatorSegy(path)
                                         : ParseOperatorWavelet(ReadWholeFile(path), path);
    ASSERT_EQ(back.samples.size(), usa.samples.size());
    // SetOperatorLength(S) keeps lags -floor(S/2) .. ceil(S/2) - 1: time zero
    // at sample S / 2 (rounded down) for either parity.
    EXPECT_EQ(back.zeroIndex, static_cast<std::size_t>(c.samples / 2));
    EXPECT_EQ(back.zeroIndex, usa.zeroIndex);
    // Compared with a tolerance since SEG-Y keeps the interval as whole microseconds, so the value
    // read is rebuilt from an integer; 1e-9 s is a thousandth of one.
    EXPECT_NEAR(back.sampleInterval, d.inputs.SampleInterval, 1e-9);
    for (std::size_t i = 0; i < back.samples.size(); ++i) {
        const double expected = sign * usa.samples[i];
        if (c.format == OperatorFileFormat::Segy) {
            // SEG-Y holds 32-bit IEEE floats: the sample rounded to float, exactly.
            EXPECT_EQ(back.samples[i], static_cast<double>(static_cast<float>(expected)))
                << "sample " << i;
        } else {
            EXPECT_NEAR(back.samples[i], expected,
                        kOperatorFormatsFifteenDigits * std::abs(expected))
                << "sample " << i;
        }
    }
}

// Each of the two forms is read back with an odd and an even count, in both polarities and with
// both separators. The separator makes no difference to the binary SEG-Y samples, but that form
// still has to export from a comma design.
INSTANTIATE_TEST_SUITE_P(
    OperatorFormats, FormatRoundTrip,
    ::testing::Values(RoundTripCase{"wavelet_odd_usa_point", OperatorFileFormat::Wavelet, 101,
                                    Polarity::USA, false},
                      RoundTripCase{"wavelet_even_europe_comma", OperatorFileFormat::Wavelet, 100,
                                    Polarity::Europe, true},
                      RoundTripCase{"segy_odd_europe", OperatorFileFormat::Segy, 101,
                                    Polarity::Europe, false},
                      RoundTripCase{"segy_even_usa_comma_design", OperatorFileFormat::Segy, 100,
                                    Polarity::USA, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The columns form of the example: one "time TAB amplitude" line per exported
// sample, the times of the operator's list, CR LF, the design's separator.
TEST(OperatorColumns, HoldTheExportedTimesAndSamplesOfTheExample) {
    for (const NumberLocale numbers : {NumberLocale::Point(), NumberLocale::Comma()}) {
        const OperatorDesign d = DesignedExample(Polarity::USA, 101);
        const testing::TempFolder folder;
        const std::string path = (folder.Path() / "op.txt").string();
        ASSERT_EQ(ExportOperator(d, path, OperatorFileFormat::Columns, numbers), 101u);
        const std::string bytes = ReadWholeFile(path);
        ASSERT_GE(bytes.size(), 2u);
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
        EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);
        EXPECT_EQ(bytes.find(numbers.thousands), std::string::npos);

        // The lines are views into bytes, so bytes has to stay alive and unchanged while they are
        // used.
        const std::vector<std::string_view> lines = SplitLines(bytes);
        const std::vector<ListPoint> points = ExportedOperatorPoints(d);
        // 101 lines although the text ends in a line break: SplitLines does not report an empty
        // line after the last CR LF.
        ASSERT_EQ(lines.size(), 101u);
        ASSERT_EQ(points.size(), 101u);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The first tab parts time from amplitude. A missing tab must stop the test, or npos
            // would go into the substr calls.
            const std::size_t tab = lines[i].find('\t');
            ASSERT_NE(tab, std::string_view::npos) << "line " << i + 1;
            const double t = ParseFloat(lines[i].substr(0, tab), numbers);
            const double v = ParseFloat(lines[i].substr(tab + 1), numbers);
            // Lags -50 .. 50 of the design's interval.
            const double lag = static_cast<double>(i) - 50.0;
            EXPECT_NEAR(t, lag * d.inputs.SampleInterval, 1e-12) << "line " << i + 1;
            const ListPoint& p = points[i];
            EXPECT_NEAR(t, p.x, kOperatorFormatsFifteenDigits * std::abs(p.x));
            EXPECT_NEAR(v, p.y, kOperatorFormatsFifteenDigits * std::abs(p.y));
        }
    }
}

// ---- Exact text of a hand-sized operator ------------------------------------

constexpr double kOperatorFormatsDt = 0.004;

// Samples 1..10 at lags -5..4, exported from lag -2 to 1 (samples 4 to 7),
// as a completed design run leaves it.
OperatorDesign HandDesign(double dt, int firstLag, int lastLag) {
    OperatorDesign d;
    d.inputs.SampleInterval = dt;
    for (int lag = -5; lag <= 4; ++lag) {
        d.result.Operator.Add(lag * dt, lag + 6);
    }
    d.inputs.SeismicLoaded = true;
    d.inputs.WellLoaded = true;
    d.result.OperatorDesigned = true;
    // Half an interval outside the chosen lags on either side: for lags -2 to 1 at 4 ms the lines
    // stand at -10 and 6 ms. No sample falls on a line, so rounding in lag * dt cannot decide
    // whether one is taken.
    d.settings.LengthStart = (firstLag - 0.5) * dt;
    d.settings.LengthEnd = (lastLag + 0.5) * dt;
    return d;
}

struct TextCase {
    const char* name;
    OperatorFileFormat format;
    bool comma;
    std::string bytes;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class FormatText : public ::testing::TestWithParam<TextCase> {};

TEST_P(FormatText, IsWrittenByteForByte) {
    const TextCase& c = GetParam();
    const OperatorDesign d = HandDesign(kOperatorFormatsDt, -2, 1);
    const NumberLocale numbers = c.comma ? NumberLocale::Comma() : NumberLocale::Point();
    const testing::TempFolder folder;
    const fs::path path = folder.Path() / "op.txt";
    EXPECT_EQ(ExportOperator(d, path.string(), c.format, numbers), 4u);
    EXPECT_EQ(testing::ReadBytes(path), c.bytes);
}

// Time zero appears in different ways. The columns form shows it as the line with time 0, the
// wavelet form as an index: of lags -2, -1, 0 and 1, lag 0 is sample 2. The classic form does not
// state it; its bytes equal those of the ExportOperator overload without a format argument.
INSTANTIATE_TEST_SUITE_P(
    OperatorFormats, FormatText,
    ::testing::Values(TextCase{"columns_point", OperatorFileFormat::Columns, false,
                               "-0.008\t4\r\n-0.004\t5\r\n0\t6\r\n0.004\t7\r\n"},
                      TextCase{"columns_comma", OperatorFileFormat::Columns, true,
                               "-0,008\t4\r\n-0,004\t5\r\n0\t6\r\n0,004\t7\r\n"},
                      TextCase{
                          "wavelet_comma", OperatorFileFormat::Wavelet, true,
                          "NIVRA OPERATOR WAVELET 1\r\nSample interval (s): 0,004\r\n"
                          "Number of samples: 4\r\nTime-zero sample (0-based): 2\r\nSamples:\r\n"
                          "4\r\n5\r\n6\r\n7\r\n"},
                      TextCase{"classic_as_before", OperatorFileFormat::Classic, false,
                               "*******************************\r\nSample Interval: 0.004\r\n"
                               "*******************************\r\n4\r\n5\r\n6\r\n7\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OperatorFormats, ThoseCarryingTimeZeroRefuseAnOperatorWithoutIt) {
    // Lags 1 .. 3: the length lines leave out 0 s.
    const OperatorDesign d = HandDesign(kOperatorFormatsDt, 1, 3);
    const testing::TempFolder folder;
    for (const OperatorFileFormat f : {OperatorFileFormat::Segy, OperatorFileFormat::Wavelet}) {
        const fs::path path = folder.Path() / "op";
        testing::ExpectUserError(
            [&] { ExportOperator(d, path.string(), f, NumberLocale::Point()); },
            "The operator is not designed: the length lines leave out time zero");
        // The refusal must come before the file is created; both rounds share this path, so a file
        // from the first would also be seen in the second.
        EXPECT_FALSE(fs::exists(path));
    }
}

// ---- SEG-Y delay and time scalar --------------------------------------------

// A big-endian signed 16-bit field at a 1-based byte position of the file.
int Field16(const std::string& bytes, std::size_t position) {
    // Read as unsigned char, since plain char may be signed and a byte of 0x80 or more would then
    // fill the high bits of the result.
    const auto high = static_cast<unsigned char>(bytes[position - 1]);
    const auto low = static_cast<unsigned char>(bytes[position]);
    // Going through 16 bits restores the sign: bytes FF F8 make 0xFFF8, which is -8 and not 65528.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((high << 8) | low));
}

// The 3200-byte text header and the 400-byte binary header come first. Adding a 1-based trace
// header position to this offset gives the 1-based file position that Field16 and SetField16
// expect.
constexpr std::size_t kTrace = 3600; // the first trace header's offset

struct DelayCase {
    const char* name;
    double dt;
    int firstLag;
    int stored; // bytes 109-110
    int scalar; // bytes 215-216
};

void PrintTo(const DelayCase& c, std::ostream* os) {
    *os << c.name;
}

class SegyDelay : public ::testing::TestWithParam<DelayCase> {};

TEST_P(SegyDelay, CarriesTheFirstSampleTimeAndGivesTimeZeroBack) {
    const DelayCase& c = GetParam();
    // The last lag is fixed at 2, so the file holds 2 - firstLag + 1 samples: 8 for a first lag of
    // -5.
    const OperatorDesign d = HandDesign(c.dt, c.firstLag, 2);
    const testing::TempFolder folder;
    const fs::path path = folder.Path() / "op.sgy";
    const std::size_t count =
        ExportOperator(d, path.string(), OperatorFileFormat::Segy, NumberLocale::Point());
    ASSERT_EQ(count, static_cast<std::size_t>(3 - c.firstLag));
    const std::string bytes = testing::ReadBytes(path);
    ASSERT_EQ(bytes.size(), kTrace + 240 + 4 * count);
    // Rounded, not truncated, because 1e6 times a decimal fraction can land just below the whole
    // number.
    const int us = static_cast<int>(std::lround(c.dt * 1e6));
    // Interval and sample count are stored twice, in the binary header and in the trace header,
    // and both copies have to agree. Format code 5 stands for 4-byte IEEE floats.
    EXPECT_EQ(Field16(bytes, 3217), us);
    EXPECT_EQ(Field16(bytes, 3221), static_cast<int>(count));
    EXPECT_EQ(Field16(bytes, 3225), 5);
    EXPECT_EQ(Field16(bytes, kTrace + 115), static_cast<int>(count));
    EXPECT_EQ(Field16(bytes, kTrace + 117), us);
    // The delay is in whole ms if the first time allows it, otherwise scaled by the power of ten
    // that makes it whole. At 0.5 ms, lag -3 is -1.5 ms and stored as -15 with scalar -10, but lag
    // -4 is -2 ms and needs no scaling. Lag -5 at 0.125 ms is -0.625 ms, stored as -625 with
    // -1000.
    EXPECT_EQ(Field16(bytes, kTrace + 109), c.stored);
    EXPECT_EQ(Field16(bytes, kTrace + 215), c.scalar);

    const ConvolutionOperator back = ReadOperatorSegy(path.string());
    EXPECT_EQ(back.zeroIndex, static_cast<std::size_t>(-c.firstLag));
    // Samples firstLag + 6 ... 8, exact in float.
    std::vector<double> expected;
    for (int lag = c.firstLag; lag <= 2; ++lag) {
        expected.push_back(lag + 6);
    }
    EXPECT_EQ(back.samples, expected);
}

// The first sample lies at firstLag * dt: in ms, the stored delay divided by
// -scalar (or times 1).
INSTANTIATE_TEST_SUITE_P(
    OperatorFormats, SegyDelay,
    ::testing::Values(DelayCase{"whole_ms", 0.004, -2, -8, 1},
                      DelayCase{"half_ms_odd_lags_tenths", 0.0005, -3, -15, -10},
                      DelayCase{"half_ms_even_lags_whole", 0.0005, -4, -2, 1},
                      DelayCase{"quarter_ms_hundredths", 0.00025, -1, -25, -100},
                      DelayCase{"eighth_ms_thousandths", 0.000125, -5, -625, -1000},
                      DelayCase{"zero_first", 0.002, 0, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Refusals of damaged files ------------------------------------------------

struct DamageCase {
    const char* name;
    std::function<void(std::string&)> damage;
    const char* says;
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

void SetField16(std::string& bytes, std::size_t position, int value) {
    // The reverse of Field16, high byte first: -6 becomes 0xFFFA and is stored as FF FA. The shift
    // is done on the unsigned word, so no sign bits come along.
    const auto word = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    bytes[position - 1] = static_cast<char>(word >> 8);
    bytes[position] = static_cast<char>(word & 0xFF);
}

class SegyDamage : public ::testing::TestWithParam<DamageCase> {};

// A written operator of 4 ms, samples at lags -2 .. 1, then damaged.
TEST_P(SegyDamage, IsRefusedNamingTheFile) {
    const testing::TempFolder folder;
    const fs::path path = folder.Path() / "damaged.sgy";
    ExportOperator(HandDesign(kOperatorFormatsDt, -2, 1), path.string(), OperatorFileFormat::Segy,
                   NumberLocale::Point());
    std::string bytes = testing::ReadBytes(path);
    GetParam().damage(bytes);
    testing::WriteBytes(path, bytes);
    try {
        ReadOperatorSegy(path.string());
        // Reached when the reader did not throw; without it a damaged file that reads would pass
        // the test.
        ADD_FAILURE() << "accepted";
    } catch (const UserError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find('"' + path.string() + '"'), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().says), std::string::npos) << message;
    }
}

// The valid file starts at -8 ms with samples every 4 ms. A delay of -6 puts time zero one and a
// half intervals in, and scalar -10 turns -8 into -0.8 ms, also off the grid. A delay of -16 gives
// index 4, one past the last of samples 0 to 3. The two_traces case appends a copy of the whole
// trace, header included, so the file length still fits whole traces but there is one too many.
INSTANTIATE_TEST_SUITE_P(
    OperatorFormats, SegyDamage,
    ::testing::Values(
        DamageCase{"two_traces", [](std::string& b) { b += b.substr(kTrace); }, "holds 2 traces"},
        DamageCase{"positive_delay", [](std::string& b) { SetField16(b, kTrace + 109, 4); },
                   "time zero would lie before the first sample"},
        DamageCase{"delay_between_samples", [](std::string& b) { SetField16(b, kTrace + 109, -6); },
                   "does not fall on a sample of the 4000 us interval"},
        DamageCase{"delay_between_samples_by_scalar",
                   [](std::string& b) { SetField16(b, kTrace + 215, -10); },
                   "does not fall on a sample"},
        DamageCase{"delay_past_the_last_sample",
                   [](std::string& b) { SetField16(b, kTrace + 109, -16); },
                   "puts time zero after the last of its 4 samples"},
        DamageCase{"scalar_not_a_power_of_ten",
                   [](std::string& b) { SetField16(b, kTrace + 215, 7); },
                   "the time scalar (trace header bytes 215-216) is 7"},
        DamageCase{"truncated", [](std::string& b) { b.resize(b.size() - 3); }, "SEG-Y volume"}),
    [](const auto& info) { return std::string(info.param.name); });

struct WaveletDamage {
    const char* name;
    std::string text;
    // Counted from 1; for a value that conflicts with the rest, it is the line that states the
    // value.
    std::size_t line;
    const char* says;
};

void PrintTo(const WaveletDamage& c, std::ostream* os) {
    *os << c.name;
}

const std::string kFirst = "NIVRA OPERATOR WAVELET 1\r\n";
const std::string kInterval = "Sample interval (s): 0.004\r\n";

std::string Wavelet(const std::string& count, const std::string& zero, const std::string& samples) {
    return kFirst + kInterval + "Number of samples: " + count +
           "\r\nTime-zero sample (0-based): " + zero + "\r\nSamples:\r\n" + samples;
}

class WaveletRefusal : public ::testing::TestWithParam<WaveletDamage> {};

TEST_P(WaveletRefusal, NamesTheFileAndLine) {
    const WaveletDamage& c = GetParam();
    try {
        ParseOperatorWavelet(c.text, "/data/op.wavelet");
        ADD_FAILURE() << "accepted";
    } catch (const UserError& e) {
        const std::string message = e.what();
        const std::string place =
            "(wavelet file \"op.wavelet\", line " + std::to_string(c.line) + ": ";
        EXPECT_NE(message.find(place), std::string::npos) << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    OperatorFormats, WaveletRefusal,
    ::testing::Values(
        WaveletDamage{"empty", "", 1, "not an operator wavelet"},
        WaveletDamage{"other_version", "NIVRA OPERATOR WAVELET 2\r\n", 1,
                      "not an operator wavelet"},
        WaveletDamage{"no_interval", kFirst + "Number of samples: 1\r\n", 2,
                      "expected \"Sample interval (s):\""},
        WaveletDamage{"keys_reordered",
                      kFirst + kInterval +
                          "Time-zero sample (0-based): 0\r\nNumber of samples: 1\r\nSamples:\r\n1",
                      3, "expected \"Number of samples:\""},
        WaveletDamage{"count_not_whole", Wavelet("2.5", "0", "1\r\n2\r\n"), 3,
                      "\"2.5\" is not a whole number"},
        WaveletDamage{"count_short", Wavelet("3", "0", "1\r\n2\r\n"), 3,
                      "says it holds 3 samples but has 2"},
        WaveletDamage{"no_samples", Wavelet("0", "0", ""), 3, "holds no sample"},
        WaveletDamage{"zero_outside", Wavelet("2", "2", "1\r\n2\r\n"), 4,
                      "time-zero sample 2 lies outside its 2 samples"},
        WaveletDamage{"negative_zero", Wavelet("2", "-1", "1\r\n2\r\n"), 4, "\"-1\""},
        WaveletDamage{"interval_zero",
                      kFirst + "Sample interval (s): 0\r\nNumber of samples: 1\r\n"
                               "Time-zero sample (0-based): 0\r\nSamples:\r\n1\r\n",
                      2, "must be positive"},
        WaveletDamage{"sample_not_a_number", Wavelet("2", "0", "1\r\nx\r\n"), 7,
                      "expected one sample per line"},
        WaveletDamage{"mixed_separators", Wavelet("2", "0", "1,5\r\n2\r\n"), 2, "\"0.004\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OperatorWavelet, ReadsLineEndsOfAnyKindAndAByteOrderMark) {
    // The interval line ends in a lone CR and the others in a lone LF, so the kinds are mixed
    // within one text, with a blank line at the end. The escape for the last mark byte stops
    // before N, which is not a hex digit.
    const std::string text = "\xEF\xBB\xBFNIVRA OPERATOR WAVELET 1\nSample interval (s): 0,002\r"
                             "Number of samples: 3\nTime-zero sample (0-based): 0\n"
                             "Samples:\n-1,5\n2\n3E-2\n\n";
    const ConvolutionOperator op = ParseOperatorWavelet(text, "w");
    EXPECT_EQ(op.samples, (std::vector<double>{-1.5, 2, 0.03}));
    EXPECT_EQ(op.zeroIndex, 0u);
    EXPECT_EQ(op.sampleInterval, 0.002);
    EXPECT_EQ(op.sampleIntervalText, "0,002");
}

TEST(OperatorFormats, WordsNameEachFormOnce) {
    const std::pair<const char*, OperatorFileFormat> words[] = {
        {"classic", OperatorFileFormat::Classic},
        {"columns", OperatorFileFormat::Columns},
        {"segy", OperatorFileFormat::Segy},
        {"wavelet", OperatorFileFormat::Wavelet}};
    for (const auto& [word, format] : words) {
        EXPECT_EQ(OperatorFileFormatFromWord(word), format) << word;
    }
    EXPECT_EQ(OperatorFileFormatFromWord("SEGY"), std::nullopt);
    EXPECT_EQ(OperatorFileFormatFromWord(""), std::nullopt);
}

} // namespace
} // namespace nivra
