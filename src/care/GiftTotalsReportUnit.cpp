/*
 * Builds the gift totals report, grouped by gift or by client, and places it in a preview form
 * that can also export to Excel. The layout is made first without data; its field names then
 * decide what is copied from the query into the snapshot that is printed. The export is set up
 * separately on the query itself. The ids "count", "number" and "money" tie the export's footer to
 * the totals of the printed columns, so both sides must use the same spelling.
 */
#include "GiftTotalsReportUnit.h"

#include "core/QXExcelUnit.h"
#include "core/QXQueryUnit.h"
#include "core/RunContext.h"
#include "platform/bandreport/RowSnapshot.h"
#include "reports/fixed/PrevFormUnit.h"
#include "reports/fixed/ReportSupportUnit.h"

#include <QAction>

namespace {

using BandReport::Align;
using BandReport::Cell;
using BandReport::Px;
using GiftTotals::TGrouping;

// 33 total rows and the summary fill a page.
constexpr int kRowsPerPage = 34;
// A client name of this many GBK bytes or more wraps every 32 bytes.
constexpr int kWrapFrom = 33;
// A Chinese character takes two bytes in GBK, so a line holds 16 of them; a name of 17 has 34
// bytes and wraps.
constexpr int kWrapBytes = 32;

// The total id is the name under which other texts fetch this column's sum, for example
// "{total:count}" in the export footer.
BandReport::Column TotalColumn(const QString& caption, const QString& field, const QString& totalId, double width) {
    BandReport::Column c;
    c.caption = caption;
    c.field = field;
    c.width = width;
    c.align = Align::Right;
    c.totalId = totalId;
    c.total = ReportSupport::MoneyTotal(2);
    return c;
}

BandReport::Column TextColumn(const QString& caption, const QString& field, double width) {
    BandReport::Column c;
    c.caption = caption;
    c.field = field;
    c.width = width;
    return c;
}

}  // namespace

QString GiftTotalsReportTitle(TGrouping grouping) {
    return grouping == TGrouping::ByGift ? QStringLiteral("礼品赠送数据统计报表")
                                         : QStringLiteral("客户礼品赠送数据统计报表");
}

BandReport::Report GiftTotalsReportLayout(TGrouping grouping) {
    BandReport::Report r;
    r.name = grouping == TGrouping::ByGift ? QStringLiteral("RepGiftSum") : QStringLiteral("RepClientGiftSum");
    r.page.paper = BandReport::A4();
    r.fontFamilies = ReportSupport::FontFamilies(RunContext.Language);
    r.rowsPerPage = kRowsPerPage;

    BandReport::ColumnTable table;
    table.fontSize = 9;
    table.headerFontSize = 10;
    table.rowHeight = 6.5;
    table.Serial(15);
    BandReport::Column* name = nullptr;
    if (grouping == TGrouping::ByGift) {
        table.Add(TextColumn(QStringLiteral("礼品名称"), QStringLiteral("GIFT_NAME"), 75));
        name = &table.Columns().back();
    } else {
        table.Add(TextColumn(QStringLiteral("客户编号"), QStringLiteral("CLIENT_ID"), 30));
        BandReport::Column client = TextColumn(QStringLiteral("客户名称"), QStringLiteral("CLIENT_NAME"), 60);
        // Covers long names only. A name of up to 32 bytes uses the one-line position that is set
        // on the detail cell further down.
        client.byteSwitch = BandReport::ByteSwitch{kWrapFrom, ReportSupport::Wrap(kWrapBytes), 8, Px(1), Px(22)};
        table.Add(client);
        name = &table.Columns().back();
    }
    // The pointer refers to an element of the table's column list, which may move when it grows.
    // It is therefore used here, before the next Add.
    name->summaryText = QStringLiteral("合计：");
    // The client grouping spends more width on its two leading columns, so these two narrow from
    // 30 to 25. The declared widths add up to 185 by gift and 190 by client.
    const double amount = grouping == TGrouping::ByGift ? 30 : 25;
    table.Add(TotalColumn(QStringLiteral("赠送次数"), QStringLiteral("GIFT_COUNT"), QStringLiteral("count"), amount));
    table.Add(TotalColumn(QStringLiteral("赠送数量"), QStringLiteral("GIFT_NUMBER"), QStringLiteral("number"), amount));
    BandReport::Column money = ReportSupport::MoneyColumn(QStringLiteral("礼品价值"), QStringLiteral("GIFT_MONEY"), 35,
                                                          QStringLiteral("money"));
    table.Add(money);
    // The table must be complete by now, and the detail cells adjusted below exist only after this
    // call.
    table.ApplyTo(r);
    if (grouping == TGrouping::ByClient) {
        // A one-line name stands 8 pixels down, 14 high.
        for (Cell& c : r.detail.cells) {
            // Finds the cell by kind and field name, not by position, so added or reordered
            // columns do not disturb it.
            if (c.kind != BandReport::CellKind::Field || c.text != u"CLIENT_NAME") continue;
            c.top = Px(8);
            c.height = Px(14);
        }
    }

    const double width = table.Width();
    BandReport::Band header = ReportSupport::TitleAndCompanyHeader(width);
    // The label's top is the header's present height, which puts it directly below the title and
    // company. The height may grow only afterwards: 7 covers the label's 6 and a gap of 1.
    header.Add(Cell::Label(QStringLiteral("{condition}"), 0, header.height, width, 6).Size(9));
    header.height += 7;
    r.pageHeader = std::move(header);
    r.pageFooter = BandReport::StandardFooter(width, 7, 9);
    return r;
}

