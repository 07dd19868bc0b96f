// The client list's "批处理": moving, deleting and importing the listed
// clients at once, on a temporary database through the message recorder.
#include "ClientTestSupport.h"  // WhenModal
#include "ClientWindowSupport.h"

#include "clients/ClientFormUnit.h"
#include "clients/SelectClientExcelFieldFormUnit.h"
#include "clients/SelectClientExcelIntoFormUnit.h"
#include "clients/SelectClientRegionFormUnit.h"
#include "core/QXQueryUnit.h"
#include "core/QXThreadUnit.h"
#include "framework/folders/DesktopServicesUnit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

const char* const kBackup = "请在批处理前做个数据备份，以便批处理过程中发生错误时用数据备份恢复数据，是否已经备份过数据 ?";
const char* const kDeleteQuestion =
    "客户资料删除时，客户的电子文件记录也同时被删除，是否开始删除(有商品购买记录或收款记录等 的不删除) ?";

// What the progress window of a batch showed, read each time the loop
// polls its stop button.
struct TProgressSeen {
    QString caption;
    TOptionKind kind = TOptionKind::crFind;
    bool stoppable = false;
    int max = -1;
    QList<int> positions;
    bool batchFlag = false;
    bool controlsDisabled = false;
};

class ClientBatch : public ClientWindowTest {
protected:
    ClientBatch() {
        AddRegion("A", "G001", "东区", 1);
        AddRegion("A1", "A", "一街", 1);
        AddRegion("B", "G001", "西区", 2);
    }
    ~ClientBatch() override {
        TQXThread::PollHook = nullptr;
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TClientForm* Open() {
        form.reset();
        AnswerChoice(0);  // the sort question
        form.reset(TForm::Create<TClientForm>());
        form->show();
        return form.get();
    }
    void Select(const QString& id) {
        if (id == "A1") FindNode(form->QXTreeView, "A")->setExpanded(true);
        SelectNode(form->QXTreeView, id);
    }
    // Clients C01 .. Cnn numbered K01 .. Knn in the region.
    void AddClients(int n, const QString& region) {
        for (int i = 1; i <= n; ++i)
            AddClient(QString("C%1").arg(i, 2, 10, QChar('0')), region, QString("K%1").arg(i, 2, 10, QChar('0')),
                      QString("客户%1").arg(i));
    }
    // 批处理 with the answers to the backup and later questions and the
    // option of the choice window.
    void Batch(std::deque<bool> answers, int option) {
        rec->answers = std::move(answers);
        AnswerChoice(option, &offered);
        form->button_save->trigger();
    }
    // Answers the region picker with the node of the id.
    static void PickRegion(const QString& id) {
        WhenUp<TSelectClientRegionForm>([=](TSelectClientRegionForm* p) {
            FindNode(p->QXTreeView, "G001")->setExpanded(true);
            if (id == "A1") FindNode(p->QXTreeView, "A")->setExpanded(true);
            SelectNode(p->QXTreeView, id);
            p->Button_ok->click();
        });
    }
    // Watches the progress window; presses its stop button when the loop
    // is about to take the client at `stopAt` (0: never).
    void WatchProgress(int stopAt = 0) {
        TQXThread::PollHook = [this, stopAt](TQXThread& t) {
            seen.caption = t.Caption();
            seen.kind = t.Kind();
            seen.stoppable = t.Window()->StopButton->isVisible();
            seen.max = t.Window()->ProgressBar1->Max();
            seen.positions << t.Window()->ProgressBar1->Position();
            seen.batchFlag = form->BatchDeleting();
            seen.controlsDisabled = form->Query->ControlsDisabled();
            if (t.Window()->ProgressBar1->Position() == stopAt) t.Window()->StopButton->click();
        };
    }
    QString Stored(const char* sql) { return Get(QString::fromLatin1(sql)); }
    QString Listed(const char* column = "CLIENT_RECORD_ID") {
        const int current = form->Query->RecNo();
        const QString values = ColumnValues(form->Query, QLatin1String(column)).join(',');
        form->Query->SetRecNo(current);
        return values;
    }
    // Whatever a batch leaves behind: no progress window, the list browsing
    // with its controls on, no program edit or batch flag left set.
    static bool ProgressShown() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TThreadForm*>(w) && w->isVisible()) return true;
        return false;
    }
    // Counts the boxes that come while the stay-on-top progress window is
    // still up, over them.
    void CountPromptsOverProgress() {
        rec->whileShown = [this](const MessageRecorder::Entry&) { promptsOverProgress += ProgressShown(); };
    }
    void ExpectCleanedUp() {
        EXPECT_FALSE(ProgressShown()) << "progress window left open";
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(form->Query->State(), db::DataSetState::Browse);
        EXPECT_FALSE(form->Query->ControlsDisabled());
        EXPECT_FALSE(form->Query->InternalChange);
        EXPECT_FALSE(form->Query->LocalOnly);
        EXPECT_FALSE(form->BatchDeleting());
        EXPECT_EQ(t.Db().TransactionDepth(), 0);
    }

    std::unique_ptr<TClientForm> form;
    TOffered offered;
    TProgressSeen seen;
    int promptsOverProgress = 0;
};

}  // namespace

