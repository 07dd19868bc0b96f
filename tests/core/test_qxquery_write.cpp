/*
 * Follows a row from being added or edited to being saved or deleted: insert rules, checks, status
 * rules, and the transaction that writes it, with other connections changing the same file
 * meanwhile. The fixture supplies two documents with detail lines, the window's statements and a
 * clock that stands still. ForEachWritePath repeats a body for each variant of the set-up, with
 * restored rows and a new query, so a rule has to hold however the row is written. A refusal
 * appears either as a recorded prompt or as an engine error, whose code EngineCodeOf extracts.
 * Done and the query's state then show whether the write counts as finished.
 */
#include "TestSupport.h"

#include "core/AppExceptionUnit.h"
#include "core/QXQueryUnit.h"
#include "platform/db/DataSource.h"
#include "core/RunContext.h"

#include <QLineEdit>
#include <QSet>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// The ways a save or delete reaches the table.
struct WritePath {
    // Goes into SCOPED_TRACE, so a failure inside a shared body tells which path it came from.
    const char* name;
    // Run after the normal set-up and before the query opens. Null leaves the set-up as it is.
    std::function<void(TQXQuery&, db::UpdateSql&)> change;
};
// Each entry differs from the window's set-up in one point, and the first in none, so a failure on
// one path points to that difference.
const WritePath kWritePaths[] = {
    {"through SQL", nullptr},
    {"without a table name", [](TQXQuery& q, db::UpdateSql&) { q.SetTableName(""); }},
    {"with a qualified key", [](TQXQuery&, db::UpdateSql& u) { u.ModifySQL.last() = "where QX_DOC.DOC_ID = :OLD_DOC_ID"; }},
    {"without cached updates", [](TQXQuery& q, db::UpdateSql&) { q.SetCachedUpdates(false); }},
    {"in the server dialect", [](TQXQuery& q, db::UpdateSql&) { q.SqlType = urSql_Server; }},
};
// A delete without a table name where the modify statement gives no key:
// only the window's delete statement says which row goes.
const WritePath kDeleteOnlyPaths[] = {
    {"by the delete statement alone",
     [](TQXQuery& q, db::UpdateSql& u) {
         // Without a table name the query has to learn the row's table and key from the
         // statements.
         q.SetTableName("");
         u.ModifySQL.clear();
     }},
    {"with a modify key that is no plain name",
     [](TQXQuery& q, db::UpdateSql& u) {
         q.SetTableName("");
         // With the parameter on the left no key column is recognised, though SQLite runs the
         // statement just the same. AStatementThatChangedNoRowIsNoSave confirms that the key
         // condition comes out empty.
         u.ModifySQL.last() = "where :OLD_DOC_ID = DOC_ID";
     }},
    {"by the delete statement, without cached updates",
     [](TQXQuery& q, db::UpdateSql& u) {
         q.SetTableName("");
         u.ModifySQL.clear();
         q.SetCachedUpdates(false);
     }},
};

// Holds the statements that OpenLikeTheWindow copies for each query, so a case can change its own
// copy without affecting the next one.
class QueryWrite : public ::testing::Test {
protected:
    void SetUp() override {
        Exec("CREATE TABLE QX_DOC (DOC_ID VARCHAR(16) PRIMARY KEY, DOC_NO VARCHAR(16), DOC_NAME VARCHAR(20), "
             "AMOUNT REAL, DOC_DATE DATETEXT, FILE_ORDER INTEGER, OWNER_ID VARCHAR(16), STATUS VARCHAR(6), "
             "VERIFY_NAME VARCHAR(20), VERIFY_DATE DATETEXT, CREATE_NAME VARCHAR(20), CREATE_DATE DATETEXT, "
             "EDIT_NAME VARCHAR(20), EDIT_DATE DATETEXT)");
        Exec("CREATE TABLE QX_LINE (LINE_ID VARCHAR(16) PRIMARY KEY, DOC_ID VARCHAR(16))");
        RestoreRows();
        // The name that the audit columns are expected to receive, both on a new row and on
        // verification.
        RunContext.UserName = "张三";
        // The clock stands at 10:20:30 on 4 March 2026, so generated keys and dates can be
        // compared as fixed text. RefreshToday comes after it, so that it takes the day from this
        // clock.
        SetClock([] { return QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30)); });
        RefreshToday();
        // A statement is a list of lines, and its last line holds the whole where clause. The
        // cases that change the key replace that line through last(), so it must stay a line of
        // its own.
        upd.ModifySQL = {"update QX_DOC",
                         "set DOC_ID = :DOC_ID, DOC_NO = :DOC_NO, DOC_NAME = :DOC_NAME, AMOUNT = :AMOUNT,",
                         "DOC_DATE = :DOC_DATE, FILE_ORDER = :FILE_ORDER, OWNER_ID = :OWNER_ID, STATUS = :STATUS,",
                         "VERIFY_NAME = :VERIFY_NAME, VERIFY_DATE = :VERIFY_DATE, CREATE_NAME = :CREATE_NAME,",
                         "CREATE_DATE = :CREATE_DATE, EDIT_NAME = :EDIT_NAME, EDIT_DATE = :EDIT_DATE",
                         "where DOC_ID = :OLD_DOC_ID"};
        upd.InsertSQL = {"insert into QX_DOC",
                         "(DOC_ID, DOC_NO, DOC_NAME, AMOUNT, DOC_DATE, FILE_ORDER, OWNER_ID, STATUS, VERIFY_NAME,",
                         "VERIFY_DATE, CREATE_NAME, CREATE_DATE, EDIT_NAME, EDIT_DATE) values (:DOC_ID, :DOC_NO,",
                         ":DOC_NAME, :AMOUNT, :DOC_DATE, :FILE_ORDER, :OWNER_ID, :STATUS, :VERIFY_NAME, :VERIFY_DATE,",
                         ":CREATE_NAME, :CREATE_DATE, :EDIT_NAME, :EDIT_DATE)"};
        upd.DeleteSQL = {"delete from QX_DOC", "where DOC_ID = :OLD_DOC_ID"};
        q.SetTableName("QX_DOC");
        // The order puts D1 first and D2 last, and the tests reach the rows with First, Next and
        // Last on that basis.
        q.SetSQLText("SELECT * FROM QX_DOC ORDER BY DOC_ID");
        q.SetUpdateObject(&upd);
        q.setObjectName("Query_Doc");
    }
    // The clock outlives the fixture, so it is reset here. Otherwise later tests in the same
    // process would run on the fixed date.
    void TearDown() override { SetClock(nullptr); }
    // Empties both tables before filling them, so it can run many times within one test without
    // key clashes. It also removes the rows that an earlier path added.
    void RestoreRows() {
        Exec("DELETE FROM QX_DOC");
        Exec("DELETE FROM QX_LINE");
        Exec("INSERT INTO QX_DOC (DOC_ID, DOC_NO, DOC_NAME, STATUS, OWNER_ID, FILE_ORDER) "
             "VALUES ('D1', 'F0007', 'first', '未审核', 'O1', 1)");
        // Highest values for the counters: F0012 makes the next number F0013, and FILE_ORDER 9
        // makes the next one 10. This row is also the verified one.
        Exec("INSERT INTO QX_DOC (DOC_ID, DOC_NO, DOC_NAME, STATUS, OWNER_ID, FILE_ORDER) "
             "VALUES ('D2', 'F0012', 'second', '已审核', 'O1', 9)");
        Exec("INSERT INTO QX_LINE VALUES ('L1', 'D1'), ('L2', 'D1'), ('L3', 'D2')");
    }
    // A query on QX_DOC set up as the fixture's, then changed as a case says,
    // and opened.
    using Change = std::function<void(TQXQuery&, db::UpdateSql&)>;
    // The change comes last before the open, so it can override any part of the set-up.
    void OpenLikeTheWindow(TQXQuery& query, db::UpdateSql& u, const Change& change) {
        u.ModifySQL = upd.ModifySQL;
        u.InsertSQL = upd.InsertSQL;
        u.DeleteSQL = upd.DeleteSQL;
        query.SetTableName("QX_DOC");
        query.SetSQLText("SELECT * FROM QX_DOC ORDER BY DOC_ID");
        query.SetUpdateObject(&u);
        if (change) change(query, u);
        query.OpenQuery();
    }
    // Runs `body` once for every write path, on the fixture's rows and a
    // query of its own.
    void ForEachWritePath(const std::function<void(TQXQuery&)>& body) {
        ForEachPath(kWritePaths, body);
    }
    // Takes the array by reference, which keeps its length, so both tables of paths can go through
    // the same loop.
    template <size_t N>
    void ForEachPath(const WritePath (&paths)[N], const std::function<void(TQXQuery&)>& body) {
        for (const WritePath& path : paths) {
            SCOPED_TRACE(path.name);
            RestoreRows();
            // Built anew for each path, so flags such as Done or SkipDeleteQuestion do not carry
            // over from the path before.
            TQXQuery query(&window);
            db::UpdateSql u;
            OpenLikeTheWindow(query, u, path.change);
            body(query);
        }
    }
    // The ASSERT inside leaves only this helper. The test is marked as failed, but the caller
    // continues with its next line.
    void Exec(const QString& sql, const QVariantList& p = {}) { ASSERT_TRUE(QXFun::ExecSql(t.Name(), sql, p)) << sql.toStdString(); }
    // Tests compare the result with an empty text where they expect no matching row.
    QString Get(const QString& sql, const QVariantList& p = {}) { return QXFun::GetString(t.Name(), sql, p); }
    TInsertData Rule(const char* field, const char* kind, int digits = 0, const char* prefix = "", const char* value = "") {
        return InsertRule(field, kind, digits, prefix, value);
    }
    // Sets the insert rules and adds one row; returns the field's value.
    QString Generated(const TInsertData& rule) {
        TInsertDataArray rules(1);
        rules[0] = rule;
        q.SetInsertData(rules);
        // Opened on the first call only. Later calls set new rules on the open query, and they
        // apply from the next added row.
        if (!q.Active()) q.OpenQuery();
        q.AppendRecord();
        db::Field* f = q.FindField(rule.FieldName);
        // If a rule fails, the query drops the added row and is no longer editing. The empty text
        // then stands for "no value was generated".
        QString v = q.Editing() && f ? f->AsString() : QString();
        // The row is never stored, so each call counts from the same stored rows and the cases do
        // not influence each other.
        if (q.Editing()) q.CancelRecord();
        return v;
    }
    TestDatabase t;
    QWidget window;
    TQXQuery q{&window};
    db::UpdateSql upd;
};

