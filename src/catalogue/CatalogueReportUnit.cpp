/*
 * Lays out the printed catalogue list and opens it in a preview window that can also export to
 * Excel. ShowCatalogueReport gets the window from CataloguePrevForm, which takes the layout from
 * CatalogueReportLayout, copies the needed columns into a row snapshot and attaches both. The
 * export is given the query itself, so the query must outlive the window. Totals are tied to the
 * export's footer by their ids, and the cost right has to be applied alike to the copied fields,
 * the totals and the export columns.
 */
#include "CatalogueReportUnit.h"

#include "core/QXExcelUnit.h"
#include "core/QXFun.h"
#include "core/QXQueryUnit.h"
#include "core/RunContext.h"
#include "platform/Money.h"
#include "platform/bandreport/RowSnapshot.h"
#include "reports/fixed/PrevFormUnit.h"
#include "reports/fixed/ReportSupportUnit.h"

#include <QAction>

namespace {

using BandReport::Align;

// With the row height of 6.5 set below, a full page of rows takes 34 x 6.5 = 221 of the page's
// height; raising either leaves less for header and footer.
constexpr int kRowsPerPage = 34;
// Each name serves as a total's source, a snapshot field and an export column, so it must match
// the list query's column.
const char* const kCost = "COST_MONEY_STOREROOM";
const char* const kSell = "SELL_MONEY_STOREROOM";

// A total of the printed texts as every footer of the program sums them
// (MoneyTotal), so the summary, the export and the grid agree; `money`
// writes it with separators and two decimals.
class TCatalogueTotal : public BandReport::Accumulator {
public:
    explicit TCatalogueTotal(bool money) : m_money(money) {}
    void Add(const QString& printedText) override { m_total.AddText(printedText); }
    QString Text() const override { return PlainText(); }
    // A plain total without any value prints "0" rather than nothing. A money total is rounded
    // before it becomes a double, so the formatter receives a value already at two decimals.
    QString PlainText() const override {
        if (!m_money) return m_total.HasValue() ? m_total.Text() : QStringLiteral("0");
        return QXFun::FormatMoney(2, false, m_total.Sum().Round(2).ToDouble());
    }

private:
    bool m_money;
    MoneyTotal m_total;
};

// Hands out a factory, not an accumulator, so each call starts a new sum from nothing; `money` is
// captured by value because the lambda outlives this call.
BandReport::AccumulatorFactory Totalled(bool money) {
    return [money] { return std::make_unique<TCatalogueTotal>(money); };
}

}  // namespace

BandReport::Report CatalogueReportLayout(const TCatalogueProfile& p) {
    BandReport::Report r;
    r.name = QStringLiteral("Rep") + p.FormName;
    r.page.paper = BandReport::A4();
    r.fontFamilies = ReportSupport::FontFamilies(RunContext.Language);
    r.rowsPerPage = kRowsPerPage;

    BandReport::ColumnTable table;
    table.fontSize = 10;
    table.headerFontSize = 10;
    table.rowHeight = 6.5;
    table.Serial(15);
    BandReport::Column type;
    type.caption = p.TypeCaption();
    type.field = p.TypeNameColumn;
    type.width = 40;
    type.summaryText = QStringLiteral("合计：");
    table.Add(type);
    table.FieldColumn(p.NameCaption(), p.NameColumn, 65);
    BandReport::Column stock;
    stock.caption = QStringLiteral("库存数量");
    stock.field = p.StoreColumn;
    stock.width = 30;
    stock.align = Align::Right;
    // The export footer refers to this id as {plain:stock}; change both together.
    stock.totalId = QStringLiteral("stock");
    stock.total = Totalled(false);
    table.Add(stock);
    table.FieldColumn(QStringLiteral("销售价格"), QStringLiteral("SELL_PRICE"), 40, Align::Right);
    table.ApplyTo(r);
    // The values of the stock go into the export's footer only.
    r.totals.push_back({QStringLiteral("cost"), QString::fromLatin1(kCost), {}, Totalled(true)});
    r.totals.push_back({QStringLiteral("sell"), QString::fromLatin1(kSell), {}, Totalled(true)});

    // Read after the last column is added: 15 + 40 + 65 + 30 + 40 = 190, handed to header and
    // footer alike.
    const double width = table.Width();
    r.pageHeader = ReportSupport::TitleAndCompanyHeader(width);
    r.pageFooter = BandReport::StandardFooter(width, 8, 9);
    return r;
}

std::unique_ptr<TPrevForm> CataloguePrevForm(QWidget* owner, const TCatalogueProfile& p, TQXQuery& list,
                                             bool costRight) {
    // Must hold every field that the printed columns and the totals read. COST_PRICE is absent
    // because only the export shows it.
    QStringList fields{p.TypeNameColumn, p.NameColumn, p.StoreColumn, QStringLiteral("SELL_PRICE"),
                       QString::fromLatin1(kSell)};
    BandReport::Report report = CatalogueReportLayout(p);
    // Without the cost right no cost value is copied or summed.
    if (costRight) fields << QString::fromLatin1(kCost);
    else std::erase_if(report.totals, [](const BandReport::Total& t) { return t.id == QLatin1String("cost"); });
    auto rows = std::make_shared<BandReport::RowSnapshot>(BandReport::RowSnapshot::FromDataSet(list, fields));

    std::unique_ptr<TPrevForm> form(TForm::Create<TPrevForm>(owner));
    using TExportColumn = TPrevForm::TExportColumn;
    QList<TExportColumn> columns{{p.TypeNameColumn, p.TypeCaption(), QStringLiteral("合计：")},
                                 {p.NameColumn, p.NameCaption(), {}},
                                 {p.StoreColumn, QStringLiteral("库存数量"), QStringLiteral("{plain:stock}")}};
    // Appended one by one to keep the order: seven columns with the cost right, five without.
    if (costRight) columns << TExportColumn{QStringLiteral("COST_PRICE"), QStringLiteral("成本价格"), {}};
    columns << TExportColumn{QStringLiteral("SELL_PRICE"), QStringLiteral("销售价格"), {}};
    if (costRight) columns << TExportColumn{QString::fromLatin1(kCost), QStringLiteral("成本金额"), QStringLiteral("{plain:cost}")};
    columns << TExportColumn{QString::fromLatin1(kSell), QStringLiteral("售价金额"), QStringLiteral("{plain:sell}")};
    form->SetExportColumns(columns);
    // Footer entry i stands under data column i behind the serial column.
    form->ExcelSerial = true;
    form->QXExcel->SetDataSet(&list);
    form->QXExcel->SetReportName(p.ReportTitle);
    form->btnExcel->setVisible(true);
    // Report and rows are moved away here, so changes to either must come before this call.
    form->Attach(std::move(report), std::move(rows),
                 {{QStringLiteral("company"), RunContext.Company}, {QStringLiteral("title"), p.ReportTitle}});
    return form;
}

void ShowCatalogueReport(QWidget* owner, const TCatalogueProfile& profile, TQXQuery& list, bool costRight,
                         const std::function<void(QWidget*)>& beforeShow) {
    std::unique_ptr<TPrevForm> form = CataloguePrevForm(owner, profile, list, costRight);
    // The hook may be empty, and calling an empty std::function throws.
    if (beforeShow) beforeShow(form.get());
    // Blocks until the window closes, which keeps `list` and the form alive while the preview is
    // in use.
    form->ShowModal();
}
