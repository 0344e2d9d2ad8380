#pragma once
// Sessions in the batch tool: --session replays a saved design (the
// workbench's or the tool's own) in place of the inputs and settings on the
// command line, --save-session saves the design a run made
// (engine/session_file.h, docs/session.md).

#include "engine/core/number_locale.h"
#include "engine/design/operator_design.h"
#include "engine/session/session_file.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

namespace nivra::cli {

struct BatchSessionArgs {
    std::optional<std::string> sessionPath;     // --session
    std::optional<std::string> saveSessionPath; // --save-session
    bool acceptChangedInputs = false;           // --accept-changed-inputs
};

// Declares --session, --save-session and --accept-changed-inputs on app.
void DeclareSessionOptions(CLI::App& app, BatchSessionArgs& args);

// The options that may come with --session: the outputs, --save-session and
// --accept-changed-inputs. Any other option or argument given with it (an
// input, a design setting, a volume or well-log option) is a usage error
// (CLI::ValidationError naming it), since the session sets them all; so is
// --accept-changed-inputs without --session.
void CheckSessionUse(const CLI::App& app, const BatchSessionArgs& args);

// The design the session at sessionPath describes, replayed. Before anything
// is loaded, the inputs are checked against their fingerprints: any changed
// since the session was saved is a UserError listing them, unless
// acceptChanged. A session whose design stops (its DesignStopReason) is a
// UserError with that message, as a run of the tool would stop. The replayed
// design comes with the session's separators, which its outputs are written
// with.
ReplayedSession ReplayBatchSession(const std::string& sessionPath, bool acceptChanged);

// Saves design as a session at sessionPath (written atomically): its inputs
// fingerprinted now, the sample count as the "No. of Samples" text, the
// workbench's default display and no window geometry; numbers: the
// separators its inputs were read with.
void SaveBatchSession(const OperatorDesign& design, const NumberLocale& numbers,
                      const std::string& sessionPath);

} // namespace nivra::cli
