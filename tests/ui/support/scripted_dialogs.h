#pragma once
// The dialog seam every window test installs: it answers the file dialogs
// from a script, in order, and records what the windows asked and said, so a
// test can check the start folders, the picture filters, the messages and the
// error reports afterwards. The save dialogs (SaveFileAs, SaveFileOfType)
// take their answers from the same list.

#include "ui/dialog_seam.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <stdexcept>
#include <string>

namespace nivra::ui::test {

class ScriptedDialogs : public DialogSeam {
public:
    // Answers for the next dialogs, in order; nullopt stands for Cancel. A
    // dialog with no answer left is a fault of the test and throws.
    std::deque<std::optional<QString>> openAnswers;
    std::deque<std::optional<QString>> saveAnswers;
    std::deque<std::optional<QString>> pictureAnswers;
    // Answers for the next questions (Ask), in order.
    std::deque<QMessageBox::StandardButton> questionAnswers;
    // Answers for the next labelled questions (Choose), in order: the index
    // of the label chosen, nullopt for Cancel.
    std::deque<std::optional<int>> choiceAnswers;

    // Each file dialog's title, in order: the open dialogs', the save dialogs'
    // (SaveFileAs, SaveFileOfType) and the save-picture dialogs'.
    QStringList openTitles;
    QStringList saveTitles;
    QStringList pictureTitles;
    QStringList openStartFolders;
    QList<QStringList> openFilters;
    QList<QStringList> saveAsFilters;
    QStringList saveAsSuffixes;
    QList<QStringList> pictureFilters;
    QStringList messages;
    QStringList warnings;
    QStringList errors;
    QStringList questions;
    // Each labelled question's text and its labels, in order.
    QStringList choiceQuestions;
    QList<QStringList> choiceLabels;
    bool continueAfterError = true;

    std::optional<QString> OpenFile(QWidget*, const QString& title, const QString& startFolder,
                                    const QStringList& filters) override {
        openTitles << title;
        openStartFolders << startFolder;
        openFilters << filters;
        return Next(openAnswers, "open");
    }
    // The file type chosen in the typed save dialog (SaveFileOfType), in
    // order; the first type when none is left.
    std::deque<int> saveTypeAnswers;
    QList<QStringList> saveTypeFilters;
    std::optional<TypedPath> SaveFileOfType(QWidget*, const QString& title,
                                            const QStringList& filters) override {
        saveTitles << title;
        saveTypeFilters << filters;
        const std::optional<QString> path = Next(saveAnswers, "save");
        int type = 0;
        if (!saveTypeAnswers.empty()) {
            type = saveTypeAnswers.front();
            saveTypeAnswers.pop_front();
        }
        return path ? std::optional<TypedPath>(TypedPath{*path, type}) : std::nullopt;
    }
    std::optional<QString> SaveFileAs(QWidget*, const QString& title, const QStringList& filters,
                                      const QString& defaultSuffix) override {
        saveTitles << title;
        saveAsFilters << filters;
        saveAsSuffixes << defaultSuffix;
        return Next(saveAnswers, "save");
    }
    std::optional<QString> SavePicture(QWidget*, const QString& title,
                                       const QStringList& filters) override {
        pictureTitles << title;
        pictureFilters << filters;
        return Next(pictureAnswers, "save-picture");
    }
    void ShowMessage(QWidget*, const QString& text) override { messages << text; }
    void ShowWarning(QWidget*, const QString& text) override { warnings << text; }
    bool ReportError(const QString& message) override {
        errors << message;
        return continueAfterError;
    }
    QMessageBox::StandardButton Ask(QWidget*, const QString& text,
                                    QMessageBox::StandardButtons) override {
        questions << text;
        if (questionAnswers.empty()) {
            throw std::logic_error("no scripted answer for the question: " + text.toStdString());
        }
        const QMessageBox::StandardButton answer = questionAnswers.front();
        questionAnswers.pop_front();
        return answer;
    }

    std::optional<int> Choose(QWidget*, const QString& text, const QStringList& labels) override {
        choiceQuestions << text;
        choiceLabels << labels;
        if (choiceAnswers.empty()) {
            throw std::logic_error("no scripted answer for the question: " + text.toStdString());
        }
        const std::optional<int> answer = choiceAnswers.front();
        choiceAnswers.pop_front();
        return answer;
    }

private:
    static std::optional<QString> Next(std::deque<std::optional<QString>>& answers,
                                       const char* dialog) {
        if (answers.empty()) {
            throw std::logic_error(std::string("no scripted answer for the ") + dialog + " dialog");
        }
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// The shipped example spectra, which the tests load through the open dialog.
inline QString ExampleFile(const char* name) {
    return QStringLiteral(NIVRA_EXAMPLES_DIR "/") + QString::fromLatin1(name);
}

} // namespace nivra::ui::test
