#pragma once
// NIVRA_FUZZ_TARGET(name)(const std::uint8_t* data, std::size_t size) { ... }
// defines a fuzz target's entry point. Linked with libFuzzer (fuzz_<name>) it
// is LLVMFuzzerTestOneInput; in the replay program, which holds every target,
// each entry point has a name of its own and is found by the target's name.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace nivra::fuzz {

using EntryPoint = int (*)(const std::uint8_t* data, std::size_t size);

// The replay program's targets by name.
inline std::map<std::string, EntryPoint>& ReplayTargets() {
    static std::map<std::string, EntryPoint> targets;
    return targets;
}

inline bool RegisterReplayTarget(const char* name, EntryPoint entry) {
    ReplayTargets().emplace(name, entry);
    return true;
}

} // namespace nivra::fuzz

#ifdef NIVRA_FUZZ_REPLAY
#define NIVRA_FUZZ_TARGET(name)                                                                    \
    static int NivraFuzzTarget_##name(const std::uint8_t*, std::size_t);                           \
    [[maybe_unused]] static const bool nivraFuzzTargetRegistered_##name =                          \
        nivra::fuzz::RegisterReplayTarget(#name, &NivraFuzzTarget_##name);                         \
    static int NivraFuzzTarget_##name
#else
#define NIVRA_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput
#endif
