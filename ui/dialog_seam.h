#pragma once
// The one seam between the windows and the modal things they ask the user:
// file dialogs, message boxes and the error report. The real implementation
// shows Qt's dialogs; another one can be installed in their place, one that
// answers from a script and records the messages.

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace nivra::ui {

class DialogSeam {
public:
    virtual ~DialogSeam() = default;
    // Every file dialog's title says what it asks for ("Choose a LAS well log").
    // The open dialog: one file, starting in startFolder; the given name
    // filters ("Text (*.txt)"), the first one chosen; none: every file.
    virtual std::optional<QString> OpenFile(QWidget* parent, const QString& title,
                                            const QString& startFolder,
                                            const QStringList& filters) = 0;
    // A save dialog that also says which file type the user chose: the given
    // name filters, the first one chosen at the start, no default extension,
    // no overwrite question. The chosen filter as its index in filters.
    struct TypedPath {
        QString path;
        int filter = 0;
    };
    virtual std::optional<TypedPath> SaveFileOfType(QWidget* parent, const QString& title,
                                                    const QStringList& filters);
    // A save dialog for a new kind of output: the given name filters, the first
    // one chosen; defaultSuffix (no dot) added to a name typed without one; the
    // overwrite question asked.
    virtual std::optional<QString> SaveFileAs(QWidget* parent, const QString& title,
                                              const QStringList& filters,
                                              const QString& defaultSuffix) = 0;
    // The save-picture dialog: the given image filters, no default extension, no overwrite
    // question.
    virtual std::optional<QString> SavePicture(QWidget* parent, const QString& title,
                                               const QStringList& filters) = 0;
    // A standard modal message box with one OK button.
    virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
    // A modal warning box with one OK button: a command refused, nothing done.
    virtual void ShowWarning(QWidget* parent, const QString& text) = 0;
    // The application-wide error report: the message, continue or end.
    // Returns true to continue, false to end the application.
    virtual bool ReportError(const QString& message) = 0;
    // A modal question with the given standard buttons (the first of them in
    // Qt's order is the default; Escape picks Cancel or No when offered).
    // Returns the button chosen. Qt's question box unless a seam answers it.
    virtual QMessageBox::StandardButton Ask(QWidget* parent, const QString& text,
                                            QMessageBox::StandardButtons buttons);
    // A modal question whose answers are the given labels, one button each
    // (the first the default), and Cancel (Escape too). Returns the index of
    // the label chosen, nullopt for Cancel.
    virtual std::optional<int> Choose(QWidget* parent, const QString& text,
                                      const QStringList& labels);
};

// The folder of the file the user last chose in an open or save dialog (kept
// across sessions in the application's settings); the working folder before
// any. The real dialogs start there.
QString LastUsedFolder();
// Records the folder of path as the last used one.
void RememberFolderOf(const QString& path);

// The seam in force; the real dialogs unless another is installed.
DialogSeam& Dialogs();
// Installs seam (not owned); nullptr restores the real dialogs.
void SetDialogs(DialogSeam* seam);

} // namespace nivra::ui
