// SegyReader: layouts, samples of every format in both byte orders, headers
// byte for byte, and TraceHeaderField.

#include "engine/segy/segy_volume.h"
#include "tests/engine/segy_fixture.h"
#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace nivra {
namespace {

using testing::GridVolume;
using testing::ReadBytes;
using testing::SegyVolumeContent;
using testing::TempFolder;
using testing::WriteSegy;

// Values exact in every format: integers of the int8 range.
double SmallInteger(int t, int i) {
    // For non-negative indexes the remainder is 0 to 200, so values run from -100 to 100. Trace 5,
    // sample 11 gives 306 % 201 - 100 = 5. Neighbouring samples and traces differ, so a read at a
    // wrong offset does not pass unnoticed.
    return static_cast<double>(((t * 37 + i * 11) % 201) - 100);
}

struct SegyVolumeFormatCase {
    const char* name;
    int format;
    bool littleEndian;
    std::int64_t traceBytes; // 240 + 12 samples of the format
};

void PrintTo(const SegyVolumeFormatCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadsEveryFormat : public ::testing::TestWithParam<SegyVolumeFormatCase> {};

// Writes a volume, then checks the layout, each trace read alone, and a block read against the
// same content.
TEST_P(ReadsEveryFormat, LayoutAndSamplesAsWritten) {
    const SegyVolumeFormatCase& c = GetParam();
    const TempFolder folder;
    const std::string path = (folder.Path() / "v.sgy").string();
    // Two line numbers by three give six traces, and the third list is out of order, so the header
    // check below cannot pass by assuming ascending numbers.
    SegyVolumeContent content =
        GridVolume(c.format, c.littleEndian, 12, {5, 3}, {20, 22, 21}, SmallInteger);
    content.sampleIntervalUs = 2000;
    content.extendedTextHeaders = 1;
    WriteSegy(path, content);

    const SegyReader reader(path);
    const SegyLayout& layout = reader.Layout();
    EXPECT_EQ(layout.path, path);
    EXPECT_EQ(layout.format, c.format);
    EXPECT_EQ(layout.littleEndian, c.littleEndian);
    EXPECT_EQ(layout.samplesPerTrace, 12);
    EXPECT_EQ(layout.sampleIntervalUs, 2000);
    // The header holds microseconds and this field seconds: 2000 becomes 0.002.
    EXPECT_DOUBLE_EQ(layout.sampleInterval, 0.002);
    EXPECT_EQ(layout.extendedTextHeaders, 1);
    EXPECT_EQ(layout.firstTraceOffset, 3600 + 3200);
    EXPECT_EQ(layout.traceBytes, c.traceBytes);
    EXPECT_EQ(layout.traceCount, 6);
    // The headers and whole traces account for the entire file. For 16-bit samples that is 6800 +
    // 6 * 264 = 8384 bytes.
    EXPECT_EQ(layout.fileBytes, 3600 + 3200 + 6 * c.traceBytes);

    std::vector<double> one(12);
    // The buffer is reused without clearing, so each read has to overwrite all 12 samples to
    // match.
    for (int t = 0; t < 6; ++t) {
        reader.ReadTrace(t, one);
        // Exact comparison of doubles is right here because small integers survive every tested
        // format unchanged.
        EXPECT_EQ(one, content.traces[static_cast<std::size_t>(t)].samples) << "trace " << t;
    }
    // A block read gives the same samples and each trace's header.
    std::vector<double> block(4 * 12);
    std::vector<SegyTraceHeader> headers(4);
    // The end index is exclusive: traces 1 to 4 are read. Trace t therefore lands at block offset
    // (t - 1) * 12 and header index t - 1, and both buffers are sized for exactly four traces.
    reader.ReadTraces(1, 5, block, headers);
    for (int t = 1; t < 5; ++t) {
        const std::vector<double> expected = content.traces[static_cast<std::size_t>(t)].samples;
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), block.begin() + (t - 1) * 12));
        EXPECT_EQ(headers[static_cast<std::size_t>(t - 1)], reader.TraceHeader(t));
        // Bytes 193 to 196, counted from 1, hold the crossline number. Its byte order follows the
        // file's, so the flag has to be passed along with the raw header.
        EXPECT_EQ(
            TraceHeaderField(headers[static_cast<std::size_t>(t - 1)], 193, 4, c.littleEndian),
            content.traces[static_cast<std::size_t>(t)].crosslineNumber);
    }
}

