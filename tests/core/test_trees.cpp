/*
 * Tests the tree walks over parent-linked tables and the SQL conditions built from them, then the
 * schema of the pick-list tables. The fixture rebuilds three tree tables in a test database and
 * fills the region tree; the cases compare the text and bound values of a condition, and several
 * also run it through Matches to see which rows it selects. Placeholders are positional, so the
 * text and its parameter list must stay in step.
 */
#include "TestSupport.h"

#include "core/PickListTables.h"
#include "core/QXFunTrees.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using QXFun::TTreeKind;

namespace {

// The tree tables come with their modules; these are their shape.
class Trees : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* table : {"QX_CLIENT_REGION_TABLE", "SYS_COMPANY_TABLE", "BOM_ENDPRODUCT_TYPE_TABLE"}) {
            const QXFun::TTreeTable* t = nullptr;
            // Looks up the kind that owns the table to get its column names. Within this loop t is
            // that description and hides the TestDatabase member of the same name.
            for (TTreeKind k : {TTreeKind::Region, TTreeKind::Company, TTreeKind::EndProductType})
                if (QLatin1String(QXFun::TreeTable(k).Table) == QLatin1String(table)) t = &QXFun::TreeTable(k);
            ASSERT_TRUE(t);
            // The trees' own modules may ship these tables; the cases need
            // only the tree columns.
            Exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(table)));
            // Rows are inserted by position in these tests, so the column order of identifier,
            // parent, name and order number must not change.
            Exec(QStringLiteral("CREATE TABLE %1 (%2 VARCHAR(16) PRIMARY KEY, PRIOR_ID VARCHAR(16), %3 VARCHAR(20), "
                                "ORDER_ID INTEGER)")
                     .arg(QLatin1String(table), QLatin1String(t->NodeColumn), QLatin1String(t->NameColumn)));
        }
        // Inserted out of key order: the walk follows the key.
        Region("R2", "G001", "华北");
        Region("R12", "R1", "江苏");
        Region("R1", "G001", "华东");
        Region("R111", "R11", "浦东");
        Region("R11", "R1", "上海");
    }
    // A failed ASSERT leaves only this helper, so the calling test carries on after a failed
    // statement.
    void Exec(const QString& sql, const QVariantList& params = {}) {
        ASSERT_TRUE(QXFun::ExecSql(t.Name(), sql, params)) << sql.toStdString();
    }
    // The order number is 1 in each region row, so it can't settle the order of siblings; only the
    // key does.
    void Region(const QString& id, const QString& prior, const QString& name) {
        Exec("INSERT INTO QX_CLIENT_REGION_TABLE VALUES (?, ?, ?, 1)", {id, prior, name});
    }
    // Runs a condition over the region table; the identifiers it matches.
    QStringList Matches(const TSqlCondition& c) {
        QSqlQuery q(t.Db().Connection());
        // The alias A lets the same query take conditions written with the A. prefix and those
        // without one.
        q.prepare("SELECT CLIENT_REGION_ID FROM QX_CLIENT_REGION_TABLE A WHERE " + c.text +
                  " ORDER BY CLIENT_REGION_ID");
        for (const QVariant& v : c.params) q.addBindValue(v);
        // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
        // value.
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        QStringList ids;
        while (q.next()) ids << q.value(0).toString();
        return ids;
    }
    TestDatabase t;
};

}  // namespace

TEST_F(Trees, DescendantsComeDepthFirstInKeyOrderAsOneBoundList) {
    // G001 has no region row and serves only as a parent identifier. R11 and its child R111 come
    // before R12, because a branch is finished before the next sibling starts.
    EXPECT_EQ(QXFun::TreeDescendants(TTreeKind::Region, "G001"), QStringList({"R1", "R11", "R111", "R12", "R2"}));
    // The starting node is left out: R1 yields its three descendants but not itself.
    const TSqlCondition c = QXFun::GetRegionSubIds("R1", {}, {});
    EXPECT_EQ(c.text, "CLIENT_REGION_ID IN (?, ?, ?)");
    EXPECT_EQ(c.params, QVariantList({"R11", "R111", "R12"}));
    // A leaf adds nothing to the condition it was given.
    const TSqlCondition given{"X = ?", {1}};
    const TSqlCondition leaf = QXFun::GetRegionSubIds("R111", given, {});
    EXPECT_EQ(leaf.text, given.text);
    EXPECT_EQ(leaf.params, given.params);
    const TSqlCondition extended = QXFun::GetRegionSubIds("R11", given, "A");
    // The new term is joined with OR and no parentheses, and its value follows the ones already
    // given, matching the order of the placeholders.
    EXPECT_EQ(extended.text, "X = ? OR A.CLIENT_REGION_ID IN (?)");
    EXPECT_EQ(extended.params, QVariantList({1, "R111"}));
}

