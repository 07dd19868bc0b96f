/*
 * Drives the client list window through its region menu, move button, settings button and
 * related-record buttons, then compares the recorded messages, the stored rows and what the window
 * shows. Each answer to a dialog is armed before the trigger or click that opens it, because that
 * call comes back with the dialog already answered. Tests that change rights, the administrator
 * flag or the registered openers build the window anew through Open() before looking at the
 * effect. The message recorder and the statement log gather across steps, so tests clear them
 * before a step they want to judge by itself.
 */
#include "ClientTestSupport.h"
#include "ClientWindowSupport.h"

#include "clients/ClientFormUnit.h"
#include "clients/ClientServices.h"
#include "clients/SelectClientRegionFormUnit.h"
#include "clients/SetClientFieldFormUnit.h"
#include "clients/SetClientFormUnit.h"
#include "clients/SetClientRegionFormUnit.h"
#include "core/SettingTablesUnit.h"
#include "framework/attachments/AttachmentFormsUnit.h"
#include "framework/forms/MainCaptionUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/grid/QXNDBGridUnit.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <functional>

namespace {

// Answers the region dialog with the order number and name (empty: the
// proposed one kept); `seenOrder` gets what it proposed.
void AnswerRegion(const QString& order, const QString& name, QString* seenOrder = nullptr, bool save = true) {
    // The strings are copied into the handler, but `seenOrder` is copied as a pointer: the
    // variable behind it must still exist when the dialog comes up.
    WhenUp<TSetClientRegionForm>([=](TSetClientRegionForm* d) {
        if (seenOrder) *seenOrder = d->QXEdit_ORDER_ID->text();
        // The proposed number is read before this line replaces it, so a test can check the
        // proposal and still save another number.
        if (!order.isEmpty()) d->QXEdit_ORDER_ID->setText(order);
        d->QXEdit_CLIENT_REGION_NAME->setText(name);
        if (save) d->Button_ok->click();
        else d->Button_Close->click();
    });
}

// Answers the region picker with the node of the id.
void PickRegion(const QString& id) {
    WhenUp<TSelectClientRegionForm>([=](TSelectClientRegionForm* p) {
        // The top node is opened before the search for the id. No deeper node is opened, so this
        // helper is meant for regions directly under G001.
        for (const char* open : {"G001"}) FindNode(p->QXTreeView, open)->setExpanded(true);
        SelectNode(p->QXTreeView, id);
        p->Button_ok->click();
    });
}

// Stands in for the main window: keeps the birthday entry's state.
class MainCatcher : public QWidget {
public:
    // One value for each birthday entry message, in order of arrival; the tests compare the whole
    // history and so also notice a message too many.
    QList<bool> entries;

protected:
    bool event(QEvent* e) override {
        // The type is compared first because the static_cast below checks nothing itself. The
        // event goes on to QWidget in either case.
        if (e->type() == TQXBirthdayEntryMessage::EventType())
            entries << static_cast<TQXBirthdayEntryMessage*>(e)->Visible();
        return QWidget::event(e);
    }
};

// Fixture for the commands of one client window, which it owns through `form`; the helpers below
// work on the window opened last.
class ClientCommands : public ClientWindowTest {
protected:
    // The window goes before the openers are forgotten. The openers live outside the fixture, and
    // some hold references to a test's local variables, so they must not stay registered for the
    // next test.
    ~ClientCommands() override {
        form.reset();
        ForgetClientRecordOpeners();
    }
    // Destroys the previous window before building the next, so pointers taken from the old one
    // are dead afterwards. The answer is armed before Create because the choice comes up while the
    // window is being built. The returned pointer stays owned by `form`.
    TClientForm* Open(int option = 1) {
        form.reset();
        AnswerChoice(option);
        form.reset(TForm::Create<TClientForm>());
        form->show();
        return form.get();
    }
    void Select(const QString& id) { SelectNode(form->QXTreeView, id); }
    // Needed before selecting a region below one that is still closed: a closed node holds a
    // placeholder instead of its real children.
    void Expand(const QString& id) { FindNode(form->QXTreeView, id)->setExpanded(true); }
    // Looks the action up by object name, not by caption. An unknown name gives a null pointer,
    // which the callers use without a check.
    QAction* Item(const char* name) { return form->PopupMenu1->findChild<QAction*>(name); }
    QString Region(const QString& id, const char* column = "CLIENT_REGION_NAME") {
        // A column name cannot be a bound parameter, so it is pasted into the statement while the
        // id is bound. A region that no longer exists reads as an empty string.
        return Get(QString("SELECT %1 FROM QX_CLIENT_REGION_TABLE WHERE CLIENT_REGION_ID = ?").arg(column), {id});
    }
    void Browse(int program, const char* browse) {
        // All the other rights are granted, so a refusal afterwards can come from the browse right
        // alone. Replacing lets a test turn the same program off and later on again.
        Exec("INSERT OR REPLACE INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
             "DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES "
             "('0001', 1, ?, '是', '是', '是', ?, '是', '是', '是')",
             {program, browse});
    }

