/*
 * Keeps a table of wells, each a LAS log read with a time-depth table, and turns the ticked ones
 * into a well spectrum for the design. The list wells_ and the table run in parallel: entry n
 * belongs to row n, and both grow and shrink together. While filling_ is set, the slots take a
 * change as the program's own and ignore it. Load computes with the options as typed; edits to the
 * rows go through UsedWellsChanged, which repeats the computation with the options of the last
 * load. Both end in Compute, which hands the result to the session.
 */
#include "ui/wells_dialog.h"

#include "engine/core/number_locale.h"
#include "engine/core/user_error.h"
#include "engine/design/well_spectrum_load.h"
#include "engine/wells/las_file.h"
#include "engine/wells/time_depth_cleaning.h"
#include "engine/wells/time_depth_table.h"
#include "engine/wells/time_depth_units.h"
#include "ui/design_session.h"
#include "ui/dialog_seam.h"
#include "ui/field_text.h"
#include "ui/input_files.h"
#include "ui/nivra_application.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace nivra::ui {

namespace {

// The times a log covers, to the millisecond: "0.412–1.876 s".
QString CoveredText(const std::pair<double, double>& covered, const NumberLocale& numbers) {
    // QString::number writes a point whatever the locale, so the point is then exchanged for the
    // session's separator: with a comma, 1.8764 becomes "1,876".
    auto time = [&numbers](double seconds) {
        QString text = QString::number(seconds, 'f', 3);
        text.replace(QLatin1Char('.'), QLatin1Char(numbers.decimal));
        return text;
    };
    return QStringLiteral("%1–%2 s").arg(time(covered.first), time(covered.second));
}

QString FileName(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).fileName();
}

// A cell the user reads but does not edit; the full path as its tip.
QTableWidgetItem* ShownItem(const QString& text, const QString& tip = {}) {
    auto* item = new QTableWidgetItem(text);
    // Without ItemIsEditable the table's edit triggers, such as a double click, open no editor on
    // this cell.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setToolTip(tip);
    return item;
}

// A refusal in words; a table whose times look like milliseconds is told
// where this window reads it so (the tools name their option instead).
QString RefusalText(const UserError& refused) {
    QString text = QString::fromUtf8(refused.what());
    // The kind of refusal is told by the exception's type, so callers must pass the caught object
    // by reference; a copy as UserError would lose it.
    if (dynamic_cast<const TimeDepthLooksLikeMilliseconds*>(&refused) != nullptr) {
        text += QStringLiteral(": choose \"ms\" in the well's Time column");
    }
    return text;
}

// A unit choice of a row: the symbols in the order of the unit's enum.
QComboBox* UnitBox(QWidget* parent, const QString& name,
                   std::initializer_list<std::string_view> symbols, int chosen,
                   const QString& tip) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    for (const std::string_view symbol : symbols) {
        box->addItem(QString::fromUtf8(symbol.data(), static_cast<qsizetype>(symbol.size())));
    }
    // Chosen before the caller connects the box, so filling it sets off no reading. RowUnits later
    // reads the index back: 0 is the first symbol, 1 the second.
    box->setCurrentIndex(chosen);
    box->setToolTip(tip);
    return box;
}

QLineEdit* AddEdit(QWidget* parent, const QString& name, const QString& text,
                   const QString& placeholder) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(placeholder);
    return edit;
}

// The layout makes row the parent of the widgets it takes, so they live and go with row whatever
// parent they were made with.
QWidget* Row(QWidget* parent, std::initializer_list<QWidget*> widgets) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : widgets) {
        layout->addWidget(widget);
    }
    return row;
}

QPushButton* AddButton(QWidget* parent, const QString& name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // A push button in a dialog is auto-default, and Enter would press it while it has the focus.
    // Switched off here, Enter is left to the button set as the default, which is Load.
    button->setAutoDefault(false);
    return button;
}

// A trace header byte typed in edit (blank: defaultByte); a refusal names
// the field.
int HeaderByte(const char* name, const QLineEdit* edit, int defaultByte) {
    const QString text = edit->text().trimmed();
    if (text.isEmpty()) {
        return defaultByte;
    }
    // A field that starts at 237 covers bytes 237 to 240, the end of the header; one at 238 would
    // need a byte 241.
    constexpr int kLastFourByteFieldStart = 237; // of the 240-byte trace header
    std::int32_t value = 0;
    try {
        value = ParseInteger(text.toStdString());
    } catch (const std::exception& wrong) {
        throw std::invalid_argument(std::string(name) + ": " + wrong.what());
    }
    if (value < 1 || value > kLastFourByteFieldStart) {
        throw std::invalid_argument(std::string(name) +
                                    ": a 4-byte field of the 240-byte trace header starts at "
                                    "byte 1 to 237");
    }
    return value;
}

} // namespace

