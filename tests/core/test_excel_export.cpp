/*
 * Checks the spreadsheet export at two levels. The layout tests look at the rows as plain data,
 * before a file exists: where titles, header, records and footers land and what kind each cell
 * has. The export tests run the whole path into a temporary folder, with the program that would
 * open the workbook replaced by a recorder, and read the written file back. Refused and failed
 * exports are expected to end in EAbort with a prompt that names the cause. Both levels share a
 * fixture with a two-record table and an open data set over it.
 */
#include "TestSupport.h"
#include "XlsxReadBack.h"

#include "core/QXExcelUnit.h"
#include "core/RunContext.h"
#include "platform/Exceptions.h"
#include "platform/db/DataSet.h"

#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <tuple>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

struct Column { const char* field; const char* caption; };

// A column with an empty field name is allowed and stands for one that has a caption but no data.
TFieldsDataArray Columns(std::initializer_list<Column> list) {
    TFieldsDataArray a(int(list.size()));
    int i = 0;
    for (const Column& c : list) a[i++] = Desc(c.field, c.caption);
    return a;
}

// The value comes first and the title second: {"张三", "经手人"} shows 张三 under the title 经手人. Swapping
// them still compiles.
struct Entry { const char* value; const char* title; };

TExcelFieldArray Entries(std::initializer_list<Entry> list) {
    TExcelFieldArray a(int(list.size()));
    int i = 0;
    for (const Entry& e : list) {
        a[i].FieldName = e.value;
        a[i++].Title = e.title;
    }
    return a;
}

// The search does not stop at the first row with the number, since a title row and the header can
// share one. Null means that no cell was produced, which differs from a cell of kind Empty. The
// pointer is valid as long as the rows are.
const TExcelCell* CellAt(const std::vector<TExcelRow>& rows, int row, int column) {
    for (const TExcelRow& r : rows)
        if (r.Row == row)
            for (const TExcelCell& c : r.Cells)
                if (c.Column == column) return &c;
    return nullptr;
}

// Two records over every field kind: a code with leading zeros, a text with
// blanks around it, money, a count and a date; the second has gaps.
class ExcelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QXFun::ExecSql(t.Name(),
                                   "CREATE TABLE QX_EXPORT (CODE VARCHAR(20), NAME VARCHAR(20), AMOUNT REAL, "
                                   "QTY INTEGER, DAY DATETEXT)"));
        ASSERT_TRUE(QXFun::ExecSql(t.Name(), "INSERT INTO QX_EXPORT VALUES ('00001234', ' 张三 ', 12.5, 3, '2026-01-02')"));
        ASSERT_TRUE(QXFun::ExecSql(t.Name(), "INSERT INTO QX_EXPORT VALUES ('110101199001011234', NULL, NULL, 7, NULL)"));
        ds.SetDatabaseName(t.Name());
        // The insertion order fixes which record is which; the tests address them by sheet row.
        ds.SetSQLText("SELECT * FROM QX_EXPORT ORDER BY rowid");
        ds.Open();
    }
    // Declared before the data set, so that the data set is destroyed first, while its database
    // still exists.
    TestDatabase t;
    db::DataSet ds;
};

using ExcelLayout = ExcelFixture;

}  // namespace

// ---- the sheet as data -------------------------------------------------------------

