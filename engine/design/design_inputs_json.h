#pragma once
// Where the design's inputs came from (DesignInputs: the SEG-Y volume and its
// options, the wells and their options) in both JSON files of a design: one
// table of keys per record, its writer and the session's reader
// (docs/design-json.md, "The seismic volume" and "The wells from logs";
// docs/session.md, "seismic" and "well"). What only one file holds of an
// input (the session's fingerprints, the dump's file names) is its own.

#include "engine/design/design_json_values.h"
#include "engine/segy/volume_spectrum_options.h"
#include "engine/wells/well_log_source.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace nivra {

// The members of SeismicVolumeSource the files hold, in the order written.
enum class VolumeJsonMember {
    Path, // the dump only: the session holds the file with its fingerprint
    WindowS,
    Inlines,
    Crosslines,
    Traces, // written only when given: files without it stay as they were
    InlineByte,
    CrosslineByte,
    Every,
    OptionsNfft, // the session only: the NFFT asked for, null for the default
    UsedNfft,    // the dump only: the NFFT used
    Threads,     // the session only: it never changes a result
    ByteOrder,
    LiveTraces, // the dump only
};
const char* VolumeJsonKey(VolumeJsonMember member, DesignJsonFile file);

// Adds the members of source file holds to out, in table order. The session
// holds only source.options.
void WriteVolumeJson(DesignOrderedJson& out, const SeismicVolumeSource& source,
                     DesignJsonFile file);
// The options as the session holds them, read from its object at place; a
// missing "traces" is every trace.
VolumeSpectrumOptions ReadSessionVolumeOptions(const JsonKeys& keys, const nlohmann::json& object,
                                               const std::string& place);

// The members of WellLogOptions the files hold, in the order written. The
// dump holds the window and the X/Y bytes, among its own keys. The X/Y bytes
// are written only when they are not the defaults (181, 185), and read as
// the defaults when absent.
enum class WellOptionsJsonMember {
    WindowS,
    SampleInterval,
    Nfft,
    ImpedanceCurve,
    DensityCurve,
    SonicCurve,
    XByte,
    YByte,
};
const char* WellOptionsJsonKey(WellOptionsJsonMember member, DesignJsonFile file);

void WriteWellOptionsJson(DesignOrderedJson& out, const WellLogOptions& options,
                          DesignJsonFile file);
WellLogOptions ReadSessionWellOptions(const JsonKeys& keys, const nlohmann::json& object,
                                      const std::string& place);

// The members of one well (WellLogRecord) the files hold, in the order written.
enum class WellJsonMember {
    LasPath,
    TimeDepthPath,
    X,           // the dump only: the position the LAS file gives
    Y,           // the dump only
    VolumeTrace, // the session only: [inline, crossline] as given, else null
    // The placement as given (WellTracePlacementText), written only when
    // given: the dump's "trace" any form; the session's "placement" only the
    // forms other than IL:XL, which "volumeTrace" holds.
    Placement,
};
const char* WellJsonKey(WellJsonMember member, DesignJsonFile file);

// What file holds for a well's path (member LasPath or TimeDepthPath): the
// dump the path itself, the session the file with its fingerprint.
using WellPathJson = std::function<DesignOrderedJson(WellJsonMember member)>;

// One well as file holds it, in table order.
DesignOrderedJson WellJson(const WellLogRecord& well, DesignJsonFile file,
                           const WellPathJson& pathJson);

} // namespace nivra