WellsDialog::WellsDialog(QWidget* parent, DesignSession& session)
    : QDialog(parent), session_(session) {
    setObjectName(QStringLiteral("wellsDialog"));
    setWindowTitle(QStringLiteral("Wells"));
    setModal(false);

    wellTable = new QTableWidget(0, ColumnCount, this);
    wellTable->setObjectName(QStringLiteral("wellTable"));
    // Labels are assigned by position, so their order has to follow the values of Column, which
    // the rest of the class uses to find its cells.
    wellTable->setHorizontalHeaderLabels(
        {QStringLiteral("LAS file"), QStringLiteral("Time-depth file"), QStringLiteral("Time"),
         QStringLiteral("Depth"), QStringLiteral("Use"), QStringLiteral("Covered"),
         QStringLiteral("Cleaned"), QStringLiteral("Trace")});
    wellTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    wellTable->verticalHeader()->setVisible(false);
    // The files and the times as wide as they are; the trace takes the rest.
    for (const Column column : {LasColumn, TimeDepthColumn, TimeUnitColumn, DepthUnitColumn,
                                UseColumn, CoveredColumn, CleanedColumn}) {
        wellTable->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    wellTable->horizontalHeader()->setSectionResizeMode(TraceColumn, QHeaderView::Stretch);
    wellTable->setEditTriggers(QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
    addButton = AddButton(this, QStringLiteral("addWellButton"), QStringLiteral("Add Well…"));
    removeButton = AddButton(this, QStringLiteral("removeWellButton"), QStringLiteral("Remove"));

    windowStartEdit = AddEdit(this, QStringLiteral("windowStartEdit"), {}, QStringLiteral("T1"));
    windowEndEdit = AddEdit(this, QStringLiteral("windowEndEdit"), {}, QStringLiteral("T2"));
    sampleIntervalEdit =
        AddEdit(this, QStringLiteral("sampleIntervalEdit"), {}, QStringLiteral("the seismic one"));
    nfftEdit = AddEdit(this, QStringLiteral("nfftEdit"), {}, QStringLiteral("default"));
    nfftEdit->setToolTip(
        QStringLiteral("Blank: the smallest power of two at least twice the window's samples"));
    // The density and sonic fields start with the default curve names and the impedance field
    // starts blank, so an untouched form makes Curves choose density times velocity.
    const WellCurveChoice defaults;
    impedanceCurveEdit = AddEdit(this, QStringLiteral("impedanceCurveEdit"), {},
                                 QStringLiteral("density × velocity"));
    densityCurveEdit = AddEdit(this, QStringLiteral("densityCurveEdit"),
                               QString::fromStdString(defaults.densityCurve), {});
    sonicCurveEdit = AddEdit(this, QStringLiteral("sonicCurveEdit"),
                             QString::fromStdString(defaults.sonicCurve), {});
    // The placeholders show the bytes that Options falls back on when the fields are blank; both
    // places use the same constants and have to stay in step.
    xByteEdit = AddEdit(this, QStringLiteral("xByteEdit"), {}, QString::number(kCdpXByte));
    yByteEdit = AddEdit(this, QStringLiteral("yByteEdit"), {}, QString::number(kCdpYByte));
    for (QLineEdit* edit : {xByteEdit, yByteEdit}) {
        edit->setToolTip(QStringLiteral("Trace header byte of the 4-byte X or Y that places a "
                                        "well on its nearest trace (scaled by bytes 71-72)"));
    }
    messageLabel = new QLabel(this);
    messageLabel->setObjectName(QStringLiteral("wellsMessageLabel"));
    messageLabel->setWordWrap(true);
    loadButton = AddButton(this, QStringLiteral("loadWellsButton"), QStringLiteral("Load"));
    loadButton->setDefault(true);
    closeButton = AddButton(this, QStringLiteral("closeWellsButton"), QStringLiteral("Close"));

    auto* wellButtons = new QHBoxLayout;
    wellButtons->addWidget(addButton);
    wellButtons->addWidget(removeButton);
    wellButtons->addStretch();
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Window:"),
                 Row(this, {windowStartEdit, new QLabel(QStringLiteral("to"), this), windowEndEdit,
                            new QLabel(QStringLiteral("s"), this)}));
    form->addRow(QStringLiteral("Sample interval dt:"),
                 Row(this, {sampleIntervalEdit, new QLabel(QStringLiteral("s"), this)}));
    form->addRow(QStringLiteral("NFFT:"), nfftEdit);
    form->addRow(QStringLiteral("Impedance curve:"), impedanceCurveEdit);
    form->addRow(QStringLiteral("Density curve:"), densityCurveEdit);
    form->addRow(QStringLiteral("Sonic curve:"), sonicCurveEdit);
    form->addRow(QStringLiteral("X/Y header bytes:"),
                 Row(this, {xByteEdit, new QLabel(QStringLiteral("and"), this), yByteEdit}));
    auto* endButtons = new QHBoxLayout;
    endButtons->addStretch();
    endButtons->addWidget(loadButton);
    endButtons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(wellTable);
    layout->addLayout(wellButtons);
    layout->addLayout(form);
    layout->addWidget(messageLabel);
    layout->addLayout(endButtons);
    resize(820, 460);

    // Makes a button's slot out of a member function and runs it through RunHandler. The slot
    // keeps its own copies of this and of the member pointer, because the constructor's locals are
    // gone when the click comes.
    auto handled = [this](void (WellsDialog::*handler)()) {
        return [this, handler] { NivraApplication::RunHandler([&] { (this->*handler)(); }); };
    };
    connect(addButton, &QPushButton::clicked, this, handled(&WellsDialog::AddWellClicked));
    connect(removeButton, &QPushButton::clicked, this, handled(&WellsDialog::RemoveClicked));
    connect(loadButton, &QPushButton::clicked, this, handled(&WellsDialog::LoadClicked));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    // The table emits itemChanged for the program's writes as well as for the user's, which is why
    // CellChanged looks at filling_ first.
    connect(wellTable, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        NivraApplication::RunHandler([&] { CellChanged(item); });
    });
    // textEdited follows the user's typing but not setText, so the seismic interval written by the
    // program does not count as typed. Emptying the field clears the flag, and the next change of
    // the session fills it again.
    connect(sampleIntervalEdit, &QLineEdit::textEdited, this,
            [this](const QString& text) { sampleIntervalTyped_ = !text.trimmed().isEmpty(); });
    connect(&session_, &DesignSession::Changed, this, [this] { FollowSeismicSampleInterval(); });
    // An opened session's rows replace the window's, read with the curves
    // of its wells from logs (else the curves as typed).
    connect(&session_, &DesignSession::SessionOpened, this, [this] {
        NivraApplication::RunHandler([this] {
            const std::optional<WellLogsSource>& logs = session_.Design().inputs.WellLogs;
            // Curves gives nothing while the typed names are incomplete; the default choice then
            // reads the rows.
            ShowSessionRows(session_.OpenedWellRows(),
                            logs ? logs->options.curves
                                 : Curves(nullptr).value_or(WellCurveChoice{}));
        });
    });
    // Called once by hand for a volume that was loaded before this window existed, as its Changed
    // signal has already passed.
    FollowSeismicSampleInterval();
}

