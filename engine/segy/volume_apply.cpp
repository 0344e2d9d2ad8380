// The operator applied to a whole volume: the output file created with the
// input's headers and its full size, the traces convolved by blocks on every
// core and written in place, and the temporary file renamed over the output.
//
// Memory: each thread holds one block of the grid (kApplyBlockSamples samples
// as doubles, the block's raw bytes in the reader, its trace headers, its
// output bytes) and the convolver's few trace-length buffers, a few MB
// whatever the volume's size.

#include "engine/segy/volume_apply.h"

#include "engine/core/format_general.h"
#include "engine/core/number_locale.h"
#include "engine/core/user_error.h"
#include "engine/segy/apply_journal_checksum.h"
#include "engine/segy/apply_journal_paths.h"
#include "engine/segy/segy_header_bytes.h"
#include "engine/segy/segy_output.h"
#include "engine/segy/time_variant_convolution.h"
#include "engine/segy/trace_block_runner.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace nivra {

namespace {

// Bytes of the input copied as they are (text headers, trailer records) per
// read and write.
constexpr std::int64_t kCopyPieceBytes = std::int64_t{1} << 20;

// The output file exists, is not a folder, and is the file an earlier
// CreateOutputVolume made for this input: of the output's exact size.
void CheckCreatedOutput(const std::string& path, const SegyOutputLayout& layout) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        throw OutputWriteError(path, errno);
    }
    if (!S_ISREG(info.st_mode) || info.st_size != layout.fileBytes) {
        throw UserError("Unable to write file \"" + path +
                        "\": it is not the output file created for this volume (" +
                        std::to_string(layout.fileBytes) + " bytes)");
    }
}

// One thread's reader, output handle, convolver and block buffers: a block's
// traces read, convolved and written in place.
class ApplyBlockWorker : public TraceBlockWorker {
public:
    // input: the layout the run checked, handed to every thread; blocks: the
    // run's grid block numbers, indexed by the runner's block.
    ApplyBlockWorker(const std::string& outputPath, const VolumeOperator& op,
                     const SegyLayout& input, std::span<const std::int64_t> blocks,
                     std::span<std::uint64_t> checksums, const ApplyStopSeam& seam)
        : reader_(input), output_(outputPath, OutputLayoutFor(input)),
          perTrace_(static_cast<std::size_t>(input.samplesPerTrace)),
          headerBytes_(static_cast<std::size_t>(input.sampleOffset)),
          littleEndian_(input.littleEndian), sampleInterval_(input.sampleInterval),
          result_(perTrace_), blocks_(blocks), checksums_(checksums), seam_(seam) {
        // One operator keeps the stationary path itself: no blend, no copy.
        if (op.IsStationary()) {
            stationary_ = std::make_unique<TraceConvolver>(op.operators.front(), perTrace_);
        } else {
            variant_ = std::make_unique<TimeVariantConvolver>(op.operators, op.centres, perTrace_);
        }
    }

    void Run(std::int64_t block, TraceRange traces, std::int64_t) override {
        const auto count = static_cast<std::size_t>(traces.Size());
        samples_.resize(count * perTrace_);
        headers_.resize(count * headerBytes_);
        reader_.ReadTracesWithAllHeaders(traces.begin, traces.end, samples_, headers_);
        for (std::size_t t = 0; t < count; ++t) {
            const std::span<double> trace =
                std::span<double>(samples_).subspan(t * perTrace_, perTrace_);
            if (stationary_) {
                stationary_->Apply(trace, result_);
            } else {
                variant_->Apply(trace, DelaySeconds(t), sampleInterval_, result_);
            }
            std::copy(result_.begin(), result_.end(), trace.begin());
        }
        const std::int64_t gridBlock = blocks_[static_cast<std::size_t>(block)];
        if (seam_.stopInsideBlock == gridBlock) {
            const auto bytes =
                static_cast<std::size_t>(traces.Size() * output_.Layout().traceBytes);
            output_.WriteTracesCutShort(traces.begin, traces.Size(), headers_, samples_, bytes / 2);
            throw ApplyStopped(gridBlock);
        }
        const std::span<const unsigned char> written =
            output_.WriteTraces(traces.begin, traces.Size(), headers_, samples_);
        checksums_[static_cast<std::size_t>(block)] =
            BlockChecksum(std::as_bytes(std::span(written)));
    }

