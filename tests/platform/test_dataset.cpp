/*
 * Runs datasets over small SQLite tables and compares what they show with what a separate query
 * finds stored. A dataset is given its database name and SQL text, then opened; a change goes
 * through Edit, Insert or Append, then field setters, then Post or Cancel. Post writes through the
 * attached update object at once, or queues the change until ApplyUpdates when cached updates are
 * on. The later tests look at how rows are fetched in steps, how a read continues in the event
 * loop after opening, and how an item model and bound controls follow the dataset.
 */
#include "TestSupport.h"

#include "platform/db/DataSource.h"
#include "platform/db/DisplayFormat.h"

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

using db::DataSet;
using db::DataSetState;

namespace {

// Gives a test five known rows and a dataset that is set up but still closed, so that the test can
// attach events, an update object or cached mode before it opens. The database member comes first,
// so it is built before the dataset and destroyed after it.
class DataSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal assertion in SetUp keeps the test body from running, so no test works on a
        // half-built table.
        ASSERT_TRUE(QXFun::ExecSql(t.Name(),
                                   "CREATE TABLE T_ITEM (ITEM_ID VARCHAR(8) PRIMARY KEY, ITEM_NAME VARCHAR(20), "
                                   "PRICE REAL, QTY INTEGER, SOLD_DATE DATETEXT)"));
        // Row 3, for example, is I3, "item 3", price 4.5, quantity 3, sold 2026-01-03. One-digit
        // numbers keep the text order of the keys the same as the numeric order and make the date
        // text valid.
        for (int i = 1; i <= 5; ++i)
            ASSERT_TRUE(QXFun::ExecSql(t.Name(), "INSERT INTO T_ITEM VALUES (?, ?, ?, ?, ?)",
                                       {QString("I%1").arg(i), QString("item %1").arg(i), i * 1.5, i,
                                        QString("2026-01-0%1").arg(i)}));
        ds.SetDatabaseName(t.Name());
        ds.SetSQLText("SELECT * FROM T_ITEM ORDER BY ITEM_ID");
    }
    // The :OLD_ parameter carries the key as it was before the edit, so a row whose key was
    // changed is still found. QTY and SOLD_DATE appear in no statement, so a row inserted this way
    // has null in both. Calling this again puts back statements a test has replaced.
    void UseUpdateObject() {
        upd.ModifySQL = QStringList{"update T_ITEM", "set ITEM_ID = :ITEM_ID, ITEM_NAME = :ITEM_NAME, PRICE = :PRICE",
                                    "where ITEM_ID = :OLD_ITEM_ID"};
        upd.InsertSQL = QStringList{"insert into T_ITEM", "(ITEM_ID, ITEM_NAME, PRICE) values (:ITEM_ID, :ITEM_NAME, :PRICE)"};
        upd.DeleteSQL = QStringList{"delete from T_ITEM", "where ITEM_ID = :OLD_ITEM_ID"};
        ds.SetUpdateObject(&upd);
    }
    // Asks the table itself and bypasses the dataset, so it tells a written change from one that
    // is merely held in memory. The tests take an empty result to mean that no row has this key.
    QString Stored(const QString& id) {
        return QXFun::GetString(t.Name(), "SELECT ITEM_NAME FROM T_ITEM WHERE ITEM_ID = ?", {id});
    }
    TestDatabase t;
    DataSet ds;
    db::UpdateSql upd;
};

}  // namespace

TEST_F(DataSetTest, FieldsCarryTypesSizesAndDefaultWidths) {
    ds.Open();
    ASSERT_EQ(ds.FieldCount(), 5);
    // The size comes from the declared VARCHAR length and is 0 for the other types. A text column
    // is as wide as its size; numbers and dates have a fixed width for their type.
    const struct { const char* name; db::FieldType type; int size, width; } expected[] = {
        {"ITEM_ID", db::FieldType::String, 8, 8},   {"ITEM_NAME", db::FieldType::String, 20, 20},
        {"PRICE", db::FieldType::Float, 0, 10},     {"QTY", db::FieldType::Integer, 0, 11},
        {"SOLD_DATE", db::FieldType::Date, 0, 10},
    };
    for (const auto& e : expected) {
        db::Field* f = ds.FieldByName(e.name);
        EXPECT_EQ(f->DataType(), e.type) << e.name;
        EXPECT_EQ(f->Size(), e.size) << e.name;
        EXPECT_EQ(f->DisplayWidth(), e.width) << e.name;
    }
    // Field names are matched without regard to case.
    EXPECT_EQ(ds.FieldByName("item_name")->AsString(), "item 1");
    EXPECT_DOUBLE_EQ(ds.FieldByName("PRICE")->AsFloat(), 1.5);
    EXPECT_EQ(ds.FieldByName("SOLD_DATE")->AsDate(), QDate(2026, 1, 1));
    // An unknown name throws instead of giving null, which is why calls can be chained straight
    // onto FieldByName.
    EXPECT_THROW(ds.FieldByName("NOPE"), EDatabaseError);
    // The format affects the display text; each # stands for a decimal shown when needed, so 1.5
    // gets no trailing zeros.
    ds.FieldByName("PRICE")->SetDisplayFormat("0.########");
    EXPECT_EQ(ds.FieldByName("PRICE")->DisplayText(), "1.5");
}