TEST(ExcelTextRule, KeepsLongCodesAsText) {
    // Nine digits need the text format and eight do not. With a decimal point, ten characters
    // still pass as a number and twelve do not.
    const struct { const char* value; bool text; } cases[] = {
        {"110101199001011234", true},  // identity number
        {"123456789", true},           // 9-digit code
        {"1234567890", true},
        {"1234567.89", false},  // 10 characters with a decimal point
        {"12345678.901", true},
        {"12345678", false},
        {"00001234", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ExcelNeedsTextFormat(c.value), c.text) << c.value;
}

// Every character a cell can hold arrives; those XML cannot carry stay
// visible as U+FFFD instead of cutting the text; an over-long text is cut
// at the cell limit, never inside a surrogate pair.
TEST(ExcelCellText, ReplacesWhatXmlCannotCarryAndCutsAtTheLimit) {
    const QChar r = QChar::ReplacementCharacter;
    const QString emoji = QStringLiteral("😀");
    // An emoji takes two UTF-16 units. Behind 32766 letters it would end at 32768, one beyond the
    // limit of 32767, and a plain cut would keep half of it; so it goes entirely and 32766 letters
    // remain.
    const struct { QString text; QString expected; bool cut; } cases[] = {
        {QStringLiteral("前") + QChar(0) + QStringLiteral("后"), QStringLiteral("前") + r + QStringLiteral("后"), false},
        {QString("a") + QChar(0x01) + "b" + QChar(0x1f) + QChar(0x0b) + QChar(0x0c), QString("a") + r + "b" + r + r + r, false},
        {QStringLiteral("列1\t列2\r\n第二行"), QStringLiteral("列1\t列2\r\n第二行"), false},
        {QString("x") + QChar(0xD800) + "y" + QChar(0xDC00), QString("x") + r + "y" + r, false},  // lone surrogates
        {QString("x") + QChar(0xFFFE) + QChar(0xFFFF), QString("x") + r + r, false},
        {emoji + QStringLiteral("字"), emoji + QStringLiteral("字"), false},
        {QString(kExcelCellLimit, 'a'), QString(kExcelCellLimit, 'a'), false},
        {QString(kExcelCellLimit + 1, 'a'), QString(kExcelCellLimit, 'a'), true},
        {QString(kExcelCellLimit - 1, 'a') + emoji, QString(kExcelCellLimit - 1, 'a'), true},
        {QString(40000, QChar(u'字')), QString(kExcelCellLimit, QChar(u'字')), true},
    };
    for (const auto& c : cases) {
        // Starts with the wrong answer, so the check fails unless the function sets the flag in
        // both directions.
        bool cut = !c.cut;
        EXPECT_EQ(ExcelCellText(c.text, &cut), c.expected) << c.text.left(20).toStdString();
        EXPECT_EQ(cut, c.cut) << c.text.left(20).toStdString();
    }
}

TEST_F(ExcelLayout, SerialColumnPrecedesTheCaptions) {
    const auto rows = ExcelRows(ds, true, Columns({{"CODE", "编号"}, {"NAME", "姓名"}, {"QTY", "数量"}}), {}, {});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Role, TExcelRowRole::Header);
    EXPECT_EQ(rows[0].Row, 1);
    QStringList header;
    // Column and text are joined, so one comparison covers the place as well as the order of the
    // captions.
    for (const TExcelCell& c : rows[0].Cells) header << QString::number(c.Column) + ":" + c.Text;
    EXPECT_EQ(header, (QStringList{"1:序号", "2:编号", "3:姓名", "4:数量"}));
    for (int serial : {1, 2}) {
        const TExcelCell* c = CellAt(rows, 1 + serial, 1);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->Kind, TExcelCellKind::Number);
        EXPECT_EQ(c->Number, serial);
        // The serial number takes column 1 and moves the third caption, the count, to column 4.
        EXPECT_EQ(CellAt(rows, 1 + serial, 4)->Number, serial == 1 ? 3 : 7);
    }

    // Without serial numbers the same field starts in column 1.
    const auto plain = ExcelRows(ds, false, Columns({{"CODE", "编号"}}), {}, {});
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(CellAt(plain, 1, 1)->Text, "编号");
    EXPECT_EQ(CellAt(plain, 2, 1)->Text, "00001234");
}

