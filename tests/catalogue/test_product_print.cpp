/*
 * Checks the printed product list and its spreadsheet export, from the page layout down to the
 * text in a PDF and the cells of a sheet. The preview is built either directly from the list's
 * query or by pressing F11 in the window, whose export button then writes a sheet. A replacement
 * spreadsheet opener records the path of each exported file, which the tests read back. The same
 * totals are compared across grid, print and export, with and without the right to see costs.
 */
#include "ProductTestSupport.h"
#include "XlsxReadBack.h"

#include "catalogue/CatalogueReportUnit.h"
#include "core/QXExcelUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "platform/Money.h"
#include "platform/bandreport/Document.h"
#include "platform/bandreport/Output.h"
#include "reports/fixed/PrevFormUnit.h"

#include <QAction>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Exports go to a temporary folder that is deleted with the fixture, and no spreadsheet program is
// started.
class ProductPrint : public ProductTest {
protected:
    ProductPrint() {
        Types();
        RunContext.TempFolder = out.path();
        // The replacement opener notes the path and reports success. It captures this, so it must
        // not stay installed after the fixture is gone; the destructor puts the previous one back.
        previous = SetSpreadsheetOpener([this](const QString& path) {
            opened << path;
            return true;
        });
    }
    ~ProductPrint() override { SetSpreadsheetOpener(std::move(previous)); }
    // `n` products named 机型01.., stock 1..n, cost 0.1 and price 1.005 each.
    void Products(int n) {
        // The number is padded to two digits, 3 becoming 机型03, so that sorting by name matches the
        // order of k up to 99.
        for (int k = 1; k <= n; ++k)
            Product(QString("P%1").arg(k), "A1", QString("机型%1").arg(k, 2, 10, QChar('0')), k, 0.1, 1.005);
    }
    // Exports from the preview of F11 and answers the sheet's cells.
    QMap<QString, XlsxCell> Exported() {
        // Clears paths left by an earlier export, so that opened[0] is the file of this one.
        opened.clear();
        WhenPreviewed([](TPrevForm* p) { p->btnExcel->trigger(); });
        KeyTo(form.get(), Qt::Key_F11);
        // An ASSERT cannot be used in a function that returns a value, hence the EXPECT followed
        // by an early return before opened[0] is read.
        EXPECT_EQ(opened.size(), 1);
        if (opened.isEmpty()) return {};
        EXPECT_EQ(SheetName(opened[0]), "产品资料报表");
        return SheetCells(opened[0]);
    }
    // Each character of columns is one column letter: "BC" with row 2 reads B2 and C2. A cell
    // absent from the sheet reads as an empty string.
    static QStringList Row(const QMap<QString, XlsxCell>& cells, int row, const QString& columns) {
        QStringList r;
        for (QChar c : columns) r << cells.value(QString(c) + QString::number(row)).value;
        return r;
    }

    QTemporaryDir out;
    QStringList opened;
    TSpreadsheetOpener previous;
};

}  // namespace

