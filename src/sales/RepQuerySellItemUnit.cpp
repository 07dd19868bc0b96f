/*
 * Builds the landscape list of one client's sales and a preview of it with a wider spreadsheet
 * export. One table of totals drives both: the layout sums its columns, and the export's footer
 * cells name the same totals by id, so print and export cannot disagree on a sum. The preview
 * makes the layout first, takes a snapshot of the fields it names, and hands both to the window at
 * the end. The right to see costs changes the export's columns but not the printed page.
 */
#include "RepQuerySellItemUnit.h"

#include "core/QXExcelUnit.h"
#include "core/RunContext.h"
#include "platform/bandreport/RowSnapshot.h"
#include "platform/db/DataSet.h"
#include "reports/fixed/PrevFormUnit.h"
#include "reports/fixed/ReportSupportUnit.h"

namespace {

using BandReport::Align;
using BandReport::Cell;
using BandReport::Px;

// Serves as the printed title and as the export's report name.
const QString kTitle = QStringLiteral("客户购买产品记录报表");
constexpr int kRowsPerPage = 22;
// The three title lines end at 14 + 6 = 20, which leaves 4 free above the list.
constexpr double kTitleHeight = 24;
constexpr double kRowHeight = 7;
// The frame starts this far (96-dpi pixels) below the top of the title.
constexpr double kFrameTopPx = 78;

// Ties a total's id, by which footer texts refer to it, to the column it sums.
struct TTotalColumn {
    const char* id;
    const char* field;
};
// Quantity, the five printed amounts, then cost money and profit.
const TTotalColumn kTotals[] = {
    {"number", "ENDPRODUCT_SELL_NUMBER"},   {"sell", "ENDPRODUCT_SELL_MONEY"},
    {"kickback", "ENDPRODUCT_KICKBACK_MONEY"}, {"real", "ENDPRODUCT_REAL_MONEY"},
    {"pay", "ENDPRODUCT_PAY_MONEY"},        {"owe", "ENDPRODUCT_OWE_MONEY"},
    {"cost", "ENDPRODUCT_COST_MONEY"},      {"gain", "ENDPRODUCT_GAIN_MONEY"},
};

// Plain("cost") gives {plain:cost}, a footer text naming the total to show. The id has to be one
// of kTotals, or the layout has no total to answer it.
QString Plain(const char* id) { return QStringLiteral("{plain:%1}").arg(QLatin1String(id)); }

}  // namespace

// Read from kTotals, so the order follows that table: number, sell, kickback, real, pay, owe,
// cost, gain.
QStringList RepQuerySellItemTotals() {
    QStringList ids;
    for (const TTotalColumn& t : kTotals) ids << QLatin1String(t.id);
    return ids;
}

