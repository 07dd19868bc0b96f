/*
 * Checks the report engine stage by stage: splitting rows into pages, composing a report and its
 * rows into positioned texts and lines, and rendering a page to an image. The pagination tests
 * pass plain numbers to Paginate and compare the result as text. The later ones build the same
 * small report and numbered rows, adjust the report where needed, hand both to Document::Compose
 * and read positions, fonts and totals back page by page. Lengths are in millimetres, and page
 * indexes start at zero while printed page numbers start at one.
 */
#include "platform/bandreport/Document.h"
#include "platform/bandreport/Output.h"

#include <QImage>
#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <string>

using namespace BandReport;

namespace {

// A page as (records, fillers, summary).
struct Slice {
    // Records and fillers are counted over all record columns of a page: 2 records with 64 fillers
    // are 33 rows in two columns.
    int records;
    int fillers;
    bool summary;
    friend bool operator==(const Slice&, const Slice&) = default;
};

// Writes {34, 0, false}, {0, 33, true} as (34,0)(0,33,S), so a failed comparison prints the whole
// page sequence. No pages give an empty string.
std::string Show(const std::vector<Slice>& pages) {
    std::string s;
    for (const Slice& p : pages)
        s += "(" + std::to_string(p.records) + "," + std::to_string(p.fillers) + (p.summary ? ",S" : "") + ")";
    return s;
}

// Leaves out firstRecord, which the pagination test checks on its own against a running count.
std::vector<Slice> Slices(const std::vector<PageSlice>& pages) {
    std::vector<Slice> out;
    for (const PageSlice& p : pages) out.push_back({p.records, p.Fillers(), p.summary});
    return out;
}

// Its limits lie above every fill used with it, so the fill alone decides where a page ends.
constexpr Capacity kRoomy{100, 100, 99, 99};

}  // namespace

TEST(BandReportPagination, FillsPagesAndPlacesTheSummary) {
    struct Case {
        const char* what;
        int rows, fill, columns;
        bool summary, printIfEmpty;
        Capacity capacity;
        std::vector<Slice> pages;
    };
    // The summary takes one row of the fill, across all record columns. With a fill of 34, 33 rows
    // share a page with it, while 34 rows fill the page and push it onto a page of 33 fillers.
    // Capacity can cut a page shorter: its first and third numbers limit the first page, the
    // second and fourth the later ones, and the last two apply when the summary is on the page. So
    // 10 records fit under 30 but not under 8, and the tall summary gets a second page.
    const Case cases[] = {
        {"no rows, nothing printed", 0, 35, 1, false, false, kRoomy, {}},
        {"no rows, printed when empty", 0, 35, 1, false, true, kRoomy, {{0, 35, false}}},
        {"no rows with a summary", 0, 34, 1, true, true, kRoomy, {{0, 33, true}}},
        {"N - 1 rows and the summary on one page", 33, 34, 1, true, false, kRoomy, {{33, 0, true}}},
        {"N rows push the summary onto fillers", 34, 34, 1, true, false, kRoomy, {{34, 0, false}, {0, 33, true}}},
        {"N + 1 rows with a summary", 35, 34, 1, true, false, kRoomy, {{34, 0, false}, {1, 32, true}}},
        {"N - 1 rows without summary", 37, 38, 1, false, false, kRoomy, {{37, 1, false}}},
        {"N rows without summary", 38, 38, 1, false, false, kRoomy, {{38, 0, false}}},
        {"N + 1 rows without summary", 39, 38, 1, false, false, kRoomy, {{38, 0, false}, {1, 37, false}}},
        {"40 users", 40, 38, 1, false, true, kRoomy, {{38, 0, false}, {2, 36, false}}},
        {"two columns of 34", 70, 34, 2, false, false, kRoomy, {{68, 0, false}, {2, 66, false}}},
        {"two columns with a summary row", 70, 34, 2, true, false, kRoomy, {{68, 0, false}, {2, 64, true}}},
        {"capacity below the fill", 50, 38, 1, false, false, {30, 30, 29, 29}, {{30, 0, false}, {20, 10, false}}},
        {"a first page with a title holds fewer", 50, 22, 1, true, false, {20, 25, 19, 24},
         {{20, 0, false}, {22, 0, false}, {8, 13, true}}},
        {"records that fit but leave no room for a tall summary", 10, 12, 1, true, false, {30, 30, 8, 8},
         {{10, 2, false}, {0, 8, true}}},
    };
    for (const Case& c : cases) {
        const auto pages = Paginate(c.rows, c.fill, c.columns, c.summary, c.printIfEmpty, c.capacity);
        EXPECT_EQ(Show(Slices(pages)), Show(c.pages)) << c.what;
        int next = 0;
        for (const PageSlice& p : pages) {
            // Pages must follow on without gap or overlap. A page of fillers alone still carries
            // the running count: after 34 records its firstRecord is 34.
            EXPECT_EQ(p.firstRecord, next) << c.what;
            next += p.records;
        }
        EXPECT_EQ(next, c.rows) << c.what;
    }
}