TEST_F(DataSetTest, NavigationBofEofRecNoLocateAndBookmarks) {
    ds.Open();
    EXPECT_TRUE(ds.Bof());
    EXPECT_FALSE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 1);
    int seen = 0;
    // Eof turns true when a Next finds no further row, not on arrival at the last one. Four calls
    // move to rows 2 to 5, the fifth stays on row 5 and sets Eof, so the body runs five times and
    // RecNo ends at 5.
    while (!ds.Eof()) {
        ++seen;
        ds.Next();
    }
    EXPECT_EQ(seen, 5);
    EXPECT_EQ(ds.RecNo(), 5);
    ds.Prior();
    EXPECT_EQ(ds.FieldByName("ITEM_ID")->AsString(), "I4");
    // MoveBy returns the distance really covered: from row 4 a move of -10 stops at row 1, which
    // is -3, and sets Bof.
    EXPECT_EQ(ds.MoveBy(-10), -3);
    EXPECT_TRUE(ds.Bof());
    ds.Last();
    // Last sets Eof at once, with no further Next, although the cursor stands on a real row.
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecordCount(), 5);
    // The third argument makes the comparison ignore case, so "ITEM 3" finds "item 3".
    ASSERT_TRUE(ds.Locate({"ITEM_NAME"}, {"ITEM 3"}, true));
    EXPECT_EQ(ds.RecNo(), 3);
    DataSet::Bookmark b = ds.GetBookmark();
    // The given values must match in one and the same row. I2 has quantity 2, not 3, so the search
    // fails and the cursor stays on row 3.
    EXPECT_FALSE(ds.Locate({"ITEM_ID", "QTY"}, {"I2", 3}));
    EXPECT_EQ(ds.RecNo(), 3);
    // The text "2" matches the integer 2, so a search value need not have the column's type.
    ASSERT_TRUE(ds.Locate({"QTY"}, {"2"}));
    ds.GotoBookmark(b);
    EXPECT_EQ(ds.FieldByName("ITEM_ID")->AsString(), "I3");
}

TEST_F(DataSetTest, StateMachineLegalAndIllegalTransitions) {
    EXPECT_EQ(ds.State(), DataSetState::Inactive);
    // A closed dataset has no row to work on, so changes are refused with an exception and not
    // ignored.
    EXPECT_THROW(ds.Append(), EDatabaseError);
    EXPECT_THROW(ds.Edit(), EDatabaseError);
    EXPECT_THROW(ds.Delete(), EDatabaseError);
    ds.Open();
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    EXPECT_THROW(ds.FieldByName("ITEM_NAME")->SetAsString("x"), EDatabaseError);  // browsing
    ds.Edit();
    EXPECT_EQ(ds.State(), DataSetState::Edit);
    ds.FieldByName("ITEM_NAME")->SetAsString("changed  ");
    EXPECT_EQ(ds.FieldByName("ITEM_NAME")->AsString(), "changed");  // trailing blanks dropped
    // The old value stays readable during the edit; the update statements depend on it for their
    // :OLD_ parameters.
    EXPECT_EQ(ds.FieldByName("ITEM_NAME")->OldValue().toString(), "item 1");
    ds.Cancel();
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    EXPECT_EQ(ds.FieldByName("ITEM_NAME")->AsString(), "item 1");
    ds.Append();
    EXPECT_EQ(ds.State(), DataSetState::Insert);
    EXPECT_TRUE(ds.FieldByName("ITEM_ID")->IsNull());
    ds.FieldByName("ITEM_ID")->SetAsString("I9");
    ds.Next();  // moving posts
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    EXPECT_EQ(ds.RecordCount(), 6);
    ds.Append();
    ds.Delete();  // deleting an unsaved row cancels it
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    EXPECT_EQ(ds.RecordCount(), 6);
    ds.Edit();
    // A failed conversion throws but leaves the row in edit state, so the assignments below need
    // no new Edit. 30 February has the right form but is no real date, and is refused too.
    EXPECT_THROW(ds.FieldByName("QTY")->SetAsString("abc"), EConvertError);
    EXPECT_THROW(ds.FieldByName("SOLD_DATE")->SetAsString("2026-02-30"), EConvertError);
    // One-digit months and days are accepted and come back padded to two digits.
    ds.FieldByName("SOLD_DATE")->SetAsString("2026-2-3");
    EXPECT_EQ(ds.FieldByName("SOLD_DATE")->AsString(), "2026-02-03");
    // Empty text means null for a number field; it is not a conversion error as "abc" is.
    ds.FieldByName("QTY")->SetAsString("");
    EXPECT_TRUE(ds.FieldByName("QTY")->IsNull());
    ds.Cancel();
    ds.Close();
    EXPECT_EQ(ds.State(), DataSetState::Inactive);
    // The fields belong to the open result, so closing leaves none.
    EXPECT_EQ(ds.FieldCount(), 0);
}

TEST_F(DataSetTest, EventsRunInOrder) {
    QStringList log;
    // Builds a handler that appends its own name to the log. The log is held by reference, so it
    // has to exist for as long as the handlers can fire; the test closes the dataset while it
    // still does.
    auto rec = [&log](const char* name) { return [&log, name](DataSet&) { log << name; }; };
    ds.BeforeOpen = rec("BeforeOpen");
    ds.AfterOpen = rec("AfterOpen");
    ds.AfterScroll = rec("AfterScroll");
    ds.BeforeInsert = rec("BeforeInsert");
    // Runs between BeforeInsert and AfterInsert, when the new row can already be written, so
    // default values can be set here.
    ds.OnNewRecord = [&log](DataSet& d) {
        log << "OnNewRecord";
        d.FieldByName("ITEM_ID")->SetAsString("NEW");
    };
    ds.AfterInsert = rec("AfterInsert");
    ds.BeforePost = rec("BeforePost");
    ds.AfterPost = rec("AfterPost");
    ds.BeforeEdit = rec("BeforeEdit");
    ds.AfterEdit = rec("AfterEdit");
    ds.BeforeCancel = rec("BeforeCancel");
    ds.AfterCancel = rec("AfterCancel");
    ds.BeforeDelete = rec("BeforeDelete");
    ds.AfterDelete = rec("AfterDelete");
    ds.BeforeClose = rec("BeforeClose");
    ds.AfterClose = rec("AfterClose");
    ds.Open();
    ds.Append();
    EXPECT_EQ(ds.FieldByName("ITEM_ID")->AsString(), "NEW");
    ds.Post();
    ds.Edit();
    ds.Cancel();
    ds.Delete();
    ds.Close();
    // AfterScroll comes after the opening and after the delete, where the cursor lands on a
    // different row. Append, Post and Cancel add no AfterScroll of their own.
    EXPECT_EQ(log, (QStringList{"BeforeOpen", "AfterOpen", "AfterScroll", "BeforeInsert", "OnNewRecord",
                                "AfterInsert", "BeforePost", "AfterPost", "BeforeEdit", "AfterEdit",
                                "BeforeCancel", "AfterCancel", "BeforeDelete", "AfterDelete", "AfterScroll",
                                "BeforeClose", "AfterClose"}));
}

