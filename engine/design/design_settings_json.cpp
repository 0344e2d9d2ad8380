/*
 * Turns DesignSettings into JSON for the two design files and reads it back from the session. One
 * table pairs each member with its key in either file: the writer walks the table row by row,
 * while the reader names the members it wants and finds their session keys through
 * SettingsJsonKey. A key spelling changed in the table therefore changes for writing and reading
 * together. Mode and polarity pass through word tables shared by both directions.
 */
#include "engine/design/design_settings_json.h"

#include <cstdint>
#include <limits>

namespace nivra {

namespace {

struct SettingsJsonRow {
    SettingsJsonMember member;
    DesignJsonKey key;
};

// The first key of a pair is the dump's and the second the session's; a null key means that file
// leaves the member out. Row order is writing order. Each member ReadSessionSettings asks for
// needs a session key here, because JsonKeys builds a std::string from it when it names the place.
constexpr SettingsJsonRow kSettingsJsonRows[] = {
    {SettingsJsonMember::DesignMode, {"mode", "mode"}},
    {SettingsJsonMember::ConfirmedKaiserBeta, {"kaiser_beta", "confirmedKaiserBeta"}},
    {SettingsJsonMember::RunBetaText, {"kaiser_beta_text", "runBetaText"}},
    {SettingsJsonMember::Polarity, {"polarity", "polarity"}},
    {SettingsJsonMember::AmplitudeThreshold, {"amplitude_threshold", "amplitudeThreshold"}},
    {SettingsJsonMember::RegressionLowLog10, {"regression_low_log10_hz", "regressionLowLog10"}},
    {SettingsJsonMember::RegressionHighLog10, {"regression_high_log10_hz", "regressionHighLog10"}},
    {SettingsJsonMember::FitPointsSelectedByLimits, {nullptr, "fitPointsSelectedByLimits"}},
    {SettingsJsonMember::LengthStart, {"length_start_s", "lengthStartS"}},
    {SettingsJsonMember::LengthEnd, {"length_end_s", "lengthEndS"}},
};

// Only the word and number helpers look at file; the integer, the text and the flag are written
// alike in both files.
DesignOrderedJson SettingsMemberJson(const DesignSettings& s, SettingsJsonMember member,
                                     DesignJsonFile file) {
    switch (member) {
    case SettingsJsonMember::DesignMode:
        return JsonWordOf(kDesignModeJsonWords, s.DesignMode, file);
    case SettingsJsonMember::ConfirmedKaiserBeta:
        return s.ConfirmedKaiserBeta;
    case SettingsJsonMember::RunBetaText:
        return s.RunBetaText;
    case SettingsJsonMember::Polarity:
        return JsonWordOf(kPolarityJsonWords, s.Polarity, file);
    case SettingsJsonMember::AmplitudeThreshold:
        return JsonNumber(s.AmplitudeThreshold, file, "the amplitude threshold");
    case SettingsJsonMember::RegressionLowLog10:
        return JsonNumber(s.RegressionLowLog10, file, "the low regression limit");
    case SettingsJsonMember::RegressionHighLog10:
        return JsonNumber(s.RegressionHighLog10, file, "the high regression limit");
    case SettingsJsonMember::FitPointsSelectedByLimits:
        return s.FitPointsSelectedByLimits;
    case SettingsJsonMember::LengthStart:
        return JsonNumber(s.LengthStart, file, "the operator length start");
    case SettingsJsonMember::LengthEnd:
        return JsonNumber(s.LengthEnd, file, "the operator length end");
    }
    // Reached only for a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new member has no case.
    return nullptr;
}

} // namespace

// Null has two sources: a member without a row, and a row whose key for this file is null.
const char* SettingsJsonKey(SettingsJsonMember member, DesignJsonFile file) {
    for (const SettingsJsonRow& row : kSettingsJsonRows) {
        if (row.member == member) {
            return row.key.In(file);
        }
    }
    return nullptr;
}

void WriteSettingsJson(DesignOrderedJson& out, const DesignSettings& settings,
                       DesignJsonFile file) {
    for (const SettingsJsonRow& row : kSettingsJsonRows) {
        // The key is tested before the value is converted, so a skipped member costs nothing. The
        // dump gets 9 of the 10 rows this way.
        if (const char* key = row.key.In(file)) {
            out[key] = SettingsMemberJson(settings, row.member, file);
        }
    }
}

// Settings are built in a local object, so a read that throws hands the caller nothing half
// filled.
DesignSettings ReadSessionSettings(const JsonKeys& keys, const nlohmann::json& object,
                                   const std::string& place) {
    // These bounds make the narrowing cast of the beta lossless: 2147483648 is refused with a
    // message instead of turning into another int32 value.
    constexpr std::int64_t kSettingsInt32Min = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kSettingsInt32Max = std::numeric_limits<std::int32_t>::max();
    const auto key = [](SettingsJsonMember member) {
        return SettingsJsonKey(member, DesignJsonFile::Session);
    };
    DesignSettings s;
    s.DesignMode = ReadSessionWord(keys, object, place, key(SettingsJsonMember::DesignMode),
                                   kDesignModeJsonWords);
    s.ConfirmedKaiserBeta = static_cast<std::int32_t>(
        keys.Integer(object, place, key(SettingsJsonMember::ConfirmedKaiserBeta), kSettingsInt32Min,
                     kSettingsInt32Max));
    s.RunBetaText = keys.String(object, place, key(SettingsJsonMember::RunBetaText));
    s.Polarity =
        ReadSessionWord(keys, object, place, key(SettingsJsonMember::Polarity), kPolarityJsonWords);
    s.AmplitudeThreshold = keys.Double(object, place, key(SettingsJsonMember::AmplitudeThreshold));
    s.RegressionLowLog10 = keys.Double(object, place, key(SettingsJsonMember::RegressionLowLog10));
    s.RegressionHighLog10 =
        keys.Double(object, place, key(SettingsJsonMember::RegressionHighLog10));
    s.FitPointsSelectedByLimits =
        keys.Bool(object, place, key(SettingsJsonMember::FitPointsSelectedByLimits));
    s.LengthStart = keys.Double(object, place, key(SettingsJsonMember::LengthStart));
    s.LengthEnd = keys.Double(object, place, key(SettingsJsonMember::LengthEnd));
    return s;
}

} // namespace nivra