    std::unique_ptr<TClientForm> form;
};

}  // namespace

// ---- the region menu -------------------------------------------------------------

TEST_F(ClientCommands, AddingProposesTheLargestOrderOfAllAndRefusesASiblingsNumber) {
    AddRegion("A", "G001", "东区", 1);
    // The largest number sits one level deeper than the region about to be added: 7 here gives the
    // proposal 8, while counting just the children of G001 would give 2.
    AddRegion("A1", "A", "一街", 7);
    Open();
    // The picker holds its tree: the add makes it read the tree again.
    TSelectClientRegionForm* picker = form->RegionPicker();
    picker->LoadRegionTree();
    ASSERT_GT(picker->QXTreeView->topLevelItemCount(), 0);
    EXPECT_TRUE(Item("MenuItem1")->isEnabled());

    QString proposed;
    // The apostrophe is deliberate: it would end the literal early in a statement that pasted the
    // name in unescaped.
    AnswerRegion(QString(), "北'区", &proposed);
    Item("MenuItem1")->trigger();
    EXPECT_EQ(proposed, "8");
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
    const QString id = Get("SELECT CLIENT_REGION_ID FROM QX_CLIENT_REGION_TABLE WHERE CLIENT_REGION_NAME = ?", {"北'区"});
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(Region(id, "PRIOR_ID"), "G001");
    EXPECT_EQ(Region(id, "ORDER_ID"), "8");
    EXPECT_EQ(Region(id, "CREATE_NAME"), "张三");
    ASSERT_TRUE(FindNode(form->QXTreeView, id));
    EXPECT_EQ(FindNode(form->QXTreeView, id)->text(0), "北'区");
    // An emptied tree is the sign that the picker will read the regions again. The assertion
    // before the add made sure it was filled, so zero means something here.
    EXPECT_EQ(picker->QXTreeView->topLevelItemCount(), 0);

    // A sibling's number is refused and nothing is added.
    AnswerRegion("1", "南区");
    Item("MenuItem1")->trigger();
    EXPECT_EQ(rec->Texts(), QStringList{"序号重复"});
    // Three rows are A, A1 and the region added first. The refused one must also leave the region
    // query out of its edit state, or the next add would start on top of it.
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_CLIENT_REGION_TABLE"), "3");
    EXPECT_FALSE(form->QyClientRegion->Editing());
    EXPECT_EQ(ChildCaptions(FindNode(form->QXTreeView, "G001")), (QStringList{"东区", "北'区"}));

    // Closing the dialog adds nothing; below a region the number is free.
    rec->Clear();
    AnswerRegion(QString(), "无", nullptr, false);
    Item("MenuItem1")->trigger();
    Select("A");
    // Number 1 is taken by A under G001, but below A the one sibling, A1, has 7. Uniqueness is per
    // parent, so this add goes through.
    AnswerRegion("1", "二街");
    Item("MenuItem1")->trigger();
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_CLIENT_REGION_TABLE"), "4");
    EXPECT_EQ(Get("SELECT PRIOR_ID FROM QX_CLIENT_REGION_TABLE WHERE CLIENT_REGION_NAME = '二街'"), "A");
}

