#pragma once
// Form2, "Options": operator length, Beta, polarity and the three display
// switches. Not modal. Every edit of Beta and every polarity click reaches the
// design at once (BetaText, Polarity), so each design run sees them as they
// stand; OK commits the rest and recomputes.

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace nivra::ui {

struct Workbench;

class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(Workbench& workbench, QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr; // "No. of Samples"
    QLabel* Label2 = nullptr;
    QLineEdit* Edit2 = nullptr;               // "Beta"
    QGroupBox* RadioGroup1 = nullptr;         // "Polarity", two columns
    QRadioButton* RadioGroup1Item0 = nullptr; // "USA (Peak=AI increase)"
    QRadioButton* RadioGroup1Item1 = nullptr; // "Europe (Trough=AI increase)"
    QGroupBox* GroupBox2 = nullptr;
    QCheckBox* CheckBox1 = nullptr; // "Grid On/Off"
    QCheckBox* CheckBox2 = nullptr; // "Legend On/Off"
    QCheckBox* CheckBox3 = nullptr; // "Kaiser On/Off"
    QPushButton* BitBtn1 = nullptr; // OK
    QPushButton* BitBtn2 = nullptr; // Cancel

    // OK: grid, legend, KaiserBeta, Kaiser curve, hide, length, design run.
    void BitBtn1Click();
    // Cancel: hide, nothing else.
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent* event) override; // centred on the screen the first time
    void reject() override;                     // Esc and the close box: Cancel

private:
    Workbench& workbench_;
    bool placed_ = false;
};

} // namespace nivra::ui
