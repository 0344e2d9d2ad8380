// Typing a threshold line's value: a double click on a draggable line opens a
// field with the line's value in the chart's units (the regression limits in
// Hz, though the design holds log10 Hz); Enter applies the typed value as a
// drag ending there would, Esc closes the field unchanged, and a bad value
// goes to the error report and changes nothing.

#include "support/workbench_fixture.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

using namespace nivra;
using namespace nivra::ui;
using namespace nivra::ui::test;

namespace {

// The draggable lines of the main window's charts.
enum class Line { AmplitudeThreshold, RegressionLow, RegressionHigh, LengthStart, LengthEnd };

QCustomPlot* ChartOf(DesignCharts& charts, Line line) {
    switch (line) {
    case Line::AmplitudeThreshold:
        return charts.seismicChart;
    case Line::RegressionLow:
    case Line::RegressionHigh:
        return charts.wellChart;
    case Line::LengthStart:
    case Line::LengthEnd:
        return charts.operatorChart;
    }
    return nullptr;
}

// The line's position as the design holds it.
double PositionOf(const OperatorDesign& design, Line line) {
    switch (line) {
    case Line::AmplitudeThreshold:
        return design.settings.AmplitudeThreshold;
    case Line::RegressionLow:
        return design.settings.RegressionLowLog10;
    case Line::RegressionHigh:
        return design.settings.RegressionHighLog10;
    case Line::LengthStart:
        return design.settings.LengthStart;
    case Line::LengthEnd:
        return design.settings.LengthEnd;
    }
    return 0.0;
}

// The line's value as the user reads and types it: six significant digits,
// the session's decimal separator, the regression limits in Hz.
QString ShownValue(const OperatorDesign& design, const NumberLocale& numbers, Line line) {
    double value = PositionOf(design, line);
    if (line == Line::RegressionLow || line == Line::RegressionHigh) {
        value = std::pow(10.0, value);
    }
    return QString::number(value, 'g', 6).replace(QLatin1Char('.'), QLatin1Char(numbers.decimal));
}

// Text typed with a point, in the session's decimal separator.
QString Typed(const NumberLocale& numbers, const QString& text) {
    return QString(text).replace(QLatin1Char('.'), QLatin1Char(numbers.decimal));
}

// A pixel on the line, in the middle of the plot along it.
QPoint PixelOn(const QCustomPlot* chart, const OperatorDesign& design, Line line) {
    const QPoint centre = PlotCentre(chart);
    const double position = PositionOf(design, line);
    if (line == Line::AmplitudeThreshold) {
        return QPoint(centre.x(),
                      static_cast<int>(std::lround(chart->yAxis->coordToPixel(position))));
    }
    return QPoint(static_cast<int>(std::lround(chart->xAxis->coordToPixel(position))), centre.y());
}

QLineEdit* EditorOf(const QCustomPlot* chart) {
    return chart->findChild<QLineEdit*>(QStringLiteral("lineValueEditor"),
                                        Qt::FindDirectChildrenOnly);
}

// A plain double click, as the widget receives its second click.
void DoubleClick(QWidget* widget, const QPoint& at) {
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
}

// Opens the field of line with the example pair loaded; nullptr when none opened.
QLineEdit* OpenField(WorkbenchFixture& fixture, Line line) {
    QCustomPlot* chart = ChartOf(fixture.Charts(), line);
    DoubleClick(chart, PixelOn(chart, fixture.Design(), line));
    return EditorOf(chart);
}

void Retype(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

} // namespace

class LineValuesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The typed value lands where the line goes; for the length lines the
    // mirror rule of a drag moves the other line too.
    void enterAppliesTheTypedValueAsADragWould_data() {
        QTest::addColumn<Line>("line");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("position");
        QTest::addColumn<Line>("partner"); // the line the mirror rule moves, or line itself
        QTest::addColumn<double>("partnerPosition");
        QTest::newRow("amplitude threshold")
            << Line::AmplitudeThreshold << "0.3" << 0.3 << Line::AmplitudeThreshold << 0.3;
        QTest::newRow("low regression limit in Hz")
            << Line::RegressionLow << "20" << std::log10(20.0) << Line::RegressionLow
            << std::log10(20.0);
        QTest::newRow("high regression limit in Hz")
            << Line::RegressionHigh << "100" << 2.0 << Line::RegressionHigh << 2.0;
        QTest::newRow("start line before zero mirrors the end line")
            << Line::LengthStart << "-0.1" << -0.1 << Line::LengthEnd << 0.1;
        QTest::newRow("end line after zero mirrors the start line")
            << Line::LengthEnd << "0.2" << 0.2 << Line::LengthStart << -0.2;
    }