// Until the user types a sample interval, the field shows the seismic one.
void WellsDialog::FollowSeismicSampleInterval() {
    const OperatorDesign& design = session_.Design();
    // The comparison is written as a negation so that a NaN interval is turned away along with
    // zero and negative ones.
    if (sampleIntervalTyped_ || !design.inputs.SeismicLoaded ||
        !(design.inputs.SampleInterval > 0.0)) {
        return;
    }
    sampleIntervalEdit->setText(Typed(design.inputs.SampleInterval, session_.Numbers()));
}

// Gives the curves as typed, or nullopt with the reason in problem when that is not null. An
// impedance name is enough by itself; without one, both the density and the sonic name are needed.
std::optional<WellCurveChoice> WellsDialog::Curves(QString* problem) const {
    WellCurveChoice curves;
    if (!Trimmed(impedanceCurveEdit).isEmpty()) {
        curves.impedanceCurve = Trimmed(impedanceCurveEdit).toStdString();
    } else if (Trimmed(densityCurveEdit).isEmpty() || Trimmed(sonicCurveEdit).isEmpty()) {
        if (problem != nullptr) {
            *problem = QStringLiteral(
                "Curves: name the density and the sonic curve, or the impedance curve");
        }
        return std::nullopt;
    }
    // Copied even when an impedance curve is named, so either may be empty in that case.
    curves.densityCurve = Trimmed(densityCurveEdit).toStdString();
    curves.sonicCurve = Trimmed(sonicCurveEdit).toStdString();
    return curves;
}

// Reads the form field by field and stops at the first refusal, so problem holds one reason at a
// time. Inside, a refusal travels as an exception that already names its field; the catch below
// turns it into the text and nullopt.
std::optional<WellLogOptions> WellsDialog::Options(QString* problem) const {
    const NumberLocale& numbers = session_.Numbers();
    // Each field's refusal names the field.
    auto number = [&numbers](const char* name, const QLineEdit* edit) {
        // Blank is refused here for the window and the interval, whereas a blank NFFT leaves the
        // default of WellLogOptions and a blank header byte takes its standard position.
        if (Trimmed(edit).isEmpty()) {
            throw std::invalid_argument(std::string(name) + ": give a value");
        }
        try {
            return ParseFloat(Trimmed(edit).toStdString(), numbers);
        } catch (const std::exception& wrong) {
            throw std::invalid_argument(std::string(name) + ": " + wrong.what());
        }
    };
    WellLogOptions options;
    try {
        // A braced list is evaluated from left to right, so with both ends wrong the start is the
        // one reported.
        options.windowS = {number("Window start", windowStartEdit),
                           number("Window end", windowEndEdit)};
        options.sampleInterval = number("Sample interval", sampleIntervalEdit);
        if (!Trimmed(nfftEdit).isEmpty()) {
            try {
                options.nfft = ParseInteger(Trimmed(nfftEdit).toStdString());
            } catch (const std::exception& wrong) {
                throw std::invalid_argument(std::string("NFFT: ") + wrong.what());
            }
        }
        options.xByte = HeaderByte("X byte", xByteEdit, kCdpXByte);
        options.yByte = HeaderByte("Y byte", yByteEdit, kCdpYByte);
    } catch (const std::exception& wrong) {
        if (problem != nullptr) {
            *problem = QString::fromStdString(wrong.what());
        }
        return std::nullopt;
    }
    // Checked last and with the same problem pointer, so a wrong number is reported before an
    // incomplete set of curves.
    const std::optional<WellCurveChoice> curves = Curves(problem);
    if (!curves) {
        return std::nullopt;
    }
    options.curves = *curves;
    return options;
}

