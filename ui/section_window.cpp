/*
 * Shows one section of a SEG-Y volume beside the same section convolved with the design's
 * operator, as two colour images that zoom together. Showing, stepping, another volume and a
 * design change lead to Recompute, which gathers the input and starts a background task that fills
 * a shared Result without touching the window. When the task ends, Finish stores the Result in the
 * members and DrawImages draws from them. The line numbers and the unfiltered section are kept
 * between computations, and used again only while path, header bytes and, for the section, the
 * choice match.
 */
#include "ui/section_window.h"

#include "engine/core/user_error.h"
#include "engine/design/operator_design.h"
#include "engine/operators/operator_file.h"
#include "engine/segy/volume_apply.h"
#include "engine/wells/traces_at_wells.h"
#include "ui/background_task.h"
#include "ui/chart_clipboard.h"
#include "ui/chart_style.h"
#include "ui/design_session.h"
#include "ui/dialog_seam.h"
#include "ui/input_files.h"
#include "ui/nivra_application.h"
#include "ui/plot_widgets.h"
#include "ui/window_placement.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSharedPointer>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace nivra::ui {

namespace {

// The share of samples whose magnitude is not to exceed the colour limit. The colour bar's label
// names the same percentile, so the two change together.
constexpr double kRobustFraction = 0.99;

// Choice is the item index in colourCombo: 1 is grey, anything else blue-white-red. Over a data
// range symmetric about zero, the stop at 0.5 makes amplitude 0 white, negative values blue and
// positive ones red.
QCPColorGradient Gradient(int choice) {
    QCPColorGradient gradient;
    gradient.setColorInterpolation(QCPColorGradient::ciRGB);
    if (choice == 1) {
        gradient.setColorStops({{0.0, Qt::black}, {1.0, Qt::white}});
    } else {
        gradient.setColorStops(
            {{0.0, QColor(0x1d, 0x4f, 0xd8)}, {0.5, Qt::white}, {1.0, QColor(0xe0, 0x20, 0x1b)}});
    }
    return gradient;
}

// The data range of n cells centred on 1..n (or on the given first and step):
// one cell spans its own width, so one trace or one sample still draws.
QCPRange CellRange(double first, double step, int cells) {
    // Five cells from 1 in steps of 1 give 1..5, the centres of the outer cells. One cell would
    // give the empty range 1..1, so it gets 0.5..1.5 instead.
    if (cells <= 1) {
        return QCPRange(first - step / 2, first + step / 2);
    }
    return QCPRange(first, first + (cells - 1) * step);
}

// Ticks at whole trace places only, each labelled with the number of the
// trace there (its crossline, inline or file position); none between traces.
class SectionTraceTicker : public QCPAxisTicker {
public:
    explicit SectionTraceTicker(std::vector<std::int64_t> numbers) : numbers_(std::move(numbers)) {}

protected:
    double getTickStep(const QCPRange& range) override {
        // Rounded to a whole step of at least 1, so that ticks fall on trace centres at every
        // zoom: a proposed step of 0.2 becomes 1, and 2.5 becomes 3.
        return std::max(1.0, std::round(QCPAxisTicker::getTickStep(range)));
    }
    int getSubTickCount(double) override { return 0; }
    QString getTickLabel(double tick, const QLocale&, QChar, int) override {
        // Places count from 1 and the vector from 0, so place 3 shows numbers_[2]. The test for
        // 1..size also keeps the index below within the vector when the axis is panned past the
        // section.
        const double place = std::round(tick);
        if (std::abs(tick - place) > 1e-6 || place < 1.0 ||
            place > static_cast<double>(numbers_.size())) {
            return {};
        }
        return QString::number(numbers_[static_cast<std::size_t>(place) - 1]);
    }

private:
    std::vector<std::int64_t> numbers_;
};

// The enum's values serve as item indices of kindCombo and are cast both ways, so the order of the
// combo's items must stay that of the enum.
constexpr int kTraceRangeKind = static_cast<int>(nivra::SectionChoice::Kind::TraceRange);

// Used twice: for typed text that is no number, and by the background task, which learns only from
// the file whether empty edits are allowed.
const char* const kTraceRangeNeedsNumbers =
    "A trace range needs its first and last trace (positions in the file, from 1) as whole "
    "numbers";

// Spaces around the number are accepted. On failure value becomes 0, so the return value has to be
// tested before value is used.
bool ParseInteger(const QString& text, qint64& value) {
    bool ok = false;
    value = text.trimmed().toLongLong(&ok);
    return ok;
}

} // namespace

