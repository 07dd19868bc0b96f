/*
 * Drives the choice windows, the routines that open them, the backup folder routines and the sort
 * clause builder through simulated clicks and keys. A modal call blocks its caller, so a test
 * queues a callback with WhenShown first and then makes the call; the callback runs inside the
 * window's event loop, reads or presses something, and so lets the call return. Messages and
 * questions land in a ScopedRecorder, whose texts are compared and whose answers list supplies the
 * replies. The backup tests also share a fixture that replaces the folder picker and keeps
 * settings and folders in a temporary directory.
 */
#include "TestSupport.h"

#include "core/RegistryUnit.h"
#include "core/RunContext.h"
#include "framework/folders/BackupFolderUnit.h"
#include "framework/search/ChoiceUnit.h"
#include "framework/folders/OpenDirFormUnit.h"
#include "framework/search/SelectItemFormUnit.h"
#include "framework/search/SelectItemQueryFormUnit.h"

#include "platform/Exceptions.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kMustChoose = QStringLiteral("必须选择一个选项");

// Runs `act` on the choice window once its modal loop is running; a window
// that `act` leaves open is closed so a failing test cannot hang.
void WhenShown(std::function<void(QDialog*)> act) {
    // A zero timer fires only once an event loop runs, so this has to be queued before the
    // blocking call. Whatever act captures by reference must live until that call returns, which
    // holds for locals of the calling test.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no modal window";
            return;
        }
        act(dialog);
        // The dialog can still be used here even if act has closed it, because exec() does not
        // return until this callback has finished.
        if (dialog->isVisible()) dialog->reject();
    });
}

template <typename Form>
void ClickOk(QDialog* d) {
    // Form has to be the class that the called routine really opens: the cast gives null for any
    // other class, and its result is used at once.
    QTest::mouseClick(qobject_cast<Form*>(d)->Button_ok, Qt::LeftButton);
}

// Looks the group up by object name, so one helper serves both window classes without knowing
// which of them is open.
TRadioGroup* GroupOf(QDialog* d) { return d->findChild<TRadioGroup*>(QStringLiteral("RadioGroup")); }

// A radio button answers clicks on its indicator and text, not on the rest of
// its row.
void ClickOption(QDialog* d, int index) {
    QRadioButton* b = GroupOf(d)->Button(index);
    // Eight pixels from the left edge at half height lies on the indicator. The index counts from
    // 0, so index 4 picks the fifth option, which the choice routines return as 5.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
}

}  // namespace

// ---- the windows ------------------------------------------------------------

TEST(ChoiceWindows, GroupHeightFollowsTheOptionCountAndTheFirstIsChecked) {
    // Up to four options both windows grow alike: 89, 113, 129. From five on the height levels
    // off, at 128 in the select window but 129 in the query window, which is why each has its own
    // column.
    const struct { int options; int selectHeight; int queryHeight; } cases[] = {
        {2, 89, 89}, {3, 113, 113}, {4, 129, 129}, {5, 128, 129}, {6, 128, 129},
    };
    for (const auto& c : cases) {
        // New windows for each case, because AddItem would otherwise add to the options of the
        // case before.
        TSelectItemForm select;
        TSelectItemQueryForm query;
        for (int i = 0; i < c.options; ++i) {
            select.RadioGroup->AddItem(QString::number(i));
            query.RadioGroup->AddItem(QString::number(i));
        }
        select.show();
        query.show();
        EXPECT_EQ(select.RadioGroup->height(), c.selectHeight) << c.options;
        EXPECT_EQ(query.RadioGroup->height(), c.queryHeight) << c.options;
        EXPECT_EQ(select.RadioGroup->ItemIndex(), 0) << c.options;
        EXPECT_EQ(query.RadioGroup->ItemIndex(), 0) << c.options;
    }
}

