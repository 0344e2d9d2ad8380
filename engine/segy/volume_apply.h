#pragma once
// The operator applied to every trace of a SEG-Y volume.
//
// y[k] = sum_j op[j] * x[k - (j - c)], x = 0 outside the trace, c the operator's
// time-zero sample; same length as the input trace. Double precision; direct
// or FFT convolution chosen by a fixed rule on the two lengths (never by
// timing), so the output does not depend on threads, ranks or load.
//
// The output keeps the input's text, extended text, binary and trace headers
// byte for byte, with revision 2's additional trace headers, bytes before the
// first trace and trailer records; IBM floats (format 1) and IEEE singles (5)
// and doubles (6) keep their format; every other format, integers included,
// is written as IEEE single (format 5, the binary header's format code
// updated). It is written to a temporary file beside the output and renamed
// only when complete.

#include "engine/segy/apply_block_grid.h"
#include "engine/segy/apply_stop_seam.h"
#include "engine/segy/convolution_operator.h"
#include "engine/segy/segy_volume.h"
#include "engine/segy/volume_progress.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nivra {

// Significant digits of the sample interval in an operator file's header; both
// sides of the interval check are formatted the same way.
inline constexpr int kOperatorIntervalDigits = 2;

// Refuses (UserError with both values) an operator whose interval, formatted as
// the export header formats it, differs from the volume's.
void CheckOperatorMatchesVolume(const ConvolutionOperator& op, const SegyLayout& layout);
// The same for every window's operator, after checking the set itself: at
// least one operator, one centre each, centres finite and strictly increasing
// when there are two or more, every operator with a sample at time zero
// (std::invalid_argument otherwise: a program's fault, not the user's).
void CheckOperatorMatchesVolume(const VolumeOperator& op, const SegyLayout& layout);

struct ApplyOptions {
    int threads = 0; // 0: every core
    SegyByteOrder byteOrder = SegyByteOrder::Detect;
};

// Pieces for a run split across processes, each taking whole blocks of the
// volume's ApplyBlockGrid (apply_block_grid.h).
// Creates `temporaryPath` with the text, extended text and binary headers of
// `input`, any other bytes before its first trace and its trailer records, and
// its full size reserved (posix_fallocate: a full disk fails here, before any
// work); each trace's headers are written with its trace by ApplyBlocks, so no
// process reads every header. On failure the file is removed.
void CreateOutputVolume(const SegyReader& input, const std::string& temporaryPath);

// Called once per block given to ApplyBlocks, with the block's number in the
// grid, the bytes of it written (its traces times the output's trace size)
// and their BlockChecksum (apply_journal_checksum.h), after every one of those
// bytes has been written (handed to the system, not yet synced). Calls come in the order of the
// block list, one at a time, on whichever thread finished the block; a block finished before an
// earlier one of the list waits for it. An exception from it fails the run.
using ApplyBlockDone =
    std::function<void(std::int64_t block, std::int64_t bytes, std::uint64_t checksum)>;

// Convolves the traces of the grid blocks `blocks` (numbers in
// ApplyBlockGridFor(input), strictly ascending) of the volume whose checked
// layout is input into the same positions of the already created output,
// with positioned writes, each trace's headers copied with it. Threads take
// whole blocks. progress counts the traces of the blocks given, in list order;
// onBlockDone (may be empty) as described above. Traces of other blocks are
// not touched. The headers are not checked again: every thread opens the
// volume with input (SegyReader(const SegyLayout&)), which refuses a file
// whose size changed. On failure or cancel it removes temporaryPath: the run
// is void. When seam fires it throws ApplyStopped and removes nothing
// (apply_stop_seam.h).
void ApplyBlocks(const SegyLayout& input, const std::string& temporaryPath,
                 const VolumeOperator& op, std::span<const std::int64_t> blocks,
                 const ApplyOptions& options, VolumeProgress* progress = nullptr,
                 const ApplyBlockDone& onBlockDone = {}, const ApplyStopSeam& seam = {});
// As ApplyBlocks, but a failure or cancel leaves the temporary file as it is,
// for a run that keeps a journal and so can be taken up again.
void WriteBlocks(const SegyLayout& input, const std::string& temporaryPath,
                 const VolumeOperator& op, std::span<const std::int64_t> blocks,
                 const ApplyOptions& options, VolumeProgress* progress,
                 const ApplyBlockDone& onBlockDone, const ApplyStopSeam& seam = {});
// The temporary file beside outputPath that a run writes before its rename:
// ".NAME.nivra-tmp" in NAME's folder, the same for every process of a run.
std::string TemporaryOutputPath(const std::string& outputPath);
// Checks made once, before the temporary file is created. Throws UserError
// naming outputPath when it is the input itself (the same path, a symbolic or
// a hard link to it), when its temporary file would be the input, when its
// name is one a run keeps beside an output (IsRunFileName), when it is a
// folder or a file the user may not write, or when its folder does not exist,
// is not a folder, or may not be written. Touches no file.
void CheckOutputPath(const std::string& inputPath, const std::string& outputPath);
// Makes the finished temporary file durable (fsync) and renames it over
// outputPath, so no name ever points at data still on its way to the disk. A
// file replaced keeps its permissions; a symbolic link at outputPath is
// replaced, not followed. Call it once every write into the file has ended.
// On failure it removes temporaryPath and throws UserError naming outputPath,
// which is then untouched.
void CommitOutputVolume(const std::string& temporaryPath, const std::string& outputPath);
// As CommitOutputVolume, but a failure leaves temporaryPath in place: the
// finished work of a journaled run stays there to be taken up again.
void RenameOutputVolume(const std::string& temporaryPath, const std::string& outputPath);
// Removes a temporary file that will not be committed, if there is one; never
// throws.
void RemoveTemporaryOutput(const std::string& temporaryPath);

// The whole job in one process: CheckOutputPath, CreateOutputVolume,
// ApplyBlocks over every block of the grid, CommitOutputVolume; on any failure
// or cancel the temporary file is removed and outputPath is untouched.
void ApplyOperatorToVolume(const std::string& inputPath, const std::string& outputPath,
                           const ConvolutionOperator& op, const ApplyOptions& options,
                           VolumeProgress* progress = nullptr);
// The same job on a volume the caller has opened and so checked already
// (options.byteOrder is then not used). When seam fires, it throws
// ApplyStopped and leaves the temporary file as it is.
void ApplyOperatorToVolume(const SegyReader& input, const std::string& outputPath,
                           const VolumeOperator& op, const ApplyOptions& options,
                           VolumeProgress* progress = nullptr, const ApplyStopSeam& seam = {});

} // namespace nivra