TEST_F(ExcelLayout, HeaderRowFollowsTheTitleBlock) {
    using Placed = std::tuple<int, int, QString>;  // row, column, text
    // An entry's place in the list is its column. A titled entry puts its title in row 1 and its
    // value in row 2, an untitled one its value in row 1. An entry without a value is left out but
    // keeps its column, so 李四 stands in column 2.
    const struct {
        TExcelFieldArray titles;
        int header;
        std::vector<Placed> cells;
    } cases[] = {
        {{}, 1, {}},
        {Entries({{"2026年1月", ""}}), 2, {{1, 1, "2026年1月"}}},
        {Entries({{"张三", "经手人"}}), 3, {{1, 1, "经手人"}, {2, 1, "张三"}}},
        {Entries({{"", "无值"}, {"李四", "经手人"}}), 3, {{1, 2, "经手人"}, {2, 2, "李四"}}},
        // The last entry decides: an untitled one after a titled one puts the
        // header into row 2, whose captions take the titled value's cell...
        {Entries({{"张三", "经手人"}, {"月报", ""}}), 2, {{1, 1, "经手人"}, {1, 2, "月报"}}},
        // ... but not the cells beyond the captions.
        {Entries({{"", ""}, {"", ""}, {"张三", "经手人"}, {"月报", ""}}), 2,
         {{1, 3, "经手人"}, {1, 4, "月报"}, {2, 3, "张三"}}},
        {Entries({{"月报", ""}, {"张三", "经手人"}}), 3, {{1, 1, "月报"}, {1, 2, "经手人"}, {2, 2, "张三"}}},
    };
    for (const auto& c : cases) {
        // Two captions cover columns 1 and 2. With the header in row 2, a titled value in column 1
        // gives way to the caption, while one in column 3 stays.
        const auto rows = ExcelRows(ds, false, Columns({{"CODE", "编号"}, {"NAME", "姓名"}}), c.titles, {});
        std::vector<Placed> titles;
        int header = 0;
        for (const TExcelRow& r : rows) {
            if (r.Role == TExcelRowRole::Header) header = r.Row;
            // Rows are told apart by role because a title row may have the same number as the
            // header.
            if (r.Role == TExcelRowRole::Title)
                for (const TExcelCell& cell : r.Cells) titles.emplace_back(r.Row, cell.Column, cell.Text);
        }
        EXPECT_EQ(header, c.header) << c.titles.size();
        EXPECT_EQ(titles, c.cells) << c.titles.size();
        // Whatever the title block looks like, the first record stands directly below the header.
        const TExcelCell* first = CellAt(rows, c.header + 1, 1);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->Text, "00001234");
    }
}

TEST_F(ExcelLayout, DataCellsFollowTheFieldKind) {
    // The last column has no field name; its cells come out empty, whereas a name the table lacks
    // is an error.
    TFieldsDataArray cols =
        Columns({{"CODE", "编号"}, {"NAME", "姓名"}, {"AMOUNT", "金额"}, {"QTY", "数量"}, {"DAY", "日期"}, {"", "备注"}});
    const auto rows = ExcelRows(ds, false, cols, {}, {});
    const struct { int row, column; TExcelCellKind kind; const char* text; double number; bool keep; } cases[] = {
        {2, 1, TExcelCellKind::Text, "00001234", 0, false},  // stays text: leading zeros kept
        {2, 2, TExcelCellKind::Text, "张三", 0, false},      // trimmed
        {2, 3, TExcelCellKind::Number, "", 12.5, false},
        {2, 4, TExcelCellKind::Number, "", 3, false},
        {2, 5, TExcelCellKind::Text, "2026-01-02", 0, true},
        {2, 6, TExcelCellKind::Empty, "", 0, false},  // no field name
        {3, 1, TExcelCellKind::Text, "110101199001011234", 0, true},
        {3, 2, TExcelCellKind::Empty, "", 0, false},  // NULL
        {3, 3, TExcelCellKind::Empty, "", 0, false},
        {3, 5, TExcelCellKind::Empty, "", 0, false},
    };
    for (const auto& c : cases) {
        const TExcelCell* cell = CellAt(rows, c.row, c.column);
        ASSERT_NE(cell, nullptr) << c.row << "," << c.column;
        EXPECT_EQ(cell->Kind, c.kind) << c.row << "," << c.column;
        // Both codes are text cells because the field is text. The flag marks those that also need
        // the text format: the identity number and the date, but not the short code.
        EXPECT_EQ(cell->KeepAsText, c.keep) << c.row << "," << c.column;
        // Text and number are compared just for their own kind; for an empty cell the kind says
        // enough.
        if (c.kind == TExcelCellKind::Text) {
            EXPECT_EQ(cell->Text, c.text) << c.row << "," << c.column;
        }
        if (c.kind == TExcelCellKind::Number) {
            EXPECT_EQ(cell->Number, c.number) << c.row << "," << c.column;
        }
    }
}

