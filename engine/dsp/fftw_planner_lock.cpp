/*
 * Holds the shared mutex in a function-local static, whose first-call initialisation is
 * thread-safe.
 */
#include "engine/dsp/fftw_planner_lock.h"

namespace nivra {

std::mutex& FftwPlannerLock() {
    static std::mutex lock;
    return lock;
}

} // namespace nivra
