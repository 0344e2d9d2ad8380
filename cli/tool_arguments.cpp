#include "cli/tool_arguments.h"

#include <iostream>
#include <sstream>

namespace nivra::cli {

std::optional<int> ParseToolArguments(CLI::App& app, int argc, char** argv,
                                      const ParallelRun& run) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int status = 0;
        if (run.IsFirst()) {
            status = app.exit(e);
        } else {
            std::ostringstream ignored;
            status = app.exit(e, ignored, ignored);
        }
        // --help and --version end here too, with status 0.
        return status == 0 ? 0 : kUsageError;
    }
    // A run that could not start (see ParallelRun::StartProblem) fails once,
    // with rank 0's message.
    if (!run.StartProblem().empty()) {
        if (run.IsFirst()) {
            std::cerr << run.StartProblem() << '\n';
        }
        return kToolFailed;
    }
    return std::nullopt;
}

} // namespace nivra::cli
