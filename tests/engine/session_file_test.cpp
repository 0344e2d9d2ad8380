// The session file: a record written and read back is the same record (every
// double bit for bit), input paths are written relative to the session's
// folder only when they lie beneath it, a changed input is found by its
// content and not by its time, and a damaged or later file is refused with a
// message that names the file and the key.

#include "engine/session/session_file.h"

#include "engine/core/user_error.h"
#include "engine/design/spectrum_import.h"
#include "tests/engine/refusal_case.h"
#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace nivra {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::RefusalCase;
using testing::TempFolder;

// Builds session records in memory, turns them into text with SessionText and reads them back with
// ParseSessionText; the cases about moved, changed or replayed inputs also use real files in
// temporary folders. FullRecord is the base for the round trip and for the damaged texts, most of
// which are its JSON with one key altered. LoadedDesign gives the cases on disk a design that
// CaptureSession turns into a record. kSessionPath is passed only to the text functions and to the
// expected messages: it sets the folder that paths are made relative to and the name a refusal
// must quote.
const std::string kSessionPath = "/projects/north/design.nivra";

FileFingerprint SomeFingerprint(std::int64_t size) {
    // The last member has to follow from the size, because the reader refuses a file whose
    // "hashed" disagrees with "sizeBytes". The 19-digit negative number lies beyond 2^53, so it
    // would come back altered if it passed through a double. Sixty-four 'a's meet the rule of 64
    // lower-case hexadecimal digits.
    return {size, -1234567890123456789LL, std::string(64, 'a'), size <= kFingerprintWholeLimit};
}

// Every key set away from its default; the doubles are ones whose shortest
// decimal form is long, tiny or subnormal.
DesignSessionRecord FullRecord() {
    DesignSessionRecord record;
    VolumeSpectrumOptions volume;
    // 0.1 + 0.2 is not the double 0.3 but 0.30000000000000004, so writing fewer than 17 digits
    // would lose it.
    volume.windowS = {{0.1 + 0.2, 1.0 / 3.0}};
    volume.inlines = {{-5, 1200}};
    volume.crosslines = {{2001, 2301}};
    volume.inlineByte = 9;
    volume.crosslineByte = 21;
    volume.every = 3;
    volume.nfft = 1024;
    volume.threads = 4;
    volume.byteOrder = SegyByteOrder::LittleEndian;
    // One byte above the limit makes the fingerprint's last member false. The case
    // "hash_kind_against_size" depends on this: it sets "hashed" to "whole", which would be no
    // contradiction for a smaller file.
    record.seismic = SessionSeismicInput{
        {"/projects/north/in/survey.sgy", SomeFingerprint(kFingerprintWholeLimit + 1)}, volume};
    SessionWellInput well;
    // The LAS file lies outside the session's folder and its table beneath it, so one well covers
    // both an absolute and a relative path. The damaged cases address this well as wells[0] and
    // need its placement, whose second number they replace by text.
    well.wells.push_back({{"/data/a.las", SomeFingerprint(10)},
                          {"/projects/north/a_td.txt", SomeFingerprint(0)},
                          LinesPlacement(1002, 2011)});
    // The second well has no placement, which must come back as none given and not as a pair of
    // zeros. Its table's name holds a space.
    well.wells.push_back(
        {{"/data/b.las", SomeFingerprint(11)}, {"/data/b td.txt", SomeFingerprint(12)}, {}});
    well.logOptions.windowS = {0.5, 1.5};
    well.logOptions.sampleInterval = 0.004;
    well.logOptions.nfft = 512;
    well.logOptions.curves.impedanceCurve = "AI";
    well.logOptions.curves.densityCurve = "DEN";
    well.logOptions.curves.sonicCurve = "DTC";
    record.well = well;
    record.numbers = NumberLocale::Comma();
    record.mode = DesignMode::SpectralWhitening;
    // The confirmed Beta and the typed text disagree on purpose, and the text is no number. Both
    // must come back as they are: trimming the blanks, or deriving one from the other, would break
    // the equality.
    record.confirmedKaiserBeta = -7;
    record.runBetaText = "  12,5x";
    record.polarity = Polarity::Europe;
    // The next double above 0.2. At 16 significant digits both print as 0.2, so only a writer that
    // keeps enough digits passes.
    record.amplitudeThreshold = std::nextafter(0.2, 1.0);
    // The smallest positive double; a reader that flushes subnormals to zero would fail here.
    record.regressionLowLog10 = std::numeric_limits<double>::denorm_min();
    // Close to the largest double but still finite, so it must be read, whereas the 1e999 of the
    // damaged cases must be refused.
    record.regressionHighLog10 = 1e308;
    record.fitPointsSelectedByLimits = true;
    record.lengthStart = -0.123456789012345678;
    // 5e-324 reads as the smallest subnormal, so the product is exactly three of its steps, about
    // 1.5e-323.
    record.lengthEnd = 5e-324 * 3;
    record.samplesText = "81";
    record.display = {false, false, false, "bottom-right"};
    record.window = SessionWindowGeometry{-30, 40, 1280, 720, true};
    return record;
}

