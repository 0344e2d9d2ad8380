// Loading the seismic and the well spectrum files into the design.

#include "engine/design/design_display.h"
#include "engine/design/spectrum_import.h"

#include "engine/core/user_error.h"
#include "engine/design/regression.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace nivra {
namespace {

// Loads small spectra, from text or from files, into an OperatorDesign and checks the points,
// limits, fit and operator they lead to. A seismic load fills the seismic inputs, the amplitude
// threshold, the sample interval and the operator length; a well load fills the logarithmic
// points, the regression limits and the fit. The load that leaves both kinds present also runs the
// design. Loads that fail while reading must leave the design equal to a copy taken before,
// whereas a failing design run keeps the finished load. Expected messages are compared in full, so
// their wording is part of what is tested.
constexpr double kSpectrumImportTolerance = 1e-12;

// A default-constructed design with nothing loaded. The decimal separator is not part of it; each
// load gets its NumberLocale as an argument.
OperatorDesign PointDesign() {
    OperatorDesign design;
    return design;
}

// NIVRA_TEST_DATA_DIR is a macro the build has to define as a string literal.
std::string Fixture(const std::string& name) {
    return std::string(NIVRA_TEST_DATA_DIR) + "/import/" + name;
}

// The message of the UserError that `load` throws, or nothing when it returns.
std::optional<std::string> ErrorOf(const std::function<void()>& load) {
    // Only UserError is turned into a result. Another kind of exception leaves this function and
    // fails the test, so an unexpected failure cannot pass for an expected message.
    try {
        load();
    } catch (const UserError& e) {
        // The text is copied, since the exception it belongs to ends with the handler.
        return std::string(e.what());
    }
    return std::nullopt;
}

// Levels -20 dB .. 0 dB: amplitudes 0.1 .. 1.
const std::string kSeismicA = "10\t-20\n20\t-6\n30\t0\n40\t-10\n";
// Differs from kSeismicA in its number of lines, 3 against 4, and in its first frequency, 5 Hz
// against 10 Hz, so a test can tell which of the two a design holds.
const std::string kSeismicB = "5\t-3\n15\t-9\n25\t-1\n";
// log10 f = 1, 1.5, 2 and log10 amplitude = -1, -1.5, -2.
const std::string kWellA = "10\t-20\n31.622776601683793\t-30\n100\t-40\n";
// Four points that lie on no single line: log10 f = 0, 1, 2, 3 and log10 amplitude = 0, -0.5,
// -1.5, -1.5. Their fit has slope -0.55 against -1 for kWellA, so a fit left over from the other
// file shows.
const std::string kWellB = "1\t0\n10\t-10\n100\t-30\n1000\t-30\n";

// Checks all that a seismic load derives from kSeismicA and nothing of the well side, so it also
// serves designs that have a well loaded. An ASSERT in here ends this helper only; the calling
// test goes on.
void ExpectSeismicA(const OperatorDesign& d) {
    const PointList& amplitude = d.inputs.SeismicSpectrum;
    ASSERT_EQ(amplitude.Count(), 4u);
    // 10^(dB/20) worked out by hand.
    const double expected[] = {0.1, 0.501187233627272, 1.0, 0.316227766016838};
    const double frequencies[] = {10.0, 20.0, 30.0, 40.0};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(amplitude.Point(i).x, frequencies[i]);
        EXPECT_NEAR(amplitude.Point(i).y, expected[i], kSpectrumImportTolerance);
    }
    // One fifth of the way from 0.1 to 1.
    EXPECT_NEAR(d.settings.AmplitudeThreshold, 0.28, kSpectrumImportTolerance);

    const PointList& normalised = d.inputs.SeismicSpectrumNormalised;
    ASSERT_EQ(normalised.Count(), 4u);
    // Each amplitude less the smallest, divided by the range 0.9: for 20 Hz (0.501187 - 0.1) / 0.9
    // = 0.445764.
    const double scaled[] = {0.0, 0.445763592919191, 1.0, 0.240253073352042};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(normalised.Point(i).x, frequencies[i]);
        EXPECT_NEAR(normalised.Point(i).y, scaled[i], kSpectrumImportTolerance);
    }
    // Exact comparison holds here: the smallest amplitude less itself is 0, and the range divided
    // by itself is 1.
    EXPECT_EQ(normalised.MinY(), 0.0);
    EXPECT_EQ(normalised.MaxY(), 1.0);

    // Last frequency 40 Hz, 4 lines.
    EXPECT_DOUBLE_EQ(d.inputs.SampleInterval, 0.0125);
    EXPECT_DOUBLE_EQ(d.settings.LengthStart, -0.0625);
    EXPECT_DOUBLE_EQ(d.settings.LengthEnd, 0.05);
    EXPECT_TRUE(d.inputs.SeismicLoaded);
}

TEST(SeismicLoad, CrLfFileGivesAmplitudesThresholdAndScaledSpectrum) {
    OperatorDesign design = PointDesign();
    const std::string path = Fixture("seismic_crlf.txt");
    LoadSeismicSpectrum(design, path, NumberLocale::Point());
    // The fixture must hold the same four lines as kSeismicA, ended by CR LF.
    ExpectSeismicA(design);
    EXPECT_EQ(design.inputs.SeismicFileName, path);
    EXPECT_FALSE(design.inputs.WellLoaded);
}

TEST(SeismicLoad, TextLoadGivesTheSameAsTheFile) {
    OperatorDesign fromFile = PointDesign();
    LoadSeismicSpectrum(fromFile, Fixture("seismic_crlf.txt"), NumberLocale::Point());
    OperatorDesign fromText = PointDesign();
    // The text is given the fixture's path as its name, because the name is stored in the design
    // and would otherwise make the two differ.
    LoadSeismicSpectrumText(fromText, kSeismicA, Fixture("seismic_crlf.txt"),
                            NumberLocale::Point());
    EXPECT_TRUE(fromFile == fromText);
}

