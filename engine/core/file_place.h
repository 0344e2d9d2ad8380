#pragma once
// How a reader names the file, and the line, a message is about. The place is
// "KIND "NAME"", NAME the file's name without its folders (QuotedWord), or its
// whole path when made with WholePath (QuotedPath). A message either
// opens with the place:
//   "KIND "NAME", line N: SENTENCE"      (AtLine)
//   "KIND "NAME", lines M and N: SENTENCE" (AtLines, a fault of two lines
//                                          together, M < N)
//   "KIND "NAME": SENTENCE"              (InFile, a fault of the whole file)
// or keeps its own text and ends with it:
//   "MESSAGE (KIND "NAME", line N: HINT)" (AfterLine; without ": HINT" when
//                                          the hint is empty)
//   "MESSAGE (KIND "NAME": HINT)"         (AfterFile)
//   "MESSAGE (KIND "NAME")"               (After)

#include "engine/core/user_error.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

namespace nivra {

class FilePlace {
public:
    FilePlace(std::string_view kind, const std::string& path)
        : place_(std::string(kind) + " " +
                 QuotedWord(std::filesystem::path(path).filename().string())) {}

    // The place naming the file by its whole path.
    [[nodiscard]] static FilePlace WholePath(std::string_view kind, const std::string& path) {
        return FilePlace(std::string(kind) + " " + QuotedPath(path));
    }

    // "KIND "NAME"".
    [[nodiscard]] const std::string& Words() const { return place_; }

    [[nodiscard]] UserError AtLine(std::size_t line, std::string_view sentence) const {
        return UserError(place_ + ", line " + std::to_string(line) + ": " + std::string(sentence));
    }
    // The two lines in increasing order, whichever order they are given in.
    [[nodiscard]] UserError AtLines(std::size_t line, std::size_t otherLine,
                                    std::string_view sentence) const {
        const auto [first, second] = std::minmax(line, otherLine);
        return UserError(place_ + ", lines " + std::to_string(first) + " and " +
                         std::to_string(second) + ": " + std::string(sentence));
    }
    [[nodiscard]] UserError InFile(std::string_view sentence) const {
        return UserError(place_ + ": " + std::string(sentence));
    }

    [[nodiscard]] UserError AfterLine(std::string_view message, std::size_t line,
                                      std::string_view hint) const {
        std::string text = std::string(message) + " (" + place_ + ", line " + std::to_string(line);
        if (!hint.empty()) {
            text += ": ";
            text += hint;
        }
        return UserError(text + ")");
    }
    [[nodiscard]] UserError AfterFile(std::string_view message, std::string_view hint) const {
        return UserError(std::string(message) + " (" + place_ + ": " + std::string(hint) + ")");
    }
    [[nodiscard]] UserError After(std::string_view message) const {
        return UserError(std::string(message) + " (" + place_ + ")");
    }

private:
    explicit FilePlace(std::string place) : place_(std::move(place)) {}

    std::string place_;
};

} // namespace nivra