// Positions in kTotals matter here: entry 0 feeds the quantity column, 1 to 5 the amount columns,
// 6 and 7 the totals without a column. An entry inserted in the middle would put sums under the
// wrong captions.
BandReport::Report RepQuerySellItemLayout() {
    BandReport::Report r;
    r.name = QStringLiteral("RepQuerySellItem");
    r.page.paper = BandReport::A4();
    r.page.orientation = BandReport::Orientation::Landscape;
    r.fontFamilies = ReportSupport::FontFamilies(RunContext.Language);
    // 22 rows of 7 make 154, and the summary row brings it to 161 of the 210 mm height; title,
    // column header and footer share the remaining 49. A higher row or another row has to fit in
    // there.
    r.rowsPerPage = kRowsPerPage;

    BandReport::ColumnTable table;
    table.fontSize = 9;
    table.headerFontSize = 10;
    table.rowHeight = kRowHeight;
    table.summaryHeight = kRowHeight;
    table.Serial(10);
    BandReport::Column date;
    date.caption = QStringLiteral("销售日期");
    date.field = QStringLiteral("SELL_DATE");
    date.width = 24;
    date.align = Align::Center;
    table.Add(date);
    table.FieldColumn(QStringLiteral("销售人员"), QStringLiteral("SELL_EMPLOYEE_NAME"), 22);
    table.FieldColumn(QStringLiteral("单据编号"), QStringLiteral("SELL_ID"), 24);
    table.FieldColumn(QStringLiteral("产品名称"), QStringLiteral("ENDPRODUCT_NAME"), 40);
    // Held in a variable first because its summary cell carries the caption of the totals row,
    // just left of the quantity's sum.
    BandReport::Column price = ReportSupport::MoneyColumn(QStringLiteral("销售价格"), QStringLiteral("ENDPRODUCT_SELL_PRICE"), 22);
    price.summaryText = QStringLiteral("合计：");
    table.Add(price);
    // The quantity's total without the yuan sign, the amounts' with it.
    BandReport::Column number =
        ReportSupport::MoneyColumn(QStringLiteral("产品数量"), QLatin1String(kTotals[0].field), 18, QLatin1String(kTotals[0].id));
    table.Add(number);
    // Caption i belongs to kTotals[i + 1]: the first, 产品金额, to sell and the last, 未付金额, to owe.
    // Both lists must be changed together.
    const char* const captions[] = {"产品金额", "优惠金额", "实售金额", "已付金额", "未付金额"};
    for (int i = 0; i < 5; ++i)
        table.Add(ReportSupport::MoneyColumn(QString::fromUtf8(captions[i]), QLatin1String(kTotals[i + 1].field), 24,
                                             QLatin1String(kTotals[i + 1].id), true));
    table.ApplyTo(r);
    // Counted with the rows, printed only by the export.
    for (int i = 6; i < 8; ++i)
        r.totals.push_back({QLatin1String(kTotals[i].id), QLatin1String(kTotals[i].field), {}, ReportSupport::MoneyTotal(2)});

    // The columns add up to 10 + 24 + 22 + 24 + 40 + 22 + 18 + 5 x 24 = 280 of the sheet's 297 mm,
    // so little is left for a further column.
    const double width = table.Width();
    BandReport::Band title;
    title.height = kTitleHeight;
    // All above the frame's top edge.
    title.Add(Cell::Label(QStringLiteral("{company}"), 0, 0, width, 8, Align::Center).Size(16).Bold());
    title.Add(Cell::Label(QStringLiteral("{title}"), 0, 8, width, 6, Align::Center).Size(13));
    // Ends at 20, while the frame starts at 78 px, about 20.6 mm; a taller line here would run
    // into the frame.
    title.Add(Cell::Label(QStringLiteral("{clientline}"), 0, 14, width, 6).Size(9));
    r.pageHeader = std::move(title);
    r.pageFooter = BandReport::StandardFooter(width);
    // The frame from the detail band's left edge, 78 units below the top
    // of the title band, down to the footer.
    r.frames.push_back({0, Px(kFrameTopPx), width, 0, 0.3});
    return r;
}