TEST(SeismicLoad, HundredLinesToTwoHundredFiftyHertzGiveTwoMillisecondSampling) {
    std::string text;
    // Lines from 2.5 Hz to 250 Hz in steps of 2.5 Hz, falling from -0.1 dB to -10 dB. The last one
    // gives dt = 1 / (2 * 250) = 0.002 s.
    for (int i = 1; i <= 100; ++i) {
        text += std::to_string(2.5 * i) + "\t" + std::to_string(-0.1 * i) + "\n";
    }
    OperatorDesign design = PointDesign();
    LoadSeismicSpectrumText(design, text, "hundred.txt", NumberLocale::Point());
    EXPECT_EQ(design.inputs.SeismicSpectrum.Count(), 100u);
    EXPECT_NEAR(design.inputs.SampleInterval, 0.002, kSpectrumImportTolerance);
    // One interval further out at the start: -(100 + 1) * 2 ms.
    EXPECT_NEAR(design.settings.LengthStart, -0.202, kSpectrumImportTolerance);
    EXPECT_NEAR(design.settings.LengthEnd, 0.2, kSpectrumImportTolerance);
}

TEST(SeismicLoad, ZeroHertzFirstLineIsKept) {
    OperatorDesign design = PointDesign();
    // A seismic spectrum keeps its 0 Hz line, where a well spectrum skips it. Only a last
    // frequency of 0 is refused, because the sample interval is derived from that one.
    LoadSeismicSpectrumText(design, "0\t0\n10\t-20\n20\t-40\n", "zero.txt", NumberLocale::Point());
    ASSERT_EQ(design.inputs.SeismicSpectrum.Count(), 3u);
    EXPECT_EQ(design.inputs.SeismicSpectrum.Point(0).x, 0.0);
    EXPECT_EQ(design.inputs.SeismicSpectrumNormalised.Point(0).x, 0.0);
    // Its amplitude 1 is the largest: range 0.01 .. 1.
    EXPECT_NEAR(design.settings.AmplitudeThreshold, 0.01 + 0.2 * 0.99, kSpectrumImportTolerance);
    EXPECT_EQ(design.inputs.SeismicSpectrumNormalised.Point(0).y, 1.0);
    EXPECT_EQ(design.inputs.SeismicSpectrumNormalised.Point(2).y, 0.0);
}

TEST(SeismicLoad, LastLineInFileOrderSetsTheSampleInterval) {
    OperatorDesign design = PointDesign();
    // With 25 Hz last, dt = 1 / (2 * 25) = 0.02 s. Taking the largest frequency would give 0.01 s.
    LoadSeismicSpectrumText(design, "10\t0\n50\t-6\n25\t-20\n", "unsorted.txt",
                            NumberLocale::Point());
    // 25 Hz is last, although 50 Hz is the largest: points stay in file order.
    EXPECT_DOUBLE_EQ(design.inputs.SampleInterval, 0.02);
    EXPECT_EQ(design.inputs.SeismicSpectrum.Point(1).x, 50.0);
    EXPECT_EQ(design.inputs.SeismicSpectrum.Point(2).x, 25.0);
}

TEST(SeismicLoad, CrOnlyBreaksExtraWordsLeadingTabsAndBlanksAroundNumbers) {
    const testing::TempFolder dir;
    // The first line starts with a TAB and ends in a third word, the second has blanks around its
    // numbers, the third has three TABs between them. All must read as plain frequency and level
    // pairs, and the CR at the end must not open a fourth line.
    const std::string path = dir.Write("cr.txt", "\t10\t-20\textra words\r 20 \t -6 \r30\t\t\t0\r");
    OperatorDesign design = PointDesign();
    LoadSeismicSpectrum(design, path, NumberLocale::Point());
    ASSERT_EQ(design.inputs.SeismicSpectrum.Count(), 3u);
    EXPECT_EQ(design.inputs.SeismicSpectrum.Point(1).x, 20.0);
    EXPECT_NEAR(design.inputs.SeismicSpectrum.Point(1).y, 0.501187233627272,
                kSpectrumImportTolerance);
    // 0 dB is 10^0, which gives exactly 1, so no tolerance is needed.
    EXPECT_EQ(design.inputs.SeismicSpectrum.Point(2).y, 1.0);
    EXPECT_EQ(design.inputs.SeismicFileName, path);
}

TEST(SeismicLoad, CommaLocaleReadsCommaDecimals) {
    OperatorDesign design;
    LoadSeismicSpectrumText(design, "10,5\t-20\n20\t-6,5\n31,25\t0\n", "comma.txt",
                            NumberLocale::Comma());
    ASSERT_EQ(design.inputs.SeismicSpectrum.Count(), 3u);
    EXPECT_EQ(design.inputs.SeismicSpectrum.Point(0).x, 10.5);
    // The last frequency reads as 31.25 Hz, and twice that is 62.5.
    EXPECT_DOUBLE_EQ(design.inputs.SampleInterval, 1.0 / 62.5);

    OperatorDesign pointFile;
    // The frequency "10" reads under either separator, so the level is the first text refused, and
    // the message quotes it as it stands in the file.
    EXPECT_EQ(ErrorOf([&] {
                  LoadSeismicSpectrumText(pointFile, "10\t-20.5\n", "p.txt", NumberLocale::Comma());
              }),
              "\"-20.5\" is an invalid float (seismic spectrum \"p.txt\", line 1: expected "
              "frequency TAB level, decimal separator \",\")");
}

TEST(SeismicLoad, LevelThatUnderflowsGivesAmplitudeZero) {
    // Linear amplitudes may be 0; only the well's logarithm needs them positive.
    OperatorDesign design = PointDesign();
    // -20000 dB asks for 10^-1000, far below the smallest double, so the amplitude becomes 0. The
    // range is then 0 .. 1 and the threshold 0 + 0.2 * 1 = 0.2.
    LoadSeismicSpectrumText(design, "10\t-20000\n20\t0\n30\t-6\n", "quiet.txt",
                            NumberLocale::Point());
    EXPECT_EQ(design.inputs.SeismicSpectrum.Point(0).y, 0.0);
    EXPECT_NEAR(design.settings.AmplitudeThreshold, 0.2, kSpectrumImportTolerance);
}

