// One answer for an amount, whichever path reads it: the money parser and
// the rounding routine, the ledger digits both grids paint, the footer over
// the rows a grid holds and the database's total over rows not yet fetched.

#include "TestSupport.h"

#include "core/QXQueryUnit.h"
#include "framework/grid/GridLedgerUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "platform/Money.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct PathCase {
    const char* text;
    const char* amount;       // exact, no trailing zeros
    const char* twoDecimals;  // rounded half away from zero
};

const PathCase kPathCases[] = {
    {"1,234.5", "1234.5", "1234.50"},
    {"￥1,234.50", "1234.5", "1234.50"},
    {" 12.5 ", "12.5", "12.50"},
    {"1e3", "1000", "1000.00"},
    {"1 234", "0", "0.00"},  // an inner blank: no number
    {"1，234", "0", "0.00"},  // a full-width comma is not a separator
    {"abc", "0", "0.00"},
    {"-0.005", "-0.005", "-0.01"},
    {"2.675", "2.675", "2.68"},
    {"1.005", "1.005", "1.01"},
    {"-1,000.125", "-1000.125", "-1000.13"},
};

QString U(const char* s) { return QString::fromUtf8(s); }

TEST(MoneyPaths, ParserRoundingAndLedgerDigitsAgree) {
    for (const PathCase& c : kPathCases) {
        const QString text = U(c.text);
        EXPECT_EQ(Money::FromText(text).ToText(), U(c.amount)) << c.text;
        EXPECT_EQ(Money::FromDouble(QXFun::MoneyTextToFloat(text)).ToText(), U(c.amount)) << c.text;
        EXPECT_EQ(Money::FromText(text).ToFixed(2), U(c.twoDecimals)) << c.text;
        EXPECT_EQ(QXFun::RoundByRule(2, QString(), QXFun::MoneyTextToFloat(text)), U(c.twoDecimals)) << c.text;
        // What both grids paint, from a text cell and from a number cell.
        QString digits = U(c.twoDecimals).remove(QLatin1Char('.'));
        const bool negative = digits.startsWith(QLatin1Char('-'));
        digits.remove(QLatin1Char('-'));
        for (const QVariant& cell : {QVariant(text), QVariant(QXFun::MoneyTextToFloat(text))}) {
            bool cellNegative = !negative;
            EXPECT_EQ(GridLedger::CellDigitText(cell, &cellNegative), digits) << c.text;
            EXPECT_EQ(cellNegative, negative) << c.text;
        }
    }
}

// More rows than a grid reads at first, so its footer is first the
// database's total and then, once every row is held, its own.
TEST(MoneyPaths, FooterTotalsAreTheSameFromTheDatabaseAndFromTheRows) {
    TestDatabase t;
    constexpr int kRows = 300;
    const int cases = static_cast<int>(std::size(kPathCases));
    QStringList columns{QStringLiteral("ID INTEGER PRIMARY KEY"), QStringLiteral("R1 REAL"), QStringLiteral("R2 REAL")};
    QStringList marks{QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?")};
    for (int i = 0; i < cases; ++i) {
        columns << QStringLiteral("C%1 TEXT").arg(i);
        marks << QStringLiteral("?");
    }
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), QStringLiteral("CREATE TABLE T_PATHS (%1)").arg(columns.join(", "))));
    const double thirds[] = {0.1, 0.2, 0.3};
    for (int r = 0; r < kRows; ++r) {
        QVariantList row{r, 2.675, thirds[r % 3]};
        for (const PathCase& c : kPathCases) row << U(c.text);
        ASSERT_TRUE(QXFun::ExecSql(t.Name(), QStringLiteral("INSERT INTO T_PATHS VALUES (%1)").arg(marks.join(",")),
                                   row));
    }

    TFieldsDataArray descriptions(2 + cases);
    descriptions[0] = Desc("R1", "金额一");
    descriptions[1] = Desc("R2", "金额二");
    for (int i = 0; i < cases; ++i) descriptions[2 + i] = Desc(QStringLiteral("C%1").arg(i), QStringLiteral("文本"));
    for (TFieldsData& d : descriptions) {
        d.Visible = true;
        d.FooterKind = QStringLiteral("@Sum");
    }
    QWidget form;
    auto* query = new TQXQuery(&form, &form);
    auto* source = new db::DataSource(&form);
    auto* grid = new TQXNDBGrid(&form);
    query->SetDatabaseName(t.Name());
    query->SetSQLText(QStringLiteral("SELECT * FROM T_PATHS ORDER BY ID"));
    query->SetFieldsData(descriptions);
    grid->SetFieldsData(descriptions);
    source->SetDataSet(query);
    grid->SetDataSource(source);
    query->DBNGride = grid;
    query->OpenQuery();

    auto times = [](const char* amount) {
        Money sum;
        for (int r = 0; r < kRows; ++r) sum += Money::FromText(QString::fromUtf8(amount));
        return sum.ToText();
    };
    auto check = [&](const char* path) {
        EXPECT_EQ(grid->FooterText(grid->ColumnOf("R1")), times("2.675")) << path;
        EXPECT_EQ(grid->FooterText(grid->ColumnOf("R2")), QStringLiteral("60")) << path;
        for (int i = 0; i < cases; ++i)
            EXPECT_EQ(grid->FooterText(grid->ColumnOf(QStringLiteral("C%1").arg(i))), times(kPathCases[i].amount))
                << path << " " << kPathCases[i].text;
    };
    ASSERT_FALSE(query->AllFetched());
    check("database");
    query->RecordCount();
    ASSERT_TRUE(query->AllFetched());
    grid->RecalculateFooterSums();
    check("rows");
}

}  // namespace
