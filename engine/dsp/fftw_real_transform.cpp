#include "engine/dsp/fftw_real_transform.h"

#include "engine/core/user_error.h"
#include "engine/dsp/fftw_planner_lock.h"

#include <fftw3.h>

#include <mutex>
#include <stdexcept>

namespace nivra {

// The plan is made on the object's own arrays, under the engine's one FFTW
// planner lock (FFTW's planner is not thread-safe; execution of a finished
// plan is), and destroyed under it with the object.
RealForwardTransform::RealForwardTransform(int length) : length_(length) {
    if (length < 2) {
        throw std::invalid_argument("RealForwardTransform: length below 2");
    }
    input_ = fftw_alloc_real(static_cast<std::size_t>(length));
    output_ =
        reinterpret_cast<double*>(fftw_alloc_complex(static_cast<std::size_t>(length / 2 + 1)));
    if (input_ != nullptr && output_ != nullptr) {
        const std::lock_guard<std::mutex> hold(FftwPlannerLock());
        plan_ = fftw_plan_dft_r2c_1d(length, input_, reinterpret_cast<fftw_complex*>(output_),
                                     FFTW_ESTIMATE | FFTW_PRESERVE_INPUT);
    }
    if (plan_ == nullptr) {
        fftw_free(input_);
        fftw_free(output_);
        throw UserError("Out of memory");
    }
    for (int i = 0; i < length; ++i) {
        input_[i] = 0.0;
    }
}

RealForwardTransform::~RealForwardTransform() {
    {
        const std::lock_guard<std::mutex> hold(FftwPlannerLock());
        fftw_destroy_plan(static_cast<fftw_plan>(plan_));
    }
    fftw_free(input_);
    fftw_free(output_);
}

void RealForwardTransform::Run() {
    fftw_execute(static_cast<fftw_plan>(plan_));
}

} // namespace nivra
