#pragma once
// "Section Before/After": one inline, crossline or range of traces of a SEG-Y
// volume as read and with the designed operator applied (the volume
// application's convolution), two variable-density images side by side, time
// down and traces across, with one colour bar, linked zoom and pan, and the
// analysis window of the volume spectrum marked.
//
// Colour scale: symmetric about 0; each image is clipped at its own robust
// amplitude, the 99th percentile of its |samples|, so the two read alike
// whatever the operator's gain; the colour bar shows amplitude over that
// percentile, -1 to 1.
//
// Across: the traces' crossline numbers for an inline, inline numbers for a
// crossline, positions in the file (from 1) for a trace range; the wells
// placed in the volume whose traces the section holds are marked with their
// names. One trace shows as a column as wide as any trace's. A trace range is
// typed, shown and named in messages by positions from 1, both inclusive;
// Previous and Next move a shown range by its width, within the file.
//
// A 2-D line (every trace on inline 0 and crossline 0 at the chosen bytes) is
// shown by trace ranges only: the window opens it on traces 1 to
// min(traces, kMostSectionTraces) and does not offer Inline and Crossline.
//
// The window lives as long as the workbench: its colour map, its choice of
// section and the number or range typed for each kind stay through closing,
// reopening and every recomputation; a volume other than the one shown
// forgets the numbers typed for it.
//
// The volume is the design's when its seismic spectrum came from one; else the
// window asks for one. While the window is open every design run recomputes
// the section in a BackgroundTask; a newer run abandons an older computation,
// and the images change only when a computation has finished.

#include "engine/segy/volume_section.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QCPColorMap;
class QCPColorScale;
class QCPItemStraightLine;
class QCPItemText;
class QComboBox;
class QCustomPlot;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace nivra::ui {

class BackgroundTask;
class DesignSession;
struct SessionChange;

// The robust amplitude of a set of samples: the 99th percentile of their
// magnitudes (the smallest value at or above 99 % of them); 1 when that is 0
// or the set is empty, so an image of silence stays drawable.
double RobustAmplitude(const std::vector<double>& samples);

class SectionWindow : public QWidget {
    Q_OBJECT
public:
    explicit SectionWindow(const DesignSession& session, QWidget* parent = nullptr);
    // Cancels a computation under way and waits for it.
    ~SectionWindow() override;

    // Shows the window and computes the section. Without a volume from the
    // design or chosen before, it first asks for one (through the dialog
    // seam); without an answer the window shows and says so.
    void Open();
    // Asks for a volume to show (the "Volume…" button).
    void ChooseVolume();
    // Recomputes with the controls as they stand (the "Show" button).
    void ShowChosen();

    QComboBox* kindCombo = nullptr; // Inline, Crossline, Trace range
    QLineEdit* firstEdit = nullptr; // the line number, or the range's first trace (from 1)
    QLineEdit* lastEdit = nullptr;  // the range's last trace (from 1)
    // The range before and after the shown one; enabled while a trace range
    // shows that can move that way.
    QPushButton* previousButton = nullptr;
    QPushButton* nextButton = nullptr;
    QComboBox* colourCombo = nullptr; // Red-white-blue, Grey
    QPushButton* showButton = nullptr;
    QPushButton* volumeButton = nullptr;
    QLabel* statusLabel = nullptr;
    QCustomPlot* beforeChart = nullptr;
    QCustomPlot* afterChart = nullptr;
    QCPColorMap* beforeImage = nullptr;
    QCPColorMap* afterImage = nullptr;
    QCPColorScale* colourBar = nullptr;
    // The analysis window's top and bottom on each chart; hidden without one.
    std::vector<QCPItemStraightLine*> windowLines;
    QMenu* beforeMenu = nullptr;
    QMenu* afterMenu = nullptr;
    // The placed wells in the shown section: on each chart a line at the
    // well's trace and its name at the top (both charts, in that order).
    std::vector<QCPItemStraightLine*> wellLines;
    std::vector<QCPItemText*> wellLabels;

Q_SIGNALS:
    // A computation ended and its outcome shows (new images, or the message
    // of why there are none).
    void SectionShown();

private:
    struct Result;
    void ShowChange(const SessionChange& change);
    void TakeDesignVolume();
    void Recompute();
    void Finish(const Result& result, const QString& error);
    void DrawImages();
    void DrawWindowLines();
    void DrawTraceAxis();
    void DrawWellMarks();
    void KindChosen(int kind);
    void ForgetTypedNumbers();
    void ForgetVolume();
    void OfferLineKinds(bool offered);
    void ShowShiftedRange(int direction);
    void EnableRangeButtons();
    void ApplyColours();
    void LinkCharts();
    QCustomPlot* AddImageChart(const QString& title, QCPColorMap*& image, QMenu*& menu);
    std::optional<nivra::SectionChoice> ChoiceFromControls();

    const DesignSession& session_;
    QString volumePath_;
    nivra::SectionHeaderBytes headerBytes_;
    // Kept between computations: the line numbers of the volume's traces and
    // the last section read, so a design run only convolves again.
    std::shared_ptr<const nivra::VolumeLineNumbers> lines_;
    std::shared_ptr<const nivra::VolumeSection> before_;
    // The convolution of before_; null without a designed operator. Both are
    // null before the first computation ends.
    std::shared_ptr<const nivra::VolumeSection> after_;
    // The choice and header bytes the shown section was read with.
    std::optional<nivra::SectionChoice> shownChoice_;
    nivra::SectionHeaderBytes shownBytes_;
    // What each trace of the shown section is called across: its crossline,
    // inline or position in the file (from 1).
    std::vector<std::int64_t> traceNumbers_;
    // The number (and last trace) typed for each kind, by kind; the shown
    // kind's are in the edits.
    struct TypedChoice {
        QString first;
        QString last;
    };
    std::vector<TypedChoice> typedByKind_ = std::vector<TypedChoice>(3);
    int shownKind_ = 0;
    // The volume's traces all lie on inline 0 and crossline 0: a 2-D line,
    // known once its line numbers have been read.
    bool lineVolume_ = false;
    QPointer<BackgroundTask> computation_; // the one whose result will show
    bool linking_ = false;
};

} // namespace nivra::ui
