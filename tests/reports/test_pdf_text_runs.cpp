// Joining the glyphs the PDF writer shows one by one: the page reads back
// line by line and looks as it did; a file the joining does not understand
// comes back as it was.
#include "TestSupport.h"

#include "platform/PdfTextRuns.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QRegularExpression>
#include <gtest/gtest.h>


namespace {

// A page as reports print it: a bold title, columns of short texts under a
// scaled painter, an italic note and a ruled line.
QByteArray TablePdf() {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&out);
        writer.setResolution(1200);
        QPainter p(&writer);
        const QSize printable = writer.pageLayout().paintRectPixels(writer.resolution()).size();
        p.setWindow(0, 0, 758, 1037);
        p.setViewport(0, 0, printable.width(), printable.height());
        QFont font;
        font.setFamilies({QString::fromUtf8("宋体")});
        font.setPixelSize(24);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QPointF(200, 40), QString::fromUtf8("客户销售报表"));
        font.setPixelSize(16);
        font.setBold(false);
        p.setFont(font);
        for (int r = 1; r <= 30; ++r) {
            p.drawText(QPointF(20, 60 + r * 20), QString::number(r));
            p.drawText(QPointF(120, 60 + r * 20), QString::fromUtf8("客户%1").arg(r));
            p.drawText(QPointF(400, 60 + r * 20), QString::number(r) + ".00");
        }
        font.setItalic(true);
        p.setFont(font);
        p.drawText(QPointF(20, 720), QString::fromUtf8("以上合计 Total"));
        p.drawLine(20, 730, 700, 730);
    }
    return out.data();
}

// A document read from bytes; the reader keeps reading the buffer.
struct LoadedPdf {
    explicit LoadedPdf(const QByteArray& bytes) {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        document.load(&buffer);
    }
    bool OnePage() const { return document.status() == QPdfDocument::Status::Ready && document.pageCount() == 1; }

    QBuffer buffer;
    QPdfDocument document;
};

QStringList Words(const QByteArray& pdfBytes) {
    LoadedPdf pdf(pdfBytes);
    if (!pdf.OnePage()) return {};
    return pdf.document.getAllText(0).text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

QImage Rendered(const QByteArray& pdfBytes) {
    LoadedPdf pdf(pdfBytes);
    if (!pdf.OnePage()) return {};
    return pdf.document.render(0, (pdf.document.pagePointSize(0) * 150 / 72).toSize());
}

int DifferingPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

}  // namespace

TEST(PdfTextRuns, EachRunReadsBackAsOneLineAndThePageLooksTheSame) {
    const QByteArray written = TablePdf();
    const QByteArray joined = PdfTextRuns::JoinGlyphRuns(written);
    ASSERT_NE(joined, written);

    const QStringList words = Words(joined);
    for (const char* w : {"客户销售报表", "客户1", "客户30", "30.00", "以上合计", "Total"})
        EXPECT_TRUE(words.contains(QString::fromUtf8(w))) << w << "\n" << words.join('|').toStdString();

    const QImage before = Rendered(written), after = Rendered(joined);
    ASSERT_FALSE(before.isNull());
    ASSERT_EQ(before.size(), after.size());
    // Every glyph stands where the writer put it.
    EXPECT_EQ(DifferingPixels(before, after), 0);

    // Joined runs are no longer single glyphs: a second pass finds nothing.
    EXPECT_EQ(PdfTextRuns::JoinGlyphRuns(joined), joined);
}

TEST(PdfTextRuns, AFileItDoesNotUnderstandComesBackAsItWas) {
    const QByteArray written = TablePdf();
    const qsizetype contents = written.indexOf("/Filter /FlateDecode\n>>\nstream\n") + 31;
    ASSERT_GT(contents, 31);
    QByteArray brokenStream = written;
    brokenStream[contents + 40] = char(brokenStream[contents + 40] ^ 0x5A);
    QByteArray movedTable = written;
    movedTable.replace(movedTable.lastIndexOf("startxref\n") + 10, 1, "9");
    QByteArray wrongOffset = written;
    wrongOffset.replace(wrongOffset.indexOf(" 00000 n \n") - 10, 10, "0000000001");
    QByteArray otherEncoding = written;
    otherEncoding.replace("/Encoding /Identity-H", "/Encoding /Identity-V");

    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"no PDF", "%PDF-1.4\nstartxref\n5\n%%EOF\n"},
        {"cut short", written.left(written.size() / 2)},
        {"a damaged content stream", brokenStream},
        {"startxref pointing elsewhere", movedTable},
        {"an object not where the table says", wrongOffset},
        {"fonts of another encoding", otherEncoding},
    };
    for (const auto& c : cases) EXPECT_EQ(PdfTextRuns::JoinGlyphRuns(c.bytes), c.bytes) << c.what;
}
