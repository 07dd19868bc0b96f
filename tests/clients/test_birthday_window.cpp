#include "ClientTestSupport.h"
#include "ClientWindowSupport.h"
#include "PrintChooserRecorder.h"

#include "clients/ClientBirthdayQueryFormUnit.h"
#include "clients/ClientFieldsUnit.h"
#include "clients/ClientServices.h"
#include "clients/EditClientFormUnit.h"
#include "clients/FindBirthdayFormUnit.h"
#include "clients/SelectClientRegionFormUnit.h"
#include "core/BirthdayUnit.h"
#include "core/QXQueryUnit.h"
#include "core/SettingTablesUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/forms/LaunchTableUnit.h"
#include "framework/grid/QXNDBGridUnit.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace {

const QString kNoField = QStringLiteral("没有设置客户生日字段,不可以查找客户生日");

// On 2 November 2026, with DATE_FIELD1 the birthday column: clients in the
// regions 东区 (A, with 一街 A1 below it) and 西区 (B), whose birthdays lie
// today, ahead, back, nowhere, or on no real date.
class BirthdayWindow : public ClientWindowTest {
protected:
    BirthdayWindow() {
        ClientFields::SeedDefaultRows(t.Name());
        Exec("INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_FIND_TYPE, "
             "FIELD_WIDTH, FIELD_DISPLAY_WIDTH, FIELD_ORDER) VALUES ('DATE_FIELD1', '生日', 'Date', 'D', 10, 10, 40), "
             "('DATE_FIELD2', '纪念日', 'Date', 'D', 10, 10, 41)");
        SetSetting(QString::fromUtf8(kBirthdayFieldKey), "DATE_FIELD1");
        AddRegion("A", "G001", "东区", 1);
        AddRegion("A1", "A", "一街", 1);
        AddRegion("B", "G001", "西区", 2);
        const char* clients[][5] = {{"K1", "A", "0001", "甲", "1990-11-02"}, {"K2", "A1", "0002", "乙", "1985-11-05"},
                                    {"K3", "B", "0003", "丙", "1980-11-09"}, {"K4", "B", "0004", "丁", "1970-10-30"},
                                    {"K5", "A", "0005", "戊", ""},           {"K6", "B", "0006", "己", "1990-02-29"}};
        for (const auto& c : clients) AddBirthday(c[0], c[1], c[2], c[3], c[4]);
        // A stored value the edit window would refuse is listed as it is.
        Exec("UPDATE QX_CLIENT_TABLE SET DATE_FIELD2 = 'abc' WHERE CLIENT_RECORD_ID = 'K1'");
        RunContext.BirthdayDayCount = 0;
    }
    ~BirthdayWindow() override {
        form.reset();
        ForgetClientRecordOpeners();
    }
    void AddBirthday(const QString& record, const QString& region, const QString& number, const QString& name,
                     const QString& birthday) {
        AddClient(record, region, number, name);
        Exec("UPDATE QX_CLIENT_TABLE SET DATE_FIELD1 = ? WHERE CLIENT_RECORD_ID = ?", {birthday, record});
    }

