// Filling templates: placeholders bound at load, set-data lines, cell
// values, pagination over known heights, sums and page items, and the page
// streams read back. Fixed metrics: a line of text is 16 pixels, a cell
// 20 (borders and 2); the default margins are 77 above and 58 below.
#include "ReportTestSupport.h"
#include "TestSupport.h"

#include "core/RunContext.h"
#include "platform/db/DataSet.h"
#include "reports/runtime/ReportRunTimeUnit.h"
#include "reports/template/ReportStream.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <functional>

namespace {

using Rows = std::vector<QStringList>;

// Page heights below are sums of these: margins, then one kLine for each line that has to fit.
constexpr int kTop = 77, kBottom = 58, kLine = 20;

// A template stream: one line per row of texts, the cells spread over the
// page; `tweak` may change the model before it is written.
QByteArray Template(const Rows& rows, int pageHeight = 1037, const std::function<void(TReportModel&)>& tweak = {}) {
    TReportModel m;
    m.SetPageSize(758, pageHeight);
    for (const QStringList& row : rows) {
        TReportLine* line = AddFilledLine(m, int(row.size()));
        for (int i = 0; i < int(row.size()); ++i) line->Cell(i)->SetCellText(row[i]);
    }
    // Runs before UpdateLines, so that formats, merges and paper set by the tweak are in place
    // when the lines are laid out and written.
    if (tweak) tweak(m);
    m.UpdateLines();
    return ReportStream::Write(m.Page(), m.Lines());
}

TReportTemplate Read(const QByteArray& bytes) {
    TReportTemplate t;
    const ReportStream::TReadResult r = ReportStream::Read(bytes, t);
    // EXPECT is used because an ASSERT cannot return from a function with a result. After a
    // refused stream the test is marked as failed but goes on with whatever the template holds.
    EXPECT_TRUE(r.Ok) << r.Fault.toStdString();
    return t;
}

QString Text(const TReportTemplate& t, int line, int cell) { return t.Lines[size_t(line)]->Cell(cell)->CellText(); }

TPrintFields Print(const char* field, const char* caption, const char* alias, bool master, bool detail) {
    return {QString::fromUtf8(field), QString::fromUtf8(caption), QString::fromUtf8(alias), master, detail};
}

class RunTimeTest : public ReportTest {
protected:
    RunTimeTest() {
        // The name is looked up when the report asks, so datasets added later by Query are found.
        // An unknown name gives a null pointer, the case of a set-data line naming a dataset that
        // the caller lacks.
        rt.SetDataSetResolver([this](const QString& name) { return datasets.value(name); });
        TPrintFieldsArray fields;
        // CLIENT_NAME is listed twice, as a detail field captioned 名称 and as a master field
        // captioned 客户. The caption in the template thus decides which alias and flag apply.
        for (const TPrintFields& f : {Print("CLIENT_NAME", "名称", "D", false, true), Print("AMOUNT", "金额", "D", false, true),
                                      Print("COMPANY", "单位", "M", true, false), Print("CLIENT_NAME", "客户", "M", true, false)})
            fields.resize(fields.size() + 1), fields[fields.size() - 1] = f;
        rt.SetPrintFields(fields);
    }

    void Exec(const QString& sql) {
        QSqlQuery q(t.Db().Connection());
        // A failed ASSERT leaves just this helper; the calling test carries on with the failure
        // recorded.
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }

    // A detail table of `rows` clients with amounts k / 10.
    void Clients(int rows) {
        Exec("CREATE TABLE QX_RT_CLIENT (CLIENT_NAME VARCHAR(20), AMOUNT REAL, QTY INTEGER)");
        // Record k is (客户k, k / 10, k), so record 3 is (客户3, 0.3, 3). QTY counts up from 1, which
        // lets a query take the first n records or fix their order. The table is created on each
        // call, so a test can call this once.
        for (int k = 1; k <= rows; ++k)
            Exec(QStringLiteral("INSERT INTO QX_RT_CLIENT VALUES ('客户%1', %2, %1)").arg(k).arg(k / 10.0));
    }

    // Opens the dataset unless told not to, and makes it known under the name. A second query of
    // the same name replaces the entry in `datasets`, but the older object stays in `owned`, so a
    // pointer the report still holds remains valid until the test ends.
    db::DataSet* Query(const QString& name, const QString& sql, bool open = true) {
        owned.push_back(std::make_unique<db::DataSet>());
        db::DataSet* ds = owned.back().get();
        ds->SetDatabaseName(t.Name());
        ds->SetSQLText(sql);
        if (open) ds->Open();
        datasets.insert(name, ds);
        return ds;
    }

    bool Load(const QByteArray& stream) {
        QBuffer b;
        b.setData(stream);
        b.open(QIODevice::ReadOnly);
        return rt.LoadFromStream(b, 0);
    }

