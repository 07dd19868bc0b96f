#include "TestSupport.h"

#include "app/Translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

struct ShownBox {
    QString caption;
    QStringList buttons;  // in the box's own order, mnemonics left in
};

// Shows a box through the real presenter; a timer reads the box once it is
// up and presses the button with the given role, so nothing waits for a
// person.
ShownBox ShowAndRead(const std::function<void()>& show, QMessageBox::ButtonRole press) {
    ShownBox seen;
    bool found = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        found = true;
        seen.caption = box->windowTitle();
        for (QAbstractButton* b : box->buttons()) seen.buttons << b->text();
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == press) b->click();
        if (box->isVisible()) box->reject();
    });
    show();
    EXPECT_TRUE(found) << "no message box was shown";
    return seen;
}

QStringList Sorted(QStringList l) {
    l.sort();
    return l;
}

}  // namespace

TEST(QtTranslations, MessageBoxButtonsSpeakChinese) {
    ASSERT_TRUE(InstallQtTranslations());
    bool answer = true;
    const ShownBox question = ShowAndRead([&] { answer = QXFun::AskYesNo("是否继续"); }, QMessageBox::NoRole);
    EXPECT_FALSE(answer);
    EXPECT_EQ(question.caption, "提示信息");
    EXPECT_EQ(Sorted(question.buttons), Sorted({"是(&Y)", "否(&N)"}));

    const ShownBox prompt = ShowAndRead([] { QXFun::ShowPrompt("已完成"); }, QMessageBox::AcceptRole);
    EXPECT_EQ(prompt.buttons, QStringList{"确定"});

    answer = false;
    const ShownBox confirm = ShowAndRead([&] { answer = QXFun::AskOkCancel("请插入"); }, QMessageBox::AcceptRole);
    EXPECT_TRUE(answer);
    EXPECT_EQ(Sorted(confirm.buttons), Sorted({"确定", "取消"}));
}

TEST(QtTranslations, FileDialogSpeaksChinese) {
    ASSERT_TRUE(InstallQtTranslations());
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QStringList texts;
    for (QAbstractButton* b : buttons->buttons()) texts << b->text();
    EXPECT_EQ(Sorted(texts), Sorted({"打开(&O)", "取消"}));
}
