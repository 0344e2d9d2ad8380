/*
 * Puts the question about an interrupted earlier run to the user and words the messages for the
 * end of a run. AskAboutEarlierRun looks for leftovers, compares their journals with a header
 * built from the present input and operator, and lets the differences decide which buttons are
 * offered. The messages are built from a JournaledReport; those for a cancelled or failed run
 * speak of resuming only when its kept flag is set.
 */
#include "ui/interrupted_apply.h"

#include "engine/segy/apply_resume.h"
#include "engine/segy/segy_volume.h"
#include "ui/dialog_seam.h"

#include <QStringList>

#include <cmath>
#include <span>
#include <vector>

namespace nivra::ui {

namespace {

// RecordedShare as a whole percent, rounded down; the slack keeps a share
// such as 29 of 100 blocks, not exact in binary, at 29.
int SharePercent(double share) {
    return static_cast<int>(std::floor(share * 100.0 + 1e-9));
}

QString ResumeTail() {
    return QStringLiteral("apply the same operator to the same output again to resume it");
}

} // namespace

std::optional<EarlierRun> AskAboutEarlierRun(QWidget* parent, const std::string& inputPath,
                                             const std::string& outputPath,
                                             const ConvolutionOperator& op) {
    // Tested first, so that without leftovers the input is not opened and no question appears.
    if (!FindInterruptedRun(outputPath).Exists()) {
        return EarlierRun::Refuse;
    }
    const InterruptedJournals found = ReadInterruptedJournals(outputPath);
    const ApplyJournalHeader header =
        JournalHeaderFor(SegyReader(inputPath).Layout(), std::span(&op, 1));
    const std::vector<std::string> differences = InterruptedRunDifferences(found, header);
    // The engine's own words for the earlier run, the differences listed.
    const QString earlier =
        QString::fromStdString(InterruptedRunFound(outputPath, differences).what());
    const QString startAgain = QStringLiteral("Start again");
    // One difference is enough to withhold Resume, because the recorded blocks then belong to a
    // different job.
    if (!differences.empty()) {
        const std::optional<int> chosen = Dialogs().Choose(
            parent,
            earlier + QStringLiteral("\n\nStart again to discard it, or cancel to keep it."),
            {startAgain});
        // There is a single button, so its index need not be looked at: a choice means restart, no
        // value means Cancel.
        return chosen ? std::optional<EarlierRun>(EarlierRun::Restart) : std::nullopt;
    }
    const int percent = SharePercent(RecordedShare(found, header));
    const std::optional<int> chosen = Dialogs().Choose(
        parent,
        earlier + QStringLiteral(" (%1 % done).\n\nResume it, or start again and discard it?")
                      .arg(percent),
        {QStringLiteral("Resume the interrupted run (%1 % done)").arg(percent), startAgain});
    if (!chosen) {
        return std::nullopt;
    }
    // The number is the position in the button list above, 0 for Resume and 1 for Start again;
    // both places must change together.
    return *chosen == 0 ? EarlierRun::Resume : EarlierRun::Restart;
}

int WholePercent(std::int64_t done, std::int64_t all) {
    // Multiplied before dividing, as done / all in whole numbers would stay 0 until the end: 50 of
    // 200 gives 5000 / 200 = 25. The product has to fit in 64 bits.
    return all > 0 ? static_cast<int>(done * 100 / all) : 0;
}

QString AppliedMessage(const JournaledReport& report, const QString& outputPath) {
    QString message = QStringLiteral("%1 traces written to %2").arg(report.traces).arg(outputPath);
    if (report.keptBlocks > 0) {
        message += QStringLiteral("; %1 of %2 blocks kept from the interrupted run")
                       .arg(report.keptBlocks)
                       .arg(report.blocks);
    }
    return message;
}

QString ApplyCancelledMessage(const JournaledReport& report, const QString& outputPath) {
    if (!report.kept) {
        return QStringLiteral("Operator application cancelled: nothing written to %1")
            .arg(outputPath);
    }
    // Blocks taken over from the earlier run count along with those written now: 30 kept and 20
    // written of 200 show as 25 %.
    return QStringLiteral("Operator application cancelled: %1 % done, kept to resume (apply the "
                          "same operator to the same output again)")
        .arg(WholePercent(report.keptBlocks + report.writtenBlocks, report.blocks));
}

QString ApplyFailedMessage(const JournaledReport& report, const QString& error,
                           const QString& outputPath) {
    // With nothing kept there is nothing to resume, so the error goes out unchanged.
    if (!report.kept) {
        return error;
    }
    return error + QStringLiteral("\nThe interrupted run of %1 is kept (%2 % done): %3")
                       .arg(outputPath)
                       .arg(WholePercent(report.keptBlocks + report.writtenBlocks, report.blocks))
                       .arg(ResumeTail());
}

QString ApplyStoppedStatus(const JournaledReport& report, const QString& error) {
    QString message = QStringLiteral("Operator application stopped: %1").arg(error);
    if (report.kept) {
        message += QStringLiteral("; %1 % done is kept: %2")
                       .arg(WholePercent(report.keptBlocks + report.writtenBlocks, report.blocks))
                       .arg(ResumeTail());
    }
    return message;
}

} // namespace nivra::ui
