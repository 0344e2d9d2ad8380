#pragma once
// Selected traces of a volume spectrum that share an (inline, crossline)
// position. Such traces are all used; the user is warned, naming the traces.
// The positions are collected while the spectrum's pass reads each selected
// trace's header, 8 bytes per selected trace, and sorted once at the end.

#include "engine/segy/volume_selection.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nivra {

// Warnings naming at most this many pairs of traces; the rest are counted.
inline constexpr std::size_t kRepeatedPositionsNamed = 5;

// A trace's inline and crossline numbers in one 8-byte key.
std::uint64_t PackTracePosition(std::int32_t inlineNumber, std::int32_t crosslineNumber);

// positions[i]: the packed position of selection.traces[i], for every selected
// trace. Each selected trace whose position an earlier selected trace holds
// makes one repeat, paired with the first trace that holds it; the first
// kRepeatedPositionsNamed repeats in file order each get a line
// ("SEG-Y volume "PATH": trace 3 and trace 9 both hold inline 10, crossline
// 20"), and one more line counts the others. Empty when no position repeats,
// and when every selected trace holds inline 0 and crossline 0 (a 2-D line).
std::vector<std::string> RepeatedPositionWarnings(const VolumeSelection& selection,
                                                  const std::vector<std::uint64_t>& positions);

} // namespace nivra
