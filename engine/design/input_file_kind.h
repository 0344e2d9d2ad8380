#pragma once
// What an input file looks like by its content, so that a file given in the
// wrong place (a LAS well log as a spectrum, a SEG-Y volume as the well
// spectrum) is named for what it is before a reader takes it for something
// else. Only the head of the file and its size are looked at.
//
// - A LAS well log: the first line that holds anything but spaces, TABs, CR
//   and LF (after a UTF-8 byte-order mark) starts with "~V" or "~v", the
//   version section every LAS file opens with.
// - A SEG-Y volume: at least 3600 bytes, and in either byte order the binary
//   header gives a readable sample format code (engine/segy/segy_sample_formats.h,
//   bytes 3225-3226), a sample count above 0 (bytes 3221-3222, or revision 2's
//   3269-3272) and a count of extended text headers of -1 or more (bytes
//   3505-3506), and, unless that count is -1 (a variable count), the bytes
//   after the headers (3600 + 3200 per extended text header) are a whole
//   number, at least one, of traces (240 + samples x bytes per sample each).
//   Revision 2's first trace offset, trailer records and additional trace
//   headers (bytes 3507-3532) count as the reader counts them.
// - Anything else: Other, left to the reader the place expects.

#include <cstdint>
#include <string>
#include <string_view>

namespace nivra {

enum class InputFileKind { Other, LasWellLog, SegyVolume };

// How many bytes of the head InputFileKindOf needs: a LAS file's leading blank
// lines beyond them make it Other.
inline constexpr std::size_t kInputFileHeadBytes = 65536;

// The kind of a file whose first bytes are head (kInputFileHeadBytes of them,
// or the whole file when shorter) and whose size is fileBytes.
InputFileKind InputFileKindOf(std::string_view head, std::uint64_t fileBytes);

// The kind of the file at path, reading only its head; Other when it cannot be
// opened or read (the reader of the place then says why). Never throws.
InputFileKind InputFileKindAt(const std::string& path);

} // namespace nivra