// The one-byte format is listed in both orders because its headers still depend on byte order even
// though its samples do not.
INSTANTIATE_TEST_SUITE_P(Formats, ReadsEveryFormat,
                         ::testing::Values(SegyVolumeFormatCase{"ibm_big", 1, false, 240 + 48},
                                           SegyVolumeFormatCase{"ibm_little", 1, true, 240 + 48},
                                           SegyVolumeFormatCase{"int32_big", 2, false, 240 + 48},
                                           SegyVolumeFormatCase{"int32_little", 2, true, 240 + 48},
                                           SegyVolumeFormatCase{"int16_big", 3, false, 240 + 24},
                                           SegyVolumeFormatCase{"int16_little", 3, true, 240 + 24},
                                           SegyVolumeFormatCase{"ieee_big", 5, false, 240 + 48},
                                           SegyVolumeFormatCase{"ieee_little", 5, true, 240 + 48},
                                           SegyVolumeFormatCase{"int8_big", 8, false, 240 + 12},
                                           SegyVolumeFormatCase{"int8_little", 8, true, 240 + 12}),
                         [](const ::testing::TestParamInfo<SegyVolumeFormatCase>& info) {
                             return info.param.name;
                         });

// Sample bytes put into the file by hand, so the conversions are checked
// against the formats' definitions rather than against segyio's writer.
struct HandBytesCase {
    const char* name;
    // Decides how the bytes are read, so the number of bytes below must equal the width of one
    // sample in this format.
    int format;
    bool littleEndian;
    std::vector<unsigned char> bytes; // the first sample as stored in the file
    double value;
};

void PrintTo(const HandBytesCase& c, std::ostream* os) {
    *os << c.name;
}

class ConvertsHandWrittenSamples : public ::testing::TestWithParam<HandBytesCase> {};

// Some values traced: the little-endian pair 01 7F is 0x7F01 = 32513, and the big-endian FF FF FE
// FF is -257. The smallest IBM word has exponent 0 and fraction 1, giving 2^-24 * 16^-64 = 2^-280,
// which a float cannot hold but a double can.
TEST_P(ConvertsHandWrittenSamples, ToTheValueTheBytesMean) {
    const HandBytesCase& c = GetParam();
    const TempFolder folder;
    const std::string path = (folder.Path() / "v.sgy").string();
    WriteSegy(path, GridVolume(c.format, c.littleEndian, 8, {1}, {1}, SmallInteger));
    std::string bytes = ReadBytes(path);
    // The first sample starts after the 3600 header bytes and the 240-byte trace header. Only its
    // own bytes are replaced, so the file keeps its size and valid headers.
    std::memcpy(bytes.data() + 3600 + 240, c.bytes.data(), c.bytes.size());
    testing::WriteBytes(path, bytes);

    std::vector<double> samples(8);
    SegyReader(path).ReadTrace(0, samples);
    // Compared exactly, since each expected value is representable as a double.
    EXPECT_EQ(samples[0], c.value);
}

// IBM: sign, base-16 exponent biased by 64, 24-bit fraction:
// 0xC276A000 = -(0x76A000 / 2^24) * 16^(0x42 - 64) = -118.625.
INSTANTIATE_TEST_SUITE_P(
    Formats, ConvertsHandWrittenSamples,
    ::testing::Values(HandBytesCase{"ibm_big", 1, false, {0xC2, 0x76, 0xA0, 0x00}, -118.625},
                      HandBytesCase{"ibm_little", 1, true, {0x00, 0xA0, 0x76, 0xC2}, -118.625},
                      HandBytesCase{"ibm_one", 1, false, {0x41, 0x10, 0x00, 0x00}, 1.0},
                      // A leading zero hex digit: (0x010000 / 2^24) * 16^2 = 1.
                      HandBytesCase{"ibm_unnormalised", 1, false, {0x42, 0x01, 0x00, 0x00}, 1.0},
                      // The largest IBM float, beyond the float range: (2^24 - 1) * 2^228.
                      HandBytesCase{
                          "ibm_largest", 1, false, {0x7F, 0xFF, 0xFF, 0xFF}, 16777215.0 * 0x1p228},
                      HandBytesCase{"ibm_smallest", 1, false, {0x80, 0x00, 0x00, 0x01}, -0x1p-280},
                      HandBytesCase{"ieee_big", 5, false, {0x3F, 0xC0, 0x00, 0x00}, 1.5},
                      HandBytesCase{"ieee_little", 5, true, {0x00, 0x00, 0xC0, 0x3F}, 1.5},
                      HandBytesCase{"int32_big", 2, false, {0xFF, 0xFF, 0xFE, 0xFF}, -257.0},
                      HandBytesCase{"int32_little", 2, true, {0xFF, 0xFE, 0xFF, 0xFF}, -257.0},
                      HandBytesCase{"int16_big", 3, false, {0x80, 0x00}, -32768.0},
                      HandBytesCase{"int16_little", 3, true, {0x01, 0x7F}, 32513.0},
                      HandBytesCase{"int8", 8, false, {0x81}, -127.0}),
    [](const ::testing::TestParamInfo<HandBytesCase>& info) { return info.param.name; });