TEST_F(DataSetTest, LiveUpdateObjectWritesEachPost) {
    UseUpdateObject();
    ds.Open();
    ds.Edit();
    // Changing the key itself shows that the update searches by the old value: I1 is looked up and
    // becomes I1X.
    ds.FieldByName("ITEM_ID")->SetAsString("I1X");
    ds.FieldByName("ITEM_NAME")->SetAsString("renamed");
    ds.Post();
    EXPECT_EQ(Stored("I1X"), "renamed");  // found by its old key
    EXPECT_EQ(Stored("I1"), "");
    ds.Append();
    ds.FieldByName("ITEM_ID")->SetAsString("I7");
    ds.FieldByName("ITEM_NAME")->SetAsString("seven");
    ds.Post();
    EXPECT_EQ(Stored("I7"), "seven");
    // The appended row is still the current one after its post, so this deletes I7.
    ds.Delete();
    EXPECT_EQ(Stored("I7"), "");
    // A failing write keeps the row in edit state and the table unchanged.
    ds.First();
    ds.Edit();
    ds.FieldByName("ITEM_ID")->SetAsString("I2");  // duplicate key
    try {
        ds.Post();
        FAIL() << "posted a duplicate key";
    } catch (const db::EDBEngineError& e) {
        // Taking value(0) of an empty list gives a default entry, so an error without entries
        // fails the comparison and does not crash the test.
        EXPECT_EQ(e.Entries().value(0).code, 9729);
    }
    EXPECT_EQ(ds.State(), DataSetState::Edit);
    // The refused key I2 is still in the edit buffer; Cancel goes back to I1X, the last value that
    // was posted.
    ds.Cancel();
    EXPECT_EQ(ds.FieldByName("ITEM_ID")->AsString(), "I1X");
}

// A row write changes exactly its own row and sets only what changed: a
// statement whose key finds more rows, or none, is a failure and is undone.
TEST_F(DataSetTest, RowWritesChangeExactlyTheirRowAndOnlyChangedColumns) {
    // The assertion returns from this lambda alone: a failed statement marks the test as failed,
    // but the lines after the call still run.
    auto exec = [&](const QString& sql) { ASSERT_TRUE(QXFun::ExecSql(t.Name(), sql)) << sql.toStdString(); };
    auto count = [&](const QString& sql) { return QXFun::GetNumber(t.Name(), sql); };
    exec("CREATE TABLE T_LOG (WHAT VARCHAR(20))");
    // SQLite fires this trigger whenever PRICE is named in the SET list, even if its value stays
    // the same. An empty T_LOG therefore proves that PRICE was left out of the statement, although
    // ModifySQL lists it.
    exec("CREATE TRIGGER PRICE_SET AFTER UPDATE OF PRICE ON T_ITEM BEGIN INSERT INTO T_LOG VALUES ('price'); END");
    UseUpdateObject();
    ds.Open();
    ds.Edit();
    ds.FieldByName("ITEM_NAME")->SetAsString("renamed");
    EXPECT_TRUE(ds.FieldByName("ITEM_NAME")->Changed());
    EXPECT_FALSE(ds.FieldByName("PRICE")->Changed());
    ds.Post();
    EXPECT_EQ(Stored("I1"), "renamed");
    EXPECT_EQ(count("SELECT COUNT(*) FROM T_LOG"), 0);  // PRICE was not set

    // Returns the code of the first error entry, or 0 when the write succeeds. Exceptions of other
    // types pass through and fail the test.
    const auto codeOf = [](const std::function<void()>& write) {
        try {
            write();
        } catch (const db::EDBEngineError& e) {
            return int(e.Entries().value(0).code);
        }
        return 0;
    };
    // The current row has quantity 1, so this condition matches all five rows where a row write
    // must change exactly one.
    upd.ModifySQL = QStringList{"update T_ITEM", "set ITEM_NAME = :ITEM_NAME", "where QTY >= :OLD_QTY"};
    ds.Edit();
    ds.FieldByName("ITEM_NAME")->SetAsString("many");
    EXPECT_EQ(codeOf([&] { ds.Post(); }), 10763);
    EXPECT_EQ(ds.State(), DataSetState::Edit);
    EXPECT_EQ(count("SELECT COUNT(*) FROM T_ITEM WHERE ITEM_NAME = 'many'"), 0);
    // The failed post left the row in edit state, so the edit is dropped before the mode and the
    // statements change.
    ds.Cancel();

    UseUpdateObject();
    ds.SetCachedUpdates(true);
    ds.Edit();
    ds.FieldByName("ITEM_NAME")->SetAsString("cached");
    ds.Post();
    ds.Next();
    ds.Edit();
    ds.FieldByName("ITEM_NAME")->SetAsString("gone");
    ds.Post();
    // Removes the row behind the dataset's back, so its queued update finds nothing to change.
    // Matching no row gives the same code as matching too many.
    exec("DELETE FROM T_ITEM WHERE ITEM_ID = 'I2'");
    EXPECT_EQ(codeOf([&] { ds.ApplyUpdates(); }), 10763);
    // The update of I1 is valid by itself and comes first in the queue, yet it is undone with the
    // failed one.
    EXPECT_EQ(Stored("I1"), "renamed");  // the whole apply was undone
    // After a failed apply the changes stay queued, so they can be applied again or cancelled.
    EXPECT_TRUE(ds.UpdatesPending());
}

