#pragma once
// Wells for the well spectrum tests, built directly as the plain data a LAS
// load gives: hand-placed log samples, or a dense log of a function of time.

#include "engine/wells/well_impedance.h"
#include "engine/wells/well_log_source.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nivra::testing {

inline WellLogOptions WellOptions(double t1, double t2, double dt,
                                  std::optional<int> nfft = std::nullopt) {
    WellLogOptions options;
    options.windowS = {t1, t2};
    options.sampleInterval = dt;
    options.nfft = nfft;
    return options;
}

// A well whose time-depth file is its LAS path with ".td" added.
inline WellLog HandLog(const std::string& las,
                       const std::vector<std::pair<double, double>>& samples) {
    WellLog log;
    log.input = {las, las + ".td", {}};
    for (const auto& [t, value] : samples) {
        log.twtS.push_back(t);
        log.impedance.push_back(value);
    }
    log.coveredS = {log.twtS.front(), log.twtS.back()};
    return log;
}

// Four log samples in every bin of the window, a quarter of dt apart and
// symmetric about each t_k, with impedance f(t).
template <typename F> WellLog DenseLog(const std::string& las, const WellLogOptions& options, F f) {
    const auto [t1, t2] = options.windowS;
    const double dt = options.sampleInterval;
    const int n = static_cast<int>(std::round((t2 - t1) / dt)) + 1;
    std::vector<std::pair<double, double>> samples;
    for (int k = 0; k < n; ++k) {
        for (int j = 0; j < 4; ++j) {
            const double t = t1 + (k - 0.5) * dt + (j + 0.5) * dt / 4.0;
            samples.emplace_back(t, f(t));
        }
    }
    return HandLog(las, samples);
}

// Two tones at 30 and 55 Hz.
inline double Tones(double t) {
    return 1000.0 * std::sin(2.0 * std::numbers::pi * 30.0 * t) +
           400.0 * std::cos(2.0 * std::numbers::pi * 55.0 * t + 0.3);
}

// An impedance log: a compaction trend with the tones on it.
inline double LogImpedance(double t) {
    return 6e6 + 1e6 * t + 200.0 * Tones(t);
}

} // namespace nivra::testing
