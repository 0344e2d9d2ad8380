#pragma once
// nivra-apply's runs that keep journals (every run but --no-journal): a whole
// run, a resumed one, a part of a run cut into parts, by one process or the
// ranks of an mpirun job; and the join of a run's parts. Rank 0 alone looks at
// what an earlier run left and prepares the temporary output; the ranks then
// share the blocks still to write, each with its own journal.

#include "cli/apply_options.h"
#include "cli/parallel_run.h"
#include "cli/progress_line.h"
#include "cli/volume_tool_run.h"
#include "engine/core/number_locale.h"
#include "engine/segy/apply_stop_seam.h"
#include "engine/segy/volume_apply.h"

namespace nivra::cli {

struct ApplyRunContext {
    const ApplyToolOptions& tool;
    const NumberLocale& numbers;
    const ApplyOptions& options;
    const ApplyStopSeam& seam;
    const ParallelRun& run;
    const VolumeToolRun& signals;
    // The progress of the writing (with the interrupt seam) and its line.
    const VolumeProgress& callbacks;
    ProgressLine& line;
};

// Collective. Returns the exit status.
int ApplyWithJournals(const ApplyRunContext& context);

// One process (refused under mpirun by the caller): --join N.
int JoinParts(const ApplyRunContext& context);

} // namespace nivra::cli
