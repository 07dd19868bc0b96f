#include "TestSupport.h"

#include "clients/ClientDelete.h"
#include "clients/ClientQueryUnit.h"
#include "core/QXQueryUnit.h"
#include "core/RunContext.h"
#include "framework/forms/QXBaseFormUnit.h"
#include "platform/db/DataSet.h"

#include <QDir>
#include <QFile>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Client C1 is deleted; C2 stays. C1 has two documents (one without a
// title, whose file is no attachment of it), a picture and two reminders;
// an orphan document of a client long gone; C2 has one of each kind and a
// sale, none of which may move.
class ClientDeleteTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunContext.FirstKindTitle = QStringLiteral("客户回访");
        RunContext.SecondKindTitle = QStringLiteral("客户投诉");
        ASSERT_TRUE(QDir(t.Root()).mkpath(QStringLiteral("DataFile")));
        Exec("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME) VALUES "
             "('C1', 'K0001', '甲'), ('C2', 'K0002', '乙')");
        Exec("INSERT INTO QX_CLIENT_MASTER_FILE_TABLE (FILE_RECORD_ID, CLIENT_RECORD_ID, FILE_TITLE_NAME) VALUES "
             "('A1', 'C1', '合同.doc'), ('A2', 'C1', ''), ('A3', 'C2', '报价.xls'), ('A4', 'GONE', '旧.doc'), "
             "('../x', 'C1', '逃逸.doc'), ('A5', 'C1', '不见了.doc')");
        Exec("INSERT INTO QX_CLIENT_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, CLIENT_RECORD_ID, PICTURE_TITLE_NAME) "
             "VALUES ('B1', 'C1', '门面.jpg'), ('B2', 'C2', '车间.jpg'), ('B3', 'GONE', NULL)");
        Exec("INSERT INTO QX_CLIENT_AWAKE_TABLE (AWAKE_ID, CLIENT_RECORD_ID, AWAKE_DATE) VALUES "
             "('R1', 'C1', '2026-12-30'), ('R2', 'C1', '2027-01-02'), ('R3', 'C2', '2027-01-03')");
        Exec("INSERT INTO QX_CLIENT_BUY_TABLE (SELL_RECORD_ID, CLIENT_RECORD_ID) VALUES ('S1', 'C2')");
        // A5's file is missing: nothing to remove, and no reason to stop.
        for (const char* id : {"A1", "A2", "A3", "A4", "B1", "B2", "B3"}) Write(QString::fromLatin1(id));
        // What "../x" would name from inside the store.
        ASSERT_TRUE(WriteFile(QDir(t.Root()).filePath("x")));
    }
    void Exec(const QString& sql) { ASSERT_TRUE(QXFun::ExecSql(t.Name(), sql)) << sql.toStdString(); }
    QString Get(const QString& sql) { return QXFun::GetString(t.Name(), sql); }
    QString Store() const { return QDir(t.Root()).filePath("DataFile"); }
    static bool WriteFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write("stored") == 6;
    }
    // Takes away what a refusal case set up.
    void UndoRefusal() {
        Exec("DELETE FROM QX_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = 'S9'");
        Exec("DELETE FROM QX_CLIENT_GIFT_TABLE");
        Exec("DELETE FROM QX_CLIENT_DEMAND_TABLE");
        Exec("DELETE FROM QX_CLIENT_TRUCK_TABLE");
        Exec("DROP TRIGGER IF EXISTS FAIL");
    }
    void Write(const QString& id) { ASSERT_TRUE(WriteFile(QDir(Store()).filePath(id))); }
    // Every row of the touched tables and every file, in one text.
    QString State() {
        QStringList parts;
        for (const char* sql :
             {"SELECT group_concat(CLIENT_RECORD_ID) FROM (SELECT CLIENT_RECORD_ID FROM QX_CLIENT_TABLE ORDER BY 1)",
              "SELECT group_concat(FILE_RECORD_ID) FROM (SELECT FILE_RECORD_ID FROM QX_CLIENT_MASTER_FILE_TABLE ORDER BY 1)",
              "SELECT group_concat(PICTURE_RECORD_ID) FROM (SELECT PICTURE_RECORD_ID FROM QX_CLIENT_MASTER_PICTURE_TABLE "
              "ORDER BY 1)",
              "SELECT group_concat(AWAKE_ID) FROM (SELECT AWAKE_ID FROM QX_CLIENT_AWAKE_TABLE ORDER BY 1)",
              "SELECT group_concat(SELL_RECORD_ID) FROM QX_CLIENT_BUY_TABLE"})
            parts << Get(QString::fromLatin1(sql));
        parts << QDir(Store()).entryList(QDir::Files, QDir::Name).join(',');
        parts << (QFile::exists(QDir(t.Root()).filePath("x")) ? "x" : "no x");
        return parts.join(" | ");
    }

    TestDatabase t;
};