    void enterAppliesTheTypedValueAsADragWould() {
        QFETCH(Line, line);
        QFETCH(QString, typed);
        QFETCH(double, position);
        QFETCH(Line, partner);
        QFETCH(double, partnerPosition);
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        const OperatorDesign& design = fixture.Design();
        QCustomPlot* chart = ChartOf(fixture.Charts(), line);
        QSignalSpy changed(&fixture.Session(), &DesignSession::Changed);

        QLineEdit* field = OpenField(fixture, line);
        QVERIFY(field != nullptr);
        QVERIFY(field->isVisible());
        QCOMPARE(field->text(), ShownValue(design, fixture.Session().Numbers(), line));
        QCOMPARE(changed.count(), 0);

        Retype(field, Typed(fixture.Session().Numbers(), typed));
        QCOMPARE(changed.count(), 0);
        QTest::keyClick(field, Qt::Key_Return);

        QCOMPARE(fixture.dialogs.errors, QStringList());
        QCOMPARE(Announced(changed), (QStringList{QStringLiteral("LinePositions"),
                                                  QStringLiteral("Design, run completed")}));
        QCOMPARE(PositionOf(design, line), position);
        QCOMPARE(PositionOf(design, partner), partnerPosition);
        QCOMPARE(ChartsDifferFromDesign(fixture.Charts(), design), QString());
        QTRY_VERIFY(EditorOf(chart) == nullptr);
    }

    void escapeClosesTheFieldUnchanged() {
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        const OperatorDesign before = fixture.Design();
        QSignalSpy changed(&fixture.Session(), &DesignSession::Changed);

        QLineEdit* field = OpenField(fixture, Line::RegressionHigh);
        QVERIFY(field != nullptr);
        Retype(field, QStringLiteral("50"));
        QTest::keyClick(field, Qt::Key_Escape);

        QVERIFY(!field->isVisible());
        QTRY_VERIFY(EditorOf(fixture.Charts().wellChart) == nullptr);
        QCOMPARE(changed.count(), 0);
        QVERIFY(fixture.Design() == before);
        QCOMPARE(fixture.dialogs.errors, QStringList());
    }

    // A bad value is the user's error: reported, nothing moved, and the
    // field stays open for a correction.
    void aBadValueIsReportedAndChangesNothing_data() {
        QTest::addColumn<Line>("line");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::newRow("not a number") << Line::AmplitudeThreshold << "abc"
                                      << "\"abc\" is an invalid float";
        QTest::newRow("regression limit at 0 Hz") << Line::RegressionLow << "0"
                                                  << "A regression limit must lie above 0 Hz";
        QTest::newRow("regression limit below 0 Hz") << Line::RegressionHigh << "-5"
                                                     << "A regression limit must lie above 0 Hz";
        QTest::newRow("length with a second separator") << Line::LengthEnd << "0.1.2"
                                                        << "\"0.1.2\" is an invalid float";
    }

    void aBadValueIsReportedAndChangesNothing() {
        QFETCH(Line, line);
        QFETCH(QString, typed);
        QFETCH(QString, error);
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        const OperatorDesign before = fixture.Design();
        QSignalSpy changed(&fixture.Session(), &DesignSession::Changed);

        QLineEdit* field = OpenField(fixture, line);
        QVERIFY(field != nullptr);
        const QString text = Typed(fixture.Session().Numbers(), typed);
        Retype(field, text);
        QTest::keyClick(field, Qt::Key_Return);

        QCOMPARE(fixture.dialogs.errors, QStringList{Typed(fixture.Session().Numbers(), error)});
        QCOMPARE(changed.count(), 0);
        QVERIFY(fixture.Design() == before);
        QVERIFY(field->isVisible());
        QCOMPARE(field->text(), text);
        QTest::keyClick(field, Qt::Key_Escape);
        QTRY_VERIFY(EditorOf(ChartOf(fixture.Charts(), line)) == nullptr);
    }

    // Only a plain double click on a line opens a field.
    void otherDoubleClicksOpenNoField_data() {
        QTest::addColumn<int>("offset"); // pixels from the line, across it
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("out of reach") << 6 << Qt::KeyboardModifiers(Qt::NoModifier);
        QTest::newRow("with Ctrl") << 0 << Qt::KeyboardModifiers(Qt::ControlModifier);
    }

    void otherDoubleClicksOpenNoField() {
        QFETCH(int, offset);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        WorkbenchFixture fixture;
        fixture.LoadExamplePair();
        QCustomPlot* chart = fixture.Charts().seismicChart;
        const QPoint at =
            PixelOn(chart, fixture.Design(), Line::AmplitudeThreshold) + QPoint(0, offset);
        QTest::mouseDClick(chart, Qt::LeftButton, modifiers, at);
        QTest::mouseRelease(chart, Qt::LeftButton, modifiers, at);
        QVERIFY(EditorOf(chart) == nullptr);
    }
};

NIVRA_UI_TEST_MAIN(LineValuesTest)
#include "line_values_test.moc"