TEST_F(ClientCommands, AnOrderNumberThatIsNoNumberLeavesNoHalfMadeRegionBehind) {
    AddRegion("A", "G001", "东区", 1);
    Open();
    // The number edit lets a minus follow the digits.
    for (const char* order : {"5-", "-"}) {
        AnswerRegion(order, "南区");
        Item("MenuItem1")->trigger();
        // Checked after each bad number, since a row left in edit could be written along with the
        // next add.
        EXPECT_FALSE(form->QyClientRegion->Editing()) << order;
    }
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_CLIENT_REGION_TABLE"), "1");
    // The next add writes its own row only; a rename touches its region only.
    AnswerRegion("2", "西区");
    Item("MenuItem1")->trigger();
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_CLIENT_REGION_TABLE"), "2");
    // Name, number and parent are matched together, so a row mixing values from a refused attempt
    // with the new ones would not count.
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_CLIENT_REGION_TABLE WHERE CLIENT_REGION_NAME = '西区' AND ORDER_ID = 2 "
                  "AND PRIOR_ID = 'G001'"),
              "1");
    Select("A");
    // The same check for a rename: the bad number must close the edit, and the valid rename that
    // follows must change A and add no row.
    AnswerRegion("3-", "东区二");
    Item("MenuItem20")->trigger();
    EXPECT_FALSE(form->QyClientRegion->Editing());
    Select("A");
    AnswerRegion("1", "北区");
    Item("MenuItem20")->trigger();
    EXPECT_EQ(Region("A"), "北区");
    EXPECT_EQ(Region("A", "ORDER_ID"), "1");
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_CLIENT_REGION_TABLE"), "2");
}

TEST_F(ClientCommands, TheMenuRefusesTheFifthLevelTheTopNodeAndUsersWithoutTheRight) {
    AddRegion("L1", "G001", "华东", 1);
    AddRegion("L2", "L1", "江苏", 1);
    AddRegion("L3", "L2", "南京", 1);
    AddRegion("L4", "L3", "鼓楼", 1);
    Open();
    // Opened from the top down, because each level's nodes exist once their parent has been
    // opened.
    for (const char* id : {"L1", "L2", "L3"}) Expand(id);
    Select("L4");
    // L4 is on the fourth level, so a region below it would be on a fifth.
    Item("MenuItem1")->trigger();
    Select("G001");
    Item("MenuItem20")->trigger();
    Item("MenuItem3")->trigger();
    EXPECT_EQ(rec->Texts(), (QStringList{"客户区域只能有四级", "当前节点不是客户区域(节点)", "当前节点不是客户区域(节点)"}));
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_CLIENT_REGION_TABLE"), "4");

    // The window's own add right decides each item.
    rec->Clear();
    Grant(1, 1, "否");
    Open();
    Select("L1");
    // Triggering a disabled action does nothing in Qt, so the three messages also show that the
    // items stay enabled and refuse when used.
    for (const char* item : {"MenuItem1", "MenuItem20", "MenuItem3"}) Item(item)->trigger();
    EXPECT_EQ(rec->Texts(), (QStringList{"您没有编辑权限，不能增加新的客户区域", "您没有编辑权限，不能修改客户区域",
                                         "您没有编辑权限，不能删除客户区域"}));
}

