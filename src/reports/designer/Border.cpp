/*
 * Lets the user choose which of a cell's four border lines are drawn and how wide, then hands the
 * answer to the edit model. The steps run in order: Preset loads a cell's present lines, the
 * dialog is shown, and Apply passes the four flags and four widths on in one call. Nothing reaches
 * the model before Apply, so a caller that skips it after a cancel leaves the template as it was.
 */
#include "Border.h"

#include "reports/dialogs/DesignerDialogParts.h"
#include "reports/template/ReportEditing.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>

using namespace DesignerDialogParts;

TBorderForm::TBorderForm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("BorderForm"));
    setWindowTitle(QStringLiteral("边框线"));
    GroupBox1 = new QGroupBox(QStringLiteral("边框线"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    LeftLine = CheckBox(GroupBox1, "LeftLine", "左边线");
    TopLine = CheckBox(GroupBox1, "TopLine", "上边线");
    RightLine = CheckBox(GroupBox1, "RightLine", "右边线");
    BottomLine = CheckBox(GroupBox1, "BottomLine", "下边线");
    // The range 1 to 2 also acts on what Preset loads: a cell whose line is 5 wide shows 2, and
    // Apply then writes 2 back.
    SpinEdit1 = SpinEdit(GroupBox1, "SpinEdit1", 1, 2);
    SpinEdit2 = SpinEdit(GroupBox1, "SpinEdit2", 1, 2);
    SpinEdit3 = SpinEdit(GroupBox1, "SpinEdit3", 1, 2);
    SpinEdit4 = SpinEdit(GroupBox1, "SpinEdit4", 1, 2);
    auto* group = new QGridLayout(GroupBox1);
    // Both arrays run left, top, right, bottom, so row 2 pairs RightLine with SpinEdit3.
    // Reordering one alone would put a width beside the wrong line.
    QCheckBox* boxes[] = {LeftLine, TopLine, RightLine, BottomLine};
    QSpinBox* widths[] = {SpinEdit1, SpinEdit2, SpinEdit3, SpinEdit4};
    for (int i = 0; i < 4; ++i) {
        group->addWidget(boxes[i], i, 0);
        group->addWidget(widths[i], i, 1);
    }
    AddAllButton = Button(this, "AddAllButton", "添加全部");
    ClearAllButton = Button(this, "ClearAllButton", "取消全部");
    OkCancel(this, OKBtn, CancelBtn);
    auto* layout = new QGridLayout(this);
    layout->addWidget(GroupBox1, 0, 0, 4, 1);
    layout->addWidget(AddAllButton, 0, 1);
    layout->addWidget(ClearAllButton, 1, 1);
    layout->addWidget(OKBtn, 2, 1);
    layout->addWidget(CancelBtn, 3, 1);
    connect(AddAllButton, &QPushButton::clicked, this, &TBorderForm::AddAllClick);
    connect(ClearAllButton, &QPushButton::clicked, this, &TBorderForm::ClearAllClick);
}

void TBorderForm::Preset(const TReportCell& cell) {
    LeftLine->setChecked(cell.LeftLine());
    TopLine->setChecked(cell.TopLine());
    RightLine->setChecked(cell.RightLine());
    BottomLine->setChecked(cell.BottomLine());
    // The spin edits hold the value to their range.
    SpinEdit1->setValue(cell.LeftLineWidth());
    SpinEdit2->setValue(cell.TopLineWidth());
    SpinEdit3->setValue(cell.RightLineWidth());
    SpinEdit4->setValue(cell.BottomLineWidth());
}

void TBorderForm::Apply(TReportEditModel& model) const {
    // A width is passed even when its box is unticked.
    model.SetCellBorders(LeftLine->isChecked(), TopLine->isChecked(), RightLine->isChecked(), BottomLine->isChecked(),
                         SpinEdit1->value(), SpinEdit2->value(), SpinEdit3->value(), SpinEdit4->value());
}

void TBorderForm::AddAllClick() {
    // Only the ticks change; the widths keep their values.
    for (QCheckBox* box : {LeftLine, TopLine, RightLine, BottomLine}) box->setChecked(true);
}

void TBorderForm::ClearAllClick() {
    for (QCheckBox* box : {LeftLine, TopLine, RightLine, BottomLine}) box->setChecked(false);
}
