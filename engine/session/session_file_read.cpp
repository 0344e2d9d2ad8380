// Reading a session file's JSON into a record (docs/session.md). Every key is
// checked before the record is returned; unknown keys are ignored.
#include "engine/session/session_file.h"

#include "engine/core/file_place.h"
#include "engine/core/user_error.h"
#include "engine/core/whole_file.h"
#include "engine/design/design_inputs_json.h"
#include "engine/design/design_settings_json.h"
#include "engine/design/json_keys.h"
#include "engine/session/session_enum_words.h"
#include "engine/session/session_file_paths.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace nivra {

namespace {

using nlohmann::json;

// The limits are 64-bit because integers are read and checked at that width. Checking against the
// 32-bit pair first is what makes the later narrowing casts lossless.
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();

// Turns one parsed JSON document into a record. Each section method takes its JSON object and a
// place, the text that names the object in error messages. The code after a Fail or FailKey call
// relies on that call not returning, so a bad key ends the whole read and no partly filled record
// gets out.
class SessionReader {
public:
    SessionReader(const std::string& sessionPath)
        : sessionPath_(sessionPath), keys_("Session file", sessionPath) {}

    // The format and version are checked before other keys, because the version decides which of
    // them are looked at: rows from version 2, table units and placements from version 3.
    DesignSessionRecord Read(const json& top) const {
        if (!top.is_object()) {
            keys_.Fail("not a NIVRA session: the file holds no JSON object");
        }
        const std::int64_t version = CheckFormat(top);
        DesignSessionRecord record;
        record.numbers = Numbers(top);
        // A null section leaves the record's optional empty, which the replay takes as no such
        // input to load.
        if (!keys_.IsNull(top, "", "seismic")) {
            record.seismic = Seismic(keys_.Object(top, "", "seismic"), "seismic");
        }
        if (!keys_.IsNull(top, "", "well")) {
            record.well = Well(keys_.Object(top, "", "well"), "well", version);
        }
        // Version 1 has no rows: they are the used wells. Rows read that are
        // the used wells are kept as none, as the workbench records them.
        if (version >= kSessionWellRowsVersion) {
            // Has to come after record.well is set: telling whether the rows are just the used
            // wells needs those wells in the record.
            SetSessionWellRows(record,
                               WellRows(keys_.Array(top, "", "wellRows"), "wellRows", version));
        }
        Design(keys_.Object(top, "", "design"), "design", record);
        record.display = Display(keys_.Object(top, "", "display"), "display");
        if (!keys_.IsNull(top, "", "window")) {
            record.window = Window(keys_.Object(top, "", "window"), "window");
        }
        return record;
    }

private:
    // The file's version, checked: one this reader reads.
    std::int64_t CheckFormat(const json& top) const {
        // Looked up directly rather than through keys_, so that a missing or non-string "format"
        // gives the same message as a wrong one: the file is simply not a session.
        const auto format = top.find("format");
        if (format == top.end() || !format->is_string() ||
            format->get<std::string>() != kSessionFormatName) {
            keys_.Fail(std::string("not a NIVRA session: its \"format\" is not \"") +
                       kSessionFormatName + "\"");
        }
        // The upper limit is left wide open so that a version above the supported one reaches the
        // check below and gets its own message, not a range error. Zero and negative versions fail
        // here.
        const std::int64_t version = keys_.Integer(top, "", "version", 1, kInt64Max);
        if (version > kSessionFormatVersion) {
            keys_.Fail("written by a later NIVRA (session format " + std::to_string(version) +
                       "); this NIVRA reads up to session format " +
                       std::to_string(kSessionFormatVersion));
        }
        return version;
    }

    // One character that is not a digit, a sign or a blank.
    char Separator(const json& top, const char* key) const {
        const std::string text = keys_.String(top, "", key);
        // The size counts bytes, so a character that takes several in UTF-8, such as a no-break
        // space (two bytes), is refused, as is empty text. Which single characters are acceptable
        // is left to the caller.
        if (text.size() != 1) {
            keys_.FailKey(key, "must be a single character");
        }
        return text[0];
    }

    // The decimal separator is read and checked first because the thousands separator is then
    // compared with it.
    NumberLocale Numbers(const json& top) const {
        NumberLocale numbers;
        numbers.decimal = Separator(top, "decimalSeparator");
        if (numbers.decimal != '.' && numbers.decimal != ',') {
            keys_.FailKey("decimalSeparator", "is " + QuotedWord(std::string(1, numbers.decimal)) +
                                                  "; expected \".\" or \",\"");
        }
        numbers.thousands = Separator(top, "thousandsSeparator");
        const char t = numbers.thousands;
        // Refuses characters that already have a meaning inside a number, the exponent letter
        // included. With decimal ',' a thousands ',' fails while '.' or a space passes.
        if (t == numbers.decimal || (t >= '0' && t <= '9') || t == '+' || t == '-' || t == 'e' ||
            t == 'E') {
            keys_.FailKey("thousandsSeparator", "is " + QuotedWord(std::string(1, t)) +
                                                    ", which cannot separate thousands");
        }
        return numbers;
    }

