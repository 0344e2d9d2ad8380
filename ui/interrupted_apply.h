#pragma once
// The workbench's side of an operator application that keeps journals: the
// question asked when an earlier run of the same output was cut short, and
// the words for the end of a run that may be taken up again. The run itself
// is the engine's (journaled_apply.h).

#include "engine/segy/journaled_apply.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

class QWidget;

namespace nivra::ui {

// What the run does with the files an earlier run of outputPath left, asked
// through the dialog seam when there are any. EarlierRun::Refuse when there
// are none (a run that appears meanwhile is refused, never overwritten);
// Resume or Restart as the user chose; nullopt when the user cancelled
// (nothing touched). When the earlier run is of this operator, volume and
// options, the choices are "Resume the interrupted run (N % done)" and "Start
// again"; else the question lists what differs and offers only "Start again".
// Reads the journals and the input's headers and fingerprint on the calling
// thread (a short read); throws UserError when the input cannot be read.
std::optional<EarlierRun> AskAboutEarlierRun(QWidget* parent, const std::string& inputPath,
                                             const std::string& outputPath,
                                             const ConvolutionOperator& op);

// done of all as a whole percent, rounded down (0 for nothing of nothing).
int WholePercent(std::int64_t done, std::int64_t all);

// The status bar after a finished run: "T traces written to OUT", with
// "; K of B blocks kept from the interrupted run" when a resume kept some.
QString AppliedMessage(const JournaledReport& report, const QString& outputPath);
// The status bar after Cancel: what is kept to resume, or that nothing was
// written.
QString ApplyCancelledMessage(const JournaledReport& report, const QString& outputPath);
// A failure's message (the error report's; the status bar prefixes it) with,
// when the run was kept, that it can be resumed.
QString ApplyFailedMessage(const JournaledReport& report, const QString& error,
                           const QString& outputPath);
// The status bar after a failure: "Operator application stopped: ERROR",
// with what is kept and how to resume it when the run was kept.
QString ApplyStoppedStatus(const JournaledReport& report, const QString& error);

} // namespace nivra::ui