TEST(WellLoad, SkipsZeroFrequenciesAndTakesLogarithms) {
    OperatorDesign design = PointDesign();
    const std::string path = Fixture("well_zero_frequencies.txt");
    LoadWellSpectrum(design, path, NumberLocale::Point());
    // "0", "0.0", "-0" and a bare "0" are skipped; 0.001 Hz is a point.
    const PointList& well = design.inputs.WellSpectrumLog10;
    // Points stay in file order: 0.001 Hz, 100 Hz, 10 Hz, giving X -3, 2, 1. The limits checked
    // below are therefore the smallest and largest X and not the first and last point.
    ASSERT_EQ(well.Count(), 3u);
    EXPECT_NEAR(well.Point(0).x, -3.0, kSpectrumImportTolerance);
    EXPECT_NEAR(well.Point(0).y, -2.0, kSpectrumImportTolerance);
    // 100 Hz -> X 2; -40 dB -> Y -2.
    EXPECT_NEAR(well.Point(1).x, 2.0, kSpectrumImportTolerance);
    EXPECT_NEAR(well.Point(1).y, -2.0, kSpectrumImportTolerance);
    EXPECT_NEAR(well.Point(2).x, 1.0, kSpectrumImportTolerance);
    EXPECT_NEAR(well.Point(2).y, -1.0, kSpectrumImportTolerance);
    // A load fits every point, those on the limits too. SelectRegressionPoints, by contrast,
    // leaves out points that lie on a limit.
    EXPECT_TRUE(design.result.WellFitPointsLog10 == well);
    EXPECT_EQ(design.settings.RegressionLowLog10, well.MinX());
    EXPECT_EQ(design.settings.RegressionHighLog10, well.MaxX());
    EXPECT_TRUE(design.inputs.WellLoaded);
    EXPECT_FALSE(design.inputs.SeismicLoaded);
    EXPECT_EQ(design.inputs.WellFileName, path);
    // The fit of every point, worked by hand: X -3, 2, 1; Y -2, -2, -1.
    // Mean X 0, mean Y -5/3, Sxy 1, Sxx 14.
    EXPECT_TRUE(design.result.FitValid);
    // Sxy is the sum of X times (Y - mean Y): -3 * -1/3 + 2 * -1/3 + 1 * 2/3 = 1. Sxx is 9 + 4 + 1
    // = 14. As the mean of X is 0, the intercept is the mean of Y.
    EXPECT_NEAR(design.result.FitSlope, 1.0 / 14.0, kSpectrumImportTolerance);
    EXPECT_NEAR(design.result.FitIntercept, -5.0 / 3.0, kSpectrumImportTolerance);
}

TEST(WellLoad, FitCoversTheWholeSpectrumIncludingTheExtremePoints) {
    OperatorDesign design = PointDesign();
    // The three points satisfy Y = -X, so the fit must give slope -1 and intercept 0. Dropping the
    // two end points would leave a single point and no slope.
    LoadWellSpectrumText(design, kWellA, "well.txt", NumberLocale::Point());
    EXPECT_NEAR(design.settings.RegressionLowLog10, 1.0, kSpectrumImportTolerance);
    EXPECT_NEAR(design.settings.RegressionHighLog10, 2.0, kSpectrumImportTolerance);
    EXPECT_EQ(design.result.WellFitPointsLog10.Count(), 3u);
    EXPECT_TRUE(design.result.FitValid);
    EXPECT_NEAR(design.result.FitSlope, -1.0, kSpectrumImportTolerance);
    EXPECT_NEAR(design.result.FitIntercept, 0.0, kSpectrumImportTolerance);
}

TEST(WellLoad, ZeroFrequencyLineIsSkippedBeforeItsLevelIsRead) {
    OperatorDesign design = PointDesign();
    // One 0 Hz line has words for a level and the next has no level at all. Either would be
    // refused at another frequency; here both lines are passed over and the last two make the
    // points.
    LoadWellSpectrumText(design, "0\tnot a level\n0\n10\t-20\n100\t-40\n", "well.txt",
                         NumberLocale::Point());
    EXPECT_EQ(design.inputs.WellSpectrumLog10.Count(), 2u);
}

TEST(WellLoad, TwoPointsAtOneFrequencyLoadWithoutAFit) {
    OperatorDesign design = PointDesign();
    // Both points have X = 1, so the spread in X is 0 and no slope exists. That leaves the fit
    // invalid but is no error of the load.
    LoadWellSpectrumText(design, "10\t-20\n10\t-30\n", "well.txt", NumberLocale::Point());
    EXPECT_TRUE(design.inputs.WellLoaded);
    EXPECT_EQ(design.inputs.WellSpectrumLog10.Count(), 2u);
    EXPECT_FALSE(design.result.FitValid);
}

TEST(WellLoad, CompletingThePairRunsTheDesign) {
    OperatorDesign design = PointDesign();
    LoadSeismicSpectrumText(design, kSeismicA, "s.txt", NumberLocale::Point());
    // One spectrum alone gives no operator, so the points found below come from the run that the
    // well load starts.
    ASSERT_EQ(design.result.Operator.Count(), 0u);
    DesignRunProgress run;
    LoadWellSpectrumText(design, kWellA, "w.txt", NumberLocale::Point(), &run);
    EXPECT_TRUE(run.completed);
    EXPECT_TRUE(design.result.OperatorDesigned);
    // The trend has one point for each of the 4 seismic lines, although the well spectrum itself
    // has 3 points.
    EXPECT_EQ(design.result.WellTrend.Count(), 4u);
    EXPECT_EQ(design.result.Operator.Count(), 8u);
    // 2 * LengthEnd / dt: the 4 lines the seismic load set.
    EXPECT_EQ(design.result.OperatorSamples, 8);
}

// ---- Load state table -------------------------------------------------------

enum class ImportKind { Seismic, Well };

// The fixed names "seismic.txt" and "well.txt" appear in the expected messages of the FailingLoad
// cases, so changing them here means changing those too.
void Load(OperatorDesign& design, ImportKind kind, const std::string& text) {
    if (kind == ImportKind::Seismic) {
        LoadSeismicSpectrumText(design, text, "seismic.txt", NumberLocale::Point());
    } else {
        LoadWellSpectrumText(design, text, "well.txt", NumberLocale::Point());
    }
}

