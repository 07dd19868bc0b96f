/*
 * Builds a dialog of six check boxes in two columns, left diagonals beside right ones, and folds
 * their state into one bit mask. Bits reads the boxes at the moment of the call, so the caller
 * asks once exec has answered and while the dialog still exists. OK and Cancel come wired from
 * OkCancel and need no connection here.
 */
#include "diagonal.h"

#include "reports/dialogs/DesignerDialogParts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>

using namespace DesignerDialogParts;

TDiagonalForm::TDiagonalForm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("DiagonalForm"));
    setWindowTitle(QStringLiteral("斜线设置"));
    GroupBox1 = new QGroupBox(QStringLiteral("斜线"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    LeftDiagonal1 = CheckBox(GroupBox1, "LeftDiagonal1", "左斜线1");
    LeftDiagonal2 = CheckBox(GroupBox1, "LeftDiagonal2", "左斜线2");
    LeftDiagonal3 = CheckBox(GroupBox1, "LeftDiagonal3", "左斜线3");
    RightDiagonal1 = CheckBox(GroupBox1, "RightDiagonal1", "右斜线1");
    RightDiagonal2 = CheckBox(GroupBox1, "RightDiagonal2", "右斜线2");
    RightDiagonal3 = CheckBox(GroupBox1, "RightDiagonal3", "右斜线3");
    auto* group = new QGridLayout(GroupBox1);
    group->addWidget(LeftDiagonal1, 0, 0);
    group->addWidget(LeftDiagonal2, 1, 0);
    group->addWidget(LeftDiagonal3, 2, 0);
    group->addWidget(RightDiagonal1, 0, 1);
    group->addWidget(RightDiagonal2, 1, 1);
    group->addWidget(RightDiagonal3, 2, 1);
    OkCancel(this, OKBtn, CancelBtn);
    auto* layout = new QGridLayout(this);
    layout->addWidget(GroupBox1, 0, 0, 1, 2);
    layout->addWidget(OKBtn, 1, 0);
    layout->addWidget(CancelBtn, 1, 1);
}

// Unchecked boxes add nothing, so a result of 0 means no diagonal at all. Left 1 with right 3
// gives 0x001 | 0x400 = 0x401.
qint32 TDiagonalForm::Bits() const {
    const struct {
        const QCheckBox* box;
        qint32 bit;
    } bits[] = {{LeftDiagonal1, 0x001},  {LeftDiagonal2, 0x002},  {LeftDiagonal3, 0x004},
                {RightDiagonal1, 0x100}, {RightDiagonal2, 0x200}, {RightDiagonal3, 0x400}};
    qint32 set = 0;
    for (const auto& b : bits)
        if (b.box->isChecked()) set |= b.bit;
    return set;
}