    // Reads one input file's path and fingerprint. Only the form of the written values is checked;
    // they are not compared here with the file on disk.
    SessionFile File(const json& object, const std::string& parent, const char* key) const {
        const json& file = keys_.Object(object, parent, key);
        const std::string place = JsonKeys::Place(parent, key);
        SessionFile result;
        const std::string written = keys_.String(file, place, "path");
        // An empty path joined to the session's folder would give the folder itself, so it is
        // stopped before it is resolved.
        if (written.empty()) {
            keys_.FailKey(JsonKeys::Place(place, "path"), "must not be empty");
        }
        result.path = PathFromSessionFile(written, sessionPath_);
        FileFingerprint& fingerprint = result.fingerprint;
        fingerprint.sizeBytes = keys_.Integer(file, place, "sizeBytes", 0, kInt64Max);
        // The full signed range is allowed, so a negative time is accepted, unlike a negative
        // size.
        fingerprint.modifiedNs = keys_.Integer(file, place, "modifiedNs", kInt64Min, kInt64Max);
        fingerprint.sha256 = keys_.String(file, place, "sha256");
        const bool hexDigits =
            std::all_of(fingerprint.sha256.begin(), fingerprint.sha256.end(),
                        [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
        // Both tests are needed: all_of is true for an empty text, which only the length test
        // rejects. Upper-case digits fail too, so a hash has a single spelling.
        if (fingerprint.sha256.size() != 64 || !hexDigits) {
            keys_.FailKey(JsonKeys::Place(place, "sha256"),
                          "must be 64 lower-case hexadecimal digits");
        }
        // Word returns the index of the matched word in the list given, so 0 means hashed whole.
        // Reordering the list would swap the meaning.
        fingerprint.wholeFile =
            keys_.Word(file, place, "hashed", {kSessionHashedWhole, kSessionHashedEdges}) == 0;
        // The size alone determines how a file is hashed, so the two keys must agree. A file of
        // exactly kFingerprintWholeLimit bytes counts as whole; one byte more must say edges.
        if (fingerprint.wholeFile != (fingerprint.sizeBytes <= kFingerprintWholeLimit)) {
            keys_.FailKey(JsonKeys::Place(place, "hashed"),
                          "does not match \"sizeBytes\": files up to " +
                              std::to_string(kFingerprintWholeLimit) +
                              " bytes are hashed whole, larger ones by their edges");
        }
        return result;
    }

    // Null gives nullopt. The casts to T lose nothing only while low and high lie within T's
    // range, which the caller must see to.
    template <typename T>
    std::optional<std::pair<T, T>> OptionalIntegerPair(const json& object,
                                                       const std::string& parent, const char* key,
                                                       std::int64_t low, std::int64_t high) const {
        if (keys_.IsNull(object, parent, key)) {
            return std::nullopt;
        }
        const auto pair = keys_.IntegerPair(object, parent, key, low, high);
        return std::pair<T, T>{static_cast<T>(pair.first), static_cast<T>(pair.second)};
    }

    // The "volume" options are read only when the kind is a volume. For a text spectrum
    // input.volume stays empty, and that is how the replay and the writer tell the two kinds
    // apart.
    SessionSeismicInput Seismic(const json& seismic, const std::string& place) const {
        SessionSeismicInput input;
        const bool volume =
            keys_.Word(seismic, place, "kind", {kSessionSeismicText, kSessionSeismicVolume}) == 1;
        input.file = File(seismic, place, "file");
        if (volume) {
            input.volume = ReadSessionVolumeOptions(keys_, keys_.Object(seismic, place, "volume"),
                                                    JsonKeys::Place(place, "volume"));
        }
        return input;
    }

    // Fills either input.text or the list of wells with their log options, never both. A set text
    // marks the text kind for the replay and the writer, so the log branch must leave it empty.
    SessionWellInput Well(const json& well, const std::string& place, std::int64_t version) const {
        SessionWellInput input;
        const bool logs =
            keys_.Word(well, place, "kind", {kSessionWellText, kSessionWellLogs}) == 1;
        if (!logs) {
            input.text = File(well, place, "file");
            return input;
        }
        const json& wells = keys_.Array(well, place, "wells");
        if (wells.empty()) {
            keys_.FailKey(JsonKeys::Place(place, "wells"), "must list at least one well");
        }
        for (std::size_t i = 0; i < wells.size(); ++i) {
            const std::string wellPlace =
                JsonKeys::Place(place, "wells") + "[" + std::to_string(i) + "]";
            if (!wells[i].is_object()) {
                keys_.FailKey(wellPlace, "must be an object");
            }
            SessionWell w;
            w.las = File(wells[i], wellPlace, WellKey(WellJsonMember::LasPath));
            w.timeDepth = File(wells[i], wellPlace, WellKey(WellJsonMember::TimeDepthPath));
            w.placement = Placement(wells[i], wellPlace, version);
            // Before version 3 every table is in metres and seconds.
            if (version >= kSessionTableUnitsVersion) {
                w.timeDepthUnits = TableUnits(keys_.Object(wells[i], wellPlace, "timeDepthUnits"),
                                              JsonKeys::Place(wellPlace, "timeDepthUnits"));
            }
            input.wells.push_back(std::move(w));
        }
        input.logOptions = ReadSessionWellOptions(keys_, keys_.Object(well, place, "options"),
                                                  JsonKeys::Place(place, "options"));
        // Before version 3 the X/Y bytes are the defaults: keys of those
        // names are ignored.
        if (version < kSessionTableUnitsVersion) {
            // Done after the options are read because ReadSessionWellOptions is not told the
            // version; setting the defaults earlier would be lost when logOptions is assigned.
            input.logOptions.xByte = kCdpXByte;
            input.logOptions.yByte = kCdpYByte;
        }
        return input;
    }

    // A used well's placement: "volumeTrace" holds IL:XL, "placement" (from
    // version 3; absent when nothing was given) any other form; not both.
    WellTracePlacement Placement(const json& well, const std::string& place,
                                 std::int64_t version) const {
        const char* linesKey = WellKey(WellJsonMember::VolumeTrace);
        const char* placementKey = WellKey(WellJsonMember::Placement);
        const auto lines =
            OptionalIntegerPair<std::int32_t>(well, place, linesKey, kInt32Min, kInt32Max);
        if (lines) {
            if (well.contains(placementKey)) {
                keys_.FailKey(JsonKeys::Place(place, placementKey),
                              std::string("must not be given with a \"") + linesKey + "\"");
            }
            return LinesPlacement(lines->first, lines->second);
        }
        // Before version 3 a well has no "placement": one there is ignored.
        if (version < kSessionTableUnitsVersion || !well.contains(placementKey)) {
            // A default placement stands for nothing given; the writer tests its given flag.
            return {};
        }
        const std::string text = keys_.String(well, place, placementKey);
        // The parser knows only the text, so its error is replaced by one that names the key and
        // lists the accepted forms. No return follows the catch: FailKey has to throw.
        try {
            return ParseWellTracePlacement(text);
        } catch (const UserError&) {
            keys_.FailKey(JsonKeys::Place(place, placementKey),
                          "must be IL:XL, trace:T (T from 1), xy or none, not \"" + text + "\"");
        }
    }

    // Each word's index picks the unit, with the default unit listed first: "ms" is 1 and gives
    // Milliseconds, "s" is 0 and gives Seconds. The words have to match the unit symbols the
    // writer puts out.
    TimeDepthUnits TableUnits(const json& units, const std::string& place) const {
        TimeDepthUnits result;
        result.time = keys_.Word(units, place, "time", {"s", "ms"}) == 1
                          ? TableTimeUnit::Milliseconds
                          : TableTimeUnit::Seconds;
        result.depth = keys_.Word(units, place, "depth", {"m", "ft"}) == 1 ? TableDepthUnit::Feet
                                                                           : TableDepthUnit::Metres;
        return result;
    }

    // Rows keep the inline, crossline and placement texts as typed, without parsing them, so a
    // half-typed or empty trace survives a save and load. This differs from a used well, whose
    // placement must parse. An empty list of rows is accepted.
    std::vector<SessionWellRow> WellRows(const json& rows, const std::string& place,
                                         std::int64_t version) const {
        std::vector<SessionWellRow> result;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::string rowPlace = place + "[" + std::to_string(i) + "]";
            if (!rows[i].is_object()) {
                keys_.FailKey(rowPlace, "must be an object");
            }
            SessionWellRow row;
            row.lasPath = RowPath(rows[i], rowPlace, "las");
            row.timeDepthPath = RowPath(rows[i], rowPlace, "timeDepth");
            row.used = keys_.Bool(rows[i], rowPlace, "use");
            row.inlineText = keys_.String(rows[i], rowPlace, "inline");
            row.crosslineText = keys_.String(rows[i], rowPlace, "crossline");
            // Before version 3 a row's trace text is its inline and crossline.
            if (version >= kSessionTableUnitsVersion && rows[i].contains("placement")) {
                row.placementText = keys_.String(rows[i], rowPlace, "placement");
            }
            // Before version 3 every row's table is in metres and seconds.
            if (version >= kSessionTableUnitsVersion) {
                row.timeDepthUnits = TableUnits(keys_.Object(rows[i], rowPlace, "timeDepthUnits"),
                                                JsonKeys::Place(rowPlace, "timeDepthUnits"));
            }
            result.push_back(std::move(row));
        }
        return result;
    }

    // Resolves a row's path by the same rule as File, but a row carries no fingerprint, only the
    // path.
    std::string RowPath(const json& row, const std::string& place, const char* key) const {
        const std::string written = keys_.String(row, place, key);
        if (written.empty()) {
            keys_.FailKey(JsonKeys::Place(place, key), "must not be empty");
        }
        return PathFromSessionFile(written, sessionPath_);
    }

    // Writes straight into the record, because the settings are spread over its fields by
    // SetSessionSettings. The samples text is kept as text and not parsed here.
    void Design(const json& design, const std::string& place, DesignSessionRecord& record) const {
        SetSessionSettings(record, ReadSessionSettings(keys_, design, place));
        record.samplesText = keys_.String(design, place, "samplesText");
    }

    // Asks for the key under the Session file kind, the same kind the writer passes when it writes
    // a well, so both sides use one set of names.
    static const char* WellKey(WellJsonMember member) {
        return WellJsonKey(member, DesignJsonFile::Session);
    }

    SessionDisplay Display(const json& display, const std::string& place) const {
        SessionDisplay result;
        result.grid = keys_.Bool(display, place, "grid");
        result.legend = keys_.Bool(display, place, "legend");
        result.kaiserCurve = keys_.Bool(display, place, "kaiserCurve");
        static constexpr const char* kCorners[] = {"top-right", "top-left", "bottom-right",
                                                   "bottom-left"};
        // One table supplies both the accepted words and the stored one: Word's index picks from
        // the same array, so "bottom-right" gives index 2 and kCorners[2]. The order of the
        // entries is therefore free, as long as the list passed follows it.
        result.legendCorner = kCorners[keys_.Word(
            display, place, "legendCorner", {kCorners[0], kCorners[1], kCorners[2], kCorners[3]})];
        return result;
    }

    // The position may be negative, as for a window on a screen left of the main one, while the
    // size starts at 0. Whether the window still fits the present screens is not checked here.
    SessionWindowGeometry Window(const json& window, const std::string& place) const {
        SessionWindowGeometry result;
        result.x = static_cast<int>(keys_.Integer(window, place, "x", kInt32Min, kInt32Max));
        result.y = static_cast<int>(keys_.Integer(window, place, "y", kInt32Min, kInt32Max));
        result.width = static_cast<int>(keys_.Integer(window, place, "width", 0, kInt32Max));
        result.height = static_cast<int>(keys_.Integer(window, place, "height", 0, kInt32Max));
        result.maximized = keys_.Bool(window, place, "maximized");
        return result;
    }

    // The base for relative paths in File and RowPath; it is not used to open anything.
    std::string sessionPath_;
    JsonKeys keys_;
};

// The 1-based line holding the 1-based byte position byte of text.
std::size_t LineOfByte(std::string_view text, std::size_t byte) {
    const std::size_t end = std::min(text.size(), byte == 0 ? 0 : byte - 1);
    return 1 + static_cast<std::size_t>(
                   std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

} // namespace

// Works on text already in memory; sessionPath serves for messages and as the base of relative
// paths. Read is called outside the try block, so its own errors, which name the key at fault,
// pass through unchanged.
DesignSessionRecord ParseSessionText(std::string_view text, const std::string& sessionPath) {
    json top;
    try {
        top = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& error) {
        throw FilePlace::WholePath("Session file", sessionPath)
            .AtLine(LineOfByte(text, error.byte),
                    "not a NIVRA session: the text is not valid JSON");
    } catch (const json::exception&) {
        // The one other failure of the parse: a number beyond the double range.
        throw FilePlace::WholePath("Session file", sessionPath)
            .InFile("not a NIVRA session: it holds a number too large for a double");
    }
    return SessionReader(sessionPath).Read(top);
}

DesignSessionRecord ReadSessionFile(const std::string& sessionPath) {
    // The text is a temporary that lives until the full expression ends, so the view passed on
    // stays valid for the whole parse.
    return ParseSessionText(ReadWholeFile(sessionPath), sessionPath);
}

} // namespace nivra