// Normalised IBM floats within the float range, read by segyio's own
// conversion (which goes through float, exact there) as the reference.
TEST(SegyReader, IbmSamplesAgreeWithSegyio) {
    constexpr int kSamples = 4096;
    std::vector<unsigned char> words(4 * kSamples);
    std::uint32_t state = 12345;
    for (int i = 0; i < kSamples; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on every run and a
        // failing sample index can be reproduced.
        state = state * 1664525u + 1013904223u;
        const unsigned sign = state >> 31;
        // Gives 0x22 to 0x5F. With a normalised fraction the magnitudes lie from 2^-124 to just
        // below 2^124, inside the normal float range, so the reference loses nothing to underflow
        // or overflow.
        const unsigned exponent = 0x22 + (state >> 8) % (0x5F - 0x22 + 1);
        // Gives 0x100000 to 0xFFFFFF: the top hex digit is never zero, which makes the number
        // normalised, and the value stays within 24 bits, so it neither spills into the exponent
        // nor exceeds a float's precision.
        const unsigned fraction = 0x100000u + (state * 2654435761u) % 0xF00000u;
        const std::uint32_t word = (sign << 31) | (exponent << 24) | fraction;
        for (int b = 0; b < 4; ++b) {
            // Stores the high byte first whatever the host's order, matching the big-endian file
            // written below.
            words[static_cast<std::size_t>(4 * i + b)] =
                static_cast<unsigned char>(word >> (24 - 8 * b));
        }
    }
    const TempFolder folder;
    const std::string path = (folder.Path() / "v.sgy").string();
    WriteSegy(path, GridVolume(1, false, kSamples, {1}, {1}, SmallInteger));
    std::string bytes = ReadBytes(path);
    // The 4 * 4096 bytes replace every sample of the single trace.
    std::memcpy(bytes.data() + 3600 + 240, words.data(), words.size());
    testing::WriteBytes(path, bytes);

    std::vector<double> samples(kSamples);
    SegyReader(path).ReadTrace(0, samples);
    // segyio converts in place, so it works on a copy; afterwards the buffer holds floats in the
    // host's byte order.
    std::vector<unsigned char> reference = words;
    ASSERT_EQ(segy_to_native(1, kSamples, reference.data()), SEGY_OK);
    for (int i = 0; i < kSamples; ++i) {
        float expected;
        // Copying the bytes avoids reading a float through a pointer to unsigned char storage,
        // which would break the aliasing rules.
        std::memcpy(&expected, reference.data() + 4 * i, 4);
        ASSERT_EQ(samples[static_cast<std::size_t>(i)], static_cast<double>(expected))
            << "sample " << i;
    }
}

TEST(SegyReader, KeepsEveryHeaderByteForByte) {
    const TempFolder folder;
    const std::string path = (folder.Path() / "v.sgy").string();
    SegyVolumeContent content = GridVolume(1, false, 10, {7}, {1, 2}, SmallInteger);
    content.extendedTextHeaders = 2;
    WriteSegy(path, content);
    const std::string file = ReadBytes(path);

    const SegyReader reader(path);
    EXPECT_EQ(reader.TextHeader(), file.substr(0, 3200));
    EXPECT_EQ(reader.BinaryHeader(), file.substr(3200, 400));
    // The two extended text headers lie between the binary header and the
    // first trace.
    EXPECT_EQ(reader.Layout().extendedTextHeaders, 2);
    EXPECT_EQ(reader.Layout().firstTraceOffset, 3600 + 2 * 3200);
    // Skips the first trace, a 240-byte header plus 10 IBM samples of 4 bytes, so trace 1 starts
    // at 10000 + 280 = 10280. Using the second trace also checks the stride between traces.
    const std::int64_t trace1 = 3600 + 2 * 3200 + (240 + 40);
    const SegyTraceHeader header = reader.TraceHeader(1);
    EXPECT_EQ(std::string(header.begin(), header.end()), file.substr(trace1, 240));
}

