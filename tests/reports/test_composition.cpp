/*
 * Composes small reports in memory and checks the resulting pages without printing them. Each test
 * builds or adjusts a Report, joins it with a row snapshot through Document::Compose and then
 * reads back totals, record counts or the placed texts and frames of a page. Together they cover
 * totals, cells that change with their byte length, paper variants, margins and a complete report
 * declared in design pixels.
 */
#include "ReportFixture.h"
#include "TestSupport.h"

#include "platform/bandreport/Document.h"
#include "platform/bandreport/Output.h"
#include "reports/fixed/ReportSupportUnit.h"

#include <gtest/gtest.h>

using namespace BandReport;

namespace {

Document Compose(const Report& r, const QStringList& amounts) {
    return Document::Compose(r, FixtureRows(amounts), {{"company", "示例公司"}}, "2026-11-02");
}

// The summary is looked for on the last page alone, and its texts come in the order the page holds
// them.
QStringList SummaryTexts(const Document& d) {
    QStringList l;
    for (const TextItem& t : d.Content(d.PageCount() - 1).texts)
        if (t.band == BandKind::Summary) l << t.text;
    return l;
}

}  // namespace

// The total adds the amounts as rounded for print. For -5 and 2.005 the texts are -5.00 and 2.01,
// which give -2.99, where the raw sum would be -2.995. Currency signs and thousands commas are
// read through, and "" and "abc" add nothing, so the second case is 1,234.50 + 1,000. The twelve
// amounts run over several pages of three records and still make one total of 2.40.
TEST(ReportTotals, SumThePrintedTextsInExactDecimalAcrossPages) {
    struct Case {
        QStringList amounts;
        const char* summary;  // as the summary prints it
        const char* plain;    // as the export footer takes it
    };
    const Case cases[] = {
        {{"0.10", "0.20", "0.30"}, "￥0.60", "0.60"},
        {{"￥1,234.50", "1000", "", "abc"}, "￥2,234.50", "2,234.50"},
        {{"0.1", "0.2", "0.3", "0.1", "0.2", "0.3", "0.1", "0.2", "0.3", "0.1", "0.2", "0.3"}, "￥2.40", "2.40"},
        {{"-5", "2.005"}, "￥-2.99", "-2.99"},
    };
    for (const Case& c : cases) {
        const Document d = Compose(FixtureReport(3), c.amounts);
        EXPECT_EQ(d.TotalText("amount"), c.summary) << c.amounts.join(' ').toStdString();
        EXPECT_EQ(d.TotalPlainText("amount"), c.plain);
        EXPECT_EQ(SummaryTexts(d), (QStringList{"合计：", c.summary}));
        // Page 0 is asked on purpose: the placeholder gives the total of the whole document, even
        // where later pages hold more records.
        EXPECT_EQ(d.Expand("{plain:amount}", 0), c.plain);
    }
}

TEST(ReportTotals, AreTheAmountsAsPrinted) {
    const Document d = Compose(FixtureReport(), {"1234.5", "", "0.004"});
    QStringList printed;
    // Among the detail texts, right alignment picks out the amounts.
    for (const TextItem& t : d.Content(0).texts)
        if (t.band == BandKind::Detail && t.align == Align::Right) printed << t.text;
    // An empty amount prints empty; 0.004 prints as 0.00 and so adds 0.
    EXPECT_EQ(printed, (QStringList{"1,234.50", "", "0.00"}));
    EXPECT_EQ(d.TotalText("amount"), "￥1,234.50");
}

