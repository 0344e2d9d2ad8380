#include "engine/fft_plan_cache.h"

#include "engine/user_error.h"

#include <alglibinternal.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <numbers>
#include <stdexcept>

namespace nivra {

namespace {

using CoreCall = void (*)(alglib_impl::ae_state* state, void* context);

// The library's core reports an error by a long jump back to the caller's
// jump buffer, after freeing the temporaries of the call. This frame holds no
// object with a destructor, so nothing is skipped by the jump.
bool RunCore(alglib_impl::ae_state* state, CoreCall call, void* context) {
    std::jmp_buf breakJump;
    if (setjmp(breakJump) != 0) {
        return false;
    }
    alglib_impl::ae_state_set_break_jump(state, &breakJump);
    call(state, context);
    alglib_impl::ae_state_set_break_jump(state, nullptr);
    return true;
}

// One call into the core with a state of its own. Lengths and data are
// checked before the library sees them, so a failed allocation is the only
// error left.
void CallCore(CoreCall call, void* context) {
    alglib_impl::ae_state state;
    alglib_impl::ae_state_init(&state);
    const bool done = RunCore(&state, call, context);
    alglib_impl::ae_state_clear(&state);
    if (!done) {
        throw UserError("Out of memory");
    }
}

} // namespace

// The plan and the work area belong to this object, not to the state of the
// call that filled them, so they outlive that call.
struct FftPlan::Library {
    explicit Library(std::size_t n) : length(n) {}
    std::size_t length;
    alglib_impl::fasttransformplan plan;
    alglib_impl::ae_vector values;
    bool planInitialised = false;
    bool valuesInitialised = false;

    ~Library() {
        if (planInitialised) {
            alglib_impl::_fasttransformplan_destroy(&plan);
        }
        if (valuesInitialised) {
            alglib_impl::ae_vector_destroy(&values);
        }
    }
};

FftPlan::FftPlan(std::size_t length) : length_(length) {
    if (length == 0) {
        throw std::invalid_argument("an FFT plan needs a length of at least 1");
    }
    library_ = std::make_unique<Library>(length);
    std::memset(&library_->plan, 0, sizeof(library_->plan));
    std::memset(&library_->values, 0, sizeof(library_->values));
    CallCore(
        [](alglib_impl::ae_state* state, void* context) {
            auto* library = static_cast<Library*>(context);
            const auto n = static_cast<alglib_impl::ae_int_t>(library->length);
            alglib_impl::ae_vector_init(&library->values, 2 * n, alglib_impl::DT_REAL, state,
                                        false);
            library->valuesInitialised = true;
            alglib_impl::_fasttransformplan_init(&library->plan, state, false);
            library->planInitialised = true;
            // A transform of length 1 changes nothing and needs no plan.
            if (n > 1) {
                alglib_impl::ftcomplexfftplan(n, 1, &library->plan, state);
            }
        },
        library_.get());
}

FftPlan::~FftPlan() = default;

double* FftPlan::Values() {
    return library_->values.ptr.p_double;
}

void FftPlan::Run() {
    if (length_ == 1) {
        return;
    }
    CallCore(
        [](alglib_impl::ae_state* state, void* context) {
            auto* library = static_cast<Library*>(context);
            alglib_impl::ftapplyplan(&library->plan, &library->values, 0, 1, state);
        },
        library_.get());
}

const std::vector<std::complex<double>>& FftPlan::HalfStepTwiddles() {
    if (halfStepTwiddles_.empty()) {
        halfStepTwiddles_.resize(length_);
        const auto L = static_cast<double>(length_);
        for (std::size_t k = 0; k < length_; ++k) {
            const double angle = std::numbers::pi * static_cast<double>(k) / L;
            halfStepTwiddles_[k] = {std::cos(angle), -std::sin(angle)};
        }
    }
    return halfStepTwiddles_;
}

namespace {

// Most recently used first. Per thread: a plan's work area is not shared.
thread_local std::vector<std::unique_ptr<FftPlan>> tCachedPlans;

} // namespace

FftPlan& CachedFftPlan(std::size_t length) {
    auto& plans = tCachedPlans;
    const auto found = std::find_if(plans.begin(), plans.end(), [length](const auto& plan) {
        return plan->Length() == length;
    });
    if (found != plans.end()) {
        std::rotate(plans.begin(), found, found + 1);
        return *plans.front();
    }
    // Release the oldest plan before building, so no more than the limit is
    // ever held.
    if (plans.size() >= kCachedFftPlanLimit) {
        plans.pop_back();
    }
    auto plan = std::make_unique<FftPlan>(length);
    plans.insert(plans.begin(), std::move(plan));
    return *plans.front();
}

std::vector<std::size_t> CachedFftPlanLengths() {
    std::vector<std::size_t> lengths;
    for (const auto& plan : tCachedPlans) {
        lengths.push_back(plan->Length());
    }
    return lengths;
}

void ReleaseCachedFftPlans() {
    tCachedPlans.clear();
}

} // namespace nivra
