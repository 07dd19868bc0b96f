/*
 * Turns a subject and grouping into a printable layout, and that layout plus an open sums query
 * into a preview with export. The layout collects its columns in a table, applies the table to the
 * report, and then adds the totals no column prints and the second record column. The preview
 * copies the fields the finished layout names into a snapshot for printing and hands the query
 * itself to the export. Field names tie the two together: the export's footers find their totals
 * by them.
 */
#include "SaleStatisticsReportUnit.h"

#include "core/QXExcelUnit.h"
#include "core/QXQueryUnit.h"
#include "core/RunContext.h"
#include "platform/bandreport/RowSnapshot.h"
#include "reports/fixed/PrevFormUnit.h"
#include "reports/fixed/ReportSupportUnit.h"

#include <QAction>

namespace {

using BandReport::Align;
using BandReport::Px;
using SaleStatistics::TGrouping;
using SaleStatistics::TSubject;

// Goes with the row height of 6.5 set in the layout: 34 rows take 221 of the page's height, and
// the headers and footer need the rest.
constexpr int kRowsPerPage = 34;
// A client name of this many GBK bytes or more wraps every 23 bytes.
constexpr int kWrapFrom = 24;
// One byte less than the threshold, so a name of 23 bytes stays on one line and 24 is the first to
// wrap. In GBK, 23 bytes hold eleven Chinese characters and one ASCII letter.
constexpr int kWrapBytes = 23;

BandReport::Column Text(const QString& caption, const char* field, double width, Align align = Align::Left) {
    BandReport::Column c;
    c.caption = caption;
    c.field = QLatin1String(field);
    c.width = width;
    c.align = align;
    return c;
}

// A figure printed plain with two decimals and its total beside it.
BandReport::Column Plain(const QString& caption, const char* field, double width) {
    BandReport::Column c = ReportSupport::MoneyColumn(caption, QLatin1String(field), width);
    // The total's id has to be the field's name, because the export's footers ask for totals by
    // that name.
    c.totalId = c.field;
    c.total = ReportSupport::MoneyTotal(2);
    return c;
}

BandReport::Column Amount(const QString& caption, const char* field, double width) {
    return ReportSupport::MoneyColumn(caption, QLatin1String(field), width, QLatin1String(field), true);
}

// A total of a field no column prints, for the export's totals row.
BandReport::Total Unprinted(const char* field) {
    return {QLatin1String(field), QLatin1String(field), ReportSupport::MoneyText(2), ReportSupport::MoneyTotal(2)};
}

// The wrap counts bytes, not the column's width, so a long name breaks at the same places in the
// 52 wide sales column and the 70 wide payment column.
BandReport::Column ClientName(double width) {
    BandReport::Column c = Text(QStringLiteral("客户名称"), "CLIENT_NAME", width);
    c.byteSwitch = BandReport::ByteSwitch{kWrapFrom, ReportSupport::Wrap(kWrapBytes), 8, Px(1), Px(22)};
    return c;
}

}  // namespace

