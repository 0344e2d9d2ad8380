#include "engine/dsp/fftw_real_transform.h"

#include "engine/core/user_error.h"
#include "engine/dsp/fftw_planner_lock.h"

#include <fftw3.h>

#include <map>
#include <mutex>
#include <stdexcept>

namespace nivra {

namespace {

// The plans of every length used so far, made under the engine's one FFTW
// planner lock (FFTW's planner is not thread-safe; execution of a finished plan
// is) and destroyed when the program ends.
class PlanTable {
public:
    // The lock is made first, so it is destroyed after this table.
    PlanTable() { FftwPlannerLock(); }

    ~PlanTable() {
        const std::lock_guard<std::mutex> hold(FftwPlannerLock());
        for (const auto& [length, plan] : plans_) {
            fftw_destroy_plan(plan);
        }
    }

    // Plans are made with arrays from fftw_malloc, so they run on any other
    // arrays from fftw_malloc (same alignment); the planning arrays are freed
    // at once.
    fftw_plan For(int length) {
        if (length < 2) {
            throw std::invalid_argument("RealForwardTransform: length below 2");
        }
        const std::lock_guard<std::mutex> hold(FftwPlannerLock());
        const auto found = plans_.find(length);
        if (found != plans_.end()) {
            return found->second;
        }
        double* in = fftw_alloc_real(static_cast<std::size_t>(length));
        fftw_complex* out = fftw_alloc_complex(static_cast<std::size_t>(length / 2 + 1));
        fftw_plan plan = nullptr;
        if (in != nullptr && out != nullptr) {
            plan = fftw_plan_dft_r2c_1d(length, in, out, FFTW_ESTIMATE | FFTW_PRESERVE_INPUT);
        }
        fftw_free(in);
        fftw_free(out);
        if (plan == nullptr) {
            throw UserError("Out of memory");
        }
        plans_.emplace(length, plan);
        return plan;
    }

private:
    std::map<int, fftw_plan> plans_;
};

fftw_plan PlanFor(int length) {
    static PlanTable table;
    return table.For(length);
}

} // namespace

RealForwardTransform::RealForwardTransform(int length)
    : length_(length), plan_(PlanFor(length)),
      input_(fftw_alloc_real(static_cast<std::size_t>(length))),
      output_(
          reinterpret_cast<double*>(fftw_alloc_complex(static_cast<std::size_t>(length / 2 + 1)))) {
    if (input_ == nullptr || output_ == nullptr) {
        fftw_free(input_);
        fftw_free(output_);
        throw UserError("Out of memory");
    }
    for (int i = 0; i < length; ++i) {
        input_[i] = 0.0;
    }
}

RealForwardTransform::~RealForwardTransform() {
    fftw_free(input_);
    fftw_free(output_);
}

void RealForwardTransform::Run() {
    fftw_execute_dft_r2c(static_cast<fftw_plan>(plan_), input_,
                         reinterpret_cast<fftw_complex*>(output_));
}

} // namespace nivra
