#pragma once
// The options of a SEG-Y volume's average spectrum: the time window, the
// inline and crossline ranges, the traces by position in the file (from 1)
// and every K-th trace, with the number of traces
// they select. The count reads every trace header, so it runs in a
// BackgroundTask a moment after the typing stops; the dialog stays
// responsive, and a count the typing made stale is abandoned. OK is enabled
// only while the count of the options as typed shows: not while counting, not
// when the typing or the volume refuses them.

#include "engine/core/number_locale.h"
#include "engine/segy/volume_spectrum_options.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimer;

namespace nivra::ui {

class BackgroundTask;

class VolumeSpectrumDialog : public QDialog {
    Q_OBJECT
public:
    // Numbers are typed with the session's separators; start fills the fields
    // (the options this volume was last loaded with), none leaves them empty.
    // A count still running when the dialog goes is stopped and waited for:
    // its task goes with the dialog.
    VolumeSpectrumDialog(QWidget* parent, const QString& volumePath, const NumberLocale& numbers,
                         const std::optional<VolumeSpectrumOptions>& start);

    // The options as typed, or nullopt with what is wrong in problem. Empty
    // window fields: the whole trace; an empty range field: no limit on that
    // side; both empty: every trace. The trace fields are both given or both
    // empty (every trace).
    std::optional<VolumeSpectrumOptions> Options(QString* problem = nullptr) const;

    QLabel* volumeLabel = nullptr; // file name, traces, samples, interval, first time
    QLineEdit* windowStartEdit = nullptr;
    QLineEdit* windowEndEdit = nullptr;
    QLineEdit* inlineFirstEdit = nullptr;
    QLineEdit* inlineLastEdit = nullptr;
    QLineEdit* crosslineFirstEdit = nullptr;
    QLineEdit* crosslineLastEdit = nullptr;
    QLineEdit* traceFirstEdit = nullptr; // position in the file, from 1
    QLineEdit* traceLastEdit = nullptr;
    QSpinBox* everySpin = nullptr;
    QLabel* traceCountLabel = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

Q_SIGNALS:
    // A count ended (traceCountLabel shows its result).
    void CountShown();

private:
    struct Count;
    void Fill(const VolumeSpectrumOptions& options);
    void OptionsEdited();
    void StartCount();
    void ShowCount(const Count& count);

    QString volumePath_;
    NumberLocale numbers_;
    QTimer* countDelay_ = nullptr;
    QPointer<BackgroundTask> count_; // the count under way
};

} // namespace nivra::ui