// The little-endian files of these tests really are little-endian on disk:
// the format code's bytes 3225-3226 and the first IEEE sample.
TEST(SegyFixture, WritesLittleEndianBytes) {
    const TempFolder folder;
    const std::string path = (folder.Path() / "v.sgy").string();
    WriteSegy(path, GridVolume(5, true, 8, {1}, {1}, [](int, int i) { return i + 1.5; }));
    const std::string file = ReadBytes(path);
    // Indexes count from 0, so 3224 is byte position 3225. Low byte first gives 5, 0; a big-endian
    // file would have 0, 5.
    EXPECT_EQ(file[3224], 5);
    EXPECT_EQ(file[3225], 0);
    float first = 0.0F;
    std::memcpy(&first, file.data() + 3600 + 240, 4);
    // The copy above takes the bytes in the host's order, so the comparison proves little-endian
    // storage only on a little-endian host. Elsewhere the test does not compile.
    static_assert(std::endian::native == std::endian::little);
    EXPECT_EQ(first, 1.5F);
}

TEST(SegyReader, ExplicitByteOrderOverridesTheDetection) {
    const TempFolder folder;
    const std::string little = (folder.Path() / "little.sgy").string();
    const std::string big = (folder.Path() / "big.sgy").string();
    WriteSegy(little, GridVolume(5, true, 8, {1}, {1}, SmallInteger));
    WriteSegy(big, GridVolume(5, false, 8, {1}, {1}, SmallInteger));
    EXPECT_TRUE(SegyReader(little, SegyByteOrder::LittleEndian).Layout().littleEndian);
    EXPECT_FALSE(SegyReader(big, SegyByteOrder::BigEndian).Layout().littleEndian);
    // Read in the other order, the format code is 1280.
    try {
        // Format 5 is stored as 05 00, which read high byte first is 0x0500 = 1280. The reader
        // must refuse it and not fall back to the order it could detect.
        SegyReader reader(little, SegyByteOrder::BigEndian);
        FAIL() << "read a little-endian file as big-endian";
    } catch (const UserError& e) {
        EXPECT_NE(std::string(e.what()).find("is 1280 read big-endian"), std::string::npos)
            << e.what();
    }
    // The mirror case: 00 05 read low byte first is also 1280.
    EXPECT_THROW(SegyReader(big, SegyByteOrder::LittleEndian), UserError);
}

// TraceHeaderField on hand-made bytes.
struct FieldCase {
    // Counted from 1, as in the SEG-Y byte numbering, so position 189 is array index 188.
    int position;
    int width;
    bool littleEndian;
    std::int32_t expected;
};

class ReadsHeaderFields : public ::testing::TestWithParam<FieldCase> {};

// Fills three groups of bytes in an otherwise zero header: positions 1 to 4, 189 to 192, and 237
// to 240, the last ones a field can use.
TEST_P(ReadsHeaderFields, SignedInTheGivenOrder) {
    SegyTraceHeader header{};
    header[0] = 0x12;
    header[1] = 0x34;
    header[2] = 0x56;
    header[3] = 0x78;
    // FF FF FF FE is -2 read big-endian, but 0xFEFFFFFF = -16777217 read little-endian. The two
    // bytes at 191 alone also give -2, which needs sign extension from 16 bits.
    header[188] = 0xFF;
    header[189] = 0xFF;
    header[190] = 0xFF;
    header[191] = 0xFE;
    header[236] = 0x80;
    header[237] = 0x00;
    header[238] = 0x00;
    header[239] = 0x01;
    const FieldCase& c = GetParam();
    EXPECT_EQ(TraceHeaderField(header, c.position, c.width, c.littleEndian), c.expected);
}

// The fields at 237 and 239 end exactly on byte 240 and must be accepted. The last one reads 00 01
// low byte first, giving 256.
INSTANTIATE_TEST_SUITE_P(
    Fields, ReadsHeaderFields,
    ::testing::Values(FieldCase{1, 4, false, 0x12345678}, FieldCase{1, 4, true, 0x78563412},
                      FieldCase{1, 2, false, 0x1234}, FieldCase{3, 2, true, 0x7856},
                      FieldCase{189, 4, false, -2}, FieldCase{189, 4, true, -16777217},
                      FieldCase{191, 2, false, -2}, FieldCase{237, 4, false, -2147483647},
                      FieldCase{239, 2, true, 256}));

TEST(TraceHeaderField, RefusesFieldsOutsideTheHeader) {
    const SegyTraceHeader header{};
    // Positions start at 1, so 0 and -5 lie before the header. Four bytes from 238 and two from
    // 240 would both end at 241, one past it. The pair 1, 3 lies inside but has a width that is
    // not accepted.
    for (const auto& [position, width] : {std::pair{0, 2}, std::pair{238, 4}, std::pair{240, 2},
                                          std::pair{1, 3}, std::pair{-5, 4}}) {
        EXPECT_THROW(TraceHeaderField(header, position, width, false), UserError)
            << position << " " << width;
    }
}

} // namespace
} // namespace nivra
