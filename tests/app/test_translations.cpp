#include "TestSupport.h"

#include "app/Translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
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

// Under a locale that is not Chinese, what Qt's own windows take from the
// locale is Chinese too: the types the file dialog lists for a folder and
// for a file of unknown kind, and the calendar's month.
TEST(QtTranslations, QtWindowsSpeakChineseUnderAnotherLocale) {
    struct Restore {
        QLocale was;
        ~Restore() { QLocale::setDefault(was); }
    } restore{QLocale()};
    QLocale::setDefault(QLocale::c());
    ASSERT_TRUE(InstallQtTranslations());
    UseChineseLocale();

    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    QFile file(dir.filePath("data.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x01\x02\x03", 3);
    file.close();
    QFileSystemModel model;
    const QModelIndex root = model.setRootPath(dir.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount(root) == 2; }));
    const auto type = [&](const char* name) {
        return model.index(model.index(dir.filePath(QString::fromLatin1(name))).row(), 2, root).data().toString();
    };
    EXPECT_EQ(type("folder"), "文件夹");
    EXPECT_EQ(type("data.bin"), "未知");

    QCalendarWidget calendar;
    calendar.setSelectedDate(QDate(2026, 12, 27));
    auto* month = calendar.findChild<QToolButton*>("qt_calendar_monthbutton");
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), "十二月");
}
