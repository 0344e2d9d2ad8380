/*
 * Asks which traces and which time window of a SEG-Y volume a spectrum reads, and enables OK only
 * when the traces of the present fields have been counted. An edit abandons the running count,
 * disables OK and restarts a short timer. When the timer fires, StartCount reads the fields
 * through Options and selects the traces in a BackgroundTask. The worker and the Ended handler
 * share one Count, which ShowCount turns into the labels and the state of OK. Callers get the
 * chosen values from Options too, so a count and a load read the fields alike.
 */
#include "ui/volume_spectrum_dialog.h"

#include "engine/segy/volume_spectrum.h"
#include "ui/background_task.h"
#include "ui/field_text.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace nivra::ui {

// What a count in the worker found: the layout and the selection's size, or
// the message that refused the volume or the options.
struct VolumeSpectrumDialog::Count {
    // Set only after SelectVolumeTraces has returned, so it stays false when that throws;
    // ShowCount tells a refusal by it.
    bool counted = false;
    std::int64_t traces = 0;
    SegyLayout layout;
    double firstDelayS = 0.0;
    // Filled in on the GUI thread when the task ends, not by the worker.
    QString error;
};

namespace {

// The count waits this long after the last keystroke.
constexpr int kCountDelayMilliseconds = 250;

// A range from two fields; an empty side has no limit.
std::optional<std::pair<std::int32_t, std::int32_t>> RangeOf(const QLineEdit* first,
                                                             const QLineEdit* last) {
    // Both sides empty give no range at all rather than one with open limits. One empty side gets
    // the type's limit: 100 and an empty last field give 100 to 2147483647.
    if (Trimmed(first).isEmpty() && Trimmed(last).isEmpty()) {
        return std::nullopt;
    }
    auto side = [](const QLineEdit* edit, std::int32_t open) {
        return Trimmed(edit).isEmpty() ? open : ParseInteger(Trimmed(edit).toStdString());
    };
    return std::pair{side(first, std::numeric_limits<std::int32_t>::min()),
                     side(last, std::numeric_limits<std::int32_t>::max())};
}

// The trace positions from two fields, both given or both empty.
std::optional<std::pair<std::int64_t, std::int64_t>> TracesOf(const QLineEdit* first,
                                                              const QLineEdit* last) {
    // One side alone is refused here, unlike in RangeOf. The numbers pass on as typed, counted
    // from 1, with no shift to 0.
    const bool noFirst = Trimmed(first).isEmpty();
    if (noFirst != Trimmed(last).isEmpty()) {
        throw std::invalid_argument("give the first and last trace, or neither for every trace");
    }
    if (noFirst) {
        return std::nullopt;
    }
    return std::pair<std::int64_t, std::int64_t>{ParseInteger(Trimmed(first).toStdString()),
                                                 ParseInteger(Trimmed(last).toStdString())};
}

// The reverse of RangeOf for one side: a value equal to the open limit shows as an empty field, so
// 100 to 2147483647 comes back as 100 and nothing.
QString RangeSide(std::int32_t value, std::int32_t open) {
    return value == open ? QString() : QString::number(value);
}

QLineEdit* AddEdit(QWidget* parent, const QString& name, const QString& placeholder) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(placeholder);
    return edit;
}

// Adding the fields to the layout makes the row their parent in place of the dialog, so they live
// and go with the row.
QWidget* Pair(QWidget* parent, QWidget* first, QWidget* last, const QString& unit) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(first);
    layout->addWidget(new QLabel(QStringLiteral("to"), row));
    layout->addWidget(last);
    if (!unit.isEmpty()) {
        layout->addWidget(new QLabel(unit, row));
    }
    return row;
}

} // namespace

