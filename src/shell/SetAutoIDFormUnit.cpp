/*
 * Edits stored on/off settings through seven check boxes. FormShow loads the boxes each time the
 * window is shown, and Button_okClick writes all of them back, changed or not. reject leads to the
 * same method, so there is no way to cancel through it. Two boxes show the opposite of what they
 * are loaded from: CheckBox6 reads a "no automatic backup" setting and CheckBox10 reads
 * RunContext.DateDescending.
 */
#include "SetAutoIDFormUnit.h"

#include "core/RunContext.h"
#include "core/SettingTablesUnit.h"
#include "framework/search/SelectItemFormUnit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");

QCheckBox* MakeBox(QWidget* parent, const char* name, const QString& caption) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

}  // namespace

TSetAutoIDForm::TSetAutoIDForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SetAutoIDForm"));
    setWindowTitle(QStringLiteral("编号方式设置窗口"));
    // With CustomizeWindowHint the title bar gets only what is listed here, and neither a system
    // menu nor a close button is.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint |
                   Qt::WindowStaysOnTopHint);

    CheckBox1 = MakeBox(this, "CheckBox1", QStringLiteral("系统自动填写会员编号"));
    // The captions of this box and the next contain titles from RunContext, so they stay empty
    // until FormShow fills them in.
    CheckBox2 = MakeBox(this, "CheckBox2", QString());
    CheckBox3 = MakeBox(this, "CheckBox3", QString());
    CheckBox4 = MakeBox(this, "CheckBox4", QStringLiteral("系统自动填写员工编号"));
    CheckBox5 = MakeBox(this, "CheckBox5", QStringLiteral("系统自动填写礼品赠送编号"));
    CheckBox6 = MakeBox(this, "CheckBox6", QStringLiteral("系统自动备份数据"));
    CheckBox10 = MakeBox(this, "CheckBox10", QStringLiteral("按日期大小升序排序"));
    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6, CheckBox10})
        layout->addWidget(box);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_ok);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button_ok, &QPushButton::clicked, this, &TSetAutoIDForm::Button_okClick);
}

void TSetAutoIDForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
    CentreOnScreen(this);
}

void TSetAutoIDForm::FormShow() {
    CheckBox4->setChecked(IsSettingOn(QString::fromUtf8(kEmployeeNumberingKey)));
    CheckBox1->setChecked(IsSettingOn(QString::fromUtf8(kClientNumberingKey)));
    CheckBox2->setChecked(IsSettingOn(QString::fromUtf8(kSecondKindNumberingKey)));
    CheckBox3->setChecked(IsSettingOn(QString::fromUtf8(kFirstKindNumberingKey)));
    CheckBox5->setChecked(IsSettingOn(QString::fromUtf8(kGiftNumberingKey)));
    // The setting means "do not back up", so a stored "是" clears the box.
    CheckBox6->setChecked(!IsSettingOn(QString::fromUtf8(kNoAutoBackupKey)));
    // Loaded from the run context, not from the stored setting; Button_okClick keeps the two in
    // step.
    CheckBox10->setChecked(!RunContext.DateDescending);
    CheckBox2->setText(QStringLiteral("系统自动填写") + RunContext.SecondKindTitle + QStringLiteral("编号"));
    CheckBox3->setText(QStringLiteral("系统自动填写") + RunContext.FirstKindTitle + QStringLiteral("编号"));
}

void TSetAutoIDForm::Button_okClick() {
    // Inverted to match FormShow: a ticked box stores "否" under the "no automatic backup" key.
    SetSetting(QString::fromUtf8(kNoAutoBackupKey), CheckBox6->isChecked() ? kNo : kYes);
    // The box numbers do not follow the kinds: CheckBox2 belongs to the second kind and CheckBox3
    // to the first. FormShow holds the same pairs, so change both together.
    const struct {
        QCheckBox* box;
        const char* key;
    } numbering[] = {
        {CheckBox1, kClientNumberingKey},    {CheckBox2, kSecondKindNumberingKey}, {CheckBox3, kFirstKindNumberingKey},
        {CheckBox4, kEmployeeNumberingKey}, {CheckBox5, kGiftNumberingKey},
    };
    for (const auto& n : numbering) SetSetting(QString::fromUtf8(n.key), n.box->isChecked() ? kYes : kNo);
    SetSetting(QString::fromUtf8(kDateAscendingKey), CheckBox10->isChecked() ? kYes : kNo);
    // The setting stores "ascending" while the context holds "descending". A ticked box therefore
    // stores "是" and sets DateDescending to false, and code reading the context sees the new order
    // at once.
    RunContext.DateDescending = !CheckBox10->isChecked();
    accept();
}

// Ends in accept, so exec() returns Accepted on this path as well.
void TSetAutoIDForm::reject() { Button_okClick(); }