// The magnitude that limits the colours, taken as a nearest-rank percentile so that a few spikes
// do not wash out the image. With 150 samples, ceil(148.5) - 1 gives index 148, the second largest
// magnitude. The result is always above 0, so a caller can build the range -result..result from
// it.
double RobustAmplitude(const std::vector<double>& samples) {
    if (samples.empty()) {
        return 1.0;
    }
    std::vector<double> magnitudes(samples.size());
    // Samples that are not finite count as 0: a NaN would break the ordering that nth_element
    // needs, and an infinity could become the limit.
    std::transform(samples.begin(), samples.end(), magnitudes.begin(),
                   [](double x) { return std::isfinite(x) ? std::abs(x) : 0.0; });
    const auto rank = static_cast<std::size_t>(
        std::ceil(kRobustFraction * static_cast<double>(magnitudes.size())) - 1.0);
    const auto at = magnitudes.begin() + static_cast<std::ptrdiff_t>(rank);
    // Only the element of this rank has to be in its place, so a full sort is not needed. The call
    // reorders the copy and leaves the caller's samples in trace order.
    std::nth_element(magnitudes.begin(), at, magnitudes.end());
    return *at > 0.0 ? *at : 1.0;
}

// What one computation hands back to the window.
struct SectionWindow::Result {
    // Stored as soon as they are known, so a computation that fails later still hands them to
    // Finish, and the next one need not read them again.
    std::shared_ptr<const nivra::VolumeLineNumbers> lines;
    std::shared_ptr<const nivra::VolumeSection> before;
    std::shared_ptr<const nivra::VolumeSection> after;
    std::optional<nivra::SectionChoice> choice; // as used, the line filled in
    bool chosenHere = false;                    // choice was not typed: show it in the edits
    bool line = false;                          // lines holds a 2-D line
    std::vector<std::int64_t> numbers;          // each trace's number across
    QString error;
    QString noAfter; // why there is no after image, when there is none
};

