/*
 * Asks for a year and closes with OK only when the trimmed text is exactly four digits. The
 * constructor builds the fields, installs the key handler and ends with FormCreate, which needs
 * YearEdit to exist because it colours it. Button_okClick does the checking and calls accept; Year
 * then parses the same text again.
 */
#include "SelectYearFormUnit.h"

#include "ShellDialogs.h"

#include "core/QXFun.h"
#include "core/RunContext.h"
#include "framework/controls/QXEditUnit.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

TYearForm::TYearForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("YearForm"));
    setWindowTitle(QStringLiteral("删除年份输入窗口"));
    auto* fields = new QGridLayout;
    YearEdit = AddCaptionedEdit(this, fields, "YearEdit", QStringLiteral("删除年份"));
    YearEdit->setEditType(etInteger);
    YearEdit->setMaxLength(4);
    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    // Push buttons in a QDialog are auto-default, so Enter could press one of them; this turns
    // that off for both.
    Button_ok->setAutoDefault(false);
    Button_Close->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(ButtonRow({Button_ok, Button_Close}));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(Button_ok, &QPushButton::clicked, this, &TYearForm::Button_okClick);
    connect(Button_Close, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the year box moves on to the buttons, it does not close.
    InstallKeyPreview(this, [this](QKeyEvent* e) {
        // Return and the keypad's Enter are separate key codes. Returning true consumes the key,
        // so neither the edit nor the dialog sees it.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() == YearEdit) {
            focusNextChild();
            return true;
        }
        return false;
    });
    FormCreate();
}

void TYearForm::FormCreate() {
    const QColor edit = QXFun::ColorFromRef(RunContext.EditColor);
    YearEdit->SetSwitchColors(edit, QXFun::ColorFromRef(RunContext.FocusColor));
}

// Text that is not a number, or an empty box, gives 0.
int TYearForm::Year() const { return YearEdit->text().trimmed().toInt(); }

void TYearForm::Button_okClick() {
    const QString year = YearEdit->text().trimmed();
    if (year.isEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("必须输入删除数据的年份"));
        YearEdit->setFocus();
        return;
    }
    // "99" fails on length and "20a0" on its third character. Comparing with '0' to '9' also turns
    // down full-width digits, which QChar::isDigit would accept.
    bool digits = year.size() == 4;
    for (QChar c : year) digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!digits) {
        QXFun::ShowPrompt(QStringLiteral("错误的年份,正确的年份如2000年是:\"2000\""));
        YearEdit->setFocus();
        return;
    }
    accept();
}
