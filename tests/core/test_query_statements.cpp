/*
 * Checks how a window's SQL lines and a row image become statements ready to run, comparing the
 * text and the bound values without a database. Named marks take the row's current values, and
 * marks prefixed with OLD_ take the values from before the edit, which is how an update or delete
 * finds a row whose key was changed. Other tests cover choosing the target table and cutting an
 * outer ORDER BY. Values travel as parameters, but table and column names become part of the text.
 */
#include "TestSupport.h"

#include "core/QueryStatements.h"
#include "platform/db/DataSet.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Fields of a row image, with its values and old values by index.
class Row {
public:
    // The three lists of the image run in parallel, so field, value and old value share one index.
    void Add(const QString& name, const QVariant& value, const QVariant& old) {
        // The index is the count before this field is added. Each field has its own allocation, so
        // the raw pointers in the image survive growth of the vector, but not the end of the Row.
        m_fields.push_back(std::make_unique<db::Field>(nullptr, int(m_fields.size()), name, db::FieldType::String, 0));
        image.fields << m_fields.back().get();
        image.values << value;
        image.oldValues << old;
    }
    QueryStatements::TRowImage image;

private:
    std::vector<std::unique_ptr<db::Field>> m_fields;
};

}  // namespace

TEST(QueryStatements, NamedMarksBecomeBoundValues) {
    Row row;
    // New and old key differ, so mixing up :DOC_ID and :OLD_DOC_ID would show in the parameters.
    row.Add("DOC_ID", "D2", "D1");
    row.Add("DOC_NAME", "it's", "old");
    // Marks inside quotes, brackets and comments are plain text and stay. The doubled quote in
    // 'a''b:DOC_ID' does not end the literal. An unknown name still becomes a ? with a null value,
    // which keeps marks and values equal in number.
    const struct {
        const char* sql;
        const char* text;
        QVariantList params;
    } cases[] = {
        {"update T set DOC_ID = :DOC_ID where DOC_ID = :OLD_DOC_ID", "update T set DOC_ID = ? where DOC_ID = ?",
         {"D2", "D1"}},
        {"select :doc_name, :DOC_NAME", "select ?, ?", {"it's", "it's"}},  // any case, each mark its value
        {"select ':DOC_ID', \":DOC_ID\", [:DOC_ID], :DOC_ID", "select ':DOC_ID', \":DOC_ID\", [:DOC_ID], ?", {"D2"}},
        {"select 'a''b:DOC_ID' -- :DOC_ID\n, /* :DOC_ID */ :DOC_ID", "select 'a''b:DOC_ID' -- :DOC_ID\n, /* :DOC_ID */ ?",
         {"D2"}},
        {"select :NO_SUCH, ':'", "select ?, ':'", {QVariant()}},
    };
    for (const auto& c : cases) {
        const TSqlCondition s = QueryStatements::Bound(c.sql, row.image);
        EXPECT_EQ(s.text, c.text) << c.sql;
        EXPECT_EQ(s.params, c.params) << c.sql;
    }
}

TEST(QueryStatements, InsertOfARow) {
    Row row;
    row.Add("DOC_ID", "D9", QVariant());
    row.Add("DOC_NAME", "new", QVariant());
    const TSqlCondition s =
        QueryStatements::Insert({"insert into QX_DOC", "(DOC_ID, DOC_NAME) values (:DOC_ID, :DOC_NAME)"}, row.image);
    // The statement's lines are joined by a line break, which the exact comparison includes.
    EXPECT_EQ(s.text, "insert into QX_DOC\n(DOC_ID, DOC_NAME) values (?, ?)");
    EXPECT_EQ(s.params, (QVariantList{"D9", "new"}));
    // A statement of blanks alone is refused with an exception rather than handed on.
    EXPECT_THROW(QueryStatements::Insert({" "}, row.image), EDatabaseError);
}

// One changed column of forty: the statement sets that column alone and
// finds the row by its old key.
TEST(QueryStatements, UpdateSetsOnlyTheChangedColumns) {
    Row row;
    QStringList sets;
    row.Add("ID", "K1", "K1");
    sets << "ID = :ID";
    for (int i = 0; i < 40; ++i) {
        const QString name = QString("C%1").arg(i);
        // ID occupies index 0, so C17 sits at index 18, the entry that is set back to its old
        // value further down.
        row.Add(name, i == 17 ? QVariant("new") : QVariant(i), i == 17 ? QVariant("old") : QVariant(i));
        sets << name + " = :" + name;
    }
    const QStringList modify{"update BIG", "set " + sets.join(", "), "where ID = :OLD_ID"};
    TSqlCondition s = QueryStatements::Update(modify, row.image);
    // The thirty-nine unchanged columns and ID drop out of SET together with their parameters,
    // leaving "new" first and the key second.
    EXPECT_EQ(s.text, "update BIG\nset C17 = ? where ID = ?");
    EXPECT_EQ(s.params, (QVariantList{"new", "K1"}));

    // Nothing changed: one column set to itself, so the row is still found
    // and counted.
    row.image.values[18] = row.image.oldValues[18];
    s = QueryStatements::Update(modify, row.image);
    EXPECT_EQ(s.text, "update BIG\nset ID = ID where ID = ?");
    EXPECT_EQ(s.params, QVariantList{"K1"});
    EXPECT_THROW(QueryStatements::Update({}, row.image), EDatabaseError);
}

