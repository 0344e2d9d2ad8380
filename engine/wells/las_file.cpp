/*
 * Parses unwrapped LAS 2.0 text into a LasFile, or throws an error that names the file and, where
 * there is one, the line. A single pass over the lines tracks the current section, turns the ~V,
 * ~W and ~C lines into header items and only collects the ~A lines. The checks of version,
 * wrapping, curves, depth unit and null value follow, and the data lines become numbers last, when
 * the number of curves is known. Lookups by mnemonic ignore case and take the first match.
 */
#include "engine/wells/las_file.h"

#include "engine/core/ascii_text.h"
#include "engine/core/file_place.h"
#include "engine/core/number_locale.h"
#include "engine/core/text_lines.h"
#include "engine/core/user_error.h"
#include "engine/core/whole_file.h"

#include <array>
#include <filesystem>

namespace nivra {

namespace {

constexpr std::string_view kHeaderForm = "expected MNEM.UNIT VALUE : DESCRIPTION";
constexpr double kMetresPerFoot = 0.3048;

// A mnemonic or unit as a message shows it: escaped like a quoted word, but
// without the quotes (mnemonics hold no blanks, so they stand out as they are).
std::string ShownWord(std::string_view word) {
    const std::string quoted = QuotedWord(word);
    return quoted.substr(1, quoted.size() - 2);
}

// Adds a plain "s" for any number but one: "1 value", "0 values", "3 curves".
std::string Count(std::size_t n, std::string_view noun) {
    return std::to_string(n) + " " + std::string(noun) + (n == 1 ? "" : "s");
}

// None holds until the first '~' line; Skipped covers a section whose letter is not in
// kReadSections.
enum class Section { None, Version, Well, Curves, Data, Skipped };

// The line of each read section's '~' line; 0 while the file has not shown it.
struct SectionStarts {
    std::size_t version = 0;
    std::size_t well = 0;
    std::size_t curves = 0;
    std::size_t data = 0;
};

// The sections read, by the letter after '~' (any other letter is skipped).
struct ReadSection {
    char letter;
    // A pointer to member, so that one loop in StartSection can check and set the start of
    // whichever section matched.
    std::size_t SectionStarts::*start;
    Section kind;
};
// The letters are lower case because StartSection lowers the file's letter before it compares.
constexpr std::array<ReadSection, 4> kReadSections = {{
    {'v', &SectionStarts::version, Section::Version},
    {'w', &SectionStarts::well, Section::Well},
    {'c', &SectionStarts::curves, Section::Curves},
    {'a', &SectionStarts::data, Section::Data},
}};

// Splits one header line into its four parts. "STRT.M 1670.5 : START" gives the mnemonic STRT, the
// unit M, the value 1670.5 and the description START.
LasHeaderItem ParseHeaderLine(std::string_view line, std::size_t number, const FilePlace& place) {
    // The last colon ends the value, so a time such as 13:45 in the value keeps its own colon.
    const std::size_t colon = line.rfind(':');
    if (colon == std::string_view::npos) {
        throw place.AtLine(number, "the header line has no colon; " + std::string(kHeaderForm));
    }
    // The first point ends the mnemonic; later ones belong to the unit or the value, like the one
    // in 1670.5. A point found only after the colon is part of the description and does not count.
    const std::size_t point = line.find('.');
    if (point == std::string_view::npos || point > colon) {
        throw place.AtLine(number, "the header line has no point after its mnemonic; " +
                                       std::string(kHeaderForm));
    }
    LasHeaderItem item;
    item.line = number;
    item.mnemonic = std::string(TrimBlanks(line.substr(0, point)));
    if (item.mnemonic.empty()) {
        throw place.AtLine(number, "the header line has no mnemonic before its point; " +
                                       std::string(kHeaderForm));
    }
    // A blank inside the mnemonic means the point after it is missing (as in
    // "NULL -999.25 : ..."), which would silently lose the item.
    for (const char c : item.mnemonic) {
        if (IsBlank(c)) {
            throw place.AtLine(number, "the mnemonic " + QuotedWord(item.mnemonic) +
                                           " holds a blank; " + std::string(kHeaderForm));
        }
    }
    // The unit has to touch the point. In "WRAP. NO : ..." a blank follows the point at once, so
    // the unit is empty and NO becomes the value.
    std::size_t unitEnd = point + 1;
    while (unitEnd < colon && !IsBlank(line[unitEnd])) {
        ++unitEnd;
    }
    item.unit = std::string(line.substr(point + 1, unitEnd - point - 1));
    item.value = std::string(TrimBlanks(line.substr(unitEnd, colon - unitEnd)));
    item.description = std::string(TrimBlanks(line.substr(colon + 1)));
    return item;
}

// Returns a pointer into items, valid only while that vector is unchanged, or nullptr when no
// mnemonic matches.
const LasHeaderItem* FindItem(const std::vector<LasHeaderItem>& items, std::string_view mnemonic) {
    for (const LasHeaderItem& item : items) {
        if (EqualsIgnoringCase(item.mnemonic, mnemonic)) {
            return &item;
        }
    }
    return nullptr;
}

// Only the character after '~' decides, in either case, so ~Curve and ~c open the same section. A
// section that is read may appear once; skipped ones may repeat.
Section StartSection(std::string_view line, std::size_t number, SectionStarts& starts,
                     const FilePlace& place) {
    if (line.size() < 2 || IsBlank(line[1])) {
        throw place.AtLine(number, "the section line names no section after \"~\"; expected a "
                                   "letter such as ~V, ~W, ~C or ~A");
    }
    const char letter = AsciiLower(line[1]);
    for (const ReadSection& read : kReadSections) {
        if (read.letter != letter) {
            continue;
        }
        std::size_t& start = starts.*read.start;
        // Line numbers count from 1, so 0 can stand for a section not yet seen.
        if (start != 0) {
            throw place.AtLine(number, "a second ~" + std::string(1, line[1]) +
                                           " section; the first starts on line " +
                                           std::to_string(start));
        }
        start = number;
        return read.kind;
    }
    return Section::Skipped;
}

// Needs a ~V section to have been found: versionLine is where a missing VERS or WRAP item is
// reported.
void CheckVersion(const LasFile& las, std::size_t versionLine, const FilePlace& place) {
    const LasHeaderItem* vers = FindItem(las.version, "VERS");
    if (vers == nullptr) {
        throw place.AtLine(versionLine, "the ~V section has no VERS line; expected VERS. 2.0");
    }
    bool two = false;
    try {
        // Compared as a number, so "2" passes as well as "2.0". A text that is no number ends in
        // the same message as a wrong version.
        two = ParseFloat(vers->value, NumberLocale::Point()) == 2.0;
    } catch (const UserError&) {
        two = false;
    }
    if (!two) {
        throw place.AtLine(vers->line, "the version is " + QuotedWord(vers->value) +
                                           "; only LAS 2.0 files are read");
    }
    const LasHeaderItem* wrap = FindItem(las.version, "WRAP");
    if (wrap == nullptr) {
        throw place.AtLine(versionLine, "the ~V section has no WRAP line; expected WRAP. NO "
                                        "(only unwrapped LAS files are read)");
    }
    // YES gets its own message because it is a valid setting that is not supported; other words
    // are reported as unexpected.
    if (EqualsIgnoringCase(wrap->value, "YES")) {
        throw place.AtLine(wrap->line,
                           "the file is wrapped (WRAP YES); only unwrapped LAS files are read");
    }
    if (!EqualsIgnoringCase(wrap->value, "NO")) {
        throw place.AtLine(wrap->line, "WRAP is " + QuotedWord(wrap->value) +
                                           "; expected NO (only unwrapped LAS files are read)");
    }
}

// Gives the factor that turns the index curve's depths into metres: 1 for M and 0.3048 for F or
// FT, so 100 ft becomes 30.48 m. Another unit, or none, is refused rather than assumed.
double DepthToMetres(const LasHeaderItem& index, const FilePlace& place) {
    const std::string_view unit = TrimBlanks(index.unit);
    if (EqualsIgnoringCase(unit, "M")) {
        return 1.0;
    }
    if (EqualsIgnoringCase(unit, "F") || EqualsIgnoringCase(unit, "FT")) {
        return kMetresPerFoot;
    }
    throw place.AtLine(index.line, "the depth index " + ShownWord(index.mnemonic) +
                                       " has the unit " + QuotedWord(unit) +
                                       "; expected M, F or FT");
}

// A missing NULL item is allowed and gives no value, while one that cannot be read as a number is
// an error. The value is only recorded: the rows keep it wherever the data holds it.
std::optional<double> NullValue(const LasFile& las, const FilePlace& place) {
    const LasHeaderItem* item = las.WellItem("NULL");
    if (item == nullptr) {
        return std::nullopt;
    }
    try {
        return ParseFloat(item->value, NumberLocale::Point());
    } catch (const UserError&) {
        throw place.AtLine(item->line,
                           "the NULL value " + QuotedWord(item->value) + " is not a number");
    }
}

// Holds a view into the text being parsed, so it must not outlive that text; number is the line's
// place in the file, for messages.
struct DataLine {
    std::string_view text;
    std::size_t number = 0;
};

// Fills rows and rowLines in step: rows[i] was read from line rowLines[i], with one number per
// curve in ~C order.
void ReadDataLines(LasFile& las, const std::vector<DataLine>& lines, const FilePlace& place) {
    const std::size_t columns = las.curves.size();
    las.rows.reserve(lines.size());
    las.rowLines.reserve(lines.size());
    for (const DataLine& line : lines) {
        const std::vector<std::string_view> words = BlankSeparatedWords(line.text);
        // Each line must hold exactly one value per curve; a short or long line would otherwise
        // put values under the wrong curve.
        if (words.size() != columns) {
            throw place.AtLine(line.number, "the data line has " + Count(words.size(), "value") +
                                                ", but ~C lists " + Count(columns, "curve"));
        }
        std::vector<double> row(columns);
        for (std::size_t c = 0; c < columns; ++c) {
            try {
                row[c] = ParseFloat(words[c], NumberLocale::Point());
            } catch (const UserError&) {
                throw place.AtLine(line.number, "the value " + QuotedWord(words[c]) + " of curve " +
                                                    ShownWord(las.curves[c].mnemonic) +
                                                    " is not a number (point as the decimal "
                                                    "separator)");
            }
        }
        las.rows.push_back(std::move(row));
        las.rowLines.push_back(line.number);
    }
}

} // namespace

// Gives the index that serves both curves and each row; of two curves with the same name, the
// first is found.
std::optional<std::size_t> LasFile::CurveColumn(std::string_view name) const {
    for (std::size_t c = 0; c < curves.size(); ++c) {
        if (EqualsIgnoringCase(curves[c].mnemonic, name)) {
            return c;
        }
    }
    return std::nullopt;
}

// The pointer refers into this object's well items, so it must not be used after they change or
// the object is gone.
const LasHeaderItem* LasFile::WellItem(std::string_view mnemonic) const {
    return FindItem(well, mnemonic);
}

LasFile ParseLasText(std::string_view text, const std::string& path) {
    const FilePlace place("LAS file", path);
    LasFile las;
    las.path = path;
    text = WithoutByteOrderMark(text);
    const std::vector<std::string_view> lines = SplitLines(text);
    Section section = Section::None;
    SectionStarts starts;
    std::vector<DataLine> data;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Counts blank and comment lines too, so that the numbers in messages match the file.
        const std::size_t number = i + 1;
        const std::string_view line = TrimBlanks(lines[i]);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        // Tested before the '~' check below, so that a section line after ~A is an error instead
        // of a new section.
        if (section == Section::Data) {
            if (line.front() == '~') {
                throw place.AtLine(number, "a section starts after the ~A section; ~A must be "
                                           "the last section (its lines are the data)");
            }
            // Kept for later, so that a wrong version or a wrapped file is reported before any
            // complaint about the data values.
            data.push_back({line, number});
            continue;
        }
        if (line.front() == '~') {
            section = StartSection(line, number, starts, place);
            continue;
        }
        switch (section) {
        case Section::None:
            throw place.AtLine(number, "a line before the first section; a LAS file starts with "
                                       "its ~V section");
        case Section::Version:
            las.version.push_back(ParseHeaderLine(line, number, place));
            break;
        case Section::Well:
            las.well.push_back(ParseHeaderLine(line, number, place));
            break;
        case Section::Curves:
            las.curves.push_back(ParseHeaderLine(line, number, place));
            break;
        case Section::Data:
        // Data lines were taken above and do not get here. Lines of a skipped section are dropped
        // unparsed, so they need no header form.
        case Section::Skipped:
            break;
        }
    }

    if (starts.version == 0) {
        throw place.InFile("the file has no ~V (version) section; expected a LAS 2.0 file");
    }
    // Runs ahead of the curve and data checks, which rely on the layout of an unwrapped 2.0 file.
    CheckVersion(las, starts.version, place);
    if (starts.curves == 0) {
        throw place.InFile("the file has no ~C (curve) section");
    }
    // front() below needs at least one curve; the first one listed is taken as the depth index.
    if (las.curves.empty()) {
        throw place.AtLine(starts.curves, "the ~C section lists no curves");
    }
    las.depthToMetres = DepthToMetres(las.curves.front(), place);
    las.nullValue = NullValue(las, place);
    if (starts.data == 0) {
        throw place.InFile("the file has no ~A (data) section");
    }
    // A file with headers alone is refused, so a returned LasFile has at least one row.
    if (data.empty()) {
        throw place.AtLine(starts.data, "the ~A section holds no data lines");
    }
    ReadDataLines(las, data, place);
    return las;
}

LasFile ReadLasFile(const std::string& path) {
    // The temporary text lives until the parse returns, which is long enough for the views the
    // parser takes into it.
    return ParseLasText(ReadWholeFile(path), path);
}

} // namespace nivra