TEST_F(DataSetTest, CachedUpdatesWaitForApplyAndCanBeDropped) {
    UseUpdateObject();
    ds.SetCachedUpdates(true);
    ds.Open();
    ds.Edit();
    ds.FieldByName("ITEM_NAME")->SetAsString("cached");
    ds.Post();
    ds.Next();
    // The cursor is on I2 here. The queue now gets a deletion, and then an insert, beside the edit
    // of I1.
    ds.Delete();
    ds.Append();
    ds.FieldByName("ITEM_ID")->SetAsString("I8");
    ds.Post();
    EXPECT_TRUE(ds.UpdatesPending());
    EXPECT_EQ(Stored("I1"), "item 1");
    // Takes back all three kinds of change: the name of I1 returns, I2 is there again and I8 is
    // gone, which makes the five rows as read.
    ds.CancelUpdates();
    EXPECT_FALSE(ds.UpdatesPending());
    EXPECT_EQ(ds.RecordCount(), 5);
    ds.First();
    EXPECT_EQ(ds.FieldByName("ITEM_NAME")->AsString(), "item 1");

    ds.Edit();
    ds.FieldByName("ITEM_NAME")->SetAsString("applied");
    ds.Post();
    // I5 is deleted, so after the apply the table holds four rows.
    ds.Last();
    ds.Delete();
    ds.ApplyUpdates();
    EXPECT_FALSE(ds.UpdatesPending());
    EXPECT_EQ(Stored("I1"), "applied");
    EXPECT_EQ(QXFun::GetNumber(t.Name(), "SELECT COUNT(*) FROM T_ITEM"), 4);
}

TEST_F(DataSetTest, ApplyUpdatesIsAllOrNothingAndReportsTheError) {
    UseUpdateObject();
    ds.SetCachedUpdates(true);
    ds.Open();
    ds.Edit();
    ds.FieldByName("ITEM_NAME")->SetAsString("first");
    ds.Post();
    ds.Next();
    ds.Edit();
    // I3 is already in use, but a cached post does not ask the database, so the clash shows up in
    // ApplyUpdates.
    ds.FieldByName("ITEM_ID")->SetAsString("I3");  // clashes when applied
    ds.Post();
    int errors = 0;
    // Called for the row that fails, with the kind of its change. The handler answers through the
    // action parameter, and Fail makes ApplyUpdates throw. The first row goes through without a
    // call, so the count is 1.
    ds.OnUpdateError = [&](DataSet&, const db::EDBEngineError&, db::UpdateKind kind, db::UpdateAction& action) {
        ++errors;
        EXPECT_EQ(kind, db::UpdateKind::Modify);
        action = db::UpdateAction::Fail;
    };
    EXPECT_THROW(ds.ApplyUpdates(), db::EDBEngineError);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(Stored("I1"), "item 1");  // rolled back
    EXPECT_TRUE(ds.UpdatesPending());
}

TEST_F(DataSetTest, ControlsSuspensionNotifiesOnceOnResume) {
    ds.Open();
    QSignalSpy changed(&ds, &DataSet::DataSetChanged);
    QSignalSpy scrolled(&ds, &DataSet::Scrolled);
    // From here the moves and the edit send no signals. On resume one DataSetChanged stands for
    // everything missed, and the scrolls are not replayed; a later move signals Scrolled again as
    // usual.
    ds.DisableControls();
    ds.Next();
    ds.Next();
    ds.Edit();
    ds.FieldByName("ITEM_NAME")->SetAsString("quiet");
    ds.Cancel();
    EXPECT_EQ(scrolled.count(), 0);
    EXPECT_EQ(changed.count(), 0);
    ds.EnableControls();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(scrolled.count(), 0);
    ds.Next();
    EXPECT_EQ(scrolled.count(), 1);
}

TEST_F(DataSetTest, BoundControlFollowsTheRowAndWritesBeforePost) {
    db::DataSource src;
    src.SetDataSet(&ds);
    QLineEdit edit;
    edit.show();
    // Binding works before the dataset is open; opening it then fills the control.
    BindLineEdit(&edit, &src, "ITEM_NAME");
    ds.Open();
    EXPECT_EQ(edit.text(), "item 1");
    ds.Next();
    EXPECT_EQ(edit.text(), "item 2");
    // Typing starts an edit; the text reaches the field when the row posts.
    edit.setFocus();
    QTest::keyClicks(&edit, "!");
    EXPECT_EQ(ds.State(), DataSetState::Edit);
    // The control shows "item 2!" by now, but the field keeps its old value until Post collects
    // the text from the control. Code that reads the field during an edit does not see what was
    // typed.
    EXPECT_EQ(ds.FieldByName("ITEM_NAME")->AsString(), "item 2");
    ds.Post();
    EXPECT_EQ(ds.FieldByName("ITEM_NAME")->AsString(), "item 2!");
    ds.Edit();
    // The other direction is immediate: a value set by code shows in the control without waiting
    // for the post.
    ds.FieldByName("ITEM_NAME")->SetAsString("from code");
    EXPECT_EQ(edit.text(), "from code");
    ds.Cancel();
    EXPECT_EQ(edit.text(), "item 2!");
    int states = 0;
    src.OnStateChange = [&](db::DataSource&) { ++states; };
    ds.Edit();
    ds.Cancel();
    // One change from browse to edit and one back to browse.
    EXPECT_EQ(states, 2);
}

TEST_F(DataSetTest, ControlBoundFirstShowsTheDatasetItsSourceIsGivenLater) {
    ds.Open();
    db::DataSource src;
    QLineEdit edit;
    // The source has no dataset yet, so the control is bound to nothing and stays empty. It
    // follows the source, not a dataset, so setting or removing the dataset later updates the
    // text.
    BindLineEdit(&edit, &src, "ITEM_NAME");
    EXPECT_EQ(edit.text(), "");
    src.SetDataSet(&ds);
    EXPECT_EQ(edit.text(), "item 1");
    src.SetDataSet(nullptr);
    EXPECT_EQ(edit.text(), "");
}

