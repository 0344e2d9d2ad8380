// nivra-design: designs one operator from two spectrum files, without the workbench.

#include "cli/batch_options.h"
#include "cli/batch_run.h"
#include "cli/well_options.h"
#include "engine/design/qc_scorecard_record.h"

#include <cstddef>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {
constexpr int kDesignFailed = 1;
constexpr int kUsageError = 2;
// The report has the same lines; standard error shows them also to a run
// that writes only the operator or the JSON. Neither stops the run: the
// operator stands without its tie. prefix: before each line, naming the
// window of a time-variant design after the first.
void SayTieNotices(const nivra::OperatorDesign& design, const std::string& prefix) {
    if (!design.result.Qc) {
        return;
    }
    const nivra::QcScorecard& qc = *design.result.Qc;
    if (!qc.wellTieProblem.empty()) {
        std::cerr << prefix << qc.wellTieProblem << '\n';
    }
    for (const nivra::WellTie& tie : qc.wellTies) {
        if (!tie.problem.empty()) {
            std::cerr << prefix << tie.problem << '\n';
        }
    }
    if (nivra::PolarityLooksReversed(qc)) {
        std::cerr << prefix << nivra::kReversedPolarityWarning << '\n';
    }
}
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
        std::vector<nivra::cli::WindowDesign> furtherWindows;
        const nivra::OperatorDesign design =
            nivra::cli::RunBatch(options, numbers, std::cout, &std::cerr, &furtherWindows);
        // What the time-depth reader cleaned, as the report's well lines say it
        // (the same tables in every window).
        if (design.inputs.WellLogs) {
            std::cerr << nivra::cli::TimeDepthCleaningLines(design.inputs.WellLogs->wells);
        }
        SayTieNotices(design, "");
        for (std::size_t k = 0; k < furtherWindows.size(); ++k) {
            SayTieNotices(furtherWindows[k].design, "Window " + std::to_string(k + 2) + ": ");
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