TEST_F(ClientCommands, RenamingAndDeletingARegionCountTheTableAsWellAsTheTree) {
    AddRegion("A", "G001", "东区", 1);
    AddRegion("A1", "A", "一街", 1);
    AddRegion("B", "G001", "西区", 2);
    AddRegion("C", "G001", "南区", 3);
    AddClient("K1", "C", "0001", "南公司");
    Open();
    TSelectClientRegionForm* picker = form->RegionPicker();
    picker->LoadRegionTree();

    // "A" is not opened: its placeholder counts. "B" got a region below it
    // from another seat, which only the table knows.
    AddRegion("B1", "B", "新街", 1);
    // One reason for refusal each: A has A1 below it, B has B1 in the table but not in the tree,
    // and C has the client K1.
    for (const char* id : {"A", "B", "C"}) {
        Select(id);
        Item("MenuItem3")->trigger();
    }
    EXPECT_EQ(rec->Texts(), (QStringList{"请先删除该客户区域(节点)的下级客户区域(节点)", "请先删除该客户区域(节点)的下级客户区域(节点)",
                                         "有该客户区域下的客户资料,该客户区域不能删除"}));
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_CLIENT_REGION_TABLE"), "5");
    // Removes what blocked B, so that the same region can be renamed and then deleted below.
    Exec("DELETE FROM QX_CLIENT_REGION_TABLE WHERE CLIENT_REGION_ID = 'B1'");

    // Renamed: the dialog shows the stored number and the node's name.
    rec->Clear();
    Select("B");
    QString proposed;
    AnswerRegion("5", "西'区", &proposed);
    Item("MenuItem20")->trigger();
    EXPECT_EQ(proposed, "2");
    EXPECT_EQ(Region("B"), "西'区");
    EXPECT_EQ(Region("B", "ORDER_ID"), "5");
    EXPECT_EQ(Region("B", "EDIT_NAME"), "张三");
    EXPECT_EQ(FindNode(form->QXTreeView, "B")->text(0), "西'区");
    EXPECT_EQ(picker->QXTreeView->topLevelItemCount(), 0);

    // Deleted after the question naming it.
    picker->LoadRegionTree();
    // B is still the selected node after its rename, and the question must name it by the new
    // caption, apostrophe included.
    rec->answers = {true};
    Item("MenuItem3")->trigger();
    EXPECT_EQ(rec->Texts(), QStringList{"是否删除客户区域：西'区 ?"});
    EXPECT_EQ(Region("B"), "");
    EXPECT_FALSE(FindNode(form->QXTreeView, "B"));
    EXPECT_EQ(picker->QXTreeView->topLevelItemCount(), 0);
}

TEST_F(ClientCommands, TheRegionButtonPopsTheMenuUpWhereTheMouseWasOverIt) {
    Open();
    ASSERT_TRUE(form->SpeedButton4->isEnabled());
    QTest::mouseMove(form->SpeedButton4, QPoint(7, 5));
    // click() carries no mouse position, so the menu's point has to come from the mouse move
    // before it.
    form->SpeedButton4->click();
    form->PopupMenu1->close();
    EXPECT_EQ(form->MenuPoint(), form->SpeedButton4->mapToGlobal(QPoint(7, 5)));
}

// ---- moving one client -----------------------------------------------------------

