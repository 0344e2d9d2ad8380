// The trace range of a volume spectrum in what records it: the design dump's
// and the session's volume object hold "traces" only when it is given (right
// after the crossline range), a session holding it is version 3 and reads
// back to the same record and text, and the processing report adds a
// "Traces:" line only then.

#include "engine/core/user_error.h"
#include "engine/design/design_inputs_json.h"
#include "engine/design/processing_report.h"
#include "engine/design/spectrum_import.h"
#include "engine/design/volume_spectrum_load.h"
#include "engine/segy/volume_spectrum.h"
#include "engine/session/session_file.h"
#include "tests/engine/segy_fixture.h"
#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace nivra {
namespace {

using testing::TempFolder;

// Both SessionText and ParseSessionText get this one path, so a round trip differs only in the
// text and the record, not in where the session is said to lie.
const std::string kTraceRangeRecordsSessionPath = "/projects/north/design.nivra";

// The keys of the volume object of file, in the order written.
std::vector<std::string> TraceRangeRecordsKeys(const VolumeSpectrumOptions& options,
                                               DesignJsonFile file) {
    // The caller checks the position of a key, so the object has to keep insertion order; a plain
    // nlohmann::json would hand the keys back sorted by name.
    DesignOrderedJson out = DesignOrderedJson::object();
    WriteVolumeJson(out, SeismicVolumeSource{"/data/survey.sgy", options, 40, 256}, file);
    std::vector<std::string> keys;
    for (const auto& item : out.items()) {
        keys.push_back(item.key());
    }
    return keys;
}

class TraceRangeRecordsJson : public ::testing::TestWithParam<DesignJsonFile> {};

TEST_P(TraceRangeRecordsJson, TracesOnlyWhenGivenAfterTheCrosslines) {
    const DesignJsonFile file = GetParam();
    VolumeSpectrumOptions options;
    options.crosslines = {{11, 18}};
    // Taken before traces is set on the same options object, so the trace range is the only
    // difference between the two key lists.
    const std::vector<std::string> without = TraceRangeRecordsKeys(options, file);
    EXPECT_EQ(std::count(without.begin(), without.end(), "traces"), 0);

    // 4000000000 is above the 32-bit signed limit of 2147483647, so a writer that narrowed the
    // position would fail the value check at the end of the test.
    options.traces = {{3, 4000000000}};
    std::vector<std::string> with = TraceRangeRecordsKeys(options, file);
    const auto crosslines = std::find(with.begin(), with.end(), "crosslines");
    // Both asserts stop the test before the iterator is dereferenced: crosslines must be there and
    // must not be the last key.
    ASSERT_NE(crosslines, with.end());
    ASSERT_NE(crosslines + 1, with.end());
    EXPECT_EQ(*(crosslines + 1), "traces");
    // Taking the one new key out must give the shorter list again, which shows that no other key
    // moved, vanished or came twice.
    with.erase(crosslines + 1);
    EXPECT_EQ(with, without);

    DesignOrderedJson out = DesignOrderedJson::object();
    WriteVolumeJson(out, SeismicVolumeSource{"/data/survey.sgy", options, 40, 256}, file);
    EXPECT_EQ(out["traces"], DesignOrderedJson::array({3, 4000000000}));
}

INSTANTIATE_TEST_SUITE_P(Files, TraceRangeRecordsJson,
                         ::testing::Values(DesignJsonFile::Dump, DesignJsonFile::Session));

DesignSessionRecord
TraceRangeRecordsSession(std::optional<std::pair<std::int64_t, std::int64_t>> traces) {
    // Holds an inline range in both cases, so the volume object has a range to write even when
    // traces is std::nullopt.
    DesignSessionRecord record;
    VolumeSpectrumOptions volume;
    volume.inlines = {{100, 120}};
    volume.traces = traces;
    record.seismic = SessionSeismicInput{
        {"/projects/north/in/survey.sgy", {1000, 42, std::string(64, 'a'), true}}, volume};
    record.samplesText = "51";
    return record;
}

TEST(TraceRangeRecordsSessionFile, VersionThreeThatReadsBack) {
    const DesignSessionRecord record =
        TraceRangeRecordsSession(std::pair<std::int64_t, std::int64_t>{5, 90});
    const std::string text = SessionText(record, kTraceRangeRecordsSessionPath);
    const nlohmann::json top = nlohmann::json::parse(text);
    EXPECT_EQ(top["version"], 3);
    EXPECT_EQ(top["seismic"]["volume"]["traces"], nlohmann::json::array({5, 90}));
    // The text is read back twice over: the record must equal the one written, and writing that
    // record again must give the same characters, which also catches a difference in form that the
    // record's comparison cannot see.
    const DesignSessionRecord read = ParseSessionText(text, kTraceRangeRecordsSessionPath);
    EXPECT_EQ(read, record);
    EXPECT_EQ(SessionText(read, kTraceRangeRecordsSessionPath), text);
}

TEST(TraceRangeRecordsSessionFile, WithoutTracesStaysVersionOne) {
    const DesignSessionRecord record = TraceRangeRecordsSession(std::nullopt);
    const std::string text = SessionText(record, kTraceRangeRecordsSessionPath);
    // The line breaks and the two-space indent are part of the search, so this matches a version
    // key of the top object and not one nested deeper.
    EXPECT_NE(text.find("\n  \"version\": 1,\n"), std::string::npos);
    // The word may not occur at all, so an absent range must not be written as null or as an empty
    // array either.
    EXPECT_EQ(text.find("traces"), std::string::npos);
    EXPECT_EQ(ParseSessionText(text, kTraceRangeRecordsSessionPath), record);
}

TEST(TraceRangeRecordsSessionFile, RefusesATraceRangeFromZero) {
    std::string text =
        SessionText(TraceRangeRecordsSession(std::pair<std::int64_t, std::int64_t>{5, 90}),
                    kTraceRangeRecordsSessionPath);
    // The break and the eight spaces follow from two spaces a level: top object, seismic, volume,
    // then the array's elements. If the layout changes, the assert below stops the test instead of
    // letting it parse unedited text.
    const std::string given = "\"traces\": [\n        5,";
    const auto at = text.find(given);
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, given.size(), "\"traces\": [\n        0,");
    try {
        ParseSessionText(text, kTraceRangeRecordsSessionPath);
        FAIL() << "accepted";
    } catch (const UserError& e) {
        // The message has to give the dotted path of the field, so that a user can find the bad
        // value in the file.
        EXPECT_NE(std::string(e.what()).find("seismic.volume.traces"), std::string::npos)
            << e.what();
    }
}