// The data set is used twice: copied for the print, and passed as it is to the export, which needs
// columns the printed page does not have, such as status and notes.
std::unique_ptr<TPrevForm> RepQuerySellItemPrevForm(QWidget* owner, db::DataSet& sales,
                                                    const TRepQuerySellItemHeader& header, bool currencyRight) {
    BandReport::Report report = RepQuerySellItemLayout();
    // Must come before the report is moved away below, because the layout supplies the field
    // names.
    auto rows = std::make_shared<const BandReport::RowSnapshot>(
        BandReport::RowSnapshot::FromDataSet(sales, report.FieldNames()));
    const QString line =
        QStringLiteral("客户编号:") + header.ClientId + QStringLiteral("  客户名称:") + header.ClientName;
    // The three names match the placeholders of the title band; a renamed one would leave its
    // label without a value.
    BandReport::Variables variables{{QStringLiteral("company"), header.Company},
                                    {QStringLiteral("title"), kTitle},
                                    {QStringLiteral("clientline"), line}};

    // The list is put together in stages because its order is the order of the export, and the
    // cost columns belong between others.
    QList<TPrevForm::TExportColumn> columns{
        {QStringLiteral("STATUS"), QStringLiteral("状态"), {}},
        {QStringLiteral("SELL_DATE"), QStringLiteral("销售日期"), {}},
        {QStringLiteral("ENDPRODUCT_TYPE_NAME"), QStringLiteral("产品类别"), {}},
        {QStringLiteral("ENDPRODUCT_NAME"), QStringLiteral("产品名称"), {}},
    };
    // Without the right this column and the two cost columns below are missing from the list, not
    // blanked. The layout still counts cost and gain, but no footer cell then names them.
    if (currencyRight) columns << TPrevForm::TExportColumn{QStringLiteral("ENDPRODUCT_COST_PRICE"), QStringLiteral("成本价格"), {}};
    // The caption stands under the price, directly before the quantity's sum. The discount rate
    // has an empty footer, as kTotals holds no sum for it.
    columns << TPrevForm::TExportColumn{QStringLiteral("ENDPRODUCT_SELL_PRICE"), QStringLiteral("销售价格"), QStringLiteral("合计：")}
            << TPrevForm::TExportColumn{QStringLiteral("ENDPRODUCT_SELL_NUMBER"), QStringLiteral("产品数量"), Plain("number")}
            << TPrevForm::TExportColumn{QStringLiteral("ENDPRODUCT_SELL_MONEY"), QStringLiteral("产品金额"), Plain("sell")}
            << TPrevForm::TExportColumn{QStringLiteral("ENDPRODUCT_KICKBACK_PER"), QStringLiteral("优惠扣率"), {}}
            << TPrevForm::TExportColumn{QStringLiteral("ENDPRODUCT_KICKBACK_MONEY"), QStringLiteral("优惠金额"), Plain("kickback")}
            << TPrevForm::TExportColumn{QStringLiteral("ENDPRODUCT_REAL_MONEY"), QStringLiteral("实售金额"), Plain("real")}
            << TPrevForm::TExportColumn{QStringLiteral("ENDPRODUCT_PAY_MONEY"), QStringLiteral("已付金额"), Plain("pay")}
            << TPrevForm::TExportColumn{QStringLiteral("ENDPRODUCT_OWE_MONEY"), QStringLiteral("未付金额"), Plain("owe")};
    if (currencyRight)
        columns << TPrevForm::TExportColumn{QStringLiteral("ENDPRODUCT_COST_MONEY"), QStringLiteral("成本金额"), Plain("cost")}
                << TPrevForm::TExportColumn{QStringLiteral("ENDPRODUCT_GAIN_MONEY"), QStringLiteral("销售利润"), Plain("gain")};
    const char* const tail[][2] = {{"ENDPRODUCT_SERIAL_ID", "产品序号"}, {"SELL_ID", "单据编号"},
                                   {"SELL_EMPLOYEE_NAME", "销售人员"}, {"NOTE", "备注"},
                                   {"VERIFY_NAME", "审核人员"},         {"VERIFY_DATE", "审核日期"},
                                   {"CREATE_NAME", "建档人员"},         {"CREATE_DATE", "建档日期"},
                                   {"EDIT_NAME", "修改人员"},           {"EDIT_DATE", "修改日期"}};
    // Column names are plain ASCII, but the captions are Chinese and need fromUtf8; read as
    // Latin-1 they would come out garbled.
    for (const auto& c : tail) columns << TPrevForm::TExportColumn{QLatin1String(c[0]), QString::fromUtf8(c[1]), {}};

    std::unique_ptr<TPrevForm> form(TForm::Create<TPrevForm>(owner));
    form->SetExportColumns(columns);
    form->QXExcel->SetDataSet(&sales);
    form->QXExcel->SetReportName(kTitle);
    form->btnExcel->setVisible(true);
    // Margins stored under the report's name.
    form->SetReport(20, 20);
    // Gives away report, rows and variables, so nothing below may read them.
    form->Attach(std::move(report), std::move(rows), std::move(variables));
    return form;
}