TEST_F(DataSetTest, DisplayFormats) {
    // A 0 in the mask always shows a digit, while a # shows one when needed. The decimal point
    // goes when no decimals follow, so 0.004 under "0.##" is "0". A value that rounds to zero
    // loses its minus, as -0.4 does. The part after a semicolon formats negative values and brings
    // its own sign marks. An empty mask gives all the digits needed to read the same number back.
    const struct { const char* mask; double v; const char* text; } cases[] = {
        {"0.########", 1234.5, "1234.5"}, {"0.########", 2, "2"},    {"0.00", 7, "7.00"},
        {"#,##0.00", 1234567.891, "1,234,567.89"}, {"#,##0.00", -0.5, "-0.50"}, {"0.##", 0.004, "0"},
        {"", 0.1 + 0.2, "0.30000000000000004"}, {"0", -0.4, "0"}, {"#,##0;(#,##0)", -1234, "(1,234)"},
    };
    for (const auto& c : cases) EXPECT_EQ(db::FormatFloat(c.mask, c.v), c.text) << c.mask << " " << c.v;
}

// A mask rounds the digits a user sees, half away from zero, as the money
// routines do; the binary value of 1.005 lies below it.
TEST(DisplayFormatRounding, RoundsTheShortestDecimalText) {
    // The shortest text of 1.005 is "1.005", whose last digit is a 5, so it rounds up to 1.01;
    // rounding the binary value would give 1.00. Ties go away from zero: 2.5 gives 3, not the even
    // 2, and -2.345 gives 2.35 in brackets. A carry may add digits and a group separator, as from
    // 999999.995 to 1,000,000.00.
    const struct { const char* mask; double v; const char* text; } cases[] = {
        {"0.00", 1.005, "1.01"},          {"0.00", -1.005, "-1.01"},     {"#,##0.00", 1234.565, "1,234.57"},
        {"0.00", 2.675, "2.68"},          {"0.00", 0.125, "0.13"},       {"0", 2.5, "3"},
        {"0", 0.5, "1"},                  {"0.00", 9.995, "10.00"},      {"#,##0.00", 999999.995, "1,000,000.00"},
        {"0.00", 0.1 + 0.2, "0.30"},      {"0.##", 1.004999, "1"},       {"0.00", 1e21, "1000000000000000000000.00"},
        {"0.0000", 1.00005, "1.0001"},    {"0.00", 0.004, "0.00"},       {"#,##0.00;(#,##0.00)", -2.345, "(2.35)"},
        // More places than an amount carries, and more than the money
        // routines round to.
        {"0.00000000000", 1.000000000005, "1.00000000001"}, {"0.000000000000", 0.1, "0.100000000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(db::FormatFloat(c.mask, c.v), c.text) << c.mask << " " << c.v;
}

TEST(DataSetFetching, ReadsLazilyAndStopsAtTheCap) {
    TestDatabase t;
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "CREATE TABLE BIG (N INTEGER)"));
    // The recursive query counts up to the bound number, which fills the table in one statement
    // with five rows more than a dataset will hold.
    ASSERT_TRUE(QXFun::ExecSql(t.Name(),
                               "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < ?) "
                               "INSERT INTO BIG SELECT x FROM c",
                               {DataSet::kMaxRows + 5}));
    DataSet ds;
    ds.SetDatabaseName(t.Name());
    ds.SetSQLText("SELECT N FROM BIG ORDER BY N");
    ds.Open();
    // Opening fetches one row; further rows are fetched as the cursor asks for them. Moving by 49
    // from row 1 needs row 50, and exactly 50 are fetched.
    EXPECT_EQ(ds.FetchedCount(), 1);
    EXPECT_FALSE(ds.AllFetched());
    ds.MoveBy(49);
    EXPECT_EQ(ds.FetchedCount(), 50);
    EXPECT_EQ(ds.FieldByName("N")->AsInteger(), 50);
    ds.Last();
    // Last stops at the cap and raises no error, although the table has five more rows. N equals
    // the row number, so its value shows which row was reached.
    EXPECT_EQ(ds.RecordCount(), DataSet::kMaxRows);
    EXPECT_EQ(ds.FieldByName("N")->AsInteger(), DataSet::kMaxRows);
}

TEST(DataSetFetching, RowsWrittenMeanwhileDoNotShowUpTwice) {
    TestDatabase t;
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "CREATE TABLE L (ID INTEGER PRIMARY KEY)"));
    ASSERT_TRUE(QXFun::ExecSql(t.Name(),
                               "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1000) "
                               "INSERT INTO L SELECT x FROM c"));
    db::UpdateSql upd;
    upd.InsertSQL = QStringList{"insert into L (ID) values (:ID)"};
    DataSet ds;
    ds.SetDatabaseName(t.Name());
    ds.SetSQLText("SELECT ID FROM L ORDER BY ID");
    ds.SetUpdateObject(&upd);
    ds.Open();
    // At this point a single row has been fetched and the rest of the result is still to come. The
    // new row is kept by the dataset and also written to the table being read; if the read picked
    // it up as well, the count would be 1002.
    ds.Append();
    ds.FieldByName("ID")->SetAsInteger(5000);
    ds.Post();
    EXPECT_EQ(QXFun::GetNumber(t.Name(), "SELECT COUNT(*) FROM L"), 1001);
    EXPECT_EQ(ds.RecordCount(), 1001);
}

