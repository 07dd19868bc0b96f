/*
 * Lays out the margin fields, paper button and OK and Cancel that the derived margin dialogs
 * share, and moves margins in and out of the fields. A derived form connects OK and Setup, calls
 * ShowMargins before exec and reads Margins after acceptance.
 */
#include "OstrelForm.h"

#include "DesignerDialogParts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <limits>

TOstrelForm::TOstrelForm(QWidget* owner, const QString& groupCaption) : QDialog(owner) {
    using namespace DesignerDialogParts;
    setWindowTitle(QStringLiteral("报表属性设置"));
    GroupBox1 = new QGroupBox(groupCaption, this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // A new QSpinBox stops at 0 to 99, which would turn a margin of 120 into 99. The full int
    // range lets stored margins through unchanged.
    constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    LeftMargin = SpinEdit(GroupBox1, "LeftMargin", kMin, kMax);
    TopMargin = SpinEdit(GroupBox1, "TopMargin", kMin, kMax);
    RightMargin = SpinEdit(GroupBox1, "RightMargin", kMin, kMax);
    BottomMargin = SpinEdit(GroupBox1, "BottomMargin", kMin, kMax);
    auto* group = new QGridLayout(GroupBox1);
    const struct {
        const char* caption;
        QSpinBox* edit;
    } rows[] = {{"左边距:", LeftMargin}, {"上边距:", TopMargin}, {"右边距:", RightMargin}, {"下边距:", BottomMargin}};
    int row = 0;
    for (const auto& r : rows) {
        group->addWidget(new QLabel(QString::fromUtf8(r.caption), GroupBox1), row, 0);
        // The row advances only here, after the label used it, so label and edit share a row.
        // After four passes row is 4, the place of the paper button.
        group->addWidget(r.edit, row++, 1);
    }
    PaperLabel = new QLabel(QStringLiteral("打印纸:"), GroupBox1);
    SetupButton = Button(GroupBox1, "SetupButton", "Setup");
    group->addWidget(PaperLabel, row, 0);
    group->addWidget(SetupButton, row, 1);
    // False leaves OK unconnected, so a derived form decides when the dialog is accepted.
    OkCancel(this, OKBtn, CancelBtn, false);
    auto* layout = new QGridLayout(this);
    layout->addWidget(GroupBox1, 0, 0, 1, 2);
    layout->addWidget(OKBtn, 1, 0);
    layout->addWidget(CancelBtn, 1, 1);
}

// The order is left, top, right, bottom, and must match the members of TMargins.
TMargins TOstrelForm::Margins() const {
    return {LeftMargin->value(), TopMargin->value(), RightMargin->value(), BottomMargin->value()};
}

void TOstrelForm::ShowMargins(const TMargins& margins) {
    LeftMargin->setValue(margins.Left);
    TopMargin->setValue(margins.Top);
    RightMargin->setValue(margins.Right);
    BottomMargin->setValue(margins.Bottom);
}
