#pragma once
// How the readers of well files (LAS logs, time-depth tables) name the file
// and line a message is about: "KIND "NAME", line N: SENTENCE", or
// "KIND "NAME": SENTENCE" for a fault of the whole file, with NAME the file
// name without its folders (QuotedWord).

#include "engine/core/user_error.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace nivra {

class WellFilePlace {
public:
    WellFilePlace(std::string_view kind, const std::string& path)
        : opening_(std::string(kind) + " " +
                   QuotedWord(std::filesystem::path(path).filename().string())) {}

    [[nodiscard]] UserError AtLine(std::size_t line, std::string_view sentence) const {
        return UserError(opening_ + ", line " + std::to_string(line) + ": " +
                         std::string(sentence));
    }
    [[nodiscard]] UserError InFile(std::string_view sentence) const {
        return UserError(opening_ + ": " + std::string(sentence));
    }

private:
    std::string opening_;
};

} // namespace nivra