// Copies the log of each row, ticked or not; UsedWells is the one that picks by tick.
std::vector<WellLog> WellsDialog::Wells() const {
    std::vector<WellLog> logs;
    logs.reserve(wells_.size());
    for (const Well& well : wells_) {
        logs.push_back(well.log);
    }
    return logs;
}

// Describes the rows for a session. The tick, the trace text and the units are read from the
// table, where the user edits them; wells_ supplies the two paths.
std::vector<SessionWellRow> WellsDialog::Rows() const {
    std::vector<SessionWellRow> rows;
    rows.reserve(wells_.size());
    for (std::size_t row = 0; row < wells_.size(); ++row) {
        const int tableRow = static_cast<int>(row);
        SessionWellRow saved;
        saved.lasPath = wells_[row].log.input.lasPath;
        saved.timeDepthPath = wells_[row].log.input.timeDepthPath;
        saved.used = wellTable->item(tableRow, UseColumn)->checkState() == Qt::Checked;
        SetSessionRowTraceText(saved, wellTable->item(tableRow, TraceColumn)->text().toStdString());
        saved.timeDepthUnits = RowUnits(tableRow);
        rows.push_back(std::move(saved));
    }
    return rows;
}

// Reads each saved row again from its files. Neither UsedWellsChanged nor RowsEdited is called, so
// showing a session's rows starts no computation and does not report them as edited.
void WellsDialog::ShowSessionRows(const std::vector<SessionWellRow>& rows,
                                  const WellCurveChoice& curves) {
    // The table and wells_ are both emptied before the first row is read, so the appended rows
    // count from 0 in each.
    filling_ = true;
    wellTable->setRowCount(0);
    filling_ = false;
    wells_.clear();
    QStringList unread;
    for (const SessionWellRow& row : rows) {
        // A row that cannot be read is left out of both lists and the rest move up: with the
        // second of three refused, the third becomes row 1.
        if (const std::optional<QString> reason = AppendReadRow(row, curves)) {
            unread << *reason;
        }
    }
    QString message = QStringLiteral("The list is the session's");
    if (!unread.isEmpty()) {
        message += QStringLiteral("; left out, as they cannot be read: ") +
                   unread.join(QStringLiteral("; "));
    }
    messageLabel->setText(message);
}

// Reads one well and appends it. Mind the sense of the result: nullopt is success and a text is
// the reason for a refusal. An exception other than UserError passes through to the caller.
std::optional<QString> WellsDialog::AppendReadRow(const SessionWellRow& row,
                                                  const WellCurveChoice& curves) {
    Well well;
    try {
        WellLogInput input;
        input.lasPath = row.lasPath;
        input.timeDepthPath = row.timeDepthPath;
        input.timeDepthUnits = row.timeDepthUnits;
        well.log = LoadWellLog(input, curves);
        well.readWith = curves;
    } catch (const UserError& refused) {
        return QStringLiteral("%1 (%2)").arg(FileName(row.lasPath), RefusalText(refused));
    }
    // The well goes into wells_ first, because AppendRow ends in ShowRowReading, which looks the
    // new row up there. Nothing has been appended if the reading above failed.
    wells_.push_back(std::move(well));
    AppendRow(wells_.back(), row.used, QString::fromStdString(SessionRowTraceText(row)));
    return std::nullopt;
}

bool WellsDialog::Listed(const QString& lasPath) const {
    return std::any_of(wells_.begin(), wells_.end(), [&lasPath](const Well& well) {
        // QFileInfo compares the files and not the spelling of the paths, so a relative and an
        // absolute path to one LAS file count as the same well.
        return QFileInfo(QString::fromStdString(well.log.input.lasPath)) == QFileInfo(lasPath);
    });
}