// ---- entry and refusals -----------------------------------------------------------

TEST_F(ClientBatch, TheButtonFollowsTheAddButtonAndOffersTheThreeOperations) {
    AddClients(1, "A");
    Open();
    EXPECT_TRUE(form->button_save->isEnabled());
    EXPECT_EQ(form->button_save->text(), "批处理");
    Batch({true}, 0);
    EXPECT_EQ(offered.caption, "操作选择");
    EXPECT_EQ(offered.items, (QStringList{"批量移动", "批量删除", "批量导入"}));
    EXPECT_EQ(rec->Texts(), QStringList{kBackup});

    Grant(1, 1, "否");
    Open();
    EXPECT_FALSE(form->button_add->isEnabled());
    EXPECT_FALSE(form->button_save->isEnabled());
}

struct RefusalCase {
    const char* name;
    const char* setUp;      // run before the window opens
    const char* node;
    std::deque<bool> answers;
    int option;             // -1: no choice window may come
    QStringList texts;
};

TEST_F(ClientBatch, EachRefusalStopsBeforeAnyClientChanges) {
    const RefusalCase cases[] = {
        {"No to the backup question", "", "A", {false}, -1, {kBackup}},
        {"no manage right",
         "UPDATE SYS_RIGHT_TABLE SET CURRENCY_RIGHT = '否' WHERE COMPOSE_ID = 1 AND PROGRAM_ID = 1", "A", {true}, -1,
         {kBackup, "有管理权限才能批处理客户资料"}},
        {"the choice closed", "", "A", {true}, 0, {kBackup}},
        {"an empty list to move", "", "B", {true}, 1, {kBackup, "没有客户记录"}},
        {"an empty list to delete", "", "B", {true}, 2, {kBackup, "没有客户记录"}},
        {"the top node before an import", "", "G001", {true}, 3, {kBackup, "必须选择一个客户区域节点"}},
        {"no region before an import", "DELETE FROM QX_CLIENT_REGION_TABLE", "G001", {true}, 3,
         {kBackup, "必须先关闭这个窗口，然后打开“客户区域录入编辑”窗口输入客户区域资料"}},
    };
    AddClients(3, "A");
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.setUp) Exec(QString::fromUtf8(c.setUp));
        Open();
        Select(c.node);
        const QString listed = Listed();
        rec->Clear();
        rec->answers = c.answers;
        // A window that should not come is closed and noted.
        std::shared_ptr<bool> modal;
        if (c.option >= 0) AnswerChoice(c.option);
        else modal = WhenModal([](QWidget*) {});
        // By key as well as by button.
        KeyTo(form.get(), Qt::Key_F8);
        QCoreApplication::processEvents();
        if (modal) {
            EXPECT_FALSE(*modal);
        }
        EXPECT_EQ(rec->Texts(), c.texts);
        EXPECT_EQ(Stored("SELECT group_concat(CLIENT_RECORD_ID || CLIENT_REGION_ID) FROM QX_CLIENT_TABLE"),
                  "C01A,C02A,C03A");
        EXPECT_EQ(Listed(), listed);
        EXPECT_EQ(form->Query->CheckData().size(), 3);
        ExpectCleanedUp();
        Exec("UPDATE SYS_RIGHT_TABLE SET CURRENCY_RIGHT = '是'");
    }
}

