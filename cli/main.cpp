// nivra-design: designs one operator from two spectrum files, without the workbench.

#include "cli/batch_options.h"
#include "cli/batch_run.h"
#include "cli/well_options.h"
#include "engine/design/qc_scorecard_record.h"

#include <exception>
#include <iostream>

namespace {
constexpr int kDesignFailed = 1;
constexpr int kUsageError = 2;
} // namespace

int main(int argc, char** argv) {
    CLI::App app;
    app.name("nivra-design");
    // The user's separators, read once: the options' checks and the run use them.
    const nivra::NumberLocale numbers = nivra::NumberLocale::FromEnvironment();
    nivra::cli::BatchOptions options;
    nivra::cli::DeclareBatchOptions(app, options, numbers);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version end here too, with status 0.
        return app.exit(e) == 0 ? 0 : kUsageError;
    }
    try {
        const nivra::OperatorDesign design =
            nivra::cli::RunBatch(options, numbers, std::cout, &std::cerr);
        // What the time-depth reader cleaned, as the report's well lines say it.
        if (design.inputs.WellLogs) {
            std::cerr << nivra::cli::TimeDepthCleaningLines(design.inputs.WellLogs->wells);
        }
        // The report has the same lines; standard error shows them also to a
        // run that writes only the operator or the JSON. Neither stops the
        // run: the operator stands without its tie.
        if (design.result.Qc && !design.result.Qc->wellTieProblem.empty()) {
            std::cerr << design.result.Qc->wellTieProblem << '\n';
        }
        if (design.result.Qc) {
            for (const nivra::WellTie& tie : design.result.Qc->wellTies) {
                if (!tie.problem.empty()) {
                    std::cerr << tie.problem << '\n';
                }
            }
        }
        if (design.result.Qc && nivra::PolarityLooksReversed(*design.result.Qc)) {
            std::cerr << nivra::kReversedPolarityWarning << '\n';
        }
    } catch (const std::exception& e) {
        // Any error ends the run with its message, as the workbench's error
        // report would show it.
        std::cerr << e.what() << '\n';
        return kDesignFailed;
    }
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "Unable to write the report to standard output\n";
        return kDesignFailed;
    }
    return 0;
}
