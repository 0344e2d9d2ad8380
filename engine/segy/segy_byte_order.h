#pragma once
// The byte order of a SEG-Y file: detected from its binary header, or as the
// user says.

namespace nivra {

enum class SegyByteOrder { Detect, BigEndian, LittleEndian };

} // namespace nivra
