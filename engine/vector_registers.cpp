#include "engine/vector_registers.h"

namespace nivra {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

void ClearUpperVectorRegisters() noexcept {
    // The instruction exists only where the processor and the system have
    // AVX; the check covers both.
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (hasAvx) {
        // The clobbers keep the compiler from holding any vector value in a
        // register across the instruction.
        __asm__ __volatile__("vzeroupper" ::
                                 : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7",
                                   "xmm8", "xmm9", "xmm10", "xmm11", "xmm12", "xmm13", "xmm14",
                                   "xmm15");
    }
}

#else

void ClearUpperVectorRegisters() noexcept {}

#endif

} // namespace nivra