TEST(SessionFile, ReadsBackTheRecordWritten) {
    const DesignSessionRecord full = FullRecord();
    // The comparison covers paths too. It can hold only because the record's paths are absolute
    // and already in normal form, which is how the reader returns them.
    EXPECT_EQ(ParseSessionText(SessionText(full, kSessionPath), kSessionPath), full);

    DesignSessionRecord empty; // nothing loaded, the batch tool's display, no window
    EXPECT_EQ(ParseSessionText(SessionText(empty, kSessionPath), kSessionPath), empty);

    // Both inputs as text spectra: no volume options for the seismic and an empty list of wells.
    // The empty list is accepted because the well input is a text file; for wells from logs the
    // reader demands at least one.
    DesignSessionRecord textInputs;
    textInputs.seismic = SessionSeismicInput{{"/s.txt", SomeFingerprint(5)}, std::nullopt};
    textInputs.well = SessionWellInput{SessionFile{"/w.txt", SomeFingerprint(6)}, {}, {}};
    EXPECT_EQ(ParseSessionText(SessionText(textInputs, kSessionPath), kSessionPath), textInputs);
}

TEST(SessionFile, TextIsIndentedJsonEndingInLf) {
    const std::string text = SessionText(FullRecord(), kSessionPath);
    // rfind with position 0 can match only at the start, so this tests a prefix. It also fixes the
    // order of the first two keys, and shows that a record using none of the later additions is
    // still written as version 1.
    EXPECT_EQ(text.rfind("{\n  \"format\": \"nivra-session\",\n  \"version\": 1,\n", 0), 0u);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find('\r'), std::string::npos);
}

TEST(SessionFile, RefusesToWriteANonFinitePosition) {
    DesignSessionRecord record;
    record.lengthEnd = std::numeric_limits<double>::infinity();
    // JSON has no form for infinity, and the JSON library would write null in its place, so the
    // refusal has to come before the file is written.
    EXPECT_THROW(SessionText(record, kSessionPath), UserError);
}

TEST(SessionFile, IgnoresKeysItDoesNotKnow) {
    // The unknown keys go in at the top level and inside an object, as either may gain settings.
    // Dumping the parsed object also sorts the keys and drops the indentation, so the reader is
    // shown not to depend on either.
    json j = json::parse(SessionText(FullRecord(), kSessionPath));
    j["addedLater"] = {{"anything", 1}};
    j["design"]["anotherSetting"] = "x";
    EXPECT_EQ(ParseSessionText(j.dump(), kSessionPath), FullRecord());
}

// Paths: beneath the session's folder relative, elsewhere absolute.
struct PathCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::string input;
    std::string written;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the object's raw bytes.
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

class SessionPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(SessionPaths, AreRelativeOnlyBeneathTheSessionFolder) {
    DesignSessionRecord record;
    record.seismic = SessionSeismicInput{{GetParam().input, SomeFingerprint(1)}, std::nullopt};
    const json j = json::parse(SessionText(record, kSessionPath));
    EXPECT_EQ(j["seismic"]["file"]["path"], GetParam().written);
    const DesignSessionRecord read = ParseSessionText(j.dump(), kSessionPath);
    // The path comes back in normal form, not as typed: "/projects/south/../north/in/s.txt" is
    // written as "in/s.txt" and read as "/projects/north/in/s.txt".
    EXPECT_EQ(read.seismic->file.path, fs::path(GetParam().input).lexically_normal().string());
}

// "name_sharing_a_prefix" guards against comparing paths as plain strings: "/projects/northern"
// starts with the characters of "/projects/north" but is a different folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, SessionPaths,
    ::testing::Values(
        PathCase{"same_folder", "/projects/north/s.txt", "s.txt"},
        PathCase{"sub_folder", "/projects/north/in/s.txt", "in/s.txt"},
        PathCase{"dot_dot_back_inside", "/projects/south/../north/in/s.txt", "in/s.txt"},
        PathCase{"sibling_folder", "/projects/south/s.txt", "/projects/south/s.txt"},
        PathCase{"name_sharing_a_prefix", "/projects/northern/s.txt", "/projects/northern/s.txt"},
        PathCase{"elsewhere", "/data/s.txt", "/data/s.txt"}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return info.param.name; });

