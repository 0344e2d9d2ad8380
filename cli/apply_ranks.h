#pragma once
// What rank 0 of an nivra-apply job hands to the other ranks once it has
// checked the input: the operator as it read it and the volume's checked
// layout, so that the SEG-Y headers are checked once per run, as the threads
// of one process share one check.

#include "cli/parallel_run.h"
#include "engine/segy/segy_volume.h"
#include "engine/segy/volume_apply.h"

namespace nivra::cli {

// Collective. Rank 0's op (every window's operator and the centres) and
// layout replace every other rank's.
void ShareCheckedInput(const ParallelRun& run, VolumeOperator& op, SegyLayout& layout);

} // namespace nivra::cli
