// Opens the template designer on the sales template over 200 fixture sales,
// as the template chooser opens it; with the argument "preview" its page
// preview comes up on top. For looking at both on a screen, not a test.
#include "TemplatePrintFixture.h"

#include "reports/template/ReportControl.h"
#include "reports/designer/creport.h"

#include <QApplication>
#include <QBuffer>
#include <QSqlQuery>
#include <QTimer>

namespace {

// The fixture's template and fields, outside a test.
struct Sales : TemplatePrintTest {
    using TemplatePrintTest::SalesFields;
    using TemplatePrintTest::SalesTemplate;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("DIZEZEZEZU"));
    QApplication::setApplicationName(QStringLiteral("dozarizi-demo"));
    TestDatabase t;
    QSqlQuery q(t.Db().Connection());
    q.exec(QStringLiteral("CREATE TABLE QX_PT_SALE (CLIENT_NAME VARCHAR(20), AMOUNT REAL)"));
    q.exec(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 200) "
                          "INSERT INTO QX_PT_SALE SELECT '客户' || x, x FROM c"));
    db::DataSet sales;
    sales.SetDatabaseName(t.Name());
    sales.SetSQLText(QStringLiteral("SELECT * FROM QX_PT_SALE ORDER BY rowid"));

    SetCommandLineTemplateSource([] { return QString(); });
    std::unique_ptr<TCreportForm> form(TForm::Create<TCreportForm>());
    form->PrintIndex = QStringLiteral("SaleForm");
    form->PrintType = QStringLiteral("M");
    form->PrintFields = Sales::SalesFields();
    form->MasterDataSet = QStringLiteral("D,SaleForm.Query");
    form->PrintName = QStringLiteral("客户销售");
    form->CompanyName = QStringLiteral("示例公司");
    form->TemplateFolder = t.Folder();
    form->SetDataSetResolver([&sales](const QString& name) { return name == "SaleForm.Query" ? &sales : nullptr; });
    QBuffer b;
    b.setData(Sales::SalesTemplate());
    b.open(QIODevice::ReadOnly);
    form->ReportControl1->LoadFromStream(b, 0);
    TReportControl& c = *form->ReportControl1;
    c.AddToSelection(c.Line(2)->Cell(1));
    if (app.arguments().contains(QStringLiteral("preview")))
        QTimer::singleShot(800, form.get(), [&form] { form->PreviewBtnClick(); });
    form->ShowModal();
    return 0;
}