    void Finish() override { output_.Close(); }

private:
    // The delay of trace t of the block read, in seconds: bytes 109-110 in
    // ms, read as the volume spectrum's --window reads them, so a window
    // typed on that axis lands where the user saw it.
    double DelaySeconds(std::size_t t) const {
        SegyTraceHeader header{};
        std::copy_n(headers_.begin() + static_cast<std::ptrdiff_t>(t * headerBytes_),
                    kTraceHeaderBytes, header.begin());
        return TraceHeaderField(header, kTraceDelayByte, 2, littleEndian_) * 1e-3;
    }

    const SegyReader reader_;
    SegyOutputFile output_;
    const std::size_t perTrace_;
    const std::size_t headerBytes_; // per trace, additional trace headers included
    const bool littleEndian_;
    const double sampleInterval_;                   // s
    std::unique_ptr<TraceConvolver> stationary_;    // one operator
    std::unique_ptr<TimeVariantConvolver> variant_; // two or more
    std::vector<double> samples_;
    std::vector<unsigned char> headers_;
    std::vector<double> result_;
    const std::span<const std::int64_t> blocks_;
    // Per runner block, written by the one thread that ran it before its combine.
    const std::span<std::uint64_t> checksums_;
    const ApplyStopSeam& seam_;
};

// The blocks' traces, once the list is checked against the grid.
TraceBlocks GridBlocks(const SegyLayout& layout, std::span<const std::int64_t> blocks) {
    const ApplyBlockGrid grid = ApplyBlockGridFor(layout);
    std::vector<TraceRange> ranges;
    ranges.reserve(blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (blocks[i] < 0 || blocks[i] >= grid.Count() || (i > 0 && blocks[i] <= blocks[i - 1])) {
            throw std::invalid_argument("ApplyBlocks: block " + std::to_string(blocks[i]) +
                                        " is not in ascending order among the grid's " +
                                        std::to_string(grid.Count()) + " blocks");
        }
        ranges.push_back(grid.Traces(blocks[i]));
    }
    return TraceBlocks(std::move(ranges));
}

void RunBlocks(const SegyLayout& layout, const std::string& temporaryPath, const VolumeOperator& op,
               std::span<const std::int64_t> blocks, const ApplyOptions& options,
               VolumeProgress* progress, const ApplyBlockDone& onBlockDone,
               const ApplyStopSeam& seam) {
    CheckOperatorMatchesVolume(op, layout);
    const TraceBlocks ranges = GridBlocks(layout, blocks);
    const SegyOutputLayout output = OutputLayoutFor(layout);
    CheckCreatedOutput(temporaryPath, output);

    std::vector<std::uint64_t> checksums(blocks.size());
    TraceBlockJob job;
    job.startThread = [&] {
        return std::make_unique<ApplyBlockWorker>(temporaryPath, op, layout, blocks,
                                                  std::span(checksums), seam);
    };
    job.combine = [&](std::int64_t block, std::int64_t) {
        const std::int64_t gridBlock = blocks[static_cast<std::size_t>(block)];
        if (onBlockDone) {
            onBlockDone(gridBlock, ranges[block].Size() * output.traceBytes,
                        checksums[static_cast<std::size_t>(block)]);
        }
        if (seam.stopAfterBlock == gridBlock) {
            throw ApplyStopped(gridBlock);
        }
    };
    RunTraceBlocks(ranges, options.threads, progress, job);
}

// Input bytes [from, from + size) written to the output at `to`, a piece at
// a time.
void CopyInputBytes(const SegyReader& input, std::int64_t from, std::int64_t size,
                    SegyOutputFile& output, std::int64_t to) {
    std::vector<unsigned char> piece;
    for (std::int64_t done = 0; done < size;) {
        const std::int64_t n = std::min(kCopyPieceBytes, size - done);
        piece.resize(static_cast<std::size_t>(n));
        input.ReadBytes(from + done, piece);
        output.WriteBytes(to + done, piece);
        done += n;
    }
}

struct FileIdentity {
    bool exists = false;
    struct stat info {};
};

