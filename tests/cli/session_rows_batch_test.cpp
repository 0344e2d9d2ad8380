// nivra-design --session on a version-2 session file, whose Wells window rows
// are the workbench's: the replay reads the file, ignores the rows (only the
// used wells make the design) and writes the operator of the version-1 file
// it came from; --save-session writes that version-1 file again.

#include "tests/cli/tool_paths.h"
#include "tests/cli/tool_run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace nivra {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::RunTool;
using testing::TempFolder;
using testing::ToolOutcome;

// Checks a replay against a session file that is built in the test. A direct run on two wells
// writes the reference operator and a version-1 session; the JSON of that session is then raised
// to version 2 and given rows that contradict the design. Replaying the edited file must reproduce
// both reference files byte for byte, so the order is fixed: direct run, edit, replay, compare.
const fs::path kSessionRowsExamples = NIVRA_EXAMPLES_DIR;

// Puts the program path in front of a copy of the arguments; scratch is handed on to RunTool.
ToolOutcome SessionRowsDesign(std::vector<std::string> args, const fs::path& scratch) {
    args.insert(args.begin(), kDesignProgram);
    return RunTool(args, scratch);
}

TEST(SessionRowsBatch, ReplaysAVersionTwoFileIgnoringItsRows) {
    const TempFolder folder;
    const fs::path& f = folder.Path();
    fs::copy_file(kSessionRowsExamples / "seismic_spectrum.txt", f / "seismic.txt");
    fs::copy(kSessionRowsExamples / "wells", f / "wells");
    const std::vector<std::string> direct = {(f / "seismic.txt").string(),
                                             "--well-window",
                                             "0.5:1.5",
                                             "--well-las",
                                             (f / "wells" / "well_a.las").string(),
                                             "--well-td",
                                             (f / "wells" / "well_a_td.txt").string(),
                                             "--well-las",
                                             (f / "wells" / "well_b.las").string(),
                                             "--well-td",
                                             (f / "wells" / "well_b_td.txt").string(),
                                             "--operator",
                                             (f / "direct.txt").string(),
                                             "--save-session",
                                             (f / "saved.nivra").string()};
    const ToolOutcome made = SessionRowsDesign(direct, f);
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string saved = ReadBytes(f / "saved.nivra");
    // Makes sure the starting point really is version 1, written with two-space indentation;
    // otherwise the final comparison would prove nothing about going back from version 2.
    ASSERT_NE(saved.find("\n  \"version\": 1,\n"), std::string::npos);

    // The workbench's rows: b unticked with a trace that is no number, and
    // a third well the design never used.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(saved);
    // ordered_json keeps the keys in file order, so version changes its value in place, while
    // wellRows is a new key and goes to the end.
    j["version"] = 2;
    // A replay that followed these rows would design from wells a and c, since b is unticked and c
    // is ticked, whereas the direct run used a and b. The inline "12x" would also have to be read
    // as a number. Matching output therefore shows that the rows had no influence.
    j["wellRows"] = nlohmann::ordered_json::array({{{"las", "wells/well_a.las"},
                                                    {"timeDepth", "wells/well_a_td.txt"},
                                                    {"use", true},
                                                    {"inline", ""},
                                                    {"crossline", ""}},
                                                   {{"las", "wells/well_b.las"},
                                                    {"timeDepth", "wells/well_b_td.txt"},
                                                    {"use", false},
                                                    {"inline", "12x"},
                                                    {"crossline", ""}},
                                                   {{"las", "wells/well_c.las"},
                                                    {"timeDepth", "wells/well_c_td.txt"},
                                                    {"use", true},
                                                    {"inline", "1005"},
                                                    {"crossline", "2008"}}});
    // An indent of 2 and a closing newline keep the layout of the saved file, so the edited file
    // differs in content and not in style.
    testing::WriteBytes(f / "rows.nivra", j.dump(2) + "\n");

    const ToolOutcome replayed = SessionRowsDesign({"--session", (f / "rows.nivra").string(),
                                                    "--operator", (f / "replayed.txt").string(),
                                                    "--save-session", (f / "again.nivra").string()},
                                                   f);
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(ReadBytes(f / "replayed.txt"), ReadBytes(f / "direct.txt"));
    // Compared with the text read before the edit: the new file must be back at version 1 and
    // carry no wellRows.
    EXPECT_EQ(ReadBytes(f / "again.nivra"), saved);
}

} // namespace
} // namespace nivra
