/*
 * Writes composed reports to PDF files and reads them back with an independent reader. The tests
 * compare page counts, page sizes and texts with what the document model promises, then check how
 * a failed write ends. Texts are compared with all white space removed, so the expected strings
 * contain none.
 */
#include "ReportFixture.h"
#include "TestSupport.h"

#include "platform/bandreport/Document.h"
#include "platform/bandreport/Output.h"

#include <QDir>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace BandReport;

namespace {

// Blanks vary with the reader's idea of word spacing.
QString Squeezed(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

}  // namespace

TEST(ReportPdf, HoldsTheModelsPagesAndTexts) {
    QTemporaryDir dir;
    const QString path = dir.filePath("list.pdf");
    const Document d = Document::Compose(FixtureReport(10), FixtureRows(Amounts(25)), {{"company", "示例公司"}},
                                         "2026-11-02");
    ASSERT_EQ(d.PageCount(), 3);  // 10, 10, then 5 rows, 4 fillers and the summary
    WritePdf(d, path);

    const QStringList pages = PdfPageTexts(path);
    ASSERT_EQ(pages.size(), 3);
    const QString first = Squeezed(pages[0]), last = Squeezed(pages[2]);
    EXPECT_TRUE(first.contains("费用明细表")) << first.toStdString();
    EXPECT_TRUE(first.contains("示例公司"));
    EXPECT_TRUE(first.contains("共3页"));
    EXPECT_TRUE(first.contains("第1页"));
    EXPECT_TRUE(first.contains("打印日期:2026-11-02"));
    EXPECT_TRUE(last.contains("第3页"));
    EXPECT_TRUE(last.contains("客户25"));
    EXPECT_TRUE(last.contains("合计："));
    EXPECT_TRUE(last.contains("￥325.00")) << last.toStdString();  // 1 + 2 + ... + 25
    // The total belongs to the summary on the last page and must not appear on an earlier one.
    EXPECT_FALSE(first.contains("合计："));
}

TEST(ReportPdf, PageRangeAndPaperSize) {
    QTemporaryDir dir;
    const QString path = dir.filePath("range.pdf");
    Report r = FixtureReport(13);
    r.page.paper = A5();
    r.page.orientation = Orientation::Landscape;
    r.detail.height = 5;
    const Document d = Document::Compose(r, FixtureRows(Amounts(40)), {{"company", ""}}, "");
    // With 13 rows to a page, 40 rows fill three pages and leave one row for the fourth.
    ASSERT_EQ(d.PageCount(), 4);
    // The range counts from zero and includes both ends: {1, 2} writes the pages numbered 2 and 3.
    WritePdf(d, path, {1, 2});
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
    ASSERT_EQ(pdf.pageCount(), 2);
    // A5 lying on its side is 210 by 148 mm, which at 72 points to the inch is about 595 by 420
    // points.
    EXPECT_NEAR(pdf.pagePointSize(0).width(), 595, 1);
    EXPECT_NEAR(pdf.pagePointSize(0).height(), 420, 1);
    EXPECT_TRUE(Squeezed(pdf.getAllText(0).text()).contains("第2页"));
    EXPECT_TRUE(Squeezed(pdf.getAllText(1).text()).contains("第3页"));
}

TEST(ReportPdf, AnUnwritableTargetIsReportedAndLeavesNoFile) {
    QTemporaryDir dir;
    // The folder "missing" is never created, so the file cannot be opened for writing.
    const QString path = dir.filePath("missing/list.pdf");
    const Document d = Document::Compose(FixtureReport(), FixtureRows(Amounts(3)), {{"company", ""}}, "");
    try {
        WritePdf(d, path);
        ADD_FAILURE() << "no error";
    } catch (const EReportError& e) {
        EXPECT_TRUE(e.Message().contains(path)) << e.Message().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    // The folder must still be empty: no partial file is left, and the missing folder was not
    // created along the way.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}