TEST_F(Trees, PickerConditionMatchesTheNodeAndItsDescendants) {
    const TSqlCondition c = QXFun::GetTreeNodeAndSubIds(TTreeKind::Region, "R1", "A");
    // Parentheses keep the OR together when a caller adds further AND terms; the single comparison
    // for a leaf below needs none.
    EXPECT_EQ(c.text, "(A.CLIENT_REGION_ID = ? OR A.CLIENT_REGION_ID IN (?, ?, ?))");
    EXPECT_EQ(Matches(c), QStringList({"R1", "R11", "R111", "R12"}));
    const TSqlCondition leaf = QXFun::GetTreeNodeAndSubIds(TTreeKind::Region, "R12", {});
    EXPECT_EQ(leaf.text, "CLIENT_REGION_ID = ?");
    EXPECT_EQ(Matches(leaf), QStringList({"R12"}));

    Exec("INSERT INTO BOM_ENDPRODUCT_TYPE_TABLE VALUES ('P1', 'G001', '电器', 1), ('P2', 'P1', '空调', 1)");
    const TSqlCondition types = QXFun::GetTreeNodeAndSubIds(TTreeKind::EndProductType, "P1", "A");
    EXPECT_EQ(types.text, "(A.ENDPRODUCT_TYPE_ID = ? OR A.ENDPRODUCT_TYPE_ID IN (?))");
    EXPECT_EQ(types.params, QVariantList({"P1", "P2"}));
}

TEST_F(Trees, PathsRunFromTheTopNodeDown) {
    EXPECT_EQ(QXFun::GetRegionPath("R1"), "华东");
    // The walk climbs R111, R11, R1 and stops at G001, which has no row. Each name goes in front
    // of the earlier ones, without a separator.
    EXPECT_EQ(QXFun::GetRegionPath("R111"), "华东上海浦东");
    EXPECT_EQ(QXFun::GetRegionPath("nowhere"), "");
    // The company is its own row above the departments, and no part of
    // their paths.
    Exec("INSERT INTO SYS_COMPANY_TABLE VALUES ('G001', 'G002', '大泽公司', 1), ('D1', 'G001', '销售部', 1), "
         "('D2', 'D1', '一组', 1)");
    EXPECT_EQ(QXFun::GetCompanyPath("G001"), "大泽公司");
    // The climb from D2 passes D1 and reaches G001, which does have a row here but is still left
    // out of the path.
    EXPECT_EQ(QXFun::GetCompanyPath("D2"), "销售部一组");
}

TEST_F(Trees, ACycleEndsTheWalksAndQuotesStayValues) {
    Region("C1", "C2", "甲");
    Region("C2", "C1", "乙");
    // C1 and C2 are each other's parent. The walk stops on meeting C1 again and doesn't list it as
    // its own descendant.
    EXPECT_EQ(QXFun::TreeDescendants(TTreeKind::Region, "C1"), QStringList({"C2"}));
    // Upwards from C1: its parent C2 goes in front, then C1 comes round again.
    EXPECT_EQ(QXFun::GetRegionPath("C1"), "乙甲");
    Region("O'1", "R2", "它's");
    Region("O'2", "O'1", "x' OR '1'='1");
    const TSqlCondition c = QXFun::GetTreeNodeAndSubIds(TTreeKind::Region, "O'1", {});
    // Both rows are found only if the apostrophes travel as bound values; pasted into the SQL text
    // they would end the string literal early.
    EXPECT_EQ(Matches(c), QStringList({"O'1", "O'2"}));
    EXPECT_EQ(QXFun::GetRegionPath("O'2"), "华北它'sx' OR '1'='1");
}