TEST_F(ProductPrint, ThirtyFiveProductsFillTwoPagesAndTheSummaryFollowsTheLastRow) {
    Products(35);
    Open();
    auto prev = CataloguePrevForm(nullptr, CatalogueProfiles::Endproduct(), *form->Query, true);
    const BandReport::Document* d = prev->Document();
    // A page has 34 slots, and the summary needs one too. 35 products leave one for page two,
    // where 1 row + 32 fillers + 1 summary make 34 again.
    ASSERT_EQ(d->PageCount(), 2);
    EXPECT_EQ(d->Pages()[0].records, 34);
    EXPECT_EQ(d->Pages()[1].records, 1);
    EXPECT_TRUE(d->Pages()[1].summary);
    // One row and 32 fillers, the summary taking the last slot.
    EXPECT_EQ(d->Pages()[1].Fillers(), 32);
    // 1 + 2 + ... + 35
    EXPECT_EQ(d->TotalText("stock"), "630");
    QTemporaryDir dir;
    const QString path = dir.filePath("products.pdf");
    BandReport::WritePdf(*d, path);
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
    ASSERT_EQ(pdf.pageCount(), 2);
    // Text taken from a PDF can have blanks and line breaks between its pieces, so whitespace is
    // removed and the expected strings are written without it.
    auto text = [&](int page) { return pdf.getAllText(page).text().remove(QRegularExpression("\\s")); };
    const QString first = text(0), second = text(1);
    for (const QString& s : QStringList{"产品资料报表", "示例公司", "序号", "产品类别", "产品名称", "库存数量", "销售价格",
                                        "台式电脑", "机型01", "机型34", "共2页", "第1页", "打印日期:2026-11-02"})
        EXPECT_TRUE(first.contains(s)) << s.toStdString() << " in " << first.toStdString();
    EXPECT_FALSE(first.contains("机型35"));
    EXPECT_FALSE(first.contains("合计："));
    for (const QString& s : QStringList{"机型35", "合计：", "630", "第2页"})
        EXPECT_TRUE(second.contains(s)) << s.toStdString() << " in " << second.toStdString();
    EXPECT_FALSE(second.contains("机型34"));
}

TEST_F(ProductPrint, BothExportsPutEveryTotalUnderItsColumnAndAgreeWithTheGrid) {
    Products(3);
    Open();
    // The grid's footers over the same rows.
    auto footer = [&](const char* field) {
        return Money::FromText(form->DBGrid1->FooterTotal(form->DBGrid1->ColumnOf(field)));
    };
    // The stocks are 1, 2 and 3. For the sales value the rounding order shows: 1.005 x 6 rounded
    // at the end would give 6.03, not the 6.04 expected from the rounded rows.
    EXPECT_EQ(footer("ENDPRODUCT_STORE_NUMBER"), Money::FromText("6"));
    EXPECT_EQ(footer("COST_MONEY_STOREROOM"), Money::FromText("0.6"));
    // 1.01 + 2.01 + 3.02: each value rounded once, then summed.
    EXPECT_EQ(footer("SELL_MONEY_STOREROOM"), Money::FromText("6.04"));

    const auto cells = Exported();
    EXPECT_EQ(Row(cells, 1, "ABCDEFGH"),
              (QStringList{"序号", "产品类别", "产品名称", "库存数量", "成本价格", "销售价格", "成本金额", "售价金额"}));
    EXPECT_EQ(Row(cells, 2, "BCDEFGH"), (QStringList{"台式电脑", "机型01", "1", "0.1", "1.005", "0.1", "1.01"}));
    // Row 1 holds the headings, rows 2 to 4 the products and row 5 the totals. Prices are not
    // summed, so their cells stay empty.
    EXPECT_EQ(Row(cells, 5, "BCDEFGH"), (QStringList{"合计：", "", "6", "", "", "0.6", "6.04"}));

    SetRight("CURRENCY_RIGHT", false);
    form.reset();
    Open();
    const auto plain = Exported();
    // Without the right both cost columns drop out and the rest close up: the sales price moves
    // from F to E and the sales value from H to F.
    EXPECT_EQ(Row(plain, 1, "ABCDEF"), (QStringList{"序号", "产品类别", "产品名称", "库存数量", "销售价格", "售价金额"}));
    EXPECT_EQ(Row(plain, 5, "BCDEF"), (QStringList{"合计：", "", "6", "", "6.04"}));
    // No cost value anywhere in the sheet.
    for (const XlsxCell& c : plain) EXPECT_TRUE(c.value != "0.6" && c.value != "0.1") << c.value.toStdString();
    EXPECT_TRUE(plain.value("G1").value.isEmpty());
    // Nor in the print's own copy of the rows.
    auto prev = CataloguePrevForm(nullptr, CatalogueProfiles::Endproduct(), *form->Query, false);
    // The field must be missing from the rows themselves, not just left out of the layout.
    EXPECT_EQ(prev->Document()->Rows().FieldIndex("COST_MONEY_STOREROOM"), -1);
    EXPECT_TRUE(prev->Document()->TotalText("cost").isEmpty());
}
