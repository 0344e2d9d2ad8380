/*
 * Writes the seismic volume, the well options and the wells to either JSON file, and reads the
 * volume and well options back from the session. Three tables pair each member with its key in
 * each file; the writers walk a table in row order, skip a row whose key is null for that file,
 * and let a switch supply the value. The readers look their keys up in the same tables, so a
 * renamed key changes on both sides at once. A new member needs an enum value, a row, a case in
 * the switch and, if read from the session, a step in the reader.
 */
#include "engine/design/design_inputs_json.h"

#include <cstdint>
#include <limits>
#include <optional>

namespace nivra {

namespace {

// Kept in 64 bits because they are the bounds handed to JsonKeys, whose 64-bit results are cast
// down only afterwards.
constexpr std::int64_t kInputsInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInputsInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kInputsInt64Max = std::numeric_limits<std::int64_t>::max();
// The last 1-based trace header byte a 4-byte field can start at.
constexpr std::int64_t kLastHeaderFieldByte = 237;

// Member is one of the header's three enums, so looking a member up in another record's table does
// not compile.
template <typename Member> struct InputsJsonRow {
    Member member;
    DesignJsonKey key;
};

// Row order is the order of the keys in the file, since ordered_json keeps insertion order.
// OptionsNfft and UsedNfft share the key "nfft" without a clash because each has it in one file
// only.
constexpr InputsJsonRow<VolumeJsonMember> kVolumeJsonRows[] = {
    {VolumeJsonMember::Path, {"path", nullptr}},
    {VolumeJsonMember::WindowS, {"window_s", "windowS"}},
    {VolumeJsonMember::Inlines, {"inlines", "inlines"}},
    {VolumeJsonMember::Crosslines, {"crosslines", "crosslines"}},
    {VolumeJsonMember::Traces, {"traces", "traces"}},
    {VolumeJsonMember::InlineByte, {"inline_byte", "inlineByte"}},
    {VolumeJsonMember::CrosslineByte, {"crossline_byte", "crosslineByte"}},
    {VolumeJsonMember::Every, {"every", "every"}},
    {VolumeJsonMember::OptionsNfft, {nullptr, "nfft"}},
    {VolumeJsonMember::UsedNfft, {"nfft", nullptr}},
    {VolumeJsonMember::Threads, {nullptr, "threads"}},
    {VolumeJsonMember::ByteOrder, {"byte_order", "byteOrder"}},
    {VolumeJsonMember::LiveTraces, {"live_traces", nullptr}},
};

// A row without a dump key is not asked for its value when the dump is written, so a sample
// interval that is not finite stops a session save and leaves the dump unaffected.
constexpr InputsJsonRow<WellOptionsJsonMember> kWellOptionsJsonRows[] = {
    {WellOptionsJsonMember::WindowS, {"well_window_s", "windowS"}},
    {WellOptionsJsonMember::SampleInterval, {nullptr, "sampleIntervalS"}},
    {WellOptionsJsonMember::Nfft, {nullptr, "nfft"}},
    {WellOptionsJsonMember::ImpedanceCurve, {nullptr, "impedanceCurve"}},
    {WellOptionsJsonMember::DensityCurve, {nullptr, "densityCurve"}},
    {WellOptionsJsonMember::SonicCurve, {nullptr, "sonicCurve"}},
    {WellOptionsJsonMember::XByte, {"well_x_byte", "xByte"}},
    {WellOptionsJsonMember::YByte, {"well_y_byte", "yByte"}},
};

constexpr InputsJsonRow<WellJsonMember> kWellJsonRows[] = {
    {WellJsonMember::LasPath, {"las", "las"}},
    {WellJsonMember::TimeDepthPath, {"td", "timeDepth"}},
    {WellJsonMember::X, {"x", nullptr}},
    {WellJsonMember::Y, {"y", nullptr}},
    {WellJsonMember::VolumeTrace, {nullptr, "volumeTrace"}},
    {WellJsonMember::Placement, {"trace", "placement"}},
};

// Linear search by member. A member without a row gives nullptr, just like a key the file does not
// hold, and callers cannot tell the two apart. The session readers pass the key on unchecked, so
// each member they name must have a session key in its row.
template <typename Member, std::size_t N>
const char* InputsJsonKey(const InputsJsonRow<Member> (&rows)[N], Member member,
                          DesignJsonFile file) {
    for (const InputsJsonRow<Member>& row : rows) {
        if (row.member == member) {
            return row.key.In(file);
        }
    }
    return nullptr;
}

// Gives the value alone; WriteVolumeJson has already settled whether the member is written. The
// final null is reached only by a value outside the enum.
DesignOrderedJson VolumeMemberJson(const SeismicVolumeSource& source, VolumeJsonMember member,
                                   DesignJsonFile file) {
    const VolumeSpectrumOptions& o = source.options;
    switch (member) {
    case VolumeJsonMember::Path:
        return source.path;
    case VolumeJsonMember::WindowS:
        // The text ends up in the error of a session save: a start that is not finite is reported
        // as "the volume window start".
        return JsonNumberPair(o.windowS, file, "the volume window");
    case VolumeJsonMember::Inlines:
        return JsonWholePair(o.inlines);
    case VolumeJsonMember::Crosslines:
        return JsonWholePair(o.crosslines);
    case VolumeJsonMember::Traces:
        return JsonWholePair(o.traces);
    case VolumeJsonMember::InlineByte:
        return o.inlineByte;
    case VolumeJsonMember::CrosslineByte:
        return o.crosslineByte;
    case VolumeJsonMember::Every:
        return o.every;
    case VolumeJsonMember::OptionsNfft:
        return JsonOptional(o.nfft);
    case VolumeJsonMember::UsedNfft:
        return source.nfft;
    case VolumeJsonMember::Threads:
        return o.threads;
    case VolumeJsonMember::ByteOrder:
        // BigEndian becomes "big" in the dump and "big-endian" in the session.
        return JsonWordOf(kByteOrderJsonWords, o.byteOrder, file);
    case VolumeJsonMember::LiveTraces:
        return source.liveTraces;
    }
    return nullptr;
}

DesignOrderedJson WellOptionsMemberJson(const WellLogOptions& o, WellOptionsJsonMember member,
                                        DesignJsonFile file) {
    switch (member) {
    case WellOptionsJsonMember::WindowS:
        return JsonNumberPair(o.windowS, file, "the well window");
    case WellOptionsJsonMember::SampleInterval:
        return JsonNumber(o.sampleInterval, file, "the well sample interval");
    case WellOptionsJsonMember::Nfft:
        return JsonOptional(o.nfft);
    case WellOptionsJsonMember::ImpedanceCurve:
        // An unset impedance curve is written as null, while the density and sonic names are
        // written as they are, even when empty.
        return JsonOptional(o.curves.impedanceCurve);
    case WellOptionsJsonMember::DensityCurve:
        return o.curves.densityCurve;
    case WellOptionsJsonMember::SonicCurve:
        return o.curves.sonicCurve;
    case WellOptionsJsonMember::XByte:
        return o.xByte;
    case WellOptionsJsonMember::YByte:
        return o.yByte;
    }
    return nullptr;
}

// The X/Y bytes are written only when not the defaults, so that every
// record of a run with the defaults stays as it was.
bool WellOptionsMemberWritten(const WellLogOptions& o, WellOptionsJsonMember member) {
    // Leaving a byte out loses nothing as long as a default-constructed WellLogOptions holds
    // kCdpXByte and kCdpYByte, because ReadSessionWellOptions starts from one.
    switch (member) {
    case WellOptionsJsonMember::XByte:
        return o.xByte != kCdpXByte;
    case WellOptionsJsonMember::YByte:
        return o.yByte != kCdpYByte;
    default:
        return true;
    }
}

// The session's "volumeTrace": the inline and crossline of an IL:XL
// placement, else none.
std::optional<std::pair<std::int32_t, std::int32_t>>
PlacementLines(const WellTracePlacement& placement) {
    if (placement.kind != WellTracePlacement::Kind::Lines) {
        return std::nullopt;
    }
    // Inline 120 and crossline 340 end up as [120, 340] in the session.
    return std::pair{placement.inlineNumber, placement.crosslineNumber};
}

// Decides on the value, after the table has decided on the key. Only the placement can be left out
// here; a missing position or volume trace is still written, as null.
bool WellMemberWritten(const WellLogRecord& well, WellJsonMember member, DesignJsonFile file) {
    if (member != WellJsonMember::Placement) {
        return true;
    }
    const WellTracePlacement& placement = well.input.placement;
    // An IL:XL placement passes for the dump and is held back from the session, where it would
    // repeat "volumeTrace".
    return placement.given &&
           (file == DesignJsonFile::Dump || placement.kind != WellTracePlacement::Kind::Lines);
}

// The dump's position of a well: null when the LAS file gives none.
DesignOrderedJson WellPositionJson(const std::optional<double>& value, DesignJsonFile file,
                                   const char* what) {
    // A position that is present but not finite also becomes null, by JsonNumber's rule for the
    // dump. X and Y have no session key, so its session error does not arise here.
    return value ? JsonNumber(*value, file, what) : DesignOrderedJson(nullptr);
}

// The two paths come from the caller's pathJson, which must hold a callable: an empty
// std::function throws std::bad_function_call when invoked.
DesignOrderedJson WellMemberJson(const WellLogRecord& well, WellJsonMember member,
                                 DesignJsonFile file, const WellPathJson& pathJson) {
    switch (member) {
    case WellJsonMember::LasPath:
    case WellJsonMember::TimeDepthPath:
        return pathJson(member);
    case WellJsonMember::X:
        return WellPositionJson(well.x, file, "the well's X");
    case WellJsonMember::Y:
        return WellPositionJson(well.y, file, "the well's Y");
    case WellJsonMember::VolumeTrace:
        return JsonWholePair(PlacementLines(well.input.placement));
    case WellJsonMember::Placement:
        return WellTracePlacementText(well.input.placement);
    }
    return nullptr;
}

// Reverses JsonOptional: null becomes an unset NFFT. The upper bound is the int32 maximum, so the
// cast to int keeps the value.
std::optional<int> ReadSessionNfft(const JsonKeys& keys, const nlohmann::json& object,
                                   const std::string& place, const char* key) {
    if (keys.IsNull(object, place, key)) {
        return std::nullopt;
    }
    return static_cast<int>(keys.Integer(object, place, key, 2, kInputsInt32Max));
}

// Reverses JsonWholePair for line ranges: null becomes an unset range. The bounds span all of
// int32, so zero and negative line numbers are accepted and the casts lose nothing.
std::optional<std::pair<std::int32_t, std::int32_t>>
ReadSessionLineRange(const JsonKeys& keys, const nlohmann::json& object, const std::string& place,
                     const char* key) {
    if (keys.IsNull(object, place, key)) {
        return std::nullopt;
    }
    const auto pair = keys.IntegerPair(object, place, key, kInputsInt32Min, kInputsInt32Max);
    return std::pair<std::int32_t, std::int32_t>{static_cast<std::int32_t>(pair.first),
                                                 static_cast<std::int32_t>(pair.second)};
}

} // namespace

const char* VolumeJsonKey(VolumeJsonMember member, DesignJsonFile file) {
    return InputsJsonKey(kVolumeJsonRows, member, file);
}

void WriteVolumeJson(DesignOrderedJson& out, const SeismicVolumeSource& source,
                     DesignJsonFile file) {
    for (const auto& row : kVolumeJsonRows) {
        // Unset traces leave the key out altogether, whereas unset inlines or crosslines are
        // written as null.
        if (row.member == VolumeJsonMember::Traces && !source.options.traces) {
            continue;
        }
        // The key is tested before the value is built, so a member the file does not hold cannot
        // raise an error there.
        if (const char* key = row.key.In(file)) {
            out[key] = VolumeMemberJson(source, row.member, file);
        }
    }
}

VolumeSpectrumOptions ReadSessionVolumeOptions(const JsonKeys& keys, const nlohmann::json& object,
                                               const std::string& place) {
    const auto key = [](VolumeJsonMember member) {
        return VolumeJsonKey(member, DesignJsonFile::Session);
    };
    VolumeSpectrumOptions options;
    // A null window keeps the one from the default-constructed options.
    if (!keys.IsNull(object, place, key(VolumeJsonMember::WindowS))) {
        options.windowS = keys.DoublePair(object, place, key(VolumeJsonMember::WindowS));
    }
    options.inlines = ReadSessionLineRange(keys, object, place, key(VolumeJsonMember::Inlines));
    options.crosslines =
        ReadSessionLineRange(keys, object, place, key(VolumeJsonMember::Crosslines));
    const char* traces = key(VolumeJsonMember::Traces);
    // The contains test has to come first, because at throws for a missing key. An explicit null
    // counts as missing too.
    if (object.contains(traces) && !object.at(traces).is_null()) {
        options.traces = keys.IntegerPair(object, place, traces, 1, kInputsInt64Max);
    }
    // A 4-byte field at byte 237 ends at byte 240, the last of a SEG-Y trace header.
    options.inlineByte = static_cast<int>(
        keys.Integer(object, place, key(VolumeJsonMember::InlineByte), 1, kLastHeaderFieldByte));
    options.crosslineByte = static_cast<int>(
        keys.Integer(object, place, key(VolumeJsonMember::CrosslineByte), 1, kLastHeaderFieldByte));
    options.every = keys.Integer(object, place, key(VolumeJsonMember::Every), 1, kInputsInt64Max);
    options.nfft = ReadSessionNfft(keys, object, place, key(VolumeJsonMember::OptionsNfft));
    // Zero is a valid thread count here, unlike for "every", which starts at 1.
    options.threads = static_cast<int>(
        keys.Integer(object, place, key(VolumeJsonMember::Threads), 0, kInputsInt32Max));
    options.byteOrder =
        ReadSessionWord(keys, object, place, key(VolumeJsonMember::ByteOrder), kByteOrderJsonWords);
    return options;
}

const char* WellOptionsJsonKey(WellOptionsJsonMember member, DesignJsonFile file) {
    return InputsJsonKey(kWellOptionsJsonRows, member, file);
}

void WriteWellOptionsJson(DesignOrderedJson& out, const WellLogOptions& options,
                          DesignJsonFile file) {
    for (const auto& row : kWellOptionsJsonRows) {
        const char* key = row.key.In(file);
        // With the default X and Y bytes, the dump gets "well_window_s" alone from this loop.
        if (key && WellOptionsMemberWritten(options, row.member)) {
            out[key] = WellOptionsMemberJson(options, row.member, file);
        }
    }
}

WellLogOptions ReadSessionWellOptions(const JsonKeys& keys, const nlohmann::json& object,
                                      const std::string& place) {
    const auto key = [](WellOptionsJsonMember member) {
        return WellOptionsJsonKey(member, DesignJsonFile::Session);
    };
    WellLogOptions options;
    // Read without a null test, unlike the volume's window, so a well window has to be present as
    // a pair.
    options.windowS = keys.DoublePair(object, place, key(WellOptionsJsonMember::WindowS));
    options.sampleInterval = keys.Double(object, place, key(WellOptionsJsonMember::SampleInterval));
    options.nfft = ReadSessionNfft(keys, object, place, key(WellOptionsJsonMember::Nfft));
    if (!keys.IsNull(object, place, key(WellOptionsJsonMember::ImpedanceCurve))) {
        options.curves.impedanceCurve =
            keys.String(object, place, key(WellOptionsJsonMember::ImpedanceCurve));
    }
    options.curves.densityCurve =
        keys.String(object, place, key(WellOptionsJsonMember::DensityCurve));
    options.curves.sonicCurve = keys.String(object, place, key(WellOptionsJsonMember::SonicCurve));
    // Each byte member travels with a pointer to its field in options, so both share one presence
    // test and one range. An absent key leaves the default untouched.
    for (const auto& [member, byte] : {std::pair{WellOptionsJsonMember::XByte, &options.xByte},
                                       std::pair{WellOptionsJsonMember::YByte, &options.yByte}}) {
        if (object.contains(key(member))) {
            *byte =
                static_cast<int>(keys.Integer(object, place, key(member), 1, kLastHeaderFieldByte));
        }
    }
    return options;
}

const char* WellJsonKey(WellJsonMember member, DesignJsonFile file) {
    return InputsJsonKey(kWellJsonRows, member, file);
}

// In the session a well placed by IL:XL gets "las", "timeDepth" and a filled "volumeTrace"; one
// placed another way gets a null "volumeTrace" followed by "placement".
DesignOrderedJson WellJson(const WellLogRecord& well, DesignJsonFile file,
                           const WellPathJson& pathJson) {
    DesignOrderedJson out = DesignOrderedJson::object();
    for (const auto& row : kWellJsonRows) {
        const char* key = row.key.In(file);
        if (key && WellMemberWritten(well, row.member, file)) {
            out[key] = WellMemberJson(well, row.member, file, pathJson);
        }
    }
    return out;
}

} // namespace nivra