TEST_F(ExcelLayout, IntegersBeyondDoublePrecisionStayText) {
    // This is 2^53 + 1, the first whole number a double cannot hold. As a number cell it would
    // turn into 9007199254740992.
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "UPDATE QX_EXPORT SET QTY = 9007199254740993 WHERE QTY = 7"));
    // The data set has to be opened again to see the changed row.
    ds.Close();
    ds.Open();
    const auto rows = ExcelRows(ds, false, Columns({{"QTY", "数量"}}), {}, {});
    EXPECT_EQ(CellAt(rows, 2, 1)->Kind, TExcelCellKind::Number);
    const TExcelCell* big = CellAt(rows, 3, 1);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->Kind, TExcelCellKind::Text);
    EXPECT_EQ(big->Text, "9007199254740993");
}

TEST_F(ExcelLayout, FooterCellsGoBelowTheLastRecordFromColumnTwo) {
    // With serial numbers the entries start in column 2, so the fourth, which has no value, leaves
    // column 5 free and the fifth stands in column 6. A titled entry takes two rows, title above
    // value. "12.5" becomes a number, while "00001234" stays text and keeps its zeros.
    const auto footers = Entries({{"合计：", ""}, {"12.5", ""}, {"10", "数量"}, {"", "无值"}, {"00001234", ""}});
    const auto rows = ExcelRows(ds, true, Columns({{"CODE", "编号"}}), Entries({{"x", "标题"}}), footers);
    // Title rows 1 and 2, header 3, records 4 and 5: the footer starts at 6.
    const struct { int row, column; TExcelCellKind kind; const char* text; double number; } cases[] = {
        {6, 2, TExcelCellKind::Text, "合计：", 0},
        {6, 3, TExcelCellKind::Number, "", 12.5},
        {6, 4, TExcelCellKind::Text, "数量", 0},
        {7, 4, TExcelCellKind::Number, "", 10},
        {6, 6, TExcelCellKind::Text, "00001234", 0},
    };
    for (const auto& c : cases) {
        const TExcelCell* cell = CellAt(rows, c.row, c.column);
        ASSERT_NE(cell, nullptr) << c.row << "," << c.column;
        EXPECT_EQ(cell->Kind, c.kind) << c.row << "," << c.column;
        if (c.kind == TExcelCellKind::Text) {
            EXPECT_EQ(cell->Text, c.text);
        }
        if (c.kind == TExcelCellKind::Number) {
            EXPECT_EQ(cell->Number, c.number);
        }
    }
    EXPECT_EQ(CellAt(rows, 6, 5), nullptr);  // the entry without a value
    EXPECT_EQ(CellAt(rows, 7, 4 + 1), nullptr);
    // The titled entry makes the footer two rows high, so the last row is 7 and not 6.
    EXPECT_EQ(rows.back().Row, 7);
    EXPECT_EQ(rows.back().Role, TExcelRowRole::Footer);
}

TEST_F(ExcelLayout, WithoutTheSerialColumnEachFooterEntryStandsUnderItsOwnColumn) {
    const auto footers = Entries({{"合计：", ""}, {"12.5", ""}});
    for (bool serial : {false, true}) {
        SCOPED_TRACE(serial);
        const auto rows =
            ExcelRows(ds, serial, Columns({{"CODE", "编号"}, {"QTY", "数量"}}), {}, footers);
        // The footer shifts together with the captions, so a total remains under the column it
        // sums up.
        const int first = serial ? 2 : 1;
        // Header 1, records 2 and 3: the footer in row 4.
        EXPECT_EQ(CellAt(rows, 1, first + 1)->Text, "数量");
        const TExcelCell* caption = CellAt(rows, 4, first);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->Text, "合计：");
        const TExcelCell* total = CellAt(rows, 4, first + 1);
        ASSERT_NE(total, nullptr);
        EXPECT_EQ(total->Number, 12.5);
    }
}

TEST_F(ExcelLayout, UnknownFieldFailsBeforeAnyRow) {
    // Counts the rows handed to the callback. Zero shows that the field names are checked before
    // the first row goes out, and so before a writer would have begun a sheet.
    int handed = 0;
    EXPECT_THROW(BuildExcelRows(ds, false, Columns({{"CODE", "编号"}, {"NO_SUCH", "无"}}), {}, {},
                                [&](const TExcelRow&) { ++handed; }),
                 EDatabaseError);
    EXPECT_EQ(handed, 0);
}

