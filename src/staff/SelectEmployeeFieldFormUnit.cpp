#include "SelectEmployeeFieldFormUnit.h"

#include "EmployeeLayoutUnit.h"

#include "core/QXFun.h"
#include "core/RunContext.h"
#include "framework/forms/FormUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/search/SelectItemFormUnit.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace {

template <class Control>
void SetRunContextColours(Control* control) {
    control->setColor(QXFun::ColorFromRef(RunContext.EditColor));
    control->setColorOnFocus(QXFun::ColorFromRef(RunContext.FocusColor));
}

}  // namespace

TSelectEmployeeFieldForm::TSelectEmployeeFieldForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("SelectEmployeeFieldForm"));
    setWindowTitle(QStringLiteral("字段选择窗口"));
    setFixedSize(369, 149);
    const std::pair<const char*, int> captions[] = {{"字段名称", 34}, {"字段选择", 135}, {"输入方式选择", 236}};
    for (const auto& [text, left] : captions) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->move(left, 14);
        l->adjustSize();
    }
    QXEdit1 = new TQXEdit(this);
    QXEdit1->setObjectName(QStringLiteral("QXEdit1"));
    QXEdit1->setGeometry(34, 32, 100, 20);
    // Six Chinese characters: 12 bytes of the system code page.
    QXEdit1->setMaxLength(12);
    QXComboBox1 = new TQXComboBox(this);
    QXComboBox1->setObjectName(QStringLiteral("QXComboBox1"));
    QXComboBox1->setGeometry(135, 32, 100, 20);
    QXComboBox1->setInsertPolicy(QComboBox::NoInsert);
    QXComboBox1->addItems(EmployeeLayout::SlotRules().KindTexts());
    QXComboBox2 = new TQXComboBox(this);
    QXComboBox2->setObjectName(QStringLiteral("QXComboBox2"));
    QXComboBox2->setEditable(false);
    QXComboBox2->setGeometry(236, 32, 100, 20);
    QXComboBox2->addItems(
        {QString::fromUtf8(SlotFieldDialog::kTyped), QString::fromUtf8(SlotFieldDialog::kChosen)});
    CheckBox1 = new QCheckBox(QStringLiteral("是排序字段"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->move(34, 56);
    CheckBox1->adjustSize();
    auto addButton = [this](const char* name, const char* caption, int left) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        b->setGeometry(left, 97 + 13, 75, 25);
        return b;
    };
    Button_ok = addButton("Button_ok", "确定", 107);
    Button_Close = addButton("Button_Close", "关闭", 187);
    connect(QXComboBox1, &QComboBox::currentTextChanged, this,
            [this] { RunGuarded(this, [this] { QXComboBox1Change(); }); });
    connect(Button_ok, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { Button_okClick(); }); });
    connect(Button_Close, &QPushButton::clicked, this, &TSelectEmployeeFieldForm::Button_CloseClick);
    FormCreate();
}

void TSelectEmployeeFieldForm::FormCreate() {
    SetRunContextColours(QXEdit1);
    SetRunContextColours(QXComboBox1);
    SetRunContextColours(QXComboBox2);
}

void TSelectEmployeeFieldForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    CentreOnScreen(this);
    RunGuarded(this, [this] { FormShow(); });
}

void TSelectEmployeeFieldForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        Button_ok->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

QString TSelectEmployeeFieldForm::KindToColumn(const QString& kind) {
    return EmployeeLayout::SlotRules().KindToColumn(kind);
}

bool TSelectEmployeeFieldForm::ColumnDefaults(const QString& column, QString& fieldType, int& fieldWidth, int& displayWidth,
                    QString& findType) {
    return EmployeeLayout::SlotRules().ColumnDefaults(column, fieldType, fieldWidth, displayWidth, findType);
}

SlotFieldDialog::TSlotFieldControls TSelectEmployeeFieldForm::Controls() const {
    return {QXEdit1, QXComboBox1, QXComboBox2, CheckBox1};
}

void TSelectEmployeeFieldForm::FormShow() { SlotFieldDialog::Show(EmployeeLayout::SlotRules(), *this, Controls()); }

void TSelectEmployeeFieldForm::QXComboBox1Change() {
    SlotFieldDialog::KindChange(EmployeeLayout::SlotRules(), Controls());
}

void TSelectEmployeeFieldForm::Button_okClick() {
    if (SlotFieldDialog::Confirm(EmployeeLayout::SlotRules(), *this, Controls())) done(QDialog::Accepted);
}

void TSelectEmployeeFieldForm::Button_CloseClick() { done(QDialog::Rejected); }
