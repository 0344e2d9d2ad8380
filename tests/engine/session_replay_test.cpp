// A design saved as a session and replayed is the same design, field for
// field: each case makes a design through the engine calls the workbench
// makes (loads, moved lines, selected fit points, the length, the mode,
// polarity and Beta), captures it, writes and reads the session file, and
// replays it.

#include "engine/core/user_error.h"
#include "engine/design/design_run.h"
#include "engine/design/regression.h"
#include "engine/design/spectrum_import.h"
#include "engine/design/volume_spectrum_load.h"
#include "engine/design/well_spectrum_load.h"
#include "engine/qc/qc_scorecard.h"
#include "engine/segy/volume_spectrum.h"
#include "engine/session/session_file.h"
#include "engine/wells/well_impedance.h"
#include "engine/wells/well_spectrum.h"
#include "tests/engine/segy_fixture.h"
#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace nivra {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

const fs::path kExamples = NIVRA_EXAMPLES_DIR;

// The inputs of a case are copied into the session's folder, so every path
// the design holds is absolute (and compares equal after the read).
std::string Copy(const TempFolder& folder, const fs::path& from) {
    const fs::path to = folder.Path() / from.filename();
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    return to.string();
}

// The example spectrum with ',' for '.', as a user of a comma locale has it.
std::string CommaCopy(const TempFolder& folder, const fs::path& from) {
    std::string text = testing::ReadBytes(from);
    for (char& c : text) {
        c = c == '.' ? ',' : c;
    }
    return folder.Write("comma_" + from.filename().string(), text);
}

// A load as the workbench runs it: the design run the load ends with is
// judged by the scorecard, and an error of that run is shown, not thrown.
template <typename Load> void WorkbenchLoad(OperatorDesign& design, Load load) {
    DesignRunProgress run;
    try {
        load(&run);
        ScoreDesign(design, &run);
    } catch (const UserError&) {
        ASSERT_TRUE(run.started) << "the load itself failed";
    }
}

// Gestures after the loads, each followed by a design run as in the
// workbench; a run that stops keeps its message in DesignStopReason.
void RunAsWorkbench(OperatorDesign& design, const NumberLocale& numbers) {
    try {
        RecomputeAndScoreDesign(design, numbers);
    } catch (const UserError&) {
    }
}

void Gestures(OperatorDesign& design, bool moveLimits,
              const NumberLocale& numbers = NumberLocale::Point()) {
    design.settings.AmplitudeThreshold *= 1.37;
    RunAsWorkbench(design, numbers);
    if (moveLimits) {
        design.settings.RegressionLowLog10 = std::log10(8.0);
        design.settings.RegressionHighLog10 = std::log10(60.0);
        SelectRegressionPoints(design);
        RunAsWorkbench(design, numbers);
    }
    design.settings.DesignMode = DesignMode::SpectralBlueing;
    design.settings.Polarity = Polarity::Europe;
    design.settings.RunBetaText = "35";
    design.settings.ConfirmedKaiserBeta = 35;
    SetOperatorLength(design, 81);
    RunAsWorkbench(design, numbers);
    // A length line dragged off the sample grid: positions are kept as doubles.
    design.settings.LengthEnd *= 1.0 / 3.0 + 0.5;
    RunAsWorkbench(design, numbers);
}

void LoadTextSeismic(OperatorDesign& design, const std::string& path,
                     const NumberLocale& numbers = NumberLocale::Point()) {
    WorkbenchLoad(design,
                  [&](DesignRunProgress* run) { LoadSeismicSpectrum(design, path, numbers, run); });
}

void LoadTextWell(OperatorDesign& design, const std::string& path,
                  const NumberLocale& numbers = NumberLocale::Point()) {
    WorkbenchLoad(design,
                  [&](DesignRunProgress* run) { LoadWellSpectrum(design, path, numbers, run); });
}