BandReport::Report SaleStatisticsReportLayout(TSubject subject, TGrouping grouping) {
    const SaleStatistics::TGroupingData data = SaleStatistics::Data(subject, grouping);
    BandReport::Report r;
    r.name = data.ReportName;
    r.page.paper = BandReport::A4();
    r.fontFamilies = ReportSupport::FontFamilies(RunContext.Language);
    r.rowsPerPage = kRowsPerPage;

    BandReport::ColumnTable table;
    table.fontSize = 9;
    table.headerFontSize = 10;
    table.boldHeader = true;
    table.rowHeight = 6.5;
    // With the serial's 10, the sales columns come to 10 + 52 + 18 + 5 x 22 = 190, the width the
    // two-column reports use too. Widening one column means narrowing another.
    table.Serial(10);
    if (subject == TSubject::Sales) {
        switch (grouping) {
        case TGrouping::First: table.Add(Text(QStringLiteral("产品名称"), "ENDPRODUCT_NAME", 52)); break;
        case TGrouping::Client: table.Add(ClientName(52)); break;
        case TGrouping::Person: table.Add(Text(QStringLiteral("销售人员"), "SELL_EMPLOYEE_NAME", 52)); break;
        }
        // Labels the column added last, so this has to run before the next Add; later it would put
        // the label under a figure.
        table.Columns().back().summaryText = QStringLiteral("合计：");
        table.Add(Plain(grouping == TGrouping::Person ? QStringLiteral("商品数量") : QStringLiteral("产品数量"),
                        "ENDPRODUCT_SELL_NUMBER", 18));
        const std::pair<const char*, const char*> amounts[] = {{"产品金额", "ENDPRODUCT_SELL_MONEY"},
                                                               {"优惠金额", "ENDPRODUCT_KICKBACK_MONEY"},
                                                               {"实售金额", "ENDPRODUCT_REAL_MONEY"},
                                                               {"已付金额", "ENDPRODUCT_PAY_MONEY"},
                                                               {"未付金额", "ENDPRODUCT_OWE_MONEY"}};
        for (const auto& [caption, field] : amounts) table.Add(Amount(QString::fromUtf8(caption), field, 22));
        table.ApplyTo(r);
        // The sales export has footers for these three although the printout has no column for
        // them. They are added whatever the currency right is; ExportColumns decides whether cost
        // and profit are shown.
        for (const char* field : {"SELL_COUNT", "ENDPRODUCT_COST_MONEY", "ENDPRODUCT_GAIN_MONEY"})
            r.totals.push_back(Unprinted(field));
    } else {
        switch (grouping) {
        case TGrouping::First:
            table.Add(Text(QStringLiteral("付款日期"), "PAY_MONEY_DATE", 25, Align::Center));
            table.Columns().back().summaryText = QStringLiteral("合计：");
            table.Add(Plain(QStringLiteral("付款次数"), "PAY_COUNT", 20));
            table.Add(Amount(QStringLiteral("付款金额"), "PAY_MONEY_NUMBER", 34));
            break;
        case TGrouping::Client:
            table.Add(Text(QStringLiteral("客户编号"), "CLIENT_ID", 35));
            table.Add(ClientName(70));
            // Set after the name column rather than after the id, so the label stands directly
            // left of the first total.
            table.Columns().back().summaryText = QStringLiteral("合计：");
            table.Add(Plain(QStringLiteral("付款次数"), "PAY_COUNT", 30));
            table.Add(Amount(QStringLiteral("付款金额"), "PAY_MONEY_NUMBER", 45));
            break;
        case TGrouping::Person:
            table.Add(Text(QStringLiteral("收款人员"), "PAY_EMPLOYEE_NAME", 40));
            table.Columns().back().summaryText = QStringLiteral("合计：");
            table.Add(Amount(QStringLiteral("付款金额"), "PAY_MONEY_NUMBER", 39));
            break;
        }
        table.ApplyTo(r);
        // The collectors' printout leaves the count out, but their export has it and needs its
        // total.
        if (grouping == TGrouping::Person) r.totals.push_back(Unprinted("PAY_COUNT"));
        // Dates and collectors: two record columns side by side.
        if (grouping != TGrouping::Client) {
            // The date and collector tables are each 89 wide with the serial (10 + 25 + 20 + 34
            // and 10 + 40 + 39). At a pitch of 95 the second starts 6 after the first ends, and
            // both fit within 190.
            r.columns = 2;
            r.columnPitch = 95;
        }
    }

    // The table knows the width of one record column only, so the header and footer of a
    // two-column page get the full 190 here.
    const double width = r.columns == 2 ? 190 : table.Width();
    BandReport::Band header = ReportSupport::TitleAndCompanyHeader(width);
    // Placed at the header's present height, which then grows by 7: 6 for the line and 1 of space
    // before the columns.
    header.Add(BandReport::Cell::Label(QStringLiteral("{condition}"), 0, header.height, width, 6).Size(9));
    header.height += 7;
    r.pageHeader = std::move(header);
    r.pageFooter = BandReport::StandardFooter(width, 7, 9);
    return r;
}

// The query must be open, since its rows are read here.
std::unique_ptr<TPrevForm> SaleStatisticsPrevForm(QWidget* owner, TQXQuery& sums, const TStatisticsPrint& print) {
    BandReport::Report report = SaleStatisticsReportLayout(print.Subject, print.Grouping);
    auto rows = std::make_shared<const BandReport::RowSnapshot>(
        BandReport::RowSnapshot::FromDataSet(sums, report.FieldNames()));
    const QString title = SaleStatistics::Data(print.Subject, print.Grouping).ReportTitle;
    // Taken now because the report is moved into Attach below and can't be asked afterwards.
    const bool twoColumns = report.columns == 2;

    std::unique_ptr<TPrevForm> form(TForm::Create<TPrevForm>(owner));
    QList<TPrevForm::TExportColumn> columns;
    for (const SaleStatistics::TExportColumn& c :
         SaleStatistics::ExportColumns(print.Subject, print.Grouping, print.ClientFields, print.CurrencyRight))
        columns << TPrevForm::TExportColumn{c.Field, c.Title, c.Footer};
    form->SetExportColumns(columns);
    // With the serial column, as printed.
    form->ExcelSerial = true;
    form->QXExcel->SetDataSet(&sums);
    form->QXExcel->SetReportName(title);
    form->btnExcel->setVisible(true);
    // The two-column reports keep their design margins, without settings.
    if (!twoColumns) form->SetReport(20, 20);
    form->Attach(std::move(report), std::move(rows),
                 {{QStringLiteral("company"), print.Company},
                  {QStringLiteral("title"), title},
                  {QStringLiteral("condition"), print.ConditionLine}});
    return form;
}