SectionWindow::SectionWindow(const DesignSession& session, QWidget* parent)
    : QWidget(parent), session_(session) {
    setWindowTitle(QStringLiteral("Section Before/After"));
    resize(900, 600);

    kindCombo = new QComboBox(this);
    kindCombo->addItems(
        {QStringLiteral("Inline"), QStringLiteral("Crossline"), QStringLiteral("Trace range")});
    firstEdit = new QLineEdit(this);
    firstEdit->setPlaceholderText(QStringLiteral("first trace's"));
    lastEdit = new QLineEdit(this);
    lastEdit->setEnabled(false);
    colourCombo = new QComboBox(this);
    colourCombo->addItems({QStringLiteral("Red-white-blue"), QStringLiteral("Grey")});
    showButton = new QPushButton(QStringLiteral("Show"), this);
    previousButton = new QPushButton(QStringLiteral("Previous"), this);
    previousButton->setEnabled(false);
    nextButton = new QPushButton(QStringLiteral("Next"), this);
    nextButton->setEnabled(false);
    volumeButton = new QPushButton(QStringLiteral("Volume…"), this);
    statusLabel = new QLabel(this);
    statusLabel->setWordWrap(true);

    auto* controls = new QHBoxLayout;
    controls->addWidget(kindCombo);
    controls->addWidget(new QLabel(QStringLiteral("Number / first:"), this));
    controls->addWidget(firstEdit);
    controls->addWidget(new QLabel(QStringLiteral("Last:"), this));
    controls->addWidget(lastEdit);
    controls->addWidget(showButton);
    controls->addWidget(previousButton);
    controls->addWidget(nextButton);
    controls->addSpacing(12);
    controls->addWidget(new QLabel(QStringLiteral("Colours:"), this));
    controls->addWidget(colourCombo);
    controls->addStretch(1);
    controls->addWidget(volumeButton);

    beforeChart = AddImageChart(QStringLiteral("Before"), beforeImage, beforeMenu);
    afterChart = AddImageChart(QStringLiteral("After the operator"), afterImage, afterMenu);
    colourBar = new QCPColorScale(afterChart);
    afterChart->plotLayout()->addElement(1, 1, colourBar);
    colourBar->setType(QCPAxis::atRight);
    // The bar shows fractions of a limit, not amplitudes. DrawImages gives each image its own
    // limit, so the same colour in the two charts need not mean the same amplitude.
    colourBar->setDataRange(QCPRange(-1.0, 1.0));
    colourBar->axis()->setLabel(QStringLiteral("Amplitude / 99th percentile of |amplitude|"));
    // One margin group for the image and the bar gives both the same top and bottom margins, so
    // the bar stays as high as the image beside it.
    auto* margins = new QCPMarginGroup(afterChart);
    afterChart->axisRect()->setMarginGroup(QCP::msBottom | QCP::msTop, margins);
    colourBar->setMarginGroup(QCP::msBottom | QCP::msTop, margins);
    LinkCharts();
    ApplyColours();

    auto* charts = new QHBoxLayout;
    charts->addWidget(beforeChart, 1);
    charts->addWidget(afterChart, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addLayout(charts, 1);
    layout->addWidget(statusLabel);

    // Connected only after the combo has its items: adding the first item changes the index, which
    // would call KindChosen before the window is complete.
    connect(kindCombo, &QComboBox::currentIndexChanged, this, &SectionWindow::KindChosen);
    connect(colourCombo, &QComboBox::currentIndexChanged, this, [this] { ApplyColours(); });
    connect(showButton, &QPushButton::clicked, this,
            [this] { NivraApplication::RunHandler([this] { ShowChosen(); }); });
    connect(previousButton, &QPushButton::clicked, this,
            [this] { NivraApplication::RunHandler([this] { ShowShiftedRange(-1); }); });
    connect(nextButton, &QPushButton::clicked, this,
            [this] { NivraApplication::RunHandler([this] { ShowShiftedRange(1); }); });
    connect(firstEdit, &QLineEdit::returnPressed, showButton, &QPushButton::click);
    connect(lastEdit, &QLineEdit::returnPressed, showButton, &QPushButton::click);
    connect(volumeButton, &QPushButton::clicked, this,
            [this] { NivraApplication::RunHandler([this] { ChooseVolume(); }); });
    connect(&session_, &DesignSession::Changed, this,
            [this](const SessionChange& change) { ShowChange(change); });
}

// A computation still running, the current one or one it replaced, is
// cancelled and waited for as its task goes with the window.
SectionWindow::~SectionWindow() = default;

// The combo has already moved on when this runs, so shownKind_ is what tells to which kind the
// texts in the edits belong. It also runs when code changes the index, and it overwrites both
// edits; such code has to write its own numbers after the index.
void SectionWindow::KindChosen(int kind) {
    // Each kind keeps what was typed for it: back to a kind, back to its numbers.
    typedByKind_[static_cast<std::size_t>(shownKind_)] = {firstEdit->text(), lastEdit->text()};
    shownKind_ = kind;
    lastEdit->setEnabled(kind == kTraceRangeKind);
    firstEdit->setText(typedByKind_[static_cast<std::size_t>(kind)].first);
    lastEdit->setText(typedByKind_[static_cast<std::size_t>(kind)].last);
}

// Empty edits make the next Recompute leave the choice to the volume itself. Assigning blanks
// keeps the size of the vector, which KindChosen indexes by kind.
void SectionWindow::ForgetTypedNumbers() {
    typedByKind_.assign(typedByKind_.size(), TypedChoice{});
    firstEdit->clear();
    lastEdit->clear();
    if (lineVolume_) {
        // Another volume: it opens on its first inline again, unless it is a
        // line too.
        lineVolume_ = false;
        // The items are offered again before the first one is selected. The stored texts are blank
        // by now, so the KindChosen this triggers brings back no old numbers.
        OfferLineKinds(true);
        kindCombo->setCurrentIndex(0);
    }
}

// Relies on the combo's default model, a QStandardItemModel, whose items can be disabled one by
// one. A disabled kind stays in the list but cannot be picked.
void SectionWindow::OfferLineKinds(bool offered) {
    auto* model = qobject_cast<QStandardItemModel*>(kindCombo->model());
    for (const auto kind :
         {nivra::SectionChoice::Kind::Inline, nivra::SectionChoice::Kind::Crossline}) {
        model->item(static_cast<int>(kind))->setEnabled(offered);
    }
}

// Steps from the range on display, not from the numbers typed. Until a new computation has
// finished, before_ can still belong to the previous volume, hence the comparison of the paths.
void SectionWindow::ShowShiftedRange(int direction) {
    if (!before_ || !shownChoice_ || shownChoice_->kind != nivra::SectionChoice::Kind::TraceRange ||
        before_->layout.path != volumePath_.toStdString()) {
        return;
    }
    const nivra::SectionChoice shifted =
        nivra::ShiftedTraceRange(*shownChoice_, direction, before_->layout.traceCount);
    // The kind comes first, because changing it fills the edits with the texts stored for that
    // kind; the shifted numbers then replace them.
    kindCombo->setCurrentIndex(kTraceRangeKind);
    firstEdit->setText(QString::number(shifted.firstTrace));
    lastEdit->setText(QString::number(shifted.lastTrace));
    Recompute();
}

// With traces 1–500 of 1200 on display only Next is enabled, with 701–1200 only Previous, and with
// 1–1200 neither. A displayed inline or crossline disables both.
void SectionWindow::EnableRangeButtons() {
    const bool range =
        before_ && shownChoice_ && shownChoice_->kind == nivra::SectionChoice::Kind::TraceRange;
    previousButton->setEnabled(range && shownChoice_->firstTrace > 1);
    nextButton->setEnabled(range && shownChoice_->lastTrace < before_->layout.traceCount);
}

// Builds one chart and hands its image and menu back through the reference parameters. The chart
// owns the image, the lines and the menu, so they go with it.
QCustomPlot* SectionWindow::AddImageChart(const QString& title, QCPColorMap*& image, QMenu*& menu) {
    QCustomPlot* chart =
        CreateChart(this, title, QStringLiteral("Time (s)"), QStringLiteral("Trace in section"));
    chart->legend->setVisible(false);
    chart->yAxis->setRangeReversed(true);
    chart->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    image = new QCPColorMap(chart->xAxis, chart->yAxis);
    // Without interpolation each sample keeps its own flat colour. Without a tight boundary the
    // data range means the centres of the outer cells, which is what CellRange returns.
    image->setInterpolate(false);
    image->setTightBoundary(false);
    // Each chart adds its two lines in this order, so even entries of windowLines take the start
    // of the time window and odd ones its end; DrawWindowLines depends on it.
    for (int edge = 0; edge < 2; ++edge) {
        auto* line = new QCPItemStraightLine(chart);
        line->setPen(QPen(QColor(0x20, 0xa0, 0x20), 2, Qt::DashLine));
        line->setVisible(false);
        windowLines.push_back(line);
    }
    menu = new QMenu(chart);
    QAction* copy = menu->addAction(QStringLiteral("Copy to clipboard (vector)"));
    connect(copy, &QAction::triggered, chart,
            [chart] { NivraApplication::RunHandler([chart] { CopyChartToClipboard(chart); }); });
    chart->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(chart, &QWidget::customContextMenuRequested, menu,
            [chart, menu](const QPoint& position) { menu->popup(chart->mapToGlobal(position)); });
    return chart;
}

void SectionWindow::LinkCharts() {
    // Zooming or panning either image moves the other the same way.
    const auto link = [this](QCPAxis* from, QCPAxis* to) {
        connect(from, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
                [this, to](const QCPRange& range) {
                    // Setting the range of the other axis emits rangeChanged there too, and that
                    // axis is linked back to this one. The flag ends the exchange after one step.
                    if (linking_) {
                        return;
                    }
                    linking_ = true;
                    to->setRange(range);
                    to->parentPlot()->replot(QCustomPlot::rpQueuedReplot);
                    linking_ = false;
                });
    };
    link(beforeChart->xAxis, afterChart->xAxis);
    link(afterChart->xAxis, beforeChart->xAxis);
    link(beforeChart->yAxis, afterChart->yAxis);
    link(afterChart->yAxis, beforeChart->yAxis);
}

void SectionWindow::ApplyColours() {
    const QCPColorGradient gradient = Gradient(colourCombo->currentIndex());
    beforeImage->setGradient(gradient);
    afterImage->setGradient(gradient);
    colourBar->setGradient(gradient);
    beforeChart->replot();
    afterChart->replot();
}

void SectionWindow::Open() {
    // The design's volume takes precedence over one chosen by hand. The file dialog appears only
    // when neither exists; if it is cancelled, the window still opens and its status line tells
    // how to choose a volume.
    TakeDesignVolume();
    if (volumePath_.isEmpty()) {
        if (const std::optional<QString> path = Dialogs().OpenFile(
                this,
                QStringLiteral("Choose the SEG-Y volume to show before and after the operator"),
                LastUsedFolder(), SegyVolumeFilters())) {
            RememberFolderOf(*path);
            volumePath_ = *path;
            lines_.reset();
        }
    }
    // Centred only when it was hidden, so a window already on the screen stays where the user
    // moved it.
    if (!isVisible()) {
        show();
        CentreOnScreen(this);
    }
    raise();
    activateWindow();
    Recompute();
}

void SectionWindow::ChooseVolume() {
    if (const std::optional<QString> path = Dialogs().OpenFile(
            this, QStringLiteral("Choose the SEG-Y volume to show before and after the operator"),
            LastUsedFolder(), SegyVolumeFilters())) {
        RememberFolderOf(*path);
        volumePath_ = *path;
        // The header bytes belonged to the previous volume, as did its line numbers and the
        // numbers typed, so all of them are reset before the new file is read. If the design names
        // a volume, Open and the next design change return to that one.
        headerBytes_ = {};
        lines_.reset();
        ForgetTypedNumbers();
        Recompute();
    }
}

void SectionWindow::ShowChosen() {
    Recompute();
}

void SectionWindow::TakeDesignVolume() {
    const std::optional<nivra::SeismicVolumeSource>& source =
        session_.Design().inputs.SeismicVolume;
    // A design without a volume leaves the window on the one it has.
    if (!source) {
        return;
    }
    const QString path = QString::fromStdString(source->path);
    nivra::SectionHeaderBytes bytes;
    bytes.inlineByte = source->options.inlineByte;
    bytes.crosslineByte = source->options.crosslineByte;
    bytes.byteOrder = source->options.byteOrder;
    // The line numbers depend on the file and on the header bytes they are read from, so a change
    // of either discards them. The numbers typed go only when the path leads to another file; a
    // different spelling of the same path keeps them.
    if (path != volumePath_ || !(bytes == headerBytes_)) {
        if (QFileInfo(path) != QFileInfo(volumePath_)) {
            ForgetTypedNumbers(); // lines of another volume
        }
        volumePath_ = path;
        headerBytes_ = bytes;
        lines_.reset();
    }
}

void SectionWindow::ShowChange(const SessionChange& change) {
    // A hidden window does no work for a design change. Open takes the design's volume and
    // recomputes, which makes up for the changes missed.
    if (change.kind != SessionChange::Kind::Design || !isVisible()) {
        return;
    }
    TakeDesignVolume();
    Recompute();
}

// Gives a choice when the numbers are usable, nullopt when the edits are empty, so that the task
// picks an opening section, and throws UserError for any other text. For a range, one empty edit
// beside a filled one counts as an error.
std::optional<nivra::SectionChoice> SectionWindow::ChoiceFromControls() {
    nivra::SectionChoice choice;
    choice.kind = static_cast<nivra::SectionChoice::Kind>(kindCombo->currentIndex());
    qint64 first = 0;
    qint64 last = 0;
    const bool hasFirst = ParseInteger(firstEdit->text(), first);
    if (choice.kind == nivra::SectionChoice::Kind::TraceRange) {
        if (firstEdit->text().trimmed().isEmpty() && lastEdit->text().trimmed().isEmpty()) {
            return std::nullopt; // a line's opening range
        }
        if (!hasFirst || !ParseInteger(lastEdit->text(), last)) {
            throw nivra::UserError(kTraceRangeNeedsNumbers);
        }
        choice.firstTrace = first;
        choice.lastTrace = last;
        return choice;
    }
    if (firstEdit->text().trimmed().isEmpty()) {
        return std::nullopt; // the first trace's line
    }
    // Line numbers have 32 bits. 2147483648 parses as a 64-bit number but is refused here, since
    // the cast below could not hold it.
    if (!hasFirst || first < INT32_MIN || first > INT32_MAX) {
        throw nivra::InvalidInteger(firstEdit->text().toStdString());
    }
    choice.line = static_cast<std::int32_t>(first);
    return choice;
}

void SectionWindow::Recompute() {
    // Done before the early returns below, so that a computation for older input does not go on
    // behind their messages.
    if (computation_ != nullptr) {
        computation_->Abandon(); // the stale computation stops at its next block
        computation_ = nullptr;
    }
    if (volumePath_.isEmpty()) {
        statusLabel->setText(QStringLiteral("No volume: choose one with Volume…"));
        // Tells that an attempt has ended, not that it succeeded: it is also emitted without a
        // volume, after unusable numbers and after a failed computation.
        Q_EMIT SectionShown();
        return;
    }
    std::optional<nivra::SectionChoice> choice;
    try {
        choice = ChoiceFromControls();
    } catch (const nivra::UserError& e) {
        statusLabel->setText(QString::fromStdString(e.what()));
        Q_EMIT SectionShown();
        return;
    }
    std::optional<nivra::ConvolutionOperator> op;
    QString noOperator;
    // A design that yields no operator does not stop the computation. The section is still read
    // and shown, and the reason goes into the status line.
    try {
        op = nivra::OperatorFromDesign(session_.Design(), session_.Numbers());
    } catch (const nivra::UserError& e) {
        noOperator = QString::fromStdString(e.what());
    }

    // Kept apart from choice, because a nullopt choice no longer tells which kind the user
    // selected.
    const nivra::SectionChoice::Kind kind =
        static_cast<nivra::SectionChoice::Kind>(kindCombo->currentIndex());
    // The task gets copies of all it needs and reads no member, so the window can change while it
    // runs. The Result is shared between the task and the Ended handler, and lives as long as
    // either holds it.
    auto result = std::make_shared<Result>();
    const std::string path = volumePath_.toStdString();
    const nivra::SectionHeaderBytes bytes = headerBytes_;
    std::shared_ptr<const nivra::VolumeLineNumbers> lines = lines_;
    std::shared_ptr<const nivra::VolumeSection> cachedBefore = before_;
    const std::optional<nivra::SectionChoice> shownChoice = shownChoice_;
    const bool sameBytes = shownBytes_ == bytes;

    computation_ = new BackgroundTask(this, [=](nivra::VolumeProgress& progress) {
        // The line numbers tell a 2-D line and find a line's traces.
        std::shared_ptr<const nivra::VolumeLineNumbers> useLines = lines;
        // Line numbers read earlier serve again only for the same path and header bytes; otherwise
        // the file is read here, in the background.
        if (!useLines || useLines->path != path || !(useLines->bytes == bytes)) {
            useLines = std::make_shared<const nivra::VolumeLineNumbers>(
                nivra::ReadVolumeLineNumbers(path, bytes, &progress));
        }
        result->lines = useLines;
        result->line = nivra::VolumeIsLine(*useLines);
        const auto traceCount = static_cast<std::int64_t>(useLines->inlines.size());
        nivra::SectionChoice used;
        // On a 2-D line an inline or crossline number is set aside, even one that was typed, in
        // favour of the opening range. A typed trace range is used as it is.
        if (result->line && (!choice || choice->kind != nivra::SectionChoice::Kind::TraceRange)) {
            used = nivra::OpeningTraceRange(traceCount); // a line has no inlines to choose
            result->chosenHere = true;
        } else if (choice) {
            used = *choice;
        } else if (kind == nivra::SectionChoice::Kind::TraceRange) {
            throw nivra::UserError(kTraceRangeNeedsNumbers);
        } else {
            // The first trace's line is the default, so the volume must hold at least one trace:
            // front() of an empty vector is undefined.
            if (traceCount == 0) {
                throw nivra::SegyVolumeError(path, "it holds no trace");
            }
            used.kind = kind;
            used.line = kind == nivra::SectionChoice::Kind::Inline ? useLines->inlines.front()
                                                                   : useLines->crosslines.front();
            result->chosenHere = true;
        }
        const bool lineKind = used.kind != nivra::SectionChoice::Kind::TraceRange;
        std::shared_ptr<const nivra::VolumeSection> before;
        // When only the operator has changed, the section from the last run is convolved again
        // without reading the file. Path, choice and header bytes must all match, as each of them
        // decides which samples are read.
        if (cachedBefore && cachedBefore->layout.path == path && shownChoice &&
            *shownChoice == used && sameBytes) {
            before = cachedBefore;
        } else {
            before = std::make_shared<const nivra::VolumeSection>(
                nivra::ReadVolumeSection(path, used, bytes, useLines.get(), &progress));
        }
        // Across an inline its crosslines, across a crossline its inlines,
        // across a range the positions from 1.
        for (const std::int64_t trace : before->traces) {
            // Traces are file positions from 0. In a range, position 0 is labelled 1; in an
            // inline, position 7 is labelled with the crossline number of trace 7.
            const auto at = static_cast<std::size_t>(trace);
            result->numbers.push_back(!lineKind ? trace + 1
                                      : used.kind == nivra::SectionChoice::Kind::Inline
                                          ? useLines->crosslines.at(at)
                                          : useLines->inlines.at(at));
        }
        result->before = before;
        result->choice = used;
        if (op) {
            try {
                result->after = std::make_shared<const nivra::VolumeSection>(
                    nivra::ConvolveSection(*before, *op, &progress));
            } catch (const nivra::UserError& e) {
                // The section still shows; the after image says why it is empty.
                result->noAfter = QString::fromStdString(e.what());
            }
        } else {
            result->noAfter = QStringLiteral("no operator: ") + noOperator;
        }
    });
    connect(computation_, &BackgroundTask::Ended, this,
            [this, result](BackgroundTask::Outcome outcome, const QString& error) {
                computation_ = nullptr;
                // A cancelled computation draws nothing and emits nothing, so it cannot replace
                // what a later one shows.
                if (outcome != BackgroundTask::Outcome::Cancelled) {
                    Finish(*result, error);
                }
            });
    statusLabel->setText(
        QStringLiteral("Computing the section of %1…").arg(QFileInfo(volumePath_).fileName()));
    // Started last, with the Ended handler connected and the status text set, so that the end
    // cannot be missed nor its message overwritten.
    computation_->Start();
}

void SectionWindow::Finish(const Result& result, const QString& error) {
    // Comes before the test for an error, so the line numbers are kept even when reading the
    // section failed. The path is compared so that numbers of another volume are not stored for
    // this one.
    if (result.lines && result.lines->path == volumePath_.toStdString()) {
        lines_ = result.lines;
        lineVolume_ = result.line;
        OfferLineKinds(!result.line);
        if (result.line) {
            kindCombo->setCurrentIndex(kTraceRangeKind);
        }
    }
    // After a failure the images, the stored section and the state of the range buttons stay as
    // they were; only the status text changes.
    if (!error.isEmpty()) {
        statusLabel->setText(error);
        Q_EMIT SectionShown();
        return;
    }
    before_ = result.before;
    after_ = result.after;
    shownChoice_ = result.choice;
    // These are still the bytes the task was given: each method that changes headerBytes_ goes on
    // to Recompute, which replaces the running task.
    shownBytes_ = headerBytes_;
    traceNumbers_ = result.numbers;
    // Writing the numbers the task picked into the edits makes them the typed choice of the next
    // run, which then matches shownChoice_ and can use the stored section again. They come after
    // the change of kind above, which overwrites the edits.
    if (result.choice && result.chosenHere) {
        if (result.choice->kind == nivra::SectionChoice::Kind::TraceRange) {
            firstEdit->setText(QString::number(result.choice->firstTrace));
            lastEdit->setText(QString::number(result.choice->lastTrace));
        } else {
            firstEdit->setText(QString::number(result.choice->line));
        }
    }
    DrawImages();
    EnableRangeButtons();
    QString traces = QStringLiteral("%1 traces").arg(before_->traces.size());
    if (shownChoice_->kind == nivra::SectionChoice::Kind::TraceRange) {
        traces = QStringLiteral("traces %1–%2 of %3")
                     .arg(shownChoice_->firstTrace)
                     .arg(shownChoice_->lastTrace)
                     .arg(before_->layout.traceCount);
    }
    if (lineVolume_) {
        traces = QStringLiteral("a 2-D line, ") + traces;
    }
    QString text = QStringLiteral("%1: %2, %3 samples of %4 s")
                       .arg(QFileInfo(volumePath_).fileName(), traces)
                       .arg(before_->samplesPerTrace)
                       .arg(before_->sampleInterval);
    if (!after_) {
        text += QStringLiteral(" — ") + result.noAfter;
    }
    statusLabel->setText(text);
    Q_EMIT SectionShown();
}

void SectionWindow::DrawImages() {
    const auto fill = [](QCPColorMap* image, const nivra::VolumeSection* section) {
        if (section == nullptr) {
            // Without a section the old cells are dropped and the image hidden, so no result of an
            // earlier operator remains beside the new section.
            image->data()->clear();
            image->setVisible(false);
            return;
        }
        const int traces = static_cast<int>(section->traces.size());
        const int samples = section->samplesPerTrace;
        const double t0 = section->delayS;
        image->data()->setSize(traces, samples);
        image->data()->setRange(CellRange(1.0, 1.0, traces),
                                CellRange(t0, section->sampleInterval, samples));
        for (int t = 0; t < traces; ++t) {
            for (int i = 0; i < samples; ++i) {
                image->data()->setCell(t, i, section->At(static_cast<std::size_t>(t), i));
            }
        }
        // Taken from each section separately, so an operator that scales all amplitudes alike does
        // not change the colours; the images compare shape, not strength.
        const double clip = RobustAmplitude(section->samples);
        image->setDataRange(QCPRange(-clip, clip));
        image->setVisible(true);
    };
    fill(beforeImage, before_.get());
    fill(afterImage, after_.get());
    if (before_) {
        const double dt = before_->sampleInterval;
        // Half a cell is added on each side so that the outer cells show in full: 5 traces give
        // 0.5..5.5, and 3 samples of 0.004 s from 0 give -0.002..0.010.
        const QCPRange keys(0.5, static_cast<double>(before_->traces.size()) + 0.5);
        const QCPRange times(before_->delayS - dt / 2,
                             before_->delayS + (before_->samplesPerTrace - 0.5) * dt);
        // Both charts get the same ranges here and are replotted once at the end, so the link
        // between them is switched off meanwhile.
        linking_ = true;
        for (QCustomPlot* chart : {beforeChart, afterChart}) {
            chart->xAxis->setRange(keys);
            chart->yAxis->setRange(times);
        }
        linking_ = false;
    }
    DrawWindowLines();
    DrawTraceAxis();
    DrawWellMarks();
    beforeChart->replot();
    afterChart->replot();
}

void SectionWindow::DrawWindowLines() {
    const std::optional<nivra::SeismicVolumeSource>& source =
        session_.Design().inputs.SeismicVolume;
    // The time window belongs to the design's volume, so the lines are hidden when another one is
    // on display or when no window is set.
    const bool shown =
        source && source->options.windowS && QString::fromStdString(source->path) == volumePath_;
    for (std::size_t i = 0; i < windowLines.size(); ++i) {
        QCPItemStraightLine* line = windowLines[i];
        line->setVisible(shown);
        if (shown) {
            const double time =
                i % 2 == 0 ? source->options.windowS->first : source->options.windowS->second;
            // Two points at the same time and different keys make a horizontal line, which a
            // straight-line item extends across the whole image.
            line->point1->setCoords(0.0, time);
            line->point2->setCoords(1.0, time);
        }
    }
}

} // namespace nivra::ui