constexpr std::string_view kSeismicText = "0\t-20\n10\t-3\n20\t0\n30\t-6\n40\t-15\n50\t-30\n";
constexpr std::string_view kWellText = "0\t80\n5\t-10\n10\t-16\n20\t-22\n40\t-27.5\n50\t-34\n";

// A design of two text inputs in folder/in, saved as folder/design.nivra.
OperatorDesign LoadedDesign(const fs::path& folder) {
    // Creates one level only, so the folder passed in must already exist.
    fs::create_directory(folder / "in");
    testing::WriteBytes(folder / "in" / "s.txt", kSeismicText);
    testing::WriteBytes(folder / "in" / "w.txt", kWellText);
    OperatorDesign design;
    LoadSeismicSpectrum(design, (folder / "in" / "s.txt").string(), NumberLocale::Point());
    LoadWellSpectrum(design, (folder / "in" / "w.txt").string(), NumberLocale::Point());
    return design;
}

TEST(SessionFile, FolderMovedWithItsInputsStillReplays) {
    const TempFolder temp;
    const fs::path before = temp.Path() / "before";
    fs::create_directory(before);
    const OperatorDesign design = LoadedDesign(before);
    WriteSessionFile(CaptureSession(design, NumberLocale::Point(), "0", {}, std::nullopt),
                     (before / "design.nivra").string());

    const fs::path after = temp.Path() / "after";
    // After the rename nothing is left at the old paths, so an input still recorded by its old
    // absolute path could not be opened.
    fs::rename(before, after);
    const DesignSessionRecord read = ReadSessionFile((after / "design.nivra").string());
    EXPECT_EQ(read.seismic->file.path, (after / "in" / "s.txt").string());
    EXPECT_EQ(read.well->text->path, (after / "in" / "w.txt").string());
    EXPECT_TRUE(ChangedSessionInputs(read).empty());
    const OperatorDesign replayed = ReplaySession(read).design;
    EXPECT_EQ(replayed.inputs.SeismicSpectrum, design.inputs.SeismicSpectrum);
    EXPECT_EQ(replayed.result.Operator, design.result.Operator);
    // The file names follow the new folder, so the two designs cannot be equal as a whole; that is
    // why single fields are compared here.
    EXPECT_EQ(replayed.inputs.SeismicFileName, (after / "in" / "s.txt").string());
}

TEST(SessionFile, InputsElsewhereAreWrittenAbsolute) {
    const TempFolder inputs;
    const TempFolder sessions;
    const OperatorDesign design = LoadedDesign(inputs.Path());
    const std::string sessionPath = (sessions.Path() / "design.nivra").string();
    WriteSessionFile(CaptureSession(design, NumberLocale::Point(), "0", {}, std::nullopt),
                     sessionPath);
    // The raw JSON is inspected because ReadSessionFile returns absolute paths whichever way they
    // were written.
    const json j = json::parse(testing::ReadBytes(sessionPath));
    EXPECT_EQ(j["seismic"]["file"]["path"], (inputs.Path() / "in" / "s.txt").string());
    EXPECT_EQ(ReadSessionFile(sessionPath).seismic->file.path,
              (inputs.Path() / "in" / "s.txt").string());
}

TEST(SessionFile, CapturesOnlyLoadedInputsWithTheirKnownFingerprints) {
    const TempFolder temp;
    OperatorDesign design = LoadedDesign(temp.Path());
    // A failed load leaves the design as it was.
    testing::WriteBytes(temp.Path() / "bad.txt", "not a spectrum\n");
    EXPECT_THROW(
        LoadWellSpectrum(design, (temp.Path() / "bad.txt").string(), NumberLocale::Point()),
        UserError);
    // These values do not describe the real file, so finding them in the record proves that the
    // caller's fingerprint was taken over and the file not hashed again. For the well the lookup
    // returns nothing, and CaptureSession has to fingerprint the file itself.
    const FileFingerprint known{1, 2, std::string(64, 'b'), true};
    const DesignSessionRecord record = CaptureSession(
        design, NumberLocale::Point(), "0", {}, std::nullopt, [&](const std::string& path) {
            return path == design.inputs.SeismicFileName ? std::optional(known) : std::nullopt;
        });
    EXPECT_EQ(record.seismic->file.fingerprint, known);
    EXPECT_EQ(record.well->text->path, (temp.Path() / "in" / "w.txt").string());
    EXPECT_EQ(record.well->text->fingerprint, FingerprintFile(record.well->text->path));

    const DesignSessionRecord nothing =
        CaptureSession(OperatorDesign{}, NumberLocale::Point(), "0", {}, std::nullopt);
    EXPECT_FALSE(nothing.seismic);
    EXPECT_FALSE(nothing.well);
}

