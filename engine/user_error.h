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
inline constexpr std::string_view kInvalidFloatingPointOperation = "Invalid floating point operation";
inline constexpr std::string_view kFloatingPointOverflow = "Floating point overflow";

// "WORD" is an invalid float
UserError InvalidFloat(std::string_view word);
// "TEXT" is an invalid integer
UserError InvalidInteger(std::string_view text);
// Unable to open file "PATH"
UserError UnableToOpenFile(std::string_view path);
// One of the three fixed texts above.
UserError ArithmeticError(std::string_view fixedText);

} // namespace nivra
