#pragma once
// The wells whose LAS logs give the well spectrum: a modeless window listing
// each well (its LAS file, its time-depth table and the units that table is
// read in, whether it is used, the two-way times its log covers, what the
// table's reader cleaned, and its placement on a trace of the seismic
// volume), with the window, the sample interval, the NFFT, the curve names
// and the trace header bytes of the X/Y that place wells, which every well
// shares. Load computes the average spectrum of the used wells and loads it
// through the session with the regression limits reset; once a spectrum from
// logs is loaded, every change of the used wells (a tick, an added or removed
// well, an edited trace) loads the recomputed spectrum at once, with the
// options of that load and the regression limits kept.
//
// A well is read when it is added: its LAS file first (a LAS file that cannot
// be read is not added, and a warning names it), then its time-depth table,
// asked for again after a warning while the table is refused (a table whose
// times look like milliseconds: a question offers to read it so, the row then
// in "ms"). A table is read in metres and seconds until its row's units are
// changed; a change reads the table again, and a refusal leaves the units as
// they were and says why in the message line. What is typed
// wrong, or no well used, is said in the dialog and nothing loads; an error of
// the computation or the load itself goes to the error report.
//
// A saved session keeps every row (files, tick, traces as typed, units); an opened
// session's rows replace the window's.

#include "engine/design/well_spectrum_load.h"
#include "engine/session/session_file.h"
#include "engine/wells/well_impedance.h"
#include "engine/wells/well_log_source.h"
#include "engine/wells/well_spectrum.h"

#include <QDialog>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace nivra::ui {

class DesignSession;

class WellsDialog : public QDialog {
    Q_OBJECT
public:
    WellsDialog(QWidget* parent, DesignSession& session);

    // The columns of wellTable.
    enum Column {
        LasColumn,
        TimeDepthColumn,
        TimeUnitColumn,  // a QComboBox "s" / "ms" as the cell widget
        DepthUnitColumn, // a QComboBox "m" / "ft" as the cell widget
        UseColumn,
        CoveredColumn,
        CleanedColumn, // TimeDepthCleaningText of the table as read
        // The well's placement on a trace as typed: IL:XL, trace:T, xy or
        // none (engine/wells/well_trace_placement.h); blank: xy by omission.
        TraceColumn,
        ColumnCount
    };
    // The unit choices of a row.
    QComboBox* TimeUnitBox(int row) const;
    QComboBox* DepthUnitBox(int row) const;

    // The well load's LAS file: shows the dialog and adds the well of this
    // LAS file, its time-depth table asked for with an open dialog (Cancel
    // adds nothing). While the design's well spectrum comes from logs, the
    // design's wells are listed first (those not listed yet, ticked) and the
    // new well is added unticked: nothing loads until it is ticked or Load is
    // pressed. Otherwise it is added ticked, as Add Well… adds it.
    void AddLasWell(const QString& lasPath);
    // Add Well…: asks for a LAS file, then for its time-depth table.
    void AddWellClicked();
    // Removes the selected wells.
    void RemoveClicked();
    // Computes the spectrum of the used wells with the options as typed and
    // loads it with the regression limits reset.
    void LoadClicked();

    // The options as typed with the design's separators, or nullopt with what
    // is wrong in problem. Blank NFFT: the default; a blank impedance curve:
    // density x sonic.
    std::optional<nivra::WellLogOptions> Options(QString* problem = nullptr) const;
    // The wells in the table, in its order, as they were read.
    std::vector<nivra::WellLog> Wells() const;
    // Every row as it stands, in order: files, tick, inline and crossline as
    // typed, the table's units.
    std::vector<nivra::SessionWellRow> Rows() const;
    // Replaces the rows with these, each well read with curves; a row whose
    // files cannot be read is left out and named in the message line, which
    // says "The list is the session's". Nothing loads.
    void ShowSessionRows(const std::vector<nivra::SessionWellRow>& rows,
                         const nivra::WellCurveChoice& curves);

    QTableWidget* wellTable = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* removeButton = nullptr;
    QLineEdit* windowStartEdit = nullptr;
    QLineEdit* windowEndEdit = nullptr;
    QLineEdit* sampleIntervalEdit = nullptr;
    QLineEdit* nfftEdit = nullptr;
    QLineEdit* impedanceCurveEdit = nullptr;
    QLineEdit* densityCurveEdit = nullptr;
    QLineEdit* sonicCurveEdit = nullptr;
    // The trace header bytes of the X/Y that place wells; blank: 181, 185.
    QLineEdit* xByteEdit = nullptr;
    QLineEdit* yByteEdit = nullptr;
    // Why the last Load or change loaded nothing; empty when it loaded.
    QLabel* messageLabel = nullptr;
    QPushButton* loadButton = nullptr;
    QPushButton* closeButton = nullptr;

private:
    struct Well {
        nivra::WellLog log;
        nivra::WellCurveChoice readWith;
    };

    std::optional<nivra::WellCurveChoice> Curves(QString* problem) const;
    // Reads the LAS file, then asks for its time-depth table until one is
    // read with it; nullopt when the LAS file is refused (a warning says why)
    // or the table dialog is cancelled.
    std::optional<nivra::WellLog> ReadNewWell(const QString& lasPath,
                                              const nivra::WellCurveChoice& curves);
    void AddWell(const QString& lasPath, bool used);
    void AppendRow(const Well& well, bool used, const QString& traceText = {});
    // Reads row's well and appends it; the reason when it cannot be read.
    std::optional<QString> AppendReadRow(const nivra::SessionWellRow& row,
                                         const nivra::WellCurveChoice& curves);
    // Appends the design's wells from logs that are not listed, ticked, with
    // their traces; the message line names any that cannot be read.
    void ListDesignWells();
    bool Listed(const QString& lasPath) const;
    // The rows changed without a load: the session has unsaved changes.
    void RowsEdited();
    void CellChanged(QTableWidgetItem* item);
    // A unit choice of the row holding box changed: the table is read again
    // in the row's units; refused, the choice goes back.
    void UnitsChosen(QComboBox* box);
    // The row's units as its choices stand.
    nivra::TimeDepthUnits RowUnits(int row) const;
    void ShowRowUnits(int row, const nivra::TimeDepthUnits& units);
    // The covered times and the cleaning of the row's well as read.
    void ShowRowReading(int row);
    void UsedWellsChanged();
    void Compute(const nivra::WellLogOptions& options, nivra::RegressionLimitsOnLoad limits);
    // A ticked row and the trace typed in it.
    struct UsedRow {
        std::size_t row = 0;
        nivra::WellTracePlacement placement;
    };
    // The ticked rows; throws UserError naming a trace typed wrong.
    std::vector<UsedRow> UsedRows() const;
    // Those rows' wells with their traces, read again where they were read
    // with other curves.
    std::vector<nivra::WellLog> UsedWells(const std::vector<UsedRow>& rows,
                                          const nivra::WellCurveChoice& curves);
    void FollowSeismicSampleInterval();

    DesignSession& session_;
    std::vector<Well> wells_; // one per table row, in row order
    bool filling_ = false;    // rows being filled: no cell change is the user's
    // The sample interval field holds what the user typed, not the seismic one.
    bool sampleIntervalTyped_ = false;
};

} // namespace nivra::ui
