// Printing filled templates through the printing seam: the pages sent with
// and without the dialog, the paper the printer takes, the job title, the
// report read back from the PDF, the drawing of one page on a sheet, and
// what a failure leaves behind.
#include "ReportFixture.h"
#include "TemplatePrintFixture.h"

#include "reports/template/ReportPrinter.h"
#include "reports/template/ReportSheetRules.h"
#include "reports/runtime/REPmessUnit.h"

#include "framework/folders/DesktopServicesUnit.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

using Printing = TemplatePrintTest;

// The texts of the PDF's pages without white space, which varies with the
// reader's idea of word spacing.
QStringList PdfTexts(const QString& path) {
    QStringList pages = PdfPageTexts(path);
    for (QString& p : pages) p.remove(QRegularExpression(QStringLiteral("\\s")));
    return pages;
}

QSizeF PdfPageMm(const QString& path, int page) {
    QPdfDocument pdf;
    if (pdf.load(path) != QPdfDocument::Error::None) return {};
    return pdf.pagePointSize(page) * 25.4 / 72;
}

bool ProgressBoxShown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TREPmessform*>(w) && w->isVisible()) return true;
    return false;
}

}  // namespace

TEST_F(Printing, WithoutTheDialogEveryPageGoesToTheOutputAndTheReportReadsBack) {
    Prepare(kFivePages);
    rt->SetTitle("客户销售");
    EXPECT_TRUE(rt->Print());
    EXPECT_EQ(print->directs, 1);
    EXPECT_TRUE(print->asked.isEmpty());
    EXPECT_EQ(print->titles, QStringList{"客户销售"});

    const QStringList pages = PdfTexts(PdfFile());
    ASSERT_EQ(pages.size(), 5);
    EXPECT_TRUE(pages[0].startsWith("客户销售报表序号客户金额1客户11")) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains("第1/5页"));
    EXPECT_TRUE(pages[1].contains("第2/5页"));
    // The serial runs on across the break: 43 before the client 43.
    EXPECT_TRUE(pages[1].contains("金额43客户4343"));
    EXPECT_FALSE(pages[3].contains("合计"));
    EXPECT_TRUE(pages[4].contains("合计"));
    EXPECT_TRUE(pages[4].contains("15931.00"));  // 1 + 2 + ... + 178
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(PdfFile()), QPdfDocument::Error::None);
    EXPECT_EQ(pdf.metaData(QPdfDocument::MetaDataField::Title).toString(), "客户销售");

    // The bindings go with the print; the next print binds again.
    EXPECT_TRUE(rt->DataSets().isEmpty());
    EXPECT_TRUE(messages->entries.isEmpty());
}

// A page of short texts in table columns is the layout that a reader takes
// for vertical text; each line of a cell still reads back as one line, so
// it can be searched and copied.
TEST_F(Printing, EachLineOfACellReadsBackWholeFromThePdf) {
    Prepare(60);
    ASSERT_TRUE(rt->Print());
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(PdfFile()), QPdfDocument::Error::None);
    ASSERT_EQ(pdf.pageCount(), 2);
    // Blanks and breaks as one blank, so that each text stands between two.
    const auto words = [&](int page) {
        return ' ' + pdf.getAllText(page).text().replace(QRegularExpression(QStringLiteral("\\s+")), " ") + ' ';
    };
    const QString first = words(0), last = words(1);
    for (const char* text : {"客户销售报表", "序号", "金额", "客户1", "客户42", "本页小计", "第 1/2 页", "903"})
        EXPECT_TRUE(first.contains(' ' + QString::fromUtf8(text) + ' ')) << text << "\n" << first.toStdString();
    for (const char* text : {"客户60", "合计", "1830.00", "第 2/2 页"})
        EXPECT_TRUE(last.contains(' ' + QString::fromUtf8(text) + ' ')) << text << "\n" << last.toStdString();
}

TEST_F(Printing, WithoutAPrinterThePdfFileIsAskedForThroughTheFileChoice) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "a printer is installed";
    Prepare(kFivePages);
    rt->SetTitle("客户销售");
    // The seam's own dialogs, with the file choice answered here.
    auto mine = SetReportPrintDialogs(nullptr);
    QList<TFileChoice> asked;
    QString answer = out.filePath("chosen");
    auto chooser = SetFileChooser([&](const TFileChoice& c) {
        asked << c;
        return answer;
    });
    EXPECT_TRUE(ReportPrintDialogs().HasOutput());
    EXPECT_TRUE(rt->Print());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].Kind, TFileChoiceKind::Save);
    EXPECT_EQ(asked[0].Proposed, "客户销售.pdf");
    EXPECT_EQ(PdfTexts(out.filePath("chosen.pdf")).size(), 5);
    // No file named: nothing printed, nothing said.
    answer.clear();
    EXPECT_FALSE(rt->Print());
    EXPECT_EQ(asked.size(), 2);
    EXPECT_TRUE(messages->entries.isEmpty());
    SetFileChooser(std::move(chooser));
    SetReportPrintDialogs(std::move(mine));
}

