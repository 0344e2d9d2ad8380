#pragma once
// "Options": operator length, Kaiser Beta, polarity and the three chart
// switches. Not modal. Every edit of Beta and of the sample count and every
// polarity click reaches the design session at once, so each design run sees
// them as they stand; OK applies the switches, confirms Beta and the length,
// and runs the design.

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

    QGroupBox* operatorGroup = nullptr;
    QLabel* sampleCountLabel = nullptr;
    QLineEdit* sampleCountEdit = nullptr; // "No. of Samples"
    QLabel* betaLabel = nullptr;
    QLineEdit* betaEdit = nullptr;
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
    // Cancel: hide, nothing else.
    void CancelClicked();

protected:
    void showEvent(QShowEvent* event) override; // centred on the screen the first time
    void reject() override;                     // Esc and the close box: Cancel

private:
    void ShowChange(const SessionChange& change);

    DesignSession& session_;
    bool placed_ = false;
};

} // namespace nivra::ui
