/*
 * Checks that deleting, moving and batch-handling products keeps product rows, dependent rows and
 * stored files in step, including when a step fails or the user stops. Three fixtures build their
 * data and condense the database, and for single deletes the store folder, into short strings that
 * the tests compare. Failures are forced with SQLite triggers that abort a write, and messages are
 * caught by the recorder. Answers for questions, choices and type pickers must be queued before
 * the action that opens them, because the action runs through its dialogs before it returns.
 */
#include "ProductTestSupport.h"

#include "catalogue/CatalogueAttachmentsUnit.h"
#include "catalogue/CatalogueDelete.h"
#include "core/QXThreadUnit.h"
#include "framework/search/ChoiceUnit.h"
#include "framework/trees/TreeFilterUnit.h"
#include "framework/trees/TreePickerUnit.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QPushButton>
#include <QTimer>

namespace {

// P1 goes; P2 stays. P1 has a document, a picture, a document without a
// title and a row named "../x"; P2 one document. Every titled row but
// P1's missing one has its stored file.
class ProductDelete : public ProductTest {
protected:
    ProductDelete() {
        Types();
        Product("P1", "A1", "一号机", 2, 10, 20);
        Product("P2", "B", "二号机", 1, 5, 8);
        Exec("INSERT INTO QX_ENDPRODUCT_MASTER_FILE_TABLE (FILE_RECORD_ID, ENDPRODUCT_RECORD_ID, FILE_TITLE_NAME) VALUES "
             "('I1', 'P1', '说明.doc'), ('I2', 'P1', ''), ('I3', 'P2', '参数.xls'), ('../x', 'P1', '逃逸.doc'), "
             "('I4', 'P1', '不见了.doc')");
        Exec("INSERT INTO QX_ENDPRODUCT_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, ENDPRODUCT_RECORD_ID, "
             "PICTURE_TITLE_NAME) VALUES ('H1', 'P1', '外观.jpg')");
        for (const char* id : {"I1", "I2", "I3", "H1"}) WriteStored(QString::fromLatin1(id));
        // x lies in the root folder and not in the store. State looks for it separately, so a
        // delete that followed the row name ../x out of the store would turn the last part into
        // "no x".
        QFile x(QDir(t.Root()).filePath("x"));
        EXPECT_TRUE(x.open(QIODevice::WriteOnly));
    }
    // Joins five parts: product ids, document ids, picture ids, files in the store, and x. The
    // inner ORDER BY makes the lists comparable as text; a table with no rows gives an empty part,
    // as the picture part of kP1Deleted shows.
    QString State() {
        QStringList parts;
        for (const char* sql :
             {"SELECT group_concat(ENDPRODUCT_RECORD_ID) FROM (SELECT ENDPRODUCT_RECORD_ID FROM BOM_ENDPRODUCT_TABLE ORDER BY 1)",
              "SELECT group_concat(FILE_RECORD_ID) FROM (SELECT FILE_RECORD_ID FROM QX_ENDPRODUCT_MASTER_FILE_TABLE ORDER BY 1)",
              "SELECT group_concat(PICTURE_RECORD_ID) FROM (SELECT PICTURE_RECORD_ID FROM "
              "QX_ENDPRODUCT_MASTER_PICTURE_TABLE ORDER BY 1)"})
            parts << Get(QString::fromLatin1(sql));
        parts << QDir(Store()).entryList(QDir::Files, QDir::Name).join(',');
        parts << (QFile::exists(QDir(t.Root()).filePath("x")) ? "x" : "no x");
        return parts.join(" | ");
    }
    // The list on the top node with P1 current.
    void OpenOnP1() {
        Open();
        ASSERT_EQ(Listed(), (QStringList{"一号机", "二号机"}));
        form->Query->First();
    }
};

const char* const kUntouched = "P1,P2 | ../x,I1,I2,I3,I4 | H1 | H1,I1,I2,I3 | x";
// P1's rows gone with the files of its titled rows; the untitled row's
// file, P2's and anything outside the store stay.
const char* const kP1Deleted = "P2 | I3 |  | I2,I3 | x";

// A null prompt means the wording is not compared; the test then asks just for some message after
// the question.
struct FailingStep {
    const char* table;
    const char* prompt;
};
const FailingStep kFailing[] = {
    {"QX_ENDPRODUCT_MASTER_FILE_TABLE", "该产品电子文档记录删除过程发生错误"},
    {"QX_ENDPRODUCT_MASTER_PICTURE_TABLE", "该产品图片文件记录删除过程发生错误"},
    {"BOM_ENDPRODUCT_TABLE", nullptr},
};

}  // namespace

