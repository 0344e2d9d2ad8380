#pragma once
// The two JSON files that hold a design, and the one table of words each
// enumeration of the design is written with: the design dump of
// `nivra-design --json` (docs/design-json.md) and the session file
// (docs/session.md). Where the files differ, a row holds both words.

#include "engine/design/operator_design.h"
#include "engine/segy/segy_byte_order.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace nivra {

enum class DesignJsonFile { Dump, Session };

// A member's key in each file; nullptr in the file that does not hold it.
struct DesignJsonKey {
    const char* dump;
    const char* session;

    constexpr const char* In(DesignJsonFile file) const {
        return file == DesignJsonFile::Dump ? dump : session;
    }
};

// One value of an enumeration with its word in each file.
template <typename Enum> struct DesignJsonWord {
    Enum value;
    const char* dump;
    const char* session;

    constexpr const char* In(DesignJsonFile file) const {
        return file == DesignJsonFile::Dump ? dump : session;
    }
};

// Each table lists every value once, in the order of the engine values: the
// order in which a refusal of the session reader lists the words it expects.
inline constexpr DesignJsonWord<DesignMode> kDesignModeJsonWords[] = {
    {DesignMode::ColourInversion, "CI", "CI"},
    {DesignMode::SpectralBlueing, "SB", "SB"},
    {DesignMode::SpectralWhitening, "SW", "SW"},
};
inline constexpr DesignJsonWord<Polarity> kPolarityJsonWords[] = {
    {Polarity::USA, "USA", "USA"},
    {Polarity::Europe, "Europe", "Europe"},
};
inline constexpr DesignJsonWord<SegyByteOrder> kByteOrderJsonWords[] = {
    {SegyByteOrder::Detect, "detect", "detect"},
    {SegyByteOrder::BigEndian, "big", "big-endian"},
    {SegyByteOrder::LittleEndian, "little", "little-endian"},
};

// The word of value in file's column of table.
template <typename Enum, std::size_t N>
constexpr const char* JsonWordOf(const DesignJsonWord<Enum> (&table)[N], Enum value,
                                 DesignJsonFile file) {
    for (const DesignJsonWord<Enum>& row : table) {
        if (row.value == value) {
            return row.In(file);
        }
    }
    return table[0].In(file); // every value has a row
}

// The value whose word in file's column is word; nullopt for any other word.
template <typename Enum, std::size_t N>
constexpr std::optional<Enum> JsonWordValue(const DesignJsonWord<Enum> (&table)[N],
                                            std::string_view word, DesignJsonFile file) {
    for (const DesignJsonWord<Enum>& row : table) {
        if (word == row.In(file)) {
            return row.value;
        }
    }
    return std::nullopt;
}

// file's column of table, in table order.
template <typename Enum, std::size_t N>
std::vector<const char*> JsonWordsIn(const DesignJsonWord<Enum> (&table)[N], DesignJsonFile file) {
    std::vector<const char*> words;
    for (const DesignJsonWord<Enum>& row : table) {
        words.push_back(row.In(file));
    }
    return words;
}

} // namespace nivra