TEST(ReportByteSwitch, WrapsFromItsThresholdNeverInsideACharacter) {
    // The reminder list: the matter prints as stored up to 60 bytes, from 61
    // on in two lines of 60 bytes at size 8; the result switches at 60 with
    // lines of 59 bytes.
    Report r = FixtureReport();
    r.detail.cells[1].Switch({61, ReportSupport::Wrap(60), 8, 1, 5});
    // This size holds below the threshold, and the switch replaces it with 8.
    r.detail.cells[1].fontSize = 9;
    const QString thirty = QString(30, QChar(0x5BA2));  // 60 bytes
    struct Case {
        QString text;
        QString printed;
        double size;
    };
    // Each of these characters counts 2 bytes, so the first text has 60 and stays as it is. The
    // other two have 61. In the last one, "a" and 29 characters make 59 bytes; the next character
    // would end at 61, so it moves whole to the second line and the first stays one byte short.
    const Case cases[] = {
        {thirty, thirty, 9},
        {thirty + "a", thirty + "\r\na", 8},
        {"a" + thirty, "a" + QString(29, QChar(0x5BA2)) + "\r\n" + QChar(0x5BA2), 8},
    };
    auto rows = std::make_shared<RowSnapshot>(QStringList{"NAME", "AMOUNT"});
    for (const Case& c : cases) rows->AddRow({c.text, "1"});
    const Document d = Document::Compose(r, rows, {{"company", ""}}, "");
    const PageContent page = d.Content(0);
    int k = 0;
    for (const TextItem& t : page.texts) {
        // The filter leaves one text per record, the switched cell, so k pairs the texts with the
        // cases in row order.
        if (t.band != BandKind::Detail || t.rect.left() < 25 || t.align != Align::Left) continue;
        ASSERT_LT(k, 3);
        EXPECT_EQ(t.text, cases[k].printed) << k;
        EXPECT_EQ(t.fontSize, cases[k].size) << k;
        ++k;
    }
    // Without this count the test would pass if the filter matched nothing.
    EXPECT_EQ(k, 3);
}

TEST(ReportPaper, VariantsGiveTheirPageSizesAndRowCounts) {
    // The payment receipt: A4 portrait 36 rows, A5 landscape 13, a 210 by
    // 140 mm page 12.
    struct Case {
        Paper paper;
        Orientation orientation;
        int rows;
        double width, height;
    };
    const Case cases[] = {
        {A4(), Orientation::Portrait, 36, 210, 297},
        {A5(), Orientation::Landscape, 13, 210, 148},
        {Paper{210, 140}, Orientation::Portrait, 12, 210, 140},
    };
    for (const Case& c : cases) {
        Report r = FixtureReport(c.rows);
        r.page.paper = c.paper;
        r.page.orientation = c.orientation;
        r.detail.height = 5;
        // The records outnumber a page in every case, so both a full first page and a partly
        // filled last page are checked.
        const Document d = Compose(r, Amounts(40));
        EXPECT_EQ(d.Pages()[0].records, c.rows) << c.rows;
        // The last page also carries the summary, and its records and fillers come to one less
        // than a full page. For 40 records at 13 a page, the last page has 1 record and 11
        // fillers, which makes 12.
        EXPECT_EQ(d.Pages().back().Fillers() + d.Pages().back().records, c.rows - 1) << c.rows;
        const QSizeF size = PageLayoutOf(d).fullRect(QPageLayout::Millimeter).size();
        // A5 is 148 mm wide and 210 mm high, so its landscape case expects the sides swapped,
        // while the 210 by 140 mm page is already wide as portrait.
        EXPECT_NEAR(size.width(), c.width, 0.5) << c.rows;
        EXPECT_NEAR(size.height(), c.height, 0.5) << c.rows;
    }
}

TEST(ReportMarginsInLayout, LargeMarginsBreakPagesEarlierAndMoveEverything) {
    Report r = FixtureReport(38);
    const Document normal = Compose(r, Amounts(40));
    r.page.margins = {19.5, 19.5, 19.5, 10};
    const Document tight = Compose(r, Amounts(40));
    EXPECT_EQ(normal.Pages()[0].records, 38);
    // The report still asks for 38 rows, but the room between the margins allows fewer, and the
    // smaller number wins.
    EXPECT_LT(tight.Pages()[0].records, 38);
    EXPECT_EQ(tight.Pages()[0].records, tight.PageCapacity().first);
    const PageContent a = normal.Content(0), b = tight.Content(0);
    const TextItem& before = a.texts.front();
    const TextItem& after = b.texts.front();
    // The top and left margins grow from 10 to 19.5 mm, so the first text moves by 9.5 both ways.
    EXPECT_DOUBLE_EQ(after.rect.top() - before.rect.top(), 9.5);
    EXPECT_DOUBLE_EQ(after.rect.left() - before.rect.left(), 9.5);
}

