#pragma once
// What nivra-apply checks once per run before any work (the operator, the
// volume's headers, their sample intervals) and the summary line it ends
// with.

#include "cli/apply_options.h"
#include "engine/core/number_locale.h"
#include "engine/segy/segy_volume.h"
#include "engine/segy/volume_apply.h"

#include <memory>
#include <string>

namespace nivra::cli {

// What every rank knows about the input once it is checked.
struct ApplyInput {
    // One operator, or a time-variant design's operators and centres.
    VolumeOperator op;
    SegyLayout layout;
    // The volume opened by the one check of the run (rank 0's); null on the
    // other ranks, which get op and layout from it.
    std::unique_ptr<SegyReader> volume;
};

// Reads the operator and checks the volume's headers and the two sample
// intervals; UserError naming the file at fault.
ApplyInput CheckApplyInput(const ApplyToolOptions& o, const NumberLocale& numbers,
                           SegyByteOrder order);

// "Wrote OUT: N traces, X MB, operator of S samples, in T s, R MB/s" ("K
// operators of S samples, blended" for a time-variant design), the
// rate over the traces written by this run (writtenTraces), then `tail`.
void PrintApplySummary(const ApplyToolOptions& o, const ApplyInput& in, std::int64_t writtenTraces,
                       double seconds, const std::string& tail = {});

} // namespace nivra::cli
