#include "ReportFixture.h"

#include "core/QXFun.h"
#include "reports/fixed/ReportSupportUnit.h"

#include <QPdfDocument>
#include <QPdfSelection>
#include <gtest/gtest.h>

using namespace BandReport;

Report FixtureReport(int rowsPerPage) {
    Report r;
    r.name = QStringLiteral("RepFixture");
    r.page.paper = A4();
    r.fontFamilies = ReportSupport::FontFamilies(QStringLiteral("GB"));
    r.rowsPerPage = rowsPerPage;
    ColumnTable t;
    t.Serial(15);
    t.FieldColumn(QStringLiteral("客户名称"), QStringLiteral("NAME"), 100);
    t.Columns()[1].summaryText = QStringLiteral("合计：");
    t.Add(ReportSupport::MoneyColumn(QStringLiteral("付款金额"), QStringLiteral("AMOUNT"), 40, QStringLiteral("amount"),
                                     true));
    t.ApplyTo(r);
    Band header;
    header.height = 18;
    header.Add(Cell::Label(QStringLiteral("{company}"), 0, 0, t.Width(), 8, Align::Center).Size(14));
    header.Add(Cell::Label(QStringLiteral("费用明细表"), 0, 9, t.Width(), 8, Align::Center).Size(12).Bold());
    r.pageHeader = std::move(header);
    r.pageFooter = StandardFooter(t.Width());
    return r;
}

std::shared_ptr<RowSnapshot> FixtureRows(const QStringList& amounts) {
    auto rows = std::make_shared<RowSnapshot>(QStringList{"NAME", "AMOUNT"});
    for (qsizetype i = 0; i < amounts.size(); ++i) rows->AddRow({QStringLiteral("客户%1").arg(i + 1), amounts[i]});
    return rows;
}

void CreateFixtureTable(const QString& databaseName, const QStringList& amounts) {
    ASSERT_TRUE(QXFun::ExecSql(databaseName, "CREATE TABLE QX_FIXTURE (ID INTEGER PRIMARY KEY, NAME TEXT, AMOUNT REAL)"));
    for (qsizetype i = 0; i < amounts.size(); ++i)
        ASSERT_TRUE(QXFun::ExecSql(databaseName, "INSERT INTO QX_FIXTURE (NAME, AMOUNT) VALUES (?, ?)",
                                   {QStringLiteral("客户%1").arg(i + 1), QXFun::MoneyTextToFloat(amounts[i])}));
}

QStringList Amounts(int n) {
    QStringList l;
    for (int i = 1; i <= n; ++i) l << QStringLiteral("%1.00").arg(i);
    return l;
}

QStringList PdfPageTexts(const QString& path) {
    QPdfDocument pdf;
    if (pdf.load(path) != QPdfDocument::Error::None) return {};
    QStringList pages;
    for (int i = 0; i < pdf.pageCount(); ++i) pages << pdf.getAllText(i).text();
    return pages;
}
