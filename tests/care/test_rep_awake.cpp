// RepAwake: 23 rows a page and the last page padded, the byte switches of
// the content and the outcome, both variants' texts read back from the PDF,
// and the export's seven columns.
#include "CareTestSupport.h"

#include "XlsxReadBack.h"
#include "care/RepAwakeUnit.h"
#include "platform/CodePage.h"
#include "platform/bandreport/Output.h"
#include "platform/db/DataSet.h"
#include "reports/fixed/PrevFormUnit.h"

#include <QAction>
#include <QImage>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

class RepAwake : public CareTest {
protected:
    // Rows that share a date fall back to the order of their ids, which the tests below rely on
    // when they match by position.
    std::unique_ptr<db::DataSet> Reminders() {
        return QXFun::OpenSql(t.Name(), "SELECT * FROM QX_CLIENT_AWAKE_TABLE ORDER BY AWAKE_DATE,AWAKE_ID");
    }
    QStringList PdfTexts(TPrevForm* form) { return PdfPageTexts(form); }
};

}  // namespace

// One reminder more than a page of 23 holds: the second page carries a single record and 22
// fillers, 1 + 22 = 23. The document is checked for the counts, the PDF for which text lands
// where.
TEST_F(RepAwake, TwentyFourRowsGiveTwoPagesTheLastPaddedWithRuledRows) {
    // Numbers and days are zero-padded, 2026000001 to 2026000024, so text order equals the order
    // of k. That puts 事务23 last on page one and 事务24 first on page two.
    for (int k = 1; k <= 24; ++k)
        AddReminder(QString("2026%1").arg(k, 6, 10, QChar('0')), "CLIENT_RECORD_ID",
                    QString("2026-01-%1").arg(k, 2, 10, QChar('0')), QString("事务%1").arg(k));
    auto rows = Reminders();
    auto form = RepAwakePrevForm(nullptr, *rows, "示例公司");
    const BandReport::Document* d = form->Document();
    ASSERT_EQ(d->PageCount(), 2);
    EXPECT_EQ(d->Pages()[0].records, 23);
    EXPECT_EQ(d->Pages()[1].records, 1);
    EXPECT_EQ(d->Pages()[1].Fillers(), 22);
    EXPECT_EQ(d->Layout().name, "RepAwake");
    EXPECT_EQ(d->Layout().page.orientation, BandReport::Orientation::Landscape);
    const QStringList pages = PdfTexts(form.get());
    ASSERT_EQ(pages.size(), 2);
    for (const char* s : {"事务提醒资料", "示例公司", "序号", "提醒日期", "提醒内容", "提醒人员", "处理结果", "状态",
                          "2026-01-01", "事务1", "李四", "有效提醒", "事务23", "共2页", "第1页", "打印日期:2026-01-31"})
        EXPECT_TRUE(pages[0].contains(QString::fromUtf8(s))) << s;
    EXPECT_TRUE(pages[1].contains("事务24"));
    EXPECT_FALSE(pages[1].contains("事务23"));
    // The plain title is also the tail of the client variant's title, so finding it above can't
    // tell the two apart; the absence of the longer one does.
    EXPECT_FALSE(pages[0].contains("客户事务提醒资料"));
}

