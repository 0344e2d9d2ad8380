#pragma once
// The one exception type of the engine. Its what() is the message the user sees,
// word for word; the workbench's error report and the batch tool print it unchanged.

#include <stdexcept>
#include <string>
#include <string_view>

namespace nivra {

class UserError : public std::runtime_error {
public:
    explicit UserError(const std::string& message) : std::runtime_error(message) {}
};

// Fixed texts of the arithmetic failures a design run or a load can meet.
inline constexpr std::string_view kDivisionByZero = "Division by zero";
inline constexpr std::string_view kInvalidFloatingPointOperation =
    "Invalid floating point operation";
inline constexpr std::string_view kFloatingPointOverflow = "Floating point overflow";

// TEXT in double quotes as a message shows it: a NUL byte as \0, a double
// quote as \" and a backslash as \\ (so the word ends at the first unescaped
// quote); other bytes
// below 0x20, 0x7F and bytes that are not part of well-formed UTF-8 as \xHH
// (upper-case hex); well-formed UTF-8 sequences unchanged. When the shown text
// would pass 60 code points (an escape counts as its 2 or 4 characters), it is
// cut after the last whole piece that fits and followed by the ellipsis U+2026
// (E2 80 A6 in UTF-8). An escape is never split by the cut.
std::string QuotedWord(std::string_view text);

// PATH in double quotes, whole, so the user sees which file failed; only a
// NUL byte (as \0), a double quote (as \") and a backslash (as \\) are
// escaped (see QuotedWord).
std::string QuotedPath(std::string_view path);

// "WORD" is an invalid float
UserError InvalidFloat(std::string_view word);
// "TEXT" is an invalid integer
UserError InvalidInteger(std::string_view text);
// Unable to open file "PATH" (the whole path; a NUL byte shown as \0)
UserError UnableToOpenFile(std::string_view path);
// One of the three fixed texts above.
UserError ArithmeticError(std::string_view fixedText);

} // namespace nivra
