#pragma once
// Holds background work shown in a progress window at its first progress
// report (of at least fromDone traces done) until released, so a test can
// press Cancel while the work is certainly under way, or certainly past a
// point. One at a time: it installs the process-wide progress hook.

#include "ui/background_task.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace nivra::ui::test {

class HeldWork {
public:
    explicit HeldWork(std::int64_t fromDone = 0) {
        SetTaskProgressHook([this, fromDone](std::int64_t done, std::int64_t) {
            if (done < fromDone || held_.exchange(true)) {
                return;
            }
            while (!released_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~HeldWork() {
        Release();
        SetTaskProgressHook({});
    }
    HeldWork(const HeldWork&) = delete;
    HeldWork& operator=(const HeldWork&) = delete;

    bool Held() const { return held_; }
    void Release() { released_ = true; }

private:
    std::atomic<bool> held_{false};
    std::atomic<bool> released_{false};
};

} // namespace nivra::ui::test
