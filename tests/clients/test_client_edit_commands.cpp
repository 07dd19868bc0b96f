#include "ClientTestSupport.h"  // TypeText
#include "ClientWindowSupport.h"

#include "clients/ClientFormUnit.h"
#include "clients/EditClientFormUnit.h"
#include "clients/SelectClientRegionFormUnit.h"
#include "core/QXQueryUnit.h"
#include "framework/controls/QX3DLABELUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/grid/QXNDBGridUnit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

// The client list's add, edit, double-click and delete, by keys on a
// temporary database.

namespace {

class ClientEditCommands : public ClientWindowTest {
protected:
    ClientEditCommands() {
        RunContext.FirstKindTitle = QStringLiteral("客户回访");
        RunContext.SecondKindTitle = QStringLiteral("客户投诉");
    }
    ~ClientEditCommands() override {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TClientForm* Open() {
        form.reset();
        AnswerChoice(0);
        form.reset(TForm::Create<TClientForm>());
        form->show();
        return form.get();
    }
    void Key(int key) { KeyTo(form.get(), key); }
    void Select(const QString& id) { SelectNode(form->QXTreeView, id); }
    QString Current(const char* column) { return form->Query->FieldByName(QLatin1String(column))->AsString(); }

    // The steps run one after the other, each on the modal window up at its
    // turn (the edit window, or the region picker it opens); a step whose
    // window is not up fails the test. Whatever is still up afterwards is
    // closed, so that the test goes on.
    using Step = std::function<void(QWidget*)>;
    void WhenModals(std::deque<Step> steps) {
        pending = std::move(steps);
        ran = 0;
        QTimer::singleShot(0, &timers, [this] { NextStep(); });
    }
    void NextStep() {
        QWidget* w = QApplication::activeModalWidget();
        if (pending.empty() || !w) return;
        const Step step = pending.front();
        pending.pop_front();
        ++ran;
        step(w);
        QTimer::singleShot(0, &timers, [this] { NextStep(); });
    }
    static TEditClientForm* EditWindow(QWidget* w) {
        auto* f = qobject_cast<TEditClientForm*>(w);
        EXPECT_TRUE(f) << (w ? w->metaObject()->className() : "no window");
        return f;
    }
    // Types into one of the edit window's fields.
    static void Type(TEditClientForm* f, const char* control, const QString& text) {
        auto* e = static_cast<QLineEdit*>(f->FieldControl(QLatin1String(control)));
        e->setFocus();
        e->selectAll();
        TypeText(e, text);
    }
    // Closes the edit window, first cancelling what it still has pending.
    static void Close(TEditClientForm* f) {
        if (f->DataSet && f->DataSet->Editing()) KeyTo(f, Qt::Key_F9);
        KeyTo(f, Qt::Key_F12);
    }
    void DoubleClickRow(int row) {
        QWidget* viewport = form->DBGrid1->viewport();
        const QRect cell = form->DBGrid1->visualRect(form->DBGrid1->model()->index(row, 0));
        ASSERT_TRUE(cell.isValid());
        // A press first, as a user's hand gives, then the second click.
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, cell.center());
    }

    std::deque<Step> pending;
    int ran = 0;
    // Owns the steps' timers: none outlives the test.
    QObject timers;
    std::unique_ptr<TClientForm> form;
};

}  // namespace

TEST_F(ClientEditCommands, AddFilesTheClientInTheSelectedRegionAndMakesItCurrent) {
    AddRegion("A", "G001", "东区", 1);
    AddRegion("A1", "A", "一街", 1);
    AddClient("K1", "A", "0001", "甲公司");
    Open();
    FindNode(form->QXTreeView, "A")->setExpanded(true);
    Select("A1");
    ASSERT_EQ(form->Query->RecordCount(), 0);
    QString shownRegion, band;
    WhenModals({[&](QWidget* w) {
        TEditClientForm* f = EditWindow(w);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->DataSet->State(), db::DataSetState::Insert);
        shownRegion = f->DataSet->FieldByName("CLIENT_REGION_ID")->AsString();
        band = f->Label_Region->Caption();
        // The list's own checks apply: a number another client has.
        Type(f, "QXDBEdit_CLIENT_ID", "0001");
        Type(f, "QXDBEdit_CLIENT_NAME", "新公司");
        KeyTo(f, Qt::Key_F8);
        EXPECT_EQ(f->DataSet->State(), db::DataSetState::Insert);
        Type(f, "QXDBEdit_CLIENT_ID", "0009");
        KeyTo(f, Qt::Key_F8);
        EXPECT_EQ(f->DataSet->State(), db::DataSetState::Browse);
        Close(f);
    }});
    Key(Qt::Key_F5);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(shownRegion, "A1");
    EXPECT_EQ(band, "东区一街");
    EXPECT_EQ(rec->Texts(), QStringList{"客户编号重复"});
    EXPECT_EQ(Get("SELECT CLIENT_REGION_ID || ' ' || CLIENT_NAME || ' ' || CREATE_NAME FROM QX_CLIENT_TABLE "
                  "WHERE CLIENT_ID = '0009'"),
              "A1 新公司 张三");
    // The saved row is the list's current one at once.
    EXPECT_EQ(form->Query->RecordCount(), 1);
    EXPECT_EQ(Current("CLIENT_ID"), "0009");
    // With its region's name, as a read of the list would show it.
    EXPECT_EQ(Current("CLIENT_REGION_NAME"), "一街");
}