// The two fields switch at different sizes: content keeps 9 points and one line up to 60 bytes and
// drops to 8 points at 61, while the outcome drops at 60 already. At 120 bytes the outcome needs a
// third line.
TEST_F(RepAwake, LongTextsSwitchToSmallerWrappedLinesAndKeepEveryCharacter) {
    struct Case {
        const char* what;
        const char* field;
        int bytes;
        double fontSize;
        int lines;
    } cases[] = {
        {"content of 60 bytes", "AWAKE_NAME", 60, 9, 1},
        {"content of 61 bytes", "AWAKE_NAME", 61, 8, 2},
        {"outcome of 59 bytes", "AWAKE_RESULT", 59, 9, 1},
        {"outcome of 60 bytes", "AWAKE_RESULT", 60, 8, 2},
        {"outcome of 120 bytes", "AWAKE_RESULT", 120, 8, 3},
    };
    int k = 0;
    for (const Case& c : cases) {
        // The character U+4E00 + k marks the text of case k. Here k still counts from 0; the next
        // line raises it first, so the ids run from 1 to 5.
        const QString text = OfBytes(c.bytes, QChar(0x4E00 + k));
        const QString id = QString("2026%1").arg(++k, 6, 10, QChar('0'));
        AddReminder(id, "CLIENT_RECORD_ID", "2026-01-05", QString(c.field) == "AWAKE_NAME" ? text : "短",
                    "有效提醒", "张三", QString(c.field) == "AWAKE_RESULT" ? text : QString());
    }
    auto rows = Reminders();
    auto form = RepAwakePrevForm(nullptr, *rows, "示例公司");
    const BandReport::PageContent page = form->Document()->Content(0);
    k = 0;
    for (const Case& c : cases) {
        const QString text = OfBytes(c.bytes, QChar(0x4E00 + k));
        const BandReport::TextItem* item = nullptr;
        // All rows share one date and ids follow the cases, so the record number equals the case
        // index. Line breaks are removed before comparing, so a match means wrapping lost no
        // character.
        for (const BandReport::TextItem& t : page.texts)
            if (t.band == BandReport::BandKind::Detail && t.record == k && QString(t.text).remove("\r\n") == text)
                item = &t;
        ++k;
        ASSERT_NE(item, nullptr) << c.what;
        EXPECT_EQ(item->fontSize, c.fontSize) << c.what;
        EXPECT_EQ(item->text.split("\r\n").size(), c.lines) << c.what;
        // The layer prints every line the cell holds, smaller where needed.
        QFont font;
        font.setFamilies(form->Document()->Layout().fontFamilies);
        QImage device(10, 10, QImage::Format_RGB32);
        const double pxPerMm = 10;
        // 10 pixels per millimetre are 254 per inch, so on a device of 96 logical dpi the scale
        // would be about 2.65. An extra line here would mean the cell's own breaks leave lines too
        // wide.
        const BandReport::TextFit fit = BandReport::FitText(font, item->text, item->fontSize, item->rect.size() * pxPerMm,
                                                            pxPerMm * 25.4 / device.logicalDpiY(), &device);
        EXPECT_EQ(fit.lines.size(), c.lines) << c.what;
        EXPECT_EQ(fit.lines.join(""), QString(item->text).remove("\r\n")) << c.what;
    }
    // The printed page holds every character of every text, the third line
    // of the longest outcome too.
    const QString printed = PdfTexts(form.get()).value(0);
    k = 0;
    for (const Case& c : cases) {
        const QString text = OfBytes(c.bytes, QChar(0x4E00 + k++));
        // The cases use different marker characters, so a count over the whole page concerns one
        // text, wherever its lines broke.
        EXPECT_EQ(printed.count(text.at(0)), text.count(text.at(0))) << c.what;
    }
}

TEST_F(RepAwake, TheClientVariantCarriesTheClientLineAndTheExportItsSevenColumns) {
    AddReminder("2026000001", "K1", "2026-01-05", "回访", "作废提醒", "张三", "已处理");
    auto rows = Reminders();
    const TRepAwakeClientLine line{"客户编号", "0001", "客户名称", "甲公司"};
    auto form = RepAwakePrevForm(nullptr, *rows, "示例公司", &line);
    const QStringList pages = PdfTexts(form.get());
    ASSERT_EQ(pages.size(), 1);
    for (const char* s : {"客户事务提醒资料", "客户编号0001客户名称甲公司", "回访", "已处理", "作废提醒"})
        EXPECT_TRUE(pages[0].contains(QString::fromUtf8(s))) << s << " in " << pages[0].toStdString();
    double resultWidth = 0;
    for (const BandReport::Cell& c : RepAwakeLayout(true).detail.cells)
        if (c.text == "AWAKE_RESULT") resultWidth = c.width;
    double listWidth = 0;
    for (const BandReport::Cell& c : RepAwakeLayout(false).detail.cells)
        if (c.text == "AWAKE_RESULT") listWidth = c.width;
    // The outcome cell of the client variant is one Px narrower than that of the plain list; the
    // tolerance covers the subtraction of two doubles.
    EXPECT_NEAR(listWidth - resultWidth, BandReport::Px(1), 1e-9);

    ASSERT_TRUE(form->btnExcel->isVisible());
    ASSERT_EQ(form->ExcelColumns.size(), 7);
    const QStringList titles{"状态", "提醒编号", "提醒日期", "提醒内容", "处理结果", "提醒人员", "备注"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(form->ExcelColumns[i].Title, titles[i]);
    EXPECT_EQ(form->ExcelColumns[4].FieldName, "AWAKE_RESULT");
}
