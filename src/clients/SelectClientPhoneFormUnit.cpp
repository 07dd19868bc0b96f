/*
 * Asks for a phone number in a modal dialog and turns it into a search condition. BuildPhoneFilter
 * checks the alias, runs the dialog, and reads the number from the edit once OK has accepted it;
 * the number goes into the condition as parameters, not as SQL text.
 */
#include "SelectClientPhoneFormUnit.h"

#include "ClientServices.h"

#include "core/QXQueryUnit.h"
#include "framework/forms/QXBaseFormUnit.h"
#include "framework/controls/QXEditUnit.h"

#include "platform/Exceptions.h"

#include <QPushButton>

TSelectClientPhoneForm::TSelectClientPhoneForm(QWidget* parent)
    : TClientDialog(parent, QStringLiteral("SelectClientPhoneForm"), QStringLiteral("电话号码输入窗口"), 265, 149,
                    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                        Qt::WindowCloseButtonHint) {
    AddLabel(QStringLiteral("电话号码"), 24, 24);
    QXEdit1 = new TQXEdit(this);
    QXEdit1->setObjectName(QStringLiteral("QXEdit1"));
    QXEdit1->setEditType(etPhone);
    QXEdit1->setMaxLength(28);
    QXEdit1->setGeometry(24, 44, 217, 20);
    Button_ok = AddButton(QStringLiteral("Button_ok"), QStringLiteral("确定"), QRect(44, 104, 75, 25));
    Button_Close = AddButton(QStringLiteral("Button_Close"), QStringLiteral("关闭"), QRect(146, 104, 75, 25));
    SetEscButton(Button_ok);
    ConnectHandlers<TSelectClientPhoneForm, QPushButton>(this, &QPushButton::clicked,
                                          {{Button_ok, &TSelectClientPhoneForm::Button_okClick}, {Button_Close, &TSelectClientPhoneForm::Button_CloseClick}});
}

void TSelectClientPhoneForm::FormShow() {
    QXFun::ForceFocus(this);
    SetRunContextColours(QXEdit1);
    QXEdit1->setFocus(Qt::OtherFocusReason);
}

// Blanks alone do not count as a number; the dialog then stays open with the focus back in the
// edit.
void TSelectClientPhoneForm::Button_okClick() {
    if (QXEdit1->text().trimmed().isEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("必须输入要查找的电话号码"));
        QXEdit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    done(QDialog::Accepted);
}

void TSelectClientPhoneForm::Button_CloseClick() { done(QDialog::Rejected); }

// Returns 0 when value and condition are set, and 1 on a cancel, with both left as they were. The
// alias becomes part of the SQL text, so one that is no SQL name throws before the dialog opens.
int BuildPhoneFilter(QString& value, TSqlCondition& condition, const QString& alias) {
    if (!alias.isEmpty() && !IsSqlName(alias)) throw EDatabaseError(QStringLiteral("Invalid table alias"));
    TSelectClientPhoneForm form;
    if (form.exec() != QDialog::Accepted) return 1;
    const QString number = form.QXEdit1->text().trimmed();
    const QString column =
        alias.isEmpty() ? QStringLiteral("CLIENT_PHONE_NEW") : alias + QStringLiteral(".CLIENT_PHONE_NEW");
    value = number;
    // In brackets: the search dialogs join their terms with "and" and "or"
    // as they come, and an OR left bare would reach past its neighbours.
    condition.text = QStringLiteral("(%1 LIKE ? OR %1 LIKE ?)").arg(column);
    // A number is matched whole, with a blank before it and a blank or the end after it. For 123
    // the patterns are "% 123 %" and "% 123": " 123 456" is found, " 1234" is not.
    condition.params = {QStringLiteral("% ") + number + QStringLiteral(" %"), QStringLiteral("% ") + number};
    return 0;
}