// A new client on the top node has no region until one is chosen: the
// picker comes at once, and without a choice the save is refused and the
// add stays open. The region chosen is handed to the next add.
TEST_F(ClientEditCommands, AnAddWithoutARegionIsRefusedAndTheRegionChosenServesTheNextAdd) {
    AddRegion("A", "G001", "东区", 1);
    AddRegion("B", "G001", "西区", 2);
    Open();
    ASSERT_EQ(form->NodeId(), "G001");
    WhenModals({
        [](QWidget* w) {
            auto* picker = qobject_cast<TSelectClientRegionForm*>(w);
            ASSERT_TRUE(picker);
            picker->Button_Close->click();
        },
        [&](QWidget* w) {
            TEditClientForm* f = EditWindow(w);
            ASSERT_TRUE(f);
            EXPECT_TRUE(f->DataSet->FieldByName("CLIENT_REGION_ID")->IsNull());
            Type(f, "QXDBEdit_CLIENT_ID", "0001");
            Type(f, "QXDBEdit_CLIENT_NAME", "无区公司");
            KeyTo(f, Qt::Key_F8);
            EXPECT_EQ(f->DataSet->State(), db::DataSetState::Insert);
            // Now the region button, its picker answered below.
            QTimer::singleShot(0, &timers, [] {
                auto* picker = qobject_cast<TSelectClientRegionForm*>(QApplication::activeModalWidget());
                ASSERT_TRUE(picker);
                SelectNode(picker->QXTreeView, "B");
                picker->Button_ok->click();
            });
            KeyTo(f, Qt::Key_F11);
            EXPECT_EQ(f->DataSet->FieldByName("CLIENT_REGION_ID")->AsString(), "B");
            KeyTo(f, Qt::Key_F9);
            Close(f);
        },
    });
    Key(Qt::Key_F5);
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(rec->Texts(), QStringList{"客户区域必须有一个值"});
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_CLIENT_TABLE"), "0");
    // Still on the top node with an empty list: the next add takes the
    // region chosen last, without asking.
    rec->Clear();
    QString region;
    WhenModals({[&](QWidget* w) {
        TEditClientForm* f = EditWindow(w);
        ASSERT_TRUE(f);
        region = f->DataSet->FieldByName("CLIENT_REGION_ID")->AsString();
        Close(f);
    }});
    Key(Qt::Key_F5);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(region, "B");
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
}

TEST_F(ClientEditCommands, EditAndDoubleClickOpenTheCurrentClient) {
    AddRegion("A", "G001", "东区", 1);
    AddClient("K1", "A", "0001", "甲公司");
    AddClient("K2", "A", "0002", "乙公司");
    Open();
    Select("A");
    form->Query->Last();
    WhenModals({[&](QWidget* w) {
        TEditClientForm* f = EditWindow(w);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->DataSet->State(), db::DataSetState::Edit);
        Type(f, "QXDBEdit_CLIENT_NAME", "乙商行");
        KeyTo(f, Qt::Key_F8);
        Close(f);
    }});
    Key(Qt::Key_F6);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(Get("SELECT CLIENT_NAME || ' ' || EDIT_NAME FROM QX_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'K2'"),
              "乙商行 张三");
    EXPECT_EQ(Current("CLIENT_NAME"), "乙商行");

    QString opened;
    WhenModals({[&](QWidget* w) {
        TEditClientForm* f = EditWindow(w);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->DataSet->State(), db::DataSetState::Edit);
        opened = f->DataSet->FieldByName("CLIENT_ID")->AsString();
        Close(f);
    }});
    DoubleClickRow(0);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(opened, "0001");
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();

    // Without the right to change clients the keys do nothing and the
    // double-click only shows the client.
    Grant(1, 1, "否");
    Open();
    Select("A");
    for (QAction* a : {form->button_add, form->button_edit, form->button_delete}) EXPECT_FALSE(a->isEnabled());
    ran = 0;
    WhenModals({[&](QWidget* w) { Close(EditWindow(w)); }});
    for (int key : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7}) Key(key);
    EXPECT_EQ(ran, 0);
    QCoreApplication::processEvents();  // the pending step finds no window
    bool browsing = false;
    WhenModals({[&](QWidget* w) {
        TEditClientForm* f = EditWindow(w);
        ASSERT_TRUE(f);
        browsing = f->DataSet->State() == db::DataSetState::Browse && !f->button_edit->isEnabled();
        Close(f);
    }});
    DoubleClickRow(1);
    EXPECT_TRUE(browsing);
    form->button_addClick();
    EXPECT_EQ(rec->Texts(), QStringList{"您没有该项操作的权限"});
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_CLIENT_TABLE"), "2");
}

