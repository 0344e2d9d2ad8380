// The OPERATOR of nivra-apply read from a design dump: the same samples, time
// zero and interval as the engine takes from the design itself, and a clear
// refusal, naming the file, of every dump that holds no usable operator.

#include "cli/batch_run.h"
#include "cli/design_json.h"
#include "cli/operator_input.h"
#include "engine/core/user_error.h"
#include "engine/operators/operator_export.h"
#include "engine/operators/operator_file.h"
#include "engine/segy/volume_apply.h"
#include "tests/cli/tool_paths.h"
#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace nivra::cli {
namespace {

using OrderedJson = nlohmann::ordered_json;
using testing::TempFolder;

// Reads operators back from the JSON text of a design and compares them with what the engine takes
// from the design in memory. ExampleDesign runs a design on the sample spectra and DesignJsonText
// turns it into a dump; the tests pass that text, whole or damaged, to OperatorFromDesignJson, or
// write it to disk for ReadOperatorInput, which tells dumps from operator files by content.
// Refusals must arrive as a UserError. The path below only names the dump in messages, since the
// text is passed beside it.
const std::string kDumpPath = "folder/ci_design.json";

// Runs the design afresh on each call, so the tests share no state. Without a value for samples
// the run keeps its default length; what RunBatch writes to the stream is dropped.
OperatorDesign ExampleDesign(std::optional<std::string> samples) {
    BatchOptions options;
    options.seismicPath = kSeismicExample;
    options.wellPath = kWellExample;
    options.samples = std::move(samples);
    std::ostringstream ignored;
    return RunBatch(options, NumberLocale::Point(), ignored);
}

// Compares bytes, so it is stricter than ==: 0.0 and -0.0 count as different. Passing it means the
// dump's decimal text gives back the very same double.
bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// --samples odd, even, and the whole operator (the default).
class DumpOperator : public ::testing::TestWithParam<std::optional<std::string>> {};

TEST_P(DumpOperator, EqualsTheOperatorTheEngineTakesFromTheDesign) {
    const OperatorDesign design = ExampleDesign(GetParam());
    const ConvolutionOperator expected = OperatorFromDesign(design, NumberLocale::Point());
    const ConvolutionOperator got =
        OperatorFromDesignJson(DesignJsonText(design), kDumpPath, NumberLocale::Point())
            .operators.at(0);
    ASSERT_EQ(got.samples.size(), expected.samples.size());
    for (std::size_t i = 0; i < got.samples.size(); ++i) {
        EXPECT_TRUE(SameBits(got.samples[i], expected.samples[i])) << "sample " << i;
    }
    EXPECT_EQ(got.zeroIndex, expected.zeroIndex);
    EXPECT_TRUE(SameBits(got.sampleInterval, expected.sampleInterval));
    EXPECT_EQ(got.sampleIntervalText, expected.sampleIntervalText);
    EXPECT_EQ(static_cast<std::int64_t>(got.samples.size()), design.result.OperatorSamples);
}

INSTANTIATE_TEST_SUITE_P(Lengths, DumpOperator,
                         ::testing::Values(std::optional<std::string>("101"),
                                           std::optional<std::string>("100"),
                                           std::optional<std::string>()));

// The ties of a dump are no part of its operator: a dump whose ties predate
// the per-well problem (no "problem" key, numbers everywhere) and one with an
// unplaced well (a problem and nulls) give the same operator.
TEST(DumpOperator, TiesOfEitherFormLeaveTheOperatorAlone) {
    const OperatorDesign design = ExampleDesign(std::string("101"));
    const ConvolutionOperator expected =
        OperatorFromDesignJson(DesignJsonText(design), kDumpPath, NumberLocale::Point())
            .operators.at(0);
    for (const char* ties : {R"([{"well": "a.las", "inline": 1, "crossline": 2, "r": 0.5,
                                 "lag_samples": 0}])",
                             R"([{"well": "a.las", "inline": 1, "crossline": 2, "r": 0.5,
                                 "lag_samples": 0, "problem": null},
                                {"well": "b.las", "inline": null, "crossline": null, "r": null,
                                 "lag_samples": null, "problem": "Well \"b.las\": no trace"}])"}) {
        // Parsed afresh for each form of ties, so one replacement does not reach the next. The
        // assignment below also works if the key is absent, because operator[] adds it.
        OrderedJson dump = OrderedJson::parse(DesignJsonText(design));
        dump["qc"]["well_ties"] = OrderedJson::parse(ties);
        const ConvolutionOperator got =
            OperatorFromDesignJson(dump.dump(), kDumpPath, NumberLocale::Point()).operators.at(0);
        EXPECT_EQ(got.samples, expected.samples) << ties;
        EXPECT_EQ(got.zeroIndex, expected.zeroIndex) << ties;
        EXPECT_EQ(got.sampleInterval, expected.sampleInterval) << ties;
    }
}

