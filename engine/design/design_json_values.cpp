/*
 * Turns doubles and pairs of them into JSON values; the pair forms go through JsonNumber, so its
 * rule for numbers that are not finite holds for both ends.
 */
#include "engine/design/design_json_values.h"

#include "engine/core/user_error.h"

#include <cmath>

namespace nivra {

DesignOrderedJson JsonNumber(double value, DesignJsonFile file, const std::string& what) {
    if (std::isfinite(value)) {
        return value;
    }
    if (file == DesignJsonFile::Session) {
        throw UserError("The session cannot be saved: " + what + " is not a finite number");
    }
    return nullptr;
}

DesignOrderedJson JsonNumberPair(const std::pair<double, double>& pair, DesignJsonFile file,
                                 const std::string& what) {
    // An infinite second value of "the well window" is reported as "the well window end".
    return DesignOrderedJson::array({JsonNumber(pair.first, file, what + " start"),
                                     JsonNumber(pair.second, file, what + " end")});
}

DesignOrderedJson JsonNumberPair(const std::optional<std::pair<double, double>>& pair,
                                 DesignJsonFile file, const std::string& what) {
    // The dereferenced pair selects the overload above, so this does not call itself. An unset
    // pair is null in both files, without an error.
    return pair ? JsonNumberPair(*pair, file, what) : DesignOrderedJson(nullptr);
}

} // namespace nivra
