#pragma once
// The design's settings (DesignSettings) in both JSON files of a design: one
// table of keys, one writer and the session's reader (docs/design-json.md,
// "Values"; docs/session.md, "design").

#include "engine/design/design_json_values.h"
#include "engine/design/operator_design.h"

#include <nlohmann/json.hpp>

#include <string>

namespace nivra {

// The members of DesignSettings the files hold, in the order they are written.
enum class SettingsJsonMember {
    DesignMode,
    ConfirmedKaiserBeta,
    RunBetaText,
    Polarity,
    AmplitudeThreshold,
    RegressionLowLog10,
    RegressionHighLog10,
    FitPointsSelectedByLimits, // the session only: the dump shows the fit points
    LengthStart,
    LengthEnd,
};

// The key of member in file; nullptr where the file does not hold it.
const char* SettingsJsonKey(SettingsJsonMember member, DesignJsonFile file);

// Adds the members file holds to out, in table order.
void WriteSettingsJson(DesignOrderedJson& out, const DesignSettings& settings, DesignJsonFile file);

// The members the session holds, read from the session's object at place
// ("design"); the members it does not hold keep their defaults. Throws
// UserError through keys for a missing key or a wrong value.
DesignSettings ReadSessionSettings(const JsonKeys& keys, const nlohmann::json& object,
                                   const std::string& place);

} // namespace nivra
