/*
 * Builds a small modal dialog for one field slot and leaves the work on it to SlotFieldDialog,
 * which gets the client's SlotRules and the four input controls at show, at a kind change and at
 * OK. The dialog object itself holds the slot's values, so Show and Confirm receive it as well. OK
 * closes the window as accepted when Confirm returns true; otherwise it stays open.
 */
#include "SelectClientFieldFormUnit.h"

#include "ClientFieldsUnit.h"

#include "framework/forms/QXBaseFormUnit.h"
#include "framework/controls/QXEditUnit.h"


#include <QCheckBox>
#include <QPushButton>

TSelectClientFieldForm::TSelectClientFieldForm(QWidget* parent)
    : TClientDialog(parent, QStringLiteral("SelectClientFieldForm"), QStringLiteral("字段选择窗口"), 369, 149,
                    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    const SlotFieldDialog::TSlotFieldControls c = SlotFieldDialog::AddDialogControls(this, ClientFields::KindTexts());
    QXEdit1 = c.Caption;
    QXComboBox1 = c.Kind;
    // The empty item lets the user pick no kind; KindToFieldName gives no column for it.
    QXComboBox1->addItem(QString());
    QXComboBox2 = c.Mode;
    CheckBox1 = c.Sort;
    Button_ok = AddButton(QStringLiteral("Button_ok"), QStringLiteral("确定"), QRect(107, 112, 75, 25));
    Button_Close = AddButton(QStringLiteral("Button_Close"), QStringLiteral("关闭"), QRect(187, 112, 75, 25));
    SetEscButton(Button_ok);
    // Connected after the empty item is in, so filling the box does not start the kind handler
    // during construction.
    connect(QXComboBox1, &QComboBox::currentTextChanged, this, [this] { RunGuarded(this, [this] { QXComboBox1Change(); }); });
    ConnectHandlers<TSelectClientFieldForm, QPushButton>(this, &QPushButton::clicked,
                                          {{Button_ok, &TSelectClientFieldForm::Button_okClick}, {Button_Close, &TSelectClientFieldForm::Button_CloseClick}});
    FormCreate();
}

void TSelectClientFieldForm::FormCreate() {
    SetRunContextColours(QXEdit1);
    SetRunContextColours(QXComboBox1);
    SetRunContextColours(QXComboBox2);
}

QString TSelectClientFieldForm::KindToFieldName(const QString& kind) { return ClientFields::KindToFieldName(kind); }

bool TSelectClientFieldForm::LookupFieldSpec(const QString& column, QString& fieldType, int& fieldWidth, int& displayWidth,
                    QString& findType) {
    return ClientFields::SlotRules().ColumnDefaults(column, fieldType, fieldWidth, displayWidth, findType);
}

// The order must be that of the struct's members: caption, kind, mode, sort.
SlotFieldDialog::TSlotFieldControls TSelectClientFieldForm::Controls() const {
    return {QXEdit1, QXComboBox1, QXComboBox2, CheckBox1};
}

void TSelectClientFieldForm::FormShow() { SlotFieldDialog::Show(ClientFields::SlotRules(), *this, Controls()); }

void TSelectClientFieldForm::QXComboBox1Change() { SlotFieldDialog::KindChange(ClientFields::SlotRules(), Controls()); }

void TSelectClientFieldForm::Button_okClick() {
    if (SlotFieldDialog::Confirm(ClientFields::SlotRules(), *this, Controls())) done(QDialog::Accepted);
}

void TSelectClientFieldForm::Button_CloseClick() { done(QDialog::Rejected); }
