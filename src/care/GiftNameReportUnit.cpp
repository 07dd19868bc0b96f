/*
 * Describes the printed gift catalogue and builds its preview window. The layout function sets out
 * the page, columns and totals without touching data; the preview function copies the needed
 * fields into a snapshot for the pages and attaches both to the form. The export is set up
 * separately, with its own columns and the live query, and takes its totals from the layout by
 * their ids.
 */
#include "GiftNameReportUnit.h"

#include "core/QXExcelUnit.h"
#include "core/QXQueryUnit.h"
#include "core/RunContext.h"
#include "platform/bandreport/RowSnapshot.h"
#include "reports/fixed/PrevFormUnit.h"
#include "reports/fixed/ReportSupportUnit.h"

#include <QAction>

namespace {

using BandReport::Align;

// 33 gifts and the summary fill a page.
constexpr int kRowsPerPage = 34;
const QString kTitle = QStringLiteral("礼品资料报表");

}  // namespace

BandReport::Report GiftNameReportLayout() {
    BandReport::Report r;
    r.name = QStringLiteral("RepGiftName");
    r.page.paper = BandReport::A4();
    r.fontFamilies = ReportSupport::FontFamilies(RunContext.Language);
    r.rowsPerPage = kRowsPerPage;

    BandReport::ColumnTable table;
    table.fontSize = 10;
    table.headerFontSize = 10;
    // Row height and kRowsPerPage belong together: 34 rows of 6.5 take 221 of the page's height,
    // so raising either one needs a check that header and footer still fit.
    table.rowHeight = 6.5;
    table.Serial(15);
    BandReport::Column name;
    name.caption = QStringLiteral("礼品名称");
    name.field = QStringLiteral("GIFT_NAME");
    name.width = 80;
    name.summaryText = QStringLiteral("合计：");
    table.Add(name);
    table.FieldColumn(QStringLiteral("礼品单价"), QStringLiteral("GIFT_PRICE"), 40, Align::Right);
    BandReport::Column stock;
    stock.caption = QStringLiteral("库存数量");
    stock.field = QStringLiteral("GIFT_STORE_NUMBER");
    stock.width = 40;
    stock.align = Align::Right;
    // The export's footer refers to this id as {plain:stock}; rename both together.
    stock.totalId = QStringLiteral("stock");
    stock.total = ReportSupport::MoneyTotal(2);
    table.Add(stock);
    table.ApplyTo(r);
    // The stock value is summed for the export's totals row only.
    r.totals.push_back({QStringLiteral("value"), QStringLiteral("GIFT_MONEY_STOREROOM"), {}, ReportSupport::MoneyTotal(2)});

    // Read after the last column is added, so that the title and footer match the finished table:
    // 15 + 80 + 40 + 40 gives 175.
    const double width = table.Width();
    r.pageHeader = ReportSupport::TitleAndCompanyHeader(width);
    r.pageFooter = BandReport::StandardFooter(width, 8, 9);
    return r;
}

std::unique_ptr<TPrevForm> GiftNamePrevForm(QWidget* owner, TQXQuery& catalogue) {
    const QStringList fields{QStringLiteral("GIFT_NAME"), QStringLiteral("GIFT_PRICE"),
                             QStringLiteral("GIFT_STORE_NUMBER"), QStringLiteral("GIFT_MONEY_STOREROOM")};
    // The pages print from this copy, so they need the four fields listed above, including the
    // stock value, which has no printed column but is summed for the export.
    auto rows = std::make_shared<BandReport::RowSnapshot>(BandReport::RowSnapshot::FromDataSet(catalogue, fields));
    std::unique_ptr<TPrevForm> form(TForm::Create<TPrevForm>(owner));
    // Footer entry i stands under data column i behind the serial column.
    form->SetExportColumns({{QStringLiteral("GIFT_NAME"), QStringLiteral("礼品名称"), QStringLiteral("合计：")},
                            {QStringLiteral("GIFT_STORE_NUMBER"), QStringLiteral("库存数量"), QStringLiteral("{plain:stock}")},
                            {QStringLiteral("GIFT_PRICE"), QStringLiteral("礼品单价"), QString()},
                            {QStringLiteral("GIFT_MONEY_STOREROOM"), QStringLiteral("价值金额"), QStringLiteral("{plain:value}")}});
    form->ExcelSerial = true;
    // The export keeps a pointer to the query itself, not the snapshot, so the catalogue must
    // outlive the returned form.
    form->QXExcel->SetDataSet(&catalogue);
    form->QXExcel->SetReportName(kTitle);
    form->btnExcel->setVisible(true);
    // The snapshot is moved into the form here, so rows must not be used afterwards. The two named
    // values supply the company and title texts.
    form->Attach(GiftNameReportLayout(), std::move(rows),
                 {{QStringLiteral("company"), RunContext.Company}, {QStringLiteral("title"), kTitle}});
    return form;
}
