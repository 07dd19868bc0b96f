/*
 * Drives four small client dialogs over a test database: the region chooser, the region edit
 * dialog, the phone number filter and the birthday field chooser. RegionPicker and PhoneFilter
 * fill their tables after ClientTest::SetUp. The region dialogs are shown directly and then
 * clicked. The phone and birthday dialogs open inside BuildPhoneFilter and ChooseBirthdayField,
 * which return after the dialog has closed, so their answers are queued with WhenModal before the
 * call. Refusal messages are read back from rec, and the outcome from dialog results, output
 * arguments and stored settings.
 */
#include "ClientTestSupport.h"

#include "clients/ClientServices.h"
#include "clients/SelectClientPhoneFormUnit.h"
#include "clients/SelectClientRegionFormUnit.h"
#include "clients/SetClientFormUnit.h"
#include "clients/SetClientRegionFormUnit.h"
#include "core/QXFunTrees.h"
#include "core/SettingTablesUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/trees/QXTreeViewUnit.h"

#include "platform/Exceptions.h"

#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>

#include <tuple>

namespace {

// The picker is a member, so it is built before SetUp has inserted a single region. Whatever the
// tree shows was therefore read when it was shown or later, not in its constructor.
class RegionPicker : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        // Two top regions, a branch down to the fifth level, and a cycle
        // that hangs from nothing.
        for (const auto& [id, prior, name, order] :
             std::initializer_list<std::tuple<const char*, const char*, const char*, int>>{
                 {"R1", "G001", "华东", 1}, {"R2", "G001", "华北", 2}, {"R12", "R1", "江苏", 2},
                 {"R11", "R1", "上海", 1},  {"R111", "R11", "浦东", 1}, {"R1111", "R111", "陆家嘴", 1},
                 {"R11111", "R1111", "世纪大道", 1}, {"R111111", "R11111", "一号", 1},
                 {"C1", "C2", "环一", 1}, {"C2", "C1", "环二", 1}, {"C3", "C3", "自环", 1}})
            Exec("INSERT INTO QX_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, ORDER_ID) "
                 "VALUES (?, ?, ?, ?)",
                 {id, prior, QString::fromUtf8(name), order});
        // Comes after the inserts because the tree is filled from the table at this point. A top
        // region inserted later stays out of it until the tree is cleared and shown again.
        picker.show();
    }
    // Walks the nodes the tree holds at this moment, opened or not, and compares their
    // identifiers. A region that has not been loaded gives null just like one that does not exist,
    // so the tests expand the parents first.
    QTreeWidgetItem* Find(const QString& id) {
        for (QTreeWidgetItemIterator it(picker.QXTreeView); *it; ++it)
            if (picker.QXTreeView->GetNodeId(*it) == id) return *it;
        return nullptr;
    }
    // Takes the direct children in display order, so a comparison checks the sorting as well as
    // the names. The node must not be null.
    static QStringList Children(QTreeWidgetItem* node) {
        QStringList c;
        for (int i = 0; i < node->childCount(); ++i) c << node->child(i)->text(0);
        return c;
    }
    // Sets the current item, which is how the form learns of a choice. ASSERT_TRUE returns from
    // this helper alone: after a missing node the calling test goes on with the old selection and
    // a recorded failure.
    void Choose(const QString& id) {
        QTreeWidgetItem* node = Find(id);
        ASSERT_TRUE(node) << id.toStdString();
        picker.QXTreeView->setCurrentItem(node);
    }
    // Cancel hides the picker too, so being hidden does not prove acceptance and the result is
    // checked with it.
    bool Accepted() const { return picker.isHidden() && picker.result() == QDialog::Accepted; }

    TSelectClientRegionForm picker;
};

}  // namespace