// A list opened again on its text takes the statement its reader kept:
// it reads its new parameters and the rows written meanwhile, a table
// changed since gives its new columns, and another dataset open on the
// same text at the same time gets its own statement.
TEST(DataSetFetching, AListOpenedAgainReadsWhatIsStoredNow) {
    TestDatabase t;
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "CREATE TABLE L (ID INTEGER PRIMARY KEY, GRP INTEGER)"));
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "INSERT INTO L VALUES (1, 1), (2, 1), (3, 2)"));
    DataSet ds;
    ds.SetDatabaseName(t.Name());
    ds.SetSQLText("SELECT * FROM L WHERE GRP = ? ORDER BY ID");
    // Walks the list from its first row to Eof and joins the keys, which leaves the cursor on the
    // last row.
    const auto ids = [](DataSet& d) {
        QStringList out;
        for (d.First(); !d.Eof(); d.Next()) out << d.FieldByName("ID")->AsString();
        return out.join(',');
    };
    ds.SetParams({1});
    ds.Open();
    EXPECT_EQ(ids(ds), "1,2");
    ds.Close();
    ds.SetParams({2});
    ds.Open();
    EXPECT_EQ(ids(ds), "3");
    ds.Close();
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "INSERT INTO L VALUES (4, 2)"));
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "ALTER TABLE L ADD COLUMN NOTE TEXT DEFAULT 'n'"));
    // The parameters are not set again, so this opening still asks for group 2. It finds row 4,
    // and the star in the SELECT now covers the added column.
    ds.Open();
    EXPECT_EQ(ids(ds), "3,4");
    ASSERT_EQ(ds.FieldCount(), 3);
    EXPECT_EQ(ds.FieldByName("NOTE")->AsString(), "n");
    DataSet other;
    other.SetDatabaseName(t.Name());
    other.SetSQLText("SELECT * FROM L WHERE GRP = ? ORDER BY ID");
    other.SetParams({1});
    other.Open();
    EXPECT_EQ(ids(other), "1,2");
    // Walks the first list again after the second has run with another parameter on the same text;
    // neither may disturb the other.
    EXPECT_EQ(ids(ds), "3,4");
}

namespace {

// A dataset over a statement with an item model under the model tester.
struct TestedModel {
    // The tester is a member, so it is already watching the model when this body runs, and it sees
    // the dataset being attached.
    TestedModel(const TestDatabase& t, const char* sql) {
        ds.SetDatabaseName(t.Name());
        ds.SetSQLText(sql);
        model.SetDataSet(&ds);
    }
    // The order of these members matters: the model points to the dataset and the tester to the
    // model, so they have to be destroyed in reverse.
    DataSet ds;
    db::DataSetModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

}  // namespace

TEST(DataSetModelTest, PassesTheModelTesterAndFetchesAsTheViewAsks) {
    TestDatabase t;
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "CREATE TABLE M (ID INTEGER PRIMARY KEY, NAME VARCHAR(10), AMOUNT REAL)"));
    ASSERT_TRUE(QXFun::ExecSql(t.Name(),
                               "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 600) "
                               "INSERT INTO M SELECT x, 'n' || x, x * 0.5 FROM c"));
    TestedModel m(t, "SELECT * FROM M ORDER BY ID");
    DataSet& ds = m.ds;
    db::DataSetModel& model = m.model;
    ds.Open();
    EXPECT_EQ(model.columnCount(), 3);
    // The model reports the rows fetched so far, not the size of the result. A view learns of more
    // through canFetchMore, and one fetchMore adds one batch.
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_TRUE(model.canFetchMore(QModelIndex()));
    model.fetchMore(QModelIndex());
    EXPECT_EQ(model.rowCount(), 1 + db::DataSetModel::kFetchBatch);
    ds.FieldByName("NAME")->SetDisplayLabel("名称");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "名称");
    // Model indexes start at 0, so row 2, column 1 is the NAME of the row with ID 3.
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), "n3");
    // The role holds combined alignment flags, so the horizontal part is masked out before the
    // comparison.
    EXPECT_EQ(model.data(model.index(2, 0), Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
    ds.Last();
    // Moving the dataset itself also fetches rows, and the model has to announce those as it does
    // its own.
    EXPECT_EQ(model.rowCount(), 600);
    ds.Delete();
    EXPECT_EQ(model.rowCount(), 599);
    ds.First();
    ds.Edit();
    ds.FieldByName("NAME")->SetAsString("first");
    ds.Post();
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "first");
    ds.Close();
    EXPECT_EQ(model.rowCount(), 0);
}

// ---- compact rows and short reads -------------------------------------------------

namespace {

// A table of n rows: ID 1..n, NAME "客户ID", AMOUNT ID * 1.25.
void MakeRows(TestDatabase& t, int n) {
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "CREATE TABLE R (ID INTEGER PRIMARY KEY, NAME VARCHAR(20), AMOUNT REAL)"));
    // Multiples of 1.25 of this size are exact in binary, so tests may compare the amounts for
    // equality.
    ASSERT_TRUE(QXFun::ExecSql(t.Name(),
                               "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < ?) "
                               "INSERT INTO R SELECT x, '客户' || x, x * 1.25 FROM c",
                               {n}));
}

// Runs the event loop until the dataset's read has ended.
bool ReadEnds(DataSet& ds) {
    // The time limit turns a read that never finishes into a false result after 20 seconds, where
    // the test would otherwise hang.
    QElapsedTimer waited;
    waited.start();
    while (ds.ReadOpen() && waited.elapsed() < 20000) QCoreApplication::processEvents();
    return !ds.ReadOpen();
}

// Gives a test 1000 rows in which ID equals the row number, so Id() and RecNo() agree until a row
// is added or removed. The modify statement does not set ID, so the key of an existing row stays
// as it is.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        MakeRows(t, 1000);
        upd.ModifySQL = QStringList{"update R set NAME = :NAME, AMOUNT = :AMOUNT where ID = :OLD_ID"};
        upd.InsertSQL = QStringList{"insert into R (ID, NAME, AMOUNT) values (:ID, :NAME, :AMOUNT)"};
        upd.DeleteSQL = QStringList{"delete from R where ID = :OLD_ID"};
        ds.SetDatabaseName(t.Name());
        ds.SetSQLText("SELECT * FROM R ORDER BY ID");
        ds.SetUpdateObject(&upd);
    }
    qint64 Id() const { return ds.FieldByName("ID")->AsInteger(); }
    QString Name() const { return ds.FieldByName("NAME")->AsString(); }
    QString StoredName(int id) { return QXFun::GetString(t.Name(), "SELECT NAME FROM R WHERE ID = ?", {id}); }
    TestDatabase t;
    DataSet ds;
    db::UpdateSql upd;
};

}  // namespace