// ---- moving -------------------------------------------------------------------------

TEST_F(ClientBatch, AMoveSavesEveryListedClientAndReadsTheListAgain) {
    AddClient("C1", "A", "K1", "甲");
    AddClient("C2", "A1", "K2", "乙");
    AddClient("C3", "A", "K3", "丙");
    AddClient("C9", "B", "K9", "外");
    Open();
    Select("A");
    ASSERT_EQ(Listed(), "C1,C2,C3");
    // Into the selected region: every client stays listed, C1 and C3 saved
    // as well although they were there already.
    WatchProgress();
    PickRegion("A");
    Batch({true}, 1);
    EXPECT_EQ(rec->Texts(), QStringList{kBackup});
    EXPECT_EQ(seen.caption, "正在移动.....");
    EXPECT_EQ(seen.kind, TOptionKind::crCopy);
    EXPECT_TRUE(seen.stoppable);
    EXPECT_EQ(seen.max, 3);
    EXPECT_EQ(seen.positions, (QList<int>{1, 2, 3}));
    EXPECT_TRUE(seen.controlsDisabled);
    EXPECT_EQ(Stored("SELECT group_concat(CLIENT_RECORD_ID || CLIENT_REGION_ID || COALESCE(EDIT_NAME, '')) FROM QX_CLIENT_TABLE"),
              "C1A张三,C2A张三,C3A张三,C9B");
    EXPECT_EQ(Listed(), "C1,C2,C3");
    EXPECT_EQ(Listed("CLIENT_REGION_NAME"), "东区,东区,东区");
    ExpectCleanedUp();

    // Out of the selected regions: they leave the list once it is read.
    seen = {};
    rec->Clear();
    PickRegion("B");
    Batch({true}, 1);
    EXPECT_EQ(rec->Texts(), QStringList{kBackup});
    EXPECT_EQ(Stored("SELECT group_concat(CLIENT_RECORD_ID || CLIENT_REGION_ID) FROM QX_CLIENT_TABLE"),
              "C1B,C2B,C3B,C9B");
    EXPECT_EQ(Listed(), "");
    ExpectCleanedUp();

    // The picker closed: nothing moves.
    Select("B");
    WhenUp<TSelectClientRegionForm>([](TSelectClientRegionForm* p) { p->Button_Close->click(); });
    Batch({true}, 1);
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM QX_CLIENT_TABLE WHERE CLIENT_REGION_ID = 'B'"), "4");
    EXPECT_EQ(Listed(), "C1,C2,C3,C9");
}

