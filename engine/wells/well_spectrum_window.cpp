// The well window: its checks, and a well's impedance box-averaged onto it.

#include "engine/core/user_error.h"
#include "engine/wells/well_messages.h"
#include "engine/wells/well_spectrum.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace nivra {

namespace {

constexpr int kShortestWindow = 8;
// Transforms longer than this would need gigabytes; the default NFFT (at
// least twice the window) must stay within it, which bounds the window.
constexpr int kLargestNfft = 1 << 26;
constexpr int kLongestWindow = kLargestNfft / 2;

std::string Capitalised(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    }
    return text;
}

} // namespace

int WellWindowSamples(const WellLogOptions& options) {
    const auto [t1, t2] = options.windowS;
    const double dt = options.sampleInterval;
    if (!std::isfinite(t1) || !std::isfinite(t2)) {
        throw UserError("The well window's times must be finite numbers of seconds");
    }
    const std::string window = WellWindowWords(options);
    if (!(t2 > t1)) {
        throw UserError(Capitalised(window) + " is empty: its first time is not before its last");
    }
    if (!(dt > 0.0) || !std::isfinite(dt)) {
        throw UserError("The well sample interval dt is " + WellSeconds(dt) +
                        " s; it must be a positive number of seconds");
    }
    const double samples = std::round((t2 - t1) / dt) + 1.0;
    if (!(samples <= kLongestWindow)) {
        throw UserError(Capitalised(window) + " holds more than " + std::to_string(kLongestWindow) +
                        " samples of " + WellSeconds(dt) + " s, the most a transform takes");
    }
    if (samples < kShortestWindow) {
        throw UserError(Capitalised(window) + " holds fewer than " +
                        std::to_string(kShortestWindow) + " samples of " + WellSeconds(dt) + " s");
    }
    const int n = static_cast<int>(samples);
    if (options.nfft) {
        const int nfft = *options.nfft;
        if (nfft < 2 || nfft % 2 != 0 || nfft > kLargestNfft) {
            throw UserError("NFFT " + std::to_string(nfft) +
                            " must be even, at least the window's length and at most " +
                            std::to_string(kLargestNfft));
        }
        if (nfft < n) {
            throw UserError("NFFT " + std::to_string(nfft) + " is shorter than the well window's " +
                            std::to_string(n) + " samples");
        }
    }
    return n;
}

std::vector<double> ImpedanceOnWindow(const WellLog& well, const WellLogOptions& options) {
    const int n = WellWindowSamples(options);
    if (well.twtS.size() != well.impedance.size()) {
        throw std::invalid_argument("ImpedanceOnWindow: times and impedances differ in count");
    }
    const double t1 = options.windowS.first;
    const double dt = options.sampleInterval;
    // Bin k is [edge(k), edge(k + 1)): t_k - dt/2 up to t_k + dt/2. Every edge
    // comes from this one expression, which never decreases with k, so the
    // bins neither overlap nor leave gaps whatever the rounding.
    const auto edge = [t1, dt](int k) { return t1 + (k - 0.5) * dt; };
    const double first = edge(0);
    const double end = edge(n);

    std::vector<double> sums(static_cast<std::size_t>(n), 0.0);
    std::vector<int> counts(static_cast<std::size_t>(n), 0);
    for (std::size_t i = 0; i < well.twtS.size(); ++i) {
        const double t = well.twtS[i];
        if (!(t >= first && t < end)) {
            continue;
        }
        // The nearest t_k, then the edges themselves decide.
        int k = static_cast<int>(std::floor((t - t1) / dt + 0.5));
        k = std::clamp(k, 0, n - 1);
        while (k > 0 && t < edge(k)) {
            --k;
        }
        while (k < n - 1 && t >= edge(k + 1)) {
            ++k;
        }
        sums[static_cast<std::size_t>(k)] += well.impedance[i];
        ++counts[static_cast<std::size_t>(k)];
    }

    for (const auto& [bin, where] : {std::pair{0, "start"}, std::pair{n - 1, "end"}}) {
        if (counts[static_cast<std::size_t>(bin)] == 0) {
            throw UserError(WellWords(well.input) + " covers " + WellSeconds(well.coveredS.first) +
                            " to " + WellSeconds(well.coveredS.second) + " s of two-way time; " +
                            WellWindowWords(options) + " needs log samples at its " + where +
                            " (none lies in " + WellSeconds(edge(bin)) + " to " +
                            WellSeconds(edge(bin + 1)) + " s)");
        }
    }

    std::vector<double> values(static_cast<std::size_t>(n));
    int previous = 0; // the last non-empty bin so far
    for (int k = 0; k < n; ++k) {
        const auto at = static_cast<std::size_t>(k);
        if (counts[at] == 0) {
            continue;
        }
        values[at] = sums[at] / counts[at];
        // The empty bins since the previous non-empty one: linear in k
        // between the two means.
        const double from = values[static_cast<std::size_t>(previous)];
        const double span = k - previous;
        for (int j = previous + 1; j < k; ++j) {
            values[static_cast<std::size_t>(j)] =
                from + (values[at] - from) * ((j - previous) / span);
        }
        previous = k;
    }
    return values;
}

} // namespace nivra