FileIdentity Identify(const std::string& path) {
    FileIdentity id;
    id.exists = ::stat(path.c_str(), &id.info) == 0;
    return id;
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
    return a.exists && b.exists && a.info.st_dev == b.info.st_dev && a.info.st_ino == b.info.st_ino;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The folder the temporary file is created in, checked so that its refusal
// names the output the user gave rather than the temporary file.
void CheckOutputFolder(const std::string& outputPath) {
    const std::string folder = FolderOf(outputPath);
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            throw UserError("Unable to write file \"" + outputPath + "\": its folder \"" + folder +
                            "\" does not exist");
        }
        throw OutputWriteError(outputPath, errno);
    }
    if (!S_ISDIR(info.st_mode)) {
        throw OutputWriteError(outputPath, ENOTDIR);
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        throw OutputWriteError(outputPath, errno);
    }
}

// The rename, after which the data is the output's; throws without removing
// anything.
void SyncAndRename(const std::string& temporaryPath, const std::string& outputPath) {
    // Every writer has closed its descriptor; this makes their writes durable
    // before the name points at them (on a shared file system, the writes of
    // processes on other machines too, which their close has sent to the
    // server).
    const int fd = ::open(temporaryPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw OutputWriteError(outputPath, errno);
    }
    int error = ::fsync(fd) != 0 ? errno : 0;
    ::close(fd);
    const FileIdentity previous = Identify(outputPath);
    if (error == 0 && previous.exists) {
        ::chmod(temporaryPath.c_str(), previous.info.st_mode & 07777);
    }
    if (error == 0 && ::rename(temporaryPath.c_str(), outputPath.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        throw OutputWriteError(outputPath, error);
    }
    // The data is safe already; a folder that cannot be synced is no failure.
    const int folder = ::open(FolderOf(outputPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

} // namespace

void CheckOutputPath(const std::string& inputPath, const std::string& outputPath) {
    const FileIdentity input = Identify(inputPath);
    const FileIdentity output = Identify(outputPath);
    if (SameFile(input, output) || SameFile(input, Identify(TemporaryOutputPath(outputPath)))) {
        throw UserError("The output \"" + outputPath + "\" is the input volume \"" + inputPath +
                        "\" (the same file, or a link to it): write the output to another file");
    }
    if (IsRunFileName(outputPath)) {
        throw UserError("The output \"" + outputPath +
                        "\" has the name of a file an apply run keeps beside its output (a "
                        "temporary output or a journal): write the output to another file");
    }
    if (output.exists) {
        if (S_ISDIR(output.info.st_mode)) {
            throw OutputWriteError(outputPath, EISDIR);
        }
        if (::access(outputPath.c_str(), W_OK) != 0) {
            throw OutputWriteError(outputPath, errno);
        }
    }
    CheckOutputFolder(outputPath);
}

void CommitOutputVolume(const std::string& temporaryPath, const std::string& outputPath) {
    try {
        SyncAndRename(temporaryPath, outputPath);
    } catch (...) {
        RemoveTemporaryOutput(temporaryPath);
        throw;
    }
}

void RenameOutputVolume(const std::string& temporaryPath, const std::string& outputPath) {
    SyncAndRename(temporaryPath, outputPath);
}

void RemoveTemporaryOutput(const std::string& temporaryPath) {
    ::unlink(temporaryPath.c_str());
}

std::string TemporaryOutputPath(const std::string& outputPath) {
    return BesideOutputPath(outputPath, kTemporaryOutputSuffix);
}

void CreateOutputVolume(const SegyReader& input, const std::string& temporaryPath) {
    const SegyLayout& layout = input.Layout();
    const SegyOutputLayout output = OutputLayoutFor(layout);
    const int fd =
        ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        throw OutputWriteError(temporaryPath, errno);
    }
    // The whole size at once, so a full disk stops the run here.
    int error = ::posix_fallocate(fd, 0, output.fileBytes);
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        RemoveTemporaryOutput(temporaryPath);
        throw OutputWriteError(temporaryPath, error);
    }
    try {
        SegyOutputFile file(temporaryPath, output);
        // The text header, then the extended text headers and any other
        // bytes up to the first trace, and the trailer records after the
        // traces: the input's bytes as they are.
        CopyInputBytes(input, 0, kTextHeaderBytes, file, 0);
        const std::int64_t headersEnd = kTextHeaderBytes + kBinaryHeaderBytes;
        CopyInputBytes(input, headersEnd, layout.firstTraceOffset - headersEnd, file, headersEnd);
        CopyInputBytes(input, layout.fileBytes - layout.trailerBytes, layout.trailerBytes, file,
                       output.fileBytes - output.trailerBytes);
        file.WriteBinaryHeader(OutputBinaryHeader(input.BinaryHeader(), layout));
        file.Close();
    } catch (...) {
        RemoveTemporaryOutput(temporaryPath);
        throw;
    }
}

void WriteBlocks(const SegyLayout& input, const std::string& temporaryPath,
                 const VolumeOperator& op, std::span<const std::int64_t> blocks,
                 const ApplyOptions& options, VolumeProgress* progress,
                 const ApplyBlockDone& onBlockDone, const ApplyStopSeam& seam) {
    RunBlocks(input, temporaryPath, op, blocks, options, progress, onBlockDone, seam);
}

void ApplyBlocks(const SegyLayout& input, const std::string& temporaryPath,
                 const VolumeOperator& op, std::span<const std::int64_t> blocks,
                 const ApplyOptions& options, VolumeProgress* progress,
                 const ApplyBlockDone& onBlockDone, const ApplyStopSeam& seam) {
    try {
        RunBlocks(input, temporaryPath, op, blocks, options, progress, onBlockDone, seam);
    } catch (const ApplyStopped&) {
        // As a crash would leave it.
        throw;
    } catch (...) {
        // The run is void: no other part may turn the file into an output.
        RemoveTemporaryOutput(temporaryPath);
        throw;
    }
}

void ApplyOperatorToVolume(const std::string& inputPath, const std::string& outputPath,
                           const ConvolutionOperator& op, const ApplyOptions& options,
                           VolumeProgress* progress) {
    const SegyReader input(inputPath, options.byteOrder);
    ApplyOperatorToVolume(input, outputPath, op, options, progress);
}

void ApplyOperatorToVolume(const SegyReader& input, const std::string& outputPath,
                           const VolumeOperator& op, const ApplyOptions& options,
                           VolumeProgress* progress, const ApplyStopSeam& seam) {
    const SegyLayout& layout = input.Layout();
    CheckOperatorMatchesVolume(op, layout);
    CheckOutputPath(layout.path, outputPath);
    const std::string temporary = TemporaryOutputPath(outputPath);
    CreateOutputVolume(input, temporary);
    ApplyBlocks(layout, temporary, op, AllApplyBlocks(ApplyBlockGridFor(layout)), options, progress,
                {}, seam);
    CommitOutputVolume(temporary, outputPath);
}

void CheckOperatorMatchesVolume(const VolumeOperator& op, const SegyLayout& layout) {
    if (op.operators.empty() || op.centres.size() != op.operators.size()) {
        throw std::invalid_argument("VolumeOperator: one centre per operator, at least one");
    }
    for (std::size_t k = 0; k < op.operators.size(); ++k) {
        const ConvolutionOperator& window = op.operators[k];
        if (window.samples.empty() || window.zeroIndex >= window.samples.size()) {
            throw std::invalid_argument("VolumeOperator: an operator needs a sample at time "
                                        "zero");
        }
        if (!op.IsStationary() &&
            (!std::isfinite(op.centres[k]) || (k > 0 && !(op.centres[k - 1] < op.centres[k])))) {
            throw std::invalid_argument(
                "VolumeOperator: the centres must be finite and strictly increasing");
        }
        CheckOperatorMatchesVolume(window, layout);
    }
}

void CheckOperatorMatchesVolume(const ConvolutionOperator& op, const SegyLayout& layout) {
    // Compared as the export header writes an interval, so a volume at 4000 us
    // matches an operator file that reads 0.004 (or 0,004).
    const NumberLocale locale = op.sampleIntervalText.find(',') != std::string::npos
                                    ? NumberLocale::Comma()
                                    : NumberLocale::Point();
    const std::string operatorText =
        FormatGeneral(op.sampleInterval, kOperatorIntervalDigits, locale);
    const std::string volumeText =
        FormatGeneral(layout.sampleInterval, kOperatorIntervalDigits, locale);
    if (operatorText != volumeText) {
        const std::string shown =
            op.sampleIntervalText.empty() ? operatorText : op.sampleIntervalText;
        throw UserError("The operator's sample interval (" + shown +
                        " s) differs from the volume's (" + volumeText + " s, " +
                        std::to_string(layout.sampleIntervalUs) + " us in the binary header of \"" +
                        layout.path + "\")");
    }
}

} // namespace nivra