TEST(ReportDeclaration, TheReminderListInDesignPixels) {
    // Columns at given lefts, two cells that change from a byte length on,
    // 23 rows a page, a frame 52 px below the page header's top.
    Report r;
    r.name = "RepAwake";
    r.page = {A4(), Orientation::Landscape, {10, 10, 10, 10}};
    r.rowsPerPage = 23;
    ColumnTable t;
    t.rowHeight = Px(26);
    // A column without a field becomes the serial number. The returned pointer leads into the
    // table's own columns, so it is used in the same statement and not kept across a later Add.
    auto column = [&](const char* caption, const char* field, double left, double width) {
        Column c;
        c.caption = caption;
        c.field = field;
        c.left = Px(left);
        c.width = Px(width);
        c.kind = field ? CellKind::Field : CellKind::Serial;
        t.Add(c);
        return &t.Columns().back();
    };
    column("序号", nullptr, 2, 33);
    column("提醒日期", "AWAKE_DATE", 41, 66);
    // The threshold is one byte above the line length, here 61 and 60, so a text switches as soon
    // as it no longer fits one line. The result column does the same with 60 and 59.
    column("提醒内容", "AWAKE_NAME", 114, 363)->byteSwitch = ByteSwitch{61, ReportSupport::Wrap(60), 8, 1, Px(22)};
    column("提醒人员", "AWAKE_EMPLOYEE_NAME", 485, 126);
    column("处理结果", "AWAKE_RESULT", 618, 357)->byteSwitch = ByteSwitch{60, ReportSupport::Wrap(59), 8, 1, Px(22)};
    column("状态", "STATUS", 980, 53);
    t.ApplyTo(r);
    r.pageHeader = Band{Px(52) - 7, {Cell::Label("事务提醒资料", 0, 0, 277, 8, Align::Center).Size(14),
                                     Cell::Label("{company}", 0, 0, 80, 8)}, {}};
    // 277 mm is the width of A4 landscape, 297, less the two side margins of 10.
    r.pageFooter = StandardFooter(277);
    // The height of 0 makes the frame reach down to the footer, wherever that falls on the page.
    r.frames.push_back({Px(2), Px(52), Px(1031), 0, 0.3});

    auto rows = std::make_shared<RowSnapshot>(
        QStringList{"AWAKE_DATE", "AWAKE_NAME", "AWAKE_EMPLOYEE_NAME", "AWAKE_RESULT", "STATUS"});
    // Thirty characters of 2 bytes and one letter make 61 bytes, just enough to switch. It goes
    // into the last row only, so the wrapped cell lands on the second page.
    const QString long61 = QString(30, QChar(0x56DE)) + "x";
    for (int i = 1; i <= 30; ++i)
        rows->AddRow({"2026-11-02", i == 30 ? long61 : QStringLiteral("回访%1").arg(i), "张三", "", "有效"});
    // The serial column has no field and so adds no name; the others must match the snapshot in
    // order.
    EXPECT_EQ(r.FieldNames(), rows->Fields());
    const Document d = Document::Compose(r, rows, {{"company", "示例公司"}}, "2026-11-02");

    // An assertion, because the checks below index the second page. The 30 rows at 23 a page leave
    // 7 for it, and 16 fillers complete it.
    ASSERT_EQ(d.PageCount(), 2);
    EXPECT_EQ(d.Pages()[1].records, 7);
    EXPECT_EQ(d.Pages()[1].Fillers(), 16);
    const PageContent last = d.Content(1);
    ASSERT_EQ(last.frames.size(), 1u);
    EXPECT_DOUBLE_EQ(last.frames[0].rect.top(), 10 + Px(52));
    EXPECT_DOUBLE_EQ(last.frames[0].rect.left(), 10 + Px(2));
    EXPECT_DOUBLE_EQ(last.frames[0].rect.bottom(), 210 - 10 - 7);  // down to the footer
    // Notes that the loop met the long text, since its checks would otherwise be skipped
    // unnoticed.
    bool wrapped = false;
    for (const TextItem& t : last.texts)
        if (t.record == 29 && t.text.startsWith(QChar(0x56DE))) {
            wrapped = true;
            EXPECT_EQ(t.text, QString(30, QChar(0x56DE)) + "\r\nx");
            EXPECT_EQ(t.fontSize, 8);
            EXPECT_NEAR(t.rect.height(), Px(22), 1e-9);
        }
    EXPECT_TRUE(wrapped);
}