// Another seat on the same file: a connection of its own that waits for
// no lock, so a lock held by this seat fails it at once.
class OtherSeat {
public:
    explicit OtherSeat(const QString& file) {
        sqlite3_open(file.toUtf8().constData(), &m_handle);
        sqlite3_busy_timeout(m_handle, 0);
    }
    ~OtherSeat() { sqlite3_close(m_handle); }
    // Copying is ruled out because two objects would close the same handle.
    OtherSeat(const OtherSeat&) = delete;
    OtherSeat& operator=(const OtherSeat&) = delete;
    // False for any error, which includes a table locked by the other connection.
    bool Exec(const char* sql) { return sqlite3_exec(m_handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

private:
    sqlite3* m_handle = nullptr;
};

// Returns 0 if the action ends normally. An exception of another kind is not caught here and fails
// the test that called it.
int EngineCodeOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const db::EDBEngineError& e) {
        return e.Entries().value(0).code;
    }
    return 0;
}

}  // namespace

TEST_F(QueryWrite, InsertKindsWithPrefixesAndDigits) {
    ScopedRecorder rec;
    struct Case { TInsertData rule; const char* expected; };
    // Counted within one owner; the owner's identifier is a bound value,
    // so a quote in it is just a character.
    Exec("INSERT INTO QX_DOC (DOC_ID, DOC_NO, OWNER_ID, FILE_ORDER) VALUES ('Q1', NULL, 'O''Hara', 4), "
         "('Q2', 'Q2026000041', 'O''Hara', NULL), ('Q3', 'Q2026000077', 'O1', NULL)");
    TInsertData owner = Rule("FILE_ORDER", "c");
    // O1 owns FILE_ORDER 1 and 9 and a NULL from row Q3. The NULL does not count, so the next
    // value is 10.
    owner.Condition = {"OWNER_ID = ?", {"O1"}};
    TInsertData quoted = Rule("FILE_ORDER", "C");
    quoted.Condition = {"OWNER_ID = ?", {"O'Hara"}};
    TInsertData dated = Rule("DOC_NO", "Y", 10, "Q");
    // Limits the count to this owner's Q2026000041, giving 42. The higher Q2026000077 belongs to
    // O1 and is left out.
    dated.Condition = {"OWNER_ID = ?", {"O'Hara"}};
    // The digit count covers the date part but not the prefix. Y with 10 digits is 4 for the year
    // and 6 for the serial, M with 10 is 6 and 4, D with 11 is 8 and 3. T writes the time as
    // yyMMddHHmmss, so E is followed by 260304102030. A prefix not stored yet, such as G, starts
    // at 1.
    const Case cases[] = {
        {Rule("DOC_NAME", "A", 0, "", "固定"), "固定"},
        {Rule("STATUS", "L", 0, "", "是"), "是"},
        {Rule("STATUS", "L", 0, "", "否"), "否"},
        {Rule("DOC_ID", "T", 0, "E"), "E260304102030"},
        {Rule("DOC_NO", "C", 4, "F"), "F0013"},
        {Rule("DOC_NO", "C", 4, "G"), "G0001"},
        {owner, "10"},
        {quoted, "5"},
        {dated, "Q2026000042"},
        {Rule("DOC_NO", "Y", 10, "K"), "K2026000001"},
        {Rule("DOC_NO", "M", 10, ""), "2026030001"},
        {Rule("DOC_NO", "D", 11, ""), "20260304001"},
        {Rule("NOT_A_FIELD", "C", 4), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Generated(c.rule), c.expected) << c.rule.FieldName.toStdString() << c.rule.Kind.toStdString();
    // Also covers the last case: a rule for a field that the query does not have is passed over
    // without a prompt.
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join("|").toStdString();
}

TEST_F(QueryWrite, DatedSerialsRollOverByYearAndMonth) {
    Exec("INSERT INTO QX_DOC (DOC_ID, DOC_NO) VALUES ('Y1', 'K2026000041'), ('Y2', 'K2025000099'), "
         "('M1', '2026030007'), ('M2', '2026020050')");
    // Only numbers of the current period count: K2026000041 leads to 42 although K2025000099 has
    // the higher serial. In the same way 2026030007 leads to 8 despite the 0050 of February.
    EXPECT_EQ(Generated(Rule("DOC_NO", "Y", 10, "K")), "K2026000042");
    EXPECT_EQ(Generated(Rule("DOC_NO", "M", 10)), "2026030008");
    SetClock([] { return QDateTime(QDate(2027, 1, 1), QTime(8, 0)); });
    RefreshToday();
    // No number is stored for 2027, so both serials begin again at 1.
    EXPECT_EQ(Generated(Rule("DOC_NO", "Y", 10, "K")), "K2027000001");
    EXPECT_EQ(Generated(Rule("DOC_NO", "M", 10)), "2027010001");
}

TEST_F(QueryWrite, CountersNeverRepeatOrWrap) {
    ScopedRecorder rec;
    // Text values with a prefix and no digit count: counted after the prefix.
    Exec("INSERT INTO QX_DOC (DOC_ID, DOC_NO) VALUES ('X1', 'P9'), ('X2', 'P10')");
    // The numbers are compared by value. As text P9 would rank above P10, and the next number
    // would be P10 once more.
    EXPECT_EQ(Generated(Rule("DOC_NO", "C", 0, "P")), "P11");
    // An exhausted serial range refuses rather than wrapping to 00.
    Exec("INSERT INTO QX_DOC (DOC_ID, DOC_NO) VALUES ('X3', 'Z99')");
    // After Z99 comes 100, which does not fit into two digits. The result is empty and the row is
    // not kept.
    EXPECT_EQ(Generated(Rule("DOC_NO", "C", 2, "Z")), "");
    // The first prompt names the field and the cause, the second reports that the insert as a
    // whole failed.
    EXPECT_EQ(rec->Texts(), (QStringList{"DOC_NO字段的编号已经用完,不能再生成新的编号", "数据插入错误"}));
    EXPECT_EQ(q.State(), db::DataSetState::Browse);
    // No serial digits left for a Y rule.
    rec->Clear();
    // The four digits are used up by the year 2026, which leaves nothing for a serial.
    EXPECT_EQ(Generated(Rule("DOC_NO", "Y", 4)), "");
    EXPECT_EQ(rec->Texts(), (QStringList{"DOC_NO字段需插入的值是空的", "数据插入错误"}));
}

TEST_F(QueryWrite, GenerationFailuresAndMessages) {
    ScopedRecorder rec;
    EXPECT_EQ(Generated(Rule("DOC_NAME", "A")), "");
    EXPECT_EQ(rec->Texts(), (QStringList{"DOC_NAME字段需插入的值是空的", "数据插入错误"}));
    rec->Clear();
    TQXQuery noTable(&window);
    // The prompt below names the query by its object name, so it has to be set.
    noTable.setObjectName("Query_X");
    noTable.SetSQLText("SELECT * FROM QX_DOC");
    TInsertDataArray rules(1);
    rules[0] = Rule("DOC_NO", "C", 4, "F");
    noTable.SetInsertData(rules);
    noTable.OpenQuery();
    // A missing table name does not end the add as a failed value does: the call returns with two
    // prompts and the row is still being added.
    noTable.AppendRecord();
    EXPECT_EQ(rec->Texts(), (QStringList{"Query_X必须有一个表名", "数据插入错误"}));
    EXPECT_EQ(noTable.State(), db::DataSetState::Insert);  // the row stays
    noTable.CancelRecord();
}

// The fixed clock puts all thousand adds into the same second, so the time alone cannot tell the
// keys apart.
TEST_F(QueryWrite, ThousandTimeStampsWithinOneSecondAreDistinct) {
    TInsertDataArray rules(1);
    rules[0] = Rule("DOC_ID", "T", 0, "A");
    q.SetInsertData(rules);
    q.OpenQuery();
    QSet<QString> keys;
    for (int i = 0; i < 1000; ++i) {
        q.AppendRecord();
        QString k = q.FieldByName("DOC_ID")->AsString();
        // DOC_ID is declared with 16 characters. The prefix and the 12 digits of the time use 13,
        // which leaves 3 for whatever makes the key distinct.
        EXPECT_LE(k.size(), 16);
        EXPECT_TRUE(k.startsWith("A"));
        keys.insert(k);
        // Nothing is stored, so the keys must differ without the help of earlier rows in the
        // table.
        q.CancelRecord();
    }
    EXPECT_EQ(keys.size(), 1000);
}

TEST_F(QueryWrite, SaveWritesAuditValuesTakenAtTheAdd) {
    TInsertDataArray ins(3);
    ins[0] = Rule("DOC_ID", "T", 0, "S");
    // The value in the rule is out of date. For the audit fields the save must write the current
    // user and the day of the add, as the expected row shows.
    ins[1] = Rule("CREATE_NAME", "A", 0, "", "旧用户");
    ins[2] = Rule("CREATE_DATE", "A", 0, "", "2020-01-01");  // frozen when the window was shown
    q.SetInsertData(ins);
    q.OpenQuery();
    q.AppendRecord();
    q.FieldByName("DOC_NAME")->SetAsString("new doc");
    // Typed without leading zeros and stored as 2026-03-05.
    q.FieldByName("DOC_DATE")->SetAsString("2026-3-5");
    q.SaveRecord();
    EXPECT_TRUE(q.Done);
    EXPECT_EQ(q.State(), db::DataSetState::Browse);
    // After the save the query still stands on the new row, so its generated key can be read from
    // the field.
    QString id = q.FieldByName("DOC_ID")->AsString();
    QVariantList row = QXFun::GetRow(t.Name(), "SELECT DOC_NAME, CREATE_NAME, CREATE_DATE, DOC_DATE FROM QX_DOC WHERE DOC_ID = ?", {id}).toList();
    ASSERT_EQ(row.size(), 4);
    EXPECT_EQ(row[0].toString(), "new doc");
    EXPECT_EQ(row[1].toString(), "张三");
    EXPECT_EQ(row[2].toString(), "2026-03-04");
    EXPECT_EQ(row[3].toString(), "2026-03-05");
    EXPECT_EQ(q.RecordCount(), 3);
    // With cached updates a row could be posted and still wait in the cache. Nothing pending means
    // that it was really written.
    EXPECT_FALSE(q.UpdatesPending());
}

TEST_F(QueryWrite, FieldTestsRequiredNumberDateAndBoundControls) {
    ScopedRecorder rec;
    TFieldsDataArray f(3);
    f[0] = Desc("DOC_NAME", "文档名称");
    f[0].Required = true;
    f[1] = Desc("AMOUNT", "金额");
    f[1].FieldKind = "N";
    f[2] = Desc("DOC_DATE", "日期");
    f[2].FieldKind = "D";
    q.SetFieldsData(f);
    q.OpenQuery();
    q.EditRecord();
    q.FieldByName("DOC_NAME")->Clear();
    EXPECT_THROW(q.SaveRecord(), EAbort);
    EXPECT_EQ(rec->Texts(), QStringList{"文档名称必须有一个值"});
    // A refused save keeps the edit open, so the user can correct the value.
    EXPECT_EQ(q.State(), db::DataSetState::Edit);
    // Text typed into the bound control but not yet in the field counts.
    QLineEdit edit(&window);
    db::DataSource src;
    src.SetDataSet(&q);
    db::FieldDataLink* link = BindLineEdit(&edit, &src, "DOC_NAME");
    edit.setText("typed");
    // Marks the control as changed without passing its text on, so the field is still empty when
    // the save starts. The save must fetch the text before it tests the required fields.
    link->Modified();
    rec->Clear();
    q.SaveRecord();
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join("|").toStdString();
    EXPECT_EQ(Get("SELECT DOC_NAME FROM QX_DOC WHERE DOC_ID = 'D1'"), "typed");
}

TEST_F(QueryWrite, ChecksDuplicateExistenceQuestionsAndCopies) {
    ScopedRecorder rec;
    TCheckDataArray checks(2);
    checks[0].SelectText = "SELECT DOC_ID FROM QX_DOC WHERE ";
    checks[0].TriggerField = "DOC_NAME";
    checks[0].Fields[0] = CheckField("DOC_NAME", "DOC_NAME");
    // Finding a row is the failure here, but AskUser lets the user accept it, and KeepValue
    // remembers the accepted value for the next attempt.
    checks[0].FailWhenFound = true;
    checks[0].KeepValue = true;
    checks[0].AskUser = true;
    checks[0].Message = "名称已经存在,是否继续";
    checks[1].SelectText = "SELECT OWNER_ID, FILE_ORDER FROM QX_DOC WHERE ";
    checks[1].TriggerField = "DOC_NO";
    checks[1].Fields[0] = CheckField("DOC_NO", "DOC_NO");
    checks[1].Fields[1] = CheckField("DOC_NO", "");  // no column: ignored
    // Without FailWhenFound the check demands a match. These columns of the row found are then
    // copied into the current row.
    checks[1].CopyFields = "OWNER_ID, FILE_ORDER";
    checks[1].Message = "编号不存在";
    q.SetCheckData(checks);
    q.OpenQuery();
    // Unchanged row: the duplicate check does not run at all.
    q.EditRecord();
    // F0012 belongs to D2, so the check passes and copies D2's FILE_ORDER 9 over D1's 1.
    q.FieldByName("DOC_NO")->SetAsString("F0012");
    q.SaveRecord();
    EXPECT_TRUE(rec->entries.isEmpty());
    EXPECT_EQ(q.FieldByName("FILE_ORDER")->AsInteger(), 9);  // copied from the row found
    // Yes once; a later failing check; the next save does not ask again.
    q.EditRecord();
    q.FieldByName("DOC_NAME")->SetAsString("second");
    // The first check asks about the name and gets a yes, then this unknown number stops the save.
    // That leaves an accepted name on a row not yet saved.
    q.FieldByName("DOC_NO")->SetAsString("NONE");
    rec->answers = {true};
    EXPECT_THROW(q.SaveRecord(), EAbort);
    EXPECT_EQ(rec->Texts(), (QStringList{"名称已经存在,是否继续 ?", "编号不存在"}));
    rec->Clear();
    // Only the number is corrected. The recorder stays empty because the accepted name "second"
    // has not changed since the answer.
    q.FieldByName("DOC_NO")->SetAsString("F0012");
    q.SaveRecord();
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join("|").toStdString();
    // No: the save stops and the memory is gone.
    Exec("UPDATE QX_DOC SET DOC_NAME = 'other' WHERE DOC_ID = 'D2'");
    // The row was changed behind the query's back, so it is read again. Otherwise the save would
    // run into the changed row rather than the check.
    q.Refresh();
    q.Last();
    q.EditRecord();
    q.FieldByName("DOC_NAME")->SetAsString("second");
    rec->answers = {false};
    EXPECT_THROW(q.SaveRecord(), EAbort);
    rec->answers = {false};
    EXPECT_THROW(q.SaveRecord(), EAbort);
    // Two saves, two questions: a no is not remembered, unlike the yes above.
    EXPECT_EQ(rec->entries.size(), 2);
    q.CancelRecord();
}

TEST_F(QueryWrite, ClashingCounterIsRegeneratedSilently) {
    ScopedRecorder rec;
    TInsertDataArray ins(2);
    ins[0] = Rule("DOC_ID", "T");
    ins[1] = Rule("DOC_NO", "C", 4, "F");
    q.SetInsertData(ins);
    TCheckDataArray checks(1);
    checks[0].SelectText = "SELECT DOC_ID FROM QX_DOC WHERE ";
    checks[0].TriggerField = "DOC_NO";
    // The last argument marks the field as a counter, so a clash leads to a new number where the
    // other checks would give a prompt.
    checks[0].Fields[0] = CheckField("DOC_NO", "DOC_NO", "c");
    checks[0].FailWhenFound = true;
    checks[0].Message = "编号重复";
    q.SetCheckData(checks);
    q.OpenQuery();
    q.AppendRecord();
    EXPECT_EQ(q.FieldByName("DOC_NO")->AsString(), "F0013");
    Exec("INSERT INTO QX_DOC (DOC_ID, DOC_NO) VALUES ('OTHER', 'F0013')");  // another user took it
    // The check finds F0013 taken, and the rule counts again from the stored rows to F0014.
    // Message is never shown.
    q.SaveRecord();
    EXPECT_TRUE(rec->entries.isEmpty());
    EXPECT_EQ(q.FieldByName("DOC_NO")->AsString(), "F0014");
}

TEST_F(QueryWrite, EditedKeyIsFoundByItsOldValueAndUpdateTableRedirects) {
    q.OpenQuery();
    q.EditRecord();
    // The row must be looked up as D1 and written as D1NEW. Looked up by the new key, it would
    // seem to be deleted.
    q.FieldByName("DOC_ID")->SetAsString("D1NEW");
    q.SaveRecord();
    EXPECT_EQ(Get("SELECT DOC_NAME FROM QX_DOC WHERE DOC_ID = 'D1NEW'"), "first");
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_DOC WHERE DOC_ID = 'D1'"), "0");
    // Statements written for another table write into TableName.
    Exec("CREATE TABLE QX_DOC_COPY AS SELECT * FROM QX_DOC");
    db::UpdateSql other;
    // No table of this name exists, so a save that used the statement unchanged would fail.
    other.ModifySQL = {"update QX_WRONG", "set DOC_NAME = :DOC_NAME", "where DOC_ID = :OLD_DOC_ID"};
    TQXQuery copy(&window);
    copy.SetTableName("QX_DOC_COPY");
    copy.SetUpdateObject(&other);
    copy.UpDateTable = true;
    copy.OpenQuery();
    TSqlCondition key = copy.BuildKeyWhere(false);
    // The first line is rewritten for TableName and ends with a blank, which the comparison
    // includes.
    EXPECT_EQ(copy.InnerUpdateObject()->ModifySQL.value(0), "update QX_DOC_COPY ");
    // The key condition is read from the where line of the statement, with the old value as a
    // parameter.
    EXPECT_EQ(key.text, "DOC_ID = ?");
    copy.EditRecord();
    copy.FieldByName("DOC_NAME")->SetAsString("copied");
    copy.SaveRecord();
    EXPECT_EQ(Get("SELECT DOC_NAME FROM QX_DOC_COPY WHERE DOC_ID = ?", {copy.FieldByName("DOC_ID")->AsString()}),
              "copied");
}

TEST_F(QueryWrite, ConcurrentChangeDeletedRowAndDuplicateNewKey) {
    ScopedRecorder rec;
    q.OpenQuery();
    q.EditRecord();
    q.FieldByName("DOC_NAME")->SetAsString("mine");
    // Another connection changes the stored row meanwhile.
    {
        // The block destroys the database object and its query before removeDatabase, which Qt
        // requires for a connection that is no longer in use.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other-user");
        other.setDatabaseName(t.Db().FilePath());
        ASSERT_TRUE(other.open());
        QSqlQuery u(other);
        ASSERT_TRUE(u.exec("UPDATE QX_DOC SET DOC_NAME = 'theirs' WHERE DOC_ID = 'D1'"));
        other.close();
    }
    QSqlDatabase::removeDatabase("other-user");
    try {
        q.SaveRecord();
        FAIL() << "saved over another user's change";
    } catch (const db::EDBEngineError& e) {
        // The three numbers agree with each other: 42 * 256 + 11 = 10763.
        EXPECT_EQ(e.Entries().value(0).code, 10763);
        EXPECT_EQ(e.Entries().value(0).category, 42);
        EXPECT_EQ(e.Entries().value(0).subcode, 11);
    }
    EXPECT_EQ(q.State(), db::DataSetState::Edit);
    EXPECT_EQ(Get("SELECT DOC_NAME FROM QX_DOC WHERE DOC_ID = 'D1'"), "theirs");
    q.CancelRecord();
    // Deleted meanwhile: the prompt, nothing written, still editing.
    q.EditRecord();
    Exec("DELETE FROM QX_DOC WHERE DOC_ID = 'D1'");
    // This refusal does not throw. A caller that relies on exceptions alone would take the row for
    // saved, so it has to look at Done.
    q.SaveRecord();
    EXPECT_EQ(rec->Texts(), QStringList{"该记录已被其它用户删除或在其它窗口被删除"});
    EXPECT_EQ(q.State(), db::DataSetState::Edit);
    EXPECT_FALSE(q.Done);
    q.CancelRecord();
    // A new row whose key is stored already is a key violation.
    q.AppendRecord();
    q.FieldByName("DOC_ID")->SetAsString("D2");
    q.FieldByName("DOC_NAME")->SetAsString("overwrite?");
    try {
        q.SaveRecord();
        FAIL() << "overwrote a stored row";
    } catch (const db::EDBEngineError& e) {
        EXPECT_EQ(e.Entries().value(0).code, 9729);
    }
    EXPECT_EQ(q.State(), db::DataSetState::Insert);
    EXPECT_EQ(Get("SELECT DOC_NAME FROM QX_DOC WHERE DOC_ID = 'D2'"), "second");
    q.CancelRecord();
}

TEST_F(QueryWrite, StatusRules) {
    // The comparison is literal, so a leading blank makes 未审核 a different status and it is
    // refused. A status of blanks is not refused. Where an end list is given it decides alone: 未审核
    // passes although the edit list names only 已审核.
    const struct { const char* status; QStringList edit, end; bool refused; } cases[] = {
        {"已审核", {"未审核"}, {}, true},   {"未审核", {"未审核"}, {}, false},
        {" 未审核", {"未审核"}, {}, true},  {"   ", {"未审核"}, {}, false},
        {"未审核", {"已审核"}, {"已审核"}, false},  // the end list decides
        {"已审核", {}, {"已审核"}, true},   {"任何", {}, {}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TQXQuery::StatusRefused(c.status, c.edit, c.end), c.refused) << c.status;

    ScopedRecorder rec;
    q.ActiveStatus = true;
    q.SetStatusEditValue("未审核");
    q.OpenQuery();
    q.Next();  // D2 is verified
    EXPECT_THROW(q.EditRecord(), EAbort);
    EXPECT_EQ(rec->Texts(), QStringList{"状态为： “ 已审核 ”  的记录不能编辑"});
    rec->Clear();
    EXPECT_THROW(q.DeleteRecord(), EAbort);
    // The blanks inside the text differ from the edit prompt above, and the comparison is exact in
    // both.
    EXPECT_EQ(rec->Texts(), QStringList{"状态为： “ 已审核 ”   的记录不能删除"});

    // Master rules for a detail query.
    TQXQuery lines(&window);
    lines.SetTableName("QX_LINE");
    // The master stands on D2, which is verified. The detail has no status rule of its own, so its
    // refusals come from the master.
    lines.QyMaster = &q;
    lines.OpenQuery();
    rec->Clear();
    lines.StatusMsg = "";
    EXPECT_THROW(lines.AppendRecord(), EAbort);
    EXPECT_EQ(rec->Texts(), QStringList{"主档纪录状态为： “ 已审核 ”的从档不能增加新记录"});
    rec->Clear();
    // A non-empty StatusMsg names the document in the prompt, while an empty one gives the general
    // wording.
    lines.StatusMsg = "销售单";
    EXPECT_THROW(lines.EditRecord(), EAbort);
    EXPECT_EQ(rec->Texts(), QStringList{"销售单的状态是 “ 已审核 ” , 不能修改记录"});
    rec->Clear();
    TQXQuery emptyMaster(&window);
    // The condition 0 is false for every row, so the master is open but has no row that a detail
    // could belong to.
    emptyMaster.SetSQLText("SELECT * FROM QX_DOC WHERE 0");
    emptyMaster.OpenQuery();
    lines.QyMaster = &emptyMaster;
    EXPECT_THROW(lines.AppendRecord(), EAbort);
    EXPECT_EQ(rec->Texts(), QStringList{"主数据库页面没有数据纪录，从数据页面不能有新的纪录"});
}

TEST_F(QueryWrite, DeleteWithDetailIsOneTransaction) {
    ScopedRecorder rec;
    q.DetailTable = "QX_LINE";
    // Holds the name of the field that links both tables, not a key value.
    q.KeyValue = "DOC_ID";
    q.OpenQuery();
    rec->answers = {false};
    EXPECT_THROW(q.DeleteRecord(), EAbort);
    EXPECT_EQ(rec->Texts(), QStringList{"请确认是否删除 ?"});
    EXPECT_EQ(q.RecordCount(), 2);
    // A failing stored delete (injected by a trigger) deletes nothing at all.
    Exec("CREATE TRIGGER NO_DELETE BEFORE DELETE ON QX_DOC BEGIN SELECT RAISE(ABORT, 'refused'); END");
    rec->Clear();
    q.SkipDeleteQuestion = true;
    // The trigger lets the detail rows be deleted but refuses the master row. Both lines are still
    // there afterwards, so their delete was rolled back.
    EXPECT_THROW(q.DeleteRecord(), EAbort);
    EXPECT_EQ(rec->Texts(), QStringList{"数据删除过程发生错误"});
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_LINE WHERE DOC_ID = 'D1'"), "2");
    EXPECT_EQ(q.RecordCount(), 2);
    // The view has to match the table again after the failure: both rows are shown and the query
    // stands on D1.
    EXPECT_EQ(q.FieldByName("DOC_ID")->AsString(), "D1");
    Exec("DROP TRIGGER NO_DELETE");
    rec->Clear();
    q.SkipDeleteQuestion = true;
    q.DeleteRecord();
    EXPECT_TRUE(rec->entries.isEmpty());
    EXPECT_FALSE(q.SkipDeleteQuestion);  // the next delete asks again
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_LINE WHERE DOC_ID = 'D1'"), "0");
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_DOC WHERE DOC_ID = 'D1'"), "0");
    // L3 belongs to D2, so the delete of D1 must leave it alone.
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_LINE"), "1");
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_TRUE(q.Done);
    // A missing key field is refused before anything is deleted.
    q.KeyValue = "NO_SUCH";
    q.SkipDeleteQuestion = true;
    rec->Clear();
    EXPECT_THROW(q.DeleteRecord(), EAbort);
    // The prompt about the missing field is the only one, so the delete stopped before it reached
    // the database.
    EXPECT_EQ(rec->Texts(), QStringList{"没有KeyValue 属性"});
    EXPECT_EQ(q.RecordCount(), 1);
}

// A save refused by the engine says why: a value wider than its column
// gets the map's own prompt, a lock held past the busy wait the save error
// with its cause.
TEST_F(QueryWrite, RefusedSaveNamesItsCause) {
    Exec("DROP TABLE QX_DOC");
    // SQLite does not enforce the length in VARCHAR(20). The CHECK does, and gives the save a real
    // engine error for a value that is too wide.
    Exec("CREATE TABLE QX_DOC (DOC_ID VARCHAR(16) PRIMARY KEY, DOC_NO VARCHAR(16), "
         "DOC_NAME VARCHAR(20) CHECK (length(DOC_NAME) <= 20), AMOUNT REAL, DOC_DATE DATETEXT, FILE_ORDER INTEGER, "
         "OWNER_ID VARCHAR(16), STATUS VARCHAR(6), VERIFY_NAME VARCHAR(20), VERIFY_DATE DATETEXT, "
         "CREATE_NAME VARCHAR(20), CREATE_DATE DATETEXT, EDIT_NAME VARCHAR(20), EDIT_DATE DATETEXT)");
    Exec("INSERT INTO QX_DOC (DOC_ID, DOC_NAME, STATUS) VALUES ('D1', 'first', '未审核')");
    q.OpenQuery();

    ScopedRecorder rec;
    q.EditRecord();
    // length() counts characters of a text and not bytes, so these 21 characters exceed the limit
    // by one.
    q.FieldByName("DOC_NAME")->SetAsString(QString(21, QChar(u'长')));
    try {
        q.SaveRecord();
        ADD_FAILURE() << "saved a value wider than its column";
    } catch (...) {
        // Must be called inside the catch block, where the exception is still the current one.
        AppException::HandleCurrentException();
    }
    EXPECT_EQ(rec->Texts(), QStringList{"数据太大,不能保存数据"});
    EXPECT_EQ(Get("SELECT DOC_NAME FROM QX_DOC WHERE DOC_ID = 'D1'"), "first");
    q.CancelRecord();

    // Another seat holds the write lock past this connection's busy wait.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(t.Db().FilePath().toUtf8().constData(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without waiting for the first write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Shortens the wait to 50 milliseconds, so the save gives up soon. The longer wait is set
    // again at the end.
    sqlite3_busy_timeout(t.Db().Handle(), 50);
    rec->Clear();
    q.EditRecord();
    q.FieldByName("DOC_NAME")->SetAsString("mine");
    EXPECT_THROW(q.SaveRecord(), EAbort);
    // The first line is the general save error, and the second gives the cause taken from the
    // engine.
    EXPECT_EQ(rec->Texts(), QStringList{"数据保存过程发生错误\n数据库正被其它用户使用(已锁定),请稍后再试"});
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    sqlite3_busy_timeout(t.Db().Handle(), 5000);
    q.CancelRecord();
}

TEST_F(QueryWrite, VerifyRecordAndItsEmptyCases) {
    TQXQuery closed(&window);
    // On a closed query the call must simply return, since there is no row to edit.
    closed.VerifyRecord("已审核");  // nothing
    TQXQuery empty(&window);
    empty.SetSQLText("SELECT * FROM QX_DOC WHERE 0");
    empty.OpenQuery();
    empty.VerifyRecord("已审核");
    EXPECT_EQ(empty.State(), db::DataSetState::Browse);

    q.ActiveStatus = true;
    q.SetStatusEditValue("未审核");
    q.OpenQuery();
    // D1 may be edited by the rule, so this works as an ordinary edit that also fills in the
    // verifier and the date.
    q.VerifyRecord("已审核");
    EXPECT_EQ(q.State(), db::DataSetState::Browse);
    QVariantList row = QXFun::GetRow(t.Name(), "SELECT STATUS, VERIFY_NAME, VERIFY_DATE FROM QX_DOC WHERE DOC_ID = 'D1'").toList();
    EXPECT_EQ(row.value(0).toString(), "已审核");
    EXPECT_EQ(row.value(1).toString(), "张三");
    EXPECT_EQ(row.value(2).toString(), "2026-03-04");
    // Taking it back is not subject to the rules.
    q.VerifyRecord("未审核");
    // D1 was verified at this point, and a plain EditRecord would have been refused. VerifyRecord
    // passes by that rule.
    EXPECT_EQ(Get("SELECT STATUS FROM QX_DOC WHERE DOC_ID = 'D1'"), "未审核");
    // A failing verification leaves the row browsing with its old values.
    Exec("CREATE TRIGGER NO_UPDATE BEFORE UPDATE ON QX_DOC BEGIN SELECT RAISE(ABORT, 'refused'); END");
    ScopedRecorder rec;
    EXPECT_THROW(q.VerifyRecord("已审核"), EAbort);
    // SaveRecord leaves a failed row in editing, but VerifyRecord started the edit itself and has
    // to cancel it too.
    EXPECT_EQ(q.State(), db::DataSetState::Browse);
    EXPECT_EQ(q.FieldByName("STATUS")->AsString(), "未审核");
    EXPECT_EQ(rec->Texts(), QStringList{"数据保存过程发生错误"});
}

TEST_F(QueryWrite, EditRulesUseTodayOfTheEdit) {
    TEditDataArray edits(2);
    edits[0].FieldName = "EDIT_NAME";
    edits[0].Value = "张三";
    edits[1].FieldName = "EDIT_DATE";
    // An old date, as a window that stays open would hold it. It must be replaced by the day on
    // which the edit begins.
    edits[1].Value = "2020-01-01";
    q.SetEditData(edits);
    q.OpenQuery();
    // Moved after the open and without RefreshToday, so the expected 9 March can only be
    // determined when the edit starts.
    SetClock([] { return QDateTime(QDate(2026, 3, 9), QTime(9, 0)); });
    q.EditRecord();
    EXPECT_EQ(q.FieldByName("EDIT_DATE")->AsString(), "2026-03-09");
    EXPECT_TRUE(q.Snapshot().value(q.FieldByName("EDIT_DATE")->Index()).isNull());  // before the rules
    q.CancelRecord();
    // Works for one edit: the rules are skipped, so the date stays empty, and the flag is cleared
    // again.
    q.NotEdit = true;
    q.EditRecord();
    EXPECT_TRUE(q.FieldByName("EDIT_DATE")->IsNull());
    EXPECT_FALSE(q.NotEdit);
    q.CancelRecord();
}

TEST_F(QueryWrite, CheckConditionsFixedValuesSkipsAndWrongData) {
    ScopedRecorder rec;
    q.OpenQuery();
    q.AppendRecord();
    TCheckData check;
    check.SelectText = "SELECT DOC_ID FROM QX_DOC WHERE ";
    check.TriggerField = "DOC_NAME";
    check.Fields[0] = CheckField("DOC_NAME", "DOC_NAME", "C");
    check.Fields[1] = CheckField("OWNER_ID", "OWNER_ID", "C");
    check.Fields[1].FixedValue = "O1";
    check.Fields[2] = CheckField("AMOUNT", "AMOUNT", "N");
    // The text is appended as it is, so it has to bring its own " and ".
    check.ExtraCondition = {" and STATUS <> ?", {"作废"}};
    q.FieldByName("DOC_NAME")->SetAsString("first");
    q.FieldByName("AMOUNT")->SetAsString("12.5");
    bool changed = false;
    TSqlCondition c = q.BuildCheckWhere(check, true, changed);
    EXPECT_TRUE(changed);
    // Each value becomes a question mark, and the parameters must follow the same order: first,
    // O1, 12.5, 作废.
    EXPECT_EQ(c.text, "SELECT DOC_ID FROM QX_DOC WHERE DOC_NAME = ? and OWNER_ID = ? and AMOUNT = ? and STATUS <> ?");
    ASSERT_EQ(c.params.size(), 4);
    EXPECT_EQ(c.params[1].toString(), "O1");  // the fixed value, not the field's
    EXPECT_DOUBLE_EQ(c.params[2].toDouble(), 12.5);
    EXPECT_EQ(c.params[3].toString(), "作废");
    // An empty compared field skips the whole check when asked to.
    check.SkipWhenEmpty = true;
    q.FieldByName("DOC_NAME")->Clear();
    // An empty condition means that there is nothing to run, so the check is passed over.
    EXPECT_TRUE(q.BuildCheckWhere(check, true, changed).empty());
    // Without its trigger field the check never runs.
    check.TriggerField = "NO_SUCH_FIELD";
    EXPECT_TRUE(q.BuildCheckWhere(check, true, changed).empty());
    q.CancelRecord();

    TFieldsDataArray f(2);
    f[0] = Desc("DOC_NO", "编号");
    // DOC_NO is a text column described as a number and DOC_NAME one described as a date. The
    // fields accept any text, so the test has to come from the descriptions.
    f[0].FieldKind = "N";
    f[1] = Desc("DOC_NAME", "名称");
    f[1].FieldKind = "D";
    q.SetFieldsData(f);
    q.EditRecord();
    q.FieldByName("DOC_NO")->SetAsString("F0007");  // no number
    EXPECT_FALSE(q.CheckValues());
    EXPECT_EQ(rec->Texts(), QStringList{"编号是错误的数据"});
    rec->Clear();
    q.FieldByName("DOC_NO")->SetAsString("7");
    // February has no 30th day, so the shape of the text is not enough and the date itself must be
    // tested.
    q.FieldByName("DOC_NAME")->SetAsString("2026-2-30");
    EXPECT_FALSE(q.CheckValues());
    EXPECT_EQ(rec->Texts(), QStringList{"名称是错误的数据"});
    q.FieldByName("DOC_NAME")->SetAsString("2026-2-3");
    EXPECT_TRUE(q.CheckValues());
    EXPECT_EQ(q.FieldByName("DOC_NAME")->AsString(), "2026-02-03");  // written back in full
    q.CancelRecord();
}

// Two seats on one file: whichever way the row is written, a save never
// overwrites what another seat changed after this one read the row, and a
// save onto a row deleted meanwhile is never "done".
TEST_F(QueryWrite, EveryWritePathRefusesAnotherSeatsChangeAndADeletedRow) {
    ForEachWritePath([&](TQXQuery& query) {
        ScopedRecorder rec;
        OtherSeat other(t.Db().FilePath());
        query.EditRecord();
        query.FieldByName("DOC_NAME")->SetAsString("mine");
        // The other seat waits for no lock, so this succeeds only because an open edit does not
        // hold one.
        ASSERT_TRUE(other.Exec("UPDATE QX_DOC SET DOC_NAME = 'theirs' WHERE DOC_ID = 'D1'"));
        EXPECT_EQ(EngineCodeOf([&] { query.SaveRecord(); }), 10763);
        EXPECT_FALSE(query.Done);
        EXPECT_EQ(query.State(), db::DataSetState::Edit);
        // Their change is still stored, so the refused save wrote nothing.
        EXPECT_EQ(Get("SELECT DOC_NAME FROM QX_DOC WHERE DOC_ID = 'D1'"), "theirs");
        query.CancelRecord();

        ASSERT_TRUE(other.Exec("DELETE FROM QX_DOC WHERE DOC_ID = 'D2'"));
        query.Last();
        query.EditRecord();
        query.FieldByName("DOC_NAME")->SetAsString("mine");
        EXPECT_NO_THROW(query.SaveRecord());
        // This is the only prompt so far: the changed row was reported by the engine error alone,
        // the deleted one by a prompt alone.
        EXPECT_EQ(rec->Texts(), QStringList{"该记录已被其它用户删除或在其它窗口被删除"});
        EXPECT_FALSE(query.Done);
        EXPECT_EQ(query.State(), db::DataSetState::Edit);
        // A save onto a missing row must not turn into an insert that brings the row back.
        EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_DOC WHERE DOC_ID = 'D2'"), "0");
        query.CancelRecord();
    });
}

// Where no key condition can be read from the modify statement, the count
// of rows the statement changed still refuses a row that is gone.
TEST_F(QueryWrite, AStatementThatChangedNoRowIsNoSave) {
    upd.ModifySQL.last() = "where :OLD_DOC_ID = DOC_ID";
    q.OpenQuery();
    // Confirms the precondition: with no key condition the query cannot look the row up before it
    // writes.
    EXPECT_TRUE(q.BuildKeyWhere(false).empty());
    Exec("DELETE FROM QX_DOC WHERE DOC_ID = 'D1'");
    q.EditRecord();
    q.FieldByName("DOC_NAME")->SetAsString("mine");
    // The update runs without an error but changes 0 rows. It is reported with the same code as a
    // row changed by another seat.
    EXPECT_EQ(EngineCodeOf([&] { q.SaveRecord(); }), 10763);
    EXPECT_FALSE(q.Done);
    EXPECT_EQ(q.State(), db::DataSetState::Edit);
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_DOC"), "1");
    q.CancelRecord();
}

// A delete from a stale view: the row another seat changed stays with its
// detail rows, and a row already gone is reported, deleting nothing.
TEST_F(QueryWrite, DeleteRefusesARowAnotherSeatChangedOrDeleted) {
    // Kept in a variable because it runs on two tables of paths, the common ones and those where
    // only the delete statement gives the key.
    const auto body = [&](TQXQuery& query) {
        ScopedRecorder rec;
        OtherSeat other(t.Db().FilePath());
        query.DetailTable = "QX_LINE";
        query.KeyValue = "DOC_ID";
        ASSERT_TRUE(other.Exec("UPDATE QX_DOC SET DOC_NAME = 'theirs' WHERE DOC_ID = 'D1'"));
        // Set again before each delete, because the flag does not outlast a completed one.
        query.SkipDeleteQuestion = true;
        EXPECT_EQ(EngineCodeOf([&] { query.DeleteRecord(); }), 10763);
        EXPECT_EQ(Get("SELECT DOC_NAME FROM QX_DOC WHERE DOC_ID = 'D1'"), "theirs");
        // The detail rows must survive as well, whether they were never deleted or were rolled
        // back.
        EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_LINE WHERE DOC_ID = 'D1'"), "2");
        EXPECT_EQ(query.RecordCount(), 2);
        EXPECT_FALSE(query.Done);

        ASSERT_TRUE(other.Exec("DELETE FROM QX_DOC WHERE DOC_ID = 'D2'"));
        query.Last();
        query.SkipDeleteQuestion = true;
        EXPECT_THROW(query.DeleteRecord(), EAbort);
        EXPECT_EQ(rec->Texts(), QStringList{"该记录已被其它用户删除或在其它窗口被删除"});
        // L3 stays although its document is gone: the refused delete does not clean up after the
        // other seat.
        EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_LINE WHERE DOC_ID = 'D2'"), "1");
        EXPECT_FALSE(query.Done);

        // Read anew, the changed row is the one shown, and it goes.
        query.Refresh();
        query.First();
        // ASSERT and not EXPECT, since deleting a different row would make the checks after it
        // meaningless.
        ASSERT_EQ(query.FieldByName("DOC_NAME")->AsString(), "theirs");
        query.SkipDeleteQuestion = true;
        query.DeleteRecord();
        EXPECT_TRUE(query.Done);
        EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_DOC WHERE DOC_ID = 'D1'"), "0");
        EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_LINE WHERE DOC_ID = 'D1'"), "0");
    };
    ForEachWritePath(body);
    ForEachPath(kDeleteOnlyPaths, body);
}

// A save through one field leaves every other column as it is stored, byte
// for byte: text that is not UTF-8, a BLOB, trailing blanks, a blank that
// is not NULL. The UPDATE names only the changed column.
TEST_F(QueryWrite, UntouchedColumnsKeepTheirStoredBytes) {
    // Compares storage class and bytes together. hex() gives an empty text both for NULL and for
    // '', and only typeof tells them apart.
    const QString columns = "typeof(DOC_NO) || hex(DOC_NO), typeof(OWNER_ID) || hex(OWNER_ID), "
                            "typeof(STATUS) || hex(STATUS), typeof(VERIFY_NAME) || hex(VERIFY_NAME), "
                            "typeof(AMOUNT) || hex(AMOUNT)";
    Exec("CREATE TABLE QX_TOUCHED (COLUMN_NAME VARCHAR(20))");
    // SQLite fires this trigger when one of the columns stands in the SET list, even if its value
    // stays the same. A statement that writes all columns back would therefore be noticed.
    Exec("CREATE TRIGGER UNTOUCHED AFTER UPDATE OF DOC_NO, OWNER_ID, STATUS, VERIFY_NAME, AMOUNT ON QX_DOC "
         "BEGIN INSERT INTO QX_TOUCHED VALUES ('touched'); END");
    ForEachWritePath([&](TQXQuery& query) {
        Exec("UPDATE QX_DOC SET DOC_NO = CAST(X'B0A1C9CF' AS TEXT), OWNER_ID = X'00FF10', STATUS = 'ab  ', "
             "VERIFY_NAME = '', AMOUNT = 0.1 WHERE DOC_ID = 'D1'");
        // The update just above names these columns and fires the trigger itself, so its entry is
        // removed before the save.
        Exec("DELETE FROM QX_TOUCHED");
        const QStringList before =
            QXFun::GetRow(t.Name(), "SELECT " + columns + " FROM QX_DOC WHERE DOC_ID = 'D1'").toStringList();
        ScopedRecorder rec;
        // The query was opened before these values were stored and must read them first.
        query.Refresh();
        query.EditRecord();
        query.FieldByName("DOC_NAME")->SetAsString("renamed");
        query.SaveRecord();
        EXPECT_TRUE(query.Done);
        EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join("|").toStdString();
        EXPECT_EQ(Get("SELECT DOC_NAME FROM QX_DOC WHERE DOC_ID = 'D1'"), "renamed");
        EXPECT_EQ(QXFun::GetRow(t.Name(), "SELECT " + columns + " FROM QX_DOC WHERE DOC_ID = 'D1'").toStringList(),
                  before);
        EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_TOUCHED"), "0");
        // The next save starts from what this one wrote.
        query.EditRecord();
        // Differs from the stored 'ab  ' only in the trailing blanks. It still counts as a change
        // and must be written, as bytes 61 62.
        query.FieldByName("STATUS")->SetAsString("ab");
        query.SaveRecord();
        EXPECT_EQ(Get("SELECT hex(STATUS) FROM QX_DOC WHERE DOC_ID = 'D1'"), "6162");
        // One entry for the save that names STATUS, and none from the one before.
        EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_TOUCHED"), "1");
        EXPECT_EQ(Get("SELECT DOC_NAME FROM QX_DOC WHERE DOC_ID = 'D1'"), "renamed");
    });
}

// While a save or delete shows a refusal, another seat can write: the
// transaction has ended before the box opens.
TEST_F(QueryWrite, PromptsWaitUntilTheWriteTransactionHasEnded) {
    Exec("CREATE TABLE QX_ELSEWHERE (N INTEGER)");
    // Describes one refusal: the change that provokes it, the action that meets it, and the one
    // prompt expected.
    struct Case {
        const char* name;
        const char* setUp;  // run by this seat before the action
        std::function<void(TQXQuery&)> action;
        const char* prompt;
    };
    // Catches nothing, because the two cases that save here are refused by a prompt and a normal
    // return.
    const auto editD1 = [](TQXQuery& query) {
        query.EditRecord();
        query.FieldByName("DOC_NAME")->SetAsString("mine");
        query.SaveRecord();
    };
    const auto deleteD1 = [](TQXQuery& query) {
        query.SkipDeleteQuestion = true;
        EXPECT_THROW(query.DeleteRecord(), EAbort);
    };
    // The VANISH trigger deletes the new row as soon as it is inserted. The insert succeeds, but
    // the row cannot be found afterwards, which leads to the prompt about the index.
    const Case cases[] = {
        {"save onto a deleted row", "DELETE FROM QX_DOC WHERE DOC_ID = 'D1'", editD1,
         "该记录已被其它用户删除或在其它窗口被删除"},
        {"new row not found again",
         "CREATE TRIGGER VANISH AFTER INSERT ON QX_DOC BEGIN DELETE FROM QX_DOC WHERE DOC_ID = NEW.DOC_ID; END",
         [](TQXQuery& query) {
             query.AppendRecord();
             query.FieldByName("DOC_ID")->SetAsString("D9");
             query.SaveRecord();
         },
         "数据保存过程发生错误,可能数据库索引已损坏，请先修复损坏的数据库索引"},
        {"delete of a deleted row", "DELETE FROM QX_DOC WHERE DOC_ID = 'D1'", deleteD1,
         "该记录已被其它用户删除或在其它窗口被删除"},
        {"stored delete refused",
         "CREATE TRIGGER KEEP BEFORE DELETE ON QX_DOC BEGIN SELECT RAISE(ABORT, 'refused'); END", deleteD1,
         "数据删除过程发生错误"},
        {"detail delete refused",
         "CREATE TRIGGER KEEP BEFORE DELETE ON QX_LINE BEGIN SELECT RAISE(ABORT, 'refused'); END", deleteD1,
         "文档明细删除过程发生错误"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Triggers of earlier cases are dropped before the rows are restored, because KEEP would
        // refuse the deletes in RestoreRows.
        Exec("DROP TRIGGER IF EXISTS VANISH");
        Exec("DROP TRIGGER IF EXISTS KEEP");
        RestoreRows();
        TQXQuery query(&window);
        db::UpdateSql u;
        OpenLikeTheWindow(query, u, [](TQXQuery& q, db::UpdateSql&) {
            q.DetailTable = "QX_LINE";
            q.KeyValue = "DOC_ID";
            // Becomes the beginning of the prompt about the detail rows, as the last case shows.
            q.DetailDError = "文档明细";
        });
        // Runs after the query has read its rows, so a deleted D1 is still shown and can be edited
        // or deleted.
        Exec(c.setUp);
        ScopedRecorder rec;
        OtherSeat other(t.Db().FilePath());
        bool otherWrote = false;
        // Writes from the second connection at the moment the prompt is shown. That connection
        // does not wait, so the insert fails if this seat still holds the write lock.
        rec->whileShown = [&](const MessageRecorder::Entry&) {
            otherWrote = other.Exec("INSERT INTO QX_ELSEWHERE VALUES (1)");
        };
        c.action(query);
        EXPECT_EQ(rec->Texts(), QStringList{c.prompt});
        EXPECT_TRUE(otherWrote);
        if (query.Editing()) query.CancelRecord();
    }
}

// The window's before-delete runs inside the delete's transaction, once the
// row is found as it was read: what it deletes goes with the row or not at
// all, and a prompt it shows waits until the transaction has rolled back.
TEST_F(QueryWrite, BeforeDeleteRunsInsideTheDeleteTransaction) {
    // The cases differ in where the delete stops: not at all, at the row itself, in the hook, or
    // before the hook is reached.
    struct Case {
        const char* name;
        const char* setUp;
        bool hookRefuses;
        QStringList prompts;
        int hookDepth;  // the transaction depth the hook saw; -1: it did not run
        const char* linesLeft;
    };
    const Case cases[] = {
        {"deleted", "", false, {}, 1, "L3"},
        {"row refused", "CREATE TRIGGER KEEP BEFORE DELETE ON QX_DOC BEGIN SELECT RAISE(ABORT, 'refused'); END", false,
         {"数据删除过程发生错误"}, 1, "L1,L2,L3"},
        {"hook refuses", "", true, {"明细不能删除"}, 1, "L1,L2,L3"},
        {"deleted meanwhile", "DELETE FROM QX_DOC WHERE DOC_ID = 'D1'", false, {"该记录已被其它用户删除或在其它窗口被删除"},
         -1, "L1,L2,L3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec("DROP TRIGGER IF EXISTS KEEP");
        RestoreRows();
        TQXQuery query(&window);
        db::UpdateSql u;
        // No detail table is set, so L1 and L2 can only be deleted by the hook.
        OpenLikeTheWindow(query, u, nullptr);
        // Keeps its -1 if the hook is not called, which is what a row deleted meanwhile must lead
        // to.
        int hookDepth = -1;
        query.BeforeDelete = [&](db::DataSet& d) {
            hookDepth = t.Db().TransactionDepth();
            Exec("DELETE FROM QX_LINE WHERE DOC_ID = ?", {d.FieldByName("DOC_ID")->AsString()});
            if (!c.hookRefuses) return;
            // Called while the transaction is open. The depth recorded at display must still be 0,
            // so the prompt is held back until the rollback.
            QXFun::ShowPrompt("明细不能删除");
            Abort();
        };
        if (*c.setUp) Exec(c.setUp);
        ScopedRecorder rec;
        QList<int> depthsWhileShown;
        rec->whileShown = [&](const MessageRecorder::Entry&) { depthsWhileShown << t.Db().TransactionDepth(); };
        query.SkipDeleteQuestion = true;
        if (c.prompts.isEmpty()) {
            query.DeleteRecord();
            EXPECT_TRUE(query.Done);
        } else {
            EXPECT_THROW(query.DeleteRecord(), EAbort);
            EXPECT_FALSE(query.Done);
        }
        EXPECT_EQ(rec->Texts(), c.prompts);
        // Expects one 0 for each prompt, and an empty list where no prompt is due.
        EXPECT_EQ(depthsWhileShown, QList<int>(c.prompts.size(), 0));
        EXPECT_EQ(hookDepth, c.hookDepth);
        // L3 alone means that the hook's delete was committed, and all three lines mean that it
        // was rolled back. The inner ORDER BY gives the joined text its order.
        EXPECT_EQ(Get("SELECT group_concat(LINE_ID) FROM (SELECT LINE_ID FROM QX_LINE ORDER BY 1)"), c.linesLeft);
        // The window keeps its hook for the next delete.
        EXPECT_TRUE(bool(query.BeforeDelete));
    }
}

// The window's before-commit of a save runs inside the save's transaction,
// on every write path, with the row still being added or edited: what it
// writes commits with the row, and its refusal, or a refused write of the
// row, rolls both back and leaves the row editing.
TEST_F(QueryWrite, BeforeSaveCommitWritesWithTheRowOrNotAtAll) {
    // adding chooses between a new row and an edit of D1, and saved is the outcome that the checks
    // at the end follow.
    struct Case {
        const char* name;
        bool adding;
        const char* setUp;
        bool hookRefuses;
        bool saved;
    };
    const Case cases[] = {
        {"edited", false, "", false, true},
        {"added", true, "", false, true},
        {"hook refuses", false, "", true, false},
        {"row refused",
         false,
         "CREATE TRIGGER KEEP BEFORE UPDATE ON QX_DOC BEGIN SELECT RAISE(ABORT, 'refused'); END",
         false,
         false},
        {"new row refused",
         true,
         "CREATE TRIGGER KEEP BEFORE INSERT ON QX_DOC BEGIN SELECT RAISE(ABORT, 'refused'); END",
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForEachWritePath([&](TQXQuery& query) {
            Exec("DROP TRIGGER IF EXISTS KEEP");
            ScopedRecorder rec;
            int hookDepth = -1;
            QString seenName;
            db::DataSetState seenState = db::DataSetState::Browse;
            query.BeforeSaveCommit = [&](db::DataSet& d) {
                hookDepth = t.Db().TransactionDepth();
                seenName = d.FieldByName("DOC_NAME")->AsString();
                seenState = d.State();
                // This line shows the fate of the hook's writes. RestoreRows empties QX_LINE
                // before each path, so the fixed key LX does not clash.
                Exec("INSERT INTO QX_LINE VALUES ('LX', ?)", {d.FieldByName("DOC_ID")->AsString()});
                if (!c.hookRefuses) return;
                QXFun::ShowPrompt("明细不能保存");
                Abort();
            };
            if (c.adding) {
                query.AppendRecord();
                query.FieldByName("DOC_ID")->SetAsString("D9");
            } else {
                query.EditRecord();
            }
            // Insert or Edit, noted before the save, because the hook and a refused save must both
            // still see this state.
            const db::DataSetState editing = query.State();
            query.FieldByName("DOC_NAME")->SetAsString("mine");
            // Created only now, so that the trigger meets the save and not the preparation of the
            // row.
            if (*c.setUp) Exec(c.setUp);
            const QString id = query.FieldByName("DOC_ID")->AsString();
            try {
                query.SaveRecord();
            } catch (...) {
                // The refusal may arrive as an engine error or as an abort, depending on the path.
                // The handler lets both end in the recorder, so the checks need not distinguish
                // them.
                AppException::HandleCurrentException();
            }
            // Dropped at once, so it cannot interfere with the rows restored for the next path.
            Exec("DROP TRIGGER IF EXISTS KEEP");
            // A row written by SQL is written before the hook runs: a
            // refused one ends the save before it.
            if (hookDepth != -1 || c.saved || c.hookRefuses) {
                // At least 1 and not exactly 1, so a path may nest its transactions deeper.
                EXPECT_GE(hookDepth, 1);
                EXPECT_EQ(seenName, "mine");
                EXPECT_EQ(seenState, editing);
            }
            // Compares two truth values: "mine" must be stored if the case is saved and must not
            // be stored otherwise.
            EXPECT_EQ(Get("SELECT DOC_NAME FROM QX_DOC WHERE DOC_ID = ?", {id}) == "mine", c.saved);
            // Expects the line with the document's key, or no line at all, so the hook's write
            // shares the fate of the row.
            EXPECT_EQ(Get("SELECT DOC_ID FROM QX_LINE WHERE LINE_ID = 'LX'"), c.saved ? id : QString());
            EXPECT_EQ(query.Done, c.saved);
            if (c.hookRefuses) {
                EXPECT_EQ(rec->Texts(), QStringList{"明细不能保存"});
            }
            if (c.saved) {
                EXPECT_EQ(query.State(), db::DataSetState::Browse);
            } else {
                EXPECT_FALSE(rec->entries.isEmpty());
                if (c.hookRefuses) {
                    // The state is checked only for a refusal by the hook. For a refused row it is
                    // left open, and the edit is cancelled below if one remains.
                    EXPECT_EQ(query.State(), editing);
                }
                if (query.Editing()) query.CancelRecord();
            }
        });
    }
}