const char* const kUntouched = "C1,C2 | ../x,A1,A2,A3,A4,A5 | B1,B2,B3 | R1,R2,R3 | S1 | A1,A2,A3,A4,B1,B2,B3 | x";
// C1's rows gone; its files and the orphan's gone, the orphan rows kept;
// the file of the untitled row, C2's and anything outside the store kept.
const char* const kC1Deleted = "C2 | A3,A4 | B2,B3 | R3 | S1 | A2,A3,B2,B3 | x";

// A step that refuses or fails, and what makes it do so.
struct RefusalCase {
    const char* name;
    const char* setUp;
    ClientDelete::TStep step;
    const char* prompt;
};
const RefusalCase kRefusals[] = {
    {"a sale", "INSERT INTO QX_CLIENT_BUY_TABLE (SELL_RECORD_ID, CLIENT_RECORD_ID) VALUES ('S9', 'C1')",
     ClientDelete::TStep::Sales, "有该客户购买的产品记录，该客户不能删除"},
    {"a gift", "INSERT INTO QX_CLIENT_GIFT_TABLE (GIFT_ID, CLIENT_RECORD_ID) VALUES ('G9', 'C1')",
     ClientDelete::TStep::Gifts, "有该客户礼品赠送记录，该客户不能删除"},
    {"a record of the first kind", "INSERT INTO QX_CLIENT_DEMAND_TABLE (DEMAND_RECORD_ID, CLIENT_RECORD_ID) VALUES ('D9', 'C1')",
     ClientDelete::TStep::FirstKind, "有该客户的客户回访资料,不能删除该客户资料"},
    {"a record of the second kind", "INSERT INTO QX_CLIENT_TRUCK_TABLE (TRUCK_RECORD_ID, CLIENT_RECORD_ID) VALUES ('T9', 'C1')",
     ClientDelete::TStep::SecondKind, "有该客户的客户投诉资料,不能删除该客户资料"},
    {"documents failing",
     "CREATE TRIGGER FAIL BEFORE DELETE ON QX_CLIENT_MASTER_FILE_TABLE BEGIN SELECT RAISE(ABORT, 'refused'); END",
     ClientDelete::TStep::Documents, "该客户电子文档记录删除过程发生错误"},
    {"pictures failing",
     "CREATE TRIGGER FAIL BEFORE DELETE ON QX_CLIENT_MASTER_PICTURE_TABLE BEGIN SELECT RAISE(ABORT, 'refused'); END",
     ClientDelete::TStep::Pictures, "该客户图片文件记录删除过程发生错误"},
    {"reminders failing",
     "CREATE TRIGGER FAIL BEFORE DELETE ON QX_CLIENT_AWAKE_TABLE BEGIN SELECT RAISE(ABORT, 'refused'); END",
     ClientDelete::TStep::Reminders, "该客户的事务提醒记录删除过程发生错误"},
    {"the client row failing",
     "CREATE TRIGGER FAIL BEFORE DELETE ON QX_CLIENT_TABLE BEGIN SELECT RAISE(ABORT, 'refused'); END",
     ClientDelete::TStep::ClientRow, "数据删除过程发生错误"},
};