    // The answer of the day dialog: the count typed, then "开始查找";
    // nullptr: "关闭".
    static std::function<void(TFindBirthdayForm*)> Typing(const char* typed) {
        return [typed](TFindBirthdayForm* d) {
            if (!typed) {
                d->Button_Close->click();
                return;
            }
            d->QXEdit1->clear();
            QTest::keyClicks(d->QXEdit1, QString::fromLatin1(typed));
            d->Button_ok->click();
        };
    }
    // Closes a day dialog that shows although none should, and says so.
    void RefuseDialog() {
        dialogShown = false;
        QTimer::singleShot(20, &timers, [this] {
            if (auto* d = qobject_cast<TFindBirthdayForm*>(QApplication::activeModalWidget())) {
                dialogShown = true;
                d->done(QDialog::Rejected);
            }
        });
    }
    // Opened from the menu, by its form name in the launch table; the day
    // dialog answered with `answer`, or none expected.
    TClientBirthdayQueryForm* Open(std::function<void(TFindBirthdayForm*)> answer) {
        form.reset();
        TLaunchTable table;
        RegisterClientWindows(table);
        if (answer) WhenUp<TFindBirthdayForm>(answer);
        else RefuseDialog();
        form.reset(static_cast<TClientBirthdayQueryForm*>(table.Create("ClientBirthdayQueryForm", nullptr)));
        form->show();
        return form.get();
    }
    void Activate() {
        QEvent e(QEvent::WindowActivate);
        QApplication::sendEvent(form.get(), &e);
    }
    void Select(const QString& id) { SelectNode(form->QXTreeView, id); }
    void ClickNode(const QString& id) {
        QTreeWidgetItem* node = FindNode(form->QXTreeView, id);
        ASSERT_TRUE(node);
        const QPoint at = form->QXTreeView->visualItemRect(node).center();
        QTest::mouseClick(form->QXTreeView->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    QStringList Listed() {
        QStringList ids;
        if (!form->Query->Active()) return ids;
        for (form->Query->First(); !form->Query->Eof(); form->Query->Next())
            ids << form->Query->FieldByName("CLIENT_ID")->AsString();
        form->Query->First();
        return ids;
    }
    QString Label() { return form->Label_Condition->text(); }
    QStringList CheckMessages() {
        QStringList m;
        for (const TCheckData& c : form->Query->CheckData()) m << c.Message;
        return m;
    }
    bool Locate(const QString& number) { return form->Query->Locate({"CLIENT_ID"}, {number}); }

    bool dialogShown = false;
    QObject timers;
    std::unique_ptr<TClientBirthdayQueryForm> form;
};

}  // namespace

// From the menu the day dialog comes at once over all clients; its answer
// lists the clients found, or, closed, leaves the empty list with its
// columns. Either way the two checks of the window are back.
TEST_F(BirthdayWindow, TheMenuOpeningAsksForTheDayWindowAtOnce) {
    struct Case {
        const char* typed;
        QStringList found;
        const char* label;
        const char* prompt;
    };
    const Case cases[] = {
        {"07", {"0001", "0002", "0003"}, "共找到 3 个在 07 日内过生日的客户", "客户生日查找完成，找到 3 个过生日的客户"},
        {"-3", {"0001", "0004"}, "共找到 2 个在 -3 日内过生日的客户", "客户生日查找完成，找到 2 个过生日的客户"},
        {"", {"0001"}, "共找到 1 个在  日内过生日的客户", "客户生日查找完成，找到 1 个过生日的客户"},
        {nullptr, {}, "查找条件：", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "关闭");
        rec->Clear();
        Open(Typing(c.typed));
        EXPECT_EQ(form->windowTitle(), "客户生日查询窗口");
        ASSERT_TRUE(form->Query->Active());
        EXPECT_EQ(Listed(), c.found);
        EXPECT_EQ(Label(), QString::fromUtf8(c.label));
        EXPECT_EQ(rec->Texts(), c.prompt ? QStringList{QString::fromUtf8(c.prompt)} : QStringList());
        // The client list's columns, the looked-up region's name among them.
        ASSERT_TRUE(form->Query->FindField("CLIENT_REGION_NAME"));
        if (!c.found.isEmpty()) {
            EXPECT_FALSE(form->Query->FieldByName("CLIENT_REGION_NAME")->AsString().isEmpty());
        }
        EXPECT_EQ(CheckMessages(), (QStringList{"客户编号重复", "纪录编号重复"}));
        // The footer counts the clients found.
        TQXNDBGrid* grid = form->DBGrid1;
        EXPECT_TRUE(grid->FooterStrip()->isVisible());
        EXPECT_EQ(grid->FooterText(grid->ColumnOf("CLIENT_NAME")), QString::number(c.found.size()));
        // The client list's layout and no batch, settings or region editing.
        EXPECT_EQ(form->DBGrid1->FormName, "ClientForm");
        EXPECT_FALSE(form->button_save->isVisible());
        EXPECT_FALSE(form->Button_Other->isVisible());
        EXPECT_FALSE(form->SpeedButton4->isVisible());
        EXPECT_EQ(form->QXTreeView->contextMenuPolicy(), Qt::NoContextMenu);
    }
}

// The tree searches nothing until the window was first activated; then
// every selection searches its region and the regions below it with the
// current count, the selected node clicked again too, and sets the label
// without a prompt.
TEST_F(BirthdayWindow, RegionSelectionsSearchOnceTheWindowWasActivated) {
    Open(Typing("7"));
    rec->Clear();
    Select("B");
    EXPECT_EQ(Listed(), (QStringList{"0001", "0002", "0003"}));
    EXPECT_EQ(Label(), "共找到 3 个在 7 日内过生日的客户");

    Activate();
    Select("A");
    EXPECT_EQ(Listed(), (QStringList{"0001", "0002"}));
    EXPECT_EQ(Label(), "共找到 2 个在 7 日内过生日的客户");
    Select("B");
    EXPECT_EQ(Listed(), QStringList{"0003"});
    EXPECT_EQ(Label(), "共找到 1 个在 7 日内过生日的客户");
    Select("G001");
    EXPECT_EQ(Listed(), (QStringList{"0001", "0002", "0003"}));
    // A client added meanwhile is found by a second click on the top node.
    AddBirthday("K7", "B", "0007", "庚", "2000-11-03");
    ClickNode("G001");
    EXPECT_EQ(Listed(), (QStringList{"0001", "0002", "0003", "0007"}));
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();

    // The find button asks again, over the selected region.
    Select("A");
    WhenUp<TFindBirthdayForm>(Typing("0"));
    form->button_find->trigger();
    EXPECT_EQ(Listed(), QStringList{"0001"});
    EXPECT_EQ(Label(), "共找到 1 个在 0 日内过生日的客户");
    // Closed, it leaves the list as it was.
    WhenUp<TFindBirthdayForm>(Typing(nullptr));
    form->button_find->trigger();
    EXPECT_EQ(Listed(), QStringList{"0001"});
    EXPECT_EQ(CheckMessages(), (QStringList{"客户编号重复", "纪录编号重复"}));
}

// The start-up offer's window lists today's birthdays of every region
// without asking, under the offer's heading; the region the user then
// selects is searched with the current count.
TEST_F(BirthdayWindow, TheStartUpOfferOpensOnTodaysBirthdaysUnasked) {
    AddBirthday("K8", "B", "0008", "辛", "1999-11-02");
    TLaunchTable table;
    RegisterClientWindows(table);
    ASSERT_TRUE(table.BirthdayStart());
    TBirthdayStart start;
    start.Filter = BirthdayCondition("DATE_FIELD1", QDate(2026, 11, 2), 0);
    start.Heading = "有 2 个今天过生日的客户";
    form.reset(static_cast<TClientBirthdayQueryForm*>(table.BirthdayStart()(nullptr, start)));
    RefuseDialog();
    form->show();
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(Listed(), (QStringList{"0001", "0008"}));
    EXPECT_EQ(Label(), "有 2 个今天过生日的客户");
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();

    Activate();
    RunContext.BirthdayDayCount = 7;
    Select("B");
    EXPECT_EQ(Listed(), (QStringList{"0003", "0008"}));
    EXPECT_EQ(Label(), "共找到 2 个在 7 日内过生日的客户");
}

// Without a checked birthday column the window, its find button and the
// tree prompt, and the list stays empty; nothing of the setting reaches a
// statement.
TEST_F(BirthdayWindow, WithoutABirthdayColumnEveryWayPromptsAndListsNothing) {
    Exec("INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_ORDER) VALUES "
         "('DATE_FIELD9', '纪念日', 'Date', 42)");
    for (const char* setting : {"", "DATE_FIELD1) OR (1=1", "DATE_FIELD9", "CLIENT_NAME"}) {
        SCOPED_TRACE(setting);
        SetSetting(QString::fromUtf8(kBirthdayFieldKey), QString::fromUtf8(setting));
        rec->Clear();
        log.Clear();
        Open(nullptr);
        EXPECT_FALSE(dialogShown);
        EXPECT_TRUE(form->BirthdayField().isEmpty());
        ASSERT_TRUE(form->Query->Active());
        EXPECT_TRUE(Listed().isEmpty());
        EXPECT_TRUE(form->Query->FindField("CLIENT_NAME"));
        form->button_find->trigger();
        Activate();
        Select("A");
        EXPECT_EQ(rec->Texts(), (QStringList{kNoField, kNoField, kNoField}));
        // The setting reaches a statement only as a bound value.
        for (const QString& sql : log.Naming("OR (1=1"))
            EXPECT_TRUE(sql.contains("'DATE_FIELD1) OR (1=1'")) << sql.toStdString();
        EXPECT_TRUE(Listed().isEmpty());
    }
}

// Adding needs a region below the top node; editing does not, and an edit
// of a found row reaches the client table.
TEST_F(BirthdayWindow, AddNeedsARegionAndAnEditOfAFoundRowSavesTheClient) {
    Open(Typing("7"));
    Activate();
    rec->Clear();
    form->button_add->trigger();
    EXPECT_EQ(rec->Texts(), QStringList{"必须选择一个客户区域节点"});

    rec->Clear();
    ASSERT_TRUE(Locate("0002"));
    const auto edited = WhenModal([](QWidget* w) {
        auto* f = qobject_cast<TEditClientForm*>(w);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->DataSet->State(), db::DataSetState::Edit);
        auto* name = static_cast<QLineEdit*>(f->FieldControl("QXDBEdit_CLIENT_NAME"));
        name->setFocus();
        name->selectAll();
        TypeText(name, "乙公司");
        KeyTo(f, Qt::Key_F8);
        EXPECT_EQ(f->DataSet->State(), db::DataSetState::Browse);
        KeyTo(f, Qt::Key_F12);
    });
    form->button_edit->trigger();
    EXPECT_TRUE(*edited);
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
    EXPECT_EQ(Get("SELECT CLIENT_NAME FROM QX_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'K2'"), "乙公司");
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_CLIENT_TABLE"), "6");
    EXPECT_EQ(Listed(), (QStringList{"0001", "0002", "0003"}));

