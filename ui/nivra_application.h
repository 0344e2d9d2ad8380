#pragma once
// The application object with the application-wide error report: an error
// that escapes any event handler stops that handler where it was thrown and
// is shown through Dialogs().ReportError, from which the user continues
// (everything done before the error stays done) or ends the application.

#include <QApplication>

#include <functional>

namespace nivra::ui {

class NivraApplication : public QApplication {
    Q_OBJECT
public:
    NivraApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The application object, when it is a NivraApplication.
    static NivraApplication* Instance();

    // Runs after the user chose to continue, so the windows show the design
    // as the failed handler left it. Empty for none.
    void SetAfterError(std::function<void()> afterError);

    // Shows message through the error report; continue or end.
    void ReportUncaughtError(const QString& message);

    // The user chose to end the application at an error report.
    bool EndRequested() const { return endRequested_; }

Q_SIGNALS:
    void ErrorReported(const QString& message);

private:
    std::function<void()> afterError_;
    bool endRequested_ = false;
    int reportDepth_ = 0;
};

} // namespace nivra::ui
