#include "SalesTestSupport.h"

#include "core/QXQueryUnit.h"
#include "platform/db/DataSet.h"
#include "sales/SaleDelete.h"
#include "sales/SaleRecord.h"

#include <QDir>
#include <QFile>
#include <QWidget>

namespace {

// Sale S1 of client K1 is deleted; S2 stays. S1 has two accessory lines
// and documents: E1 with a file, E2 without a title (its file is no
// attachment of it), "../x" (names a file outside the store) and E5 whose
// file is already gone. O1 belongs to a sale long gone. S2 has a line, a
// document and a payment, none of which may move.
class SaleDeleteTest : public SalesTest {
protected:
    SaleDeleteTest() {
        EXPECT_TRUE(QDir(t.Root()).mkpath(QStringLiteral("DataFile")));
        AddSale("S1", {{"STATUS", "未审核"}, {"ENDPRODUCT_NAME", "笔记本"}});
        AddSale("S2", {{"STATUS", "未审核"}, {"ENDPRODUCT_NAME", "台式机"}});
        Exec("INSERT INTO QX_CLIENT_BUY_ADJUNCT_TABLE (SELL_RECORD_ID, ADJUNCT_ORDER, ADJUNCT_NAME) VALUES "
             "('S1', 1, '鼠标'), ('S1', 2, '键盘'), ('S2', 1, '内存')");
        Exec("INSERT INTO QX_CLIENT_BUY_MASTER_FILE_TABLE (FILE_RECORD_ID, SELL_RECORD_ID, FILE_TITLE_NAME) VALUES "
             "('E1', 'S1', '合同.doc'), ('E2', 'S1', ''), ('../x', 'S1', '逃逸.doc'), ('E5', 'S1', '不见了.doc'), "
             "('E3', 'S2', '报价.xls'), ('O1', 'GONE', '旧.doc')");
        Exec("INSERT INTO QX_CLIENT_PAY_MONEY_TABLE (SELL_RECORD_ID, PAY_RECORD_ID, CLIENT_RECORD_ID) "
             "VALUES ('S2', 'P2', 'K1')");
        for (const char* id : {"E1", "E2", "E3", "O1"}) EXPECT_TRUE(WriteFile(QDir(Store()).filePath(id)));
        EXPECT_TRUE(WriteFile(QDir(t.Root()).filePath("x")));
    }
    QString Store() const { return QDir(t.Root()).filePath("DataFile"); }
    static bool WriteFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write("stored") == 6;
    }
    // Every row of the touched tables and every file, in one text.
    QString State() {
        QStringList parts;
        for (const char* sql :
             {"SELECT group_concat(SELL_RECORD_ID) FROM (SELECT SELL_RECORD_ID FROM QX_CLIENT_BUY_TABLE ORDER BY 1)",
              "SELECT group_concat(x) FROM (SELECT SELL_RECORD_ID || ':' || ADJUNCT_ORDER AS x "
              "FROM QX_CLIENT_BUY_ADJUNCT_TABLE ORDER BY 1)",
              "SELECT group_concat(FILE_RECORD_ID) FROM (SELECT FILE_RECORD_ID FROM QX_CLIENT_BUY_MASTER_FILE_TABLE "
              "ORDER BY 1)",
              "SELECT group_concat(PAY_RECORD_ID) FROM (SELECT PAY_RECORD_ID FROM QX_CLIENT_PAY_MONEY_TABLE ORDER BY 1)"})
            parts << Get(QString::fromLatin1(sql));
        parts << QDir(Store()).entryList(QDir::Files, QDir::Name).join(',');
        parts << (QFile::exists(QDir(t.Root()).filePath("x")) ? "x" : "no x");
        return parts.join(" | ");
    }
};

const char* const kUntouched = "S1,S2 | S1:1,S1:2,S2:1 | ../x,E1,E2,E3,E5,O1 | P2 | E1,E2,E3,O1 | x";
// S1 and its rows gone; its file and the orphan's gone, the orphan row
// kept; the untitled row's file, S2's and anything outside the store kept.
const char* const kS1Deleted = "S2 | S2:1 | E3,O1 | P2 | E2,E3 | x";

// The sales of K1 in a window's query, the cascade as its before-delete.
struct SaleQuery {
    explicit SaleQuery(const QString& adjunctsFailed = QString::fromUtf8(SaleDelete::kAdjunctsFailed)) {
        SaleRecord::PrepareQuery(query, &update, QString());
        const TSqlCondition rows = SaleRecord::ClientSales(QStringLiteral("K1"));
        query.SetSQLText(rows.text);
        query.SetParams(rows.params);
        query.BeforeDelete = [adjunctsFailed](db::DataSet& d) { SaleDelete::BeforeSaleRowDelete(d, adjunctsFailed); };
        query.OpenQuery();
        query.Locate({QStringLiteral("SELL_RECORD_ID")}, {QStringLiteral("S1")});
        query.SkipDeleteQuestion = true;
    }
    QWidget window;
    TQXQuery query{&window};
    db::UpdateSql update;
};