TEST_F(ClientCommands, AMoveToTheSameRegionSavesNothingAndToAnotherShowsItWithoutARebuild) {
    AddRegion("A", "G001", "东区", 1);
    AddRegion("B", "G001", "西区", 2);
    AddClient("K1", "A", "0001", "甲");
    Open();
    Select("A");
    ASSERT_EQ(form->Query->RecordCount(), 1);
    // Both moves are counted from here: the first must write no UPDATE, and neither may run the
    // list's own SELECT again.
    log.Clear();
    PickRegion("A");
    form->button_cancel->trigger();
    EXPECT_EQ(log.Count("UPDATE"), 0);
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();

    PickRegion("B");
    form->button_cancel->trigger();
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
    EXPECT_EQ(Get("SELECT CLIENT_REGION_ID FROM QX_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'K1'"), "B");
    // The client now belongs to B while node A is still selected. It stays listed, with its new
    // region name, because the list was not read again.
    EXPECT_EQ(form->Query->RecordCount(), 1);
    EXPECT_EQ(form->Query->FieldByName("CLIENT_REGION_NAME")->AsString(), "西区");
    EXPECT_EQ(log.Count("SELECT CLIENT_ID,"), 0) << log.Naming("SELECT CLIENT_ID,").join('\n').toStdString();

    // A failing save is taken back, then reported.
    Exec("CREATE TRIGGER refuse_move BEFORE UPDATE ON QX_CLIENT_TABLE BEGIN SELECT RAISE(ABORT, 'refused'); END");
    PickRegion("A");
    form->button_cancel->trigger();
    EXPECT_FALSE(form->Query->Editing());
    EXPECT_EQ(form->Query->FieldByName("CLIENT_REGION_ID")->AsString(), "B");
    EXPECT_EQ(rec->entries.size(), 1) << rec->Texts().join('|').toStdString();
    EXPECT_EQ(Get("SELECT CLIENT_REGION_ID FROM QX_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'K1'"), "B");

    // An empty list.
    rec->Clear();
    // The row is removed behind the window's back; selecting another node makes the list read the
    // table and come up empty. No picker answer is armed, as the refusal comes before the picker.
    Exec("DELETE FROM QX_CLIENT_TABLE");
    Select("B");
    form->button_cancel->trigger();
    EXPECT_EQ(rec->Texts(), QStringList{"没有客户记录"});
}

// ---- settings ----------------------------------------------------------------------

TEST_F(ClientCommands, OnlyTheAdministratorSetsAndAFieldChangeDropsEveryLayout) {
    MainCatcher main;
    SetApplicationMainForm(&main);
    Open();
    form->Button_Other->trigger();
    EXPECT_EQ(rec->Texts(), QStringList{"只有系统管理员才能设置"});

    rec->Clear();
    RunContext.IsAdministrator = true;
    Open();
    // Turned on first so that the later "否" is a real change and not the starting state.
    SetSetting(kBirthdayReminderKey, "是");
    // Layout rows of two users, so that the zero count below proves the drop is not limited to the
    // current one.
    Exec("INSERT INTO SYS_CLIENT_DBGRID_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH) VALUES "
         "('0001', 'ClientForm', 'DBGrid1', 'CLIENT_ID', 50), ('0002', 'ClientForm', 'DBGrid1', 'CLIENT_ID', 60)");
    // The field window as a user leaves it: the address column renamed.
    AnswerChoice(1);
    bool waited = false;
    // Capturing by reference works because the trigger below returns after the dialog has closed,
    // while these locals still exist.
    WhenUp<TSetClientFieldForm>([&](TSetClientFieldForm* d) {
        waited = form->Panel_Grid->currentWidget() == form->DBGrid1;
        Exec("UPDATE SYS_CLIENT_FIELD_TABLE SET FIELD_DISPLAY_NAME = '住址' WHERE FIELD_NAME = 'CLIENT_ADD'");
        // The table was changed directly, so the flag has to be set by hand for the window to
        // treat the fields as changed.
        d->FieldsChanged = true;
        d->Button_Close->click();
    });
    form->Button_Other->trigger();
    EXPECT_TRUE(waited);
    EXPECT_EQ(Get("SELECT COUNT(*) FROM SYS_CLIENT_DBGRID_TABLE"), "0");
    EXPECT_TRUE(ShownCaptions(form->DBGrid1).contains("住址"));
    EXPECT_TRUE(form->Query->Active());
    EXPECT_EQ(form->Panel_Grid->currentWidget(), form->DBGrid1);
    // No date column in the seeded configuration: the birthday goes off.
    QCoreApplication::sendPostedEvents(&main);
    EXPECT_EQ(main.entries, QList<bool>{false});
    EXPECT_EQ(GetSettingValue(kBirthdayReminderKey), "否");
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();

    // The birthday choice: of two date columns with one caption, the later.
    Exec("INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_ORDER) VALUES "
         "('DATE_FIELD1', '生日', 'Date', 15), ('DATE_FIELD2', '生日', 'Date', 16)");
    AnswerChoice(2);
    WhenUp<TSetClientForm>([](TSetClientForm* d) {
        // Both date columns share one caption. Choosing it must resolve to DATE_FIELD2, whose
        // order 16 is above the 15 of DATE_FIELD1.
        d->QXComboBox1->setCurrentIndex(0);
        d->Button_ok->click();
    });
    form->Button_Other->trigger();
    QCoreApplication::sendPostedEvents(&main);
    EXPECT_EQ(GetSettingValue(kBirthdayFieldKey), "DATE_FIELD2");
    EXPECT_EQ(RunContext.BirthdayField, "DATE_FIELD2");
    EXPECT_EQ(main.entries, (QList<bool>{false, true}));

    // A change that leaves no date column turns it off again.
    AnswerChoice(1);
    WhenUp<TSetClientFieldForm>([&](TSetClientFieldForm* d) {
        Exec("DELETE FROM SYS_CLIENT_FIELD_TABLE WHERE FIELD_TYPE = 'Date'");
        d->FieldsChanged = true;
        d->Button_Close->click();
    });
    form->Button_Other->trigger();
    QCoreApplication::sendPostedEvents(&main);
    EXPECT_EQ(main.entries, (QList<bool>{false, true, false}));
    EXPECT_EQ(GetSettingValue(kBirthdayReminderKey), "否");
    // `main` is a local of this test, so the application must let go of its address before it is
    // destroyed.
    SetApplicationMainForm(nullptr);
}

