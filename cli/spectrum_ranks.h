#pragma once
// The pieces of a volume spectrum that travel between the ranks of an mpirun
// job: the selection, made once on rank 0, and the block sums, gathered to
// rank 0 in block order.

#include "cli/parallel_run.h"
#include "engine/segy/volume_spectrum.h"

#include <cstdint>
#include <vector>

namespace nivra::cli {

// Collective. Rank 0's selection reaches every rank: the window, NFFT, header
// fields and trace list as rank 0 made them; the layout from each rank's own
// opening of the volume in rank 0's byte order (so a rank that cannot see the
// file fails here, naming it).
// Throws UserError on the ranks that cannot open the volume, after the
// exchange, so every rank still reaches the next agreement.
void ShareSelection(const ParallelRun& run, const std::string& path, VolumeSelection& selection);

// Collective. Every rank passes its own share's sums (blocks
// ShareOf(blockCount, rank, ranks)); rank 0 gets every block in block order,
// the others an empty list. Rows and the traces' positions travel in pieces
// of a fixed number of blocks, so no message or buffer grows with the volume.
// selectedTraces: the selection's count of traces.
std::vector<SpectrumBlockSums> GatherBlockSums(const ParallelRun& run, SpectrumBlockSums mine,
                                               std::int64_t blockCount, std::size_t bins,
                                               std::int64_t selectedTraces);

} // namespace nivra::cli
