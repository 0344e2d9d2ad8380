#pragma once
// Progress and cancellation of long volume work, shared by the spectrum and the
// operator application. Standard C++ only: the workbench and the command-line
// tools each adapt it to their own display.

#include <atomic>
#include <cstdint>
#include <functional>
#include <stdexcept>

namespace nivra {

// Thrown by volume work when its cancel flag was seen set. Not a UserError:
// nothing is wrong, and the caller says "cancelled" in its own words. Whatever
// the work was writing has been removed when this leaves the engine.
class VolumeWorkCancelled : public std::runtime_error {
public:
    VolumeWorkCancelled() : std::runtime_error("cancelled") {}
};

// Trace headers read between two looks at the cancel flag.
inline constexpr std::int64_t kHeadersPerCancelLook = 4096;

struct VolumeProgress {
    // Called from the calling thread or a worker thread, never two at once,
    // with the traces finished so far out of total (both of this process's
    // share), counted in block order (RunTraceBlocks). Must be cheap; may be
    // empty.
    std::function<void(std::int64_t done, std::int64_t total)> tracesDone;
    // Read between blocks of traces; when set, the work stops at the next
    // block boundary and throws VolumeWorkCancelled. May be null.
    const std::atomic<bool>* cancel = nullptr;
};

// Whether progress has a cancel flag and it is set; progress may be null.
inline bool CancelRequested(const VolumeProgress* progress) {
    return progress != nullptr && progress->cancel != nullptr && progress->cancel->load();
}

// Throws VolumeWorkCancelled when CancelRequested(progress).
inline void ThrowIfCancelled(const VolumeProgress* progress) {
    if (CancelRequested(progress)) {
        throw VolumeWorkCancelled();
    }
}

} // namespace nivra