// ---- the written workbook ------------------------------------------------------------

namespace {

// Adds the export object, a folder of its own for the files and a recorded opener. Setting
// openerWorks to false plays a machine without a spreadsheet program.
class ExcelExport : public ExcelFixture {
protected:
    void SetUp() override {
        ExcelFixture::SetUp();
        RunContext.TempFolder = out.path();
        // The lambda holds this fixture, so TearDown has to put the previous opener back before
        // the fixture is destroyed.
        previous = SetSpreadsheetOpener([this](const QString& path) {
            opened << path;
            return openerWorks;
        });
        excel.SetDataSet(&ds);
        excel.SetReportName("客户资料");
    }
    void TearDown() override { SetSpreadsheetOpener(std::move(previous)); }
    // Hidden files are listed too, so a partial file with a leading dot would also be noticed.
    QStringList FilesLeft() const { return QDir(out.path()).entryList(QDir::Files | QDir::Hidden); }
    // Exports and answers the prompt it ended with (empty when none).
    QString ExportExpectingPrompt(const TFieldsDataArray& cols) {
        EXPECT_THROW(excel.Export(cols, {}, {}), EAbort);
        // Takes the first prompt recorded. A test with several exports has to clear the recorder
        // in between, or it reads an old one.
        return rec->Texts().value(0);
    }

    QTemporaryDir out;
    ScopedRecorder rec;
    QStringList opened;
    bool openerWorks = true;
    TSpreadsheetOpener previous;
    TQXExcel excel;
};

}  // namespace

TEST_F(ExcelExport, WritesTheWorkbookAndOpensIt) {
    // The export walks all records from the first one; the record number checked below shows that
    // it comes back here.
    ds.Next();  // the user stands on the second record
    TFieldsDataArray cols = Columns({{"CODE", "编号"}, {"NAME", "姓名"}, {"AMOUNT", "金额"}});
    excel.SetID(true);
    // The titled entry takes rows 1 and 2, so the header is in row 3, the records in 4 and 5 and
    // the footer in 6. Column A holds the serial numbers, B to D the fields.
    excel.Export(cols, Entries({{"2026-01", "月份"}}), Entries({{"合计：", ""}, {"12.5", ""}}));

    EXPECT_TRUE(rec->entries.isEmpty());
    ASSERT_EQ(opened.size(), 1);
    const QString path = opened[0];
    EXPECT_EQ(path, excel.LastFileName());
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(out.path()).absoluteFilePath());
    EXPECT_TRUE(path.endsWith(".xlsx"));
    EXPECT_EQ(FilesLeft(), QStringList{QFileInfo(path).fileName()});  // no partial file beside it
    EXPECT_EQ(ds.RecNo(), 2);
    // Controls left disabled would no longer follow the data set after the export.
    EXPECT_FALSE(ds.ControlsDisabled());

    EXPECT_EQ(SheetName(path), "客户资料");
    const auto cells = SheetCells(path);
    const QList<int> formats = StyleFormats(path);
    // A text may be stored in the cell or in the shared table; either will do, as long as it is
    // not a number.
    auto text = [&](const char* ref) {
        const XlsxCell c = cells.value(ref);
        EXPECT_TRUE(c.type == "inlineStr" || c.type == "s") << ref << " " << c.type.toStdString();
        return c.value;
    };
    // A number cell has type "n" or none at all, because that is the default.
    auto number = [&](const char* ref) {
        const XlsxCell c = cells.value(ref);
        EXPECT_TRUE(c.type.isEmpty() || c.type == "n") << ref << " " << c.type.toStdString();
        return c.value.toDouble();
    };
    EXPECT_EQ(text("A1"), "月份");
    EXPECT_EQ(text("A2"), "2026-01");
    EXPECT_EQ(text("A3"), "序号");
    EXPECT_EQ(text("D3"), "金额");
    EXPECT_EQ(number("A4"), 1);
    EXPECT_EQ(text("B4"), "00001234");
    EXPECT_EQ(text("C4"), "张三");
    EXPECT_EQ(number("D4"), 12.5);
    EXPECT_EQ(number("A5"), 2);
    EXPECT_EQ(text("B5"), "110101199001011234");
    // A NULL field leaves no cell in the sheet, not even an empty one.
    EXPECT_FALSE(cells.contains("C5"));
    EXPECT_EQ(text("B6"), "合计：");
    EXPECT_EQ(number("C6"), 12.5);
    // The long code carries the text format "@" (built-in format 49); the
    // short one does not.
    EXPECT_EQ(formats.value(cells.value("B5").style), 49);
    EXPECT_NE(formats.value(cells.value("B4").style), 49);

    // A second export gets a file of its own; the first one stays. Its
    // header shares row 2 with a titled value beyond the captions.
    excel.Export(cols, Entries({{"", ""}, {"", ""}, {"", ""}, {"", ""}, {"张三", "经手人"}, {"月报", ""}}), {});
    ASSERT_EQ(opened.size(), 2);
    EXPECT_NE(opened[1], opened[0]);
    EXPECT_TRUE(QFile::exists(opened[0]));
    // Serial numbers are still switched on, so the captions fill A2 to D2. The untitled last entry
    // puts the header into row 2, and the fifth entry's value in E2 lies just beyond it.
    const auto second = SheetCells(opened[1]);
    EXPECT_EQ(second.value("E1").value, "经手人");
    EXPECT_EQ(second.value("F1").value, "月报");
    EXPECT_EQ(second.value("A2").value, "序号");
    EXPECT_EQ(second.value("D2").value, "金额");
    EXPECT_EQ(second.value("E2").value, "张三");
    EXPECT_EQ(second.value("B3").value, "00001234");
}