TEST(BandReportPagination, RefusesPagesWithoutRoomInsteadOfLoopingForever) {
    struct Case {
        const char* what;
        int fill;
        bool summary;
        Capacity capacity;
    };
    // The second case is refused although its five rows would fit the first page: a later page
    // without room is enough. In the third, ten plain rows fit, but the limits beside the summary
    // are negative.
    const Case cases[] = {
        {"no row fits", 34, false, {0, 0, 0, 0}},
        {"no row fits after the first page", 34, false, {5, 0, 4, 0}},
        {"the summary fits nowhere", 34, true, {10, 10, -1, -1}},
        {"a fill of zero", 0, false, kRoomy},
    };
    for (const Case& c : cases)
        EXPECT_THROW(Paginate(5, c.fill, 1, c.summary, true, c.capacity), EReportError) << c.what;
}

// ---- composition -------------------------------------------------------------------

namespace {

// Counts the texts it is handed; enough to see which rows a total reads.
class CountAll : public Accumulator {
public:
    // Blank texts are kept too, so the count is of rows handed over, not of filled ones.
    void Add(const QString& t) override { m_texts << t; }
    QString Text() const override { return QString::number(m_texts.size()); }
    // The joined texts show the order of reading, which the count alone would hide.
    QString PlainText() const override { return m_texts.join(QLatin1Char('|')); }

private:
    QStringList m_texts;
};

// Columns of 10, 60 and 30 mm, with five rows to a page, the summary being one of them on the
// last. ApplyTo keeps the column order in the detail cells, so cells[1] is the name; the tests
// that alter a cell rely on that index.
Report TwoColumnList() {
    Report r;
    r.name = QStringLiteral("Fixture");
    r.rowsPerPage = 5;
    r.printIfEmpty = true;
    ColumnTable t;
    t.Serial(10);
    t.FieldColumn(QStringLiteral("名称"), QStringLiteral("NAME"), 60);
    Column counted;
    counted.caption = QStringLiteral("数量");
    counted.field = QStringLiteral("QTY");
    counted.width = 30;
    counted.totalId = QStringLiteral("qty");
    // The report holds a factory, not an accumulator, so its description carries no running count.
    counted.total = [] { return std::make_unique<CountAll>(); };
    t.Add(counted);
    t.ApplyTo(r);
    r.pageHeader = Band{10, {Cell::Label(QStringLiteral("{company} 第{page}/{pages}页"), 0, 0, 100, 10)}, {}};
    r.pageFooter = StandardFooter(190);
    return r;
}

std::shared_ptr<RowSnapshot> Rows(int n) {
    auto rows = std::make_shared<RowSnapshot>(QStringList{"NAME", "QTY"});
    for (int i = 1; i <= n; ++i) rows->AddRow({QStringLiteral("名%1").arg(i), QString::number(i)});
    return rows;
}

// Matches the whole text and returns the first hit. The pointer leads into the given content, so a
// caller that reads through it must keep that content alive; with a temporary, only the null test
// is valid.
const TextItem* Find(const PageContent& c, const QString& text) {
    for (const TextItem& t : c.texts)
        if (t.text == text) return &t;
    return nullptr;
}

}  // namespace