// Brings wells that the design's spectrum was computed from into the table when they are not there
// yet. Without a spectrum from logs it does nothing.
void WellsDialog::ListDesignWells() {
    const std::optional<WellLogsSource>& logs = session_.Design().inputs.WellLogs;
    if (!logs) {
        return;
    }
    QStringList unread;
    for (const WellLogRecord& used : logs->wells) {
        // A well already listed keeps its row as it stands, with the tick, trace and units the
        // user gave it.
        if (Listed(QString::fromStdString(used.input.lasPath))) {
            continue;
        }
        SessionWellRow row;
        row.lasPath = used.input.lasPath;
        row.timeDepthPath = used.input.timeDepthPath;
        row.timeDepthUnits = used.input.timeDepthUnits;
        SetSessionRowTraceText(row, WellTracePlacementText(used.input.placement));
        // Read with the curves of the design's load and not with those typed, so UsedWells need
        // not read it again when that load is repeated.
        if (const std::optional<QString> reason = AppendReadRow(row, logs->options.curves)) {
            unread << *reason;
        }
    }
    if (!unread.isEmpty()) {
        messageLabel->setText(QStringLiteral("Wells of the design that cannot be read: ") +
                              unread.join(QStringLiteral("; ")));
    }
}

void WellsDialog::AddLasWell(const QString& lasPath) {
    show();
    raise();
    activateWindow();
    // With wells from logs in the design, a new well joins them only when
    // the user ticks it or presses Load.
    const bool designFromLogs = session_.Design().inputs.WellLogs.has_value();
    if (designFromLogs) {
        // Done before AddWell, so that its check for a listed well covers the design's wells too,
        // and the new row comes below theirs.
        ListDesignWells();
    }
    AddWell(lasPath, !designFromLogs);
}

void WellsDialog::AddWellClicked() {
    if (const std::optional<QString> las = Dialogs().OpenFile(
            this, QStringLiteral("Choose a LAS well log"), LastUsedFolder(), LasFilters())) {
        // Added ticked, unlike a well that AddLasWell adds to a design from logs: here the
        // spectrum is computed again with it at once. Cancelling the file dialog changes nothing.
        AddWell(*las, true);
    }
}

// Reads a LAS file and then asks for its time-depth table. The LAS file is parsed once and reused
// for each table tried. nullopt means that nothing is to be added: either the file was refused,
// and the user has been told, or the user cancelled.
std::optional<WellLog> WellsDialog::ReadNewWell(const QString& lasPath,
                                                const WellCurveChoice& curves) {
    const QString name = QFileInfo(lasPath).fileName();
    LasFile las;
    try {
        las = ReadLasFile(lasPath.toStdString());
        // The curves are the LAS file's: a missing curve, a unit outside the
        // tables or no depth with every value refuses the file, whatever its
        // table.
        UsableImpedanceFromLas(las, curves);
    } catch (const UserError& refused) {
        // A well that cannot be read is no error of the application: it is
        // not added, and the warning says why.
        Dialogs().ShowWarning(this, QStringLiteral("The well %1 was not added: %2")
                                        .arg(name, QString::fromUtf8(refused.what())));
        return std::nullopt;
    }
    const QString title = QStringLiteral("Choose the time-depth table of %1").arg(name);
    const QStringList filters = {QStringLiteral("All files (*)"),
                                 QStringLiteral("Time-depth tables (*.txt *.TXT)")};
    // The paths are stored with the log because a later change of units or curves reads the well
    // from them again.
    auto read = [&](const QString& timeDepth, const TimeDepthUnits& units) {
        WellLog log = WellLogInTime(las, ReadTimeDepthFile(timeDepth.toStdString(), units), curves);
        log.input.lasPath = lasPath.toStdString();
        log.input.timeDepthPath = timeDepth.toStdString();
        return log;
    };
    // Asked until a table places the log in time, or the user cancels. A
    // table is read in metres and seconds; one whose times look like
    // milliseconds may be read so, its row then showing "ms".
    while (const std::optional<QString> timeDepth =
               Dialogs().OpenFile(this, title, LastUsedFolder(), filters)) {
        const QString tableName = QFileInfo(*timeDepth).fileName();
        QString refusal;
        try {
            // The first try uses the default units. The milliseconds handler has to stand before
            // the one for UserError, which would otherwise catch that refusal as well.
            return read(*timeDepth, {});
        } catch (const TimeDepthLooksLikeMilliseconds& refused) {
            const QString question =
                QStringLiteral("The time-depth table %1 was refused for %2: %3\n\nRead its times "
                               "in milliseconds (\"ms\" in the well's Time column)?")
                    .arg(tableName, name, QString::fromUtf8(refused.what()));
            if (Dialogs().Ask(this, question, QMessageBox::Yes | QMessageBox::No) !=
                QMessageBox::Yes) {
                // On No the file dialog comes back without a further warning, as the question has
                // already given the reason.
                continue;
            }
            try {
                // The table can still be refused in milliseconds. The new reason then replaces the
                // first one, and the common warning below shows it.
                return read(*timeDepth, {TableDepthUnit::Metres, TableTimeUnit::Milliseconds});
            } catch (const UserError& again) {
                refusal = QString::fromUtf8(again.what());
            }
        } catch (const UserError& refused) {
            refusal = QString::fromUtf8(refused.what());
        }
        Dialogs().ShowWarning(
            this, QStringLiteral("The time-depth table %1 was refused for %2: %3\n\nChoose "
                                 "another time-depth table of %2.")
                      .arg(tableName, name, refusal));
    }
    return std::nullopt;
}