// ---- related records ------------------------------------------------------------------

TEST_F(ClientCommands, RelatedButtonsWaitForTheirOpenersAndTestTheBrowseRight) {
    AddClient("K1", "G001", "0001", "甲");
    RunContext.FirstKindTitle = "客户回访";
    RunContext.SecondKindTitle = "客户投诉";
    Open();
    for (QPushButton* b : form->RelatedButtons()) EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();

    QList<TClientRecordCall> calls;
    bool disabledWhileOpen = false;
    bool fail = false;
    // Records the call before it may throw, so a failing opener still counts in `calls`. The
    // button's state is taken inside the opener, the one moment at which it should be disabled.
    auto recorder = [&](const TClientRecordCall& call) {
        calls << call;
        disabledWhileOpen = call.Button && !call.Button->isEnabled();
        if (fail) throw std::runtime_error("cannot open");
    };
    RegisterClientRecordOpener(TClientRecordKind::Payments, recorder);
    RegisterClientRecordOpener(TClientRecordKind::Reminders, recorder);
    RegisterClientRecordOpener(TClientRecordKind::Gifts, recorder);
    RegisterClientRecordOpener(TClientRecordKind::FirstKind, recorder);
    RegisterClientRecordOpener(TClientRecordKind::Pictures, recorder);
    Open();
    EXPECT_TRUE(form->SpeedButton3->isEnabled());
    EXPECT_TRUE(form->SpeedButton1->isEnabled());
    // These two kinds got no opener, so their buttons stay disabled although the others were
    // registered before the window was built.
    EXPECT_FALSE(form->SpeedButton2->isEnabled());
    EXPECT_FALSE(form->SpeedButton6->isEnabled());

    // Refused without the browse right of the program, reminders and
    // gifts included.
    Browse(3, "否");
    Browse(6, "否");
    Browse(7, "否");
    for (QPushButton* b : {form->SpeedButton3, form->SpeedButton5, form->SpeedButton8}) b->click();
    EXPECT_EQ(rec->Texts(), (QStringList{"您没有在程序\"客户付款资料管理\"中的权限", "您没有在程序\"客户礼品赠送管理\"中的权限",
                                         "您没有在程序\"事务提醒资料管理\"中的权限"}));
    EXPECT_TRUE(calls.isEmpty());

    rec->Clear();
    Browse(3, "是");
    form->SpeedButton3->click();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(disabledWhileOpen);
    EXPECT_TRUE(form->SpeedButton3->isEnabled());
    EXPECT_EQ(calls[0].RecordId, "K1");
    EXPECT_EQ(calls[0].ClientName, "甲");
    EXPECT_EQ(calls[0].ClientId, "0001");
    EXPECT_TRUE(calls[0].Rights.Browse);
    EXPECT_EQ(calls[0].ClientQuery, form->Query);
    // Enabled again after a failure.
    fail = true;
    Browse(5, "是");
    // The opener throws here. The exception must not leave click(), and the button must be enabled
    // again as after a success.
    form->SpeedButton7->click();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_TRUE(form->SpeedButton7->isEnabled());
    EXPECT_EQ(calls[1].Button, form->SpeedButton7);
    EXPECT_FALSE(calls[1].ServiceFields.isEmpty());
    fail = false;
    // The document button offers both kinds; the picture list opens.
    rec->Clear();
    AnswerChoice(2);
    form->SpeedButton1->click();
    EXPECT_EQ(calls.size(), 3);
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();

    // The empty list: the named prompts, nothing opened.
    Exec("DELETE FROM QX_CLIENT_TABLE");
    Open();
    rec->Clear();
    // Three clicks but two messages: the payments button neither prompts nor calls its opener on
    // an empty list. The document button refuses before offering its choice, so no answer is
    // armed.
    for (QPushButton* b : {form->SpeedButton1, form->SpeedButton7, form->SpeedButton3}) b->click();
    EXPECT_EQ(rec->Texts(), (QStringList{"没有客户记录,不能有客户电子文档", "没有客户记录,不能有客户回访资料"}));
    EXPECT_EQ(calls.size(), 3);
}