std::unique_ptr<TPrevForm> GiftTotalsPrevForm(QWidget* owner, TQXQuery& totals, TGrouping grouping,
                                              const QString& company, const QString& conditionLine) {
    BandReport::Report report = GiftTotalsReportLayout(grouping);
    // Copies just the fields the layout prints, so later movement or changes in the query do not
    // alter the previewed pages. The names must be read before the report is moved into the form.
    auto rows = std::make_shared<const BandReport::RowSnapshot>(
        BandReport::RowSnapshot::FromDataSet(totals, report.FieldNames()));
    const QString title = GiftTotalsReportTitle(grouping);

    std::unique_ptr<TPrevForm> form(TForm::Create<TPrevForm>(owner));
    struct TExportColumn {
        const char* field;
        QString title;
        const char* footer;
    };
    QList<TExportColumn> columns;
    if (grouping == TGrouping::ByGift) {
        columns << TExportColumn{"GIFT_NAME", QStringLiteral("礼品名称"), "合计："};
    } else {
        // The export heads the client columns with the captions from RunContext, while the printed
        // layout uses fixed ones. That is why the title is a QString and not a literal like the
        // other two members.
        columns << TExportColumn{"CLIENT_ID", RunContext.ClientIdCaption, ""}
                << TExportColumn{"CLIENT_NAME", RunContext.ClientNameCaption, "合计："};
    }
    columns << TExportColumn{"GIFT_COUNT", QStringLiteral("赠送次数"), "{total:count}"}
            << TExportColumn{"GIFT_NUMBER", QStringLiteral("赠送数量"), "{total:number}"}
            << TExportColumn{"GIFT_MONEY", QStringLiteral("礼品价值"), "{total:money}"};
    const int n = int(columns.size());
    // Columns and footer get the same length because they are paired by index; a column without a
    // footer still needs its empty entry.
    form->ExcelColumns = TExcelFieldArray(n);
    form->ExcelFooter = TExcelFieldArray(n);
    for (int i = 0; i < n; ++i) {
        form->ExcelColumns[i].FieldName = QString::fromLatin1(columns[i].field);
        form->ExcelColumns[i].Title = columns[i].title;
        form->ExcelFooter[i].FieldName = QString::fromUtf8(columns[i].footer);
    }
    // With the serial column, as printed; footer entry i stands under data
    // column i behind it.
    form->ExcelSerial = true;
    // The export receives a pointer to the query, not the snapshot, so the query has to stay alive
    // as long as the form can export.
    form->QXExcel->SetDataSet(&totals);
    form->QXExcel->SetReportName(title);
    form->btnExcel->setVisible(true);
    form->SetReport(20, 20);
    // Report and rows are handed over here and must not be used afterwards. The "condition" value
    // fills the "{condition}" label of the page header, so the two names have to match.
    form->Attach(std::move(report), std::move(rows),
                 {{QStringLiteral("company"), company},
                  {QStringLiteral("title"), title},
                  {QStringLiteral("condition"), conditionLine}});
    return form;
}
