/*
 * Checks the routines that run one SQL statement against a named database: execute, read a first
 * value, number or row, or open a result for the caller. The fixture fills a two-row table again
 * before each test, so a test may change rows freely. Executing reports failure by its return
 * value, while reading throws.
 */
#include "TestSupport.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {
class OneShotSql : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp keeps the test body from running on a half-filled table.
        ASSERT_TRUE(QXFun::ExecSql(t.Name(), "CREATE TABLE T (ID TEXT PRIMARY KEY, NAME TEXT, AMOUNT TEXT, N REAL)"));
        ASSERT_TRUE(QXFun::ExecSql(t.Name(), "INSERT INTO T VALUES ('1', 'a:b', '1,234.50', 2.5)"));
        // Bound parameters take the apostrophe in O'Neil unescaped. The amount "word" is there to
        // be read as a number later.
        ASSERT_TRUE(QXFun::ExecSql(t.Name(), "INSERT INTO T VALUES ('2', ?, ?, ?)", {"O'Neil", "word", 7}));
    }
    TestDatabase t;
};
}  // namespace

TEST_F(OneShotSql, NoRowGivesTheEmptyResultOfEachRoutine) {
    const QString none = "SELECT NAME, N FROM T WHERE ID = 'none'";
    EXPECT_EQ(QXFun::GetString(t.Name(), none), "");
    EXPECT_EQ(QXFun::GetNumber(t.Name(), none), 0);
    // A null variant tells no row apart from a row whose value is empty or zero.
    EXPECT_TRUE(QXFun::GetRow(t.Name(), none).isNull());
}

TEST_F(OneShotSql, ReadsFirstValueRowAndNumbers) {
    EXPECT_EQ(QXFun::GetString(t.Name(), "SELECT NAME FROM T WHERE ID = ?", {"2"}), "O'Neil");
    // The amount is stored as text with a separator, and reading it as a number still gives
    // 1234.5. The text "word" gives 0 instead of an error.
    EXPECT_DOUBLE_EQ(QXFun::GetNumber(t.Name(), "SELECT AMOUNT FROM T WHERE ID = '1'"), 1234.5);
    EXPECT_EQ(QXFun::GetNumber(t.Name(), "SELECT AMOUNT FROM T WHERE ID = '2'"), 0);
    EXPECT_DOUBLE_EQ(QXFun::GetNumber(t.Name(), "SELECT SUM(N) FROM T"), 9.5);
    // One column: the value itself, not a list.
    QVariant one = QXFun::GetRow(t.Name(), "SELECT N FROM T WHERE ID = '1'");
    EXPECT_EQ(one.typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(one.toDouble(), 2.5);
    // Several columns come back as a list in select order, and two rows match but just the first
    // is returned.
    QVariantList row = QXFun::GetRow(t.Name(), "SELECT ID, NAME, N FROM T ORDER BY ID").toList();
    ASSERT_EQ(row.size(), 3);
    EXPECT_EQ(row[0].toString(), "1");
    EXPECT_EQ(row[1].toString(), "a:b");
}

TEST_F(OneShotSql, ColonInsideQuotedTextIsNoParameter) {
    EXPECT_TRUE(QXFun::ExecSql(t.Name(), "UPDATE T SET NAME = 'x:y:z' WHERE ID = '1'"));
    EXPECT_EQ(QXFun::GetString(t.Name(), "SELECT NAME FROM T WHERE NAME = 'x:y:z'"), "x:y:z");
}

TEST_F(OneShotSql, FailuresExecAnswersFalseSilentlyReadersThrow) {
    ScopedRecorder rec;
    // Key '1' already exists, so the insert breaks the primary key. The recorder stays empty,
    // which shows that no message box reports it.
    EXPECT_FALSE(QXFun::ExecSql(t.Name(), "INSERT INTO T (ID) VALUES ('1')"));
    EXPECT_FALSE(QXFun::ExecSql(t.Name(), "NOT SQL"));
    EXPECT_TRUE(rec->entries.isEmpty());
    EXPECT_THROW(QXFun::GetString(t.Name(), "SELECT NOPE FROM T"), db::EDBEngineError);
    EXPECT_THROW(QXFun::GetRow(t.Name(), "SELECT * FROM NO_TABLE"), db::EDBEngineError);
    // An unknown database raises EDatabaseError, whereas bad SQL on an open one raises
    // db::EDBEngineError.
    EXPECT_THROW(QXFun::GetString("NoSuchDataBase", "SELECT 1"), EDatabaseError);
}

TEST_F(OneShotSql, AliasPathIsTheDatabaseFolder) {
    EXPECT_EQ(QXFun::GetAliasPath(kAliasName), t.Folder());
    EXPECT_EQ(QXFun::GetAliasPath("NoSuchAlias"), "");
}

TEST_F(OneShotSql, OpenSqlHandsTheResultToTheCallerAndFillsComboItems) {
    auto q = QXFun::OpenSql(t.Name(), "SELECT NAME FROM T ORDER BY ID");
    ASSERT_TRUE(q->Active());
    QComboBox combo;
    // The old item must vanish: filling replaces the list, and it reads the query through to its
    // end.
    combo.addItem("old");
    QXFun::FillComboItems(*q, "NAME", &combo);
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), "a:b");
    EXPECT_EQ(combo.itemText(1), "O'Neil");
    EXPECT_TRUE(q->Eof());
    EXPECT_THROW(QXFun::OpenSqlFor(nullptr, t.Name(), "SELECT * FROM NO_TABLE"), db::EDBEngineError);
    auto none = QXFun::OpenSql(t.Name(), "SELECT NAME FROM T WHERE 0");
    // An empty result still clears the names left from the first fill.
    QXFun::FillComboItems(*none, "NAME", &combo);
    EXPECT_EQ(combo.count(), 0);
}