TEST_F(StoreTest, NavigationAndBookmarksAcrossBlocks) {
    // The test is about crossing from one block of rows to another, so it first makes sure that
    // 1000 rows fill more than six blocks.
    ASSERT_GT(1000, 6 * db::RowStore::kBlockRows);
    ds.Open();
    ASSERT_TRUE(ReadEnds(ds));
    EXPECT_EQ(ds.FetchedCount(), 1);  // read ahead, not fetched
    EXPECT_FALSE(ds.AllFetched());
    std::vector<DataSet::Bookmark> marks;
    // Starting at row 1, the steps lead to rows 128, 129, 329 and 629, and the bookmarks keep them
    // in that order.
    for (int step : {127, 1, 200, 300}) {
        ds.MoveBy(step);
        marks.push_back(ds.GetBookmark());
    }
    EXPECT_EQ(Id(), 629);
    EXPECT_EQ(ds.FetchedCount(), 629);
    EXPECT_EQ(ds.FieldByName("AMOUNT")->AsFloat(), 629 * 1.25);
    ds.SetRecNo(129);
    EXPECT_EQ(Name(), "客户129");
    ASSERT_TRUE(ds.Locate({"NAME"}, {"客户901"}));
    EXPECT_EQ(ds.RecNo(), 901);
    // The search fetched as far as it needed to find row 901 and left the rest.
    EXPECT_FALSE(ds.AllFetched());
    ds.Prior();
    EXPECT_EQ(Id(), 900);
    ds.GotoBookmark(marks[1]);
    EXPECT_EQ(Id(), 129);
    ds.Delete();
    // After a delete the cursor stands on the row that followed, now in the same position.
    EXPECT_EQ(Id(), 130);
    EXPECT_FALSE(ds.BookmarkValid(marks[1]));
    for (size_t i : {size_t(0), size_t(2), size_t(3)}) EXPECT_TRUE(ds.BookmarkValid(marks[i])) << i;
    ds.GotoBookmark(marks[3]);
    EXPECT_EQ(Id(), 629);
    // A bookmark names a row, not a position: with row 129 gone, row 629 is found again at
    // position 628.
    EXPECT_EQ(ds.RecNo(), 628);
    ds.Last();
    EXPECT_EQ(Id(), 1000);
    EXPECT_EQ(ds.RecordCount(), 999);
    EXPECT_TRUE(ds.AllFetched());
    EXPECT_FALSE(ds.Locate({"ID"}, {129}));
    // A bookmark of an earlier opening does not lead into the new one.
    ds.Refresh();
    EXPECT_FALSE(ds.BookmarkValid(marks[0]));
}

TEST_F(StoreTest, EditCancelAndCachedUpdatesInTheMiddleOfABlock) {
    // The middle of the second block, so that changes have neighbours on both sides within the
    // block. With blocks of 100 rows this would be row 150.
    const int mid = db::RowStore::kBlockRows + db::RowStore::kBlockRows / 2;
    ds.SetCachedUpdates(true);
    ds.Open();
    ds.SetRecNo(mid);
    ds.Edit();
    ds.FieldByName("NAME")->SetAsString("改了");
    ds.Cancel();
    EXPECT_EQ(Name(), QString("客户%1").arg(mid));

    ds.Edit();
    ds.FieldByName("NAME")->SetAsString("改了");
    ds.Post();
    ds.Edit();
    ds.FieldByName("AMOUNT")->SetAsFloat(-0.5);
    // A second edit of a row with a queued change still reports the value as read, not the one
    // posted just before, because the table still holds the original.
    EXPECT_EQ(ds.FieldByName("NAME")->OldValue().toString(), QString("客户%1").arg(mid));
    ds.Post();
    ds.Next();
    EXPECT_EQ(Name(), QString("客户%1").arg(mid + 1));
    // Insert places the new row before the current one: it takes position mid + 1 and moves the
    // row with that ID to mid + 2.
    ds.Insert();
    ds.FieldByName("ID")->SetAsInteger(5000);
    ds.FieldByName("NAME")->SetAsString("新的");
    ds.Post();
    EXPECT_EQ(ds.RecNo(), mid + 1);
    ds.Next();
    EXPECT_EQ(Id(), mid + 1);
    ds.Prior();
    ds.Prior();
    EXPECT_EQ(Name(), "改了");
    EXPECT_DOUBLE_EQ(ds.FieldByName("AMOUNT")->AsFloat(), -0.5);
    ds.Prior();
    EXPECT_EQ(Id(), mid - 1);
    EXPECT_EQ(StoredName(mid), QString("客户%1").arg(mid));

    ds.CancelUpdates();
    // Rows 1 to mid + 1 had been fetched and the inserted row is dropped, so the count is back to
    // that number.
    EXPECT_EQ(ds.FetchedCount(), mid + 1);
    ds.SetRecNo(mid);
    EXPECT_EQ(Name(), QString("客户%1").arg(mid));
    EXPECT_DOUBLE_EQ(ds.FieldByName("AMOUNT")->AsFloat(), mid * 1.25);
    ds.Next();
    EXPECT_EQ(Id(), mid + 1);

    ds.Prior();
    ds.Edit();
    ds.FieldByName("NAME")->SetAsString("写入");
    ds.Post();
    ds.ApplyUpdates();
    EXPECT_EQ(StoredName(mid), "写入");
    // The neighbours are checked to show that the write hit its own row and no other in the block.
    EXPECT_EQ(StoredName(mid - 1), QString("客户%1").arg(mid - 1));
    EXPECT_EQ(StoredName(mid + 1), QString("客户%1").arg(mid + 1));
    EXPECT_EQ(Name(), "写入");
}