// The client query as the client windows set it up, on C1 alone, with the
// cascade as its before-delete.
struct ClientQuery {
    QWidget window;
    TQXQuery query{&window};
    db::UpdateSql update;
    ClientQuery() {
        SetupQueryFromRunContext(&query, true);
        SetClientStatements(&query, &update);
        query.SetSQLText(QStringLiteral("SELECT * FROM QX_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'C1'"));
        query.BeforeDelete = ClientDelete::BeforeClientRowDelete;
        query.OpenQuery();
    }
};

}  // namespace

TEST_F(ClientDeleteTest, StandAloneDeletesTheClientWithItsRowsAndFiles) {
    ASSERT_EQ(State(), kUntouched);
    const ClientDelete::TOutcome outcome = ClientDelete::DeleteClient(t.Db(), "C1");
    EXPECT_TRUE(outcome.deleted);
    EXPECT_EQ(State(), kC1Deleted);
    EXPECT_EQ(t.Db().TransactionDepth(), 0);
}

// Inside a caller's transaction the files wait for its commit, and stay
// when it rolls back instead.
TEST_F(ClientDeleteTest, FilesGoOnlyOnceTheOutermostTransactionCommits) {
    {
        db::Transaction outer(t.Db());
        ASSERT_TRUE(ClientDelete::DeleteClient(t.Db(), "C1").deleted);
        EXPECT_EQ(QDir(Store()).entryList(QDir::Files, QDir::Name).join(','), "A1,A2,A3,A4,B1,B2,B3");
    }
    EXPECT_EQ(State(), kUntouched);
    {
        db::Transaction outer(t.Db());
        ClientDelete::DeleteDependents(t.Db(), "C1");
        EXPECT_TRUE(QFile::exists(QDir(Store()).filePath("A1")));
        outer.commit();
    }
    EXPECT_EQ(State(), "C1,C2 | A3,A4 | B2,B3 | R3 | S1 | A2,A3,B2,B3 | x");
    // Outside a transaction the steps would commit one by one: refused.
    EXPECT_THROW(ClientDelete::DeleteDependents(t.Db(), "C2"), EInvalidOperation);
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_CLIENT_AWAKE_TABLE WHERE CLIENT_RECORD_ID = 'C2'"), "1");
}

TEST_F(ClientDeleteTest, EachRefusalOrFailureLeavesEverythingAsItWas) {
    for (const RefusalCase& c : kRefusals) {
        SCOPED_TRACE(c.name);
        Exec(QString::fromUtf8(c.setUp));
        const QString before = State();
        const ClientDelete::TOutcome outcome = ClientDelete::DeleteClient(t.Db(), "C1");
        EXPECT_FALSE(outcome.deleted);
        EXPECT_EQ(outcome.step, c.step);
        EXPECT_EQ(outcome.prompt, QString::fromUtf8(c.prompt));
        EXPECT_EQ(ClientDelete::IsRestriction(outcome.step), c.step <= ClientDelete::TStep::SecondKind);
        EXPECT_EQ(State(), before);
        EXPECT_EQ(t.Db().TransactionDepth(), 0);
        UndoRefusal();
    }
    ASSERT_EQ(State(), kUntouched);
    // A count that cannot be read is the engine's error, for the exception
    // map to show; nothing has gone.
    Exec("ALTER TABLE QX_CLIENT_GIFT_TABLE RENAME TO QX_GIFT_AWAY");
    EXPECT_THROW(ClientDelete::DeleteClient(t.Db(), "C1"), db::EDBEngineError);
    Exec("ALTER TABLE QX_GIFT_AWAY RENAME TO QX_CLIENT_GIFT_TABLE");
    EXPECT_EQ(State(), kUntouched);
    EXPECT_EQ(t.Db().TransactionDepth(), 0);
    // A client another seat deleted meanwhile: nothing of it goes.
    Exec("DELETE FROM QX_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'C1'");
    const ClientDelete::TOutcome gone = ClientDelete::DeleteClient(t.Db(), "C1");
    EXPECT_FALSE(gone.deleted);
    EXPECT_EQ(gone.prompt, "该记录已被其它用户删除或在其它窗口被删除");
    EXPECT_EQ(State(), "C2 | ../x,A1,A2,A3,A4,A5 | B1,B2,B3 | R1,R2,R3 | S1 | A1,A2,A3,A4,B1,B2,B3 | x");
}