TEST_F(Printing, TheDialogOffersEveryPageAndPrintsTheRangeChosen) {
    Prepare(kFivePages);
    print->range = {2, 3};
    EXPECT_TRUE(rt->Print(true));
    EXPECT_EQ(print->asked, QList<int>{5});
    EXPECT_EQ(print->directs, 0);
    const QStringList pages = PdfTexts(PdfFile());
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("第2/5页"));
    EXPECT_TRUE(pages[1].contains("第3/5页"));
    // Without a title the job has the usual name.
    EXPECT_EQ(print->titles, QStringList{"未命名报表"});
}

TEST_F(Printing, ACancelledDialogPrintsNothingAndFreesTheBindings) {
    Prepare(3);
    print->answer = false;
    EXPECT_FALSE(rt->Print(true));
    EXPECT_FALSE(rt->Print());
    EXPECT_FALSE(QFileInfo::exists(PdfFile()));
    EXPECT_TRUE(rt->DataSets().isEmpty());
    EXPECT_TRUE(messages->entries.isEmpty());
}

TEST_F(Printing, ThePrinterTakesTheTemplatesPaper) {
    struct PaperCase {
        int paperSize, orientation, width, height;
        QPageSize::PageSizeId id;
        QPageLayout::Orientation expected;
        QSizeF mm;
    };
    // 256: the page's own size in tenths of a millimetre, always portrait;
    // 1000 x 700 pixels give 2770 x 2005 tenths.
    const PaperCase cases[] = {
        {DMPAPER_A4, DMORIENT_PORTRAIT, 758, 1037, QPageSize::A4, QPageLayout::Portrait, {210, 297}},
        {DMPAPER_A5, DMORIENT_LANDSCAPE, 758, 1037, QPageSize::A5, QPageLayout::Landscape, {210, 148}},
        {DMPAPER_USER, DMORIENT_LANDSCAPE, 1000, 700, QPageSize::Custom, QPageLayout::Portrait, {277, 200.5}},
        {DMPAPER_USER, 0, 700, 1000, QPageSize::Custom, QPageLayout::Portrait, {193.9, 286.4}},
    };
    Sales(3);
    rt->SetPrintFields(SalesFields());
    rt->SetData() = QStringList{"SetDataSet(D,SaleForm.Query);"};
    for (const PaperCase& c : cases) {
        ASSERT_TRUE(Load(SalesTemplate([&](TReportModel& m) {
            m.SetPageSize(c.width, c.height);
            m.SetPaper(c.paperSize, c.orientation, 1, 1);
        })));
        ASSERT_TRUE(rt->Print());
        const QPageLayout& layout = print->layouts.last();
        EXPECT_EQ(layout.pageSize().id(), c.id) << c.paperSize;
        EXPECT_EQ(layout.orientation(), c.expected) << c.paperSize;
        const QSizeF mm = PdfPageMm(PdfFile(), 0);
        EXPECT_NEAR(mm.width(), c.mm.width(), 0.3) << c.paperSize << " " << c.width;
        EXPECT_NEAR(mm.height(), c.mm.height(), 0.3) << c.paperSize << " " << c.width;
    }
    TReportPage page;
    page.PageWidth = 1000;
    page.PageHeight = 700;
    EXPECT_EQ(ReportSheet::UserPaperTenths(page), QSize(2770, 2005));
}

