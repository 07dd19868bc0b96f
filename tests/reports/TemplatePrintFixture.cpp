/*
 * Sets up a template print from the sales table to the PDF file. The constructor puts the print
 * double in place and gives the run-time a resolver that knows one query name. Prepare then fills
 * the table, hands over the fields and the set-data line and loads the template stream, after
 * which a test can print.
 */
#include "TemplatePrintFixture.h"

#include "reports/template/ReportStream.h"

#include <QBuffer>
#include <QSqlQuery>

TemplatePrintTest::TemplatePrintTest() {
    auto d = std::make_unique<TPdfPrintDouble>();
    print = d.get();
    print->file = PdfFile();
    m_previousDialogs = SetReportPrintDialogs(std::move(d));
    rt->SetDataSetResolver([this](const QString& name) { return name == "SaleForm.Query" ? &sales : nullptr; });
}

TemplatePrintTest::~TemplatePrintTest() {
    // The run-time goes first, while the print double and the data set its resolver hands out
    // still exist.
    rt.reset();
    SetReportPrintDialogs(std::move(m_previousDialogs));
}

void TemplatePrintTest::Sales(int rows) {
    QSqlQuery q(t.Db().Connection());
    ASSERT_TRUE(q.exec("CREATE TABLE QX_PT_SALE (CLIENT_NAME VARCHAR(20), AMOUNT REAL)"));
    // The recursion yields 1 even when no rows are asked for, and the outer WHERE drops it, so 0
    // rows leave the table empty.
    ASSERT_TRUE(q.exec(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                                      "INSERT INTO QX_PT_SALE SELECT '客户' || x, x FROM c WHERE x <= %1")
                           .arg(rows)));
    sales.SetDatabaseName(t.Name());
    sales.SetSQLText("SELECT * FROM QX_PT_SALE ORDER BY rowid");
}

QByteArray TemplatePrintTest::SalesTemplate(const std::function<void(TReportModel&)>& tweak) {
    TReportModel m;
    const QList<QStringList> rows = {{"客户销售报表"},
                                     {"序号", "客户", "金额"},
                                     {"<序号>", "[客户]", "[金额]"},
                                     {"<PAGENUM/>", "本页小计", "<SUMPAGE(3)>"},
                                     {"", "合计", "<SUM(3)>"}};
    for (const QStringList& row : rows) {
        TReportLine* line = AddFilledLine(m, int(row.size()));
        for (int i = 0; i < int(row.size()); ++i) line->Cell(i)->SetCellText(row[i]);
    }
    // Lines and cells count from 0, so this is the grand total in the closing footer.
    m.Line(4)->Cell(2)->SetDispFormat("0.00");
    // The tweak comes before UpdateLines so that the written layout includes its changes.
    if (tweak) tweak(m);
    m.UpdateLines();
    return ReportStream::Write(m.Page(), m.Lines());
}

// The captions here are the names SalesTemplate puts in square brackets, and "D" is the name
// Prepare binds to the query, so these change together.
TPrintFieldsArray TemplatePrintTest::SalesFields() {
    TPrintFieldsArray fields(2);
    fields[0] = {"CLIENT_NAME", "客户", "D", true, true};
    fields[1] = {"AMOUNT", "金额", "D", false, true};
    return fields;
}

bool TemplatePrintTest::Load(const QByteArray& stream) {
    QBuffer b;
    b.setData(stream);
    b.open(QIODevice::ReadOnly);
    return rt->LoadFromStream(b, 0);
}

void TemplatePrintTest::Prepare(int rows, const QByteArray& stream) {
    Sales(rows);
    rt->SetPrintFields(SalesFields());
    rt->SetData() = QStringList{"SetDataSet(D,SaleForm.Query);"};
    ASSERT_TRUE(Load(stream));
}
