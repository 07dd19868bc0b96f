#include "SelectClientFieldFormUnit.h"

#include "ClientFieldsUnit.h"

#include "framework/forms/QXBaseFormUnit.h"
#include "framework/controls/QXEditUnit.h"


#include <QCheckBox>
#include <QPushButton>

TSelectClientFieldForm::TSelectClientFieldForm(QWidget* parent)
    : TClientDialog(parent, QStringLiteral("SelectClientFieldForm"), QStringLiteral("字段选择窗口"), 369, 149,
                    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    AddLabel(QStringLiteral("字段名称"), 34, 14);
    AddLabel(QStringLiteral("字段选择"), 135, 14);
    AddLabel(QStringLiteral("输入方式选择"), 236, 14);
    QXEdit1 = new TQXEdit(this);
    QXEdit1->setObjectName(QStringLiteral("QXEdit1"));
    QXEdit1->setGeometry(34, 32, 100, 20);
    // Captions are at most 12 bytes of the system code page.
    QXEdit1->setMaxLength(12);
    QXComboBox1 = new TQXComboBox(this);
    QXComboBox1->setObjectName(QStringLiteral("QXComboBox1"));
    QXComboBox1->setGeometry(135, 32, 100, 20);
    QXComboBox1->setInsertPolicy(QComboBox::NoInsert);
    QXComboBox1->addItems(ClientFields::KindTexts());
    QXComboBox1->addItem(QString());
    QXComboBox2 = new TQXComboBox(this);
    QXComboBox2->setObjectName(QStringLiteral("QXComboBox2"));
    QXComboBox2->setEditable(false);
    QXComboBox2->setGeometry(236, 32, 100, 20);
    QXComboBox2->addItems({QString::fromUtf8(ClientFields::kTyped), QString::fromUtf8(ClientFields::kChosen)});
    CheckBox1 = new QCheckBox(QStringLiteral("是排序字段"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->move(34, 56);
    CheckBox1->adjustSize();
    Button_ok = AddButton(QStringLiteral("Button_ok"), QStringLiteral("确定"), QRect(107, 112, 75, 25));
    Button_Close = AddButton(QStringLiteral("Button_Close"), QStringLiteral("关闭"), QRect(187, 112, 75, 25));
    SetEscButton(Button_ok);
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

SlotFieldDialog::TSlotFieldControls TSelectClientFieldForm::Controls() const {
    return {QXEdit1, QXComboBox1, QXComboBox2, CheckBox1};
}

void TSelectClientFieldForm::FormShow() { SlotFieldDialog::Show(ClientFields::SlotRules(), *this, Controls()); }

void TSelectClientFieldForm::QXComboBox1Change() { SlotFieldDialog::KindChange(ClientFields::SlotRules(), Controls()); }

void TSelectClientFieldForm::Button_okClick() {
    if (SlotFieldDialog::Confirm(ClientFields::SlotRules(), *this, Controls())) done(QDialog::Accepted);
}

void TSelectClientFieldForm::Button_CloseClick() { done(QDialog::Rejected); }