    // Below the top node the edit window adds a client to the region.
    Select("B");
    const auto added = WhenModal([](QWidget* w) {
        auto* f = qobject_cast<TEditClientForm*>(w);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->DataSet->State(), db::DataSetState::Insert);
        EXPECT_EQ(f->DataSet->FieldByName("CLIENT_REGION_ID")->AsString(), "B");
        for (const auto& [control, text] : {std::pair{"QXDBEdit_CLIENT_ID", "0009"}, std::pair{"QXDBEdit_CLIENT_NAME", "新"}}) {
            auto* e = static_cast<QLineEdit*>(f->FieldControl(QLatin1String(control)));
            e->setFocus();
            TypeText(e, QString::fromUtf8(text));
        }
        KeyTo(f, Qt::Key_F8);
        KeyTo(f, Qt::Key_F12);
    });
    form->button_add->trigger();
    EXPECT_TRUE(*added);
    EXPECT_EQ(Get("SELECT CLIENT_REGION_ID FROM QX_CLIENT_TABLE WHERE CLIENT_ID = '0009'"), "B");
    EXPECT_TRUE(Locate("0009"));
}

// A move to the client's own region saves nothing; to another it saves the
// client, which stays in the list. A client deleted in another seat is
// reported, not written.
TEST_F(BirthdayWindow, AMoveSavesOnlyAChangeAndKeepsTheRowListed) {
    Open(Typing("7"));
    ASSERT_TRUE(Locate("0003"));
    rec->Clear();
    log.Clear();
    WhenUp<TSelectClientRegionForm>([](TSelectClientRegionForm* p) {
        SelectNode(p->QXTreeView, "B");
        p->Button_ok->click();
    });
    form->button_cancel->trigger();
    EXPECT_EQ(log.Count("UPDATE"), 0);

    WhenUp<TSelectClientRegionForm>([](TSelectClientRegionForm* p) {
        FindNode(p->QXTreeView, "A")->setExpanded(true);
        SelectNode(p->QXTreeView, "A1");
        p->Button_ok->click();
    });
    form->button_cancel->trigger();
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
    EXPECT_EQ(Get("SELECT CLIENT_REGION_ID FROM QX_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'K3'"), "A1");
    EXPECT_EQ(Listed(), (QStringList{"0001", "0002", "0003"}));
    ASSERT_TRUE(Locate("0003"));
    EXPECT_EQ(form->Query->FieldByName("CLIENT_REGION_NAME")->AsString(), "一街");

    Exec("DELETE FROM QX_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'K3'");
    WhenUp<TSelectClientRegionForm>([](TSelectClientRegionForm* p) {
        SelectNode(p->QXTreeView, "B");
        p->Button_ok->click();
    });
    form->button_cancel->trigger();
    EXPECT_FALSE(form->Query->Editing());
    EXPECT_EQ(rec->entries.size(), 1);
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'K3'"), "0");
}

