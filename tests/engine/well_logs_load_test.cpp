// Wells' spectrum as the design's well spectrum: the load gives the design
// that writing its text to a file and loading that file gives, a load after
// a change of wells keeps the regression limits when asked, the text load
// forgets the wells, and the report names them after its own lines.

#include "engine/core/spectrum_text.h"
#include "engine/core/user_error.h"
#include "engine/design/processing_report.h"
#include "engine/design/regression.h"
#include "engine/design/spectrum_import.h"
#include "engine/design/well_spectrum_load.h"
#include "engine/wells/well_spectrum.h"
#include "tests/engine/temp_folder.h"
#include "tests/engine/well_spectrum_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace nivra {
namespace {

using testing::DenseLog;
using testing::LogImpedance;
using testing::TempFolder;
using testing::Tones;
using testing::WellOptions;

constexpr double kWellLogsLoadTolerance = 1e-12;

// 64 samples at 4 ms from 0.5 s: NFFT 128, frequencies in steps of 1.953125 Hz.
WellLogOptions Window() {
    return WellOptions(0.5, 0.752, 0.004);
}

WellLog WellA() {
    return DenseLog("/data/A.las", Window(), LogImpedance);
}

// A well of other tones on another trend.
WellLog WellC() {
    return DenseLog("/data/C.las", Window(), [](double t) {
        return 8e6 - 2e6 * t + 150.0 * Tones(1.7 * t) + 90.0 * std::sin(190.0 * t);
    });
}

// A design with a seismic spectrum to 125 Hz (a hump about 35 Hz) loaded.
OperatorDesign SeismicDesign(const NumberLocale& locale) {
    std::vector<double> frequency;
    std::vector<double> level;
    for (int k = 0; k <= 64; ++k) {
        frequency.push_back(125.0 * k / 64.0);
        const double x = (frequency.back() - 35.0) / 30.0;
        level.push_back(-20.0 * x * x);
    }
    OperatorDesign design;
    LoadSeismicSpectrumText(design, FrequencyLevelText(frequency, level, locale.decimal),
                            "seismic.txt", locale);
    return design;
}

class WellLogsLoad : public ::testing::TestWithParam<char> {};

TEST_P(WellLogsLoad, GivesTheDesignOfItsTextLoadedFromAFile) {
    const NumberLocale locale = GetParam() == ',' ? NumberLocale::Comma() : NumberLocale::Point();
    const WellLogOptions options = Window();
    const WellLogsSpectrum spectrum = ComputeWellLogsSpectrum({WellA(), WellC()}, options);
    OperatorDesign direct = SeismicDesign(locale);
    OperatorDesign viaFile = direct;

    DesignRunProgress run;
    LoadWellLogsSpectrum(direct, spectrum, locale, RegressionLimitsOnLoad::Reset, &run);
    EXPECT_TRUE(run.completed);
    const TempFolder folder;
    LoadWellSpectrum(viaFile, folder.Write("wells.txt", WellSpectrumText(spectrum, locale.decimal)),
                     locale);

    ASSERT_TRUE(direct.inputs.WellLogs.has_value());
    EXPECT_EQ(*direct.inputs.WellLogs,
              (WellLogsSource{spectrum.wells, options, 128, spectrum.spread}));
    EXPECT_EQ(direct.inputs.WellFileName, "/data/A.las; /data/C.las");
    EXPECT_FALSE(viaFile.inputs.WellLogs.has_value());
    EXPECT_TRUE(direct.result.OperatorDesigned);
    // Apart from the file's name and the wells, the two designs are the same.
    viaFile.inputs.WellFileName = direct.inputs.WellFileName;
    viaFile.inputs.WellLogs = direct.inputs.WellLogs;
    EXPECT_TRUE(direct == viaFile);
    EXPECT_EQ(direct.inputs.WellSpectrumLog10, viaFile.inputs.WellSpectrumLog10);
    EXPECT_EQ(direct.result.Operator, viaFile.result.Operator);
}

INSTANTIATE_TEST_SUITE_P(Separators, WellLogsLoad, ::testing::Values('.', ','),
                         [](const ::testing::TestParamInfo<char>& info) {
                             return info.param == ',' ? std::string("comma") : std::string("point");
                         });

// A second load (well A alone, NFFT 256: steps of 0.9765625 Hz) after wells A
// and C (steps of 1.953125 Hz), with the limits dragged to 8 and 60 Hz or
// left on the whole spectrum.
struct LimitsCase {
    const char* name;
    bool wellLoadedFirst;
    bool limitsDragged;
    RegressionLimitsOnLoad limits;
    double lowHz;
    double highHz;
    std::size_t fitPoints;
    bool selectedByLimits;
};

void PrintTo(const LimitsCase& c, std::ostream* os) {
    *os << c.name;
}

class SecondLoad : public ::testing::TestWithParam<LimitsCase> {};

TEST_P(SecondLoad, KeepsOrResetsTheRegressionLimits) {
    const LimitsCase& c = GetParam();
    OperatorDesign design = SeismicDesign(NumberLocale::Point());
    const WellLogOptions options = Window();
    if (c.wellLoadedFirst) {
        LoadWellLogsSpectrum(design, ComputeWellLogsSpectrum({WellA(), WellC()}, options),
                             NumberLocale::Point());
    }
    if (c.limitsDragged) {
        design.settings.RegressionLowLog10 = std::log10(8.0);
        design.settings.RegressionHighLog10 = std::log10(60.0);
        SelectRegressionPoints(design);
        RecomputeDesign(design, NumberLocale::Point());
    }
    WellLogOptions finer = options;
    finer.nfft = 256;
    const WellLogsSpectrum second = ComputeWellLogsSpectrum({WellA()}, finer);
    OperatorDesign reset = design;
    LoadWellLogsSpectrum(reset, second, NumberLocale::Point(), RegressionLimitsOnLoad::Reset);

    DesignRunProgress run;
    LoadWellLogsSpectrum(design, second, NumberLocale::Point(), c.limits, &run);
    EXPECT_TRUE(run.completed);
    EXPECT_NEAR(design.settings.RegressionLowLog10, std::log10(c.lowHz), kWellLogsLoadTolerance);
    EXPECT_NEAR(design.settings.RegressionHighLog10, std::log10(c.highHz), kWellLogsLoadTolerance);
    EXPECT_EQ(design.result.WellFitPointsLog10.Count(), c.fitPoints);
    EXPECT_EQ(design.settings.FitPointsSelectedByLimits, c.selectedByLimits);
    // The same design as a reset load followed by the limits put back where
    // they stood (and the points selected by them when they had been).
    OperatorDesign expected = reset;
    expected.settings.RegressionLowLog10 = design.settings.RegressionLowLog10;
    expected.settings.RegressionHighLog10 = design.settings.RegressionHighLog10;
    if (c.selectedByLimits) {
        SelectRegressionPoints(expected);
        RecomputeDesign(expected, NumberLocale::Point());
    }
    EXPECT_TRUE(design == expected);
    EXPECT_EQ(design.inputs.WellLogs->options, finer);
}

// Whole spectrum: 128 points from 0.9765625 to 125 Hz (0 Hz is skipped).
// Dragged to 8 and 60 Hz: k = 9 .. 61 of 0.9765625 Hz lies strictly between.
INSTANTIATE_TEST_SUITE_P(
    Cases, SecondLoad,
    ::testing::Values(LimitsCase{"reset_whole", true, false, RegressionLimitsOnLoad::Reset,
                                 0.9765625, 125.0, 128, false},
                      LimitsCase{"reset_dragged", true, true, RegressionLimitsOnLoad::Reset,
                                 0.9765625, 125.0, 128, false},
                      LimitsCase{"keep_whole", true, false, RegressionLimitsOnLoad::Keep, 1.953125,
                                 125.0, 128, false},
                      LimitsCase{"keep_dragged", true, true, RegressionLimitsOnLoad::Keep, 8.0,
                                 60.0, 53, true},
                      LimitsCase{"keep_without_a_well_loaded", false, false,
                                 RegressionLimitsOnLoad::Keep, 0.9765625, 125.0, 128, false}),
    [](const ::testing::TestParamInfo<LimitsCase>& info) { return std::string(info.param.name); });

TEST(WellLogsLoad, ATextWellLoadForgetsTheWellsAndASeismicLoadDoesNot) {
    OperatorDesign design = SeismicDesign(NumberLocale::Point());
    const WellLogsSpectrum spectrum = ComputeWellLogsSpectrum({WellA()}, Window());
    LoadWellLogsSpectrum(design, spectrum, NumberLocale::Point());
    design.settings.RegressionLowLog10 = 1.0;
    SelectRegressionPoints(design);
    LoadSeismicSpectrumText(design, "10\t-20\n20\t-6\n30\t0\n40\t-10\n", "other.txt",
                            NumberLocale::Point());
    EXPECT_TRUE(design.inputs.WellLogs.has_value());
    EXPECT_TRUE(design.settings.FitPointsSelectedByLimits);
    LoadWellSpectrumText(design, WellSpectrumText(spectrum, '.'), "well.txt",
                         NumberLocale::Point());
    EXPECT_FALSE(design.inputs.WellLogs.has_value());
    EXPECT_FALSE(design.settings.FitPointsSelectedByLimits);
}

// A design run that stops after the load was accepted leaves the load
// standing, the wells included; a refused load changes nothing.
TEST(WellLogsLoad, KeepsTheWellsWhenTheRunStopsAndNothingWhenRefused) {
    OperatorDesign design = SeismicDesign(NumberLocale::Point());
    design.settings.RunBetaText = "not a number";
    const WellLogsSpectrum spectrum = ComputeWellLogsSpectrum({WellA()}, Window());
    DesignRunProgress run;
    EXPECT_THROW(LoadWellLogsSpectrum(design, spectrum, NumberLocale::Point(),
                                      RegressionLimitsOnLoad::Reset, &run),
                 UserError);
    EXPECT_TRUE(run.started);
    EXPECT_TRUE(design.inputs.WellLoaded);
    ASSERT_TRUE(design.inputs.WellLogs.has_value());
    EXPECT_EQ(design.inputs.WellLogs->wells, spectrum.wells);

    WellLogsSpectrum onlyZeroHertz = spectrum;
    onlyZeroHertz.wells[0].input.lasPath = "/data/Z.las";
    onlyZeroHertz.average.frequencyHz = {0.0};
    onlyZeroHertz.average.levelDb = {0.0};
    const OperatorDesign before = design;
    EXPECT_THROW(LoadWellLogsSpectrum(design, onlyZeroHertz, NumberLocale::Point(),
                                      RegressionLimitsOnLoad::Keep),
                 UserError);
    EXPECT_TRUE(design == before);
}

// The report keeps its lines, then the volume's, then names the wells (the
// scorecard's lines, which come last, are left out).
TEST(WellLogsLoad, ReportNamesTheWellsAfterEveryOtherLine) {
    const NumberLocale comma = NumberLocale::Comma();
    OperatorDesign design = SeismicDesign(comma);
    WellLogOptions options = Window();
    options.curves.impedanceCurve = "AI";
    LoadWellLogsSpectrum(design, ComputeWellLogsSpectrum({WellA(), WellC()}, options), comma);
    design.inputs.SeismicVolume = SeismicVolumeSource{"/data/survey.sgy", {}, 12, 256};
    design.result.Qc.reset();
    OperatorDesign withoutWells = design;
    withoutWells.inputs.WellLogs.reset();

    const auto report = BuildProcessingReport(design, "64", comma);
    const auto without = BuildProcessingReport(withoutWells, "64", comma);
    ASSERT_TRUE(report && without);
    ASSERT_EQ(without->size(), 30u);
    ASSERT_GE(report->size(), without->size());
    EXPECT_TRUE(std::equal(without->begin(), without->end(), report->begin()));
    const std::vector<std::string> wellLines(report->begin() + 30, report->end());
    const std::vector<std::string> expected = {
        "Well Logs:",
        "\t/data/A.las\t/data/A.las.td",
        "\t/data/C.las\t/data/C.las.td",
        "\tWindow: \t0,5 to 0,752 s",
        "\tdt: \t0,004 s",
        "\tNFFT: \t128",
        "\tImpedance: \tAI",
    };
    EXPECT_EQ(wellLines, expected);

    design.inputs.WellLogs->options.curves = WellCurveChoice{std::nullopt, "RHOZ", "DTCO"};
    EXPECT_EQ(BuildProcessingReport(design, "64", comma)->back(), "\tImpedance: \tRHOZ x DTCO");
}

} // namespace
} // namespace nivra
