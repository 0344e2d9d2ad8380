#pragma once
// The design as JSON: every value and every point list, for scripts and QC.

#include "engine/design/operator_design.h"

#include <nlohmann/json.hpp>

#include <string>

namespace nivra::cli {

// The value of the dump's "format" key. Keys may be added under one format
// version; a key never changes its meaning within it. docs/design-json.md
// lists every key with its unit.
inline constexpr const char* kDesignJsonFormat = "nivra-design/2";
// The format of a design of two or more time windows (one operator each).
inline constexpr const char* kWindowsDesignJsonFormat = "nivra-design/3";

// One object: "format", the design's values by name (a non-finite or unset
// number is null) and "lists", the eleven point lists by name as
// {"x": [...], "y": [...]} in list order.
nlohmann::ordered_json DesignJson(const OperatorDesign& design);

// DesignJson as indented text ending in LF. File names are bytes, not always
// UTF-8: a byte that is not valid UTF-8 is written as U+FFFD.
std::string DesignJsonText(const OperatorDesign& design);

} // namespace nivra::cli