// Each command's prompt when the tree offers no region, when no node is
// selected and, for the edit, on an empty list.
TEST_F(ClientEditCommands, CommandsWithoutARegionOrAClientPrompt) {
    struct Command {
        const char* name;
        std::function<void()> run;
        const char* noRegion;
    };
    const Command commands[] = {
        {"add", [this] { Key(Qt::Key_F5); }, "必须先关闭这个窗口，然后打开“客户区域录入编辑”窗口输入客户区域资料"},
        {"edit", [this] { Key(Qt::Key_F6); },
         "必须先在“客户区域录入编辑”按钮下打开“客户区域录入编辑”窗口输入客户区域资料"},
        {"double-click", [this] { form->DBGrid1DblClick(); },
         "必须先在“基本数据录入编辑”菜单下打开“客户区域录入编辑”窗口输入客户区域资料"},
    };
    // No region at all: a client of the top node is listed all the same.
    AddClient("K1", "G001", "0001", "甲公司");
    Open();
    ASSERT_EQ(form->Query->RecordCount(), 1);
    for (const Command& c : commands) {
        SCOPED_TRACE(c.name);
        rec->Clear();
        c.run();
        EXPECT_EQ(rec->Texts(), QStringList{QString::fromUtf8(c.noRegion)});
    }
    // The double-click on the row itself comes to the same.
    rec->Clear();
    DoubleClickRow(0);
    EXPECT_EQ(rec->Texts(), QStringList{QString::fromUtf8(commands[2].noRegion)});

    AddRegion("A", "G001", "东区", 1);
    Open();
    form->QXTreeView->setCurrentItem(nullptr);
    ASSERT_FALSE(form->Query->Active());
    for (const Command& c : commands) {
        SCOPED_TRACE(c.name);
        rec->Clear();
        c.run();
        EXPECT_EQ(rec->Texts(), QStringList{"必须选择一个客户区域节点"});
    }

    // An empty list: the edit says so; the double-click has no such check
    // and opens the window, which finds nothing to edit.
    Select("A");
    ASSERT_EQ(form->Query->RecordCount(), 0);
    rec->Clear();
    ran = 0;
    WhenModals({[&](QWidget* w) { Close(EditWindow(w)); }});
    Key(Qt::Key_F6);
    EXPECT_EQ(rec->Texts(), QStringList{"没有客户资料"});
    EXPECT_EQ(ran, 0);
    QCoreApplication::processEvents();
    bool browsing = false;
    WhenModals({[&](QWidget* w) {
        TEditClientForm* f = EditWindow(w);
        ASSERT_TRUE(f);
        browsing = f->DataSet->State() == db::DataSetState::Browse;
        Close(f);
    }});
    form->DBGrid1DblClick();
    EXPECT_TRUE(browsing);
    EXPECT_EQ(rec->Texts(), QStringList{"没有客户资料"});
}

// ---- delete -----------------------------------------------------------------------