// A window keeps its list open while other seats write: once the list is
// read (its snapshot released) the log can be checkpointed whole, and the
// list still navigates and saves as a list read at its opening.
TEST_F(StoreTest, ReadEndsWhileTheListStaysOpenAndTheLogIsCheckpointed) {
    ds.Open();
    // Opening returns while the rest of the rows is still being read; the read goes on in the
    // event loop.
    EXPECT_TRUE(ds.ReadOpen());
    ds.MoveBy(9);
    const DataSet::Bookmark tenth = ds.GetBookmark();
    ASSERT_TRUE(ReadEnds(ds));
    EXPECT_EQ(ds.FetchedCount(), 10);

    // Another seat writes through its own connection.
    db::Database other(QStringLiteral("OtherSeat"), QString::fromLatin1(kAliasName));
    other.Open();
    QSqlDatabase c = other.Connection();
    db::ExecBound(c, "UPDATE R SET NAME = NAME || '!'");
    // Doubles the table to 2000 rows, which the open list must not show until it is refreshed.
    db::ExecBound(c, "INSERT INTO R (ID, NAME) SELECT ID + 1000, NAME FROM R");
    int frames = -1, copied = -1;
    // A passive checkpoint waits for nobody and cannot pass the snapshot of an open reader. It
    // would then copy fewer frames than the log holds, so equal counts prove that the list has let
    // go of its snapshot.
    ASSERT_EQ(sqlite3_wal_checkpoint_v2(other.Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied),
              SQLITE_OK);
    EXPECT_GT(frames, 0);
    EXPECT_EQ(copied, frames);
    EXPECT_TRUE(other.Checkpoint());
    EXPECT_EQ(QFileInfo(t.Db().FilePath() + "-wal").size(), 0);

    // The stored name ends in "!" by now, but the list keeps the row as it was read.
    EXPECT_EQ(Name(), "客户10");
    ds.Last();
    EXPECT_EQ(Id(), 1000);
    EXPECT_EQ(ds.RecordCount(), 1000);
    ds.GotoBookmark(tenth);
    EXPECT_EQ(Name(), "客户10");
    ds.Edit();
    ds.FieldByName("NAME")->SetAsString("十");
    // The update searches by ID alone, so it finds the row although its name has changed since,
    // and overwrites the other seat's name. Row 11 was not edited here and keeps that seat's
    // change.
    ds.Post();
    EXPECT_EQ(StoredName(10), "十");
    EXPECT_EQ(StoredName(11), "客户11!");
    ds.Refresh();
    EXPECT_EQ(ds.RecordCount(), 2000);
}

TEST(DataSetReadAhead, AFailureReadAheadIsRaisedWhereItsRowIsReached) {
    TestDatabase t;
    MakeRows(t, 3000);
    DataSet ds;
    ds.SetDatabaseName(t.Name());
    // abs() of the smallest integer overflows: the statement fails at row 2500.
    ds.SetSQLText("SELECT CASE WHEN ID = 2500 THEN abs(-9223372036854775807 - 1) ELSE ID END FROM R ORDER BY ID");
    ds.Open();
    ASSERT_TRUE(ReadEnds(ds));
    // The read has already ended at the failing row, but the error is held back, and the list
    // still reports that more is to come.
    EXPECT_FALSE(ds.AllFetched());
    ds.MoveBy(2000);
    EXPECT_EQ(ds.Fields(0)->AsInteger(), 2001);
    // The error is raised when the cursor would reach row 2500. It is raised once: the next Last
    // succeeds, stops at row 2499 and treats the list as complete.
    EXPECT_THROW(ds.Last(), db::EDBEngineError);
    ds.Last();
    EXPECT_EQ(ds.Fields(0)->AsInteger(), 2499);
    EXPECT_TRUE(ds.AllFetched());
}

TEST(DataSetModelTest, PassesTheModelTesterOverALargeResultReadAhead) {
    TestDatabase t;
    MakeRows(t, 5000);
    TestedModel m(t, "SELECT * FROM R ORDER BY ID");
    DataSet& ds = m.ds;
    db::DataSetModel& model = m.model;
    ds.Open();
    ASSERT_TRUE(ReadEnds(ds));
    EXPECT_EQ(model.rowCount(), 1);
    int fetches = 0;
    while (model.canFetchMore(QModelIndex())) {
        model.fetchMore(QModelIndex());
        ++fetches;
    }
    // One row is there from the opening, so 4999 are left, divided by the batch size and rounded
    // up. With batches of 100 that would be 5098 / 100, or 50 fetches.
    EXPECT_EQ(fetches, (5000 - 1 + db::DataSetModel::kFetchBatch - 1) / db::DataSetModel::kFetchBatch);
    EXPECT_EQ(model.rowCount(), 5000);
    EXPECT_EQ(model.data(model.index(4999, 1)).toString(), "客户5000");
    // ValueRole gives the value itself and not its display text, here 3001 * 1.25 = 3751.25.
    EXPECT_EQ(model.data(model.index(3000, 2), db::DataSetModel::ValueRole).toDouble(), 3001 * 1.25);
    // Record numbers start at 1 and model rows at 0, so record 2501 is model row 2500. Once it is
    // deleted, ID 2502 moves into that row.
    ds.SetRecNo(2501);
    ds.Delete();
    EXPECT_EQ(model.rowCount(), 4999);
    EXPECT_EQ(model.data(model.index(2500, 0)).toString(), "2502");
    // The current row is ID 2502, so the new row goes in before it at model row 2500 and pushes it
    // back to 2501.
    ds.Insert();
    ds.FieldByName("ID")->SetAsInteger(2501);
    ds.FieldByName("NAME")->SetAsString("新客户");
    ds.Post();
    EXPECT_EQ(model.rowCount(), 5000);
    EXPECT_EQ(model.data(model.index(2500, 1)).toString(), "新客户");
    EXPECT_EQ(model.data(model.index(2501, 0)).toString(), "2502");
    ds.Close();
    EXPECT_EQ(model.rowCount(), 0);
}