TEST_F(ProductDelete, AFailingStepLeavesRowsAndFilesAndShowsItsPromptOnceRolledBack) {
    ASSERT_EQ(State(), kUntouched);
    for (const FailingStep& f : kFailing) {
        SCOPED_TRACE(f.table);
        // The trigger refuses a delete of any row in the table. Its fixed name makes the DROP at
        // the end of the round necessary before the next CREATE.
        Exec(QString("CREATE TRIGGER FAIL BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                 .arg(QLatin1String(f.table)));
        OpenOnP1();
        rec->Clear();
        rec->answers = {true};
        // -1 would remain if no message but the question came up, and the check for 0 would fail.
        int depthWhileShown = -1;
        rec->whileShown = [&](const MessageRecorder::Entry& e) {
            // The depth is taken while the message is on screen: 0 means the rollback came first,
            // so no transaction is held open while the user reads.
            if (e.kind != QXFun::MessageKind::Question) depthWhileShown = t.Db().TransactionDepth();
        };
        KeyTo(form.get(), Qt::Key_F7);
        const QStringList texts = rec->Texts();
        ASSERT_GE(texts.size(), 2);
        EXPECT_EQ(texts[0], "请确认是否删除 ?");
        if (f.prompt) {
            EXPECT_EQ(texts[1], QString::fromUtf8(f.prompt));
        }
        EXPECT_EQ(depthWhileShown, 0);
        EXPECT_EQ(State(), kUntouched);
        EXPECT_EQ(form->Query->RecordCount(), 2);
        // The callback refers to depthWhileShown, which ends with this round, so it is removed
        // before then.
        rec->whileShown = nullptr;
        Exec("DROP TRIGGER FAIL");
    }
    rec->Clear();
    rec->answers = {true};
    KeyTo(form.get(), Qt::Key_F7);
    EXPECT_EQ(rec->Texts(), QStringList{"请确认是否删除 ?"});
    EXPECT_EQ(State(), kP1Deleted);
    EXPECT_EQ(Listed(), QStringList{"二号机"});
}

TEST_F(ProductDelete, FilesGoOnlyOnceTheDeleteHasCommitted) {
    {
        // outer is not committed here; leaving the block rolls it back and brings the dependent
        // rows back.
        db::Transaction outer(t.Db());
        CatalogueDelete::DeleteDependents(t.Db(), CatalogueProfiles::Endproduct(), "P1");
        // The rows are gone inside the transaction, the files not yet.
        EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_ENDPRODUCT_MASTER_FILE_TABLE WHERE ENDPRODUCT_RECORD_ID = 'P1'"), "0");
        EXPECT_TRUE(QFile::exists(QDir(Store()).filePath("I1")));
        // Rolled back: all stays.
    }
    EXPECT_EQ(State(), kUntouched);
    {
        db::Transaction outer(t.Db());
        CatalogueDelete::DeleteDependents(t.Db(), CatalogueProfiles::Endproduct(), "P1");
        // DeleteDependents covers the document and picture rows; the product row is the caller's
        // to delete in the same transaction.
        Exec("DELETE FROM BOM_ENDPRODUCT_TABLE WHERE ENDPRODUCT_RECORD_ID = 'P1'");
        // Still there, with its row already deleted: files are removed at the commit, which can no
        // longer be rolled back.
        EXPECT_TRUE(QFile::exists(QDir(Store()).filePath("H1")));
        outer.commit();
    }
    EXPECT_EQ(State(), kP1Deleted);
    // No transaction is open any more, and the call throws rather than delete rows without a
    // commit to tie the files to.
    EXPECT_THROW(CatalogueDelete::DeleteDependents(t.Db(), CatalogueProfiles::Endproduct(), "P2"), EInvalidOperation);
}

namespace {

// Two products and three sales: 一号机 was sold to C1 and C2, 二号机 to C2. A sale stores the product's
// type itself, so moving the product has to rewrite its sales.
class ProductMove : public ProductTest {
protected:
    ProductMove() {
        Types();
        Product("P1", "A1", "一号机", 2, 10, 20);
        Product("P2", "A11", "二号机", 1, 5, 8);
        Sale("S1", "C1", "A1", "一号机");
        Sale("S2", "C2", "A1", "一号机");
        Sale("S3", "C2", "A11", "二号机");
    }
    // An overload declared here hides the inherited Types() that the constructor calls; the using
    // declaration below makes it visible again.
    QString Types(const char* sql) { return Get(QString::fromLatin1(sql)); }
    // Gives id=type pairs for products, then sales. The fixture starts as P1=A1,P2=A11 |
    // S1=A1,S2=A1,S3=A11.
    QString State() {
        return Get("SELECT group_concat(ENDPRODUCT_RECORD_ID || '=' || ENDPRODUCT_TYPE_ID) FROM (SELECT * FROM "
                   "BOM_ENDPRODUCT_TABLE ORDER BY 1)") +
               " | " +
               Get("SELECT group_concat(SELL_RECORD_ID || '=' || ENDPRODUCT_TYPE_ID) FROM (SELECT * FROM "
                   "QX_CLIENT_BUY_TABLE ORDER BY 1)");
    }
    using ProductTest::Types;
};

}  // namespace

TEST_F(ProductMove, AMoveReTypesTheSalesOfEveryClientOrNothingWhenAWriteFails) {
    Open();
    Select("A");
    ASSERT_EQ(Listed(), (QStringList{"一号机", "二号机"}));
    const QString before = State();
    // Either write failing leaves product and sales as they were.
    for (const char* trigger :
         {"CREATE TRIGGER FAIL BEFORE UPDATE ON BOM_ENDPRODUCT_TABLE BEGIN SELECT RAISE(ABORT, 'refused'); END",
          "CREATE TRIGGER FAIL BEFORE UPDATE ON QX_CLIENT_BUY_TABLE BEGIN SELECT RAISE(ABORT, 'refused'); END"}) {
        SCOPED_TRACE(trigger);
        Exec(QString::fromLatin1(trigger));
        form->Query->First();
        rec->Clear();
        AnswerPicker(form.get(), "B");
        form->Button_Other->trigger();
        EXPECT_EQ(State(), before);
        EXPECT_FALSE(rec->entries.isEmpty());  // the failure is shown
        EXPECT_EQ(t.Db().TransactionDepth(), 0);
        EXPECT_FALSE(form->Query->Editing());
        Exec("DROP TRIGGER FAIL");
    }
    form->Query->First();
    rec->Clear();
    AnswerPicker(form.get(), "B");
    form->Button_Other->trigger();
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
    // S1 and S2 follow P1 although they belong to different clients; S3 is a sale of P2 and keeps
    // A11.
    EXPECT_EQ(State(), "P1=B,P2=A11 | S1=B,S2=B,S3=A11");
    // The moved product keeps its row in the grid with the new type's name.
    EXPECT_EQ(form->Query->FieldByName("ENDPRODUCT_TYPE_NAME")->AsString(), "打印设备");
    // Cancelled picker: nothing.
    AnswerPicker(form.get(), "");
    form->Button_Other->trigger();
    EXPECT_EQ(State(), "P1=B,P2=A11 | S1=B,S2=B,S3=A11");
}

namespace {

// Ten products in 台式电脑, three of them sold.
class ProductBatch : public ProductTest {
protected:
    ProductBatch() {
        Types();
        for (int i = 0; i < 10; ++i) {
            const QString id = QString("P%1").arg(i);
            Product(id, "A1", QString("机型%1").arg(i), 1, 2, 3);
            Exec("INSERT INTO QX_ENDPRODUCT_MASTER_FILE_TABLE (FILE_RECORD_ID, ENDPRODUCT_RECORD_ID, FILE_TITLE_NAME) "
                 "VALUES (?, ?, 'a.doc')",
                 {QString("I%1").arg(i), id});
            WriteStored(QString("I%1").arg(i));
        }
        // Sales are matched to P2, P5 and P8 by type and name; Sale receives no product id.
        for (int i : {2, 5, 8}) Sale(QString("S%1").arg(i), "C1", "A1", QString("机型%1").arg(i));
    }
    // PollHook is static, so a hook left set would reach into later tests.
    ~ProductBatch() override { TQXThread::PollHook = nullptr; }
    // Presses stop when the loop is about to take row `stopAt` (0: never).
    void StopAt(int stopAt) {
        // The hook runs inside the batch's thread polling and presses Stop when the progress
        // reaches stopAt. With 5, rows 1 to 4 are done and row 5 isn't taken.
        TQXThread::PollHook = [stopAt](TQXThread& th) {
            if (th.Window()->ProgressBar1->Position() == stopAt) th.Window()->StopButton->click();
        };
    }
    void Batch(int choice) {
        rec->answers.push_back(true);  // the backup question
        AnswerChoice(choice);
        KeyTo(form.get(), Qt::Key_F8);
    }
    QString Remaining() {
        return Get("SELECT group_concat(ENDPRODUCT_RECORD_ID) FROM (SELECT ENDPRODUCT_RECORD_ID FROM "
                   "BOM_ENDPRODUCT_TABLE ORDER BY 1)");
    }
};

}  // namespace

TEST_F(ProductBatch, ADeleteOfTenWithThreeSoldDeletesSevenWithTheirFiles) {
    Open();
    Select("A1");
    rec->answers = {true, true};  // backup done, start deleting
    AnswerChoice(2);
    KeyTo(form.get(), Qt::Key_F8);
    EXPECT_EQ(Remaining(), "P2,P5,P8");
    EXPECT_EQ(Get("SELECT group_concat(FILE_RECORD_ID) FROM (SELECT FILE_RECORD_ID FROM "
                  "QX_ENDPRODUCT_MASTER_FILE_TABLE ORDER BY 1)"),
              "I2,I5,I8");
    EXPECT_EQ(QDir(Store()).entryList(QDir::Files, QDir::Name), (QStringList{"I2", "I5", "I8"}));
    EXPECT_EQ(Listed(), (QStringList{"机型2", "机型5", "机型8"}));
}

TEST_F(ProductBatch, AStopAfterFourKeepsTheFourDoneAndTheRestAsTheyWere) {
    Open();
    Select("A1");
    StopAt(5);
    rec->answers = {true, true};
    AnswerChoice(2);
    KeyTo(form.get(), Qt::Key_F8);
    // Rows 1 to 4 were P0, P1, P2 (sold, kept), P3.
    EXPECT_EQ(Remaining(), "P2,P4,P5,P6,P7,P8,P9");

    form.reset();
    Open();
    Select("A1");
    // The list of A1 now starts P2, P4, P5, P6, so stopping at 5 moves exactly these four. Unlike
    // a delete, a move also takes the sold P2.
    StopAt(5);
    rec->answers = {true};
    AnswerChoice(1);
    AnswerPicker(form.get(), "B");
    KeyTo(form.get(), Qt::Key_F8);
    EXPECT_EQ(Get("SELECT group_concat(ENDPRODUCT_RECORD_ID) FROM (SELECT ENDPRODUCT_RECORD_ID FROM "
                  "BOM_ENDPRODUCT_TABLE WHERE ENDPRODUCT_TYPE_ID = 'B' ORDER BY 1)"),
              "P2,P4,P5,P6");
    // The moved ones left the list of 台式电脑.
    EXPECT_EQ(Listed(), (QStringList{"机型7", "机型8", "机型9"}));
    // The sold one moved with its sale.
    EXPECT_EQ(Get("SELECT ENDPRODUCT_TYPE_ID FROM QX_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = 'S2'"), "B");
}

TEST_F(ProductBatch, RefusalsBeforeAnyChange) {
    Open();
    Select("A1");
    // No to the backup question.
    rec->answers = {false};
    KeyTo(form.get(), Qt::Key_F8);
    EXPECT_EQ(rec->Texts().size(), 1);
    // No cost right.
    SetRight("CURRENCY_RIGHT", false);
    form.reset();
    Open();
    Select("A1");
    rec->Clear();
    rec->answers = {true};
    KeyTo(form.get(), Qt::Key_F8);
    EXPECT_EQ(rec->Texts().last(), "有管理权限才能批处理产品资料");
    SetRight("CURRENCY_RIGHT", true);
    // An empty list.
    form.reset();
    Open();
    Select("B");
    rec->Clear();
    rec->answers = {true};
    AnswerChoice(1);
    KeyTo(form.get(), Qt::Key_F8);
    EXPECT_EQ(rec->Texts().last(), "没有产品记录");
    // The picker cancelled.
    Select("A1");
    rec->Clear();
    rec->answers = {true};
    AnswerChoice(1);
    AnswerPicker(form.get(), "");
    KeyTo(form.get(), Qt::Key_F8);
    // Products and types are counted after all four refusals, so a change by an earlier one would
    // show here too.
    EXPECT_EQ(Remaining(), "P0,P1,P2,P3,P4,P5,P6,P7,P8,P9");
    EXPECT_EQ(Get("SELECT COUNT(*) FROM BOM_ENDPRODUCT_TABLE WHERE ENDPRODUCT_TYPE_ID = 'A1'"), "10");
}