// Adds one well, with used as its tick. The checks that need no reading come first, so a listed
// well or incomplete curves are refused before the user is asked for a table.
void WellsDialog::AddWell(const QString& lasPath, bool used) {
    const QString name = QFileInfo(lasPath).fileName();
    if (Listed(lasPath)) {
        Dialogs().ShowWarning(this, QStringLiteral("The well %1 is in the list already").arg(name));
        return;
    }
    QString problem;
    const std::optional<WellCurveChoice> curves = Curves(&problem);
    if (!curves) {
        Dialogs().ShowWarning(this,
                              QStringLiteral("The well %1 was not added: %2").arg(name, problem));
        return;
    }
    std::optional<WellLog> log = ReadNewWell(lasPath, *curves);
    if (!log) {
        return;
    }
    // The curves are kept beside the log, so that UsedWells can tell whether a computation with
    // other curves needs the files read again.
    wells_.push_back({std::move(*log), *curves});
    AppendRow(wells_.back(), used);
    if (used) {
        UsedWellsChanged();
    }
    RowsEdited();
}

// Called after the user's changes to the rows, not when ShowSessionRows or ListDesignWells fills
// them.
void WellsDialog::RowsEdited() {
    session_.NoteWellRowsEdited();
}

// Builds the table row for a well that is already the last entry of wells_.
void WellsDialog::AppendRow(const Well& well, bool used, const QString& traceText) {
    // Held until the row is complete. Each setItem can emit itemChanged, and a computation started
    // from it would look for Use and Trace cells that do not exist yet.
    filling_ = true;
    const int row = wellTable->rowCount();
    wellTable->insertRow(row);
    const WellLogInput& input = well.log.input;
    wellTable->setItem(row, LasColumn,
                       ShownItem(FileName(input.lasPath), QString::fromStdString(input.lasPath)));
    wellTable->setItem(
        row, TimeDepthColumn,
        ShownItem(FileName(input.timeDepthPath), QString::fromStdString(input.timeDepthPath)));
    const TimeDepthUnits& units = input.timeDepthUnits;
    auto* timeUnit =
        UnitBox(wellTable, QStringLiteral("timeUnitCombo"),
                {UnitSymbol(TableTimeUnit::Seconds), UnitSymbol(TableTimeUnit::Milliseconds)},
                units.time == TableTimeUnit::Milliseconds ? 1 : 0,
                QStringLiteral("The unit of the table's two-way times"));
    auto* depthUnit =
        UnitBox(wellTable, QStringLiteral("depthUnitCombo"),
                {UnitSymbol(TableDepthUnit::Metres), UnitSymbol(TableDepthUnit::Feet)},
                units.depth == TableDepthUnit::Feet ? 1 : 0,
                QStringLiteral("The unit of the table's measured depths"));
    // The unit columns hold widgets and no items, so a choice there does not arrive through
    // itemChanged; each box gets its own connection below.
    wellTable->setCellWidget(row, TimeUnitColumn, timeUnit);
    wellTable->setCellWidget(row, DepthUnitColumn, depthUnit);
    for (QComboBox* box : {timeUnit, depthUnit}) {
        // The slot captures the box and not the row number, which would be out of date once a row
        // above is removed.
        connect(box, &QComboBox::currentIndexChanged, this,
                [this, box] { NivraApplication::RunHandler([&] { UnitsChosen(box); }); });
    }
    auto* use = new QTableWidgetItem;
    use->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    use->setCheckState(used ? Qt::Checked : Qt::Unchecked);
    wellTable->setItem(row, UseColumn, use);
    // Empty for now, but the items must exist: ShowRowReading sets their text without creating
    // them.
    wellTable->setItem(row, CoveredColumn, ShownItem({}));
    wellTable->setItem(row, CleanedColumn, ShownItem({}));
    {
        auto* trace = new QTableWidgetItem(traceText);
        trace->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
        trace->setToolTip(QStringLiteral(
            "The well's trace in the seismic volume: IL:XL (inline and crossline), trace:T (the "
            "T-th trace of the file, from 1), xy (the trace nearest the well's X/Y) or none (no "
            "trace, no tie); blank: xy"));
        wellTable->setItem(row, TraceColumn, trace);
    }
    // Cleared before ShowRowReading, which sets and clears the flag itself. The flag does not
    // nest: the inner call's end would end the outer guard too.
    filling_ = false;
    ShowRowReading(row);
}

// AppendRow gives each row both boxes, so RowUnits and ShowRowUnits use the result unchecked. For
// a row outside the table this is null.
QComboBox* WellsDialog::TimeUnitBox(int row) const {
    return qobject_cast<QComboBox*>(wellTable->cellWidget(row, TimeUnitColumn));
}

QComboBox* WellsDialog::DepthUnitBox(int row) const {
    return qobject_cast<QComboBox*>(wellTable->cellWidget(row, DepthUnitColumn));
}