// 30 traces of 100 samples at 4 ms, a decaying chirp different on each trace.
void LoadVolume(OperatorDesign& design, const TempFolder& folder) {
    const std::string path = (folder.Path() / "survey.sgy").string();
    testing::WriteSegy(
        path, testing::GridVolume(1, false, 100, {1, 2, 3},
                                  {10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, [](int t, int i) {
                                      const double s =
                                          std::exp(-0.03 * i) * std::sin(0.02 * i * i + 0.5 * t);
                                      return std::round(s * 4096.0) / 1024.0;
                                  }));
    VolumeSpectrumOptions options;
    options.windowS = {{0.02, 0.36}};
    options.crosslines = {{11, 18}};
    options.every = 2;
    options.threads = 2;
    WorkbenchLoad(design, [&](DesignRunProgress* run) {
        LoadVolumeSpectrum(design, ComputeVolumeSpectrum(path, options), path, options,
                           NumberLocale::Point(), run);
    });
}

// The example wells' logs over 0.5 to 1.5 s at the seismic interval; the
// second well with its trace in a volume.
void LoadWells(OperatorDesign& design, const TempFolder& folder) {
    WellLogOptions options;
    options.windowS = {0.5, 1.5};
    options.sampleInterval = design.inputs.SampleInterval;
    std::vector<WellLog> wells;
    for (const char* stem : {"well_a", "well_b", "well_c"}) {
        const std::string las = Copy(folder, kExamples / "wells" / (std::string(stem) + ".las"));
        const std::string td = Copy(folder, kExamples / "wells" / (std::string(stem) + "_td.txt"));
        wells.push_back(LoadWellLog({las, td, {}}, options.curves));
    }
    wells[1].input.placement = LinesPlacement(1002, 2011);
    const WellLogsSpectrum spectrum = ComputeWellLogsSpectrum(wells, options);
    WorkbenchLoad(design, [&](DesignRunProgress* run) {
        LoadWellLogsSpectrum(design, spectrum, NumberLocale::Point(), RegressionLimitsOnLoad::Reset,
                             run);
    });
}

struct ReplayCase {
    const char* name;
    std::function<void(OperatorDesign&, const TempFolder&)> make;
    // The separators the loads read with, which the session records.
    NumberLocale numbers = NumberLocale::Point();
};

void PrintTo(const ReplayCase& c, std::ostream* os) {
    *os << c.name;
}

class SessionReplay : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(SessionReplay, GivesTheSameDesign) {
    const TempFolder folder;
    OperatorDesign design;
    GetParam().make(design, folder);
    ASSERT_TRUE(design.result.OperatorDesigned) << design.result.DesignStopReason;

    const SessionDisplay display{false, true, false, "bottom-left"};
    const SessionWindowGeometry window{10, -20, 1200, 800, true};
    const DesignSessionRecord record = CaptureSession(
        design, GetParam().numbers, std::to_string(design.result.OperatorSamples), display, window);
    const std::string sessionPath = (folder.Path() / "design.nivra").string();
    WriteSessionFile(record, sessionPath);
    const DesignSessionRecord read = ReadSessionFile(sessionPath);
    EXPECT_EQ(read, record);

    const ReplayedSession replayed = ReplaySession(read);
    EXPECT_TRUE(replayed.design == design);
    EXPECT_EQ(replayed.numbers, GetParam().numbers);
    // Spot checks that say where a difference lies when the whole differs.
    EXPECT_TRUE(replayed.design.result.Operator == design.result.Operator);
    EXPECT_TRUE(replayed.design.result.WellFitPointsLog10 == design.result.WellFitPointsLog10);
    EXPECT_EQ(replayed.design.inputs.SeismicVolume, design.inputs.SeismicVolume);
    EXPECT_EQ(replayed.design.inputs.WellLogs, design.inputs.WellLogs);
    EXPECT_EQ(replayed.volumeSpectrum.has_value(), design.inputs.SeismicVolume.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SessionReplay,
    ::testing::Values(
        ReplayCase{"text_pair",
                   [](OperatorDesign& d, const TempFolder& f) {
                       LoadTextSeismic(d, Copy(f, kExamples / "seismic_spectrum.txt"));
                       LoadTextWell(d, Copy(f, kExamples / "well_spectrum.txt"));
                       Gestures(d, true);
                   }},
        ReplayCase{"well_loaded_first_limits_untouched",
                   [](OperatorDesign& d, const TempFolder& f) {
                       LoadTextWell(d, Copy(f, kExamples / "well_spectrum.txt"));
                       LoadTextSeismic(d, Copy(f, kExamples / "seismic_spectrum.txt"));
                       Gestures(d, false);
                   }},
        ReplayCase{"segy_volume_and_text_well",
                   [](OperatorDesign& d, const TempFolder& f) {
                       LoadVolume(d, f);
                       LoadTextWell(d, Copy(f, kExamples / "well_spectrum.txt"));
                       Gestures(d, true);
                   }},
        ReplayCase{"las_wells_limits_moved",
                   [](OperatorDesign& d, const TempFolder& f) {
                       LoadTextSeismic(d, Copy(f, kExamples / "seismic_spectrum.txt"));
                       LoadWells(d, f);
                       Gestures(d, true);
                   }},
        ReplayCase{"las_wells_whole_spectrum_fit",
                   [](OperatorDesign& d, const TempFolder& f) {
                       LoadTextSeismic(d, Copy(f, kExamples / "seismic_spectrum.txt"));
                       LoadWells(d, f);
                       Gestures(d, false);
                   }},
        ReplayCase{"comma_separator",
                   [](OperatorDesign& d, const TempFolder& f) {
                       const NumberLocale comma = NumberLocale::Comma();
                       LoadTextSeismic(d, CommaCopy(f, kExamples / "seismic_spectrum.txt"), comma);
                       LoadTextWell(d, CommaCopy(f, kExamples / "well_spectrum.txt"), comma);
                       Gestures(d, true, comma);
                   },
                   NumberLocale::Comma()}),
    [](const ::testing::TestParamInfo<ReplayCase>& info) { return info.param.name; });

// A design whose run stops is saved and replayed as the workbench shows it:
// the stop reason is the design's, not an error of the replay.
TEST(SessionReplayStops, KeepsTheStopReason) {
    const TempFolder folder;
    OperatorDesign design;
    LoadTextSeismic(design, Copy(folder, kExamples / "seismic_spectrum.txt"));
    LoadTextWell(design, Copy(folder, kExamples / "well_spectrum.txt"));
    design.settings.AmplitudeThreshold = 1.5; // above every normalised amplitude
    RunAsWorkbench(design, NumberLocale::Point());
    ASSERT_FALSE(design.result.DesignStopReason.empty());

    const ReplayedSession replayed =
        ReplaySession(CaptureSession(design, NumberLocale::Point(), "0", {}, std::nullopt));
    EXPECT_EQ(replayed.design.result.DesignStopReason, design.result.DesignStopReason);
    EXPECT_FALSE(replayed.design.result.OperatorDesigned);
    EXPECT_TRUE(replayed.design == design);
}

// An input that no longer loads stops the replay with the load's message.
TEST(SessionReplayStops, OnAnInputThatNoLongerLoads) {
    const TempFolder folder;
    OperatorDesign design;
    const std::string seismic = Copy(folder, kExamples / "seismic_spectrum.txt");
    LoadTextSeismic(design, seismic);
    LoadTextWell(design, Copy(folder, kExamples / "well_spectrum.txt"));
    const DesignSessionRecord record =
        CaptureSession(design, NumberLocale::Point(), "0", {}, std::nullopt);
    fs::remove(seismic);
    try {
        ReplaySession(record);
        ADD_FAILURE() << "replayed without its seismic input";
    } catch (const UserError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to open file " + QuotedPath(seismic));
    }
}

} // namespace
} // namespace nivra
