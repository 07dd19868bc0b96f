/*
 * Turns a list of payments into a printed sheet and a preview window that can also export the
 * rows. The stored paper number picks a geometry, the geometry shapes the layout, and the preview
 * fills that layout from a snapshot of the data set. Texts in braces tie the parts together: the
 * layout holds placeholders for company, title and client line, the preview supplies them, and the
 * export's footer refers to the total the layout declares. The snapshot must be taken before the
 * report is moved into the window, since the layout names the fields to read.
 */
#include "RepPayUnit.h"

#include "core/QXExcelUnit.h"
#include "core/RegistryUnit.h"
#include "core/RunContext.h"
#include "platform/bandreport/RowSnapshot.h"
#include "platform/db/DataSet.h"
#include "reports/fixed/PrevFormUnit.h"
#include "reports/fixed/ReportSupportUnit.h"

#include <QAction>

namespace {

using BandReport::Align;
using BandReport::Cell;
using BandReport::Px;

const QString kTitle = QStringLiteral("产品销售收款记录");
// One name serves as the stored setting, as the report's name and as the key of the preview's
// paper choice, so the three stay in step.
const QString kSetting = QString::fromLatin1(kRegReceiptPaper);
// The entries stand in the order of TRepPayPaper: the enum's number is handed over as the current
// choice, so entry 1 must stay A5 landscape.
const QString kChoices = QStringLiteral("A4;A5横向打印;自定义:210 ×140");

// What differs between the papers. The pixel sizes pass through Px before use, and rows counts
// payments alone, without the totals row.
struct TPaperGeometry {
    BandReport::Paper paper;
    BandReport::Orientation orientation;
    int rows;
    double framePx;
    double footerPx;
};

// A4 leaves the switch for the final return, so a value outside the enum gets A4 too. The custom
// size is already written wider than high and goes with Portrait.
TPaperGeometry Geometry(TRepPayPaper paper) {
    switch (paper) {
    case TRepPayPaper::A5Landscape: return {BandReport::A5(), BandReport::Orientation::Landscape, 13, 352, 54};
    case TRepPayPaper::Custom: return {{210, 140}, BandReport::Orientation::Portrait, 12, 326, 50};
    case TRepPayPaper::A4: break;
    }
    return {BandReport::A4(), BandReport::Orientation::Portrait, 36, 926, 44};
}

// Equals the three header lines together, 8 + 6 + 5 = 19; the frame starts at this height, so a
// taller line needs a larger value here.
constexpr double kHeaderHeight = 19;
constexpr double kColumnHeaderHeight = 7;

}  // namespace

// A stored 0, 3 or word falls through to the last return, so callers need no error path.
TRepPayPaper RepPayPaper() {
    bool ok = false;
    const int value = ReadRegInteger(kSetting).toInt(&ok);
    if (ok && value == 1) return TRepPayPaper::A5Landscape;
    if (ok && value == 2) return TRepPayPaper::Custom;
    return TRepPayPaper::A4;
}

BandReport::Report RepPayLayout(TRepPayPaper paper) {
    const TPaperGeometry g = Geometry(paper);
    BandReport::Report r;
    r.name = kSetting;
    r.page.paper = g.paper;
    r.page.orientation = g.orientation;
    r.fontFamilies = ReportSupport::FontFamilies(RunContext.Language);
    r.rowsPerPage = g.rows;
    r.printIfEmpty = true;

    // The list fills the frame: its rows share what the column header
    // leaves of the frame's height.
    const double frame = Px(g.framePx);
    BandReport::ColumnTable table;
    table.fontSize = 9;
    table.headerFontSize = 10;
    table.headerHeight = kColumnHeaderHeight;
    // One share more than the payments, for the totals row: on A4 the frame is 926 px, about 245
    // mm, and (245 - 7) / 37 gives rows of about 6.43 mm.
    table.rowHeight = (frame - kColumnHeaderHeight) / (g.rows + 1);
    table.summaryHeight = table.rowHeight;
    table.Serial(12);
    BandReport::Column date;
    date.caption = QStringLiteral("付款日期");
    date.field = QStringLiteral("PAY_MONEY_DATE");
    date.width = 26;
    date.align = Align::Center;
    table.Add(date);
    table.FieldColumn(QStringLiteral("帐款名称"), QStringLiteral("PAY_MONEY_NAME"), 48);
    table.FieldColumn(QStringLiteral("票据编号"), QStringLiteral("PAY_MONEY_ID"), 40);
    BandReport::Column collector;
    collector.caption = QStringLiteral("收款人员");
    collector.field = QStringLiteral("PAY_EMPLOYEE_NAME");
    collector.width = 26;
    collector.summaryText = QStringLiteral("合计：");
    table.Add(collector);
    // The id total is what RepPayPrevForm's export footer asks for as {plain:total}; a new name
    // has to go into both.
    table.Add(ReportSupport::MoneyColumn(QStringLiteral("付款金额"), QStringLiteral("PAY_MONEY_NUMBER"), 38,
                                         QStringLiteral("total")));
    table.ApplyTo(r);

    // Read once the last column is in: 12 + 26 + 48 + 40 + 26 + 38 = 190, shared by header, footer
    // and frame.
    const double width = table.Width();
    BandReport::Band header;
    header.height = kHeaderHeight;
    header.Add(Cell::Label(QStringLiteral("{company}"), 0, 0, width, 8, Align::Center).Size(16).Bold());
    header.Add(Cell::Label(QStringLiteral("{title}"), 0, 8, width, 6, Align::Center).Size(12));
    header.Add(Cell::Label(QStringLiteral("{clientline}"), 0, 14, width, 5).Size(9));
    r.pageHeader = std::move(header);

    BandReport::Band footer;
    footer.height = Px(g.footerPx);
    // Page numbers and date are not among the variables RepPayPrevForm passes; the report engine
    // has to fill them.
    footer.Add(Cell::Label(QStringLiteral("共 {pages} 页 第 {page} 页"), 0, 2, width / 2, 6).Size(9));
    footer.Add(Cell::Label(QStringLiteral("打印日期:{date}"), width / 2, 2, width / 2, 6, Align::Right).Size(9));
    r.pageFooter = std::move(footer);
    // The double-width frame round the list.
    r.frames.push_back({0, kHeaderHeight, width, frame, 0.6});
    return r;
}