TimeDepthUnits WellsDialog::RowUnits(int row) const {
    TimeDepthUnits units;
    // Index 1 is the second symbol that AppendRow passes to UnitBox, milliseconds here and feet
    // below; another index reads as seconds or metres.
    units.time = TimeUnitBox(row)->currentIndex() == 1 ? TableTimeUnit::Milliseconds
                                                       : TableTimeUnit::Seconds;
    units.depth =
        DepthUnitBox(row)->currentIndex() == 1 ? TableDepthUnit::Feet : TableDepthUnit::Metres;
    return units;
}

void WellsDialog::ShowRowUnits(int row, const TimeDepthUnits& units) {
    // Setting an index emits the signal that leads to UnitsChosen. Without the flag, putting back
    // the first box would start a reading while the second still shows the refused unit.
    filling_ = true;
    TimeUnitBox(row)->setCurrentIndex(units.time == TableTimeUnit::Milliseconds ? 1 : 0);
    DepthUnitBox(row)->setCurrentIndex(units.depth == TableDepthUnit::Feet ? 1 : 0);
    filling_ = false;
}

// Refreshes the two cells that depend on how the well was read. It follows each new reading and
// needs the row complete in the table and present in wells_.
void WellsDialog::ShowRowReading(int row) {
    const WellLog& log = wells_[static_cast<std::size_t>(row)].log;
    filling_ = true;
    wellTable->item(row, CoveredColumn)->setText(CoveredText(log.coveredS, session_.Numbers()));
    const QString cleaned = QString::fromStdString(TimeDepthCleaningText(log.timeDepthCleaning));
    QTableWidgetItem* cleanedItem = wellTable->item(row, CleanedColumn);
    cleanedItem->setText(cleaned);
    cleanedItem->setToolTip(cleaned.isEmpty()
                                ? QString()
                                : QStringLiteral("What the reader of %1 did: %2")
                                      .arg(FileName(log.input.timeDepthPath), cleaned));
    filling_ = false;
}

// Reads the well again in the units now chosen. If the table is refused in them, the boxes go back
// to the old units and the log stays as it was.
void WellsDialog::UnitsChosen(QComboBox* box) {
    if (filling_) {
        return;
    }
    int row = 0;
    // Finds the box's present row: a box made in row 3 is found in row 2 after row 1 was removed.
    while (row < wellTable->rowCount() && TimeUnitBox(row) != box && DepthUnitBox(row) != box) {
        ++row;
    }
    if (row == wellTable->rowCount()) {
        return;
    }
    Well& well = wells_[static_cast<std::size_t>(row)];
    // A copy, so the well still holds its old units for the comparison and for ShowRowUnits after
    // a refusal.
    WellLogInput input = well.log.input;
    input.timeDepthUnits = RowUnits(row);
    if (input.timeDepthUnits == well.log.input.timeDepthUnits) {
        return;
    }
    try {
        // The assignment happens after LoadWellLog has returned, so an exception leaves the old
        // log whole. The curves are those the well was read with, not those typed since.
        well.log = LoadWellLog(input, well.readWith);
    } catch (const UserError& refused) {
        // The well stays as it was read, in the units it was read in.
        ShowRowUnits(row, well.log.input.timeDepthUnits);
        messageLabel->setText(
            QStringLiteral("The time-depth table %1 of %2 was refused in %3 and "
                           "%4: %5")
                .arg(FileName(input.timeDepthPath), FileName(input.lasPath),
                     QString::fromUtf8(UnitSymbol(input.timeDepthUnits.time).data()),
                     QString::fromUtf8(UnitSymbol(input.timeDepthUnits.depth).data()),
                     RefusalText(refused)));
        return;
    }
    // Cleared before UsedWellsChanged, which may put a message of its own here.
    messageLabel->clear();
    ShowRowReading(row);
    if (wellTable->item(row, UseColumn)->checkState() == Qt::Checked) {
        UsedWellsChanged();
    }
    RowsEdited();
}

void WellsDialog::RemoveClicked() {
    QList<int> rows;
    for (const QModelIndex& index : wellTable->selectionModel()->selectedRows()) {
        rows << index.row();
    }
    // With no row selected, the row of the current cell is taken; an empty table has none, and
    // then nothing happens.
    if (rows.isEmpty() && wellTable->currentRow() >= 0) {
        rows << wellTable->currentRow();
    }
    // Highest row first, so the numbers still to come stay right. For rows 1 and 3, removing 1
    // first would turn the old row 4 into row 3, and the wrong well would go.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    bool usedRemoved = false;
    for (const int row : rows) {
        // The tick is read before removeRow, which deletes the item.
        usedRemoved = usedRemoved || wellTable->item(row, UseColumn)->checkState() == Qt::Checked;
        wellTable->removeRow(row);
        wells_.erase(wells_.begin() + row);
    }
    // One computation for the whole removal. If no ticked well remains, Compute shows its message
    // and returns, and the design keeps the spectrum it has.
    if (usedRemoved) {
        UsedWellsChanged();
    }
    if (!rows.isEmpty()) {
        RowsEdited();
    }
}

