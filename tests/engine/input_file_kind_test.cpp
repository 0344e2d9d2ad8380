// Telling a LAS well log and a SEG-Y volume by their content, whatever the
// file is called.

#include "engine/design/input_file_kind.h"
#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

namespace {

using nivra::InputFileKind;

// A SEG-Y file of `traces` traces: a 3200-byte text header, a binary header
// with the format code, sample count and extended header count in the given
// byte order, and zero bytes for the traces.
std::string InputKindSegy(int format, int samples, int traces, bool little = false,
                          int extended = 0, int bytesPerSample = 4) {
    std::string bytes(3600 + extended * 3200 + traces * (240 + samples * bytesPerSample), '\0');
    std::fill(bytes.begin(), bytes.begin() + 3200, 'C');
    const auto put16 = [&](int position, int value) {
        const auto hi = static_cast<char>((value >> 8) & 0xFF);
        const auto lo = static_cast<char>(value & 0xFF);
        bytes[static_cast<std::size_t>(position - 1)] = little ? lo : hi;
        bytes[static_cast<std::size_t>(position)] = little ? hi : lo;
    };
    put16(3217, 4000);
    put16(3221, samples);
    put16(3225, format);
    put16(3505, extended);
    return bytes;
}

struct InputKindCase {
    const char* name;
    std::string bytes;
    InputFileKind kind;
};

std::string InputKindName(const ::testing::TestParamInfo<InputKindCase>& info) {
    return info.param.name;
}

class InputFileKindTable : public ::testing::TestWithParam<InputKindCase> {};

TEST_P(InputFileKindTable, KindOfBytesAndOfTheFile) {
    const InputKindCase& c = GetParam();
    EXPECT_EQ(nivra::InputFileKindOf(c.bytes, c.bytes.size()), c.kind);
    // The same through the file, read from disk whatever its name says.
    nivra::testing::TempFolder folder;
    const auto path = folder.Path() / "input.txt";
    nivra::testing::WriteBytes(path, c.bytes);
    EXPECT_EQ(nivra::InputFileKindAt(path.string()), c.kind);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputFileKindTable,
    ::testing::Values(
        InputKindCase{"LasVersionFirst", "~VERSION INFORMATION\n VERS. 2.0 :\n",
                      InputFileKind::LasWellLog},
        InputKindCase{"LasAfterBlankLinesLowerCase", "\r\n  \n\t\n~v\n VERS. 2.0 :\n",
                      InputFileKind::LasWellLog},
        InputKindCase{"LasAfterByteOrderMark", "\xEF\xBB\xBF~Version\n", InputFileKind::LasWellLog},
        // A LAS file as long as a SEG-Y header is still a LAS file.
        InputKindCase{"LongLas", "~V\n" + std::string(5000, '#'), InputFileKind::LasWellLog},
        InputKindCase{"TildeButNotVersion", "~W well section\n10\t-3\n", InputFileKind::Other},
        InputKindCase{"VersionNotFirst", "# header\n~V\n", InputFileKind::Other},
        InputKindCase{"LoneTilde", "  ~", InputFileKind::Other},
        InputKindCase{"TextSpectrum", "0\t-20\n10\t-12.5\n", InputFileKind::Other},
        InputKindCase{"Empty", "", InputFileKind::Other},
        InputKindCase{"SegyBigEndian", InputKindSegy(5, 50, 3), InputFileKind::SegyVolume},
        InputKindCase{"SegyLittleEndian", InputKindSegy(1, 50, 2, true), InputFileKind::SegyVolume},
        InputKindCase{"SegyInt16WithExtendedHeader", InputKindSegy(3, 20, 4, false, 1, 2),
                      InputFileKind::SegyVolume},
        InputKindCase{"SegyOneTrace", InputKindSegy(8, 7, 1, false, 0, 1),
                      InputFileKind::SegyVolume},
        // The last trace cut short: not a whole number of traces.
        InputKindCase{"SegyTruncated", InputKindSegy(5, 50, 3).substr(0, 3600 + 2 * 440 + 100),
                      InputFileKind::Other},
        InputKindCase{"SegyHeadersOnly", InputKindSegy(5, 50, 0), InputFileKind::Other},
        InputKindCase{"SegyUnknownFormat", InputKindSegy(4, 50, 3), InputFileKind::Other},
        InputKindCase{"SegyNoSamples", InputKindSegy(5, 0, 3), InputFileKind::Other},
        // Binary bytes too short to hold the headers.
        InputKindCase{"BinaryTooShort", InputKindSegy(5, 50, 3).substr(0, 3599),
                      InputFileKind::Other}),
    InputKindName);

TEST(InputFileKindAt, AFileThatCannotBeOpenedIsOther) {
    nivra::testing::TempFolder folder;
    EXPECT_EQ(nivra::InputFileKindAt((folder.Path() / "missing.las").string()),
              InputFileKind::Other);
    EXPECT_EQ(nivra::InputFileKindAt(folder.Path().string()), InputFileKind::Other);
}

} // namespace
