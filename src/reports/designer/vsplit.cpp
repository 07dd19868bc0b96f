/*
 * Builds the dialog that asks for a number of parts; it splits nothing itself, and the caller
 * reads VSplitCount once exec returns accepted.
 */
#include "vsplit.h"

#include "reports/dialogs/DesignerDialogParts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TVSplitForm::TVSplitForm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("VSplitForm"));
    setWindowTitle(QStringLiteral("横向拆分单元格"));
    GroupBox1 = new QGroupBox(QStringLiteral("拆分个数"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // The spin box holds its value within the range, so value() cannot answer 0 or 1.
    VSplitCount = DesignerDialogParts::SpinEdit(GroupBox1, "VSplitCount", 2, 50);
    VSplitCount->setValue(2);
    (new QVBoxLayout(GroupBox1))->addWidget(VSplitCount);
    DesignerDialogParts::OkCancel(this, OKBtn, CancelBtn);
    auto* layout = new QGridLayout(this);
    layout->addWidget(GroupBox1, 0, 0, 1, 2);
    layout->addWidget(OKBtn, 1, 0);
    layout->addWidget(CancelBtn, 1, 1);
}
