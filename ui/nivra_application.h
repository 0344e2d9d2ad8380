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

    // Shows message through the error report; continue or end.
    void ReportUncaughtError(const QString& message);

    // Runs an event handler of the application; an error escaping it goes to
    // the error report right where the handler was called. Handlers bound to
    // widget signals and event filters run through this, so an error never
    // unwinds through the toolkit's own frames, which are built without
    // exception support and would leak what they hold. Without a
    // NivraApplication the error propagates to the caller.
    static void RunHandler(const std::function<void()>& handler);

    // The user chose to end the application at an error report.
    bool EndRequested() const { return endRequested_; }

private:
    bool endRequested_ = false;
};

} // namespace nivra::ui
