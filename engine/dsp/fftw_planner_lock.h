#pragma once
// FFTW's planner (plan creation and destruction) is not thread-safe; plan
// execution is. Every piece of the engine that makes or destroys an FFTW plan
// holds this one lock while it does.

#include <mutex>

namespace nivra {

std::mutex& FftwPlannerLock();

} // namespace nivra