// The client delete: a client with a sale or a gift stays; one with
// reminders only goes with them, out of the table and the list.
TEST_F(BirthdayWindow, DeleteRunsTheClientDelete) {
    Exec("INSERT INTO QX_CLIENT_BUY_TABLE (SELL_RECORD_ID, CLIENT_RECORD_ID) VALUES ('S1', 'K1')");
    Exec("INSERT INTO QX_CLIENT_GIFT_TABLE (GIFT_ID, CLIENT_RECORD_ID) VALUES ('G1', 'K2')");
    Exec("INSERT INTO QX_CLIENT_AWAKE_TABLE (AWAKE_ID, CLIENT_RECORD_ID, AWAKE_DATE) VALUES ('W1', 'K3', '2026-11-30')");
    Open(Typing("7"));
    struct Case {
        const char* number;
        const char* record;
        const char* prompt;
        bool gone;
    };
    const Case cases[] = {
        {"0001", "K1", "有该客户购买的产品记录，该客户不能删除", false},
        {"0002", "K2", "有该客户礼品赠送记录，该客户不能删除", false},
        {"0003", "K3", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        rec->Clear();
        ASSERT_TRUE(Locate(c.number));
        rec->answers = {true};
        form->button_delete->trigger();
        QStringList expected{"请确认是否删除 ?"};
        if (c.prompt) expected << QString::fromUtf8(c.prompt);
        EXPECT_EQ(rec->Texts(), expected);
        EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_CLIENT_TABLE WHERE CLIENT_RECORD_ID = ?", {c.record}), c.gone ? "0" : "1");
        EXPECT_EQ(Listed().contains(c.number), !c.gone);
    }
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_CLIENT_AWAKE_TABLE"), "0");
}

// The strip runs the client list's table: on an empty list the documents
// and both service-record buttons prompt, the others do nothing; on a
// found client each opens its window with this window's list.
TEST_F(BirthdayWindow, TheRelatedButtonsOpenForTheCurrentFoundClient) {
    RunContext.FirstKindTitle = "客户回访";
    RunContext.SecondKindTitle = "客户投诉";
    for (int program = 2; program <= 7; ++program) Grant(1, program);
    QList<TClientRecordCall> calls;
    for (auto k : {TClientRecordKind::Documents, TClientRecordKind::Payments, TClientRecordKind::Purchases,
                   TClientRecordKind::FirstKind, TClientRecordKind::SecondKind, TClientRecordKind::Reminders,
                   TClientRecordKind::Gifts})
        RegisterClientRecordOpener(k, [&](const TClientRecordCall& call) { calls << call; });
    Open(Typing(nullptr));
    const QList<QPushButton*> strip = form->RelatedButtons();
    for (QPushButton* b : strip) b->click();
    EXPECT_EQ(rec->Texts(), (QStringList{"没有客户记录,不能有客户电子文档", "没有客户记录,不能有客户投诉资料",
                                         "没有客户记录,不能有客户回访资料"}));
    EXPECT_TRUE(calls.isEmpty());

    WhenUp<TFindBirthdayForm>(Typing("7"));
    form->button_find->trigger();
    ASSERT_TRUE(Locate("0002"));
    rec->Clear();
    AnswerChoice(1);
    for (QPushButton* b : strip) b->click();
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
    ASSERT_EQ(calls.size(), 7);
    for (const TClientRecordCall& call : calls) {
        EXPECT_EQ(call.RecordId, "K2");
        EXPECT_EQ(call.ClientId, "0002");
        EXPECT_EQ(call.RegionId, "A1");
        EXPECT_EQ(call.ClientQuery, form->Query);
    }
}

// Print hands the chooser the client list's request with its dataset line
// naming this window's list, so the found clients print.
TEST_F(BirthdayWindow, PrintNamesThisWindowsList) {
    ScopedPrintChooserRecorder chooser;
    Open(Typing("7"));
    form->button_print->trigger();
    ASSERT_EQ(chooser.requests.size(), 1);
    const TPrintTableRequest& r = chooser.requests[0];
    ExpectListPrintRequest(r, "ClientFormMaster", "设置客户资料报表(单表报表模版)", "M,ClientForm.Query", form->Query,
                           "客户资料", "客户编号");
    EXPECT_EQ(r.DataSetNamed("ClientForm.Query"), form->Query);
    EXPECT_EQ(r.DataSetNamed("ClientForm.Query")->RecordCount(), 3);
}

// A user who may only look at clients searches as anyone does; adding,
// editing, moving and deleting the found clients are refused and write
// nothing.
TEST_F(BirthdayWindow, ABrowseOnlyUserSearchesButChangesNothing) {
    Grant(1, 1, "否");
    Open(Typing("7"));
    EXPECT_EQ(Listed(), (QStringList{"0001", "0002", "0003"}));
    Activate();
    Select("A");
    ASSERT_EQ(Listed(), (QStringList{"0001", "0002"}));
    rec->Clear();
    log.Clear();
    // The commands themselves, as a key or a menu reaches them.
    rec->answers = {true};
    TClientBirthdayQueryForm* f = form.get();
    for (const std::function<void()>& command : std::initializer_list<std::function<void()>>{
             [f] { f->button_addClick(); }, [f] { f->button_editClick(); }, [f] { f->button_cancelClick(); },
             [f] { f->button_deleteClick(); }})
        RunGuarded(f, command);
    for (const QString& text : rec->Texts()) EXPECT_EQ(text, "您没有该项操作的权限");
    EXPECT_EQ(rec->entries.size(), 4) << rec->Texts().join('|').toStdString();
    EXPECT_EQ(log.Count("UPDATE"), 0);
    EXPECT_EQ(log.Count("DELETE"), 0);
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_CLIENT_TABLE"), "6");
}
