#pragma once
// The words a session file uses for enumerations, in the order of their
// engine values (docs/session.md).

namespace nivra {

// DesignMode: ColourInversion, SpectralBlueing, SpectralWhitening.
inline constexpr const char* kSessionModeWords[] = {"CI", "SB", "SW"};
// Polarity: USA, Europe.
inline constexpr const char* kSessionPolarityWords[] = {"USA", "Europe"};
// SegyByteOrder: Detect, BigEndian, LittleEndian.
inline constexpr const char* kSessionByteOrderWords[] = {"detect", "big-endian", "little-endian"};
// FileFingerprint::wholeFile true, false.
inline constexpr const char* kSessionHashedWhole = "whole";
inline constexpr const char* kSessionHashedEdges = "edges";
// The kinds of input.
inline constexpr const char* kSessionSeismicText = "text-spectrum";
inline constexpr const char* kSessionSeismicVolume = "segy-volume";
inline constexpr const char* kSessionWellText = "text-spectrum";
inline constexpr const char* kSessionWellLogs = "las-logs";

} // namespace nivra
