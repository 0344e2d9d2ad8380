// The words of the design's enumerations in its two JSON files: every value,
// written with each file's word by the writer that file uses, reads back as
// the same value, and the words are the ones docs/design-json.md (the dump)
// and docs/session.md (the session) document. A word of the other file, or
// of no file, is refused by the session reader with its usual message.

#include "engine/design/design_inputs_json.h"
#include "engine/design/design_json_words.h"
#include "engine/design/design_settings_json.h"

#include "engine/core/user_error.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <iterator>
#include <optional>
#include <ostream>
#include <string>

namespace nivra {
namespace {

enum class JsonWordsEnumeration { Mode, Polarity, ByteOrder };

struct JsonWordsCase {
    JsonWordsEnumeration enumeration;
    int value; // the engine value, as its enumeration's integer
    DesignJsonFile file;
    const char* word; // as the file's document spells it
};

void PrintTo(const JsonWordsCase& c, std::ostream* os) {
    *os << (c.file == DesignJsonFile::Dump ? "dump " : "session ") << c.word;
}

constexpr DesignJsonFile kWordsDump = DesignJsonFile::Dump;
constexpr DesignJsonFile kWordsSession = DesignJsonFile::Session;

// From the documents' tables: "mode", "polarity" and "byte_order" of
// docs/design-json.md; "design.mode", "design.polarity" and
// "seismic.volume.byteOrder" of docs/session.md.
const JsonWordsCase kJsonWordsCases[] = {
    {JsonWordsEnumeration::Mode, static_cast<int>(DesignMode::ColourInversion), kWordsDump, "CI"},
    {JsonWordsEnumeration::Mode, static_cast<int>(DesignMode::SpectralBlueing), kWordsDump, "SB"},
    {JsonWordsEnumeration::Mode, static_cast<int>(DesignMode::SpectralWhitening), kWordsDump, "SW"},
    {JsonWordsEnumeration::Polarity, static_cast<int>(Polarity::USA), kWordsDump, "USA"},
    {JsonWordsEnumeration::Polarity, static_cast<int>(Polarity::Europe), kWordsDump, "Europe"},
    {JsonWordsEnumeration::ByteOrder, static_cast<int>(SegyByteOrder::BigEndian), kWordsDump,
     "big"},
    {JsonWordsEnumeration::ByteOrder, static_cast<int>(SegyByteOrder::LittleEndian), kWordsDump,
     "little"},
    {JsonWordsEnumeration::ByteOrder, static_cast<int>(SegyByteOrder::Detect), kWordsDump,
     "detect"},
    {JsonWordsEnumeration::Mode, static_cast<int>(DesignMode::ColourInversion), kWordsSession,
     "CI"},
    {JsonWordsEnumeration::Mode, static_cast<int>(DesignMode::SpectralBlueing), kWordsSession,
     "SB"},
    {JsonWordsEnumeration::Mode, static_cast<int>(DesignMode::SpectralWhitening), kWordsSession,
     "SW"},
    {JsonWordsEnumeration::Polarity, static_cast<int>(Polarity::USA), kWordsSession, "USA"},
    {JsonWordsEnumeration::Polarity, static_cast<int>(Polarity::Europe), kWordsSession, "Europe"},
    {JsonWordsEnumeration::ByteOrder, static_cast<int>(SegyByteOrder::Detect), kWordsSession,
     "detect"},
    {JsonWordsEnumeration::ByteOrder, static_cast<int>(SegyByteOrder::BigEndian), kWordsSession,
     "big-endian"},
    {JsonWordsEnumeration::ByteOrder, static_cast<int>(SegyByteOrder::LittleEndian), kWordsSession,
     "little-endian"},
};

const std::string kJsonWordsSessionPath = "/projects/north/design.nivra";

// The part's object as the file's writer writes it, holding the case's value,
// and the key the word lies under.
struct JsonWordsWritten {
    nlohmann::ordered_json object;
    const char* key;
};

JsonWordsWritten WriteWithValue(const JsonWordsCase& c) {
    JsonWordsWritten written{nlohmann::ordered_json::object(), nullptr};
    if (c.enumeration == JsonWordsEnumeration::ByteOrder) {
        SeismicVolumeSource source;
        source.options.byteOrder = static_cast<SegyByteOrder>(c.value);
        WriteVolumeJson(written.object, source, c.file);
        written.key = VolumeJsonKey(VolumeJsonMember::ByteOrder, c.file);
        return written;
    }
    DesignSettings settings;
    if (c.enumeration == JsonWordsEnumeration::Mode) {
        settings.DesignMode = static_cast<DesignMode>(c.value);
        written.key = SettingsJsonKey(SettingsJsonMember::DesignMode, c.file);
    } else {
        settings.Polarity = static_cast<Polarity>(c.value);
        written.key = SettingsJsonKey(SettingsJsonMember::Polarity, c.file);
    }
    WriteSettingsJson(written.object, settings, c.file);
    return written;
}

// The case's value read back from the object by the session's reader.
int ReadBackFromSession(const JsonWordsCase& c, const nlohmann::ordered_json& written) {
    const JsonKeys keys("Session file", kJsonWordsSessionPath);
    const nlohmann::json object = nlohmann::json::parse(written.dump());
    switch (c.enumeration) {
    case JsonWordsEnumeration::Mode:
        return static_cast<int>(ReadSessionSettings(keys, object, "design").DesignMode);
    case JsonWordsEnumeration::Polarity:
        return static_cast<int>(ReadSessionSettings(keys, object, "design").Polarity);
    case JsonWordsEnumeration::ByteOrder:
        return static_cast<int>(ReadSessionVolumeOptions(keys, object, "seismic.volume").byteOrder);
    }
    return -1;
}

// The case's value from its word, by the table's lookup.
std::optional<int> ValueOfWord(const JsonWordsCase& c) {
    const auto asInt = [](auto value) -> std::optional<int> {
        return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
    };
    switch (c.enumeration) {
    case JsonWordsEnumeration::Mode:
        return asInt(JsonWordValue(kDesignModeJsonWords, c.word, c.file));
    case JsonWordsEnumeration::Polarity:
        return asInt(JsonWordValue(kPolarityJsonWords, c.word, c.file));
    case JsonWordsEnumeration::ByteOrder:
        return asInt(JsonWordValue(kByteOrderJsonWords, c.word, c.file));
    }
    return std::nullopt;
}

class DesignJsonWords : public ::testing::TestWithParam<JsonWordsCase> {};

TEST_P(DesignJsonWords, WriterWritesTheDocumentedWordAndItReadsBack) {
    const JsonWordsCase& c = GetParam();
    const JsonWordsWritten written = WriteWithValue(c);
    ASSERT_NE(written.key, nullptr);
    ASSERT_TRUE(written.object.contains(written.key)) << written.object.dump();
    EXPECT_EQ(written.object[written.key], c.word);
    EXPECT_EQ(ValueOfWord(c), c.value);
    if (c.file == DesignJsonFile::Session) {
        EXPECT_EQ(ReadBackFromSession(c, written.object), c.value);
    }
}

std::string JsonWordsCaseName(const ::testing::TestParamInfo<JsonWordsCase>& info) {
    std::string name = info.param.file == DesignJsonFile::Dump ? "Dump_" : "Session_";
    for (const char* ch = info.param.word; *ch != '\0'; ++ch) {
        name += *ch == '-' ? '_' : *ch;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Documented, DesignJsonWords, ::testing::ValuesIn(kJsonWordsCases),
                         JsonWordsCaseName);

// The cases cover every value of each enumeration once per file, and the
// tables hold no other rows.
TEST(DesignJsonWordsTable, EveryValueHasOneWordPerFile) {
    EXPECT_EQ(std::size(kDesignModeJsonWords), 3u);
    EXPECT_EQ(std::size(kPolarityJsonWords), 2u);
    EXPECT_EQ(std::size(kByteOrderJsonWords), 3u);
    for (const DesignJsonFile file : {kWordsDump, kWordsSession}) {
        int cases = 0;
        for (const JsonWordsCase& c : kJsonWordsCases) {
            cases += c.file == file ? 1 : 0;
        }
        EXPECT_EQ(cases, 3 + 2 + 3);
    }
}

// The session reader refuses a word of the dump, and any other word, listing
// the session's words in the order of docs/session.md.
struct JsonWordsRefusalCase {
    const char* name;
    const char* key;
    const char* word;
    const char* message;
};

const JsonWordsRefusalCase kJsonWordsRefusalCases[] = {
    {"dump_byte_order", "byteOrder", "big",
     "Session file \"/projects/north/design.nivra\": the key \"seismic.volume.byteOrder\" is "
     "\"big\"; expected \"detect\", \"big-endian\" or \"little-endian\""},
    {"lower_case_byte_order", "byteOrder", "Little-Endian",
     "Session file \"/projects/north/design.nivra\": the key \"seismic.volume.byteOrder\" is "
     "\"Little-Endian\"; expected \"detect\", \"big-endian\" or \"little-endian\""},
    {"lower_case_mode", "mode", "ci",
     "Session file \"/projects/north/design.nivra\": the key \"design.mode\" is \"ci\"; "
     "expected \"CI\", \"SB\" or \"SW\""},
    {"upper_case_polarity", "polarity", "EUROPE",
     "Session file \"/projects/north/design.nivra\": the key \"design.polarity\" is "
     "\"EUROPE\"; expected \"USA\" or \"Europe\""},
};

class DesignJsonWordsRefused : public ::testing::TestWithParam<JsonWordsRefusalCase> {};

TEST_P(DesignJsonWordsRefused, BySessionReaderNamingTheKey) {
    const JsonWordsRefusalCase& c = GetParam();
    const bool volume = std::string(c.key) == "byteOrder";
    nlohmann::ordered_json written = nlohmann::ordered_json::object();
    if (volume) {
        WriteVolumeJson(written, SeismicVolumeSource{}, kWordsSession);
    } else {
        WriteSettingsJson(written, DesignSettings{}, kWordsSession);
    }
    written[c.key] = c.word;
    const JsonKeys keys("Session file", kJsonWordsSessionPath);
    const nlohmann::json object = nlohmann::json::parse(written.dump());
    try {
        if (volume) {
            ReadSessionVolumeOptions(keys, object, "seismic.volume");
        } else {
            ReadSessionSettings(keys, object, "design");
        }
        ADD_FAILURE() << "accepted " << c.word;
    } catch (const UserError& e) {
        EXPECT_STREQ(e.what(), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(Words, DesignJsonWordsRefused, ::testing::ValuesIn(kJsonWordsRefusalCases),
                         [](const ::testing::TestParamInfo<JsonWordsRefusalCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace nivra
