// nivra-design and nivra-apply name a file given in the wrong place for what
// it is (a LAS well log, a SEG-Y volume), by its content, and stop with status
// 1 before any reader takes it for something else.

#include "tests/cli/tool_paths.h"
#include "tests/cli/tool_run.h"
#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace nivra {
namespace {

using testing::RunTool;
using testing::Shown;
using testing::TempFolder;
using testing::ToolOutcome;

// Gives the design and apply programs a LAS log or a SEG-Y volume in a slot meant for something
// else and compares the complete error text. Each case holds two functions, one for the command
// and one for the message, because the paths they need exist only after the test body has made its
// temporary folder and files. The body prepares those files, builds the command, runs it and
// checks that nothing was written.
const std::string kWrongPlaceExamples = NIVRA_EXAMPLES_DIR;
const std::string kWrongPlaceVolume = kWrongPlaceExamples + "/example_volume.sgy";
const std::string kWrongPlaceLas = kWrongPlaceExamples + "/wells/well_a.las";

// The files a case may use besides the examples: a LAS file that opens with
// blank lines and a lower-case section name, under a spectrum's name, and the
// example volume under a name that is not a volume's.
struct WrongPlaceFiles {
    std::string lowerCaseLas;
    // Same bytes as the example volume, so a check by content must recognise it where a check by
    // file extension would not.
    std::string volumeAsDat;
    // Handed to each command as its output path and never created by the test, so its existence
    // after a run means that the tool wrote it.
    std::string output;
};

struct WrongPlaceCase {
    const char* name;
    // Returns the program's path followed by its arguments. It runs inside the test, not when the
    // cases are registered.
    std::function<std::vector<std::string>(const WrongPlaceFiles&)> command;
    std::function<std::string(const WrongPlaceFiles&)> message;
};

void PrintTo(const WrongPlaceCase& c, std::ostream* os) {
    *os << c.name;
}

class WrongPlace : public ::testing::TestWithParam<WrongPlaceCase> {};

// Prepares the same files for each case whether or not its command uses them, then expects status
// 1, the message alone on the error stream and no output.
TEST_P(WrongPlace, NamesTheFileForWhatItIs) {
    const TempFolder dir;
    WrongPlaceFiles files;
    files.lowerCaseLas = (dir.Path() / "spectrum.txt").string();
    // The first line is empty and the second holds blanks and a carriage return, so recognising
    // the log takes skipping both and matching "~version" without regard to case.
    testing::WriteBytes(files.lowerCaseLas,
                        "\n  \r\n~version information\n VERS. 2.0 :\n~well\n~curve\n~a\n");
    files.volumeAsDat = (dir.Path() / "volume.dat").string();
    std::filesystem::copy_file(kWrongPlaceVolume, files.volumeAsDat);
    files.output = (dir.Path() / "out.sgy").string();
    const std::vector<std::string> command = GetParam().command(files);
    const ToolOutcome o = RunTool(command, dir.Path());
    EXPECT_EQ(o.status, 1) << Shown(command);
    // Equality rather than a search: a second line, such as a reader's own complaint about the
    // same file, would fail the test.
    EXPECT_EQ(o.err, GetParam().message(files) + "\n");
    EXPECT_EQ(o.out, "");
    EXPECT_FALSE(std::filesystem::exists(files.output));
}

INSTANTIATE_TEST_SUITE_P(
    Files, WrongPlace,
    ::testing::Values(
        WrongPlaceCase{"LasAsSeismicSpectrum",
                       [](const WrongPlaceFiles& f) {
                           // The well spectrum beside it is a good one, so the log in the seismic
                           // slot is the one thing wrong.
                           return std::vector<std::string>{kDesignProgram, kWrongPlaceLas,
                                                           kWellExample, "--operator", f.output};
                       },
                       [](const WrongPlaceFiles&) {
                           return "SEISMIC_FILE \"" + kWrongPlaceLas +
                                  "\" is a LAS well log: give it with --well-las";
                       }},
        WrongPlaceCase{"LasAsWellSpectrum",
                       [](const WrongPlaceFiles& f) {
                           return std::vector<std::string>{kDesignProgram, kSeismicExample,
                                                           kWrongPlaceLas, "--operator", f.output};
                       },
                       [](const WrongPlaceFiles&) {
                           return "WELL_FILE \"" + kWrongPlaceLas +
                                  "\" is a LAS well log: give it with --well-las";
                       }},
        WrongPlaceCase{"LowerCaseLasAfterBlankLinesAsWellSpectrum",
                       [](const WrongPlaceFiles& f) {
                           // This log is called spectrum.txt, so its name suggests just what the
                           // slot expects and the contents alone give it away.
                           return std::vector<std::string>{kDesignProgram, kSeismicExample,
                                                           f.lowerCaseLas, "--operator", f.output};
                       },
                       [](const WrongPlaceFiles& f) {
                           return "WELL_FILE \"" + f.lowerCaseLas +
                                  "\" is a LAS well log: give it with --well-las";
                       }},
        WrongPlaceCase{"VolumeAsWellSpectrum",
                       [](const WrongPlaceFiles& f) {
                           // The volume keeps its .sgy name here; the slot is wrong, not the name.
                           return std::vector<std::string>{kDesignProgram, kSeismicExample,
                                                           kWrongPlaceVolume, "--operator",
                                                           f.output};
                       },
                       [](const WrongPlaceFiles&) {
                           return "WELL_FILE \"" + kWrongPlaceVolume +
                                  "\" is a SEG-Y volume: give it as SEISMIC_FILE";
                       }},
        WrongPlaceCase{"VolumeWithoutItsNameAsSeismicSpectrum",
                       [](const WrongPlaceFiles& f) {
                           return std::vector<std::string>{kDesignProgram, f.volumeAsDat,
                                                           kWellExample, "--operator", f.output};
                       },
                       [](const WrongPlaceFiles& f) {
                           // The file is already in the right slot, so the advice is about its
                           // name: a volume given as SEISMIC_FILE has to end in .sgy or .segy.
                           return "SEISMIC_FILE \"" + f.volumeAsDat +
                                  "\" is a SEG-Y volume: give it as SEISMIC_FILE under a name "
                                  "ending in .sgy or .segy";
                       }},
        WrongPlaceCase{"LasAsOperator",
                       [](const WrongPlaceFiles& f) {
                           // nivra-apply takes the volume first and the operator second, so here
                           // the first argument is right and the second is the log.
                           return std::vector<std::string>{kApplyProgram, kWrongPlaceVolume,
                                                           kWrongPlaceLas, "-o", f.output};
                       },
                       [](const WrongPlaceFiles&) {
                           // The advice adds "to nivra-design" because the reader is running
                           // nivra-apply, and --well-las is an option of the other program.
                           return "OPERATOR \"" + kWrongPlaceLas +
                                  "\" is a LAS well log: give it with --well-las to nivra-design";
                       }},
        WrongPlaceCase{"LasAsVolume",
                       [](const WrongPlaceFiles& f) {
                           // Both arguments are misplaced, a log as the volume and a volume as the
                           // operator. The message speaks of VOLUME alone, so that argument must
                           // be refused before the operator's trace count is complained of.
                           return std::vector<std::string>{kApplyProgram, f.lowerCaseLas,
                                                           kWrongPlaceVolume, "-o", f.output};
                       },
                       [](const WrongPlaceFiles& f) {
                           return "VOLUME \"" + f.lowerCaseLas +
                                  "\" is a LAS well log: give it with --well-las to nivra-design";
                       }},
        // A volume as the operator keeps the operator reader's own message.
        WrongPlaceCase{"VolumeAsOperator",
                       [](const WrongPlaceFiles& f) {
                           // An operator may itself be a SEG-Y file, so being SEG-Y is no ground
                           // for refusal here; what gives the volume away is its 500 traces where
                           // an operator has one.
                           return std::vector<std::string>{kApplyProgram, kWrongPlaceVolume,
                                                           f.volumeAsDat, "-o", f.output};
                       },
                       [](const WrongPlaceFiles& f) {
                           return "SEG-Y operator \"" + f.volumeAsDat +
                                  "\": it holds 500 traces; an operator is a single trace";
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace nivra
