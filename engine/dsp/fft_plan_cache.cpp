/*
 * Builds FFTW plans for forward complex transforms and keeps a few for reuse. A caller gets a plan
 * from the cache by length, fills its work area, runs it and reads the result from the same
 * memory. Making and destroying a plan take the planner lock, while running one takes none.
 */
#include "engine/dsp/fft_plan_cache.h"

#include "engine/core/user_error.h"

#include "engine/dsp/fftw_planner_lock.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace nivra {

// An in-place complex plan on an aligned work area of its own, made with
// FFTW_ESTIMATE: no timing measurements, so every run gets the same
// algorithm and the same bits.
struct FftPlan::Library {
    fftw_complex* values = nullptr;
    fftw_plan plan = nullptr;

    // Also cleans up after a constructor that threw halfway, so either pointer may still be null
    // here.
    ~Library() {
        const std::lock_guard<std::mutex> hold(FftwPlannerLock());
        if (plan != nullptr) {
            fftw_destroy_plan(plan);
        }
        fftw_free(values);
    }
};

FftPlan::FftPlan(std::size_t length) : length_(length) {
    if (length == 0) {
        throw std::invalid_argument("an FFT plan needs a length of at least 1");
    }
    // FFTW's basic interface takes the length as an int, so a longer one would be cut by the cast
    // below.
    if (length > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw UserError("Out of memory");
    }
    library_ = std::make_unique<Library>();
    library_->values = fftw_alloc_complex(length);
    if (library_->values == nullptr) {
        throw UserError("Out of memory");
    }
    std::fill_n(reinterpret_cast<double*>(library_->values), 2 * length, 0.0);
    // If planning fails, this lock is released before library_ is destroyed, so ~Library can take
    // the same non-recursive mutex without deadlock.
    const std::lock_guard<std::mutex> hold(FftwPlannerLock());
    library_->plan = fftw_plan_dft_1d(static_cast<int>(length), library_->values, library_->values,
                                      FFTW_FORWARD, FFTW_ESTIMATE);
    if (library_->plan == nullptr) {
        throw UserError("Out of memory");
    }
}

FftPlan::~FftPlan() = default;

double* FftPlan::Values() {
    return reinterpret_cast<double*>(library_->values);
}

void FftPlan::Run() {
    fftw_execute(library_->plan);
}

const std::vector<std::complex<double>>& FftPlan::HalfStepTwiddles() {
    // The length is at least 1, so an empty table can only mean it has not been built yet.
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

FftPlan& FftPlanCache::For(std::size_t length) {
    auto& plans = plans_;
    const auto found = std::find_if(plans.begin(), plans.end(), [length](const auto& plan) {
        return plan->Length() == length;
    });
    if (found != plans.end()) {
        // Only the owning pointers move, so the plans stay where they are: lengths 8, 16, 32
        // become 32, 8, 16 when 32 is asked for.
        std::rotate(plans.begin(), found, found + 1);
        return *plans.front();
    }
    // Release the oldest plan before building, so no more than the limit is
    // ever held.
    if (plans.size() >= kCachedFftPlanLimit) {
        // This ends any reference to the dropped plan. If the build below throws, the cache stays
        // one plan shorter but usable.
        plans.pop_back();
    }
    auto plan = std::make_unique<FftPlan>(length);
    plans.insert(plans.begin(), std::move(plan));
    return *plans.front();
}

std::vector<std::size_t> FftPlanCache::Lengths() const {
    std::vector<std::size_t> lengths;
    for (const auto& plan : plans_) {
        lengths.push_back(plan->Length());
    }
    return lengths;
}

} // namespace nivra