struct FailureCase {
    const char* name;
    const char* setUp;  // made after the query read its rows, as by another seat
    const char* prompt;
};
const FailureCase kFailures[] = {
    {"a payment added meanwhile",
     "INSERT INTO QX_CLIENT_PAY_MONEY_TABLE (SELL_RECORD_ID, PAY_RECORD_ID, CLIENT_RECORD_ID) VALUES ('S1', 'P9', 'K1')",
     "有该产品的付款记录，该产品不能删除"},
    {"the lines failing",
     "CREATE TRIGGER FAIL BEFORE DELETE ON QX_CLIENT_BUY_ADJUNCT_TABLE BEGIN SELECT RAISE(ABORT, 'refused'); END",
     "该产品的配件记录删除过程发生错误"},
    {"the documents failing",
     "CREATE TRIGGER FAIL BEFORE DELETE ON QX_CLIENT_BUY_MASTER_FILE_TABLE BEGIN SELECT RAISE(ABORT, 'refused'); END",
     "有该产品的电子文档记录删除过程发生错误"},
    // The lines and documents have gone inside the transaction when the
    // row itself fails: the engine's error, everything rolled back.
    {"the sale row failing",
     "CREATE TRIGGER FAIL BEFORE DELETE ON QX_CLIENT_BUY_TABLE BEGIN SELECT RAISE(ABORT, 'refused'); END", nullptr},
};

}  // namespace

TEST_F(SaleDeleteTest, EachRefusalOrFailureRollsAllBackAndPromptsAfterwards) {
    for (const FailureCase& c : kFailures) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(State(), kUntouched);
        SaleQuery q;
        Exec(QString::fromUtf8(c.setUp));
        const QString before = State();
        rec->Clear();
        int depthWhileShown = -1;
        rec->whileShown = [&](const MessageRecorder::Entry&) { depthWhileShown = t.Db().TransactionDepth(); };
        if (c.prompt) {
            EXPECT_THROW(q.query.DeleteRecord(), EAbort);
            EXPECT_EQ(rec->Texts(), QStringList{QString::fromUtf8(c.prompt)});
            EXPECT_EQ(depthWhileShown, 0);
        } else {
            EXPECT_THROW(q.query.DeleteRecord(), Exception);
        }
        rec->whileShown = nullptr;
        EXPECT_EQ(State(), before);
        EXPECT_EQ(t.Db().TransactionDepth(), 0);
        EXPECT_EQ(q.query.RecordCount(), 2);
        Exec("DELETE FROM QX_CLIENT_PAY_MONEY_TABLE WHERE PAY_RECORD_ID = 'P9'");
        Exec("DROP TRIGGER IF EXISTS FAIL");
    }
}

// The rows and the sale go in one commit; the files only after it.
TEST_F(SaleDeleteTest, ASaleGoesWithItsLinesAndDocumentsAndTheirFilesAfterTheCommit) {
    SaleQuery q;
    // Inside the delete transaction, after the cascade, the file is
    // still there.
    bool fileThereInside = false;
    auto inner = q.query.BeforeDelete;
    q.query.BeforeDelete = [&](db::DataSet& d) {
        inner(d);
        fileThereInside = QFile::exists(QDir(Store()).filePath("E1"));
    };
    q.query.DeleteRecord();
    EXPECT_TRUE(fileThereInside);
    EXPECT_TRUE(q.query.Done);
    EXPECT_EQ(q.query.RecordCount(), 1);
    EXPECT_TRUE(rec->Texts().isEmpty());
    EXPECT_EQ(State(), kS1Deleted);
}

// The sales list words the accessory step its own way.
TEST_F(SaleDeleteTest, TheCallerWordsTheAccessoryPrompt) {
    SaleQuery q(QStringLiteral("有该产品的配件记录删除过程发生错误"));
    Exec("CREATE TRIGGER FAIL BEFORE DELETE ON QX_CLIENT_BUY_ADJUNCT_TABLE BEGIN SELECT RAISE(ABORT, 'x'); END");
    EXPECT_THROW(q.query.DeleteRecord(), EAbort);
    EXPECT_EQ(rec->Texts(), QStringList{"有该产品的配件记录删除过程发生错误"});
    EXPECT_EQ(State(), kUntouched);
}

// Outside a transaction the steps would commit one by one: refused.
TEST_F(SaleDeleteTest, TheStepsRunOnlyInsideATransaction) {
    EXPECT_THROW(SaleDelete::DeleteDependents(t.Db(), "S1", SaleDelete::kAdjunctsFailed), EInvalidOperation);
    EXPECT_EQ(State(), kUntouched);
    {
        db::Transaction outer(t.Db());
        SaleDelete::DeleteDependents(t.Db(), "S1", SaleDelete::kAdjunctsFailed);
    }
    EXPECT_EQ(State(), kUntouched);
}