// Through the client query's delete: the cascade and the row commit
// together; a refusal rolls all back and its prompt comes only once the
// transaction has ended.
TEST_F(ClientDeleteTest, ThroughTheQueryOneTransactionAndThePromptAfterIt) {
    for (const RefusalCase& c : kRefusals) {
        SCOPED_TRACE(c.name);
        Exec(QString::fromUtf8(c.setUp));
        const QString before = State();
        ClientQuery q;
        ScopedRecorder rec;
        int depthWhileShown = -1;
        rec->whileShown = [&](const MessageRecorder::Entry&) { depthWhileShown = t.Db().TransactionDepth(); };
        q.query.SkipDeleteQuestion = true;
        EXPECT_THROW(q.query.DeleteRecord(), EAbort);
        EXPECT_EQ(rec->Texts(), QStringList{QString::fromUtf8(c.prompt)});
        EXPECT_EQ(depthWhileShown, 0);
        EXPECT_EQ(State(), before);
        EXPECT_EQ(q.query.RecordCount(), 1);
        UndoRefusal();
    }
    ClientQuery q;
    ScopedRecorder rec;
    rec->answers = {true};
    q.query.DeleteRecord();
    EXPECT_EQ(rec->Texts(), QStringList{"请确认是否删除 ?"});
    EXPECT_TRUE(q.query.Done);
    EXPECT_EQ(q.query.RecordCount(), 0);
    EXPECT_EQ(State(), kC1Deleted);
}

// Deleted meanwhile in another seat: the query finds the row gone before
// the cascade runs, so nothing of the client is touched.
TEST_F(ClientDeleteTest, AClientDeletedMeanwhileTouchesNothing) {
    ClientQuery q;
    Exec("DELETE FROM QX_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'C1'");
    ScopedRecorder rec;
    q.query.SkipDeleteQuestion = true;
    EXPECT_THROW(q.query.DeleteRecord(), EAbort);
    EXPECT_EQ(rec->Texts(), QStringList{"该记录已被其它用户删除或在其它窗口被删除"});
    EXPECT_EQ(State(), "C2 | ../x,A1,A2,A3,A4,A5 | B1,B2,B3 | R1,R2,R3 | S1 | A1,A2,A3,A4,B1,B2,B3 | x");
}

// Identifiers that would name something outside the store, or nothing in
// it, remove nothing; the rows go all the same.
TEST_F(ClientDeleteTest, OnlyPlainNamesInTheStoreAreRemoved) {
    ASSERT_TRUE(QDir(t.Root()).mkpath("DataFile/sub"));
    ASSERT_TRUE(WriteFile(QDir(Store()).filePath("sub/y")));
    ASSERT_TRUE(WriteFile(QDir(Store()).filePath("a\\b")));
    ASSERT_TRUE(WriteFile(QDir(Store()).filePath(QString("z") + QChar(1))));
    Exec("INSERT INTO QX_CLIENT_MASTER_FILE_TABLE (FILE_RECORD_ID, CLIENT_RECORD_ID, FILE_TITLE_NAME) VALUES "
         "('sub/y', 'C1', 't'), ('a\\b', 'C1', 't'), ('..', 'C1', 't'), ('.', 'C1', 't'), ('sub', 'C1', 't'), "
         "('z' || char(1), 'C1', 't')");
    ASSERT_TRUE(ClientDelete::DeleteClient(t.Db(), "C1").deleted);
    EXPECT_TRUE(QFile::exists(QDir(Store()).filePath("sub/y")));
    EXPECT_TRUE(QFile::exists(QDir(Store()).filePath("a\\b")));
    EXPECT_TRUE(QFile::exists(QDir(Store()).filePath(QString("z") + QChar(1))));
    EXPECT_TRUE(QDir(Store()).exists("sub"));
    EXPECT_TRUE(QFile::exists(QDir(t.Root()).filePath("x")));
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_CLIENT_MASTER_FILE_TABLE WHERE CLIENT_RECORD_ID = 'C1'"), "0");
}
