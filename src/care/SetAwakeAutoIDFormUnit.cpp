/*
 * Shows one check box for a per-user setting and stores it when the dialog closes. FormShow reads
 * the setting each time the dialog is shown, and Button1Click writes it back as "是" or "否".
 * Closing is routed through Button1, so there is no way to leave by Esc without storing.
 */
#include "SetAwakeAutoIDFormUnit.h"

#include "core/QXFun.h"
#include "core/RunContext.h"
#include "core/SettingTablesUnit.h"
#include "framework/forms/FormUnit.h"
#include "framework/search/SelectItemFormUnit.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Serves both as the check box's caption and as the key of the stored setting, so rewording the
// caption would also lose the values saved so far.
const QString kSwitch = QStringLiteral("启动事务提醒");
}  // namespace

TSetAwakeAutoIDForm::TSetAwakeAutoIDForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SetAwakeAutoIDForm"));
    setWindowTitle(QStringLiteral("事务提醒设置窗口"));
    // With these hints the title bar carries no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(311, 139);
    auto* layout = new QVBoxLayout(this);
    auto* upper = new QFrame(this);
    upper->setObjectName(QStringLiteral("Panel1"));
    auto* upperRow = new QHBoxLayout(upper);
    CheckBox1 = new QCheckBox(kSwitch, upper);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    upperRow->addWidget(CheckBox1, 0, Qt::AlignCenter);
    auto* lower = new QFrame(this);
    lower->setObjectName(QStringLiteral("Panel2"));
    auto* lowerRow = new QHBoxLayout(lower);
    Button1 = new QPushButton(QStringLiteral("确定"), lower);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Keeps the dialog from making this its default button for the Enter key.
    Button1->setAutoDefault(false);
    lowerRow->addWidget(Button1, 0, Qt::AlignCenter);
    layout->addWidget(upper, 1);
    layout->addWidget(lower);
    connect(Button1, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { Button1Click(); }); });
}

void TSetAwakeAutoIDForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CentreOnScreen(this);
    FormShow();
}

void TSetAwakeAutoIDForm::FormShow() { CheckBox1->setChecked(GetUserSetting(RunContext.UserId, kSwitch)); }

// Esc is the button.
void TSetAwakeAutoIDForm::reject() { Button1->click(); }

void TSetAwakeAutoIDForm::Button1Click() {
    // A failed store has shown its prompt and kept the old switch; the
    // dialog closes all the same.
    SetUserSetting(RunContext.UserId, kSwitch, CheckBox1->isChecked() ? QStringLiteral("是") : QStringLiteral("否"));
    // Ends through done, not reject, which would click the button again.
    done(QDialog::Accepted);
}