TEST(DumpOperator, OddLengthHasTimeZeroInTheMiddle) {
    const ConvolutionOperator op = OperatorFromDesignJson(DesignJsonText(ExampleDesign("101")),
                                                          kDumpPath, NumberLocale::Point())
                                       .operators.at(0);
    ASSERT_EQ(op.samples.size(), 101u);
    // 101 samples run from -50 dt to 50 dt, so 50 lie before time zero and its index, counted from
    // 0, is 50.
    EXPECT_EQ(op.zeroIndex, 50u);
    EXPECT_EQ(op.sampleIntervalText, "0.004");
}

TEST(DumpOperator, EvenLengthHasTimeZeroOnePastTheMiddle) {
    // -50 dt <= t < 50 dt: samples at -50 dt ... 49 dt, time zero the 51st.
    const ConvolutionOperator op = OperatorFromDesignJson(DesignJsonText(ExampleDesign("100")),
                                                          kDumpPath, NumberLocale::Point())
                                       .operators.at(0);
    ASSERT_EQ(op.samples.size(), 100u);
    // The same index as for 101 samples: 50 still lie before time zero, but only 49 after it.
    EXPECT_EQ(op.zeroIndex, 50u);
}

struct BrokenDump {
    const char* name;
    std::function<std::string(OrderedJson&)> breakIt; // changes the dump, or returns new text
    const char* says;
};

std::string Keep(OrderedJson& d) {
    return d.dump();
}

// The first text is 11 bytes long, its final blank included; the parser misses the rest at byte
// 12, just past the end.
std::vector<BrokenDump> BrokenDumps() {
    return {
        {"not_json", [](OrderedJson&) { return std::string("{\"format\": "); },
         "not valid JSON (byte 12)"},
        // A literal beyond a double's range is the parser's one non-syntax
        // failure; its message must still name the file.
        {"number_overflow",
         [](OrderedJson& d) {
             // A double cannot hold 1e+3087, so the literal has to be put in as text: 12345.5
             // marks the place, and its 7 characters are then replaced.
             d["length_start_s"] = 12345.5;
             std::string text = Keep(d);
             text.replace(text.find("12345.5"), 7, "1e+3087");
             return text;
         },
         "it holds a number too large for a double"},
        {"array", [](OrderedJson&) { return std::string("[1, 2]"); }, "not a JSON object"},
        {"no_format",
         [](OrderedJson& d) {
             d.erase("format");
             return Keep(d);
         },
         "\"format\""},
        {"older_format",
         [](OrderedJson& d) {
             d["format"] = "nivra-design/1";
             return Keep(d);
         },
         "\"format\""},
        {"null_length_start",
         [](OrderedJson& d) {
             // nlohmann::json writes NaN and infinity as null, so null is how a number that is not
             // finite would look in a dump.
             d["length_start_s"] = nullptr;
             return Keep(d);
         },
         "\"length_start_s\" is not a finite number"},
        {"text_interval",
         [](OrderedJson& d) {
             d["sample_interval_s"] = "0.004";
             return Keep(d);
         },
         "\"sample_interval_s\" is not a finite number"},
        {"zero_interval",
         [](OrderedJson& d) {
             // Zero is finite and so gets past that check; it is refused with a message of its
             // own, because a step of 0 could not place the samples in time.
             d["sample_interval_s"] = 0.0;
             return Keep(d);
         },
         "\"sample_interval_s\" is not above 0"},
        {"no_operator_list",
         [](OrderedJson& d) {
             d["lists"].erase("operator");
             return Keep(d);
         },
         "no \"lists\".\"operator\""},
        {"no_y",
         [](OrderedJson& d) {
             d["lists"]["operator"].erase("y");
             return Keep(d);
         },
         "no \"y\" array"},
        {"lengths_differ",
         [](OrderedJson& d) {
             d["lists"]["operator"]["y"].erase(0);
             return Keep(d);
         },
         "different lengths"},
        {"null_sample_inside",
         [](OrderedJson& d) {
             auto& x = d["lists"]["operator"]["x"];
             for (std::size_t i = 0; i < x.size(); ++i) {
                 // Picks the sample at time zero, which lies between the length lines, so the null
                 // is among the samples the operator uses.
                 if (x[i].get<double>() == 0.0) {
                     // x stays valid through this assignment because the key "y" already exists.
                     // ordered_json keeps an object's entries in a vector, and a new key could
                     // move them.
                     d["lists"]["operator"]["y"][i] = nullptr;
                 }
             }
             return Keep(d);
         },
         "the operator sample at 0 s is not a finite number"},
        {"no_time_zero",
         [](OrderedJson& d) {
             // Every time half an interval late: no sample sits at 0 s.
             const double half = d["sample_interval_s"].get<double>() / 2;
             // With an interval of 0.004 s each time moves by 0.002 s, so the times nearest to
             // zero are then -0.002 s and 0.002 s.
             for (auto& t : d["lists"]["operator"]["x"]) {
                 t = t.get<double>() + half;
             }
             return Keep(d);
         },
         "no operator sample between the length lines lies at 0 s"},
        {"empty_length",
         [](OrderedJson& d) {
             // The length holds times from the start line up to but not including the end line, so
             // two equal lines hold none.
             d["length_end_s"] = d["length_start_s"];
             return Keep(d);
         },
         "the length lines hold no operator sample"},
    };
}