    // The order matters, as members are destroyed from the last to the first: the report goes
    // before the datasets it points to, and the datasets go before the database they read.
    TestDatabase t;
    ScopedRecorder messages;
    std::vector<std::unique_ptr<db::DataSet>> owned;
    QHash<QString, db::DataSet*> datasets;
    TReportRunTime rt;
};

// ---- binding ---------------------------------------------------------------------

using BindingTest = RunTimeTest;

TEST_F(BindingTest, PlaceholdersBecomeBindingsOnlyWithTheFittingFlag) {
    // Braces look for a master field and give "@", square brackets look for a detail field and
    // give "#", and angle brackets keep their text after a "`". For {单位} the caption belongs to
    // COMPANY with alias M, which gives @M.COMPANY. A caption that matches nothing, or only a
    // field with the other flag, leaves the cell as it was.
    const struct { const char* cell; const char* bound; } cases[] = {
        {"{单位}", "@M.COMPANY"},
        {"{ 单位 }", "@M.COMPANY"},
        {"前缀{单位}后缀", "@M.COMPANY"},  // the rest of the cell goes
        {"{名称}", "{名称}"},              // a detail field only
        {"[名称]", "#D.CLIENT_NAME"},
        {"[单位]", "[单位]"},              // a master field only
        {"[客户]", "[客户]"},
        {"{客户}", "@M.CLIENT_NAME"},
        {"<单位名称>", "`单位名称"},
        {"<PAGENUM/>", "`PAGENUM/"},
        {"{未知}", "{未知}"},
        {"{未知}<x>", "{未知}<x>"},        // braces decide, and match nothing
        {"{ }", "{ }"},
        {"< >", "< >"},
        {"{单位", "{单位"},                // never closed
        {"}单位{", "}单位{"},
        {"[名称}", "[名称}"},
        {"普通文字", "普通文字"},
        {"", ""},
    };
    // One template line per case, so line i of the loaded template answers to case i.
    Rows rows;
    for (const auto& c : cases) rows.push_back({QString::fromUtf8(c.cell)});
    ASSERT_TRUE(Load(Template(rows)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(rt.TemplateLines()[i]->Cell(0)->CellText(), QString::fromUtf8(cases[i].bound)) << cases[i].cell;
}

TEST_F(BindingTest, ARefusedStreamKeepsTheTemplateLoadedBefore) {
    ASSERT_TRUE(Load(Template({{"{单位}"}})));
    QByteArray bad = Template({{"x"}});
    // A changed first byte is enough for the stream to be refused as a whole.
    bad[0] = 0x12;
    EXPECT_FALSE(Load(bad));
    EXPECT_EQ(messages->Texts(), QStringList{"格式不正确..."});
    ASSERT_EQ(rt.TemplateLines().size(), 1u);
    EXPECT_EQ(rt.TemplateLines()[0]->Cell(0)->CellText(), "@M.COMPANY");

    QTemporaryDir dir;
    const QString file = dir.filePath("BX1");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bad);
    f.close();
    // The same bytes now come from a file. Loading from a stream reports the format, loading from
    // a file reports that opening failed, and a file that does not exist raises an exception
    // instead of a message.
    messages->Clear();
    rt.SetReportFile(file);
    EXPECT_EQ(messages->Texts(), QStringList{"打开报表错误"});
    EXPECT_EQ(rt.TemplateLines()[0]->Cell(0)->CellText(), "@M.COMPANY");
    EXPECT_THROW(rt.SetReportFile(dir.filePath("missing")), EFOpenError);
}

TEST_F(BindingTest, TheZoomIsKeptAsRead) {
    TReportPage page;
    page.Zoom = 75;
    page.PaperSize = 256;
    // A page without lines is a valid stream, so the page settings can be tested alone.
    TReportLines none;
    ASSERT_TRUE(Load(ReportStream::Write(page, none)));
    EXPECT_EQ(rt.Page().Zoom, 75);
    EXPECT_EQ(rt.Page().PaperSize, 256);
}

// ---- set-data lines and variables --------------------------------------------------

using SetDataTest = RunTimeTest;

TEST_F(SetDataTest, LinesBindDatasetsAndSetVariables) {
    Clients(2);
    db::DataSet* clients = Query("ClientForm.Query", "SELECT * FROM QX_RT_CLIENT", false);
    // Keywords, aliases and variable names ignore case, and the closing semicolon may be left out.
    // Abc and abc are one variable whose later value wins, so <ABC> prints 2 and two variables
    // remain in the end.
    rt.SetData() << "SetDataSet(d,ClientForm.Query);"
                 << "SETVARVALUE(单位名称,某某公司)"
                 << "setvarvalue(Abc,1)"
                 << "SetVarValue(abc,2)"
                 << "Print(M,Other)";  // another keyword: ignored
    ASSERT_TRUE(Load(Template({{"<单位名称>", "<ABC>"}, {"[名称]"}})));
    EXPECT_EQ(rt.BuildReport(), 1);
    EXPECT_TRUE(clients->Active());  // a closed dataset is opened
    ASSERT_EQ(rt.DataSets().size(), 1);
    EXPECT_EQ(rt.DataSets()[0].Alias, "D");
    const TReportTemplate page = Read(rt.Pages()[0]);
    EXPECT_EQ(Text(page, 0, 0), "某某公司");
    EXPECT_EQ(Text(page, 0, 1), "2");
    EXPECT_EQ(Text(page, 1, 0), "客户1");
    EXPECT_EQ(Text(page, 2, 0), "客户2");
    EXPECT_EQ(rt.Variables().size(), 2);
}

TEST_F(SetDataTest, AFailingLineRaisesAndNoBuildStarts) {
    Clients(2);
    rt.SetDefaultDataSet(Query("Default", "SELECT * FROM QX_RT_CLIENT"));
    Query("Broken", "SELECT * FROM NO_SUCH_TABLE", false);
    ASSERT_TRUE(Load(Template({{"[名称]"}})));
    // The first two lines are well formed but their dataset cannot be used; the others break the
    // form KEYWORD(a,b) by a wrong separator, a missing bracket or argument, or a comma outside
    // the brackets.
    const char* const failing[] = {
        "SetDataSet(D,Missing.Query);",  // a name the caller lacks
        "SetDataSet(D,Broken);",         // fails to open
        "SetDataSet(D;ClientForm.Query)",
        "SETDATASET(D,Default",
        "setdataset",
        "SetDataSet(D)Default,x",
        "SetVarValue(名称)",
    };
    for (const char* line : failing) {
        // A good line comes first, so the empty DataSets() below shows that a binding made before
        // the failure does not survive it.
        rt.SetData() = QStringList{"SetDataSet(X,Default)", QString::fromUtf8(line)};
        EXPECT_ANY_THROW(rt.BuildReport()) << line;
        EXPECT_TRUE(rt.Pages().isEmpty()) << line;
        EXPECT_TRUE(rt.DataSets().isEmpty()) << line;
    }
    EXPECT_THROW(rt.ExecSetDataLine("SetDataSet(D,Missing.Query)"), ESetDataError);
    // These failures reach the caller as exceptions and show no message to the user.
    EXPECT_TRUE(messages->entries.isEmpty());
}

TEST_F(SetDataTest, VariablesAndTheClock) {
    // A fixed clock makes the built-in names predictable. The template has neither a dataset nor a
    // detail line and still gives one page.
    SetClock([] { return QDateTime(QDate(2026, 3, 4), QTime(9, 5, 7)); });
    rt.SetVarValue("单位名称", "甲");
    rt.SetVarValue("date", "覆盖");
    ASSERT_TRUE(Load(Template({{"<DATE>", "<time>", "<DateTime>", "<单位名称>", "<无此变量>"}})));
    ASSERT_EQ(rt.BuildReport(), 1);
    TReportTemplate page = Read(rt.Pages()[0]);
    EXPECT_EQ(Text(page, 0, 0), "覆盖");  // a variable of the name wins
    EXPECT_EQ(Text(page, 0, 1), "09:05:07");
    EXPECT_EQ(Text(page, 0, 2), "2026-03-04 09:05:07");
    EXPECT_EQ(Text(page, 0, 3), "甲");
    EXPECT_EQ(Text(page, 0, 4), "");

    // At midnight <DateTime> shrinks to the date, while <time> goes on printing its zeros.
    SetClock([] { return QDateTime(QDate(2026, 3, 5), QTime(0, 0)); });
    ASSERT_EQ(rt.BuildReport(), 1);
    page = Read(rt.Pages()[0]);
    EXPECT_EQ(Text(page, 0, 1), "00:00:00");
    EXPECT_EQ(Text(page, 0, 2), "2026-03-05");  // no time at midnight
}

// ---- cell values ----------------------------------------------------------------------

using CellValueTest = RunTimeTest;

TEST_F(CellValueTest, ReferencesFormatsAndPictures) {
    Exec("CREATE TABLE QX_RT_VALUES (NAME VARCHAR(20), AMOUNT REAL, QTY INTEGER, EMPTYVAL REAL, PIC BLOB, LONGTEXT TEXT)");
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer pb(&png);
    pb.open(QIODevice::WriteOnly);
    picture.save(&pb, "PNG");
    QSqlQuery q(t.Db().Connection());
    // EMPTYVAL is NULL, to tell a missing value from zero. The picture and the long text are bound
    // as parameters.
    q.prepare("INSERT INTO QX_RT_VALUES VALUES ('张三', 1234.565, 7, NULL, ?, ?)");
    q.addBindValue(png);
    q.addBindValue(QString(2000, QChar(0x6C49)));  // 4000 GBK bytes
    ASSERT_TRUE(q.exec());
    rt.SetDefaultDataSet(Query("V", "SELECT * FROM QX_RT_VALUES"));
    rt.SetData() << "SetDataSet(M,V)";
    // Blanks and tabs are dropped from the reference and its case is ignored, so "@ m\t.NA ME"
    // reads the same field as @M.NAME.
    ASSERT_TRUE(Load(Template({{"@ m\t.NA ME", "@X.NAME", "@M.AM.OUNT", "@M.AMOUNT", "@M.AMOUNT", "@M.EMPTYVAL"},
                               {"@M.QTY", "@M.PIC", "@M.LONGTEXT"}},
                              1037, [](TReportModel& m) {
                                  // AMOUNT is 1234.565. Two decimals round it up to 1,234.57, the
                                  // amount in words rounds the same way to 伍角柒分, and without a
                                  // format the value is printed unrounded. The format on EMPTYVAL
                                  // must not turn a missing value into 0.00.
                                  m.Line(0)->Cell(2)->SetDispFormat("#,##0.00");
                                  m.Line(0)->Cell(3)->SetDispFormat("大写金额");
                                  m.Line(0)->Cell(5)->SetDispFormat("0.00");
                              })));
    ASSERT_EQ(rt.BuildReport(), 1);
    const TReportTemplate page = Read(rt.Pages()[0]);
    EXPECT_EQ(Text(page, 0, 0), "张三");  // blanks, tabs and case in the alias
    EXPECT_EQ(Text(page, 0, 1), "张三");  // an alias not bound: the default dataset
    EXPECT_EQ(Text(page, 0, 2), "1,234.57");
    EXPECT_EQ(Text(page, 0, 3), "壹仟贰佰叁拾肆元伍角柒分");
    EXPECT_EQ(Text(page, 0, 4), "1234.565");
    EXPECT_EQ(Text(page, 0, 5), "");  // no value
    EXPECT_EQ(Text(page, 1, 0), "7");
    // A picture field fills the cell's picture and leaves its text empty.
    EXPECT_EQ(Text(page, 1, 1), "");
    EXPECT_TRUE(page.Lines[1]->Cell(1)->HasPicture());
    EXPECT_EQ(page.Lines[1]->Cell(1)->Picture().size(), QSize(6, 4));
    EXPECT_EQ(Text(page, 1, 2), QString(1500, QChar(0x6C49)));  // cut at 3000 bytes, between characters
}

// Filled texts are held to the stream's bytes: plain ASCII and ideographs
// as they are when short enough, anything else through GBK.
TEST(FilledTextCap, CutsOnCharacterBoundaries) {
    // An ideograph or a full-width comma takes two bytes, an ASCII letter one. 汉字abc needs 4 + 3 =
    // 7 bytes and at 6 loses the c; 汉字 at 3 keeps one character, as half of the second is never
    // written. é has a two-byte GBK code and survives, while the ligature ﬀ has none and becomes
    // "?" although there is room.
    const struct { const char* text; int bytes; const char* kept; } cases[] = {
        {"汉字abc", 7, "汉字abc"}, {"汉字abc", 6, "汉字ab"}, {"汉字", 3, "汉"},       {"a汉", 2, "a"},
        {"全角，逗号", 6, "全角，"}, {"全角，逗号", 5, "全角"},  {"é汉", 4, "é汉"},      {"ﬀ汉", 10, "?汉"},
        {"", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CapGbkText(QString::fromUtf8(c.text), c.bytes), QString::fromUtf8(c.kept)) << c.text << " " << c.bytes;
}

TEST_F(CellValueTest, AFieldTheDatasetLacksReachesTheCaller) {
    Clients(1);
    rt.SetDefaultDataSet(Query("C", "SELECT * FROM QX_RT_CLIENT"));
    // Neither alias is bound, so the references fall back to the default dataset, which has no
    // such field. A reference without a field name raises the same exception.
    for (const char* cell : {"@M.NO_SUCH", "@M", "#D.NO_SUCH", "#D"}) {
        ASSERT_TRUE(Load(Template({{QString::fromUtf8(cell)}})));
        EXPECT_THROW(rt.BuildReport(), EDatabaseError) << cell;
    }
}

TEST_F(CellValueTest, NoDatasetPrintsNothing) {
    // The template has a master reference, a detail line and a footer, but no dataset behind them.
    // Without AddSpace that means no page and a message; with it, one page whose detail line is
    // blank down to the serial number.
    ASSERT_TRUE(Load(Template({{"@M.NAME"}, {"<序号>", "#D.NAME"}, {"尾"}})));
    EXPECT_EQ(rt.BuildReport(), 0);
    EXPECT_EQ(messages->Texts(), QStringList{"没有数据记录"});
    rt.SetAddSpace(true);
    messages->Clear();
    ASSERT_EQ(rt.BuildReport(), 1);
    const TReportTemplate page = Read(rt.Pages()[0]);
    EXPECT_EQ(Text(page, 0, 0), "");
    EXPECT_EQ(Text(page, 1, 0), "");
    EXPECT_TRUE(messages->entries.isEmpty());
}

// ---- pagination -------------------------------------------------------------------------

// Header "<单位名称>" (20 px); detail serial, name, amount (20 px); running
// footer page number and page sum (20 px); closing footer adds the total
// line (40 px). A page of height 175 + 20 k holds k records above the
// running footer and k - 1 above the closing one.
struct PageCase {
    int rows;
    bool addSpace;
    bool footers;
    // Sets the page height: with footers, 3 gives 175 + 60 = 235. Zero also takes half a line off,
    // giving 165, so that not even one record fits.
    int capacity;
    const char* pages;  // serials per page, "_" a blank line, "|" between pages
    bool noRecords;     // the build ended with "没有数据记录"
};

// With capacity 3 the closing page holds 2 records. Six records fill page one with 1,2,3; the
// remaining three would fit above a running footer but not above the closing one, so 6 moves to a
// third page. AddSpace then fills the last page with blanks up to what it can hold: 2 lines with
// footers, 3 without.
const PageCase kPageCases[] = {
    {7, false, true, 3, "1,2,3|4,5,6|7", false},
    {6, false, true, 3, "1,2,3|4,5|6", false},
    {3, false, true, 3, "1,2|3", false},  // the closing footer does not fit: the last record moves alone
    {2, false, true, 3, "1,2", false},
    {1, false, true, 3, "1", false},
    {0, false, true, 3, "", true},
    {0, true, true, 3, "_,_", false},
    {1, true, true, 3, "1,_", false},
    {2, true, true, 3, "1,2", false},
    {3, true, true, 3, "1,2|3,_", false},
    {4, true, true, 3, "1,2,3|4,_", false},
    {5, false, false, 2, "1,2|3,4|5", false},  // the detail line last
    {4, false, false, 2, "1,2|3,4", false},
    {1, true, false, 3, "1,_,_", false},
    {3, false, true, 0, "", true},  // a detail line taller than the page
    {1, false, true, 0, "", true},
    {2, false, true, 1, "1", true},  // the closing footer fits below no record
};

using PaginationTest = RunTimeTest;

TEST_F(PaginationTest, RecordsOverPages) {
    Clients(7);
    const TReportPage margins;
    for (const PageCase& c : kPageCases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, capacity " << c.capacity << (c.addSpace ? ", AddSpace" : "")
                                        << (c.footers ? "" : ", no footers"));
        Rows rows = {{"<单位名称>"}, {"<序号>", "[名称]", "[金额]"}};
        if (c.footers) rows.insert(rows.end(), {{"<PAGENUM/>", "<SUMPAGE(3)>"}, {"合计", "<SUM(3)>"}});
        const int footer = c.footers ? kLine : 0;
        // Margins, header, running footer and the records. Without footers nothing is kept back at
        // the bottom, so capacity 2 gives 155 + 40 = 195.
        const int height = kTop + kBottom + kLine + footer + kLine * c.capacity - (c.capacity == 0 ? kLine / 2 : 0);
        ASSERT_TRUE(Load(Template(rows, height)));
        // Only the names are cleared; the datasets of earlier cases live on in `owned`, so the
        // report's pointers to them are still valid until the new lines are bound.
        datasets.clear();
        Query("Form.Query", QStringLiteral("SELECT * FROM QX_RT_CLIENT WHERE QTY <= %1 ORDER BY QTY").arg(c.rows));
        rt.FreeDataSets();
        rt.SetData() = QStringList{"SetDataSet(D,Form.Query);", "SETVARVALUE(单位名称,公司)"};
        rt.SetAddSpace(c.addSpace);
        messages->Clear();

        const int count = rt.BuildReport();
        QStringList pages;
        for (int p = 0; p < rt.Pages().size(); ++p) {
            const TReportTemplate page = Read(rt.Pages()[p]);
            const int end = page.Page.DetailEndLine;
            // A build that ends with "没有数据记录" never reaches its closing footer, so its last stored
            // page has the one-line running footer like the others.
            const bool last = p == rt.Pages().size() - 1 && !c.noRecords;
            QStringList serials;
            for (int l = 1; l < end; ++l) serials << (Text(page, l, 0).isEmpty() ? "_" : Text(page, l, 0));
            pages << serials.join(',');
            EXPECT_EQ(Text(page, 0, 0), "公司");
            // The running footer is one line; the closing one adds the total line.
            EXPECT_EQ(int(page.Lines.size()) - end, c.footers ? (last ? 2 : 1) : 0) << "page " << p + 1;
            if (c.footers) {
                // Every page shows the final page count, even the first, so the count has to be
                // known before pages are stored.
                EXPECT_EQ(Text(page, end, 0), QStringLiteral("第 %1/%2 页").arg(p + 1).arg(count));
            }
        }
        EXPECT_EQ(pages.join('|'), c.pages);
        EXPECT_EQ(count, rt.Pages().size());
        EXPECT_EQ(messages->Texts(), c.noRecords ? QStringList{"没有数据记录"} : QStringList());
    }
}

TEST_F(PaginationTest, HeaderLinesOnlyMakeOnePage) {
    Clients(5);
    rt.SetDefaultDataSet(Query("C", "SELECT * FROM QX_RT_CLIENT"));
    // No cell refers to a detail field, so the five records do not multiply any line. {客户} takes
    // the first record, and DetailEndLine is the number of lines, 3.
    ASSERT_TRUE(Load(Template({{"标题"}, {"{客户}"}, {"<PAGENUM>"}})));
    EXPECT_EQ(rt.BuildReport(), 1);
    const TReportTemplate page = Read(rt.Pages()[0]);
    EXPECT_EQ(page.Page.DetailEndLine, 3);
    EXPECT_EQ(Text(page, 1, 0), "客户1");
    EXPECT_EQ(Text(page, 2, 0), "第 1 页");
}

TEST_F(PaginationTest, TheCountingBuildLeavesTheStoredPagesToTheStoringOne) {
    Clients(9);
    rt.SetDefaultDataSet(Query("C", "SELECT * FROM QX_RT_CLIENT"));
    // Two records a page: five pages.
    ASSERT_TRUE(Load(Template({{"<序号>", "[名称]"}, {"<PAGENUM->", "<PAGENUM/>", "<PAGENUM>"}},
                              kTop + kBottom + kLine + 2 * kLine)));
    // The first pass counts pages and stores none. Its result is handed to the second pass, which
    // needs it for texts such as 第 2/5 页.
    EXPECT_EQ(rt.BuildPages(false, 0), 5);
    EXPECT_TRUE(rt.Pages().isEmpty());
    EXPECT_EQ(rt.CurrentPage(), 5);
    std::vector<int> stored;
    rt.OnPageStored = [&](int page) { stored.push_back(page); };
    EXPECT_EQ(rt.BuildPages(true, 5), 5);
    EXPECT_EQ(stored, (std::vector<int>{1, 2, 3, 4, 5}));
    // Nine, not eighteen: the serial number starts again with each pass.
    EXPECT_EQ(rt.SerialNumber(), 9);
    const TReportTemplate second = Read(rt.Pages()[1]);
    EXPECT_EQ(Text(second, 2, 0), "第 5-2 页");  // the page count first
    EXPECT_EQ(Text(second, 2, 1), "第 2/5 页");
    EXPECT_EQ(Text(second, 2, 2), "第 2 页");
    // Pages are numbered from 1. With two records a page, page 3 starts at serial 5, and its lines
    // are laid out again on loading, so the second one starts at 77 + 20.
    ASSERT_TRUE(rt.LoadPage(3));
    EXPECT_EQ(rt.PageLines()[0]->Cell(0)->CellText(), "5");
    EXPECT_EQ(rt.PageLines()[1]->LineTop(), kTop + kLine);
    EXPECT_FALSE(rt.LoadPage(6));
}

// ---- sums and page items -------------------------------------------------------------------

struct SumCase {
    const char* cell;
    const char* format;
    // The text expected in the cell. A sum that cannot be worked out gives 0 for SUM and nothing
    // for SUMPAGE, and a page sum of zero is blank even with a format.
    const char* text;
    // The message expected, or null for none. A zero among the column numbers brings a message but
    // the rest is still added up, so 0+1 gives 111.
    const char* prompt;
};

// Five columns summed over (1, 2, 0.1, 4, 5), (10, 20, 0.2, 40, 50),
// (100, 200, 0.3, 400, 500): 111, 222, 0.6, 444, 555.
const SumCase kSumCases[] = {
    {"<SUM(3+4)>", "", "444.6", nullptr},
    {"<SUM(5-2+1)>", "", "444", nullptr},
    {"<SUM( 1 + 2 )>", "", "333", nullptr},
    {"<SUM(3)>", "0.00", "0.60", nullptr},
    {"<SUMPAGE(3)>", "#,##0.000", "0.600", nullptr},
    {"<SUM(1)>", "大写金额", "壹佰壹拾壹元整", nullptr},
    {"<SUM(2-2)>", "", "0", nullptr},
    {"<SUMPAGE(2-2)>", "0.00", "", nullptr},
    {"<SUM(3+x)>", "", "0", "统计时发生错误，请检查`SumAll()设置是否正确"},
    {"<SUMPAGE(3+x)>", "", "", "统计时发生错误，请检查`Sumpage()设置是否正确"},
    {"<SUM(99)>", "", "0", "统计时发生错误，请检查`SumAll()设置是否正确"},
    {"<SUM(6)>", "", "0", "统计时发生错误，请检查`SumAll()设置是否正确"},
    {"<SUM(3>", "", "0", "统计时发生错误，请检查`SumAll()设置是否正确"},
    {"<SUM()>", "", "0", "统计时发生错误，请检查`SumAll()设置是否正确"},
    {"<SUM(-1)>", "", "0", "统计时发生错误，请检查`SumAll()设置是否正确"},
    {"<SUM(0)>", "", "0", "模板中`SumAll()括号内参数不应为零"},
    {"<SUM(0+1)>", "", "111", "模板中`SumAll()括号内参数不应为零"},
    {"<SUMPAGE(1-0)>", "", "111", "模板中`Sumpage()括号内参数不应为零"},
};

using SumTest = RunTimeTest;

TEST_F(SumTest, ExpressionsOverTheDetailCells) {
    Exec("CREATE TABLE QX_RT_SUMS (A INTEGER, B REAL, C REAL, D REAL, E INTEGER, N INTEGER)");
    Exec("INSERT INTO QX_RT_SUMS VALUES (1, 2, 0.1, 4, 5, 1), (10, 20, 0.2, 40, 50, 2), (100, 200, 0.3, 400, 500, 3)");
    rt.SetDefaultDataSet(Query("S", "SELECT * FROM QX_RT_SUMS ORDER BY N"));
    for (const SumCase& c : kSumCases) {
        SCOPED_TRACE(testing::Message() << c.cell << " " << c.format);
        // Columns are numbered from 1 in the expression: 5-2+1 is 555 - 222 + 111 = 444. The
        // column sums are taken from the detail cells, not from the dataset.
        ASSERT_TRUE(Load(Template({{"#D.A", "#D.B", "#D.C", "#D.D", "#D.E"}, {QString::fromUtf8(c.cell)}}, 1037,
                                  [&](TReportModel& m) { m.Line(1)->Cell(0)->SetDispFormat(QString::fromUtf8(c.format)); })));
        messages->Clear();
        ASSERT_EQ(rt.BuildReport(), 1);
        EXPECT_EQ(Text(Read(rt.Pages()[0]), 3, 0), QString::fromUtf8(c.text));
        EXPECT_EQ(messages->Texts(), c.prompt ? QStringList{QString::fromUtf8(c.prompt)} : QStringList());
        ASSERT_EQ(rt.Totals().size(), 5u);
        // Held as exact money: adding 0.1, 0.2 and 0.3 as doubles does not give exactly 0.6.
        EXPECT_EQ(rt.Totals()[2], Money::FromText("0.6"));
    }
}

TEST_F(SumTest, PageSumsPerPageTotalsOnTheLastPage) {
    Clients(5);
    rt.SetDefaultDataSet(Query("C", "SELECT * FROM QX_RT_CLIENT ORDER BY QTY"));
    // Two records a page above the running footer, one above the closing.
    const int height = kTop + kBottom + kLine + 2 * kLine;
    // The height is 195, which leaves 40 for records above the running footer and 20 above the
    // closing one. The five records fall as 1,2 then 3,4 then 5, with page sums 0.3, 0.7 and 0.5.
    ASSERT_TRUE(Load(Template({{"[金额]", "#D.QTY"}, {"<SUMPAGE(1)>", "<PAGENUM>"}, {"<SUM(1+2)>"}}, height)));
    ASSERT_EQ(rt.BuildReport(), 3);
    const TReportTemplate p1 = Read(rt.Pages()[0]), p2 = Read(rt.Pages()[1]), p3 = Read(rt.Pages()[2]);
    EXPECT_EQ(Text(p1, 2, 0), "0.3");
    EXPECT_EQ(Text(p2, 2, 0), "0.7");
    EXPECT_EQ(Text(p3, 1, 0), "0.5");
    EXPECT_EQ(Text(p3, 2, 0), "16.5");  // 1.5 + 15 over all five
    EXPECT_EQ(p1.Lines.size(), 3u);      // no total before the last page
    EXPECT_EQ(Text(p2, 2, 1), "第 2 页");
}

// ---- the page streams -------------------------------------------------------------------------

using PageStreamTest = RunTimeTest;

TEST_F(PageStreamTest, PagesCarryTheirTextsEmptyFormatsAndThePaper) {
    Clients(3);
    rt.SetDefaultDataSet(Query("C", "SELECT * FROM QX_RT_CLIENT ORDER BY QTY"));
    ASSERT_TRUE(Load(Template({{"标题", "<PAGENUM/>"}, {"<序号>", "[金额]"}, {"<SUM(2)>"}}, 1037, [](TReportModel& m) {
        m.SetPaper(256, 2, 1400, 2100);
        m.SetMargins(15, 25, 12, 18);
        m.Line(0)->Cell(0)->SetDispFormat("0.00");
        m.Line(1)->Cell(1)->SetDispFormat("0.00");
        m.Line(2)->Cell(0)->SetDispFormat("0.00");
    })));
    ASSERT_EQ(rt.BuildReport(), 1);
    const QByteArray first = rt.Pages()[0];
    const TReportTemplate page = Read(first);
    EXPECT_EQ(page.Page.PaperSize, 256);
    EXPECT_EQ(page.Page.Orientation, 2);
    EXPECT_EQ(page.Page.PaperLength, 1400);
    EXPECT_EQ(page.Page.PaperWidth, 2100);
    EXPECT_EQ(page.Page.TopMarginMM, 25);
    EXPECT_EQ(page.Page.DetailEndLine, 4);
    EXPECT_EQ(Text(page, 0, 1), "第 1/1 页");
    EXPECT_EQ(Text(page, 1, 1), "0.10");
    EXPECT_EQ(Text(page, 3, 1), "0.30");
    EXPECT_EQ(Text(page, 4, 0), "0.60");
    // Formats are applied while the page is filled and then left out of it, so 0.10 is stored as
    // finished text and reading the page back cannot format it again.
    for (const auto& line : page.Lines)
        for (const auto& c : line->Cells()) EXPECT_TRUE(c->DispFormat().isEmpty());
    // The template keeps its formats for the next build; a held page stays.
    EXPECT_EQ(rt.TemplateLines()[2]->Cell(0)->DispFormat(), "0.00");
    // The second build must give the same bytes, which shows that the first one left nothing
    // behind in the template.
    ASSERT_EQ(rt.BuildReport(), 1);
    EXPECT_EQ(Text(Read(first), 4, 0), "0.60");
    EXPECT_EQ(rt.Pages()[0], first);
}

TEST_F(PageStreamTest, MergesStayWithinTheirLinesSet) {
    Clients(3);
    rt.SetDefaultDataSet(Query("C", "SELECT * FROM QX_RT_CLIENT ORDER BY QTY"));
    // Header lines 0-1 merged; line 2 owns a cell of the detail line 3; the
    // footer lines 4-5 merged.
    const int height = kTop + kBottom + 3 * kLine + 2 * kLine + 2 * kLine;
    // The height leaves 40 pixels for records after three header and two footer lines, so three
    // records need two pages.
    ASSERT_TRUE(Load(Template({{"表头"}, {""}, {"跨"}, {""}, {"<PAGENUM>"}, {""}}, height, [](TReportModel& m) {
        m.Line(0)->Cell(0)->AddSlave(m.Line(1)->Cell(0));
        m.Line(2)->Cell(0)->AddSlave(m.Line(3)->Cell(0));
        m.Line(3)->Cell(0)->SetCellText("[名称]");  // a stream may give a slave a text
        m.Line(4)->Cell(0)->AddSlave(m.Line(5)->Cell(0));
    })));
    ASSERT_EQ(rt.BuildReport(), 2);
    for (const QByteArray& bytes : rt.Pages()) {
        const TReportTemplate page = Read(bytes);
        EXPECT_EQ(page.Lines[0]->Cell(0)->SlaveCells().size(), 1);
        // The detail line is repeated for each record, so a merge that reaches into it from the
        // header is cut on the page: the owner has no slaves and the record's cell stands alone.
        // Merges within the header or within the footer are repeated on both pages.
        EXPECT_TRUE(page.Lines[2]->Cell(0)->SlaveCells().isEmpty());
        EXPECT_FALSE(page.Lines[3]->Cell(0)->IsSlave());
        const int footer = page.Page.DetailEndLine;
        EXPECT_EQ(page.Lines[size_t(footer)]->Cell(0)->SlaveCells().size(), 1);
    }
    // The template's own merges are untouched.
    EXPECT_EQ(rt.TemplateLines()[2]->Cell(0)->SlaveCells().size(), 1);
}

}  // namespace
