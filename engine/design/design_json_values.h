#pragma once
// The values both JSON files of a design write alike (engine/design/
// design_json_words.h): numbers, pairs and enumeration words, each as the
// file holds it.

#include "engine/design/design_json_words.h"
#include "engine/design/json_keys.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>

namespace nivra {

using DesignOrderedJson = nlohmann::ordered_json;

// A number as file holds it. The dump writes one that is not finite as null;
// the session cannot hold it and throws UserError "The session cannot be
// saved: WHAT is not a finite number" (it would not read back).
DesignOrderedJson JsonNumber(double value, DesignJsonFile file, const std::string& what);
// [first, second]; what names the pair ("the well window": its "start" and "end").
DesignOrderedJson JsonNumberPair(const std::pair<double, double>& pair, DesignJsonFile file,
                                 const std::string& what);
DesignOrderedJson JsonNumberPair(const std::optional<std::pair<double, double>>& pair,
                                 DesignJsonFile file, const std::string& what);

// [first, second], or null when unset.
template <typename T> DesignOrderedJson JsonWholePair(const std::optional<std::pair<T, T>>& pair) {
    return pair ? DesignOrderedJson::array({pair->first, pair->second})
                : DesignOrderedJson(nullptr);
}

// The value, or null when unset.
template <typename T> DesignOrderedJson JsonOptional(const std::optional<T>& value) {
    return value ? DesignOrderedJson(*value) : DesignOrderedJson(nullptr);
}

// The value of the session word at key, one of table's session column.
template <typename Enum, std::size_t N>
Enum ReadSessionWord(const JsonKeys& keys, const nlohmann::json& object, const std::string& parent,
                     const char* key, const DesignJsonWord<Enum> (&table)[N]) {
    const std::vector<const char*> words = JsonWordsIn(table, DesignJsonFile::Session);
    return table[keys.Word(object, parent, key, words)].value;
}

} // namespace nivra
