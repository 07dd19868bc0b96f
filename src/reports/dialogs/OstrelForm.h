#pragma once

#include "reports/template/ReportModel.h"

#include <QDialog>

#include <memory>
#include <type_traits>

class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

// The base of the two margin dialogs, with the controls they share: four
// margin spin edits in millimetres (no limits of their own), the "Setup"
// button of the paper, OK and Cancel. They have no public constructor:
// CreateOwned is the only way to make one, so the compiler refuses any
// other.
class TOstrelForm : public QDialog {
    Q_OBJECT
public:
    template <class Form>
    static std::unique_ptr<Form> CreateOwned(QWidget* owner) {
        static_assert(std::is_base_of_v<TOstrelForm, Form>);
        return std::unique_ptr<Form>(new Form(owner));
    }

    TMargins Margins() const;
    void ShowMargins(const TMargins& margins);

    QGroupBox* GroupBox1;
    QSpinBox* LeftMargin;
    QSpinBox* TopMargin;
    QSpinBox* RightMargin;
    QSpinBox* BottomMargin;
    QLabel* PaperLabel;
    QPushButton* SetupButton;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

protected:
    // The controls, the group under its caption; OK and "Setup" are the
    // derived form's to connect.
    TOstrelForm(QWidget* owner, const QString& groupCaption);
};