TEST(DumpOperator, RefusesDumpsWithoutAUsableOperatorNamingTheFile) {
    const std::string good = DesignJsonText(ExampleDesign("101"));
    for (const BrokenDump& c : BrokenDumps()) {
        OrderedJson d = OrderedJson::parse(good);
        const std::string text = c.breakIt(d);
        try {
            OperatorFromDesignJson(text, kDumpPath, NumberLocale::Point());
            // Reached only if nothing was thrown. An exception of another type is not caught below
            // and fails the test as well.
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const UserError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind("Design dump \"" + kDumpPath + "\": ", 0), 0u)
                << c.name << ": " << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << c.name << ": " << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << c.name << ": " << message;
        }
    }
}

TEST(DumpOperator, NamesALongPathWhole) {
    // Long enough to show that the path is not cut, and with quotes in it, which the message must
    // escape with a backslash. The text [] is valid JSON, so the refusal is about its kind and not
    // its syntax.
    const std::string path = "/" + std::string(90, 'd') + "/design \"1\".json";
    try {
        OperatorFromDesignJson("[]", path, NumberLocale::Point());
        ADD_FAILURE() << "accepted";
    } catch (const UserError& e) {
        EXPECT_EQ(std::string(e.what()), "Design dump \"/" + std::string(90, 'd') +
                                             "/design \\\"1\\\".json\": not a JSON object");
    }
}

TEST(OperatorInput, TellsTheTwoKindsApartByContent) {
    const TempFolder folder;
    const OperatorDesign design = ExampleDesign("101");
    // Extensions do not matter: a dump named .txt is a dump, and blanks may
    // come before its opening brace.
    const std::string dump = folder.Write("dump.txt", "\n  " + DesignJsonText(design));
    const std::string file = (folder.Path() / "operator.json").string();
    ExportOperator(design, file, NumberLocale::Point());

    const ConvolutionOperator fromDump =
        ReadOperatorInput(dump, NumberLocale::Point()).operators.at(0);
    const ConvolutionOperator fromFile =
        ReadOperatorInput(file, NumberLocale::Point()).operators.at(0);
    // The dump gives back the doubles exactly, so == on the samples holds. The operator file
    // carries rounded decimals, so for it the count, time zero and interval are checked instead.
    EXPECT_EQ(fromDump.samples, OperatorFromDesign(design, NumberLocale::Point()).samples);
    EXPECT_EQ(fromFile.samples.size(), 101u);
    // The file has no entry for time zero; for an odd count it is the middle sample, (101 - 1) / 2
    // = 50.
    EXPECT_EQ(fromFile.zeroIndex, 50u);
    EXPECT_EQ(fromFile.sampleIntervalText, "0.004");
}

TEST(OperatorInput, ZeroSampleIsForOperatorFilesOnly) {
    const TempFolder folder;
    const std::string dump = folder.Write("d.json", DesignJsonText(ExampleDesign("100")));
    try {
        // 50 is the index the dump itself gives for 100 samples, so the option is refused even
        // where it agrees.
        ReadOperatorInput(dump, NumberLocale::Point(), 50);
        ADD_FAILURE() << "accepted";
    } catch (const UserError& e) {
        EXPECT_NE(std::string(e.what()).find("--zero-sample is for operator files"),
                  std::string::npos)
            << e.what();
    }
}

TEST(OperatorInput, ReadsAClassicOperatorFileFromDisk) {
    const TempFolder folder;
    const std::string path = folder.Write("op.txt", "*******************************\r\n"
                                                    "Sample Interval: 0.004\r\n"
                                                    "*******************************\r\n"
                                                    "1\r\n2\r\n3\r\n");
    const ConvolutionOperator op = ReadOperatorInput(path, NumberLocale::Point()).operators.at(0);
    EXPECT_EQ(op.samples, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(op.zeroIndex, 1u);
}

TEST(OperatorInput, AMissingOperatorFileCannotBeOpened) {
    const TempFolder folder;
    const std::string path = (folder.Path() / "missing.txt").string();
    try {
        ReadOperatorInput(path, NumberLocale::Point());
        ADD_FAILURE() << "accepted";
    } catch (const UserError& e) {
        // An exact match: there is no content to tell the kinds apart, so the message speaks of a
        // file and not of a design dump.
        EXPECT_EQ(std::string(e.what()), "Unable to open file \"" + path + "\"");
    }
}

TEST(OperatorInput, MissingFileIsNamed) {
    const TempFolder folder;
    // A name ending in .json gets the same message as one ending in .txt, so the extension does
    // not choose the wording.
    const std::string missing = (folder.Path() / "none.json").string();
    try {
        ReadOperatorInput(missing, NumberLocale::Point());
        ADD_FAILURE() << "accepted";
    } catch (const UserError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to open file \"" + missing + "\"");
    }
}

} // namespace
} // namespace nivra::cli