TEST_F(ExcelExport, RefusesWithoutSourceNameOrRows) {
    db::DataSet none;
    none.SetDatabaseName(t.Name());
    // A valid query with columns but no rows, so the data set is open and still has nothing to
    // export.
    none.SetSQLText("SELECT * FROM QX_EXPORT WHERE 0");
    none.Open();
    db::DataSet closed;
    // Each case breaks one condition and leaves the others fulfilled. A data set that was not
    // opened counts as no source, an open one without rows as no data, and a name of blanks as no
    // name.
    const struct { db::DataSet* source; const char* name; const char* prompt; } cases[] = {
        {nullptr, "客户资料", "没有数据源"},
        {&closed, "客户资料", "没有数据源"},
        {&ds, "   ", "没有报表名称"},
        {&none, "客户资料", "没有数据"},
    };
    for (const auto& c : cases) {
        rec->Clear();
        excel.SetDataSet(c.source);
        excel.SetReportName(c.name);
        EXPECT_EQ(ExportExpectingPrompt(Columns({{"CODE", "编号"}})), c.prompt);
    }
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(FilesLeft().isEmpty());
}

TEST_F(ExcelExport, RefusedSheetNameLeavesNothingBehind) {
    // Spreadsheet programs take at most 31 characters for a sheet name. The first name has 32, the
    // next two contain forbidden characters, and the last begins and ends with an apostrophe.
    for (const char* name : {"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二", "月/日", "[客户]", "'客户'"}) {
        rec->Clear();
        excel.SetReportName(name);
        EXPECT_EQ(ExportExpectingPrompt(Columns({{"CODE", "编号"}})), "请先安装电子表格软件才能将数据导出到电子表格中 ")
            << name;
    }
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(FilesLeft().isEmpty()) << FilesLeft().join(",").toStdString();
}

