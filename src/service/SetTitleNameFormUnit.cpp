/*
 * Lets the user edit one title in a small fixed dialog and stores it under the kind that the
 * caller's filled string selects. On show the current title goes into the edit; saving cuts, trims
 * and checks it, stores it, then updates the run-time title and posts the new captions. An empty
 * title or a failed store leaves the dialog open, and the run-time title changes only after the
 * store has succeeded.
 */
#include "SetTitleNameFormUnit.h"

#include "RecordKindProfileUnit.h"

#include "core/QXFun.h"
#include "core/RunContext.h"
#include "core/SettingTablesUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/forms/FormUnit.h"
#include "framework/search/SelectItemFormUnit.h"
#include "framework/forms/MainCaptionUnit.h"

#include "platform/CodePage.h"
#include "platform/Exceptions.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace {

// Nine Chinese characters.
constexpr int kTitleBytes = 18;

}  // namespace

TSetTitleNameForm::TSetTitleNameForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("SetTitleNameForm"));
    setWindowTitle(QStringLiteral("标题编辑修改窗口"));
    setFixedSize(300, 110);
    auto* label = new QLabel(QStringLiteral("标题名称"), this);
    label->move(24, 26);
    label->adjustSize();
    Edit1 = new TQXEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(84, 22, 180, 20);
    Edit1->setMaxLength(kTitleBytes);
    // The normal colour, also while focused.
    Edit1->setColor(QXFun::ColorFromRef(RunContext.EditColor));
    Edit1->setColorOnFocus(QXFun::ColorFromRef(RunContext.EditColor));
    Button_Save = new QPushButton(QStringLiteral("保存"), this);
    Button_Save->setObjectName(QStringLiteral("Button_Save"));
    // Auto-default is off for both buttons, so the dialog does not turn Enter into a press of
    // either.
    Button_Save->setAutoDefault(false);
    Button_Save->setGeometry(70, 66, 75, 25);
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setAutoDefault(false);
    Button_Close->setGeometry(155, 66, 75, 25);
    connect(Button_Save, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { Button_SaveClick(); }); });
    connect(Button_Close, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

void TSetTitleNameForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as after minimising; handling it would
    // move the dialog and overwrite what was typed.
    if (event->spontaneous()) return;
    CentreOnScreen(this);
    RunGuarded(this, [this] { FormShow(); });
}

void TSetTitleNameForm::keyPressEvent(QKeyEvent* event) {
    // QDialog would reject on Esc. The click takes the same guarded path as the mouse, so an empty
    // title is refused here too.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        Button_Save->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TSetTitleNameForm::FormShow() {
    // SecondTitle wins when both are filled; Button_SaveClick makes the same test, so text and
    // kind agree.
    Edit1->setText(SecondTitle.isEmpty() ? FirstTitle : SecondTitle);
    raise();
    activateWindow();
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TSetTitleNameForm::Button_SaveClick() {
    // Only what the edit can hold is stored, also when the text came in
    // longer than a user could type.
    const QString title = CodePage::LeftGbk(Edit1->text(), kTitleBytes).trimmed();
    // GBK takes two bytes for a Chinese character, so ten of them (20 bytes) are cut to nine.
    // Trimming comes after the cut, and a title of spaces alone is refused.
    if (title.isEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("必须输入标题"));
        Edit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    const TServiceKind kind = SecondTitle.isEmpty() ? TServiceKind::First : TServiceKind::Second;
    bool stored = false;
    try {
        stored = SetServiceKindTitle(kind, title);
    } catch (const Exception&) {
        stored = false;
    }
    if (!stored) {
        QXFun::ShowPrompt(QStringLiteral("设置保存错误"));
        return;
    }
    RecordKind::SetTitle(kind == TServiceKind::First ? FirstKindProfile() : SecondKindProfile(), title);
    PostKindCaptions();
    done(QDialog::Accepted);
}
