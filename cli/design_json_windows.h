#pragma once
// A time-variant design (two or more windows) as JSON: the keys shared by the
// windows at the top, each window's own keys in "windows". docs/design-json.md
// lists every key, and which of them are per window.

#include "cli/batch_design.h"
#include "cli/design_json.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace nivra::cli {

// One object: "format", then every key of the first window's DesignJson that
// does not depend on the window, in its order ("seismic_volume" without its
// "window_s" and "live_traces"), then "windows": per window, in order,
// "window_s", "centre_s", "live_traces" and the keys that depend on the
// window, each as DesignJson writes it for that window's design.
nlohmann::ordered_json WindowsDesignJson(const std::vector<WindowDesign>& windows);

// WindowsDesignJson as indented text ending in LF, written as DesignJsonText.
std::string WindowsDesignJsonText(const std::vector<WindowDesign>& windows);

} // namespace nivra::cli
