// Sessions in nivra-design, run as a user would: a run saved with
// --save-session and replayed with --session writes the same operator file
// byte for byte; a changed input stops the replay unless accepted; --session
// with an input or a design setting is a usage error; a damaged session file
// ends the run with its message.

#include "tests/cli/tool_paths.h"
#include "tests/cli/tool_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace nivra {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::RunTool;
using testing::Shown;
using testing::TempFolder;
using testing::ToolOutcome;

// Drives the design program through RunTool and judges it by exit status, by the text on standard
// error and by the files it leaves. Each test makes its own TempFolder, which is also the scratch
// directory of its runs. The replay tests copy the example inputs into it, let a direct run write
// a session file, and then hand that file, as saved or edited as text, to a second run. The usage
// and damage tests need no design first: their case tables supply the bad arguments or the bad
// file text.
const fs::path kExamples = NIVRA_EXAMPLES_DIR;

// Status 1 is for arguments that were accepted but whose work failed, status 2 for a command line
// refused as such. Keeping them apart stops a failure of one kind from passing as the other.
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// Takes args by value so the program path can go in front without changing the caller's list,
// which a test may still print on failure.
ToolOutcome Design(std::vector<std::string> args, const fs::path& scratch) {
    args.insert(args.begin(), kDesignProgram);
    return RunTool(args, scratch);
}

// The example inputs copied into the test's folder (so a test may change
// them), by name: "seismic.txt", "well.txt", "volume.sgy", "wells/...".
void CopyExamples(const fs::path& folder) {
    // These calls pass no error_code, so a missing example, or a second call on the same folder,
    // throws here instead of surfacing later as a puzzling difference.
    fs::copy_file(kExamples / "seismic_spectrum.txt", folder / "seismic.txt");
    fs::copy_file(kExamples / "well_spectrum.txt", folder / "well.txt");
    fs::copy_file(kExamples / "example_volume.sgy", folder / "volume.sgy");
    // Without options fs::copy takes the files directly inside wells and leaves out any
    // subfolders.
    fs::copy(kExamples / "wells", folder / "wells");
}