namespace nivra::ui {

void SectionWindow::DrawTraceAxis() {
    QString across = QStringLiteral("Trace");
    if (shownChoice_ && shownChoice_->kind == nivra::SectionChoice::Kind::Inline) {
        across = QStringLiteral("Crossline");
    } else if (shownChoice_ && shownChoice_->kind == nivra::SectionChoice::Kind::Crossline) {
        across = QStringLiteral("Inline");
    }
    for (QCustomPlot* chart : {beforeChart, afterChart}) {
        // Each chart gets a new ticker holding its own copy of the numbers, so the labels match
        // the section just drawn.
        chart->xAxis->setTicker(QSharedPointer<SectionTraceTicker>::create(traceNumbers_));
        chart->xAxis->setLabel(across);
    }
}

void SectionWindow::DrawWellMarks() {
    // removeItem deletes the item, so both lists are cleared right after the loops, before an
    // early return could leave dangling pointers in them.
    for (QCPItemStraightLine* line : wellLines) {
        line->parentPlot()->removeItem(line);
    }
    for (QCPItemText* label : wellLabels) {
        label->parentPlot()->removeItem(label);
    }
    wellLines.clear();
    wellLabels.clear();
    const nivra::DesignInputs& inputs = session_.Design().inputs;
    if (!before_ || !inputs.WellTraces || !inputs.WellLogs ||
        QFileInfo(QString::fromStdString(inputs.WellTraces->volumePath)) !=
            QFileInfo(volumePath_)) {
        return;
    }
    const std::vector<nivra::TraceAtWell>& traces = inputs.WellTraces->wells;
    const std::vector<nivra::WellLogRecord>& wells = inputs.WellLogs->wells;
    // Entry w of both lists is taken as the same well, and the loop ends with the shorter list.
    for (std::size_t w = 0; w < traces.size() && w < wells.size(); ++w) {
        if (!traces[w].located) {
            continue;
        }
        // The binary search needs the section's traces in ascending order. For traces 40, 41, 42
        // and a well at 41, the offset is 1 and the mark goes to place 2, since places count from
        // 1.
        const auto at =
            std::lower_bound(before_->traces.begin(), before_->traces.end(), traces[w].index);
        if (at == before_->traces.end() || *at != traces[w].index) {
            continue; // the well's trace is not in this section
        }
        const double key = static_cast<double>(at - before_->traces.begin()) + 1.0;
        const QString name = QFileInfo(QString::fromStdString(wells[w].input.lasPath)).baseName();
        for (QCustomPlot* chart : {beforeChart, afterChart}) {
            auto* line = new QCPItemStraightLine(chart);
            line->setPen(QPen(Qt::black, 1, Qt::DashDotLine));
            line->point1->setCoords(key, 0.0);
            line->point2->setCoords(key, 1.0);
            wellLines.push_back(line);
            auto* label = new QCPItemText(chart);
            // The label follows its trace horizontally, but its height is a fraction of the axis
            // rectangle, with 0 at the top, so it stays at the upper edge when the time axis is
            // zoomed or panned.
            label->position->setTypeX(QCPItemPosition::ptPlotCoords);
            label->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
            label->position->setCoords(key, 0.0);
            label->setPositionAlignment(Qt::AlignHCenter | Qt::AlignTop);
            label->setText(name);
            label->setBrush(QBrush(QColor(255, 255, 255, 200)));
            label->setClipToAxisRect(true);
            wellLabels.push_back(label);
        }
    }
}

} // namespace nivra::ui
