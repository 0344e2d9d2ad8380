/*
 * Merges the JSON of several window designs into one object, so that what the windows share is
 * written once. Each design is first turned into its full DesignJson; the first one supplies the
 * shared keys at the top, and every one, the first included, supplies its own keys to an entry of
 * "windows". The list of per-window keys decides which side a key lands on.
 */
#include "cli/design_json_windows.h"

#include "cli/design_json.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace nivra::cli {

namespace {

using Json = nlohmann::ordered_json;

// The keys of DesignJson whose values come from one window's seismic
// spectrum, threshold, well spectrum or run; the others are the same in
// every window. The fit and the well spread are per window too: from logs
// they differ between windows, from a text file they repeat.
constexpr std::array<std::string_view, 14> kPerWindowKeys = {"amplitude_threshold",
                                                             "amplitude_threshold_ratio",
                                                             "raw_operator_min",
                                                             "raw_operator_max",
                                                             "fit_intercept",
                                                             "fit_slope",
                                                             "fit_valid",
                                                             "time_chart_top",
                                                             "time_chart_bottom",
                                                             "qc_range_top",
                                                             "well_window_s",
                                                             "well_spread",
                                                             "qc",
                                                             "lists"};

// The members of "seismic_volume" that depend on the window.
constexpr std::string_view kVolumeWindowKey = "window_s";
constexpr std::string_view kVolumeLiveTracesKey = "live_traces";

// A key missing from the list counts as shared. If a new DesignJson key varies by window, add it
// there, or the first window's value will stand at the top for all of them.
bool IsPerWindow(std::string_view key) {
    return std::find(kPerWindowKeys.begin(), kPerWindowKeys.end(), key) != kPerWindowKeys.end();
}

// A design without a volume has null here, which passes through unchanged.
Json SharedVolume(const Json& volume) {
    if (!volume.is_object()) {
        return volume;
    }
    Json shared = Json::object();
    for (const auto& [key, value] : volume.items()) {
        if (key != kVolumeWindowKey && key != kVolumeLiveTracesKey) {
            shared[key] = value;
        }
    }
    return shared;
}

// Takes its own copy of the design's JSON because the loop below moves values out of it. The
// volume is read by reference first and isn't a per-window key, so it is never moved.
Json WindowObject(const WindowDesign& window, Json one) {
    Json w = Json::object();
    const auto [first, last] = window.windowS;
    w["window_s"] = Json::array({first, last});
    // The midpoint in seconds: a window from 1.0 to 2.0 gives 1.5.
    w["centre_s"] = (first + last) / 2.0;
    const Json& volume = one["seismic_volume"];
    w["live_traces"] = volume.is_object() && volume.contains(kVolumeLiveTracesKey)
                           ? volume[std::string(kVolumeLiveTracesKey)]
                           : Json(nullptr);
    for (auto& [key, value] : one.items()) {
        if (IsPerWindow(key)) {
            w[key] = std::move(value);
        }
    }
    return w;
}

} // namespace

Json WindowsDesignJson(const std::vector<WindowDesign>& windows) {
    Json top = Json::object();
    // No windows gives an empty object, without even "format".
    if (windows.empty()) {
        return top;
    }
    // Kept in a named variable because items() only refers to the object, which must outlive the
    // loop.
    const Json first = DesignJson(windows.front().design);
    for (const auto& [key, value] : first.items()) {
        // Only the value is replaced. The ordered object keeps insertion order, so "format" stays
        // where DesignJson put it.
        if (key == "format") {
            top[key] = kWindowsDesignJsonFormat;
        } else if (key == "seismic_volume") {
            top[key] = SharedVolume(value);
        } else if (!IsPerWindow(key)) {
            top[key] = value;
        }
    }
    Json each = Json::array();
    for (const WindowDesign& window : windows) {
        each.push_back(WindowObject(window, DesignJson(window.design)));
    }
    top["windows"] = std::move(each);
    return top;
}

std::string WindowsDesignJsonText(const std::vector<WindowDesign>& windows) {
    return WindowsDesignJson(windows).dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

} // namespace nivra::cli
