#include "cli/cancel_signals.h"

#include <csignal>
#include <cstdlib>
#include <memory>
#include <utility>

namespace nivra::cli {

namespace {

std::atomic<bool> gCancel{false};
// Written by the handler only; a lock-free atomic is safe there.
std::atomic<int> gSignal{0};

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the signal handler may only touch lock-free atomics");

void SetCancel(int signal) {
    gSignal.store(signal);
    gCancel.store(true);
}

} // namespace

const std::atomic<bool>* CancelOnSignals() {
    struct sigaction action {};
    action.sa_handler = SetCancel;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes restart: the engine sees the flag between
    // blocks, not as a failed system call.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    return &gCancel;
}

int CancelSignal() {
    return gSignal.load();
}

VolumeProgress WithInterruptSeam(VolumeProgress progress) {
    if (std::getenv("NIVRA_INTERRUPT_AFTER_FIRST_REPORT") == nullptr) {
        return progress;
    }
    auto raised = std::make_shared<std::atomic<bool>>(false);
    progress.tracesDone = [report = std::move(progress.tracesDone),
                           raised](std::int64_t done, std::int64_t total) {
        if (report) {
            report(done, total);
        }
        if (!raised->exchange(true)) {
            std::raise(SIGINT);
        }
    };
    return progress;
}

int CancelledExitStatus() {
    const int signal = CancelSignal();
    return 128 + (signal != 0 ? signal : SIGINT);
}

} // namespace nivra::cli
