/*
 * Declares the session options, guards what may be combined with them, and replays or saves a
 * design through the engine's session functions. CheckSessionUse belongs after parsing, as it
 * looks at how often each option was given. Failures on the command line are CLI11 validation
 * errors, while failures of a replay are UserErrors.
 */
#include "cli/batch_session.h"

#include "engine/core/user_error.h"
#include "engine/session/session_file.h"

#include <set>
#include <vector>

namespace nivra::cli {

namespace {

constexpr const char* kSessionGroup = "Sessions";

// What may be given with --session: the outputs and the session options.
// Everything else sets an input or the design, which the session holds.
const std::set<std::string>& AllowedWithSession() {
    // A list of what is allowed, so a newly declared option is refused with --session until it is
    // added here. Names must be spelled as get_name() returns them.
    static const std::set<std::string> allowed = {"--session",
                                                  "--save-session",
                                                  "--accept-changed-inputs",
                                                  "--operator",
                                                  "--operator-format",
                                                  "--report",
                                                  "--json",
                                                  "--help",
                                                  "--version"};
    return allowed;
}

} // namespace

void DeclareSessionOptions(CLI::App& app, BatchSessionArgs& args) {
    app.add_option("--session", args.sessionPath,
                   "Replay a saved session (.nivra, from the workbench or\n"
                   "--save-session): its inputs, read with its options and\n"
                   "decimal separator, and every setting and line position\n"
                   "of its design. Not with SEISMIC_FILE, WELL_FILE or any\n"
                   "option that sets an input or the design.")
        ->group(kSessionGroup)
        ->type_name("FILE");
    app.add_option("--save-session", args.saveSessionPath,
                   "After the run, save its design as a session that the\n"
                   "workbench opens and --session replays.")
        ->group(kSessionGroup)
        ->type_name("FILE");
    app.add_flag("--accept-changed-inputs", args.acceptChangedInputs,
                 "With --session: replay even when an input file has\n"
                 "changed since the session was saved (otherwise the\n"
                 "run stops and lists them).")
        ->group(kSessionGroup);
}

void CheckSessionUse(const CLI::App& app, const BatchSessionArgs& args) {
    if (!args.sessionPath) {
        // Refused because the flag would have no effect without a session to replay.
        if (args.acceptChangedInputs) {
            throw CLI::ValidationError("--accept-changed-inputs goes with --session");
        }
        return;
    }
    for (const CLI::Option* option : app.get_options()) {
        // Options left at their defaults have a count of 0 and pass; only what the user typed is
        // judged.
        if (option->count() == 0) {
            continue;
        }
        // For a positional this is its bare name, so a given WELL_FILE is not found in the set and
        // is refused.
        const std::string name = option->get_name();
        if (AllowedWithSession().count(name) == 0) {
            throw CLI::ValidationError("--session replays the inputs and settings the session "
                                       "holds: " +
                                       name + " cannot be given with it");
        }
    }
}

ReplayedSession ReplayBatchSession(const std::string& sessionPath, bool acceptChanged) {
    const DesignSessionRecord record = ReadSessionFile(sessionPath);
    if (!acceptChanged) {
        // Collects the changed inputs so that one message lists them all, one path per line,
        // instead of stopping at the first.
        const std::vector<std::string> changed = ChangedSessionInputs(record);
        if (!changed.empty()) {
            std::string message;
            for (const std::string& path : changed) {
                message += QuotedPath(path) + ": changed since the session was saved\n";
            }
            message += "Session file " + QuotedPath(sessionPath) +
                       ": replay it anyway with --accept-changed-inputs";
            throw UserError(message);
        }
    }
    ReplayedSession replayed = ReplaySession(record);
    // A replay can end with a stop reason instead of an exception. Throwing it here keeps RunBatch
    // from writing outputs of a design that did not complete.
    if (!replayed.design.result.DesignStopReason.empty()) {
        throw UserError(replayed.design.result.DesignStopReason);
    }
    return replayed;
}

void SaveBatchSession(const OperatorDesign& design, const NumberLocale& numbers,
                      const std::string& sessionPath) {
    // The length is taken from the finished result, not from the --samples text, so a length set
    // by --suggest-length is the one recorded. The display part is passed with its default values.
    WriteSessionFile(CaptureSession(design, numbers, std::to_string(design.result.OperatorSamples),
                                    SessionDisplay{}, std::nullopt),
                     sessionPath);
}

} // namespace nivra::cli