TEST_F(Printing, APageFillsThePrintableAreaDrawnAsPrinted) {
    Prepare(1, SalesTemplate([](TReportModel& m) {
                  TReportCell* c = m.Line(0)->Cell(0);
                  c->SetBackColor(0x0000FF);  // red
                  c->SetLeftLine(false);      // a line without its flag prints nothing
              }));
    ASSERT_EQ(rt->BuildReport(), 1);
    ASSERT_TRUE(rt->LoadPage(1));
    const TRect r = rt->PageLines()[0]->Cell(0)->CellRect();
    const TRect heads = rt->PageLines()[1]->Cell(0)->CellRect();
    // Twice the page's pixels each way: the window maps onto the sheet.
    QImage sheet(2 * 758, 2 * 1037, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    {
        QPainter painter(&sheet);
        rt->PrintPage(painter, sheet.size());
    }
    EXPECT_TRUE(rt->PageLines().empty());
    const auto at = [&](int x, int y) { return sheet.pixelColor(x, y); };
    const int middle = r.Top + r.Bottom;  // twice the middle
    EXPECT_EQ(at(r.Left + r.Right, middle + 10), QColor(Qt::red));
    // The heads' left border prints black; the title's, switched off,
    // leaves white where the designer shows a grey guide.
    EXPECT_EQ(at(2 * heads.Left - 1, heads.Top + heads.Bottom), QColor(Qt::black));
    EXPECT_EQ(at(2 * r.Left - 1, middle), QColor(Qt::white));
    EXPECT_EQ(at(1, 1), QColor(Qt::white));  // neither outline nor margin marks
}

TEST(PrintedPicture, SitsCentredNearTheTopAndInsideItsCell) {
    struct Case {
        TRect cell;
        QSize picture;
        QRect expected;
    };
    const Case cases[] = {
        {{100, 50, 200, 150}, {40, 20}, {130, 53, 40, 20}},   // round(30.5) = 30, halves to even
        {{100, 50, 201, 150}, {40, 20}, {131, 53, 40, 20}},   // round(31) = 31
        {{100, 50, 200, 60}, {40, 20}, {130, 50, 40, 10}},    // taller: from the cell's top, cut at its bottom
        {{100, 50, 130, 150}, {40, 20}, {100, 53, 30, 20}},   // wider: from the cell's left, cut at its right
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReportSheet::PrintedPictureRect(c.cell, c.picture), c.expected) << c.cell.Right << "x" << c.cell.Bottom;
}

TEST_F(Printing, WithoutAnOutputNothingIsBuiltAndTheUserIsTold) {
    Prepare(3);
    print->hasOutput = false;
    EXPECT_FALSE(rt->Print());
    rt->PrintPreview();
    ASSERT_EQ(messages->entries.size(), 2);
    for (const auto& e : messages->entries) {
        EXPECT_EQ(e.caption, "警告");
        EXPECT_EQ(e.text, "未安装打印机");
    }
    EXPECT_TRUE(rt->Pages().isEmpty());
    EXPECT_TRUE(rt->DataSets().isEmpty());
}

TEST_F(Printing, AFailingBuildSaysSoClosesTheBoxAndFreesTheBindings) {
    const QString kFailed = "形成报表时发生错误，请检查各项参数与模板设置等是否正确";
    // A field the dataset lacks.
    Prepare(3, SalesTemplate([](TReportModel& m) { m.Line(2)->Cell(2)->SetCellText("#D.NO_SUCH_FIELD"); }));
    EXPECT_FALSE(rt->Print());
    rt->PrintPreview();
    EXPECT_FALSE(ProgressBoxShown());
    EXPECT_EQ(messages->Texts(), (QStringList{kFailed, kFailed}));
    EXPECT_EQ(messages->entries[0].caption, "提示信息");
    EXPECT_TRUE(rt->DataSets().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(PdfFile()));

    // A set-data line naming no dataset stops before any build.
    messages->Clear();
    ASSERT_TRUE(Load(SalesTemplate()));
    rt->SetData() << "SetDataSet(X,NoForm.Query);";
    EXPECT_FALSE(rt->Print());
    EXPECT_EQ(messages->Texts(), QStringList{kFailed});
    EXPECT_TRUE(rt->Pages().isEmpty());
    EXPECT_TRUE(rt->DataSets().isEmpty());

    // A PDF file that cannot be written leaves nothing behind.
    messages->Clear();
    rt->SetData().removeLast();
    print->file = out.filePath("no/such/folder/printed.pdf");
    EXPECT_FALSE(rt->Print());
    EXPECT_EQ(messages->Texts(), QStringList{kFailed});
    EXPECT_FALSE(QFileInfo::exists(print->file));
}

TEST_F(Printing, AnEmptyReportPrintsNothing) {
    Prepare(0);
    EXPECT_FALSE(rt->Print());
    EXPECT_EQ(messages->Texts(), QStringList{"没有数据记录"});
    EXPECT_EQ(print->directs, 0);
}

TEST(SheetRules, FitAndPlaceInBothWindows) {
    // The preview: 1000 high on a page 1037 high, room enough across.
    EXPECT_EQ(ReportSheet::PreviewFitZoom({1600, 1000}, {758, 1037}), 86);
    EXPECT_EQ(ReportSheet::PreviewFitZoom({800, 2000}, {758, 1037}), 83);  // round(630 / 758 * 100)
    EXPECT_EQ(ReportSheet::PreviewFitZoom({2000, 2000}, {758, 1037}), 100);
    EXPECT_EQ(ReportSheet::PreviewFitZoom({100, 100}, {758, 1037}), ReportSheet::kMinZoom);
    EXPECT_EQ(ReportSheet::PreviewPlace({1000, 800}, {500, 600}), QPoint(240, 55));
    EXPECT_EQ(ReportSheet::PreviewPlace({500, 500}, {500, 600}), QPoint(23, 10));
    // The designer: each way truncated, the smaller one.
    EXPECT_EQ(ReportSheet::DesignerFitZoom({1200, 900}, {758, 1037}), 71);  // 740 / 1037
    EXPECT_EQ(ReportSheet::DesignerFitZoom({700, 2000}, {758, 1037}), 69);  // 529 / 758
    EXPECT_EQ(ReportSheet::DesignerFitZoom({2000, 2000}, {758, 1037}), 100);
    EXPECT_EQ(ReportSheet::DesignerFitZoom({100, 100}, {758, 1037}), ReportSheet::kMinZoom);
    EXPECT_EQ(ReportSheet::DesignerPlace(1000, 1020, 900, {500, 600}), QPoint(240, 80));
    EXPECT_EQ(ReportSheet::DesignerPlace(1000, 510, 600, {500, 600}), QPoint(5, 5));
}
