// Files that are not SEG-Y volumes: each refusal is one UserError that names
// the file and what is wrong with it.

#include "engine/segy/segy_volume.h"
#include "tests/engine/segy_fixture.h"
#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace nivra {
namespace {

using testing::GridVolume;
using testing::TempFolder;

// A valid big-endian IEEE volume of 3 traces of 10 samples (280 bytes each).
std::string ValidVolumeBytes(const TempFolder& folder) {
    // The result depends only on the arguments here: 3600 header bytes plus 3 * 280 trace bytes
    // make 4440. The leftover sizes expected in the refusal cases are worked out from that total,
    // so changing the trace or sample count changes those messages too.
    const std::string path = (folder.Path() / "valid.sgy").string();
    testing::WriteSegy(
        path, GridVolume(5, false, 10, {1}, {1, 2, 3}, [](int t, int i) { return t + i * 0.5; }));
    return testing::ReadBytes(path);
}

// Takes positions counted from 1, as SEG-Y numbers its header bytes, so 3225 writes string indexes
// 3224 and 3225, high byte first. The string is edited in place and must already reach past the
// position; bits of the value above 16 are dropped.
void SetBig16(std::string& bytes, int filePosition, unsigned value) {
    bytes[static_cast<std::size_t>(filePosition - 1)] = static_cast<char>(value >> 8);
    bytes[static_cast<std::size_t>(filePosition)] = static_cast<char>(value & 0xFF);
}

// One way to spoil the valid volume. The damage function gets the whole file's bytes and what it
// returns becomes the broken file, so it may edit, cut, extend or replace them.
struct SegyRefusalCase {
    // Becomes the suffix of the generated test name, so it must be unique in the suite and hold
    // only letters, digits and underscores.
    const char* name;
    std::function<std::string(std::string)> damage; // from the valid volume's bytes
    const char* says;                               // part of the message
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the struct's namespace.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const SegyRefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusesWhatIsNotSegy : public ::testing::TestWithParam<SegyRefusalCase> {};

TEST_P(RefusesWhatIsNotSegy, WithAMessageNamingTheFile) {
    const SegyRefusalCase& c = GetParam();
    const TempFolder folder;
    // The valid volume is written and read back first, then its damaged copy goes into the same
    // folder under another name.
    const std::string path = folder.Write("broken.sgy", c.damage(ValidVolumeBytes(folder)));
    try {
        SegyReader reader(path);
        // Reached only when the constructor accepts the file. An exception of a type other than
        // UserError is not caught here and fails the test as well.
        FAIL() << "accepted";
    } catch (const UserError& e) {
        const std::string message = e.what();
        // Searching backwards from index 0 can match only at index 0, so this checks that the
        // message starts with the quoted path.
        EXPECT_EQ(message.rfind("SEG-Y volume \"" + path + "\": ", 0), 0u) << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
}

// The expected remainders follow from 840 trace bytes: 13 more give 853 = 3 * 280 + 13, and one
// fewer gives 839 = 2 * 280 + 279. The text file has 5001 bytes, enough to get past the size
// check, so it is refused for its format code, which is the same two letters in either byte order.
INSTANTIATE_TEST_SUITE_P(
    Damage, RefusesWhatIsNotSegy,
    ::testing::Values(
        SegyRefusalCase{"empty", [](std::string) { return std::string(); },
                        "the file has 0 bytes, fewer than the 3600"},
        SegyRefusalCase{"shorter_than_the_headers", [](std::string b) { return b.substr(0, 3599); },
                        "the file has 3599 bytes, fewer than the 3600"},
        SegyRefusalCase{
            "text_file", [](std::string) { return std::string(5000, 'x') + "\n"; },
            "neither is 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 15 or 16, so this is not a SEG-Y "
            "volume"},
        SegyRefusalCase{
            "format_code_4",
            [](std::string b) {
                SetBig16(b, 3225, 4);
                return b;
            },
            "its sample format code (binary header bytes 3225-3226) is 4, fixed point with "
            "gain, which is not read"},
        SegyRefusalCase{"zero_samples",
                        [](std::string b) {
                            SetBig16(b, 3221, 0);
                            return b;
                        },
                        "the sample count (binary header bytes 3221-3222) is 0"},
        SegyRefusalCase{"negative_interval",
                        [](std::string b) {
                            // As a signed 16-bit number 0xFFFF is -1, which is the interval the
                            // message quotes.
                            SetBig16(b, 3217, 0xFFFF);
                            return b;
                        },
                        "the sample interval (binary header bytes 3217-3218) is -1 microseconds"},
        SegyRefusalCase{"bytes_left_over", [](std::string b) { return b + std::string(13, '\0'); },
                        "the 853 bytes after the headers are not a whole number of 280-byte traces "
                        "(10 samples of format 5): 13 bytes are left over"},
        SegyRefusalCase{"trace_cut_short", [](std::string b) { return b.substr(0, b.size() - 1); },
                        "279 bytes are left over"},
        SegyRefusalCase{"headers_only", [](std::string b) { return b.substr(0, 3600); },
                        "it holds no trace after its headers"},
        SegyRefusalCase{
            "extended_headers_past_the_end",
            [](std::string b) {
                // Five headers of 3200 bytes would end at 3600 + 16000 = 19600, far past the 4440
                // bytes of the file.
                SetBig16(b, 3505, 5);
                return b;
            },
            "its 5 extended text headers (binary header bytes 3505-3506) would end past "
            "the end of the file"},
        SegyRefusalCase{"variable_extended_headers",
                        [](std::string b) {
                            // Here -1 is not an error by itself: it announces headers that run
                            // until an end record. Only 840 bytes follow the binary header, less
                            // than one 3200-byte record, so no end record can be found.
                            SetBig16(b, 3505, 0xFFFF);
                            return b;
                        },
                        "gives -1 extended text headers, a count ended by a record starting "
                        "((SEG: EndText)), and no 3200-byte record"}),
    [](const ::testing::TestParamInfo<SegyRefusalCase>& info) { return info.param.name; });

TEST(SegyReader, RefusesPathsItCannotRead) {
    const TempFolder folder;
    // A missing file and a folder must give the same message. It is compared whole, and it lacks
    // the "SEG-Y volume" prefix of the refusals that depend on content.
    for (const std::string& path :
         {(folder.Path() / "missing.sgy").string(), folder.Path().string()}) {
        try {
            SegyReader reader(path);
            FAIL() << "opened " << path;
        } catch (const UserError& e) {
            EXPECT_EQ(std::string(e.what()), "Unable to open file \"" + path + "\"");
        }
    }
}

} // namespace
} // namespace nivra