VolumeSpectrumDialog::VolumeSpectrumDialog(QWidget* parent, const QString& volumePath,
                                           const NumberLocale& numbers,
                                           const std::optional<VolumeSpectrumOptions>& start)
    : QDialog(parent), volumePath_(volumePath), numbers_(numbers) {
    setObjectName(QStringLiteral("volumeSpectrumDialog"));
    setWindowTitle(QStringLiteral("Seismic Spectrum from SEG-Y"));

    volumeLabel = new QLabel(QFileInfo(volumePath).fileName(), this);
    volumeLabel->setWordWrap(true);
    windowStartEdit = AddEdit(this, QStringLiteral("windowStartEdit"), QStringLiteral("start"));
    windowEndEdit = AddEdit(this, QStringLiteral("windowEndEdit"), QStringLiteral("end"));
    inlineFirstEdit = AddEdit(this, QStringLiteral("inlineFirstEdit"), QStringLiteral("all"));
    inlineLastEdit = AddEdit(this, QStringLiteral("inlineLastEdit"), QStringLiteral("all"));
    crosslineFirstEdit = AddEdit(this, QStringLiteral("crosslineFirstEdit"), QStringLiteral("all"));
    crosslineLastEdit = AddEdit(this, QStringLiteral("crosslineLastEdit"), QStringLiteral("all"));
    traceFirstEdit = AddEdit(this, QStringLiteral("traceFirstEdit"), QStringLiteral("all"));
    traceLastEdit = AddEdit(this, QStringLiteral("traceLastEdit"), QStringLiteral("all"));
    for (QLineEdit* edit : {traceFirstEdit, traceLastEdit}) {
        edit->setToolTip(QStringLiteral("Positions in the file, counted from 1; with inline or "
                                        "crossline ranges, the traces in both"));
    }
    everySpin = new QSpinBox(this);
    everySpin->setObjectName(QStringLiteral("everySpin"));
    everySpin->setRange(1, std::numeric_limits<int>::max());
    everySpin->setToolTip(
        QStringLiteral("Every K-th of the traces in the ranges, in file order, from the first"));
    traceCountLabel = new QLabel(this);
    traceCountLabel->setObjectName(QStringLiteral("traceCountLabel"));
    traceCountLabel->setWordWrap(true);
    traceCountLabel->setMinimumWidth(320);
    // Room for a message of two lines without the dialog growing.
    traceCountLabel->setMinimumHeight(2 * traceCountLabel->fontMetrics().lineSpacing());
    traceCountLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Volume:"), volumeLabel);
    form->addRow(QStringLiteral("Window:"),
                 Pair(this, windowStartEdit, windowEndEdit, QStringLiteral("s")));
    form->addRow(QStringLiteral("Inlines:"), Pair(this, inlineFirstEdit, inlineLastEdit, {}));
    form->addRow(QStringLiteral("Crosslines:"),
                 Pair(this, crosslineFirstEdit, crosslineLastEdit, {}));
    form->addRow(QStringLiteral("Traces:"), Pair(this, traceFirstEdit, traceLastEdit, {}));
    form->addRow(QStringLiteral("Every K-th trace, K:"), everySpin);
    form->addRow(QStringLiteral("Reads:"), traceCountLabel);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    okButton = buttons->button(QDialogButtonBox::Ok);
    cancelButton = buttons->button(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // Filled before the edits are connected: a change would otherwise run OptionsEdited, which
    // uses countDelay_ before it has been created below.
    if (start) {
        Fill(*start);
    }
    countDelay_ = new QTimer(this);
    // Calling start() on a running timer restarts it, so typing 1200 at a steady pace leads to one
    // count, not four.
    countDelay_->setSingleShot(true);
    countDelay_->setInterval(kCountDelayMilliseconds);
    connect(countDelay_, &QTimer::timeout, this, &VolumeSpectrumDialog::StartCount);
    for (QLineEdit* edit : {windowStartEdit, windowEndEdit, inlineFirstEdit, inlineLastEdit,
                            crosslineFirstEdit, crosslineLastEdit, traceFirstEdit, traceLastEdit}) {
        connect(edit, &QLineEdit::textChanged, this, &VolumeSpectrumDialog::OptionsEdited);
    }
    connect(everySpin, &QSpinBox::valueChanged, this, &VolumeSpectrumDialog::OptionsEdited);
    // The first count runs at once, with no wait, on the fields as filled or left empty.
    StartCount();
}

void VolumeSpectrumDialog::Fill(const VolumeSpectrumOptions& options) {
    if (options.windowS) {
        // Written with the same numbers_ that Options parses with, so the text suits the user's
        // number format.
        windowStartEdit->setText(Typed(options.windowS->first, numbers_));
        windowEndEdit->setText(Typed(options.windowS->second, numbers_));
    }
    constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();
    if (options.inlines) {
        inlineFirstEdit->setText(RangeSide(options.inlines->first, kLowest));
        inlineLastEdit->setText(RangeSide(options.inlines->second, kHighest));
    }
    if (options.crosslines) {
        crosslineFirstEdit->setText(RangeSide(options.crosslines->first, kLowest));
        crosslineLastEdit->setText(RangeSide(options.crosslines->second, kHighest));
    }
    if (options.traces) {
        traceFirstEdit->setText(QString::number(options.traces->first));
        traceLastEdit->setText(QString::number(options.traces->second));
    }
    // The saved step can lie outside the spin box's int range, so it is brought into it before the
    // cast: 0 becomes 1.
    everySpin->setValue(static_cast<int>(
        std::clamp<std::int64_t>(options.every, 1, std::numeric_limits<int>::max())));
}

// Returns nothing at the first field that cannot be read and, if problem is given, puts the reason
// there; problem may be null. Only the text is checked here. Whether the volume holds such traces
// turns out in the count.
std::optional<VolumeSpectrumOptions> VolumeSpectrumDialog::Options(QString* problem) const {
    // Each field's refusal names the field.
    auto field = [](const char* name, auto read) {
        // Puts the field's label before the reason, as in "Traces: give the first and last trace,
        // or neither for every trace".
        try {
            return read();
        } catch (const std::exception& wrong) {
            throw std::invalid_argument(std::string(name) + ": " + wrong.what());
        }
    };
    VolumeSpectrumOptions options;
    try {
        const bool noStart = Trimmed(windowStartEdit).isEmpty();
        const bool noEnd = Trimmed(windowEndEdit).isEmpty();
        // Thrown outside field, so this message carries its own "Window:".
        if (noStart != noEnd) {
            throw std::invalid_argument(
                "Window: give its start and end times, or neither for the whole trace");
        }
        if (!noStart) {
            auto time = [this](const QLineEdit* edit) {
                return ParseFloat(Trimmed(edit).toStdString(), numbers_);
            };
            options.windowS = field("Window", [&] {
                return std::pair{time(windowStartEdit), time(windowEndEdit)};
            });
        }
        options.inlines =
            field("Inlines", [this] { return RangeOf(inlineFirstEdit, inlineLastEdit); });
        options.crosslines =
            field("Crosslines", [this] { return RangeOf(crosslineFirstEdit, crosslineLastEdit); });
        options.traces =
            field("Traces", [this] { return TracesOf(traceFirstEdit, traceLastEdit); });
        // Needs no check: the spin box holds it at 1 or more.
        options.every = everySpin->value();
    } catch (const std::exception& wrong) {
        if (problem != nullptr) {
            *problem = QString::fromStdString(wrong.what());
        }
        return std::nullopt;
    }
    return options;
}

void VolumeSpectrumDialog::OptionsEdited() {
    if (count_ != nullptr) {
        count_->Abandon(); // its count is of the options before
        count_ = nullptr;
    }
    QString problem;
    // Read at once for the message, so a typing error shows without waiting for the timer; the
    // values are read again in StartCount.
    const bool typed = Options(&problem).has_value();
    okButton->setEnabled(false); // until a count of these options shows
    traceCountLabel->setText(typed ? QStringLiteral("Counting traces…") : problem);
    if (typed) {
        countDelay_->start();
    } else {
        // Drops a wait begun by an earlier edit; there is nothing to count until the text can be
        // read.
        countDelay_->stop();
    }
}

// Called by the constructor and the timer. An earlier count is abandoned before count_ is pointed
// at the new one.
void VolumeSpectrumDialog::StartCount() {
    if (count_ != nullptr) {
        count_->Abandon();
        count_ = nullptr;
    }
    QString problem;
    const std::optional<VolumeSpectrumOptions> options = Options(&problem);
    okButton->setEnabled(false); // until a count of these options shows
    if (!options) {
        traceCountLabel->setText(problem);
        return;
    }
    traceCountLabel->setText(QStringLiteral("Counting traces…"));
    // Shared by the worker and the Ended handler, so it lives until the last of them is gone, even
    // if the dialog closes first.
    auto count = std::make_shared<Count>();
    const std::string path = volumePath_.toStdString();
    // The worker gets copies of the path and the options and touches no widget, since widgets
    // belong to the GUI thread.
    count_ = new BackgroundTask(this, [path, options = *options, count](VolumeProgress& progress) {
        const VolumeSelection selection = SelectVolumeTraces(path, options, &progress);
        count->counted = true;
        count->traces = static_cast<std::int64_t>(selection.traces.size());
        count->layout = selection.layout;
        count->firstDelayS = selection.firstDelayS;
    });
    connect(count_, &BackgroundTask::Ended, this,
            [this, count](BackgroundTask::Outcome outcome, const QString& error) {
                // Cleared first, so that an edit made later does not abandon a task that has
                // ended.
                count_ = nullptr;
                if (outcome == BackgroundTask::Outcome::Cancelled) {
                    return;
                }
                count->error = error; // why the volume or the options were refused
                ShowCount(*count);
            });
    count_->Start();
}

void VolumeSpectrumDialog::ShowCount(const Count& count) {
    // OK takes only options whose traces were counted: a refusal of the
    // window or the ranges leaves it disabled.
    okButton->setEnabled(count.counted);
    if (!count.counted) {
        // On a refusal the volume label keeps its last text; only the count's line tells the
        // reason.
        traceCountLabel->setText(count.error);
        Q_EMIT CountShown();
        return;
    }
    const SegyLayout& layout = count.layout;
    // The interval is held in seconds and shown in milliseconds with up to six significant digits:
    // 0.002 shows as 2.
    volumeLabel->setText(QStringLiteral("%1: %2 traces of %3 samples at %4 ms, from %5 s")
                             .arg(QFileInfo(volumePath_).fileName())
                             .arg(layout.traceCount)
                             .arg(layout.samplesPerTrace)
                             .arg(layout.sampleInterval * 1000.0, 0, 'g', 6)
                             .arg(count.firstDelayS, 0, 'g', 6));
    traceCountLabel->setText(
        QStringLiteral("%1 of %2 traces").arg(count.traces).arg(layout.traceCount));
    // Emitted for a count and for a refusal alike, after the labels and OK are set.
    Q_EMIT CountShown();
}

} // namespace nivra::ui