TEST(SessionFile, ChangedInputsAreThoseWhoseContentChanged) {
    const TempFolder temp;
    const OperatorDesign design = LoadedDesign(temp.Path());
    const DesignSessionRecord record =
        CaptureSession(design, NumberLocale::Point(), "0", {}, std::nullopt);
    const fs::path seismic = temp.Path() / "in" / "s.txt";
    const fs::path well = temp.Path() / "in" / "w.txt";

    // Touched, same bytes: not changed.
    fs::last_write_time(well, fs::last_write_time(well) + std::chrono::hours(1));
    EXPECT_TRUE(ChangedSessionInputs(record).empty());

    // One byte different, same size.
    std::string bytes(kSeismicText);
    // The first "-3" is the value at 10, which becomes "+3"; the length stays the same, so only
    // the hash can tell the difference.
    bytes[bytes.find("-3")] = '+';
    testing::WriteBytes(seismic, bytes);
    EXPECT_EQ(ChangedSessionInputs(record), std::vector<std::string>{seismic.string()});

    // Gone.
    fs::remove(well);
    // A missing input counts as changed and raises no error, and the seismic input is listed
    // before the well.
    EXPECT_EQ(ChangedSessionInputs(record),
              (std::vector<std::string>{seismic.string(), well.string()}));
}

// Damaged files, each with the message it gets.
std::string ValidText() {
    return SessionText(FullRecord(), kSessionPath);
}

std::string Changed(const std::function<void(json&)>& change) {
    json j = json::parse(ValidText());
    change(j);
    return j.dump(2);
}

// Edits the text directly, for values such as 1e999 that a parsed json object cannot hold. Only
// the first match is replaced, and it must exist: otherwise find returns npos and replace throws
// std::out_of_range.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

