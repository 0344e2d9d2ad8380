#pragma once
// Positions of the SEG-Y header fields the engine reads or writes, 1-based as
// the format's tables number them: a trace header field counts from the first
// byte of its 240-byte trace header, a binary header field from the first byte
// of the file (the binary header follows the 3200-byte text header).

namespace nivra {

// Trace header.
inline constexpr int kTraceDelayByte = 109;      // delay recording time, ms, 2 bytes
inline constexpr int kTraceIntervalByte = 117;   // sample interval, us, 2 bytes; 0 means unset
inline constexpr int kTraceTimeScalarByte = 215; // scalar applied to the delay, 2 bytes

// Binary header, as positions in the file.
inline constexpr int kBinaryIntervalByte = 3217;        // sample interval, us, 2 bytes
inline constexpr int kBinarySamplesByte = 3221;         // samples per trace, 2 bytes
inline constexpr int kBinaryFormatByte = 3225;          // sample format code, 2 bytes
inline constexpr int kBinaryExtendedHeadersByte = 3505; // extended text headers, 2 bytes

} // namespace nivra