// Each report departs from the working fixture in one respect: an unknown field, an unknown token,
// a field outside the detail band, or 290 mm of vertical margins. The company variable is
// supplied, so the header label is not a second cause.
TEST(BandReportDocument, RefusesWhatCannotPrintBeforeAnyPage) {
    Report missing = TwoColumnList();
    missing.detail.cells[1].text = QStringLiteral("NO_SUCH");
    Report token = TwoColumnList();
    token.pageHeader->cells[0].text = QStringLiteral("{nobody}");
    Report fieldInHeader = TwoColumnList();
    fieldInHeader.pageHeader->Add(Cell::Field(QStringLiteral("NAME"), 0, 0, 10, 5));
    Report noRoom = TwoColumnList();
    noRoom.page.margins.top = 150;
    noRoom.page.margins.bottom = 140;
    for (const Report* r : {&missing, &token, &fieldInHeader, &noRoom})
        EXPECT_THROW(Document::Compose(*r, Rows(3), {{"company", "公司"}}, "2026-11-02"), EReportError);
}

TEST(BandReportDocument, SerialsRunAcrossPagesAndFillersShowRulingsOnly) {
    const Document d = Document::Compose(TwoColumnList(), Rows(12), {{"company", "{page}"}}, "2026-11-02");
    ASSERT_EQ(d.PageCount(), 3);  // 5 + 5 + 2 records, 2 fillers and the summary

    std::vector<int> serials;
    for (int page = 0; page < d.PageCount(); ++page) {
        const PageContent c = d.Content(page);
        std::set<int> slotsWithText;
        for (const TextItem& t : c.texts) {
            if (t.band != BandKind::Detail) continue;
            slotsWithText.insert(t.slot);
            if (t.rect.left() < 20) serials.push_back(t.text.toInt());  // the serial column
        }
        int fillerSlots = 0;
        for (const LineItem& l : c.lines)
            if (l.band == BandKind::Detail && l.filler) {
                EXPECT_EQ(slotsWithText.count(l.slot), 0u) << "page " << page << " slot " << l.slot;
                // Slots count from zero, so this ends as one past the last filler. On the last
                // page records take slots 0 and 1 and fillers 2 and 3, which gives 4; the summary
                // has the fifth row.
                fillerSlots = std::max(fillerSlots, l.slot + 1);
            }
        EXPECT_EQ(fillerSlots, page == 2 ? 4 : 0);
        // The variable is printed as it is; the page tokens of the label are
        // replaced once.
        EXPECT_TRUE(Find(c, QStringLiteral("{page} 第%1/3页").arg(page + 1))) << page;
        EXPECT_TRUE(Find(c, QStringLiteral("共3页")));
        EXPECT_TRUE(Find(c, QStringLiteral("第%1页").arg(page + 1)));
        EXPECT_TRUE(Find(c, QStringLiteral("打印日期:2026-11-02")));
    }
    std::vector<int> expected(12);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(serials, expected);

    // The total read every record once, in order, before page 1 was made.
    EXPECT_EQ(d.TotalText("qty"), "12");
    EXPECT_EQ(d.TotalPlainText("qty"), "1|2|3|4|5|6|7|8|9|10|11|12");
    // Page 0 holds records 1 to 5, so a "12" there could come only from the total.
    EXPECT_FALSE(Find(d.Content(0), "12"));  // the summary is on the last page only
    EXPECT_TRUE(Find(d.Content(2), "12"));
}

TEST(BandReportDocument, TwoRecordColumnsFillDownThenAcross) {
    Report r = TwoColumnList();
    r.summary.reset();
    r.totals.clear();
    r.columns = 2;
    r.columnPitch = 95;
    // Five rows in two columns hold ten records, so 13 make pages of 10 and 3.
    const Document d = Document::Compose(r, Rows(13), {{"company", ""}}, "");
    ASSERT_EQ(d.PageCount(), 2);
    // Gives -1 for a text that is not on the page. The content is held in a local because the
    // found item points into it.
    auto leftOf = [&](int page, const QString& name) {
        const PageContent c = d.Content(page);
        const TextItem* t = Find(c, name);
        return t ? t->rect.left() : -1.0;
    };
    const double first = leftOf(0, "名1");
    EXPECT_EQ(leftOf(0, "名5"), first);
    EXPECT_DOUBLE_EQ(leftOf(0, "名6"), first + 95);
    EXPECT_EQ(leftOf(1, "名13"), first);  // 3 records: all in the first column
    // Both record columns carry the column heads.
    int heads = 0;
    // The second column of this page has no records, yet its head is expected.
    for (const TextItem& t : d.Content(1).texts) heads += t.text == "名称";
    EXPECT_EQ(heads, 2);
}

