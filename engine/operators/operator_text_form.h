#pragma once
// How the operator's text files are written, the same in each of them.

namespace nivra {

// Every line ends in CR LF, as the classic operator file always has.
inline constexpr const char* kOperatorLineEnd = "\r\n";
// Significant digits of the samples and times the text files write.
inline constexpr int kOperatorTextDigits = 15;

} // namespace nivra