// An OR chain of this many terms passes SQLite's expression-depth limit.
TEST_F(Trees, FifteenHundredDescendantsStillMakeARunnableCondition) {
    // One transaction for all the inserts, since SQLite would otherwise commit each of the 1500
    // rows separately.
    Exec("BEGIN");
    for (int i = 0; i < 1500; ++i) Region(QStringLiteral("B%1").arg(i, 4, 10, QLatin1Char('0')), "R2", "多");
    Exec("COMMIT");
    const TSqlCondition c = QXFun::GetTreeNodeAndSubIds(TTreeKind::Region, "R2", "A");
    // The 1500 children plus R2 itself, which has its own placeholder in front of the single IN
    // list.
    EXPECT_EQ(c.params.size(), 1501);
    EXPECT_EQ(c.text.count("IN ("), 1);
    EXPECT_EQ(Matches(c).size(), 1501);
}

TEST_F(Trees, ALongListIsSplitPastTheChunk) {
    const TSqlCondition c = QXFun::ColumnInList("A.ID", {"1", "2", "3", "4", "5"}, 2);
    // Five values in chunks of two give lists of 2, 2 and 1, with the values still in their
    // original order.
    EXPECT_EQ(c.text, "(A.ID IN (?, ?) OR A.ID IN (?, ?) OR A.ID IN (?))");
    EXPECT_EQ(c.params, QVariantList({"1", "2", "3", "4", "5"}));
    // No values give an empty condition rather than an IN with nothing in it.
    EXPECT_TRUE(QXFun::ColumnInList("A.ID", {}).empty());
}

TEST(PickListTables, FiftyTwoTablesOfOneShapeAreInTheSchema) {
    TestDatabase t;
    const QList<TPickListTable> all = AllPickLists();
    ASSERT_EQ(all.size(), 52);
    const struct { const char* table; const char* column; int width; } samples[] = {
        {"QX_CLIENT_TEXT_FIELD1_TABLE", "TEXT_FIELD1", 50},
        {"QX_CLIENT_TEXT_FIELD9_TABLE", "TEXT_FIELD9", 160},
        {"QX_EMPLOYEE_TEXT_FIELD10_TABLE", "EMPLOYEE_TEXT_FIELD10", 50},
        {"QX_TRUCK_TEXT_FIELD12_TABLE", "TRUCK_TEXT_FIELD12", 160},
        {"QX_PAY_MODEL_TABLE", "PAY_MODEL", 20},
        {"QX_ADJUNCT_REPAIR_DATE_TABLE", "ADJUNCT_REPAIR_DATE", 10},
    };
    for (const auto& s : samples) {
        bool listed = false;
        // Table, column and width must agree within one entry; matches spread over several entries
        // don't count.
        for (const TPickListTable& p : all) listed |= p.Table == s.table && p.Column == s.column && p.Width == s.width;
        EXPECT_TRUE(listed) << s.table;
    }
    for (const TPickListTable& p : all) {
        QSqlQuery q(t.Db().Connection());
        // The tables needn't hold rows: the query fails if the table or one of the named columns
        // is missing.
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT %1, CREATE_NAME, CREATE_DATE, EDIT_NAME, EDIT_DATE FROM %2")
                               .arg(p.Column, p.Table)))
            << p.Table.toStdString();
    }
    // The value is the key, and no wider than the column it serves.
    EXPECT_TRUE(QXFun::ExecSql(t.Name(), "INSERT INTO QX_PAY_MODEL_TABLE (PAY_MODEL) VALUES ('现金')"));
    EXPECT_FALSE(QXFun::ExecSql(t.Name(), "INSERT INTO QX_PAY_MODEL_TABLE (PAY_MODEL) VALUES ('现金')"));
    // 21 characters against a width of 20. SQLite doesn't enforce a declared VARCHAR length by
    // itself, so this refusal needs more than the column type.
    EXPECT_FALSE(QXFun::ExecSql(t.Name(), "INSERT INTO QX_PAY_MODEL_TABLE (PAY_MODEL) VALUES (?)",
                                {QString(21, QLatin1Char('x'))}));
}