TEST(QueryStatements, DeleteWithItsDetailRows) {
    const TSqlCondition key{"DOC_ID = ? AND LINE_NO = ?", {"D1", 2.0}};
    TSqlCondition s = QueryStatements::DeleteRow("QX_DOC", key);
    // The comparison is exact, down to the two blanks before WHERE.
    EXPECT_EQ(s.text, "DELETE FROM QX_DOC  WHERE DOC_ID = ? AND LINE_NO = ?");
    EXPECT_EQ(s.params, key.params);
    s = QueryStatements::DeleteDetails("QX_LINE", "DOC_ID", "D1");
    EXPECT_EQ(s.text, "DELETE FROM QX_LINE WHERE DOC_ID = ?");
    EXPECT_EQ(s.params, QVariantList{"D1"});
    // Names cannot be bound as parameters, so a table or column that is not a plain name gives an
    // empty statement instead of reaching the text.
    EXPECT_TRUE(QueryStatements::DeleteDetails("QX_LINE; --", "DOC_ID", "D1").empty());
    EXPECT_TRUE(QueryStatements::DeleteDetails("QX_LINE", "1 OR 1", "D1").empty());
    s = QueryStatements::SelectStored("QX_DOC", key);
    EXPECT_EQ(s.text, "SELECT * FROM QX_DOC  WHERE DOC_ID = ? AND LINE_NO = ?");

    // The window's own delete statement, by the row's old values.
    Row row;
    row.Add("DOC_ID", "D1", "D1");
    s = QueryStatements::Delete({"delete from QX_DOC", "where DOC_ID = :OLD_DOC_ID"}, row.image);
    EXPECT_EQ(s.text, "delete from QX_DOC\nwhere DOC_ID = ?");
    EXPECT_EQ(s.params, QVariantList{"D1"});
}

TEST(QueryStatements, StatementsRedirectedToTheTableName) {
    // Only the first line is rewritten, with its keyword in lower case and a blank after the table
    // name. Without a leading keyword, or without a table name, the lines come back unchanged.
    const struct { QStringList lines; const char* table; QStringList redirected; } cases[] = {
        {{"update QX_WRONG", "set A = :A"}, "QX_DOC", {"update QX_DOC ", "set A = :A"}},
        {{"INSERT INTO QX_WRONG", "(A) values (:A)"}, "QX_DOC", {"insert into QX_DOC ", "(A) values (:A)"}},
        {{"delete from QX_WRONG"}, "QX_DOC", {"delete from QX_DOC "}},
        {{"set A = :A"}, "QX_DOC", {"set A = :A"}},  // no keyword on the first line
        {{"update QX_WRONG"}, "", {"update QX_WRONG"}},
        {{}, "QX_DOC", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(QueryStatements::Redirected(c.lines, c.table), c.redirected) << c.table;
}

TEST(QueryStatements, TheTableAWriteChanges) {
    // A given table name wins over the one in the statement, which is read only when the name is
    // empty. A bracketed name with a blank in it is not a plain name and gives an empty result.
    EXPECT_EQ(QueryStatements::WriteTable("QX_DOC", {"update OTHER set A = :A"}), "QX_DOC");
    EXPECT_EQ(QueryStatements::WriteTable("", {"  UPDATE QX_LINE", "set A = :A"}), "QX_LINE");
    EXPECT_EQ(QueryStatements::WriteTable("", {"update [QX LINE] set A = :A"}), "");
    EXPECT_EQ(QueryStatements::WriteTable("", {}), "");
}

TEST(QueryStatements, OuterOrderByIsCut) {
    // The cut applies only to an ORDER BY at the outermost level. ORDER inside a string, a
    // subquery or a longer word such as BORDER is left alone, and the blank before the clause goes
    // with it.
    const struct { const char* sql; const char* cut; } cases[] = {
        {"SELECT * FROM T ORDER BY A", "SELECT * FROM T"},
        {"SELECT * FROM T WHERE N = 'x ORDER y' order by A", "SELECT * FROM T WHERE N = 'x ORDER y'"},
        {"SELECT * FROM (SELECT * FROM T ORDER BY A) WHERE 1", "SELECT * FROM (SELECT * FROM T ORDER BY A) WHERE 1"},
        {"SELECT BORDER FROM T", "SELECT BORDER FROM T"},
    };
    for (const auto& c : cases) EXPECT_EQ(StatementWithoutOrderBy(c.sql), c.cut) << c.sql;
}
