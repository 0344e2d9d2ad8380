#pragma once
// Wells for the command-line tests, as files a user would hand the tools: a
// LAS 2.0 log in depth (sonic, density and their product as an impedance
// curve) and a time-depth table, each well a little different, so several
// wells have a spread.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>

namespace nivra::testing {

// Every fixture well covers this window at the seismic examples' interval.
inline constexpr double kWellT1 = 0.5;
inline constexpr double kWellT2 = 1.2;
inline constexpr const char* kWellWindow = "0.5:1.2";
inline constexpr double kWellDt = 0.004;
// Samples of the window, round((T2 - T1) / dt) + 1, and the default NFFT: the
// smallest power of two at least twice that.
inline constexpr int kWellSamples = 176;
inline constexpr int kWellDefaultNfft = 512;

// Logs from 400 m to 2100 m every 0.5 m; the table puts depth d at d / 1500 s
// two-way time, so the logs cover 0.267 to 1.4 s.
inline constexpr double kTopM = 400.0;
inline constexpr double kStepM = 0.5;
inline constexpr int kDepths = 3401;
inline constexpr double kSecondsPerMetre = 1.0 / 1500.0;

inline double FixtureSonic(int well, double depth) {
    const double wave = std::sin(2.0 * std::numbers::pi * depth / (23.0 + 4.0 * well));
    const double beat = std::cos(2.0 * std::numbers::pi * depth / (7.3 + 0.6 * well));
    return 420.0 - 0.08 * depth + 25.0 * wave + (6.0 + well) * beat; // us/m
}

inline double FixtureDensity(int well, double depth) {
    return 2.1 + 1.5e-4 * depth + 0.04 * std::sin(depth / (5.0 + well)); // g/cc
}

// The LAS text of fixture well `well` (0, 1, ...); only the given position
// lines are written (XCOORD and YCOORD when withPosition).
inline std::string FixtureLasText(int well, bool withPosition) {
    std::string text = "~VERSION INFORMATION\n"
                       " VERS.   2.0 : CWLS LOG ASCII STANDARD - VERSION 2.0\n"
                       " WRAP.   NO  : ONE LINE PER DEPTH STEP\n"
                       "~WELL INFORMATION\n"
                       " STRT.M  400.0 : START DEPTH\n"
                       " STOP.M  2100.0 : STOP DEPTH\n"
                       " STEP.M  0.5 : STEP\n"
                       " NULL.   -999.25 : NULL VALUE\n"
                       " WELL.   FIXTURE-" +
                       std::to_string(well) + " : WELL\n";
    if (withPosition) {
        char line[96];
        std::snprintf(line, sizeof line, " XCOORD.M %.2f : X\n YCOORD.M %.2f : Y\n",
                      1000.0 + 250.5 * well, 5000.0 - 100.25 * well);
        text += line;
    }
    text += "~CURVE INFORMATION\n"
            " DEPT.M      : DEPTH\n"
            " DT.US/M     : SONIC\n"
            " RHOB.G/CC   : DENSITY\n"
            " AI.KG/M2S   : ACOUSTIC IMPEDANCE\n"
            "~A DEPT DT RHOB AI\n";
    for (int i = 0; i < kDepths; ++i) {
        const double depth = kTopM + kStepM * i;
        const double sonic = FixtureSonic(well, depth);
        const double density = FixtureDensity(well, depth);
        char line[128];
        std::snprintf(line, sizeof line, "%.1f %.4f %.5f %.3f\n", depth, sonic, density,
                      density * 1000.0 * 1e6 / sonic);
        text += line;
    }
    return text;
}

inline std::string FixtureTimeDepthText() {
    return "# measured depth (m)  two-way time (s)\n0 0\n3000 " +
           std::to_string(3000.0 * kSecondsPerMetre) + "\n";
}

struct FixtureWellFiles {
    std::string las;
    std::string td;
};

// Writes well `well` as W<well>.las and W<well>_td.txt in folder.
inline FixtureWellFiles WriteFixtureWell(const std::filesystem::path& folder, int well,
                                         bool withPosition = true) {
    const std::string stem = "W" + std::to_string(well);
    FixtureWellFiles files{(folder / (stem + ".las")).string(),
                           (folder / (stem + "_td.txt")).string()};
    std::ofstream(files.las, std::ios::binary) << FixtureLasText(well, withPosition);
    std::ofstream(files.td, std::ios::binary) << FixtureTimeDepthText();
    return files;
}

} // namespace nivra::testing
