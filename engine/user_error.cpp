#include "engine/user_error.h"

namespace nivra {

namespace {
// The message travels as a C string (what()), which would end at a NUL byte of
// the quoted text and lose the rest of the message; a NUL is written as \0.
std::string Quoted(std::string_view text) {
    std::string s;
    s.reserve(text.size() + 2);
    s += '"';
    for (const char c : text) {
        if (c == '\0') {
            s += "\\0";
        } else {
            s += c;
        }
    }
    s += '"';
    return s;
}
} // namespace

UserError InvalidFloat(std::string_view word) { return UserError(Quoted(word) + " is an invalid float"); }

UserError InvalidInteger(std::string_view text) {
    return UserError(Quoted(text) + " is an invalid integer");
}

UserError UnableToOpenFile(std::string_view path) {
    return UserError("Unable to open file " + Quoted(path));
}

UserError ArithmeticError(std::string_view fixedText) { return UserError(std::string(fixedText)); }

} // namespace nivra
