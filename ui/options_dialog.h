#pragma once
// "Options": operator length, Kaiser Beta, polarity and the three chart
// switches. Not modal. Every edit of Beta and of the sample count and every
// polarity click reaches the design session at once, so each design run sees
// them as they stand; OK applies the switches, confirms Beta and the length,
// and runs the design. "Use suggested length" puts the last completed run's
// suggested length into the sample count, then acts as OK.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace nivra::ui {

class DesignSession;
struct SessionChange;

class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit OptionsDialog(DesignSession& session, QWidget* parent = nullptr);

    // Shows the dialog with the Beta confirmed last in its Beta field.
    void Open();
    // Takes the polarity and the chart switches as the session holds them
    // (after a saved session is opened: the dialog keeps its own until OK).
    void ShowSessionSettings();

    QGroupBox* operatorGroup = nullptr;
    QLabel* sampleCountLabel = nullptr;
    QLineEdit* sampleCountEdit = nullptr; // "No. of Samples"
    QLabel* betaLabel = nullptr;
    QLineEdit* betaEdit = nullptr;
    // At the end of the Operator row; enabled only while the design holds a
    // suggested length, its tool tip says why not otherwise.
    QPushButton* suggestedLengthButton = nullptr;
    QGroupBox* polarityGroup = nullptr; // two columns
    QRadioButton* usaPolarityButton = nullptr;
    QRadioButton* europePolarityButton = nullptr;
    QGroupBox* graphGroup = nullptr;
    QCheckBox* gridBox = nullptr;
    QCheckBox* legendBox = nullptr;
    QCheckBox* kaiserCurveBox = nullptr;
    QLabel* legendCornerLabel = nullptr;
    QComboBox* legendCornerBox = nullptr; // where every chart's legend sits
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    // OK: grid, legend and its corner, Beta confirmed, Kaiser curve, hide, operator
    // length, design run; an error stops it where it happens.
    void OkClicked();
    // "Use suggested length": the suggestion into "No. of Samples", then OK.
    // Without a suggestion (the button is then disabled) it does nothing.
    void UseSuggestedLengthClicked();
    // Cancel: hide, nothing else.
    void CancelClicked();

protected:
    void showEvent(QShowEvent* event) override; // centred on the screen the first time
    void reject() override;                     // Esc and the close box: Cancel

private:
    void ShowChange(const SessionChange& change);
    // Enables the suggestion button when the design has a suggestion.
    void ShowSuggestion();

    DesignSession& session_;
    bool placed_ = false;
};

} // namespace nivra::ui
