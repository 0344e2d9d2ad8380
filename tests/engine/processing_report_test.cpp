/*
 * Pins down the text of the processing report line by line. The tests start from one ready design,
 * change the few fields under test, build the report with a sample-count text and a number locale,
 * and compare either the whole list or single lines by index. Those indexes hold only while the
 * sampling rate line is present, because lines are left out rather than left blank. The last two
 * tests cover the optional parts: the scorecard and the well-log lines.
 */
#include "engine/design/processing_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace nivra {
namespace {

// A loaded design with hand-picked values whose report lines are easy to work
// out: dt 4 ms (250 Hz), well points from 10^0.5 to 10^2 Hz.
OperatorDesign ReadyDesign() {
    OperatorDesign d;
    d.inputs.SeismicLoaded = true;
    d.inputs.WellLoaded = true;
    d.inputs.SeismicFileName = "/data/survey/avg_spectrum.txt";
    d.inputs.WellFileName = "/data/wells/W-1_ai_spectrum.txt";
    d.inputs.SampleInterval = 0.004;
    d.settings.AmplitudeThreshold = 0.28;
    // Printed times 100, so 0.2 gives "20 %"; the threshold above is printed as it stands.
    d.result.AmplitudeThresholdRatio = 0.2;
    // Unsorted on purpose: the extremes are taken over every point.
    d.inputs.WellSpectrumLog10.Add(1.0, -1.0);
    d.inputs.WellSpectrumLog10.Add(0.5, -0.5);
    d.inputs.WellSpectrumLog10.Add(2.0, -2.0);
    d.inputs.WellSpectrumLog10.Add(1.5, -1.5);
    // Limits are log10 of Hz: 1.0 and 2.0 print as 10 and 100 Hz.
    d.settings.RegressionLowLog10 = 1.0;
    d.settings.RegressionHighLog10 = 2.0;
    // The report prints this as alfa and slope + 1 as beta, so -0.5 gives 0.5.
    d.result.FitSlope = -0.5;
    // More digits than the report shows: four significant digits turn 1.23456 into 1.235.
    d.result.FitIntercept = 1.23456;
    d.settings.ConfirmedKaiserBeta = 50;
    return d;
}

TEST(ProcessingReport, ListsEveryLineWithItsTabsAndSuffixes) {
    const auto report = BuildProcessingReport(ReadyDesign(), "1026", NumberLocale::Point());
    ASSERT_TRUE(report.has_value());
    // The 21 entries, counted from 0, are the indexes the later tests use: 3 is the sampling rate,
    // 9 the well minimum, 15 to 17 the regression results, 20 the Kaiser beta.
    const std::vector<std::string> expected = {
        "Processing Summary:",
        "Input Seismic Amplitude Spectrum:",
        "\t/data/survey/avg_spectrum.txt",
        "\tSamplingRate: \t250 Hz",
        "\tdt: \t\t0.004 s",
        "\tAmp. Treshold: \t0.28",
        "\tAmp. Tresh. in %: \t20 %",
        "Input Well Impedance Spectrum:",
        "\t/data/wells/W-1_ai_spectrum.txt",
        "\tMin freq.: \t3.162 Hz",
        "\tMax freq.: \t100 Hz",
        "Well Regression:",
        "\tMin freq.: \t10 Hz",
        "\tMax freq.: \t100 Hz",
        "Regression results:",
        "\talfa: \t-0.5",
        "\tbeta: \t0.5",
        "\tc: \t1.235",
        "Operator parameters:",
        "\tNumber of Samples: \t1026",
        "\tKaiser W. Beta: \t50",
    };
    EXPECT_EQ(*report, expected);
}

// An empty optional, not a shortened report, is the answer when either spectrum is absent; the
// three steps cover well only, seismic only and both missing.
TEST(ProcessingReport, IsNotReadyUnlessBothSpectraAreLoaded) {
    OperatorDesign d = ReadyDesign();
    d.inputs.WellLoaded = false;
    EXPECT_FALSE(BuildProcessingReport(d, "1", NumberLocale::Point()).has_value());
    d.inputs.WellLoaded = true;
    d.inputs.SeismicLoaded = false;
    EXPECT_FALSE(BuildProcessingReport(d, "1", NumberLocale::Point()).has_value());
    d.inputs.WellLoaded = false;
    EXPECT_FALSE(BuildProcessingReport(d, "1", NumberLocale::Point()).has_value());
}

TEST(ProcessingReport, ZeroSampleIntervalLeavesOutTheSamplingRate) {
    OperatorDesign d = ReadyDesign();
    d.inputs.SampleInterval = 0.0;
    const auto report = BuildProcessingReport(d, "0", NumberLocale::Point());
    ASSERT_TRUE(report.has_value());
    // One line fewer than the usual 21: 1 / dt has no value at zero, so dt moves up from index 4
    // to 3 and the lines after it shift too.
    ASSERT_EQ(report->size(), 20u);
    EXPECT_EQ((*report)[2], "\t/data/survey/avg_spectrum.txt");
    EXPECT_EQ((*report)[3], "\tdt: \t\t0 s");
    EXPECT_EQ((*report)[4], "\tAmp. Treshold: \t0.28");
}

TEST(ProcessingReport, HighSamplingRateIsScientific) {
    OperatorDesign d = ReadyDesign();
    // 1 / 0.0001 is 10000, which prints as 1E4, while the small interval itself stays in fixed
    // notation.
    d.inputs.SampleInterval = 0.0001;
    const auto report = BuildProcessingReport(d, "x", NumberLocale::Point());
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ((*report)[3], "\tSamplingRate: \t1E4 Hz");
    EXPECT_EQ((*report)[4], "\tdt: \t\t0.0001 s");
}

TEST(ProcessingReport, BetaComesFromTheUnroundedSlope) {
    OperatorDesign d = ReadyDesign();
    // Four significant digits round this to -1. Adding 1 to the rounded value would print beta as
    // 0 and lose the remainder.
    d.result.FitSlope = -0.99996;
    const auto report = BuildProcessingReport(d, "x", NumberLocale::Point());
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ((*report)[15], "\talfa: \t-1");
    // -0.99996 + 1 is 4E-5 up to rounding, which prints in fixed notation.
    EXPECT_EQ((*report)[16], "\tbeta: \t0.00004");
}

TEST(ProcessingReport, PrintsTextAndSettingsUnchanged) {
    OperatorDesign d = ReadyDesign();
    d.inputs.SeismicFileName = "/home/jörg/Übersicht spectrum.txt";
    d.inputs.WellFileName = "C:\\wells\\Bohrung Ä.txt";
    // The sample count arrives as text and the Kaiser beta as an integer; neither is checked or
    // reformatted, so "abc" and -7 go straight through.
    d.settings.ConfirmedKaiserBeta = -7;
    const auto report = BuildProcessingReport(d, "abc", NumberLocale::Point());
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ((*report)[2], "\t/home/jörg/Übersicht spectrum.txt");
    EXPECT_EQ((*report)[8], "\tC:\\wells\\Bohrung Ä.txt");
    EXPECT_EQ((*report)[19], "\tNumber of Samples: \tabc");
    EXPECT_EQ((*report)[20], "\tKaiser W. Beta: \t-7");
}

TEST(ProcessingReport, PrintsOutOfRangeValuesAsTheyAre) {
    OperatorDesign d = ReadyDesign();
    d.result.AmplitudeThresholdRatio = -0.123456;
    // Low lies above high here, and the report neither swaps nor clamps them: 10^2.5 is 316.2 Hz
    // and 10^-1 is 0.1 Hz.
    d.settings.RegressionLowLog10 = 2.5;
    d.settings.RegressionHighLog10 = -1.0;
    // Four digits of 12346 give 1.235E4, whereas the integer beta below keeps its ten digits
    // because it does not pass through that rounding.
    d.settings.AmplitudeThreshold = 12346.0;
    d.settings.ConfirmedKaiserBeta = 2147483647;
    const auto report = BuildProcessingReport(d, "", NumberLocale::Point());
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ((*report)[5], "\tAmp. Treshold: \t1.235E4");
    EXPECT_EQ((*report)[6], "\tAmp. Tresh. in %: \t-12.35 %");
    EXPECT_EQ((*report)[12], "\tMin freq.: \t316.2 Hz");
    EXPECT_EQ((*report)[13], "\tMax freq.: \t0.1 Hz");
    // An empty count text still leaves its label and tab, so the line keeps its index.
    EXPECT_EQ((*report)[19], "\tNumber of Samples: \t");
    EXPECT_EQ((*report)[20], "\tKaiser W. Beta: \t2147483647");
}

TEST(ProcessingReport, UsesTheDesignsDecimalSeparator) {
    OperatorDesign d = ReadyDesign();
    // The separator comes from this argument; the design is the same one that prints points
    // elsewhere.
    const auto report = BuildProcessingReport(d, "1026", NumberLocale::Comma());
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ((*report)[4], "\tdt: \t\t0,004 s");
    EXPECT_EQ((*report)[5], "\tAmp. Treshold: \t0,28");
    EXPECT_EQ((*report)[9], "\tMin freq.: \t3,162 Hz");
    EXPECT_EQ((*report)[17], "\tc: \t1,235");
}

TEST(ProcessingReport, OnlyReadsTheDesign) {
    const OperatorDesign d = ReadyDesign();
    // Passed as a non-const object, so a write to the design would compile and show up in the
    // comparison.
    OperatorDesign copy = d;
    const auto report = BuildProcessingReport(copy, "1026", NumberLocale::Point());
    EXPECT_TRUE(report.has_value());
    EXPECT_EQ(copy, d);
}

// One scorecard and just the lines it adds after the rest of the report.
struct ScorecardCase {
    const char* name;
    QcScorecard qc;
    std::vector<std::string> lines;
};

// The scorecard follows every other line (the well-log lines are the last of
// them), which stay exactly as a report without it prints them.
TEST(ProcessingReport, ScorecardFollowsTheOtherLines) {
    QcScorecard full;
    full.shapeMisfitDb = 1.23456;
    full.matchedBandHz = std::pair{4.8828125, 41.9921875};
    full.energyKeptPercent = 94.881;
    full.suggestedLengthSamples = 263;
    // Set by hand to agree with the count: 263 samples at 0.004 s are 1.052 s.
    full.suggestedLengthS = 1.052;
    full.phaseDeg = -90.0;
    // Fields in order: log file, inline, crossline, correlation, lag in samples. The second tie is
    // negative, and the expected lines end with the polarity warning although the first tie is
    // positive.
    full.wellTies = {{"/wells/W-1.las", 1012, 2034, 0.81234, -2},
                     {"/wells/W 2.las", 5, 6, -0.5, 3}};
    // An empty scorecard is not the same as no scorecard: it still prints its title and five
    // "none" lines, but no well tie and no warning.
    const std::vector<ScorecardCase> cases = {
        {"Full",
         full,
         {"QC Scorecard:", "\tShape misfit: \t1.235 dB", "\tMatched band: \t4.883 to 41.99 Hz",
          "\tEnergy kept: \t94.88 %", "\tSuggested length: \t263 samples (1.052 s)",
          "\tPhase: \t-90 deg",
          "\tWell tie: \t/wells/W-1.las (inline 1012, crossline 2034): r = 0.8123 at lag -2 "
          "samples",
          "\tWell tie: \t/wells/W 2.las (inline 5, crossline 6): r = -0.5 at lag 3 samples",
          "The result correlates negatively with the impedance at the well: the polarity looks "
          "reversed."}},
        {"NoNumbers",
         QcScorecard{},
         {"QC Scorecard:", "\tShape misfit: \tnone", "\tMatched band: \tnone",
          "\tEnergy kept: \tnone", "\tSuggested length: \tnone", "\tPhase: \tnone"}},
    };
    OperatorDesign d = ReadyDesign();
    d.inputs.WellLogs = WellLogsSource{};
    // Built while Qc is still unset, so it serves as the baseline that each case extends.
    const auto without = BuildProcessingReport(d, "1026", NumberLocale::Point());
    ASSERT_TRUE(without.has_value());
    for (const ScorecardCase& c : cases) {
        d.result.Qc = c.qc;
        const auto report = BuildProcessingReport(d, "1026", NumberLocale::Point());
        ASSERT_TRUE(report.has_value()) << c.name;
        std::vector<std::string> expected = *without;
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(*report, expected) << c.name;
    }
}

// A well's line carries what the time-depth reader cleaned, after a tab; a
// table read as it was leaves the line as it always was.
TEST(ProcessingReport, WellLinesSayWhatTheTableReaderCleaned) {
    OperatorDesign d = ReadyDesign();
    WellLogsSource logs;
    logs.wells.resize(2);
    logs.wells[0].input = {"/wells/a.las", "/wells/a_td.txt", {}};
    logs.wells[1].input = {"/wells/b.las", "/wells/F03-2_TD.txt", {}};
    // The first well keeps its default counts and gets no note. The two counts here also cover the
    // plural "rows" and the singular "row".
    logs.wells[1].timeDepthCleaning.repeatedRows = 2;
    logs.wells[1].timeDepthCleaning.reorderedRows = 1;
    d.inputs.WellLogs = logs;
    const auto report = BuildProcessingReport(d, "1026", NumberLocale::Point());
    ASSERT_TRUE(report.has_value());
    const auto title = std::find(report->begin(), report->end(), "Well Logs:");
    // Guards the indexing below: a missing title gives a distance of 0, and title[2] needs at
    // least 3 entries from the title on.
    ASSERT_GE(std::distance(title, report->end()), 3);
    EXPECT_EQ(title[1], "\t/wells/a.las\t/wells/a_td.txt");
    EXPECT_EQ(title[2], "\t/wells/b.las\t/wells/F03-2_TD.txt\t2 repeated rows kept once, 1 row "
                        "out of depth order placed by depth");
}

} // namespace
} // namespace nivra
