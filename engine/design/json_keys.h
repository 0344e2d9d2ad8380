#pragma once
// Checked access to the keys of a JSON file: every getter names the key by its
// dotted place ("seismic.volume.every", "well.wells[1].las.path") and the file
// in the UserError it throws for a missing key, a value of the wrong type or
// one out of its range. The session reader is its user ("Session file").

#include <nlohmann/json.hpp>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <utility>

namespace nivra {

class JsonKeys {
public:
    // fileKind names the kind of file in every message ("Session file").
    JsonKeys(std::string fileKind, std::string path)
        : fileKind_(std::move(fileKind)), path_(std::move(path)) {}

    // KIND "PATH": SENTENCE
    [[noreturn]] void Fail(const std::string& sentence) const;
    // KIND "PATH": the key "KEY" SENTENCE
    [[noreturn]] void FailKey(const std::string& key, const std::string& sentence) const;

    // The place of key inside parent ("parent.key", or "key" at the top).
    static std::string Place(const std::string& parent, const char* key);

    // The member key of object (an object), which must be present.
    const nlohmann::json& Member(const nlohmann::json& object, const std::string& parent,
                                 const char* key) const;
    // Whether the member is null (an optional value left out).
    bool IsNull(const nlohmann::json& object, const std::string& parent, const char* key) const;

    const nlohmann::json& Object(const nlohmann::json& object, const std::string& parent,
                                 const char* key) const;
    const nlohmann::json& Array(const nlohmann::json& object, const std::string& parent,
                                const char* key) const;
    std::string String(const nlohmann::json& object, const std::string& parent,
                       const char* key) const;
    bool Bool(const nlohmann::json& object, const std::string& parent, const char* key) const;
    // A finite number (a whole number in the file reads as a double too).
    double Double(const nlohmann::json& object, const std::string& parent, const char* key) const;
    // A whole number within [low, high].
    std::int64_t Integer(const nlohmann::json& object, const std::string& parent, const char* key,
                         std::int64_t low, std::int64_t high) const;
    // One of words; returns its index.
    std::size_t Word(const nlohmann::json& object, const std::string& parent, const char* key,
                     std::span<const char* const> words) const;
    std::size_t Word(const nlohmann::json& object, const std::string& parent, const char* key,
                     std::initializer_list<const char*> words) const {
        return Word(object, parent, key, std::span<const char* const>(words.begin(), words.size()));
    }
    // A two-element array of finite numbers / of whole numbers within [low, high].
    std::pair<double, double> DoublePair(const nlohmann::json& object, const std::string& parent,
                                         const char* key) const;
    std::pair<std::int64_t, std::int64_t> IntegerPair(const nlohmann::json& object,
                                                      const std::string& parent, const char* key,
                                                      std::int64_t low, std::int64_t high) const;

    // The same checks for a value at a given place (an array's element).
    double DoubleValue(const nlohmann::json& value, const std::string& place) const;
    std::int64_t IntegerValue(const nlohmann::json& value, const std::string& place,
                              std::int64_t low, std::int64_t high) const;

private:
    std::string fileKind_;
    std::string path_;
};

} // namespace nivra
