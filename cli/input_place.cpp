/*
 * Stops a run early when a file's detected kind doesn't suit the argument it was given as. Both
 * entry points find the kind, from a path or from bytes already read, and leave the decision and
 * the wording to Refuse, which returns quietly when the place is acceptable.
 */
#include "cli/input_place.h"

#include "engine/core/user_error.h"
#include "engine/design/input_file_kind.h"

#include <string>

namespace nivra::cli {

namespace {

const char* ArgumentName(InputPlace place) {
    switch (place) {
    case InputPlace::SeismicSpectrum:
        return "SEISMIC_FILE";
    case InputPlace::WellSpectrum:
        return "WELL_FILE";
    case InputPlace::Volume:
        return "VOLUME";
    // Leaves the switch for the return below it, so the function returns a name on every path.
    case InputPlace::Operator:
        break;
    }
    return "OPERATOR";
}

// nivra-apply has no --well-las: the hint names the tool that has.
bool ApplyPlace(InputPlace place) {
    return place == InputPlace::Volume || place == InputPlace::Operator;
}

void Refuse(InputFileKind kind, const std::string& path, InputPlace place) {
    const std::string named = std::string(ArgumentName(place)) + " " + QuotedPath(path);
    if (kind == InputFileKind::LasWellLog) {
        throw UserError(named + " is a LAS well log: give it with --well-las" +
                        (ApplyPlace(place) ? " to nivra-design" : ""));
    }
    // LAS logs are refused in every place, but a volume only in the two spectrum places; for
    // Volume and Operator neither test below matches and the call returns.
    if (kind != InputFileKind::SegyVolume) {
        return;
    }
    if (place == InputPlace::WellSpectrum) {
        throw UserError(named + " is a SEG-Y volume: give it as SEISMIC_FILE");
    }
    if (place == InputPlace::SeismicSpectrum) {
        // SEISMIC_FILE reads a volume only by its name.
        throw UserError(named +
                        " is a SEG-Y volume: give it as SEISMIC_FILE under a name ending in "
                        ".sgy or .segy");
    }
}

} // namespace

void CheckInputPlace(const std::string& path, InputPlace place) {
    Refuse(InputFileKindAt(path), path, place);
}

void CheckInputPlaceOfBytes(const std::string& bytes, const std::string& path, InputPlace place) {
    Refuse(InputFileKindOf(bytes, bytes.size()), path, place);
}

} // namespace nivra::cli