// What passes this filter is a tick or a trace text typed by the user; both bear on the spectrum.
void WellsDialog::CellChanged(QTableWidgetItem* item) {
    if (filling_ || item->column() == LasColumn || item->column() == TimeDepthColumn ||
        item->column() == CoveredColumn || item->column() == CleanedColumn) {
        return;
    }
    UsedWellsChanged();
    RowsEdited();
}

void WellsDialog::LoadClicked() {
    QString problem;
    const std::optional<WellLogOptions> options = Options(&problem);
    if (!options) {
        messageLabel->setText(problem);
        return;
    }
    // A load with the typed options passes Reset for the regression limits, whereas a change of
    // the wells passes Keep.
    Compute(*options, RegressionLimitsOnLoad::Reset);
}

// Only while the well spectrum in the design comes from logs: the wells'
// options stay those of that load, so only the set of wells changed.
void WellsDialog::UsedWellsChanged() {
    const std::optional<WellLogsSource>& loaded = session_.Design().inputs.WellLogs;
    if (!loaded) {
        return;
    }
    // Copied, because Compute gives the session a new spectrum while loaded still refers into the
    // design.
    const WellLogOptions options = loaded->options;
    Compute(options, RegressionLimitsOnLoad::Keep);
}

// Computes the spectrum of the ticked wells and loads it into the session. A wrong trace text or
// an empty choice ends in a message here; a failure of the computation is also thrown on to the
// caller.
void WellsDialog::Compute(const WellLogOptions& options, RegressionLimitsOnLoad limits) {
    messageLabel->clear();
    std::vector<UsedRow> rows;
    try {
        rows = UsedRows();
    } catch (const UserError& wrong) {
        messageLabel->setText(QString::fromUtf8(wrong.what()));
        return;
    }
    if (rows.empty()) {
        messageLabel->setText(
            QStringLiteral("No well is ticked: tick the wells to use, and the well spectrum loads "
                           "from them"));
        return;
    }
    WellLogsSpectrum spectrum;
    try {
        // UsedWells may read files again, so a refusal of a LAS file or a table ends in this catch
        // as well.
        spectrum = ComputeWellLogsSpectrum(UsedWells(rows, options.curves), options);
    } catch (const std::exception& failure) {
        // The reason stays in the dialog after the error report is closed.
        messageLabel->setText(QStringLiteral("No well spectrum was loaded: %1")
                                  .arg(QString::fromUtf8(failure.what())));
        throw;
    }
    // Reached when everything above has succeeded, so a failed attempt leaves the design's
    // spectrum as it was.
    session_.LoadWellLogsSpectrum(spectrum, limits);
}

// Collects the ticked rows with their parsed trace placements. It changes nothing, so a wrong
// trace text is found before UsedWells reads a file again.
std::vector<WellsDialog::UsedRow> WellsDialog::UsedRows() const {
    std::vector<UsedRow> rows;
    for (std::size_t row = 0; row < wells_.size(); ++row) {
        const int tableRow = static_cast<int>(row);
        if (wellTable->item(tableRow, UseColumn)->checkState() != Qt::Checked) {
            continue;
        }
        const std::string name = FileName(wells_[row].log.input.lasPath).toStdString();
        const QString traceText = wellTable->item(tableRow, TraceColumn)->text().trimmed();
        UsedRow used;
        used.row = row;
        // Blank leaves the default placement of UsedRow.
        if (!traceText.isEmpty()) {
            try {
                used.placement = ParseWellTracePlacement(traceText.toStdString());
            } catch (const UserError& wrong) {
                // Thrown again with the file name in front, as "Trace of a.las: ...", since
                // several wells may be ticked and the parser knows just the text.
                throw UserError("Trace of " + name + ": " + wrong.what());
            }
        }
        rows.push_back(used);
    }
    return rows;
}

// Returns copies of the logs for the given rows, each read with curves. The list itself is brought
// up to date on the way, so a second computation with the same curves reads no file.
std::vector<WellLog> WellsDialog::UsedWells(const std::vector<UsedRow>& rows,
                                            const WellCurveChoice& curves) {
    std::vector<WellLog> used;
    used.reserve(rows.size());
    for (const UsedRow& row : rows) {
        Well& well = wells_[row.row];
        if (well.readWith != curves) {
            // If this throws, readWith below is not reached and still matches the log that stays;
            // wells already read again in this loop keep their new reading.
            well.log = LoadWellLog(well.log.input, curves);
            well.readWith = curves;
            ShowRowReading(static_cast<int>(row.row));
        }
        // Set after the possible new reading, which replaces the whole log, and for each row, as
        // the trace text may have changed while the curves did not.
        well.log.input.placement = row.placement;
        used.push_back(well.log);
    }
    return used;
}

} // namespace nivra::ui