std::unique_ptr<TPrevForm> RepPayPrevForm(QWidget* owner, db::DataSet& payments, const QString& company,
                                          const TRepPayHeader& header, TRepPayPaper paper, TRepPayOf of) {
    BandReport::Report report = RepPayLayout(paper);
    // The print works from this copy, while the export below is given the data set itself.
    auto rows = std::make_shared<const BandReport::RowSnapshot>(
        BandReport::RowSnapshot::FromDataSet(payments, report.FieldNames()));
    QString line = QStringLiteral("客户编号:") + header.ClientNumber + QStringLiteral("  客户名称:") + header.ClientName;
    if (of == TRepPayOf::Sale)
        line += QStringLiteral("  实售金额:") + header.RealMoney + QStringLiteral("  已付金额:") + header.PayMoney;
    BandReport::Variables variables{{QStringLiteral("company"), company},
                                    {QStringLiteral("title"), kTitle},
                                    {QStringLiteral("clientline"), line}};

    std::unique_ptr<TPrevForm> form(TForm::Create<TPrevForm>(owner));
    // Footer entry i stands under column i, with or without the serial.
    QList<TPrevForm::TExportColumn> columns{
        {QStringLiteral("STATUS"), QStringLiteral("状态"), {}},
        {QStringLiteral("PAY_MONEY_DATE"), QStringLiteral("付款日期"), {}},
        {QStringLiteral("PAY_MONEY_NAME"), QStringLiteral("帐款名称"), {}},
        {QStringLiteral("PAY_MONEY_ID"), QStringLiteral("票据编号"), {}},
        {QStringLiteral("PAY_MONEY_NUMBER"), QStringLiteral("付款金额"), QStringLiteral("{plain:total}")},
        {QStringLiteral("PAY_MODEL"), QStringLiteral("付款方式"), {}},
        {QStringLiteral("PAY_EMPLOYEE_NAME"), QStringLiteral("收款人员"), {}},
        {QStringLiteral("NOTE"), QStringLiteral("备注"), {}},
        {QStringLiteral("VERIFY_NAME"), QStringLiteral("审核人员"), {}},
        {QStringLiteral("VERIFY_DATE"), QStringLiteral("审核日期"), {}},
        {QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), {}},
        {QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), {}},
        {QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), {}},
        {QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), {}},
    };
    // "合计：" stands just before the amount: under the bill number of a
    // client's payments; a sale's have the bill number after the method.
    int caption = 3;
    if (of == TRepPayOf::Sale) {
        // Takes the bill number from index 3 to 5, so the amount slides to 3 and the caption
        // belongs at 2. The total's footer travels with its column, but the caption is set by
        // index and must wait for this move.
        columns.move(3, 5);
        caption = 2;
    }
    columns[caption].Footer = QStringLiteral("合计：");
    form->SetExportColumns(columns);
    form->QXExcel->SetDataSet(&payments);
    form->QXExcel->SetReportName(kTitle);
    form->btnExcel->setVisible(true);
    form->SetChoice(kSetting, kChoices, static_cast<int>(paper));
    form->Attach(std::move(report), std::move(rows), std::move(variables));
    return form;
}
