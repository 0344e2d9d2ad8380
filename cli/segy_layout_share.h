#pragma once
// A SEG-Y layout checked once, on rank 0, handed to every rank of an mpirun
// job, as the threads of one process share one check: the other ranks open
// the volume with it (SegyReader(const SegyLayout&)), which only confirms the
// file's size.

#include "cli/parallel_run.h"
#include "engine/segy/segy_volume.h"

#include <string>

namespace nivra::cli {

// Collective. Rank 0's layout replaces every other rank's. Every field of
// SegyLayout travels: a field added to it must be added here too (the MPI
// tests compare outputs with those of one process).
void ShareCheckedLayout(const ParallelRun& run, SegyLayout& layout);

// Collective. Rank 0's text replaces every other rank's.
void ShareText(const ParallelRun& run, std::string& text);

} // namespace nivra::cli
