// nivra_fuzz_replay TARGET CORPUS...: runs every file of the given corpus
// folders (or single files) through the named fuzz target, once each, in name
// order. It is the ordinary test build's stand-in for libFuzzer: no mutation,
// only the stored inputs.

#include "fuzz_target.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<std::filesystem::path> InputsOf(const std::filesystem::path& where) {
    std::vector<std::filesystem::path> inputs;
    if (std::filesystem::is_directory(where)) {
        for (const auto& entry : std::filesystem::directory_iterator(where)) {
            if (entry.is_regular_file()) {
                inputs.push_back(entry.path());
            }
        }
        std::sort(inputs.begin(), inputs.end());
    } else if (std::filesystem::is_regular_file(where)) {
        inputs.push_back(where);
    }
    return inputs;
}

} // namespace

int main(int argc, char** argv) {
    const auto& targets = nivra::fuzz::ReplayTargets();
    const auto target = argc > 1 ? targets.find(argv[1]) : targets.end();
    if (target == targets.end()) {
        std::fprintf(stderr, "usage: %s TARGET CORPUS...; targets:", argv[0]);
        for (const auto& [name, entry] : targets) {
            std::fprintf(stderr, " %s", name.c_str());
        }
        std::fprintf(stderr, "\n");
        return 2;
    }
    std::size_t replayed = 0;
    for (int a = 2; a < argc; ++a) {
        const std::vector<std::filesystem::path> inputs = InputsOf(argv[a]);
        if (inputs.empty()) {
            std::fprintf(stderr, "no corpus inputs in %s\n", argv[a]);
            return 1;
        }
        for (const auto& input : inputs) {
            std::ifstream file(input, std::ios::binary);
            const std::vector<char> bytes{std::istreambuf_iterator<char>(file),
                                          std::istreambuf_iterator<char>()};
            if (!file.eof() && file.fail()) {
                std::fprintf(stderr, "cannot read %s\n", input.c_str());
                return 1;
            }
            // A crash or a broken property aborts inside; name the input first.
            std::fprintf(stderr, "replaying %s\n", input.c_str());
            target->second(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            ++replayed;
        }
    }
    std::printf("replayed %zu inputs\n", replayed);
    return replayed > 0 ? 0 : 1;
}