TEST_F(RegionPicker, LoadsTheTopNodeAndItsRegionsAndRefusesTheTopNode) {
    EXPECT_EQ(picker.windowTitle(), "客户区域选择窗口");
    EXPECT_EQ(picker.size(), QSize(474, 418));
    ASSERT_EQ(picker.QXTreeView->topLevelItemCount(), 1);
    QTreeWidgetItem* root = picker.QXTreeView->topLevelItem(0);
    EXPECT_EQ(root->text(0), "客户区域");
    EXPECT_EQ(picker.QXTreeView->currentItem(), root);
    // The load's own selection is no choice.
    EXPECT_EQ(picker.RegionId, "G001");
    EXPECT_EQ(picker.RegionName, "客户区域");
    EXPECT_EQ(Children(root), QStringList({"华东", "华北"}));
    // The top node is still current here, so 确定 has to refuse with a message and leave the window
    // open.
    picker.Button_ok->click();
    EXPECT_EQ(rec->Texts(), QStringList{"必须选择一个客户区域节点"});
    EXPECT_TRUE(picker.isVisible());
    // The cycle hangs from no region below the top node: it never shows,
    // and its path ends.
    EXPECT_EQ(Find("C1"), nullptr);
    EXPECT_EQ(Find("C3"), nullptr);
    // C1 and C2 name each other as parent, so a climb that waited for the top node would go round
    // for good. That the call returns at all is part of the check.
    EXPECT_FALSE(QXFun::GetRegionPath("C1").isEmpty());
}

TEST_F(RegionPicker, ChoosesARegionByOkEscOrDoubleClick) {
    Find("R1")->setExpanded(true);
    // R12 was inserted before R11, but their ORDER_ID values are 2 and 1, so 上海 has to come first.
    EXPECT_EQ(Children(Find("R1")), QStringList({"上海", "江苏"}));
    Choose("R11");
    EXPECT_EQ(picker.RegionId, "R11");
    EXPECT_EQ(picker.RegionName, "上海");
    picker.Button_ok->click();
    EXPECT_TRUE(Accepted());

    picker.show();
    // The tree is kept between showings; each showing selects its top node.
    EXPECT_TRUE(Find("R1")->isExpanded());
    EXPECT_EQ(picker.QXTreeView->currentItem(), picker.QXTreeView->topLevelItem(0));
    Choose("R12");
    // Escape in the tree accepts the selection here, where a plain QDialog would reject.
    QTest::keyClick(picker.QXTreeView, Qt::Key_Escape);
    EXPECT_TRUE(Accepted());
    EXPECT_EQ(picker.RegionName, "江苏");

    picker.show();
    Choose("R2");
    // The signal is emitted by hand and moves no selection, so Choose has to make R2 current
    // first, as the first click of a real double click would.
    emit picker.QXTreeView->itemDoubleClicked(Find("R2"), 0);
    EXPECT_TRUE(Accepted());
    EXPECT_EQ(picker.RegionId, "R2");

    picker.show();
    Choose("R11");
    picker.Button_Close->click();
    EXPECT_EQ(picker.result(), QDialog::Rejected);
    EXPECT_EQ(picker.RegionId, "R11");  // the last selection, after Cancel too
}

TEST_F(RegionPicker, TheFourthLevelListsItsChildrenWithoutExpandButtons) {
    // Opened from the outside in, so that each Find runs with the parent already expanded.
    for (const char* id : {"R1", "R11", "R111", "R1111"}) Find(id)->setExpanded(true);
    QTreeWidgetItem* fourth = Find("R1111");
    ASSERT_TRUE(fourth);
    // The top node counts as level 0, so R1 is 1, R11 is 2, R111 is 3 and R1111 is 4.
    EXPECT_EQ(TQXTreeView::Level(fourth), 4);
    EXPECT_EQ(Children(fourth), QStringList{"世纪大道"});
    // The fifth level has a child of its own but shows no expand button.
    EXPECT_EQ(Find("R11111")->childCount(), 0);
    QTreeWidgetItem* east = Find("R1");
    // The folder image follows the expanded state both ways: open now, closed again after the
    // collapse below.
    EXPECT_EQ(picker.QXTreeView->ImageIndex(east), TQXTreeView::OpenFolder);
    east->setExpanded(false);
    EXPECT_EQ(picker.QXTreeView->ImageIndex(east), TQXTreeView::ClosedFolder);
}

TEST_F(RegionPicker, ARegionAddedShowsAfterTheTreeIsCleared) {
    Exec("INSERT INTO QX_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, ORDER_ID) "
         "VALUES ('R3', 'G001', '华南', 3)");
    picker.hide();
    picker.show();
    EXPECT_EQ(Children(picker.QXTreeView->topLevelItem(0)), QStringList({"华东", "华北"}));
    // Hiding and showing alone reuses the existing nodes, as the unchanged list above proves. An
    // emptied tree makes the next showing read the table again, and R3 then comes last by its
    // ORDER_ID of 3.
    picker.QXTreeView->ClearAll();
    picker.hide();
    picker.show();
    EXPECT_EQ(Children(picker.QXTreeView->topLevelItem(0)), QStringList({"华东", "华北", "华南"}));
}