TEST_F(ClientBatch, AMoveStoppedAfterFourKeepsThoseFourAndLeavesTheListAsItWas) {
    AddClients(10, "A");
    Open();
    Select("A");
    WatchProgress(5);
    PickRegion("B");
    Batch({true}, 1);
    EXPECT_EQ(rec->Texts(), QStringList{kBackup});
    EXPECT_EQ(seen.positions, (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Stored("SELECT group_concat(CLIENT_RECORD_ID) FROM QX_CLIENT_TABLE WHERE CLIENT_REGION_ID = 'B'"),
              "C01,C02,C03,C04");
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM QX_CLIENT_TABLE WHERE CLIENT_REGION_ID = 'A'"), "6");
    // Not read again: all ten are still listed, the four with their new region.
    EXPECT_EQ(form->Query->RecordCount(), 10);
    EXPECT_EQ(Listed("CLIENT_REGION_ID"), "B,B,B,B,A,A,A,A,A,A");
    ExpectCleanedUp();
}

TEST_F(ClientBatch, AFailedSaveEndsTheMoveKeepingTheClientsSavedBefore) {
    AddClients(5, "A");
    Exec("CREATE TRIGGER FAIL BEFORE UPDATE ON QX_CLIENT_TABLE WHEN OLD.CLIENT_RECORD_ID = 'C03' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    Open();
    Select("A");
    CountPromptsOverProgress();
    PickRegion("B");
    Batch({true}, 1);
    // The engine's refusal is reported as the application reports errors.
    EXPECT_EQ(rec->Texts(), (QStringList{kBackup, "数据保存过程发生错误"}));
    EXPECT_EQ(promptsOverProgress, 0);
    EXPECT_EQ(Stored("SELECT group_concat(CLIENT_RECORD_ID || CLIENT_REGION_ID) FROM QX_CLIENT_TABLE"),
              "C01B,C02B,C03A,C04A,C05A");
    EXPECT_EQ(form->Query->RecordCount(), 5);
    ExpectCleanedUp();
}

// ---- deleting -----------------------------------------------------------------------

TEST_F(ClientBatch, ADeleteOfTenWithThreeSalesDeletesSevenAndNamesTheThree) {
    AddClients(10, "A");
    for (const char* id : {"C02", "C05", "C09"})
        Exec("INSERT INTO QX_CLIENT_BUY_TABLE (SELL_RECORD_ID, CLIENT_RECORD_ID) VALUES (?, ?)",
             {QString("S") + id, id});
    // What hangs on a deleted client goes with it, files after the commit;
    // a kept client keeps its own.
    QDir(t.Root()).mkpath("DataFile");
    Exec("INSERT INTO QX_CLIENT_MASTER_FILE_TABLE (FILE_RECORD_ID, CLIENT_RECORD_ID, FILE_TITLE_NAME) VALUES "
         "('F1', 'C01', '合同.doc'), ('F5', 'C05', '报价.xls')");
    Exec("INSERT INTO QX_CLIENT_AWAKE_TABLE (AWAKE_ID, CLIENT_RECORD_ID, AWAKE_DATE) VALUES ('W1', 'C01', '2026-12-30')");
    for (const char* id : {"F1", "F5"}) {
        QFile f(QDir(t.Root()).filePath(QString("DataFile/") + id));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("stored") == 6);
    }
    Open();
    Select("A");
    WatchProgress();
    CountPromptsOverProgress();
    Batch({true, true}, 2);
    EXPECT_EQ(rec->Texts(),
              (QStringList{kBackup, kDeleteQuestion, "有 3 个客户资料有购买产品记录或收款记录等不能删除"}));
    EXPECT_EQ(seen.caption, "正在删除.....");
    EXPECT_EQ(seen.kind, TOptionKind::crDelete);
    EXPECT_TRUE(seen.stoppable);
    EXPECT_EQ(seen.max, 10);
    EXPECT_EQ(seen.positions, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(promptsOverProgress, 0);
    EXPECT_TRUE(seen.batchFlag);
    EXPECT_TRUE(seen.controlsDisabled);
    EXPECT_EQ(Stored("SELECT group_concat(CLIENT_RECORD_ID) FROM QX_CLIENT_TABLE"), "C02,C05,C09");
    EXPECT_EQ(Listed(), "C02,C05,C09");
    EXPECT_EQ(Stored("SELECT group_concat(FILE_RECORD_ID) FROM QX_CLIENT_MASTER_FILE_TABLE"), "F5");
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM QX_CLIENT_AWAKE_TABLE"), "0");
    EXPECT_EQ(QDir(QDir(t.Root()).filePath("DataFile")).entryList(QDir::Files).join(','), "F5");
    ExpectCleanedUp();

    // No to the delete question: nothing goes.
    rec->Clear();
    Batch({true, false}, 2);
    EXPECT_EQ(rec->Texts(), (QStringList{kBackup, kDeleteQuestion}));
    EXPECT_EQ(Listed(), "C02,C05,C09");
}

TEST_F(ClientBatch, AFailingOrStoppedDeleteKeepsWholeClientsOnEitherSide) {
    AddClients(6, "A");
    Exec("INSERT INTO QX_CLIENT_BUY_TABLE (SELL_RECORD_ID, CLIENT_RECORD_ID) VALUES ('S5', 'C05')");
    Exec("INSERT INTO QX_CLIENT_MASTER_FILE_TABLE (FILE_RECORD_ID, CLIENT_RECORD_ID, FILE_TITLE_NAME) VALUES "
         "('F4', 'C04', '合同.doc')");
    Exec("INSERT INTO QX_CLIENT_AWAKE_TABLE (AWAKE_ID, CLIENT_RECORD_ID, AWAKE_DATE) VALUES ('W4', 'C04', '2026-12-30')");
    Exec("CREATE TRIGGER FAIL BEFORE DELETE ON QX_CLIENT_AWAKE_TABLE WHEN OLD.CLIENT_RECORD_ID = 'C04' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    Open();
    Select("A");
    CountPromptsOverProgress();
    // C04's reminders cannot go: C04 stays whole, its document row with it;
    // the three before it stay deleted and the rest are not reached.
    Batch({true, true}, 2);
    EXPECT_EQ(rec->Texts(), (QStringList{kBackup, kDeleteQuestion, "该客户的事务提醒记录删除过程发生错误"}));
    EXPECT_EQ(promptsOverProgress, 0);
    EXPECT_EQ(Stored("SELECT group_concat(CLIENT_RECORD_ID) FROM QX_CLIENT_TABLE"), "C04,C05,C06");
    EXPECT_EQ(Stored("SELECT group_concat(FILE_RECORD_ID) FROM QX_CLIENT_MASTER_FILE_TABLE"), "F4");
    EXPECT_EQ(Stored("SELECT group_concat(AWAKE_ID) FROM QX_CLIENT_AWAKE_TABLE"), "W4");
    EXPECT_EQ(Listed(), "C04,C05,C06");
    ExpectCleanedUp();

    // Stopped before the third: C04 deleted, C05 skipped for its sale, and
    // a stopped delete names no skipped count.
    Exec("DROP TRIGGER FAIL");
    rec->Clear();
    WatchProgress(3);
    Batch({true, true}, 2);
    EXPECT_EQ(rec->Texts(), (QStringList{kBackup, kDeleteQuestion}));
    EXPECT_EQ(seen.positions, (QList<int>{1, 2, 3}));
    EXPECT_EQ(Stored("SELECT group_concat(CLIENT_RECORD_ID) FROM QX_CLIENT_TABLE"), "C05,C06");
    EXPECT_EQ(Listed(), "C05,C06");
    ExpectCleanedUp();

    // Outside a batch the single delete's cascade is back in force.
    form->Query->First();
    rec->Clear();
    rec->answers = {true};
    KeyTo(form.get(), Qt::Key_F7);
    EXPECT_EQ(rec->Texts(), (QStringList{"请确认是否删除 ?", "有该客户购买的产品记录，该客户不能删除"}));
    EXPECT_EQ(Listed(), "C05,C06");
}

// ---- importing ----------------------------------------------------------------------

namespace {

class ClientBatchImport : public ClientBatch {
protected:
    ClientBatchImport() { previous = SetFileChooser([this](const TFileChoice&) { return chosen; }); }
    ~ClientBatchImport() override { SetFileChooser(previous); }
    QString Workbook(const QList<QStringList>& rows) {
        const QString path = dir.filePath("clients.xlsx");
        EXPECT_TRUE(WriteWorkbook(path, rows));
        return path;
    }
    // A new client in A1 saved through the list's query; false when a check
    // refused it (the add cancelled).
    bool SaveClient(const QString& number, const QString& name, const QString& phone) {
        TQXQuery* q = form->Query;
        q->AppendRecord();
        q->FieldByName("CLIENT_REGION_ID")->SetAsString("A1");
        q->FieldByName("CLIENT_ID")->SetAsString(number);
        q->FieldByName("CLIENT_NAME")->SetAsString(name);
        q->FieldByName("CLIENT_PHONE")->SetAsString(phone);
        try {
            q->SaveRecord();
        } catch (const EAbort&) {
            q->CancelRecord();
            return false;
        }
        return !q->Editing();
    }

    QTemporaryDir dir;
    QString chosen;
    TFileChooser previous;
};

}  // namespace

TEST_F(ClientBatchImport, AnImportFillsTheSelectedRegionAndThePhoneQuestionComesOnlyAfterIt) {
    AddClient("C1", "A1", "K1", "甲");
    Exec("UPDATE QX_CLIENT_TABLE SET CLIENT_PHONE = '555'");
    StoreImportMapping(t.Name(), {{"CLIENT_ID", "编号"}, {"CLIENT_NAME", "名称"}, {"CLIENT_PHONE", "电话"}});
    chosen = Workbook({{"编号", "名称", "电话"}, {"N1", "新甲", "13800138000"}, {"N2", "新乙", ""}});
    Open();
    Select("A1");
    // Before any import a phone another client has is no question.
    ASSERT_TRUE(SaveClient("K2", "乙", "555"));
    EXPECT_EQ(rec->Texts(), QStringList{});

    int checksDuring = -1;
    bool importDone = false;
    WhenUp<TSelectClientExcelIntoForm>([&](TSelectClientExcelIntoForm* w) {
        checksDuring = form->Query->CheckData().size();
        w->QXComboEdit1Button->click();
        WhenModal([](QWidget* d) { static_cast<TSelectClientExcelFieldForm*>(d)->Button_ok->click(); });
        w->Button_ok->click();
        importDone = !w->isVisible() && w->result() == QDialog::Accepted;
    });
    Batch({true, true}, 3);
    EXPECT_EQ(rec->Texts(), (QStringList{kBackup, "是否开始导入 ?", "客户资料导入完成"}));
    EXPECT_TRUE(importDone);
    EXPECT_EQ(checksDuring, 1);
    EXPECT_EQ(Stored("SELECT group_concat(CLIENT_ID || CLIENT_REGION_ID) FROM QX_CLIENT_TABLE WHERE CLIENT_ID LIKE 'N%'"),
              "N1A1,N2A1");
    // Through the list's own query: the phone search finds them.
    EXPECT_EQ(Stored("SELECT CLIENT_PHONE_NEW FROM QX_CLIENT_TABLE WHERE CLIENT_ID = 'N1'"), " 13800138000");
    // The list holds the imported clients, read again with their region.
    EXPECT_EQ(Listed("CLIENT_ID"), "K1,K2,N1,N2");
    EXPECT_EQ(Listed("CLIENT_REGION_NAME"), "一街,一街,一街,一街");
    EXPECT_EQ(form->Query->CheckData().size(), 4);
    ExpectCleanedUp();

    // From now on a phone another client has is asked about; No refuses.
    rec->Clear();
    rec->answers = {false};
    EXPECT_FALSE(SaveClient("K3", "丙", "13800138000"));
    rec->answers = {true};
    EXPECT_TRUE(SaveClient("K3", "丙", "13800138000"));
    EXPECT_EQ(rec->Texts(), (QStringList{"联系电话重复,是否保存 ?", "联系电话重复,是否保存 ?"}));
    // An empty phone, which N2 shares, never is; a taken number is refused.
    rec->Clear();
    EXPECT_TRUE(SaveClient("K4", "丁", ""));
    EXPECT_FALSE(SaveClient("N1", "戊", "777"));
    EXPECT_EQ(rec->Texts(), QStringList{"客户编号重复"});
    // A name another client has is asked about under its caption.
    rec->Clear();
    rec->answers = {false};
    EXPECT_FALSE(SaveClient("K5", "新甲", ""));
    EXPECT_EQ(rec->Texts(), QStringList{"客户名称重复,是否保存 ?"});
}

TEST_F(ClientBatchImport, TheChecksChangeForGoodAlsoWhenTheImportWindowIsClosed) {
    AddClient("C1", "A1", "K1", "甲");
    Exec("UPDATE QX_CLIENT_TABLE SET CLIENT_PHONE = '555'");
    Open();
    Select("A1");
    WhenUp<TSelectClientExcelIntoForm>([](TSelectClientExcelIntoForm* w) { w->Button_Close->click(); });
    Batch({true}, 3);
    EXPECT_EQ(rec->Texts(), QStringList{kBackup});
    EXPECT_EQ(form->Query->CheckData().size(), 4);
    EXPECT_EQ(Listed("CLIENT_ID"), "K1");
    rec->answers = {true};
    EXPECT_TRUE(SaveClient("K2", "乙", "555"));
    EXPECT_EQ(rec->Texts(), (QStringList{kBackup, "联系电话重复,是否保存 ?"}));
}
