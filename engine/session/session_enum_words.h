#pragma once
// The words only a session file uses (docs/session.md). The words of the
// design's own enumerations (mode, polarity, byte order) are shared with the
// design dump: engine/design/design_json_words.h.

namespace nivra {

// FileFingerprint::wholeFile true, false.
inline constexpr const char* kSessionHashedWhole = "whole";
inline constexpr const char* kSessionHashedEdges = "edges";
// The kinds of input.
inline constexpr const char* kSessionSeismicText = "text-spectrum";
inline constexpr const char* kSessionSeismicVolume = "segy-volume";
inline constexpr const char* kSessionWellText = "text-spectrum";
inline constexpr const char* kSessionWellLogs = "las-logs";

} // namespace nivra