// The number of the line on which the text ends: one more than its line feeds, so "a\nb" gives 2.
// A truncated file is refused at that line.
std::size_t LineCount(const std::string& text) {
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Each row holds a name, the text, the line the refusal gives and a part of its message. Only
// syntax errors have a line; the other rows have 0. In "number_overflows" the old value moves to a
// new key "x", so the text stays valid JSON and only the size of the number is wrong. In
// "beta_beyond_32_bits" the value is 2^32, which would become 0 if cut to 32 bits without a range
// check.
std::vector<RefusalCase> DamagedCases() {
    const std::string half = ValidText().substr(0, ValidText().size() / 2);
    return {
        {"empty", "", 1, "not valid JSON"},
        {"not_json", "format = nivra-session\n", 1, "not valid JSON"},
        {"truncated", half, LineCount(half), "not valid JSON"},
        {"array", "[1, 2]", 0, "not a NIVRA session: the file holds no JSON object"},
        {"other_format", Changed([](json& j) { j["format"] = "nivra-design"; }), 0,
         "not a NIVRA session: its \"format\" is not \"nivra-session\""},
        {"no_format", Changed([](json& j) { j.erase("format"); }), 0, "not a NIVRA session"},
        {"later_version", Changed([](json& j) { j["version"] = 4; }), 0,
         "written by a later NIVRA (session format 4); this NIVRA reads up to session format 3"},
        {"version_zero", Changed([](json& j) { j["version"] = 0; }), 0,
         "the key \"version\" is 0, out of range"},
        {"version_as_text", Changed([](json& j) { j["version"] = "1"; }), 0,
         "the key \"version\" must be a whole number"},
        {"no_design", Changed([](json& j) { j.erase("design"); }), 0,
         "the key \"design\" is missing"},
        {"no_mode", Changed([](json& j) { j["design"].erase("mode"); }), 0,
         "the key \"design.mode\" is missing"},
        {"unknown_mode", Changed([](json& j) { j["design"]["mode"] = "XX"; }), 0,
         "the key \"design.mode\" is \"XX\"; expected \"CI\", \"SB\" or \"SW\""},
        {"unknown_polarity", Changed([](json& j) { j["design"]["polarity"] = "usa"; }), 0,
         "the key \"design.polarity\" is \"usa\"; expected \"USA\" or \"Europe\""},
        {"semicolon_separator", Changed([](json& j) { j["decimalSeparator"] = ";"; }), 0,
         "the key \"decimalSeparator\" is \";\"; expected \".\" or \",\""},
        {"threshold_as_text", Changed([](json& j) { j["design"]["amplitudeThreshold"] = "0.5"; }),
         0, "the key \"design.amplitudeThreshold\" must be a number"},
        {"number_overflows",
         Replaced(ValidText(),
                  "\"amplitudeThreshold\": ", "\"amplitudeThreshold\": 1e999, \"x\": "),
         0, "not a NIVRA session: it holds a number too large for a double"},
        {"flag_as_text", Changed([](json& j) { j["design"]["fitPointsSelectedByLimits"] = "yes"; }),
         0, "the key \"design.fitPointsSelectedByLimits\" must be true or false"},
        {"beta_beyond_32_bits",
         Changed([](json& j) { j["design"]["confirmedKaiserBeta"] = 4294967296LL; }), 0,
         "the key \"design.confirmedKaiserBeta\" is 4294967296, out of range"},
        {"short_hash", Changed([](json& j) { j["well"]["wells"][0]["las"]["sha256"] = "abc"; }), 0,
         "the key \"well.wells[0].las.sha256\" must be 64 lower-case hexadecimal digits"},
        {"negative_size", Changed([](json& j) { j["seismic"]["file"]["sizeBytes"] = -1; }), 0,
         "the key \"seismic.file.sizeBytes\" is -1, out of range"},
        {"hash_kind_against_size",
         Changed([](json& j) { j["seismic"]["file"]["hashed"] = "whole"; }), 0,
         "the key \"seismic.file.hashed\" does not match \"sizeBytes\""},
        {"every_zero", Changed([](json& j) { j["seismic"]["volume"]["every"] = 0; }), 0,
         "the key \"seismic.volume.every\" is 0, out of range"},
        {"window_of_one_number",
         Changed([](json& j) { j["seismic"]["volume"]["windowS"] = {0.1}; }), 0,
         "the key \"seismic.volume.windowS\" must hold two numbers"},
        {"trace_as_text",
         Changed([](json& j) { j["well"]["wells"][0]["volumeTrace"][1] = "2011"; }), 0,
         "the key \"well.wells[0].volumeTrace[1]\" must be a whole number"},
        {"no_wells", Changed([](json& j) { j["well"]["wells"] = json::array(); }), 0,
         "the key \"well.wells\" must list at least one well"},
        {"unknown_well_kind", Changed([](json& j) { j["well"]["kind"] = "logs"; }), 0,
         "the key \"well.kind\" is \"logs\""},
        {"empty_path", Changed([](json& j) { j["well"]["wells"][1]["timeDepth"]["path"] = ""; }), 0,
         "the key \"well.wells[1].timeDepth.path\" must not be empty"},
        {"negative_width", Changed([](json& j) { j["window"]["width"] = -5; }), 0,
         "the key \"window.width\" is -5, out of range"},
        {"unknown_corner", Changed([](json& j) { j["display"]["legendCorner"] = "middle"; }), 0,
         "the key \"display.legendCorner\" is \"middle\""},
    };
}

class DamagedSession : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(DamagedSession, IsRefusedNamingTheFileAndTheKey) {
    testing::ExpectRefusal(GetParam(), "Session file " + QuotedPath(kSessionPath),
                           [](const std::string& text) { ParseSessionText(text, kSessionPath); });
}

// GoogleTest builds the list when it registers the tests, before the first one runs, so an
// exception in DamagedCases would stop the whole program and not fail a single case.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedSession, ::testing::ValuesIn(DamagedCases()),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) {
                             return info.param.name;
                         });

TEST(SessionFile, MissingFileIsRefusedNamingIt) {
    EXPECT_THROW(
        {
            try {
                ReadSessionFile("/nonexistent/folder/x.nivra");
            } catch (const UserError& e) {
                EXPECT_NE(std::string(e.what()).find("/nonexistent/folder/x.nivra"),
                          std::string::npos);
                // Rethrown so that EXPECT_THROW still sees the UserError; without this the outer
                // check would report that nothing was thrown.
                throw;
            }
        },
        UserError);
}

} // namespace
} // namespace nivra