// The module's own openers: the list's document button opens the client's
// document list with the list's add right as its one flag.
TEST_F(ClientCommands, TheClientsOwnOpenersShowTheAttachmentLists) {
    AddClient("K1", "G001", "0001", "甲");
    // Registered before Open(), as the test above shows the buttons disabled in a window built
    // without openers.
    RegisterClientAttachmentOpeners();
    Open();
    ASSERT_TRUE(form->SpeedButton1->isEnabled());
    const struct { int option; const char* listClass; } cases[] = {
        {1, "TSelectClientFileForm"},
        {2, "TSelectClientPictureForm"},
    };
    for (const auto& c : cases) {
        QString shown, header;
        bool mayAdd = false;
        AnswerChoice(c.option);
        // The list comes up once the choice is answered.
        std::function<void(int)> inspect = [&](int triesLeft) {
            auto* list = qobject_cast<TSelectAttachmentForm*>(QApplication::activeModalWidget());
            if (!list) {
                // `triesLeft` is copied because this call has ended when the timer fires;
                // `inspect` itself can be held by reference, as it lives until the end of the loop
                // pass.
                if (triesLeft > 0) QTimer::singleShot(10, [&, triesLeft] { inspect(triesLeft - 1); });
                return;
            }
            shown = list->metaObject()->className();
            header = list->Label_Header->text();
            mayAdd = list->button_add->isEnabled();
            // Everything needed is read before this, because hiding the list lets the click below
            // return.
            list->hide();
        };
        // Set up ahead of the click, which does not return while the windows are open; the timer
        // fires from the event loop running inside it.
        QTimer::singleShot(0, [&] { inspect(200); });
        form->SpeedButton1->click();
        EXPECT_EQ(shown, c.listClass);
        EXPECT_TRUE(header.endsWith(" 甲")) << header.toStdString();
        EXPECT_TRUE(mayAdd);
    }
}
