/*
 * Asks for the rows and columns of a new table. The fields limit what can be typed, and OKBtnClick
 * tests what is left before it accepts, so Rows and Columns are meant to be read after acceptance.
 */
#include "NewDialog.h"

#include "reports/dialogs/DesignerDialogParts.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

// Digits only, typed or pasted. Three of them bound a table to what a page
// can hold, so a slip of the finger never builds millions of cells.
QLineEdit* CountEdit(QWidget* owner, const char* name, const char* text) {
    auto* edit = new QLineEdit(QString::fromUtf8(text), owner);
    edit->setObjectName(QString::fromLatin1(name));
    // The pattern also matches no digits at all, so a field can be cleared while typing;
    // OKBtnClick catches a field left empty.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    edit->setMaxLength(3);
    return edit;
}

}  // namespace

TfrmNewTable::TfrmNewTable(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmNewTable"));
    setWindowTitle(QStringLiteral("请输入表格的行列的数目"));
    Label1 = new QLabel(QStringLiteral("行："), this);
    Edit1 = CountEdit(this, "Edit1", "10");
    Label2 = new QLabel(QStringLiteral("列："), this);
    Edit2 = CountEdit(this, "Edit2", "6");
    DesignerDialogParts::OkCancel(this, OKBtn, CancelBtn, false);
    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(Edit1, 0, 1);
    layout->addWidget(Label2, 1, 0);
    layout->addWidget(Edit2, 1, 1);
    layout->addWidget(OKBtn, 0, 2);
    layout->addWidget(CancelBtn, 1, 2);
    // OK runs the checks first, and accept() is reached only when they pass.
    connect(OKBtn, &QPushButton::clicked, this, &TfrmNewTable::OKBtnClick);
}

// toInt gives 0 for an empty field.
int TfrmNewTable::Rows() const { return Edit1->text().toInt(); }

int TfrmNewTable::Columns() const { return Edit2->text().toInt(); }

void TfrmNewTable::OKBtnClick() {
    // The first check that fails is reported and ends the click, leaving the dialog open.
    if (Edit1->text().trimmed().isEmpty()) {
        DesignerDialogParts::Refuse(Edit1, "必须输入行数");
        return;
    }
    if (Edit2->text().trimmed().isEmpty()) {
        DesignerDialogParts::Refuse(Edit2, "必须输入列数");
        return;
    }
    // Catches entries that are digits and still no count, such as 0 or 000.
    if (Columns() < 1) {
        DesignerDialogParts::Refuse(Edit2, "列数必须大于零");
        return;
    }
    accept();
}
