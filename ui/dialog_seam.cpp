/*
 * Puts modal file and message boxes on screen through Qt and turns a dismissed file dialog into
 * nullopt instead of an empty path. Dialogs() decides at each call between the seam last given to
 * SetDialogs and one built-in QtDialogs. Ask, Choose and SaveFileOfType are base-class bodies, so
 * an installed seam that does not override them still shows real boxes. The file dialogs share one
 * settings key: a chosen path stores its folder there, and the save dialogs start from it, while
 * OpenFile starts where its caller says.
 */
#include "ui/dialog_seam.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

#include <algorithm>

namespace nivra::ui {

namespace {

const QString kLastFolderKey = QStringLiteral("dialogs/lastFolder");

// Qt's own dialogs, with the caller's titles; no filters unless asked.
class QtDialogs final : public DialogSeam {
public:
    std::optional<QString> OpenFile(QWidget* parent, const QString& title,
                                    const QString& startFolder,
                                    const QStringList& filters) override {
        const QString path = QFileDialog::getOpenFileName(parent, title, startFolder,
                                                          filters.join(QStringLiteral(";;")));
        return Chosen(path);
    }

    std::optional<QString> SaveFileAs(QWidget* parent, const QString& title,
                                      const QStringList& filters,
                                      const QString& defaultSuffix) override {
        // Built as an object because the static getSaveFileName takes no default suffix. The
        // overwrite question stays on, as DontConfirmOverwrite is not set here.
        QFileDialog dialog(parent, title, LastUsedFolder());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilters(filters);
        dialog.setDefaultSuffix(defaultSuffix);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        return Chosen(dialog.selectedFiles().front());
    }

    std::optional<QString> SavePicture(QWidget* parent, const QString& title,
                                       const QStringList& filters) override {
        // An existing file's path comes back without a question, so replacing it is left to the
        // caller to settle.
        const QString path = QFileDialog::getSaveFileName(
            parent, title, LastUsedFolder(), filters.join(QStringLiteral(";;")), nullptr,
            QFileDialog::DontConfirmOverwrite);
        return Chosen(path);
    }

    void ShowMessage(QWidget* parent, const QString& text) override {
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                        QMessageBox::Ok, parent);
        box.exec();
    }

    void ShowWarning(QWidget* parent, const QString& text) override {
        QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), text,
                        QMessageBox::Ok, parent);
        box.exec();
    }

    // With no parent passed in, the box attaches to whichever window is active, or to none.
    bool ReportError(const QString& message) override {
        QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), message,
                        QMessageBox::NoButton, QApplication::activeWindow());
        box.setInformativeText(QStringLiteral("Continue to keep working, or end the application."));
        QPushButton* keepGoing = box.addButton(QStringLiteral("Continue"), QMessageBox::AcceptRole);
        box.addButton(QStringLiteral("End application"), QMessageBox::DestructiveRole);
        box.setDefaultButton(keepGoing);
        // Escape counts as Continue, so only a click on the other button makes this return false.
        box.setEscapeButton(keepGoing);
        box.exec();
        return box.clickedButton() == keepGoing;
    }

private:
    // Qt reports a cancelled dialog as an empty path; returning before RememberFolderOf keeps the
    // stored folder unchanged then.
    static std::optional<QString> Chosen(const QString& path) {
        if (path.isEmpty()) {
            return std::nullopt;
        }
        RememberFolderOf(path);
        return path;
    }
};

QtDialogs& RealDialogs() {
    static QtDialogs dialogs;
    return dialogs;
}

// Null stands for the built-in dialogs. A seam set here must outlive its installation, since
// Dialogs() dereferences this pointer.
DialogSeam* installed = nullptr;

} // namespace

QMessageBox::StandardButton DialogSeam::Ask(QWidget* parent, const QString& text,
                                            QMessageBox::StandardButtons buttons) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text, buttons,
                    parent);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

std::optional<int> DialogSeam::Choose(QWidget* parent, const QString& text,
                                      const QStringList& labels) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text,
                    QMessageBox::NoButton, parent);
    // Filled in the order of labels, so a position here is the label's index, however the platform
    // arranges the buttons on screen.
    QList<QAbstractButton*> answers;
    for (const QString& label : labels) {
        answers << box.addButton(label, QMessageBox::AcceptRole);
    }
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    if (!answers.isEmpty()) {
        box.setDefaultButton(static_cast<QPushButton*>(answers.front()));
    }
    box.setEscapeButton(cancel);
    box.exec();
    // With labels A and B, a click on B gives 1; Cancel is not in answers, so indexOf gives -1 and
    // the result is nullopt.
    const qsizetype chosen = answers.indexOf(box.clickedButton());
    return chosen < 0 ? std::nullopt : std::optional<int>(static_cast<int>(chosen));
}

std::optional<DialogSeam::TypedPath>
DialogSeam::SaveFileOfType(QWidget* parent, const QString& title, const QStringList& filters) {
    // value(0) yields an empty string for an empty list, where front() would be invalid. The
    // dialog overwrites it with the filter the user picks.
    QString chosenFilter = filters.value(0);
    const QString path = QFileDialog::getSaveFileName(
        parent, title, LastUsedFolder(), filters.join(QStringLiteral(";;")), &chosenFilter,
        QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty()) {
        return std::nullopt;
    }
    RememberFolderOf(path);
    // A filter text not found in the list gives -1, which max turns into 0, the first filter.
    return TypedPath{path, std::max(0, static_cast<int>(filters.indexOf(chosenFilter)))};
}

QString LastUsedFolder() {
    const QString folder = QSettings().value(kLastFolderKey).toString();
    // A remembered folder may have been deleted or unmounted since, so it is used only while it
    // exists.
    return !folder.isEmpty() && QDir(folder).exists() ? folder : QDir::currentPath();
}

void RememberFolderOf(const QString& path) {
    QSettings().setValue(kLastFolderKey, QFileInfo(path).absolutePath());
}

DialogSeam& Dialogs() {
    return installed != nullptr ? *installed : RealDialogs();
}

void SetDialogs(DialogSeam* seam) {
    installed = seam;
}

} // namespace nivra::ui