// One row of the load table: the loads made first, the load under test, and the state the design
// must then be in.
struct StateCase {
    const char* name;
    // Loaded in this order. The file under test is the B text of its kind, so it can be told from
    // what was there before.
    std::vector<ImportKind> earlier; // loaded with kSeismicA / kWellA
    ImportKind load;                 // loaded with kSeismicB / kWellB
    bool seismicLoaded;
    bool wellLoaded;
    // True just where both kinds are present after the last load.
    bool designRun;
};

// GoogleTest prints the parameter through this operator; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const StateCase& c) {
    return os << c.name;
}

class LoadStates : public ::testing::TestWithParam<StateCase> {};

// Runs the earlier loads and the last one, then checks flags, lists and fit separately for each
// kind, so that a load which disturbs the other kind is noticed.
TEST_P(LoadStates, EndWithTheExpectedFlagsListsAndRun) {
    const StateCase& c = GetParam();
    OperatorDesign design = PointDesign();
    for (const ImportKind kind : c.earlier) {
        Load(design, kind, kind == ImportKind::Seismic ? kSeismicA : kWellA);
    }
    Load(design, c.load, c.load == ImportKind::Seismic ? kSeismicB : kWellB);

    EXPECT_EQ(design.inputs.SeismicLoaded, c.seismicLoaded);
    EXPECT_EQ(design.inputs.WellLoaded, c.wellLoaded);

    // Each loaded kind holds exactly its latest file; a kind not loaded holds nothing.
    if (c.seismicLoaded) {
        // The seismic points are those of kSeismicB only if the last load was seismic. If it was a
        // well load, they come from an earlier kSeismicA and must still be there: 4 points, the
        // first at 10 Hz.
        const bool latestIsB = c.load == ImportKind::Seismic;
        EXPECT_EQ(design.inputs.SeismicSpectrum.Count(), latestIsB ? 3u : 4u);
        EXPECT_EQ(design.inputs.SeismicSpectrumNormalised.Count(), latestIsB ? 3u : 4u);
        EXPECT_EQ(design.inputs.SeismicSpectrum.Point(0).x, latestIsB ? 5.0 : 10.0);
    } else {
        EXPECT_EQ(design.inputs.SeismicSpectrum.Count(), 0u);
        EXPECT_EQ(design.inputs.SeismicSpectrumNormalised.Count(), 0u);
    }
    if (c.wellLoaded) {
        // The same for the well side: 4 points mean kWellB, 3 mean kWellA.
        const bool latestIsB = c.load == ImportKind::Well;
        EXPECT_EQ(design.inputs.WellSpectrumLog10.Count(), latestIsB ? 4u : 3u);
        // No limit is moved in this table, so the fit points are the whole well spectrum,
        // whichever kind was loaded last.
        EXPECT_TRUE(design.result.WellFitPointsLog10 == design.inputs.WellSpectrumLog10);
        EXPECT_TRUE(design.result.FitValid);
    } else {
        EXPECT_EQ(design.inputs.WellSpectrumLog10.Count(), 0u);
        EXPECT_EQ(design.result.WellFitPointsLog10.Count(), 0u);
        EXPECT_FALSE(design.result.FitValid);
    }

    EXPECT_EQ(design.result.OperatorDesigned, c.designRun);
    if (c.designRun) {
        // The trend is matched to the seismic frequencies, so it has 3 or 4 points depending on
        // the seismic file now loaded.
        EXPECT_EQ(design.result.WellTrend.Count(), design.inputs.SeismicSpectrumNormalised.Count());
        EXPECT_GT(design.result.RawOperatorNormalised.Count(), 0u);
        EXPECT_GT(design.result.Operator.Count(), 0u);
    } else {
        // Without a run, none of the lists that a run fills may hold points.
        EXPECT_EQ(design.result.WellTrend.Count(), 0u);
        EXPECT_EQ(design.result.RawOperatorNormalised.Count(), 0u);
        EXPECT_EQ(design.result.Operator.Count(), 0u);
        EXPECT_EQ(design.result.OperatorSpectrum.Count(), 0u);
        EXPECT_EQ(DisplayOf(design.result).KaiserCurve.Count(), 0u);
        EXPECT_EQ(design.result.QcCorrectedSpectrum.Count(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoadStates,
    ::testing::Values(
        StateCase{"NothingThenSeismic", {}, ImportKind::Seismic, true, false, false},
        StateCase{"NothingThenWell", {}, ImportKind::Well, false, true, false},
        // Whichever load completes the pair runs the design.
        StateCase{"SeismicThenWell", {ImportKind::Seismic}, ImportKind::Well, true, true, true},
        StateCase{"WellThenSeismic", {ImportKind::Well}, ImportKind::Seismic, true, true, true},
        // A reload replaces its own kind only and designs anew.
        StateCase{"BothThenSeismic",
                  {ImportKind::Well, ImportKind::Seismic},
                  ImportKind::Seismic,
                  true,
                  true,
                  true},
        StateCase{"BothThenWell",
                  {ImportKind::Well, ImportKind::Seismic},
                  ImportKind::Well,
                  true,
                  true,
                  true},
        // Reloading the only loaded kind replaces its points.
        StateCase{
            "SeismicThenSeismic", {ImportKind::Seismic}, ImportKind::Seismic, true, false, false},
        StateCase{"WellThenWell", {ImportKind::Well}, ImportKind::Well, false, true, false}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return info.param.name; });

// A plain TEST may share its name with the parameterised class above: the cases of that class run
// under the prefix "Table/", so the two suites stay apart. kSeismicB comes first, and since
// ExpectSeismicA checks counts and every derived value, leftovers of it would show.
TEST(LoadStates, SeismicReloadDerivesEverythingFromTheNewFile) {
    OperatorDesign design = PointDesign();
    LoadSeismicSpectrumText(design, kSeismicB, "first.txt", NumberLocale::Point());
    LoadSeismicSpectrumText(design, kSeismicA, "second.txt", NumberLocale::Point());
    ExpectSeismicA(design);
    EXPECT_EQ(design.inputs.SeismicFileName, "second.txt");
}

TEST(LoadStates, WellReloadFitsTheNewFileOnly) {
    OperatorDesign design = PointDesign();
    // This first load sets limits 0 and 3 and a slope of -0.55. All three must give way to the
    // values of kWellA.
    LoadWellSpectrumText(design, kWellB, "first.txt", NumberLocale::Point());
    LoadWellSpectrumText(design, kWellA, "second.txt", NumberLocale::Point());
    ASSERT_EQ(design.inputs.WellSpectrumLog10.Count(), 3u);
    EXPECT_NEAR(design.settings.RegressionLowLog10, 1.0, kSpectrumImportTolerance);
    EXPECT_NEAR(design.settings.RegressionHighLog10, 2.0, kSpectrumImportTolerance);
    EXPECT_NEAR(design.result.FitSlope, -1.0, kSpectrumImportTolerance);
    EXPECT_EQ(design.inputs.WellFileName, "second.txt");
}

// A reload leaves the other kind's spectrum, fit points, fit, limits and file
// name as the user left them, and the design runs on the new pair.
TEST(LoadStates, SeismicReloadKeepsTheWellSideAndDesignsAnew) {
    OperatorDesign design = PointDesign();
    // On loading, the limits are log10 of 1 Hz and 1000 Hz, 0 and 3. The upper one stays, which is
    // why the 1000 Hz point lies on a limit once the points are selected.
    LoadWellSpectrumText(design, kWellB, "w.txt", NumberLocale::Point());
    LoadSeismicSpectrumText(design, kSeismicA, "s.txt", NumberLocale::Point());
    // Fits 10 and 100 Hz only: points on a limit are left out.
    design.settings.RegressionLowLog10 = 0.5;
    // The selection uses the new limit and the design then runs on it. Both must come before the
    // copy, so that the copy holds the state the reload has to keep.
    SelectRegressionPoints(design);
    RecomputeDesign(design, NumberLocale::Point());
    const OperatorDesign wellSide = design;

    LoadSeismicSpectrumText(design, kSeismicB, "s2.txt", NumberLocale::Point());

    EXPECT_TRUE(BothSpectraLoaded(design));
    EXPECT_TRUE(design.inputs.WellSpectrumLog10 == wellSide.inputs.WellSpectrumLog10);
    EXPECT_TRUE(design.result.WellFitPointsLog10 == wellSide.result.WellFitPointsLog10);
    // Two points, not the four of the file: the seismic load must not select the points again from
    // the whole spectrum.
    EXPECT_EQ(design.result.WellFitPointsLog10.Count(), 2u);
    EXPECT_EQ(design.settings.RegressionLowLog10, 0.5);
    EXPECT_EQ(design.settings.RegressionHighLog10, wellSide.settings.RegressionHighLog10);
    EXPECT_EQ(design.result.FitSlope, wellSide.result.FitSlope);
    EXPECT_EQ(design.result.FitIntercept, wellSide.result.FitIntercept);
    EXPECT_EQ(design.inputs.WellFileName, "w.txt");
    EXPECT_EQ(design.inputs.SeismicFileName, "s2.txt");
    EXPECT_TRUE(design.result.OperatorDesigned);
    // One point for each line of kSeismicB, which shows that the run used the new file.
    EXPECT_EQ(design.result.QcCorrectedSpectrum.Count(), 3u);
}

TEST(LoadStates, WellReloadKeepsTheSeismicSideAndDesignsAnew) {
    OperatorDesign design = PointDesign();
    LoadWellSpectrumText(design, kWellB, "w.txt", NumberLocale::Point());
    LoadSeismicSpectrumText(design, kSeismicA, "s.txt", NumberLocale::Point());
    design.settings.AmplitudeThreshold = 0.5; // moved by the user
    // The load had set 0.05 and a threshold of 0.28. Values that differ from the loaded ones are
    // needed to show that a well reload does not derive them again.
    design.settings.LengthEnd = 0.025;
    // The copy is taken after the two edits, so it holds the settings as the user left them.
    const OperatorDesign seismicSide = design;

    LoadWellSpectrumText(design, kWellA, "w2.txt", NumberLocale::Point());

    EXPECT_TRUE(BothSpectraLoaded(design));
    EXPECT_TRUE(design.inputs.SeismicSpectrum == seismicSide.inputs.SeismicSpectrum);
    EXPECT_EQ(design.settings.AmplitudeThreshold, 0.5);
    EXPECT_EQ(design.settings.LengthStart, seismicSide.settings.LengthStart);
    EXPECT_EQ(design.settings.LengthEnd, 0.025);
    EXPECT_EQ(design.inputs.SeismicFileName, "s.txt");
    EXPECT_EQ(design.inputs.WellFileName, "w2.txt");
    // The new well file's limits and fit cover its whole spectrum.
    EXPECT_NEAR(design.settings.RegressionLowLog10, 1.0, kSpectrumImportTolerance);
    EXPECT_NEAR(design.settings.RegressionHighLog10, 2.0, kSpectrumImportTolerance);
    EXPECT_NEAR(design.result.FitSlope, -1.0, kSpectrumImportTolerance);
    EXPECT_TRUE(design.result.OperatorDesigned);
    // 2 * LengthEnd / dt with dt = 12.5 ms.
    EXPECT_EQ(design.result.OperatorSamples, 4);
}

TEST(LoadStates, ALoadAfterAFailedOneHoldsOnlyItsOwnFile) {
    OperatorDesign design = PointDesign();
    EXPECT_TRUE(ErrorOf([&] {
                    // The first two lines are good and the third is not. Points kept from them
                    // would make the count after the next load 6, not the 4 that ExpectSeismicA
                    // asks for.
                    LoadSeismicSpectrumText(design, "1\t0\n2\t-6\nbad\t0\n", "x",
                                            NumberLocale::Point());
                }).has_value());
    LoadSeismicSpectrumText(design, kSeismicA, "good.txt", NumberLocale::Point());
    ExpectSeismicA(design);
}

TEST(LoadStates, AFailingDesignRunAfterACompleteLoadKeepsTheLoad) {
    // The load itself succeeded; the run it ends with reports its own error.
    OperatorDesign design = PointDesign();
    LoadWellSpectrumText(design, kWellA, "w.txt", NumberLocale::Point());
    // This text is not looked at while a spectrum is read; it is refused when the run starts. The
    // well load before it could not show the error, since one spectrum alone starts no run.
    design.settings.RunBetaText = "abc";
    DesignRunProgress run;
    EXPECT_EQ(ErrorOf([&] {
                  LoadSeismicSpectrumText(design, kSeismicA, "s.txt", NumberLocale::Point(), &run);
              }),
              "\"abc\" is an invalid float");
    // Tells an error of the run from an error of the load. The message differs too: load errors go
    // on to name the file and line in brackets, this one does not.
    EXPECT_TRUE(run.started);
    EXPECT_TRUE(BothSpectraLoaded(design));
    ExpectSeismicA(design);
    EXPECT_EQ(design.inputs.SeismicFileName, "s.txt");
    EXPECT_FALSE(design.result.OperatorDesigned);
    // The stop reason is the same text as the thrown message, so the design itself still says why
    // it has no operator.
    EXPECT_EQ(design.result.DesignStopReason, "\"abc\" is an invalid float");

    // The same for a well load that completes the pair.
    EXPECT_EQ(ErrorOf([&] {
                  // kWellB replaces kWellA although the run fails again, which the 4 points and
                  // the new name below show.
                  LoadWellSpectrumText(design, kWellB, "w2.txt", NumberLocale::Point(), &run);
              }),
              "\"abc\" is an invalid float");
    EXPECT_TRUE(run.started);
    EXPECT_EQ(design.inputs.WellSpectrumLog10.Count(), 4u);
    EXPECT_EQ(design.inputs.WellFileName, "w2.txt");
}

// ---- Failing loads -----------------------------------------------------------

struct SpectrumImportErrorCase {
    const char* name;
    ImportKind kind;
    std::string text;
    // The whole message, compared exactly, with the file name that Load gives to this kind.
    std::string message;
};

std::ostream& operator<<(std::ostream& os, const SpectrumImportErrorCase& c) {
    return os << c.name;
}

// Designs in each load state, to show that a failing load changes none of them.
std::vector<std::pair<std::string, OperatorDesign>> StartingDesigns() {
    std::vector<std::pair<std::string, OperatorDesign>> designs;
    designs.emplace_back("nothing loaded", PointDesign());
    OperatorDesign seismic = PointDesign();
    LoadSeismicSpectrumText(seismic, kSeismicA, "s.txt", NumberLocale::Point());
    designs.emplace_back("seismic only", seismic);
    OperatorDesign well = PointDesign();
    LoadWellSpectrumText(well, kWellA, "w.txt", NumberLocale::Point());
    designs.emplace_back("well only", well);
    // Starts from the copy with the well loaded, so the seismic load completes the pair. This
    // design therefore holds a finished run, and a failing load must leave those results alone
    // too.
    OperatorDesign both = well;
    LoadSeismicSpectrumText(both, kSeismicA, "s.txt", NumberLocale::Point());
    designs.emplace_back("both loaded", both);
    return designs;
}

class FailingLoad : public ::testing::TestWithParam<SpectrumImportErrorCase> {};

// Tries each bad text on all four starting designs, because a design with spectra and results has
// more to lose than an empty one.
TEST_P(FailingLoad, ThrowsItsMessageAndLeavesTheDesignAsItWas) {
    const SpectrumImportErrorCase& c = GetParam();
    for (auto& [state, design] : StartingDesigns()) {
        // Taken before the load and compared as a whole afterwards, so a change to a field that no
        // test names is noticed as well.
        const OperatorDesign before = design;
        EXPECT_EQ(ErrorOf([&] { Load(design, c.kind, c.text); }), c.message) << state;
        EXPECT_TRUE(design == before) << state;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Seismic, FailingLoad,
    ::testing::Values(
        SpectrumImportErrorCase{
            "EmptyFile", ImportKind::Seismic, "",
            "Invalid floating point operation (seismic spectrum \"seismic.txt\" is empty)"},
        SpectrumImportErrorCase{
            "AllAmplitudesEqual", ImportKind::Seismic, "10\t-6\n20\t-6\n30\t-6\n",
            "Invalid floating point operation (seismic spectrum \"seismic.txt\": every level is "
            "the same, so the spectrum has no range)"},
        SpectrumImportErrorCase{
            "LastFrequencyZero", ImportKind::Seismic, "10\t-20\n20\t-6\n0\t0\n",
            "Division by zero (seismic spectrum \"seismic.txt\", line 3: the last frequency is "
            "0 Hz, and it sets the Nyquist frequency)"},
        SpectrumImportErrorCase{
            "TrailingDoubleBreak", ImportKind::Seismic, "10\t-20\n20\t-6\n30\t0\n\n",
            "\"\" is an invalid float (seismic spectrum \"seismic.txt\", line 4: expected "
            "frequency TAB level, decimal separator \".\")"},
        SpectrumImportErrorCase{
            "EmptyLineInside", ImportKind::Seismic, "10\t-20\n\n30\t0\n",
            "\"\" is an invalid float (seismic spectrum \"seismic.txt\", line 2: expected "
            "frequency TAB level, decimal separator \".\")"},
        SpectrumImportErrorCase{
            "BlanksInsteadOfTab", ImportKind::Seismic, "10 -20\n20 -6\n",
            "\"10 -20\" is an invalid float (seismic spectrum \"seismic.txt\", line 1: "
            "expected frequency TAB level, decimal separator \".\")"},
        SpectrumImportErrorCase{
            "HeaderLine", ImportKind::Seismic, "Freq\tdB\n10\t-20\n20\t0\n",
            "\"Freq\" is an invalid float (seismic spectrum \"seismic.txt\", line 1: "
            "expected frequency TAB level, decimal separator \".\")"},
        SpectrumImportErrorCase{
            "MissingLevel", ImportKind::Seismic, "10\t-20\n20\n",
            "\"\" is an invalid float (seismic spectrum \"seismic.txt\", line 2: expected "
            "frequency TAB level, decimal separator \".\")"},
        SpectrumImportErrorCase{
            "BadLevelOnLastLine", ImportKind::Seismic, "10\t-20\n20\t-6\n30\t0 dB\n",
            "\"0 dB\" is an invalid float (seismic spectrum \"seismic.txt\", line 3: "
            "expected frequency TAB level, decimal separator \".\")"},
        SpectrumImportErrorCase{
            "CommaUnderPointLocale", ImportKind::Seismic, "10\t-20\n20\t-6,5\n",
            "\"-6,5\" is an invalid float (seismic spectrum \"seismic.txt\", line 2: "
            "expected frequency TAB level, decimal separator \".\")"},
        SpectrumImportErrorCase{
            "AmplitudeOverflows", ImportKind::Seismic, "10\t-20\n20\t7000\n",
            "Floating point overflow (seismic spectrum \"seismic.txt\", line 2: the level is too "
            "high to give an amplitude)"},
        SpectrumImportErrorCase{
            "SampleIntervalOverflows", ImportKind::Seismic, "10\t-20\n1e-320\t0\n",
            "Floating point overflow (seismic spectrum \"seismic.txt\", line 2: the last frequency "
            "is too close to 0 Hz to give a sample interval)"},
        SpectrumImportErrorCase{
            "TwiceLastFrequencyOverflows", ImportKind::Seismic, "10\t-20\n1e308\t0\n",
            "Floating point overflow (seismic spectrum \"seismic.txt\", line 2: the last frequency "
            "is too large to give a sample interval)"}),
    [](const ::testing::TestParamInfo<SpectrumImportErrorCase>& info) { return info.param.name; });

// Several case names also occur in the seismic table; the prefixes "Seismic" and "Well" keep the
// test names apart. -20000 dB, which a seismic spectrum accepts as amplitude 0, is an error here
// because 0 has no logarithm. An empty line is not taken for a 0 Hz line: its frequency is the
// empty text, which is refused as a number.
INSTANTIATE_TEST_SUITE_P(
    Well, FailingLoad,
    ::testing::Values(
        SpectrumImportErrorCase{"NegativeFrequency", ImportKind::Well, "10\t-20\n-5\t-20\n",
                                "Invalid floating point operation (well spectrum \"well.txt\", "
                                "line 2: the frequency is negative, "
                                "and only a positive one has a logarithm)"},
        // The level is read before the logarithm is taken.
        SpectrumImportErrorCase{"NegativeFrequencyBadLevel", ImportKind::Well, "-5\tabc\n",
                                "\"abc\" is an invalid float (well spectrum \"well.txt\", line 1: "
                                "expected frequency TAB level, decimal separator \".\")"},
        SpectrumImportErrorCase{"OnlyZeroFrequencies", ImportKind::Well,
                                "0\t-20\n0.0\t-10\n-0\t-5\n",
                                "The well spectrum has no line with a non-zero frequency (well "
                                "spectrum \"well.txt\": every line "
                                "is at 0 Hz, and 0 Hz lines are skipped)"},
        SpectrumImportErrorCase{"EmptyFile", ImportKind::Well, "",
                                "The well spectrum has no line with a non-zero frequency (well "
                                "spectrum \"well.txt\" is empty)"},
        SpectrumImportErrorCase{"AmplitudeUnderflows", ImportKind::Well, "10\t-20\n100\t-20000\n",
                                "Division by zero (well spectrum \"well.txt\", line 2: the level "
                                "is too low to give an amplitude)"},
        SpectrumImportErrorCase{"AmplitudeOverflows", ImportKind::Well, "10\t7000\n",
                                "Floating point overflow (well spectrum \"well.txt\", line 1: the "
                                "level is too high to give an "
                                "amplitude)"},
        SpectrumImportErrorCase{"BadLevel", ImportKind::Well, "10\t-20\n100\tx\n",
                                "\"x\" is an invalid float (well spectrum \"well.txt\", line 2: "
                                "expected frequency TAB level, decimal separator \".\")"},
        SpectrumImportErrorCase{"TrailingDoubleBreak", ImportKind::Well, "10\t-20\n100\t-40\n\n",
                                "\"\" is an invalid float (well spectrum \"well.txt\", line 3: "
                                "expected frequency TAB level, decimal separator \".\")"},
        SpectrumImportErrorCase{"BlanksInsteadOfTab", ImportKind::Well, "10 -20\n",
                                "\"10 -20\" is an invalid float (well spectrum \"well.txt\", line "
                                "1: expected frequency TAB level, decimal separator \".\")"},
        SpectrumImportErrorCase{"MissingLevel", ImportKind::Well, "10\t-20\n100\n",
                                "\"\" is an invalid float (well spectrum \"well.txt\", line 2: "
                                "expected frequency TAB level, decimal separator \".\")"}),
    [](const ::testing::TestParamInfo<SpectrumImportErrorCase>& info) { return info.param.name; });

// A failing load from a file on disk. The message names the file alone, while the load is given
// the full path from Fixture.
struct FileErrorCase {
    const char* name;
    ImportKind kind;
    std::string fixture;
    std::string message;
};

std::ostream& operator<<(std::ostream& os, const FileErrorCase& c) {
    return os << c.name;
}

class FailingFixture : public ::testing::TestWithParam<FileErrorCase> {};

// The same promise as for texts, made for the two functions that open the file themselves. The
// fixture is read once for each starting design.
TEST_P(FailingFixture, ThrowsItsMessageAndLeavesTheDesignAsItWas) {
    const FileErrorCase& c = GetParam();
    for (auto& [state, design] : StartingDesigns()) {
        const OperatorDesign before = design;
        const std::string path = Fixture(c.fixture);
        const auto error = ErrorOf([&] {
            if (c.kind == ImportKind::Seismic) {
                LoadSeismicSpectrum(design, path, NumberLocale::Point());
            } else {
                LoadWellSpectrum(design, path, NumberLocale::Point());
            }
        });
        // The error is an optional, so a load that returns without throwing compares unequal to
        // the message and fails here.
        EXPECT_EQ(error, c.message) << state;
        EXPECT_TRUE(design == before) << state;
    }
}

// The fixtures repeat three faults from the text tables. Their contents must agree with the quoted
// words and line numbers, so a fixture cannot be edited without its message.
INSTANTIATE_TEST_SUITE_P(
    Files, FailingFixture,
    ::testing::Values(FileErrorCase{"BlankSeparated", ImportKind::Seismic,
                                    "seismic_blank_separated.txt",
                                    "\"10 -20\" is an invalid float (seismic spectrum "
                                    "\"seismic_blank_separated.txt\", line 1: expected frequency "
                                    "TAB level, decimal separator \".\")"},
                      FileErrorCase{"TrailingDoubleBreak", ImportKind::Seismic,
                                    "seismic_trailing_double_break.txt",
                                    "\"\" is an invalid float (seismic spectrum "
                                    "\"seismic_trailing_double_break.txt\", line 4: expected "
                                    "frequency TAB level, decimal separator \".\")"},
                      FileErrorCase{"WellHeader", ImportKind::Well, "well_with_header.txt",
                                    "\"Frequency (Hz)\" is an invalid float (well spectrum "
                                    "\"well_with_header.txt\", line 1: expected frequency TAB "
                                    "level, decimal separator \".\")"}),
    [](const ::testing::TestParamInfo<FileErrorCase>& info) { return info.param.name; });

TEST(LoadMessages, NameTheFileWithoutItsFolders) {
    OperatorDesign design = PointDesign();
    EXPECT_EQ(ErrorOf([&] {
                  // Blanks in the folder and in the file name test that the name is cut at the
                  // last slash and not at a blank.
                  LoadWellSpectrumText(design, "10\t-20\n20\tx\n", "/data/run 1/well 7.txt",
                                       NumberLocale::Point());
              }),
              "\"x\" is an invalid float (well spectrum \"well 7.txt\", line 2: expected "
              "frequency TAB level, decimal separator \".\")");
    EXPECT_EQ(ErrorOf([&] {
                  LoadSeismicSpectrumText(design, "", "relative/dir/s.txt", NumberLocale::Point());
              }),
              "Invalid floating point operation (seismic spectrum \"s.txt\" is empty)");
}

TEST(LoadMessages, CommaLocaleHintNamesTheComma) {
    OperatorDesign design;
    // Under the comma separator "-40.5" is no number, and the hint must name the separator that
    // was asked for and not the point.
    EXPECT_EQ(ErrorOf([&] {
                  LoadWellSpectrumText(design, "10\t-20\n100\t-40.5\n", "w.txt",
                                       NumberLocale::Comma());
              }),
              "\"-40.5\" is an invalid float (well spectrum \"w.txt\", line 2: expected "
              "frequency TAB level, decimal separator \",\")");
}

// A message about a binary file stays short enough for a message box.
constexpr std::size_t kShortMessageBytes = 200;

TEST(LoadMessages, BinaryFileGivesAShortMessage) {
    const testing::TempFolder dir;
    // One long line of bytes of every kind but TAB and the line breaks.
    std::string bytes;
    // 37 is odd, so i * 37 + 11 modulo 256 takes every byte value once in 256 steps. 4096 steps
    // make 16 rounds, and leaving out the three values below gives 16 * 253 = 4048 bytes. With no
    // TAB or break among them, the whole file is one line with one word.
    for (std::size_t i = 0; i < 4096; ++i) {
        const char c = static_cast<char>((i * 37 + 11) % 256);
        if (c != '\t' && c != '\n' && c != '\r') {
            bytes += c;
        }
    }
    const std::string path = dir.Write("binary.dat", bytes);
    for (const ImportKind kind : {ImportKind::Seismic, ImportKind::Well}) {
        OperatorDesign design = PointDesign();
        const auto error = ErrorOf([&] {
            if (kind == ImportKind::Seismic) {
                LoadSeismicSpectrum(design, path, NumberLocale::Point());
            } else {
                LoadWellSpectrum(design, path, NumberLocale::Point());
            }
        });
        ASSERT_TRUE(error.has_value());
        // The quoted word would be about 4000 bytes long in full, so this limit holds only if the
        // message shortens it.
        EXPECT_LT(error->size(), kShortMessageBytes) << *error;
        const std::string kindName = kind == ImportKind::Seismic ? "seismic" : "well";
        // The first three bytes are the ellipsis character in UTF-8. It stands just before the
        // closing quote, where the quoted word was cut off.
        const std::string tail = "\xE2\x80\xA6\" is an invalid float (" + kindName +
                                 " spectrum \"binary.dat\", line 1: expected frequency TAB "
                                 "level, decimal separator \".\")";
        // Guards the next line: the sizes are unsigned, so a shorter message would wrap the
        // difference to a huge position and substr would throw.
        ASSERT_GE(error->size(), tail.size());
        EXPECT_EQ(error->substr(error->size() - tail.size()), tail);
        EXPECT_EQ(error->front(), '"');
    }
}

TEST(FailingLoad, FileThatCannotBeOpenedLeavesTheDesignAsItWas) {
    const testing::TempFolder dir;
    // Nothing is written under this name, so the folder exists and the file does not.
    const std::string missing = (dir.Path() / "missing.txt").string();
    const std::string folder = dir.Path().string();
    for (auto& [state, design] : StartingDesigns()) {
        const OperatorDesign before = design;
        // A folder is a path that exists but cannot be read as a spectrum file. It must give the
        // same message as a missing file.
        for (const std::string& path : {missing, folder}) {
            // This message shows the path in full, unlike the errors about a file's contents,
            // which drop the folders.
            const std::string message = "Unable to open file \"" + path + "\"";
            EXPECT_EQ(ErrorOf([&] { LoadSeismicSpectrum(design, path, NumberLocale::Point()); }),
                      message)
                << state;
            EXPECT_EQ(ErrorOf([&] { LoadWellSpectrum(design, path, NumberLocale::Point()); }),
                      message)
                << state;
            // Compared after both kinds have failed, so one check covers the two loads for this
            // path.
            EXPECT_TRUE(design == before) << state;
        }
    }
}

} // namespace
} // namespace nivra