TEST_F(ClientTest, RegionDialogNeedsTheOrderNumberFirstThenTheName) {
    TSetClientRegionForm d;
    // The dialog is already built at this point, so the name edit has to pick up the input method
    // name when it is shown.
    RunContext.ImeName = "拼音";
    d.show();
    EXPECT_EQ(d.windowTitle(), "客户区域编辑窗口");
    EXPECT_EQ(d.focusWidget(), d.QXEdit_CLIENT_REGION_NAME);
    EXPECT_EQ(d.QXEdit_CLIENT_REGION_NAME->ImeName(), "拼音");
    // Both fields are left without content so that the single message tells which one is checked
    // first. Two blanks count as no order number.
    d.QXEdit_ORDER_ID->setText("  ");
    d.QXEdit_CLIENT_REGION_NAME->setText("");
    d.Button_ok->click();
    EXPECT_EQ(rec->Texts(), QStringList{"必须有排列序号"});
    // A refusal also moves the focus to the field that has to be filled, here away from the name
    // edit that had it on opening.
    EXPECT_EQ(d.focusWidget(), d.QXEdit_ORDER_ID);
    d.QXEdit_ORDER_ID->setText("3");
    QTest::keyClick(d.QXEdit_ORDER_ID, Qt::Key_Escape);  // Esc saves
    EXPECT_EQ(rec->Texts().last(), "必须有客户区域");
    EXPECT_EQ(d.focusWidget(), d.QXEdit_CLIENT_REGION_NAME);
    EXPECT_TRUE(d.isVisible());
    d.QXEdit_CLIENT_REGION_NAME->setText("华南");
    d.Button_ok->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // Enter moves on; the order number takes two digits.
    d.show();
    d.QXEdit_ORDER_ID->clear();
    d.QXEdit_ORDER_ID->setFocus();
    // Traced by key: 1 is taken, x is refused as no digit, 2 is taken, and 3 is refused because
    // two digits are already there, which leaves "12".
    QTest::keyClicks(d.QXEdit_ORDER_ID, "1x23");
    EXPECT_EQ(d.QXEdit_ORDER_ID->text(), "12");
    QTest::keyClick(d.QXEdit_ORDER_ID, Qt::Key_Return);
    EXPECT_EQ(d.focusWidget(), d.QXEdit_CLIENT_REGION_NAME);
    d.Button_Close->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

namespace {

// Holds five clients whose phones are two numbers, one number, digits without a dash, a number
// with a quote, and nothing. The tests run the built condition against these rows, so they check
// which clients it finds as well as its text.
class PhoneFilter : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        struct Client {
            const char* record;
            const char* id;
            const char* phone;
        };
        // CLIENT_PHONE_NEW gets the phones with a blank in front, and the trailing blank is
        // trimmed afterwards: "021-5551 13900001111" is stored as " 021-5551 13900001111". Each
        // number thus has a blank before it, and after it either a blank or the end of the value.
        // Those two endings are why the condition has two LIKE terms. The empty phone of K5 ends
        // up empty again.
        for (const Client& c : {Client{"1", "K1", "021-5551 13900001111"}, Client{"2", "K2", "13900001111"},
                                Client{"3", "K3", "0215551"}, Client{"4", "K4", "1'2 77"}, Client{"5", "K5", ""}})
            Exec("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ID, CLIENT_PHONE, CLIENT_PHONE_NEW) "
                 "VALUES (?, ?, ?, ?)",
                 {c.record, c.id, c.phone, QStringLiteral(" ") + QLatin1String(c.phone) + QStringLiteral(" ")});
        // The database keeps no trailing blanks.
        Exec("UPDATE QX_CLIENT_TABLE SET CLIENT_PHONE_NEW = rtrim(CLIENT_PHONE_NEW)");
    }
    // Types the number into the phone chooser and confirms.
    int Filter(const QString& number, QString& value, TSqlCondition& condition, const QString& alias = {}) {
        // Queued before BuildPhoneFilter, because that call does not return until its dialog is
        // closed. Capturing by reference is fine, since the handler runs while this function is
        // still waiting.
        auto ran = WhenModal([&](QWidget* w) {
            auto* d = qobject_cast<TSelectClientPhoneForm*>(w);
            ASSERT_TRUE(d);
            EXPECT_EQ(d->windowTitle(), "电话号码输入窗口");
            d->QXEdit1->setText(number);
            d->Button_ok->click();
        });
        const int result = BuildPhoneFilter(value, condition, alias);
        // Catches a filter that returned without opening its dialog, which the result alone would
        // not reveal.
        EXPECT_TRUE(*ran);
        return result;
    }
    // Uses the condition as a caller would: its text goes into the WHERE clause and its values are
    // bound by position, so params must follow the order of the question marks. The alias must be
    // the one the condition was built with, because it is also given to the table here.
    QStringList Clients(const QString& where, const QVariantList& params, const QString& alias = {}) {
        QSqlQuery q(t.Db().Connection());
        q.prepare("SELECT " + (alias.isEmpty() ? QString() : alias + ".") + "CLIENT_ID FROM QX_CLIENT_TABLE " + alias +
                  " WHERE " + where + " ORDER BY 1");
        for (const QVariant& p : params) q.addBindValue(p);
        // A statement that fails is reported with the database's message and then yields an empty
        // list, as there are no rows to step through.
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        QStringList ids;
        while (q.next()) ids << q.value(0).toString();
        return ids;
    }
};

}  // namespace

