#pragma once
// On x86 processors with AVX, plain SSE code (the engine, libm, ALGLIB) runs
// up to twice as slow while the upper halves of the vector registers hold
// state that some earlier AVX code left behind without clearing it. Some
// libraries loaded by the workbench do leave it behind, so long numeric
// stretches clear it first.

namespace nivra {

// Clears the upper halves of the AVX registers (vzeroupper) where the
// processor has them; does nothing elsewhere. Changes no value the program
// holds.
void ClearUpperVectorRegisters() noexcept;

} // namespace nivra