namespace {

// C1 is deleted; C2 stays. C1 has two documents and a picture with their
// files and two reminders; C2 a document with its file and a reminder.
class ClientListDelete : public ClientEditCommands {
protected:
    ClientListDelete() {
        AddRegion("A", "G001", "东区", 1);
        AddClient("C1", "A", "0001", "甲公司");
        AddClient("C2", "A", "0002", "乙公司");
        Exec("INSERT INTO QX_CLIENT_MASTER_FILE_TABLE (FILE_RECORD_ID, CLIENT_RECORD_ID, FILE_TITLE_NAME) VALUES "
             "('F1', 'C1', '合同.doc'), ('F2', 'C1', '报价.xls'), ('F3', 'C2', '发票.pdf')");
        Exec("INSERT INTO QX_CLIENT_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, CLIENT_RECORD_ID, PICTURE_TITLE_NAME) "
             "VALUES ('P1', 'C1', '门面.jpg')");
        Exec("INSERT INTO QX_CLIENT_AWAKE_TABLE (AWAKE_ID, CLIENT_RECORD_ID, AWAKE_DATE) VALUES "
             "('W1', 'C1', '2026-12-30'), ('W2', 'C1', '2027-01-02'), ('W3', 'C2', '2027-01-03')");
        QDir(t.Root()).mkpath("DataFile");
        for (const char* id : {"F1", "F2", "F3", "P1"}) {
            QFile f(QDir(Store()).filePath(QLatin1String(id)));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write("stored") == 6);
        }
        Open();
        Select("A");
    }
    QString Store() const { return QDir(t.Root()).filePath("DataFile"); }
    // The client, attachment and reminder rows, the files, and the list;
    // the list's current row stays.
    QString State() {
        const int current = form->Query->RecNo();
        QStringList parts;
        for (const char* sql : {"SELECT group_concat(CLIENT_RECORD_ID) FROM QX_CLIENT_TABLE",
                                "SELECT group_concat(FILE_RECORD_ID) FROM QX_CLIENT_MASTER_FILE_TABLE",
                                "SELECT group_concat(PICTURE_RECORD_ID) FROM QX_CLIENT_MASTER_PICTURE_TABLE",
                                "SELECT group_concat(AWAKE_ID) FROM QX_CLIENT_AWAKE_TABLE"})
            parts << Get(QString::fromLatin1(sql));
        parts << QDir(Store()).entryList(QDir::Files, QDir::Name).join(',');
        parts << ColumnValues(form->Query, "CLIENT_RECORD_ID").join(',');
        form->Query->SetRecNo(current);
        return parts.join(" | ");
    }
};

const char* const kAllThere = "C1,C2 | F1,F2,F3 | P1 | W1,W2,W3 | F1,F2,F3,P1 | C1,C2";

}  // namespace

TEST_F(ClientListDelete, EachRestrictingRecordRefusesTheDeleteWithItsPrompt) {
    const struct {
        const char* table;
        const char* key;
        const char* prompt;
    } cases[] = {
        {"QX_CLIENT_BUY_TABLE", "SELL_RECORD_ID", "有该客户购买的产品记录，该客户不能删除"},
        {"QX_CLIENT_GIFT_TABLE", "GIFT_ID", "有该客户礼品赠送记录，该客户不能删除"},
        {"QX_CLIENT_DEMAND_TABLE", "DEMAND_RECORD_ID", "有该客户的客户回访资料,不能删除该客户资料"},
        {"QX_CLIENT_TRUCK_TABLE", "TRUCK_RECORD_ID", "有该客户的客户投诉资料,不能删除该客户资料"},
    };
    ASSERT_EQ(State(), kAllThere);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        Exec(QString("INSERT INTO %1 (%2, CLIENT_RECORD_ID) VALUES ('X1', 'C1')").arg(c.table, c.key));
        form->Query->First();
        rec->Clear();
        rec->answers = {true};
        Key(Qt::Key_F7);
        EXPECT_EQ(rec->Texts(), (QStringList{"请确认是否删除 ?", QString::fromUtf8(c.prompt)}));
        EXPECT_EQ(State(), kAllThere);
        EXPECT_EQ(Current("CLIENT_RECORD_ID"), "C1");
        EXPECT_EQ(form->Query->State(), db::DataSetState::Browse);
        EXPECT_TRUE(form->button_delete->isEnabled());
        Exec(QString("DELETE FROM %1").arg(c.table));
    }
    // The client row itself failing: its rows come back and its files,
    // which go only after the commit, were never touched.
    Exec("CREATE TRIGGER FAIL BEFORE DELETE ON QX_CLIENT_TABLE BEGIN SELECT RAISE(ABORT, 'refused'); END");
    rec->Clear();
    rec->answers = {true};
    Key(Qt::Key_F7);
    EXPECT_EQ(rec->Texts(), (QStringList{"请确认是否删除 ?", "数据删除过程发生错误"}));
    EXPECT_EQ(State(), kAllThere);
}

TEST_F(ClientListDelete, ADeleteTakesTheRowsAndFilesAndTheRowLeavesTheList) {
    form->Query->First();
    // Answered No: nothing happens.
    rec->answers = {false};
    Key(Qt::Key_F7);
    EXPECT_EQ(State(), kAllThere);
    rec->Clear();
    rec->answers = {true};
    Key(Qt::Key_F7);
    EXPECT_EQ(rec->Texts(), QStringList{"请确认是否删除 ?"});
    EXPECT_EQ(State(), "C2 | F3 |  | W3 | F3 | C2");
    EXPECT_EQ(form->Query->RecordCount(), 1);
    EXPECT_EQ(Current("CLIENT_RECORD_ID"), "C2");
    EXPECT_EQ(t.Db().TransactionDepth(), 0);
}