TEST_F(PhoneFilter, FindsANumberAsABlankSeparatedWordOfTheStoredPhones) {
    struct Case {
        const char* number;
        QStringList clients;
    };
    // "021" finds nobody because in K1 the next character is a dash and in K3 another digit,
    // neither of them a blank nor the end. For the same reason "0215551" finds K3 but not K1,
    // whose stored number has the dash.
    const Case cases[] = {
        {"13900001111", {"K1", "K2"}},  // second of two (the end), and alone
        {" 021-5551 ", {"K1"}},          // the first of two, trimmed
        {"021", {}},                     // the first digits of a number
        {"0215551", {"K3"}},
        {"1'2", {"K4"}},  // a quote is a character like any other
    };
    for (const Case& c : cases) {
        QString value;
        TSqlCondition condition;
        ASSERT_EQ(Filter(QString::fromUtf8(c.number), value, condition), 0) << c.number;
        EXPECT_EQ(value, QString::fromUtf8(c.number).trimmed());
        // The text is the same for each number. The number itself travels in the parameters, so
        // the quote in "1'2" cannot end an SQL literal.
        EXPECT_EQ(condition.text, "(CLIENT_PHONE_NEW LIKE ? OR CLIENT_PHONE_NEW LIKE ?)");
        EXPECT_EQ(Clients(condition.text, condition.params), c.clients) << c.number;
    }
}

TEST_F(PhoneFilter, TheAliasNamesBothTermsAndTheConditionJoinsSafely) {
    QString value;
    TSqlCondition condition;
    ASSERT_EQ(Filter("13900001111", value, condition, "B"), 0);
    // The outer parentheses belong to the contract. AND binds tighter than OR, so without them a
    // term put in front would restrict just the first LIKE, and the second could bring in other
    // clients.
    EXPECT_EQ(condition.text, "(B.CLIENT_PHONE_NEW LIKE ? OR B.CLIENT_PHONE_NEW LIKE ?)");
    EXPECT_EQ(Clients(condition.text, condition.params, "B"), QStringList({"K1", "K2"}));
    // Joined behind another term, the two LIKE terms stay together.
    EXPECT_EQ(Clients("B.CLIENT_ID = ? and " + condition.text, QVariantList{"K2"} + condition.params, "B"),
              QStringList{"K2"});
}

// The bad alias at the end is tried with no answer queued for a dialog, so the exception has to
// come before one opens.
TEST_F(PhoneFilter, CancelLeavesValueAndConditionAndABlankNumberIsRefused) {
    QString value = "typed";
    // Value and condition start out filled, so that a cancelled dialog that cleared or replaced
    // them would be noticed.
    TSqlCondition condition{"X = ?", {1}};
    auto ran = WhenModal([&](QWidget* w) {
        auto* d = qobject_cast<TSelectClientPhoneForm*>(w);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->focusWidget(), d->QXEdit1);
        d->QXEdit1->setText("   ");
        d->Button_ok->click();
        EXPECT_EQ(rec->Texts(), QStringList{"必须输入要查找的电话号码"});
        EXPECT_TRUE(d->isVisible());
        QTest::keyClick(d->QXEdit1, Qt::Key_Escape);  // Esc presses 确定
        // The first refusal is still recorded, so a second entry proves that Escape went through
        // the same check as the button.
        EXPECT_EQ(rec->Texts().size(), 2);
        EXPECT_TRUE(d->isVisible());
        d->Button_Close->click();
    });
    // Cancel answers 1 where a confirmed number answers 0, which is how callers tell them apart.
    EXPECT_EQ(BuildPhoneFilter(value, condition, {}), 1);
    EXPECT_TRUE(*ran);
    EXPECT_EQ(value, "typed");
    EXPECT_EQ(condition.text, "X = ?");
    // An alias that is no name never reaches a statement.
    EXPECT_THROW(BuildPhoneFilter(value, condition, "B; DROP"), Exception);
}

