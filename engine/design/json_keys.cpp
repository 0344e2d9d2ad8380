/*
 * Fetches typed values from a parsed JSON tree and stops at the first one that does not fit, with
 * an error naming the file and the key's place. Each getter takes its value through Member,
 * directly or by way of another getter, then checks the type before converting, since the
 * library's own conversion errors would not name the place. Failures about a key run through
 * FailKey into Fail. The object holds only the file's kind and path, so one instance serves
 * objects at any depth of the document.
 */
#include "engine/design/json_keys.h"

#include "engine/core/file_place.h"
#include "engine/core/user_error.h"

#include <cmath>
#include <limits>

namespace nivra {

namespace {

using nlohmann::json;

// True for signed and unsigned integers alike. A number written as 3.0 is parsed as floating point
// and is refused, even though its value is whole.
bool IsWhole(const json& value) {
    return value.is_number_integer();
}

} // namespace

void JsonKeys::Fail(const std::string& sentence) const {
    throw FilePlace::WholePath(fileKind_, path_).InFile(sentence);
}

// This never returns, because Fail throws. The getters rely on that: they use the value right
// after a failed check without an else.
void JsonKeys::FailKey(const std::string& key, const std::string& sentence) const {
    Fail("the key " + QuotedWord(key) + " " + sentence);
}

// The dotted place serves messages only. Lookup uses the bare key, so parent must describe the
// same node as the object passed beside it.
std::string JsonKeys::Place(const std::string& parent, const char* key) {
    return parent.empty() ? std::string(key) : parent + "." + key;
}

// The reference points into the caller's document and must not outlive it. A value that is not an
// object has no members to find, so it too is reported as a missing key.
const json& JsonKeys::Member(const json& object, const std::string& parent, const char* key) const {
    const auto found = object.find(key);
    if (found == object.end()) {
        FailKey(Place(parent, key), "is missing");
    }
    return *found;
}

// A missing key throws here; only a key present with the value null gives true.
bool JsonKeys::IsNull(const json& object, const std::string& parent, const char* key) const {
    return Member(object, parent, key).is_null();
}

const json& JsonKeys::Object(const json& object, const std::string& parent, const char* key) const {
    const json& value = Member(object, parent, key);
    if (!value.is_object()) {
        FailKey(Place(parent, key), "must be an object");
    }
    return value;
}

const json& JsonKeys::Array(const json& object, const std::string& parent, const char* key) const {
    const json& value = Member(object, parent, key);
    if (!value.is_array()) {
        FailKey(Place(parent, key), "must be an array");
    }
    return value;
}

std::string JsonKeys::String(const json& object, const std::string& parent, const char* key) const {
    const json& value = Member(object, parent, key);
    if (!value.is_string()) {
        FailKey(Place(parent, key), "must be a string");
    }
    return value.get<std::string>();
}

bool JsonKeys::Bool(const json& object, const std::string& parent, const char* key) const {
    const json& value = Member(object, parent, key);
    if (!value.is_boolean()) {
        FailKey(Place(parent, key), "must be true or false");
    }
    return value.get<bool>();
}

double JsonKeys::Double(const json& object, const std::string& parent, const char* key) const {
    return DoubleValue(Member(object, parent, key), Place(parent, key));
}

// Integers are accepted and converted, so 3 gives 3.0.
double JsonKeys::DoubleValue(const json& value, const std::string& place) const {
    if (!value.is_number()) {
        FailKey(place, "must be a number");
    }
    const double number = value.get<double>();
    // A json number can hold NaN or infinity, so the type check alone is not enough.
    if (!std::isfinite(number)) {
        FailKey(place, "must be a finite number");
    }
    return number;
}

std::int64_t JsonKeys::Integer(const json& object, const std::string& parent, const char* key,
                               std::int64_t low, std::int64_t high) const {
    return IntegerValue(Member(object, parent, key), Place(parent, key), low, high);
}

std::int64_t JsonKeys::IntegerValue(const json& value, const std::string& place, std::int64_t low,
                                    std::int64_t high) const {
    // Built ahead of the checks because all three messages quote it.
    const std::string range =
        "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
    if (!IsWhole(value)) {
        FailKey(place, "must be " + range);
    }
    // An unsigned value above the signed range is out of every range here.
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        FailKey(place, "is out of range: it must be " + range);
    }
    // The unsigned check must come first: 18446744073709551615 would convert to -1 here and could
    // pass a range that includes -1.
    const std::int64_t number = value.get<std::int64_t>();
    if (number < low || number > high) {
        FailKey(place, "is " + std::to_string(number) + ", out of range: it must be " + range);
    }
    return number;
}

// The match is exact, including case, and the index follows the order of words, so reordering a
// list changes what its callers get back.
std::size_t JsonKeys::Word(const json& object, const std::string& parent, const char* key,
                           std::span<const char* const> words) const {
    const std::string word = String(object, parent, key);
    std::size_t index = 0;
    std::string expected;
    for (const char* candidate : words) {
        if (word == candidate) {
            return index;
        }
        // The list of choices grows as candidates fail, so it is complete when the loop ends. For
        // three words the separators are nothing, ", " and " or ", as index + 1 reaches 3 at the
        // last one.
        expected += (index == 0 ? "" : index + 1 == words.size() ? " or " : ", ");
        expected += QuotedWord(candidate);
        ++index;
    }
    FailKey(Place(parent, key), "is " + QuotedWord(word) + "; expected " + expected);
}

std::pair<double, double> JsonKeys::DoublePair(const json& object, const std::string& parent,
                                               const char* key) const {
    const json& value = Array(object, parent, key);
    const std::string place = Place(parent, key);
    // The size must be settled before indexing, because reading past the end of a const json array
    // is undefined.
    if (value.size() != 2) {
        FailKey(place, "must hold two numbers");
    }
    // Braces evaluate left to right, so when both elements are bad the message names [0].
    return {DoubleValue(value[0], place + "[0]"), DoubleValue(value[1], place + "[1]")};
}

// Both elements share one range and nothing compares them: with limits 0 to 10, [9, 2] comes back
// as 9 and 2.
std::pair<std::int64_t, std::int64_t> JsonKeys::IntegerPair(const json& object,
                                                            const std::string& parent,
                                                            const char* key, std::int64_t low,
                                                            std::int64_t high) const {
    const json& value = Array(object, parent, key);
    const std::string place = Place(parent, key);
    if (value.size() != 2) {
        FailKey(place, "must hold two whole numbers");
    }
    return {IntegerValue(value[0], place + "[0]", low, high),
            IntegerValue(value[1], place + "[1]", low, high)};
}

} // namespace nivra