// A text with a NUL, control characters and more than a cell holds is
// written whole up to the limit; the user is told how many cells were cut.
TEST_F(ExcelExport, WritesEveryCharacterACellHoldsAndCountsTheCutCells) {
    const QString nul = QStringLiteral("张") + QChar(0) + QStringLiteral("三\x01丰");
    const QString longText = QString(40000, QChar(u'字'));
    // Quantity 7 is the second record, so these land in row 3 and the long name of the next
    // statement in row 2. That makes two over-long cells, A3 and B2.
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "UPDATE QX_EXPORT SET NAME = ?, CODE = ? WHERE QTY = 7", {nul, longText}));
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "UPDATE QX_EXPORT SET NAME = ? WHERE QTY = 3", {longText + "尾"}));
    ds.Close();
    ds.Open();
    excel.Export(Columns({{"CODE", "编号"}, {"NAME", "姓名"}}), {}, {});
    ASSERT_EQ(opened.size(), 1);
    // One prompt gives the sum over the sheet. Cut cells do not stop the export, so the workbook
    // is opened as usual.
    EXPECT_EQ(rec->Texts(), QStringList{"有2个单元格的内容超过了电子表格单元格能容纳的32767个字符,超出的部分没有导出"});
    const auto cells = SheetCells(opened[0]);
    const QChar r = QChar::ReplacementCharacter;
    // The NUL and the control character each become one replacement character, and the text behind
    // them survives.
    EXPECT_EQ(cells.value("B3").value, QStringLiteral("张") + r + QStringLiteral("三") + r + QStringLiteral("丰"));
    EXPECT_EQ(cells.value("A3").value, QString(kExcelCellLimit, QChar(u'字')));
    EXPECT_EQ(cells.value("B2").value, QString(kExcelCellLimit, QChar(u'字')));
    EXPECT_EQ(cells.value("A2").value, "00001234");
}

namespace {

// Files of the folder this process holds open, deleted ones included.
QStringList OpenFilesUnder(const QString& folder) {
    QStringList open;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        // readlink writes no terminating zero, so the returned length marks the end. It fails for
        // a descriptor closed since the listing, such as the one used for the listing itself.
        const ssize_t n = readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target - 1);
        if (n <= 0) continue;
        const QString path = QFile::decodeName(QByteArray(target, n));
        // The added slash keeps out a neighbouring folder whose name merely starts the same way.
        if (path.startsWith(folder + '/')) open << path;
    }
    return open;
}

}  // namespace