namespace {

// The menu list gathers what the callback is told over all runs of a test, so expected values are
// the whole history and not just the last call.
class BirthdayField : public ClientTest {
protected:
    // Runs the procedure with `choose` picking the entry shown at that index
    // (-1: none chosen); answers whether the dialog came up.
    bool Run(int choose, QStringList* offered = nullptr) {
        auto ran = WhenModal([&](QWidget* w) {
            auto* d = qobject_cast<TSetClientForm*>(w);
            ASSERT_TRUE(d);
            EXPECT_EQ(d->windowTitle(), "生日字段选择设置窗口");
            if (offered)
                for (int i = 0; i < d->QXComboBox1->count(); ++i) *offered << d->QXComboBox1->itemText(i);
            // Each opening starts without a selection, even when a birthday field was stored by an
            // earlier run. Confirming at once therefore means that none is chosen.
            EXPECT_EQ(d->QXComboBox1->currentIndex(), -1);
            if (choose >= 0) d->QXComboBox1->setCurrentIndex(choose);
            d->Button_ok->click();
        });
        ChooseBirthdayField(nullptr, [this](bool visible) { menu << visible; });
        // Reads the flag after the procedure has returned. It is still false when the procedure
        // ended without opening a dialog.
        return *ran;
    }
    QList<bool> menu;
};

}  // namespace

TEST_F(BirthdayField, WithoutADateColumnTheReminderGoesOffAndNoDialogComes) {
    // Starts at 是 so that the switch to 否 is a visible change.
    SetSetting(kBirthdayReminderKey, "是");
    EXPECT_FALSE(Run(0));
    // Lets events that are still pending run before the messages are compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(rec->Texts(), QStringList{"客户资料没有日期字段,不能设置客户生日提醒"});
    EXPECT_EQ(GetSettingValue(kBirthdayReminderKey), "否");
    EXPECT_EQ(menu, QList<bool>{false});
}

TEST_F(BirthdayField, AChosenDateColumnBecomesTheBirthdayAndTheEmptyEntryTurnsItOff) {
    // The second row has the lower FIELD_ORDER, 9 against 12, so the dialog lists 入会日期 first and
    // index 1 is DATE_FIELD2. Two empty entries follow at indexes 2 and 3.
    Exec("INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_ORDER) VALUES "
         "('DATE_FIELD2', '生日', 'Date', 12), ('DATE_FIELD1', '入会日期', 'Date', 9)");
    QStringList offered;
    ASSERT_TRUE(Run(1, &offered));
    EXPECT_EQ(offered, QStringList({"入会日期", "生日", "", ""}));
    EXPECT_EQ(GetSettingValue(kBirthdayFieldKey), "DATE_FIELD2");
    EXPECT_EQ(GetSettingValue(kBirthdayReminderKey), "是");
    // The choice must reach the running program as well as the stored setting.
    EXPECT_EQ(RunContext.BirthdayField, "DATE_FIELD2");
    EXPECT_EQ(menu, QList<bool>{true});
    // Index 2 is the first empty entry. It turns the reminder off but leaves the stored field
    // name, and choosing nothing at all does the same below.
    ASSERT_TRUE(Run(2));
    EXPECT_EQ(GetSettingValue(kBirthdayReminderKey), "否");
    EXPECT_EQ(GetSettingValue(kBirthdayFieldKey), "DATE_FIELD2");
    ASSERT_TRUE(Run(-1));
    EXPECT_EQ(GetSettingValue(kBirthdayReminderKey), "否");
    EXPECT_EQ(menu, QList<bool>({true, false, false}));
    EXPECT_TRUE(rec->entries.isEmpty());
}
