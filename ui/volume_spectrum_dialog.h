#pragma once
// The options of a SEG-Y volume's average spectrum: the time window, the
// inline and crossline ranges and every K-th trace, with the number of traces
// they select. The count reads every trace header, so it runs in a worker
// thread a moment after the typing stops; the dialog stays responsive.

#include "engine/core/number_locale.h"
#include "engine/segy/volume_spectrum_options.h"

#include <QDialog>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimer;

namespace nivra::ui {

class VolumeSpectrumDialog : public QDialog {
    Q_OBJECT
public:
    // Numbers are typed with the design's separators; start fills the fields
    // (the options this volume was last loaded with), none leaves them empty.
    VolumeSpectrumDialog(QWidget* parent, const QString& volumePath, const NumberLocale& numbers,
                         const std::optional<VolumeSpectrumOptions>& start);
    // Stops the counts still running and waits for them.
    ~VolumeSpectrumDialog() override;

    const QString& VolumePath() const { return volumePath_; }
    // The options as typed, or nullopt with what is wrong in problem. Empty
    // window fields: the whole trace; an empty range field: no limit on that
    // side; both empty: every trace.
    std::optional<VolumeSpectrumOptions> Options(QString* problem = nullptr) const;
    // The traces the options as typed select, once counted; nullopt while
    // counting or when the volume or the options are refused.
    std::optional<std::int64_t> CountedTraces() const { return counted_; }

    QLabel* volumeLabel = nullptr; // file name, traces, samples, interval, first time
    QLineEdit* windowStartEdit = nullptr;
    QLineEdit* windowEndEdit = nullptr;
    QLineEdit* inlineFirstEdit = nullptr;
    QLineEdit* inlineLastEdit = nullptr;
    QLineEdit* crosslineFirstEdit = nullptr;
    QLineEdit* crosslineLastEdit = nullptr;
    QSpinBox* everySpin = nullptr;
    QLabel* traceCountLabel = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

Q_SIGNALS:
    // A count ended (traceCountLabel and CountedTraces show its result).
    void CountShown();

private:
    struct Count;
    void Fill(const VolumeSpectrumOptions& options);
    void OptionsEdited();
    void StartCount();
    void ShowCount(std::uint64_t generation, const Count& count);

    QString volumePath_;
    NumberLocale numbers_;
    QTimer* countDelay_ = nullptr;
    std::uint64_t generation_ = 0;
    std::shared_ptr<std::atomic<bool>> countCancel_;
    std::optional<std::int64_t> counted_;
};

} // namespace nivra::ui
