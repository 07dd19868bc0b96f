/*
 * Builds the dialog for a region's order number and name, and closes it with Accepted only when
 * both are filled in. The edits are public and hold the data both ways; the dialog itself stores
 * nothing elsewhere.
 */
#include "SetClientRegionFormUnit.h"

#include "framework/forms/QXBaseFormUnit.h"
#include "framework/controls/QXEditUnit.h"

#include <QPushButton>

TSetClientRegionForm::TSetClientRegionForm(QWidget* parent)
    : TClientDialog(parent, QStringLiteral("SetClientRegionForm"), QStringLiteral("客户区域编辑窗口"), 339, 192,
                    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    AddLabel(QStringLiteral("排列序号"), 40, 44);
    QXEdit_ORDER_ID = new TQXEdit(this);
    QXEdit_ORDER_ID->setObjectName(QStringLiteral("QXEdit_ORDER_ID"));
    QXEdit_ORDER_ID->setEditType(etInteger);
    // Two characters at most, so 99 is the highest order number that can be typed.
    QXEdit_ORDER_ID->setMaxLength(2);
    QXEdit_ORDER_ID->setGeometry(104, 40, 180, 20);
    AddLabel(QStringLiteral("客户区域"), 40, 80);
    QXEdit_CLIENT_REGION_NAME = new TQXEdit(this);
    QXEdit_CLIENT_REGION_NAME->setObjectName(QStringLiteral("QXEdit_CLIENT_REGION_NAME"));
    QXEdit_CLIENT_REGION_NAME->setMaxLength(20);
    QXEdit_CLIENT_REGION_NAME->setGeometry(104, 76, 180, 20);
    Button_ok = AddButton(QStringLiteral("Button_ok"), QStringLiteral("保存"), QRect(88, 150, 75, 25));
    Button_Close = AddButton(QStringLiteral("Button_Close"), QStringLiteral("关闭"), QRect(176, 150, 75, 25));
    SetEscButton(Button_ok);
    ConnectHandlers<TSetClientRegionForm, QPushButton>(this, &QPushButton::clicked,
                                          {{Button_ok, &TSetClientRegionForm::Button_okClick}, {Button_Close, &TSetClientRegionForm::Button_CloseClick}});
}

void TSetClientRegionForm::FormShow() {
    SetRunContextColours(QXEdit_ORDER_ID);
    SetRunContextColours(QXEdit_CLIENT_REGION_NAME);
    // Only the name gets the input method; the order number takes integers.
    QXEdit_CLIENT_REGION_NAME->setImeName(RunContext.ImeName);
    QXEdit_CLIENT_REGION_NAME->setFocus(Qt::OtherFocusReason);
}

// Checks the edits in turn and stops at the first empty one, which gets the focus while the dialog
// stays open. Spaces alone count as empty, but the texts are not changed: a caller reads the
// spaces around a name as typed.
void TSetClientRegionForm::Button_okClick() {
    if (QXEdit_ORDER_ID->text().trimmed().isEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("必须有排列序号"));
        QXEdit_ORDER_ID->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (QXEdit_CLIENT_REGION_NAME->text().trimmed().isEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("必须有客户区域"));
        QXEdit_CLIENT_REGION_NAME->setFocus(Qt::OtherFocusReason);
        return;
    }
    done(QDialog::Accepted);
}

// The edits keep what was typed, so only the result code tells a caller to disregard it.
void TSetClientRegionForm::Button_CloseClick() { done(QDialog::Rejected); }
