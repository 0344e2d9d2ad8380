#pragma once
// What the command line of nivra-apply asks for, once parsed.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace nivra::cli {

struct ApplyToolOptions {
    std::string volumePath;
    std::string operatorPath;
    std::string outputPath;
    std::optional<std::int64_t> zeroSample;
    std::optional<std::string> endian;
    int threads = 0; // 0: not given
    bool quiet = false;
    // What to do with an earlier run of OUT; at most one of the two.
    bool resume = false;
    bool restart = false;
    // Today's run without journals: nothing is left behind on any stop.
    bool noJournal = false;
    // --part K/N: (K, N), 1 <= K <= N.
    std::optional<std::pair<int, int>> part;
    // --join N: N >= 1.
    std::optional<int> join;
};

} // namespace nivra::cli