// The arguments of a direct run on the copies in folder.
struct DirectCase {
    const char* name;
    // A function and not a stored list, because the paths depend on a folder that exists only once
    // the test runs. It is a plain pointer, so the lambdas in the table must not capture anything.
    std::vector<std::string> (*args)(const fs::path& folder);
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// DirectCase; without it a failing case would be shown as raw bytes.
void PrintTo(const DirectCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<std::string> TextPair(const fs::path& f) {
    return {(f / "seismic.txt").string(), (f / "well.txt").string()};
}

class SessionReplayRun : public ::testing::TestWithParam<DirectCase> {};

TEST_P(SessionReplayRun, WritesTheOperatorOfTheDirectRun) {
    const TempFolder folder;
    const fs::path& f = folder.Path();
    CopyExamples(f);
    std::vector<std::string> direct = GetParam().args(f);
    direct.insert(direct.end(), {"--operator", (f / "direct.txt").string(), "--save-session",
                                 (f / "saved.nivra").string()});
    const ToolOutcome made = Design(direct, f);
    ASSERT_EQ(made.status, 0) << Shown(direct) << made.err;
    ASSERT_TRUE(fs::exists(f / "saved.nivra"));

    // Gives only the session and output paths, since an input or design setting beside --session
    // would be refused. Saving again under another name leaves the first session file intact for
    // the comparison below.
    const std::vector<std::string> replay = {"--session",      (f / "saved.nivra").string(),
                                             "--operator",     (f / "replayed.txt").string(),
                                             "--save-session", (f / "again.nivra").string()};
    const ToolOutcome replayed = Design(replay, f);
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(ReadBytes(f / "replayed.txt"), ReadBytes(f / "direct.txt"));
    // The replayed design saves as the same session, byte for byte.
    EXPECT_EQ(ReadBytes(f / "again.nivra"), ReadBytes(f / "saved.nivra"));
}

// The last argument turns each case name into part of a test name, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SessionReplayRun,
    ::testing::Values(
        DirectCase{"text_pair_defaults", TextPair},
        DirectCase{"text_pair_settings",
                   [](const fs::path& f) {
                       std::vector<std::string> a = TextPair(f);
                       a.insert(a.end(), {"--mode", "SB", "--amp-threshold", "0.3", "--reg-low",
                                          "8", "--reg-high", "70", "--samples", "61", "--beta",
                                          "20", "--polarity", "europe"});
                       return a;
                   }},
        DirectCase{"suggested_length",
                   [](const fs::path& f) {
                       std::vector<std::string> a = TextPair(f);
                       // The replay is not given this option, yet it must arrive at the same
                       // operator from the session alone.
                       a.push_back("--suggest-length");
                       return a;
                   }},
        DirectCase{
            "volume_and_well_logs",
            [](const fs::path& f) {
                std::vector<std::string> a = {(f / "volume.sgy").string(),
                                              "--window",
                                              "0.2:1.8",
                                              "--every",
                                              "2",
                                              "--well-window",
                                              "0.5:1.5",
                                              "--reg-low",
                                              "6"};
                // Adds a log and its table per well: well_a gives wells/well_a.las followed by
                // wells/well_a_td.txt, then well_b likewise.
                for (const char* w : {"well_a", "well_b"}) {
                    a.insert(a.end(),
                             {"--well-las", (f / "wells" / (std::string(w) + ".las")).string(),
                              "--well-td", (f / "wells" / (std::string(w) + "_td.txt")).string()});
                }
                a.insert(a.end(), {"--well-trace", "1005:2008", "--well-trace", "1010:2020"});
                return a;
            }}),
    [](const ::testing::TestParamInfo<DirectCase>& info) { return info.param.name; });

// A session saved from the text pair in folder.
std::string SavedSession(const fs::path& f) {
    const std::string session = (f / "saved.nivra").string();
    std::vector<std::string> args = TextPair(f);
    args.insert(args.end(), {"--report", (f / "report.txt").string(), "--save-session", session});
    const ToolOutcome made = Design(args, f);
    // ASSERT_EQ cannot be used in a function that returns a value, so a failed run is only
    // recorded here and the caller still receives the path.
    EXPECT_EQ(made.status, 0) << made.err;
    return session;
}

// Replays one session twice against an altered input. The refused run has to come first: the check
// that no operator exists would fail once the accepted run has written to the same path.
TEST(SessionBatch, ChangedInputStopsTheReplayUnlessAccepted) {
    const TempFolder folder;
    const fs::path& f = folder.Path();
    CopyExamples(f);
    const std::string session = SavedSession(f);

    // One level changed, same size: "-47.9378" becomes "-47.9379".
    std::string seismic = ReadBytes(f / "seismic.txt");
    const std::size_t at = seismic.find("-47.9378");
    ASSERT_NE(at, std::string::npos);
    // Offset 7 from the minus sign is the final 8. Overwriting it in place keeps the length, so
    // the replay cannot notice the change from the file size.
    seismic[at + 7] = '9';
    testing::WriteBytes(f / "seismic.txt", seismic);

    const std::string out = (f / "op.txt").string();
    const ToolOutcome refused = Design({"--session", session, "--operator", out}, f);
    EXPECT_EQ(refused.status, kFailed);
    EXPECT_NE(refused.err.find("\"" + (f / "seismic.txt").string() +
                               "\": changed since the session was saved\n"),
              std::string::npos)
        << refused.err;
    // The well file was not touched, so the refusal must not list it.
    EXPECT_EQ(refused.err.find("well.txt"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--accept-changed-inputs"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(out));

    const ToolOutcome accepted =
        Design({"--session", session, "--operator", out, "--accept-changed-inputs"}, f);
    EXPECT_EQ(accepted.status, 0) << accepted.err;
    EXPECT_TRUE(fs::exists(out));
}

// A session whose design stops fails as a direct run with those settings.
TEST(SessionBatch, DesignThatStopsFailsWithItsMessage) {
    const TempFolder folder;
    const fs::path& f = folder.Path();
    CopyExamples(f);
    std::string session = ReadBytes(SavedSession(f));
    const std::string key = "\"amplitudeThreshold\": ";
    // Moves past the key, its colon and the blank to the first character of the value. The
    // replacement then runs up to the next comma, so it works for a saved number of any length but
    // relies on another key following this one.
    const std::size_t at = session.find(key) + key.size();
    session.replace(at, session.find(',', at) - at, "1.5");
    testing::WriteBytes(f / "stops.nivra", session);

    const ToolOutcome replayed = Design({"--session", (f / "stops.nivra").string()}, f);
    std::vector<std::string> direct = TextPair(f);
    direct.insert(direct.end(), {"--amp-threshold", "1.5"});
    const ToolOutcome made = Design(direct, f);
    EXPECT_EQ(replayed.status, kFailed);
    EXPECT_EQ(made.status, kFailed);
    // Equal as a whole, so the replay may not add a prefix or a mention of the session to the
    // design's own message.
    EXPECT_EQ(replayed.err, made.err);
    // rfind with start position 0 can match only at the beginning, which makes this a starts-with
    // test.
    EXPECT_EQ(replayed.err.rfind("Invalid floating point operation", 0), 0u) << replayed.err;
}

struct SessionUsageCase {
    const char* name;
    std::vector<std::string> extra; // after --session FILE
    const char* says;
};

void PrintTo(const SessionUsageCase& c, std::ostream* os) {
    *os << c.name;
}

class SessionUsage : public ::testing::TestWithParam<SessionUsageCase> {};

TEST_P(SessionUsage, IsAUsageError) {
    const TempFolder folder;
    // The test never creates any.nivra: the usage status has to come from the arguments alone.
    std::vector<std::string> args = {"--session", "any.nivra"};
    args.insert(args.end(), GetParam().extra.begin(), GetParam().extra.end());
    const ToolOutcome o = Design(args, folder.Path());
    EXPECT_EQ(o.status, kUsage) << o.err;
    EXPECT_NE(o.err.find(GetParam().says), std::string::npos) << o.err;
}

// A positional input is reported under its placeholder, SEISMIC_FILE, whatever name was typed; an
// option is reported under its own spelling.
INSTANTIATE_TEST_SUITE_P(
    Cases, SessionUsage,
    ::testing::Values(
        SessionUsageCase{"seismic_file", {"s.txt"}, "SEISMIC_FILE cannot be given with it"},
        SessionUsageCase{"mode", {"--mode", "SB"}, "--mode cannot be given with it"},
        SessionUsageCase{"samples", {"--samples", "61"}, "--samples cannot be given with it"},
        SessionUsageCase{
            "suggest_length", {"--suggest-length"}, "--suggest-length cannot be given"},
        SessionUsageCase{
            "polarity", {"--polarity", "europe"}, "--polarity cannot be given with it"},
        SessionUsageCase{
            "volume_window", {"--window", "0.1:0.5"}, "--window cannot be given with it"},
        SessionUsageCase{
            "well_logs", {"--well-las", "a.las"}, "--well-las cannot be given with it"}),
    [](const ::testing::TestParamInfo<SessionUsageCase>& info) { return info.param.name; });

TEST(SessionBatch, AcceptingChangedInputsNeedsASession) {
    const TempFolder folder;
    // The two spectra form a complete text pair, so the extra option is the only reason for a
    // refusal. They are read straight from the examples because nothing here changes them.
    const ToolOutcome o =
        Design({(kExamples / "seismic_spectrum.txt").string(),
                (kExamples / "well_spectrum.txt").string(), "--accept-changed-inputs"},
               folder.Path());
    EXPECT_EQ(o.status, kUsage);
    EXPECT_NE(o.err.find("--accept-changed-inputs goes with --session"), std::string::npos)
        << o.err;
}

struct DamagedCase {
    const char* name;
    std::string text;
    const char* says;
};

void PrintTo(const DamagedCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedSessionRun : public ::testing::TestWithParam<DamagedCase> {};

// The command line is well formed, so bad file content must end with status 1 and not 2, name the
// session file first and leave no operator behind.
TEST_P(DamagedSessionRun, FailsWithTheMessage) {
    const TempFolder folder;
    const fs::path session = folder.Path() / "damaged.nivra";
    testing::WriteBytes(session, GetParam().text);
    const ToolOutcome o =
        Design({"--session", session.string(), "--operator", (folder.Path() / "op.txt").string()},
               folder.Path());
    EXPECT_EQ(o.status, kFailed);
    EXPECT_EQ(o.err.rfind("Session file \"" + session.string() + "\"", 0), 0u) << o.err;
    EXPECT_NE(o.err.find(GetParam().says), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(folder.Path() / "op.txt"));
}

// The cases fail at successive depths: the first text lacks its closing brace and does not parse,
// the second parses but carries version 7, and the third has an accepted format and version but
// none of the keys that should follow.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSessionRun,
    ::testing::Values(
        DamagedCase{"not_json", "{\"format\": \"nivra-session\",\n", "not valid JSON"},
        DamagedCase{"later_version", "{\"format\": \"nivra-session\", \"version\": 7}",
                    "written by a later NIVRA (session format 7)"},
        DamagedCase{"missing_key", "{\"format\": \"nivra-session\", \"version\": 1}",
                    "the key \"decimalSeparator\" is missing"}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return info.param.name; });

} // namespace
} // namespace nivra