TEST(ChoiceWindows, DesignedLookAndCaller) {
    TSelectItemForm select;
    TSelectItemQueryForm query;
    EXPECT_EQ(select.windowTitle(), "打印选择窗口");
    EXPECT_EQ(query.windowTitle(), "打印选择窗口");
    EXPECT_EQ(select.size(), QSize(396, 188));
    EXPECT_EQ(query.size(), QSize(396, 193));
    EXPECT_EQ(select.RadioGroup->width(), 372);
    EXPECT_EQ(select.Button_ok->text(), "确定");
    EXPECT_EQ(query.Button_Close->text(), "关闭");
    // Each flag is tested as a single bit, so the other window flags are left open by this test.
    EXPECT_TRUE(query.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(select.windowFlags() & Qt::WindowCloseButtonHint);
    // A preset survives the show; the empty window shows without a choice.
    select.RadioGroup->AddItem("a");
    select.RadioGroup->AddItem("b");
    select.RadioGroup->setItemIndex(1);
    select.show();
    EXPECT_EQ(select.RadioGroup->ItemIndex(), 1);
    query.show();
    // -1 means that nothing is checked. This window has no options, so the rule that the first one
    // is checked on showing has nothing to act on.
    EXPECT_EQ(query.RadioGroup->ItemIndex(), -1);
}

TEST(ChoiceWindows, OkWithoutAChoicePromptsAndStaysOpen) {
    ScopedRecorder rec;
    TSelectItemForm select;
    TSelectItemQueryForm query;
    // Both pointers are cast to the common base because a braced list in a range loop needs one
    // element type.
    for (QDialog* d : {static_cast<QDialog*>(&select), static_cast<QDialog*>(&query)}) {
        TRadioGroup* group = GroupOf(d);
        group->AddItem("a");
        group->AddItem("b");
        d->show();
        // The choice is cleared after show(), since a window shown with options and no preset
        // checks the first one. Cleared earlier, OK would find index 0 and accept.
        group->setItemIndex(-1);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Button_ok")), Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        // A dialog that has not finished also reports Rejected, so together with the visibility
        // check this shows that OK did not accept it.
        EXPECT_EQ(d->result(), QDialog::Rejected);
    }
    EXPECT_EQ(rec->Texts(), QStringList({kMustChoose, kMustChoose}));
}

TEST(ChoiceWindows, EscConfirmsTheCheckedOption) {
    TSelectItemForm form;
    for (const char* o : {"a", "b", "c"}) form.RadioGroup->AddItem(o);
    form.RadioGroup->setItemIndex(2);
    WhenShown([](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    // QDialog normally rejects on Esc. This window has to accept instead, with the checked index 2
    // giving the number 3.
    EXPECT_EQ(form.exec(), QDialog::Accepted);
    EXPECT_EQ(form.ChosenNumber(), 3);
}

TEST(ChoiceWindows, QueryWindowCloseLeavesWithoutAChoice) {
    TSelectItemQueryForm form;
    form.RadioGroup->AddItem("a");
    form.RadioGroup->AddItem("b");
    WhenShown([](QDialog* d) {
        QTest::mouseClick(qobject_cast<TSelectItemQueryForm*>(d)->Button_Close, Qt::LeftButton);
    });
    // The first option is checked when the window opens, yet the Close button must still reject,
    // so a default choice is not mistaken for a confirmed one.
    EXPECT_EQ(form.exec(), QDialog::Rejected);
}

// ---- the choice routines ----------------------------------------------------

TEST(ChoiceRoutines, PresetIsCheckedAndOkReturnsItsNumber) {
    struct Seen {
        QString caption;
        // Starts at -2 because -1 is a real reading, for no option checked. A callback that never
        // ran can thus be told from an empty choice.
        int checked = -2;
        int options = 0;
    };
    struct Case {
        const char* name;
        // Wrapped in a function so that the window opens only when the loop calls it, after
        // WhenShown has been queued, and not while the table is being built.
        std::function<int()> call;
        int checked;  // 0-based, what the window opens with
        int options;
    };
    // Presets count from 1 and the checked index from 0: preset 2 checks index 1 and OK returns 2.
    // Preset 0 falls back to the first option. The four-option routine is given 3 but opens on
    // index 0, so it returns 1.
    const Case cases[] = {
        {"2/preset 2", [] { return ChooseOneOf2(2, "甲", "乙", "标题"); }, 1, 2},
        {"3/preset 0", [] { return ChooseOneOf3(0, "甲", "乙", "丙", "标题"); }, 0, 3},
        {"3/preset 3", [] { return ChooseOneOf3(3, "甲", "乙", "丙", "标题"); }, 2, 3},
        {"4/preset ignored", [] { return ChooseOneOf4(3, "甲", "乙", "丙", "丁", "标题"); }, 0, 4},
        {"5/preset 5", [] { return ChooseOneOf5(5, "1", "2", "3", "4", "5", "标题"); }, 4, 5},
        {"6", [] { return ChooseOneOf6("1", "2", "3", "4", "5", "6", "标题"); }, 0, 6},
    };
    for (const Case& c : cases) {
        Seen seen;
        // Everything is read before OK is pressed, while the window is certain to be open; seen
        // outlives the callback because c.call() blocks until the window is done.
        WhenShown([&seen](QDialog* d) {
            seen.caption = d->windowTitle();
            seen.checked = GroupOf(d)->ItemIndex();
            seen.options = GroupOf(d)->Count();
            ClickOk<TSelectItemForm>(d);
        });
        EXPECT_EQ(c.call(), c.checked + 1) << c.name;
        EXPECT_EQ(seen.caption, "标题") << c.name;
        EXPECT_EQ(seen.checked, c.checked) << c.name;
        EXPECT_EQ(seen.options, c.options) << c.name;
    }
}

TEST(ChoiceRoutines, OptionsStandInTheGivenOrder) {
    QStringList shown;
    WhenShown([&shown](QDialog* d) {
        shown = GroupOf(d)->Items();
        // Index 4 is the fifth text, so the routine must return 5. Together with the list compared
        // below, this ties the returned number to the order of the arguments.
        ClickOption(d, 4);
        ClickOk<TSelectItemForm>(d);
    });
    EXPECT_EQ(ChooseOneOf6("按销售日期排序", "按单据编号排序", "按优惠金额排序", "按实售金额排序", "按未付金额排序",
                           "按已付金额排序", "排序方式选择"),
              5);
    EXPECT_EQ(shown, QStringList({"按销售日期排序", "按单据编号排序", "按优惠金额排序", "按实售金额排序",
                                  "按未付金额排序", "按已付金额排序"}));
}

// The first call leaves the window untouched and expects 1. The other two click the last option,
// index 2 for 3 and index 3 for 4, so the result follows the click and not the default.
TEST(ChoiceRoutines, QueryChoicesStartOnTheFirstOption) {
    WhenShown([](QDialog* d) { ClickOk<TSelectItemQueryForm>(d); });
    EXPECT_EQ(ChooseQueryOf2("导出电子文档", "浏览电子文档", "操作选择窗口"), 1);
    WhenShown([](QDialog* d) {
        ClickOption(d, 2);
        ClickOk<TSelectItemQueryForm>(d);
    });
    EXPECT_EQ(ChooseQueryOf3("批量移动", "批量删除", "批量导入", "操作选择"), 3);
    WhenShown([](QDialog* d) {
        ClickOption(d, 3);
        ClickOk<TSelectItemQueryForm>(d);
    });
    EXPECT_EQ(ChooseQueryOf4("到期事务", "今日事务", "本周事务", "本月事务", "事务提醒范围选择"), 4);
}

// Options are numbered from 1, which leaves 0 free to mean that nothing was chosen. It is reached
// by the Close button, by closing the window, and by closing after a refused OK.
TEST(ChoiceRoutines, ClosingWithoutOkReturnsZero) {
    WhenShown([](QDialog* d) {
        QTest::mouseClick(qobject_cast<TSelectItemQueryForm*>(d)->Button_Close, Qt::LeftButton);
    });
    EXPECT_EQ(ChooseQueryOf3("a", "b", "c", "x"), 0);
    // Closing gives 0 although Esc on the same window class confirms the checked option, so the
    // two ways out have to be kept apart.
    WhenShown([](QDialog* d) { d->close(); });
    EXPECT_EQ(ChooseOneOf2(1, "a", "b", "x"), 0);
    // Created only now, so its list holds just what the last window says.
    ScopedRecorder rec;
    WhenShown([](QDialog* d) {
        GroupOf(d)->setItemIndex(-1);
        ClickOk<TSelectItemForm>(d);
        EXPECT_TRUE(d->isVisible());
        d->close();
    });
    EXPECT_EQ(ChooseOneOf3(1, "a", "b", "c", "x"), 0);
    EXPECT_EQ(rec->Texts(), QStringList({kMustChoose}));
}

// ---- the backup folder --------------------------------------------------------

namespace {

const QString kName = QString::fromLatin1(kRegBackupFolder);

// Gives each test its own settings, one folder that exists and one path that does not. A test sets
// picked to what the user would select, or leaves it empty for a cancelled picker, and reads picks
// to learn whether the picker was called.
class BackupFolder : public ::testing::Test {
protected:
    void SetUp() override {
        IsolateSettings(m_dir.filePath("settings"));
        ASSERT_TRUE(QDir().mkpath(Existing()));
        // The picker is a process-wide hook and this one captures the fixture, so the previous
        // picker is kept and put back in TearDown; otherwise later calls would reach a destroyed
        // object. It reads picked when called, so a test may change the answer between calls.
        m_previous = SetBackupFolderPicker([this] {
            ++picks;
            return picked;
        });
    }
    void TearDown() override { SetBackupFolderPicker(m_previous); }
    QString Existing() const { return m_dir.filePath("backup"); }
    QString Missing() const { return m_dir.filePath("gone"); }
    QString Stored() const { return Settings::ReadString(kName); }

    QString picked;
    int picks = 0;
    ScopedRecorder rec;

private:
    QTemporaryDir m_dir;
    BackupFolderPicker m_previous;
};

}  // namespace

TEST_F(BackupFolder, WithoutAskAStoredFolderIsUsedAsItIs) {
    Settings::WriteString(kName, Existing() + "/");
    EXPECT_EQ(GetBackupFolder(kName, false), Existing() + "/");
    EXPECT_EQ(picks, 0);
    EXPECT_TRUE(rec->entries.isEmpty());
}

TEST_F(BackupFolder, WithoutAskAndNoFolderTheUserMustPickOne) {
    picked = Existing();
    // The picker answers without a trailing slash, but the path that is returned and stored ends
    // in one.
    EXPECT_EQ(GetBackupFolder(kName, false), Existing() + "/");
    EXPECT_EQ(rec->Texts(), QStringList({"必须选择数据备份保存位置"}));
    EXPECT_EQ(Stored(), Existing() + "/");

    rec->Clear();
    // The first half stored a folder, which would now be returned without the picker being called.
    Settings::Remove(kName);
    picked.clear();
    EXPECT_EQ(GetBackupFolder(kName, false), "");
    EXPECT_EQ(Stored(), "");
}

TEST_F(BackupFolder, WithAskTheStoredFolderIsOfferedFirst) {
    Settings::WriteString(kName, "/old/");
    rec->answers = {true};
    // An accepted path comes back just as it was stored, and nothing in this test creates /old/.
    // Whether a folder exists is the concern of CheckBackupFolder.
    EXPECT_EQ(GetBackupFolder(kName, true), "/old/");
    EXPECT_EQ(rec->Texts(), QStringList({"是否备份文件保存到:\r/old/ ?"}));
    EXPECT_EQ(picks, 0);

    // A refusal leads on to the picker, and its folder replaces the stored one. This answer
    // already ends in a slash and does not get a second.
    rec->answers = {false};
    picked = Existing() + "/";
    EXPECT_EQ(GetBackupFolder(kName, true), Existing() + "/");
    EXPECT_EQ(Stored(), Existing() + "/");

    // Declined and then cancelled: no folder, the stored one stays.
    rec->answers = {false};
    picked.clear();
    EXPECT_EQ(GetBackupFolder(kName, true), "");
    EXPECT_EQ(Stored(), Existing() + "/");
}

TEST_F(BackupFolder, WithAskAndNoFolderThePickerOpensAtOnce) {
    picked = Existing();
    EXPECT_EQ(GetBackupFolder(kName, true), Existing() + "/");
    EXPECT_EQ(picks, 1);
    // With nothing stored there is no folder to ask about, and the notice shown when ask is false
    // is left out as well.
    EXPECT_TRUE(rec->entries.isEmpty());
}

TEST_F(BackupFolder, UnavailableKeyIsReportedAndGivesNoFolder) {
    QFile::remove(Settings::Location());
    // A directory now stands where the settings file belongs, so the read fails. That must not
    // pass for an empty value: the error is reported and the picker stays closed.
    ASSERT_TRUE(QDir().mkpath(Settings::Location()));
    EXPECT_EQ(GetBackupFolder(kName, false), "");
    EXPECT_EQ(rec->Texts(), QStringList({"数据备份保存位置读取错误"}));
    EXPECT_EQ(picks, 0);
}

TEST_F(BackupFolder, CheckKeepsAnExistingFolder) {
    EXPECT_EQ(CheckBackupFolder(kName, Existing() + "/", false), Existing() + "/");
    EXPECT_EQ(CheckBackupFolder(kName, Existing() + "/", true), Existing() + "/");
    EXPECT_TRUE(rec->entries.isEmpty());
}

TEST_F(BackupFolder, CheckWithoutChoosingAnewNamesTheMissingFolder) {
    // The path goes in with a trailing slash, but the message names it without one.
    EXPECT_EQ(CheckBackupFolder(kName, Missing() + "/", false), "");
    EXPECT_EQ(rec->Texts(),
              QStringList({"指定保存数据备份文件的路径是:" + Missing() + "\n\r此路径不存在,不能保存数据备份文件"}));
    EXPECT_EQ(picks, 0);
}

TEST_F(BackupFolder, CheckMayReplaceAMissingFolder) {
    const QString asked = "指定保存数据备份文件的路径是:" + Missing() + "\n\r此路径不存在,是否选择新的保存数据备份文件的路径 ?";
    const QString noNewFolder = "没有指定新的保存数据备份文件的路径\n\r不能备份数据";

    // Refusing the question and, in the next step, agreeing but cancelling the picker must end
    // alike: an empty result and the same two messages.
    rec->answers = {false};
    EXPECT_EQ(CheckBackupFolder(kName, Missing() + "/", true), "");
    EXPECT_EQ(rec->Texts(), QStringList({asked, noNewFolder}));

    rec->Clear();
    // picked is still empty, so the picker that opens after this yes counts as cancelled.
    rec->answers = {true};
    EXPECT_EQ(CheckBackupFolder(kName, Missing() + "/", true), "");
    EXPECT_EQ(rec->Texts(), QStringList({asked, noNewFolder}));
    EXPECT_EQ(Stored(), "");

    rec->Clear();
    rec->answers = {true};
    // Two trailing slashes are reduced to one, both in the result and in the setting.
    picked = Existing() + "//";
    EXPECT_EQ(CheckBackupFolder(kName, Missing() + "/", true), Existing() + "/");
    EXPECT_EQ(Stored(), Existing() + "/");
    EXPECT_EQ(rec->Texts(), QStringList({asked}));

    // A picked folder that does not exist is stored, but no backup is made.
    rec->Clear();
    rec->answers = {true};
    picked = Missing() + "/nowhere/";
    EXPECT_EQ(CheckBackupFolder(kName, Missing() + "/", true), "");
    // This message shows the picked path with its trailing slash, while the question before it
    // leaves the slash out.
    EXPECT_EQ(rec->Texts(), QStringList({asked, "选择的保存数据备份文件的路径是:" + picked +
                                                    "\n\r此路径不存在,不能保存数据备份文件"}));
    EXPECT_EQ(Stored(), picked);
}

TEST_F(BackupFolder, TheFolderDialogIsThePickerByDefault) {
    // Passing null selects the built-in folder dialog; TearDown still restores the picker saved in
    // SetUp.
    SetBackupFolderPicker(nullptr);
    WhenShown([this](QDialog* d) {
        auto* form = qobject_cast<TDirOpenForm*>(d);
        // A failed assertion leaves only this callback. WhenShown then rejects the window, so the
        // test goes on and does not hang.
        ASSERT_NE(form, nullptr);
        form->EditDirectory->setText(Existing());
        QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
    });
    EXPECT_EQ(GetBackupFolder(kName, true), Existing() + "/");
    EXPECT_EQ(Stored(), Existing() + "/");
}

// ---- sort choice ---------------------------------------------------------------

TEST(SortChoice, OffersTwelveOptionsAndBuildsTheClause) {
    QStringList captions, terms;
    // Fourteen pairs are two more than the window offers, so the last two must be dropped.
    for (int i = 1; i <= 14; ++i) {
        captions << QString("列%1").arg(i);
        terms << QString("COL_%1").arg(i);
    }
    int offered = 0, groupHeight = 0, windowHeight = 0;
    QString first;
    WhenShown([&](QDialog* d) {
        offered = GroupOf(d)->Count();
        groupHeight = GroupOf(d)->height();
        windowHeight = d->height();
        // value(0) gives an empty string for an empty list, so a window without options fails the
        // comparison and does not crash.
        first = GroupOf(d)->Items().value(0);
        ClickOption(d, 2);
        ClickOk<TSelectItemForm>(d);
    });
    // Index 2 is the third pair, so COL_3 gets the alias A and a dot in front. The clause starts
    // with a space and can be appended to a query directly.
    EXPECT_EQ(ChooseSortOrder(captions, terms, "A", "排序选择"), " ORDER BY A.COL_3");
    EXPECT_EQ(offered, 12);
    EXPECT_EQ(groupHeight, 166);
    // The window grows with its group: 252 high for twelve options, against the 188 it is designed
    // with.
    EXPECT_EQ(windowHeight, 252);
    EXPECT_EQ(first, "按列1排序");
    // Closing gives no clause and no word.
    ScopedRecorder rec;
    WhenShown([](QDialog* d) { d->reject(); });
    EXPECT_EQ(ChooseSortOrder(captions, terms, "", "排序选择"), "");
    EXPECT_TRUE(rec->entries.isEmpty());
}

TEST(SortChoice, RefusesTermsAndAliasesThatAreNoNamesAndSaysWhy) {
    // In the first two cases the bad term stands second, behind the option checked by default, so
    // terms must be checked before anything is chosen. In the third both terms are valid and only
    // the alias is refused, with a message of its own.
    const struct { QStringList terms; const char* alias; const char* message; } cases[] = {
        {{"X_NAME", "X; DROP TABLE T"}, "", "排序字段“X; DROP TABLE T”不是有效的列名，不能按日期排序"},
        {{"X_NAME", "X_DATE DESC, 1"}, "", "排序字段“X_DATE DESC, 1”不是有效的列名，不能按日期排序"},
        {{"X_NAME", "X_DATE"}, "A B", "表的别名“A B”不是有效的名称，不能排序"},
    };
    for (const auto& c : cases) {
        ScopedRecorder rec;
        // Refused before any window shows; one that shows is closed at once.
        bool shown = false;
        // WhenShown would not do here, since it reports a failure when there is no window, and
        // having none is the expected outcome.
        QTimer::singleShot(0, [&shown] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                shown = true;
                d->reject();
            }
        });
        EXPECT_THROW(ChooseSortOrder({"名称", "日期"}, c.terms, c.alias, "排序选择"), EAbort) << c.message;
        // The call throws without running an event loop, so the timer is still waiting. It has to
        // fire now, both to give shown a meaning and because it refers to a local of this
        // iteration.
        QCoreApplication::processEvents();
        EXPECT_FALSE(shown) << c.message;
        ASSERT_EQ(rec->entries.size(), 1) << c.message;
        EXPECT_EQ(rec->entries[0].kind, QXFun::MessageKind::Error);
        EXPECT_EQ(rec->entries[0].text, c.message);
    }
    // Captions past the twelfth are not offered, so their terms do not count.
    QStringList captions, terms;
    for (int i = 1; i <= 13; ++i) {
        captions << QString("列%1").arg(i);
        terms << (i == 13 ? QString("坏 列") : QString("COL_%1").arg(i));
    }
    WhenShown([](QDialog* d) { ClickOk<TSelectItemForm>(d); });
    // With an empty alias the column stands alone, without a dot in front.
    EXPECT_EQ(ChooseSortOrder(captions, terms, "", "排序选择"), " ORDER BY COL_1");
}

TEST(SortChoice, ChoicesFromTheFieldTableWithDescendingDates) {
    TestDatabase t;
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "CREATE TABLE SYS_X_FIELD_TABLE (FIELD_NAME TEXT, FIELD_DISPLAY_NAME TEXT, "
                                         "FIELD_ORDER_TYPE TEXT)"));
    // The third column decides what is offered: X_NOTE carries 否 and is left out of both lists.
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "INSERT INTO SYS_X_FIELD_TABLE VALUES ('X_NAME', '名称', '是'), "
                                         "('X_DATE', '日期', '是'), ('X_NOTE', '备注', '否')"));
    QStringList captions, terms;
    // The flag is read while the terms are built, so it has to be set before the call. It adds
    // DESC to the date column and leaves X_NAME alone.
    RunContext.DateDescending = true;
    SortChoicesFromFieldTable("SYS_X_FIELD_TABLE", captions, terms);
    EXPECT_EQ(captions, (QStringList{"名称", "日期"}));
    EXPECT_EQ(terms, (QStringList{"X_NAME", "X_DATE DESC"}));
    RunContext.DateDescending = false;
    // The lists still hold two entries each from the first call, and two are expected again, so
    // the routine replaces their contents.
    SortChoicesFromFieldTable("SYS_X_FIELD_TABLE", captions, terms);
    EXPECT_EQ(terms, (QStringList{"X_NAME", "X_DATE"}));
    WhenShown([](QDialog* d) { ClickOk<TSelectItemForm>(d); });
    // Pairs go by position alone, so the first caption now stands for X_DATE DESC. A single DESC
    // after a name is accepted as part of a term.
    EXPECT_EQ(ChooseSortOrder(captions, {"X_DATE DESC", "X_NAME"}, "", "排序选择"), " ORDER BY X_DATE DESC");
}

TEST(SortChoice, AListOfColumnsIsOneTerm) {
    WhenShown([](QDialog* d) { ClickOk<TSelectItemForm>(d); });
    // Each part between commas is a name with an optional DESC, so the whole list passes and is
    // written unchanged. In the refused term X_DATE DESC, 1 the second part is a number.
    EXPECT_EQ(ChooseSortOrder({"排列序号", "名称"}, {"X_ORDER_ID, X_ID DESC", "X_NAME"}, "", "排序选择"),
              " ORDER BY X_ORDER_ID, X_ID DESC");
}