// The report's volume lines with and without a trace range.
TEST(TraceRangeRecordsReport, TracesLineOnlyWhenGiven) {
    const TempFolder folder;
    const std::string path = (folder.Path() / "survey.sgy").string();
    // Two inlines by four crosslines make 8 traces, at positions 1 to 8 in the file.
    testing::WriteSegy(path,
                       testing::GridVolume(5, false, 40, {1, 2}, {10, 11, 12, 13},
                                           [](int t, int i) { return (t * 7 + i * i) % 23; }));
    // Runs the whole chain from file to report for the given options and returns the lines from
    // the volume heading to the end, so lines before the heading cannot disturb the comparison.
    const auto volumeLines = [&](const VolumeSpectrumOptions& options) {
        OperatorDesign design;
        LoadWellSpectrumText(design, "0\t80\n10\t-16\n40\t-27.5\n120\t-37\n", "well.txt",
                             NumberLocale::Point());
        LoadVolumeSpectrum(design, ComputeVolumeSpectrum(path, options), path, options,
                           NumberLocale::Point());
        design.result.Qc.reset();
        const auto lines = BuildProcessingReport(design, "64", NumberLocale::Point());
        EXPECT_TRUE(lines.has_value());
        const auto start = std::find(lines->begin(), lines->end(), "Seismic Volume:");
        return std::vector<std::string>(start, lines->end());
    };
    VolumeSpectrumOptions options;
    std::vector<std::string> without = volumeLines(options);
    options.traces = {{2, 7}};
    const std::vector<std::string> with = volumeLines(options);
    // Asserted first, because the checks below index fixed lines.
    ASSERT_EQ(with.size(), without.size() + 1);
    EXPECT_EQ(with[4], "\tCrosslines: \tall");
    EXPECT_EQ(with[5], "\tTraces: \t2 to 7 (positions in the file)");
    EXPECT_EQ(with.back(), "\tLive traces: \t6");
    // The count of live traces rightly differs, since positions 2 to 7 leave 6 of the 8 traces. It
    // is made equal here, so that the Traces line, at index 5, is the only difference left to
    // remove.
    without.back() = with.back();
    std::vector<std::string> withoutTraces = with;
    withoutTraces.erase(withoutTraces.begin() + 5);
    EXPECT_EQ(withoutTraces, without);
}

} // namespace
} // namespace nivra