TEST(BandReportDocument, AByteSwitchChangesTheCellFromItsThresholdOn) {
    Report r = TwoColumnList();
    ByteSwitch sw;
    // The threshold itself switches: a name of exactly 7 bytes changes, one of 6 does not.
    sw.fromBytes = 7;
    sw.formatter = [](const QString& t) { return t + QStringLiteral("*"); };
    sw.fontSize = 8;
    // Measured from the top of the row, not of the page, so the same switch serves any row.
    sw.top = 1;
    sw.height = 5;
    r.detail.cells[1].Switch(sw);
    auto rows = std::make_shared<RowSnapshot>(QStringList{"NAME", "QTY"});
    rows->AddRow({QStringLiteral("客户名a"), "1"});   // 7 bytes
    rows->AddRow({QStringLiteral("客户名"), "1"});    // 6 bytes
    rows->AddRow({QStringLiteral("客户😀名"), "1"});  // the emoji counts one byte: 7
    const PageContent c = Document::Compose(r, rows, {{"company", ""}}, "").Content(0);
    const TextItem* switched = Find(c, QStringLiteral("客户名a*"));
    const TextItem* plain = Find(c, QStringLiteral("客户名"));
    ASSERT_TRUE(switched && plain);
    EXPECT_EQ(switched->fontSize, 8);
    EXPECT_DOUBLE_EQ(switched->rect.height(), 5);
    EXPECT_DOUBLE_EQ(switched->rect.top() - plain->rect.top(), -6 + 1);  // a row above, 1 from its top
    EXPECT_EQ(plain->fontSize, 10);
    EXPECT_TRUE(Find(c, QStringLiteral("客户😀名*")));
}

TEST(BandReportOutput, RulingsShowOnFillersAndNoTextInThem) {
    Report r = TwoColumnList();
    r.page.margins = {10, 10, 10, 10};
    const Document d = Document::Compose(r, Rows(2), {{"company", ""}}, "");
    const QImage page = RenderPage(d, 0, 96);
    // 210 mm at 96 dots per inch is 793.7 pixels, rounded to 794.
    EXPECT_EQ(page.width(), int(210 * 96 / 25.4 + 0.5));
    auto dark = [&](double xMm, double yMm) {
        return qGray(page.pixel(int(xMm * 96 / 25.4), int(yMm * 96 / 25.4))) < 128;
    };
    // Row k of the table starts below the header bands: 10 + 10 + 7 mm.
    const double rowsTop = 27;
    // 27 + 5 * 6 = 57 mm. Two records, two fillers and the summary make up the five slots.
    const double lastFillerRule = rowsTop + 5 * 6;  // the bottom rule of the fifth slot
    EXPECT_TRUE(dark(50, lastFillerRule));
    // Inside a filler's name cell no pixel is dark.
    int darkInFiller = 0;
    // The name column runs from 20 to 80 mm and the fourth slot from 45 to 51 mm; the scan stays 2
    // and 1 mm inside them to miss the rulings. A pixel is about 0.26 mm wide, so steps of 0.25 mm
    // skip none.
    for (double x = 22; x < 78; x += 0.25)
        for (double y = rowsTop + 3 * 6 + 1; y < rowsTop + 4 * 6 - 1; y += 0.25) darkInFiller += dark(x, y);
    EXPECT_EQ(darkInFiller, 0);
    // The same scan over the first record must find ink, which shows that the zero above comes
    // from an empty cell and not from a scan that misses text.
    int darkInRecord = 0;
    for (double x = 22; x < 78; x += 0.25)
        for (double y = rowsTop + 1; y < rowsTop + 6 - 1; y += 0.25) darkInRecord += dark(x, y);
    EXPECT_GT(darkInRecord, 0);
}
