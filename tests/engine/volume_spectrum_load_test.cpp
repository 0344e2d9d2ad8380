// A volume's spectrum as text and as the design's seismic spectrum: the text
// reads back to the same doubles, and loading the spectrum directly gives the
// design that writing the text to a file and loading that file gives.

#include "engine/core/number_locale.h"
#include "engine/core/text_lines.h"
#include "engine/design/processing_report.h"
#include "engine/design/spectrum_import.h"
#include "engine/design/volume_spectrum_load.h"
#include "engine/segy/volume_spectrum.h"
#include "tests/engine/segy_fixture.h"
#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace nivra {
namespace {

using testing::TempFolder;

constexpr std::string_view kVolumeSpectrumLoadWellText =
    "0\t80\n5\t-10\n10\t-16\n20\t-22\n40\t-27.5\n80\t-34\n"
    "120\t-37\n";

// 30 traces of 100 samples at 4 ms: a decaying chirp, different on each trace,
// so the levels spread over many decibels (and the threshold has a range).
VolumeSpectrum ComputeExample(const TempFolder& folder, const VolumeSpectrumOptions& options,
                              std::string& path) {
    path = (folder.Path() / "survey.sgy").string();
    testing::WriteSegy(
        path, testing::GridVolume(1, false, 100, {1, 2, 3},
                                  {10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, [](int t, int i) {
                                      const double s =
                                          std::exp(-0.03 * i) * std::sin(0.02 * i * i + 0.5 * t);
                                      return std::round(s * 4096.0) / 1024.0;
                                  }));
    return ComputeVolumeSpectrum(path, options);
}

VolumeSpectrumOptions SomeOptions() {
    VolumeSpectrumOptions options;
    options.windowS = {{0.02, 0.36}};
    options.crosslines = {{11, 18}};
    options.every = 2;
    return options;
}

class VolumeSpectrumText : public ::testing::TestWithParam<char> {};

TEST_P(VolumeSpectrumText, ReadsBackToTheSameDoubles) {
    const TempFolder folder;
    std::string path;
    const VolumeSpectrum spectrum = ComputeExample(folder, SomeOptions(), path);
    const char separator = GetParam();
    const NumberLocale locale = separator == ',' ? NumberLocale::Comma() : NumberLocale::Point();
    const std::string text = nivra::VolumeSpectrumText(spectrum, separator);
    const std::vector<std::string_view> lines = SplitLines(text);
    ASSERT_EQ(lines.size(), spectrum.frequencyHz.size());
    EXPECT_EQ(text.back(), '\n');
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::size_t tab = lines[k].find('\t');
        ASSERT_NE(tab, std::string_view::npos) << lines[k];
        EXPECT_EQ(ParseFloat(lines[k].substr(0, tab), locale), spectrum.frequencyHz[k]);
        EXPECT_EQ(ParseFloat(lines[k].substr(tab + 1), locale), spectrum.levelDb[k]);
    }
}

TEST_P(VolumeSpectrumText, LoadsAsTheSavedTextLoads) {
    const TempFolder folder;
    std::string path;
    const VolumeSpectrumOptions options = SomeOptions();
    const VolumeSpectrum spectrum = ComputeExample(folder, options, path);
    const NumberLocale locale = GetParam() == ',' ? NumberLocale::Comma() : NumberLocale::Point();

    OperatorDesign direct;
    std::string well(kVolumeSpectrumLoadWellText);
    std::replace(well.begin(), well.end(), '.', locale.decimal);
    LoadWellSpectrumText(direct, well, "well.txt", locale);
    OperatorDesign viaFile = direct;

    DesignRunProgress run;
    LoadVolumeSpectrum(direct, spectrum, path, options, locale, &run);
    EXPECT_TRUE(run.completed);
    const std::string saved =
        folder.Write("spectrum.txt", nivra::VolumeSpectrumText(spectrum, locale.decimal));
    LoadSeismicSpectrum(viaFile, saved, locale);

    ASSERT_TRUE(direct.inputs.SeismicVolume.has_value());
    EXPECT_EQ(*direct.inputs.SeismicVolume,
              (SeismicVolumeSource{path, options, spectrum.liveTraces, spectrum.nfft}));
    EXPECT_FALSE(viaFile.inputs.SeismicVolume.has_value());
    EXPECT_EQ(direct.inputs.SeismicFileName, path);
    // Apart from the file's name and the volume, the two designs are the same.
    viaFile.inputs.SeismicFileName = direct.inputs.SeismicFileName;
    viaFile.inputs.SeismicVolume = direct.inputs.SeismicVolume;
    EXPECT_TRUE(direct == viaFile);
    EXPECT_EQ(direct.inputs.SeismicSpectrum, viaFile.inputs.SeismicSpectrum);
    EXPECT_EQ(direct.result.Operator, viaFile.result.Operator);
    EXPECT_TRUE(direct.result.OperatorDesigned);

    // A text spectrum loaded afterwards is no longer the volume's.
    LoadSeismicSpectrum(direct, saved, locale);
    EXPECT_FALSE(direct.inputs.SeismicVolume.has_value());
}

INSTANTIATE_TEST_SUITE_P(Separators, VolumeSpectrumText, ::testing::Values('.', ','),
                         [](const ::testing::TestParamInfo<char>& info) {
                             return info.param == ',' ? std::string("comma") : std::string("point");
                         });

// A design run that stops after the load was accepted leaves the load standing,
// the volume included; a refused load changes nothing.
TEST(LoadVolumeSpectrum, KeepsTheVolumeWhenTheRunStops) {
    const TempFolder folder;
    std::string path;
    const VolumeSpectrum spectrum = ComputeExample(folder, VolumeSpectrumOptions{}, path);
    OperatorDesign design;
    LoadWellSpectrumText(design, kVolumeSpectrumLoadWellText, "well.txt", NumberLocale::Point());
    design.settings.RunBetaText = "not a number";
    EXPECT_THROW(
        LoadVolumeSpectrum(design, spectrum, path, VolumeSpectrumOptions{}, NumberLocale::Point()),
        UserError);
    EXPECT_TRUE(design.inputs.SeismicLoaded);
    ASSERT_TRUE(design.inputs.SeismicVolume.has_value());
    EXPECT_EQ(design.inputs.SeismicVolume->path, path);

    VolumeSpectrum flat = spectrum;
    std::fill(flat.levelDb.begin(), flat.levelDb.end(), -6.0);
    const OperatorDesign before = design;
    EXPECT_THROW(LoadVolumeSpectrum(design, flat, "/elsewhere/other.sgy", VolumeSpectrumOptions{},
                                    NumberLocale::Point()),
                 UserError);
    EXPECT_TRUE(design == before);
}

// The report keeps its lines and names the volume and its options after them
// (the scorecard's lines, which come last, are left out).
TEST(LoadVolumeSpectrum, ReportNamesTheVolumeAfterItsOwnLines) {
    const TempFolder folder;
    std::string path;
    VolumeSpectrumOptions options = SomeOptions();
    const VolumeSpectrum spectrum = ComputeExample(folder, options, path);
    OperatorDesign design;
    LoadWellSpectrumText(design, kVolumeSpectrumLoadWellText, "well.txt", NumberLocale::Point());
    LoadVolumeSpectrum(design, spectrum, path, options, NumberLocale::Point());
    design.result.Qc.reset();
    OperatorDesign plain = design;
    plain.inputs.SeismicVolume.reset();

    const auto withVolume = BuildProcessingReport(design, "64", NumberLocale::Point());
    const auto without = BuildProcessingReport(plain, "64", NumberLocale::Point());
    ASSERT_TRUE(withVolume && without);
    ASSERT_EQ(without->size(), 21u);
    ASSERT_EQ(withVolume->size(), 30u);
    EXPECT_TRUE(std::equal(without->begin(), without->end(), withVolume->begin()));
    // 8 crosslines of 3 inlines, every 2nd: 12 traces.
    const std::vector<std::string> volumeLines(withVolume->begin() + 21, withVolume->end());
    const std::vector<std::string> expected = {
        "Seismic Volume:",
        "\t" + path,
        "\tWindow: \t0.02 to 0.36 s",
        "\tInlines: \tall",
        "\tCrosslines: \t11 to 18 (bytes 193-196)",
        "\tEvery: \t2",
        "\tByte order: \tdetected",
        "\tNFFT: \t256",
        "\tLive traces: \t12",
    };
    EXPECT_EQ(volumeLines, expected);
}

} // namespace
} // namespace nivra