// A full disk while the rows are written, and one that cuts the sheet
// short while the workbook is put together (which the spreadsheet library
// does not notice), both end in the write error with its cause, and leave
// neither a file nor an open temporary file behind.
TEST_F(ExcelExport, FullDiskLeavesNoWorkbookAndNoOpenFile) {
    // The two records of the fixture make too small a sheet; three thousand more push it well past
    // the first limit below.
    ASSERT_TRUE(QXFun::ExecSql(t.Name(),
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                               "INSERT INTO QX_EXPORT (CODE, NAME, QTY) SELECT 'C' || i, '客户资料 ' || i, i FROM n"));
    ds.Close();
    ds.Open();
    const TFieldsDataArray cols = Columns({{"CODE", "编号"}, {"NAME", "姓名"}, {"QTY", "数量"}});
    // A trial run without a limit, to learn how large the unpacked sheet gets.
    excel.Export(cols, {}, {});
    ASSERT_EQ(opened.size(), 1);
    const qsizetype sheetSize = ZipEntry(opened[0], "xl/worksheets/sheet1.xml").size();
    // These two checks justify the limits. More than 100000 bytes of sheet cannot fit into 65536,
    // so the first limit strikes while rows are written. A workbook under half the sheet's size
    // fits below the second limit, so there just the unpacked sheet is cut short.
    ASSERT_GT(sheetSize, 100000);
    ASSERT_LT(QFileInfo(opened[0]).size(), sheetSize / 2);
    // Clears away the trial run, or its file and its entry would count as leftovers below.
    QFile::remove(opened[0]);
    opened.clear();

    // The limit applies to each file and stands in for a full disk. The second one is a single
    // byte short of the sheet, the smallest loss that has to be noticed.
    const struct { rlim_t limit; const char* prompt; } cases[] = {
        {64 * 1024, "Excel打开过程发生错误\n磁盘空间不足"},
        {rlim_t(sheetSize - 1), "Excel打开过程发生错误\n导出的文件没有完整写入磁盘,可能是磁盘空间不足"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        rec->Clear();
        {
            // Held in a block of its own, so that the checks and their output run without the
            // limit.
            FileSizeLimit full(c.limit);
            EXPECT_THROW(excel.Export(cols, {}, {}), EAbort);
        }
        EXPECT_EQ(rec->Texts(), QStringList{QString::fromUtf8(c.prompt)});
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_TRUE(FilesLeft().isEmpty()) << FilesLeft().join(",").toStdString();
        // A deleted file that is still open does not show in the folder but keeps its disk space,
        // hence the second look through the descriptors.
        EXPECT_TRUE(OpenFilesUnder(out.path()).isEmpty()) << OpenFilesUnder(out.path()).join(",").toStdString();
        EXPECT_FALSE(ds.ControlsDisabled());
    }
}

// The library frees a workbook whose writing fails at once but leaves its
// rows file open; that file is closed all the same.
TEST_F(ExcelExport, WorkbookThatCannotBeCreatedAtTheEndLeavesNoOpenFile) {
    bool blocked = false;
    // Moving through the records calls this during the export, when the partial file already
    // exists but the workbook has not been put together.
    ds.AfterScroll = [&](db::DataSet&) {
        if (blocked) return;
        const QStringList parts = QDir(out.path()).entryList({"*.xlsx.part"}, QDir::Files);
        // The partial file may not be there at the first move; the next one tries again.
        if (parts.size() != 1) return;
        // The file the workbook is to be written into becomes a folder.
        blocked = QFile::remove(out.filePath(parts[0])) && QDir(out.path()).mkdir(parts[0]);
    };
    const QString prompt = ExportExpectingPrompt(Columns({{"CODE", "编号"}}));
    // The handler refers to a local variable of this test, while the data set lives on until the
    // fixture is destroyed.
    ds.AfterScroll = nullptr;
    // Without this check the test could pass on some other error, with the file never replaced.
    ASSERT_TRUE(blocked);
    EXPECT_TRUE(prompt.startsWith("Excel打开过程发生错误\n")) << prompt.toStdString();
    EXPECT_TRUE(opened.isEmpty());
    // The list holds files and no folders, so the folder put in place by the handler does not
    // count.
    EXPECT_TRUE(FilesLeft().isEmpty()) << FilesLeft().join(",").toStdString();
    EXPECT_TRUE(OpenFilesUnder(out.path()).isEmpty()) << OpenFilesUnder(out.path()).join(",").toStdString();
}

// A folder the workbook cannot be written to is named with the cause, not
// taken for a missing spreadsheet program.
TEST_F(ExcelExport, UnwritableFolderIsNamedWithItsCause) {
    // This folder was never created. The second half uses one that exists but may not be written
    // to.
    RunContext.TempFolder = out.filePath("gone");
    EXPECT_EQ(ExportExpectingPrompt(Columns({{"CODE", "编号"}})),
              "导出的文件不能保存到文件夹“" + out.filePath("gone") + "”\n文件或文件夹不存在");

    RunContext.TempFolder = out.path();
    // The export runs under another user below, who needs access to the database and to the
    // folder. The write permission is taken away after this, since the call could grant it again.
    ShareWithAll(t.Root());
    ShareWithAll(out.path());
    ASSERT_TRUE(QFile::setPermissions(out.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    // Root may write regardless of permissions, so the case proves something just without root.
    // The outcome comes back as text, empty for success, and is checked outside.
    const QString fault = RunWithoutRoot([this]() -> QString {
        rec->Clear();
        try {
            excel.Export(Columns({{"CODE", "编号"}}), {}, {});
            // Reached when no abort came; the text then fails the check with a clear message.
            return "exported";
        } catch (const EAbort&) {
        }
        const QString expected = "导出的文件不能保存到文件夹“" + out.path() + "”\n没有访问权限";
        return rec->Texts() == QStringList{expected} ? QString() : "prompts: " + rec->Texts().join(" | ");
    });
    // The folder needs its write permission back so that it can be removed at the end.
    QFile::setPermissions(out.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
    EXPECT_TRUE(FilesLeft().isEmpty());
}

TEST_F(ExcelExport, MissingSpreadsheetProgramIsReported) {
    // The opener still receives the path but reports failure, so the prompt comes after the file
    // is written. Unlike the failures above, this one keeps the workbook.
    openerWorks = false;
    EXPECT_EQ(ExportExpectingPrompt(Columns({{"CODE", "编号"}})), "请先安装电子表格软件才能将数据导出到电子表格中 ");
    ASSERT_EQ(opened.size(), 1);
    // The workbook itself is complete.
    EXPECT_EQ(SheetCells(opened[0]).value("A2").value, "00001234");
}
