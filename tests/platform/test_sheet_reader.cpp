// The sheet readers: what a sheet's cells read as, in both formats, and
// that every bound and every broken file is refused with its line.
#include "SheetCheck.h"
#include "SheetFixtures.h"

#include "platform/sheet/CellText.h"
#include "platform/sheet/SheetReader.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <xlsxwriter.h>

using sheet::ESheetRefused;
using sheet::SheetTable;

namespace {

QString Fixture(const char* name) { return QStringLiteral(QX_SHEET_FIXTURES "/") + QLatin1String(name); }

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The refusal line, or "read" when the file was read.
QString Outcome(const QByteArray& bytes, const sheet::Limits& limits = sheet::Limits()) {
    try {
        sheet::ReadFirstSheetOf(bytes, limits);
        return QStringLiteral("read");
    } catch (const ESheetRefused& e) {
        return e.Message();
    }
}

// Row r, column c as the sheet shows it: -1 is the caption row.
struct CellCase {
    int row;
    int column;
    const char* text;
};

void ExpectCells(const SheetTable& t, const std::vector<CellCase>& cases, const char* what) {
    for (const CellCase& c : cases) {
        const QString actual = c.row < 0 ? t.Captions().value(c.column) : t.Text(c.row, c.column);
        EXPECT_EQ(actual.toStdString(), c.text) << what << " row " << c.row << " column " << c.column;
    }
}

// The cells that both formats hold alike: the workbook written by the
// spreadsheet writer here and the committed .xls from another writer.
const std::vector<CellCase> kKindCells = {
    {-1, 0, "客户编号"}, {-1, 1, "客户名称"}, {-1, 7, "公式"},
    {0, 0, "C001"}, {0, 1, "张三"},
    {0, 2, "13800138000"},           // a phone number stays whole
    {0, 3, "1980-02-29"},            // date format
    {0, 4, "2024-03-05 13:45"},      // date and time format
    {0, 5, "0.3"},                   // 0.1 + 0.2 at 15 digits
    {0, 6, "TRUE"}, {1, 6, "FALSE"},
    {0, 7, "2"},                     // a formula's cached value
    {1, 5, "1.23456789012346E+18"},
    {1, 7, "#DIV/0!"},
    {2, 0, ""}, {2, 1, ""},          // the blank row between
    {3, 0, ""}, {3, 1, "李四"}, {3, 4, "09:30"}, {3, 7, "TRUE"},
};

class XlsxFile {
public:
    XlsxFile() : m_path(m_dir.filePath(QStringLiteral("book.xlsx"))) {
        m_book = workbook_new(QFile::encodeName(m_path).constData());
        m_sheet = workbook_add_worksheet(m_book, nullptr);
    }
    ~XlsxFile() {
        if (m_book) workbook_close(m_book);
    }
    lxw_workbook* Book() { return m_book; }
    lxw_worksheet* Sheet() { return m_sheet; }
    lxw_format* NumberFormat(const char* code) {
        lxw_format* f = workbook_add_format(m_book);
        format_set_num_format(f, code);
        return f;
    }
    QString Close() {
        EXPECT_EQ(workbook_close(m_book), LXW_NO_ERROR);
        m_book = nullptr;
        return m_path;
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
};

void WriteKinds(XlsxFile& x) {
    lxw_worksheet* s = x.Sheet();
    const char* captions[] = {"客户编号", "客户名称", "电话", "生日", "登记时间", "金额", "是否", "公式"};
    for (int c = 0; c < 8; ++c) worksheet_write_string(s, 0, lxw_col_t(c), captions[c], nullptr);
    worksheet_write_string(s, 1, 0, "C001", nullptr);
    worksheet_write_string(s, 1, 1, "张三", nullptr);
    worksheet_write_number(s, 1, 2, 13800138000.0, nullptr);
    lxw_datetime birthday{1980, 2, 29, 0, 0, 0};
    worksheet_write_datetime(s, 1, 3, &birthday, x.NumberFormat("yyyy-mm-dd"));
    lxw_datetime stamp{2024, 3, 5, 13, 45, 0};
    worksheet_write_datetime(s, 1, 4, &stamp, x.NumberFormat("yyyy-mm-dd hh:mm"));
    worksheet_write_number(s, 1, 5, 0.1 + 0.2, nullptr);
    worksheet_write_boolean(s, 1, 6, 1, nullptr);
    worksheet_write_formula_num(s, 1, 7, "=1+1", nullptr, 2);
    worksheet_write_string(s, 2, 0, "C002", nullptr);
    worksheet_write_number(s, 2, 5, 1234567890123456789.0, nullptr);
    worksheet_write_boolean(s, 2, 6, 0, nullptr);
    worksheet_write_formula_str(s, 2, 7, "=1/0", nullptr, "#DIV/0!");
    worksheet_write_string(s, 4, 1, "李四", nullptr);
    lxw_datetime clock{1899, 12, 31, 9, 30, 0};
    worksheet_write_datetime(s, 4, 4, &clock, x.NumberFormat("hh:mm"));
    worksheet_write_formula_str(s, 4, 7, "=1>0", nullptr, "TRUE");
}

}  // namespace

TEST(SheetCells, BothFormatsReadCellKindsAlike) {
    XlsxFile x;
    WriteKinds(x);
    const SheetTable xlsx = sheet::ReadFirstSheet(x.Close());
    EXPECT_EQ(xlsx.RowCount(), 4);
    EXPECT_EQ(xlsx.ColumnCount(), 8);
    ExpectCells(xlsx, kKindCells, "xlsx");

    const SheetTable xls = sheet::ReadFirstSheet(Fixture("kinds.xls"));
    EXPECT_EQ(xls.RowCount(), 4);
    EXPECT_EQ(xls.ColumnCount(), 8);
    ExpectCells(xls, kKindCells, "xls");
}

TEST(SheetCells, TextsAreStoredAsGivenAndCaptionsNamedOrTakenFirst) {
    XlsxFile x;
    lxw_worksheet* s = x.Sheet();
    const QByteArray longCaption = QStringLiteral("客").repeated(40).toUtf8();
    worksheet_write_string(s, 0, 0, "名称", nullptr);
    worksheet_write_string(s, 0, 1, "名称", nullptr);
    // Column C has no caption.
    worksheet_write_string(s, 0, 3, longCaption.constData(), nullptr);
    worksheet_write_string(s, 1, 0, "'); DROP TABLE QX_CLIENT_TABLE;--", nullptr);
    worksheet_write_string(s, 1, 1, "=1+1", nullptr);
    worksheet_write_string(s, 1, 2, "无名", nullptr);
    lxw_rich_string_tuple red{workbook_add_format(x.Book()), const_cast<char*>("红色")};
    format_set_font_color(red.format, LXW_COLOR_RED);
    lxw_rich_string_tuple plain{nullptr, const_cast<char*>("客户")};
    lxw_rich_string_tuple* rich[] = {&red, &plain, nullptr};
    worksheet_write_rich_string(s, 1, 3, rich, nullptr);
    const SheetTable t = sheet::ReadFirstSheet(x.Close());

    EXPECT_EQ(t.Captions(), (QStringList{"名称", "名称", "F3", QString::fromUtf8(longCaption)}));
    EXPECT_EQ(t.ColumnOf(QStringLiteral("名称")), 0);
    ExpectCells(t, {{0, 0, "'); DROP TABLE QX_CLIENT_TABLE;--"}, {0, 1, "=1+1"}, {0, 2, "无名"}, {0, 3, "红色客户"}},
                "texts");
}

TEST(SheetCells, HeaderOnlyAndOneColumnSheets) {
    const SheetTable header = sheet::ReadFirstSheet(Fixture("header_only.xls"));
    EXPECT_EQ(header.Captions(), (QStringList{"客户编号", "客户名称"}));
    EXPECT_EQ(header.RowCount(), 0);

    const SheetTable one = sheet::ReadFirstSheetOf(PackageOf("<row><c t=\"inlineStr\"><is><t>编号</t></is></c></row>"
                                                             "<row><c><v>7</v></c></row>"));
    EXPECT_EQ(one.Captions(), QStringList{"编号"});
    ASSERT_EQ(one.RowCount(), 1);
    EXPECT_EQ(one.Text(0, 0), "7");
    EXPECT_EQ(one.Text(0, 1), "");
}

TEST(SheetCells, DatesOfThe1904SystemReadAsTheSameDays) {
    const SheetTable xls = sheet::ReadFirstSheet(Fixture("date1904.xls"));
    ExpectCells(xls, {{0, 0, "2024-03-05"}, {0, 1, "2024-03-05 08:05"}}, "xls");

    const double serial = QDate(1904, 1, 1).daysTo(QDate(2024, 3, 5));
    const QByteArray styles = "<styleSheet><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"yyyy/m/d\\ h:mm\"/>"
                              "</numFmts><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/></cellXfs>"
                              "</styleSheet>";
    const QByteArray rows = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>日期</t></is></c></row><row r=\"2\">"
                            "<c r=\"A2\" s=\"1\"><v>" + QByteArray::number(serial, 'f', 2) + "</v></c>"
                            "<c r=\"B2\" s=\"2\"><v>" + QByteArray::number(serial + 0.25, 'f', 2) + "</v></c></row>";
    const SheetTable xlsx = sheet::ReadFirstSheetOf(PackageOf(rows, QByteArray(), styles, "date1904=\"1\""));
    ExpectCells(xlsx, {{0, 0, "2024-03-05"}, {0, 1, "2024-03-05 06:00"}}, "xlsx");
}

TEST(SheetCells, PackageFormsThatWritersUse) {
    // Shared strings with rich runs and a phonetic run, cells and rows
    // without references, error and ISO date cells, a sparse row.
    const QByteArray strings = "<sst><si><t>编号</t></si><si><r><rPr/><t>王</t></r><r><t xml:space=\"preserve\"> 五</t>"
                               "</r><rPh><t>wang</t></rPh></si></sst>";
    const QByteArray rows = "<row><c t=\"s\"><v>0</v></c><c t=\"inlineStr\"><is><t>名称</t></is></c><c t=\"inlineStr\">"
                            "<is><t>日期</t></is></c></row>"
                            "<row><c t=\"e\"><v>#N/A</v></c><c t=\"s\"><v>1</v></c><c t=\"d\"><v>2024-03-05T00:00:00</v></c></row>"
                            "<row r=\"5\"><c r=\"C5\" t=\"d\"><v>2024-03-05T13:45:10</v></c></row>";
    const SheetTable t = sheet::ReadFirstSheetOf(PackageOf(rows, strings));
    EXPECT_EQ(t.Captions(), (QStringList{"编号", "名称", "日期"}));
    EXPECT_EQ(t.RowCount(), 4);
    ExpectCells(t, {{0, 0, "#N/A"}, {0, 1, "王 五"}, {0, 2, "2024-03-05"}, {1, 0, ""}, {3, 2, "2024-03-05 13:45:10"}},
                "package");
}

// The sheet and its shared strings are read by the program's own XML
// reader: what it resolves itself, in either part, and what it refuses.
TEST(SheetCells, XmlOfTheSheetAndItsStringsInTheFormsWritersUse) {
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet><sheetData>";
    const QByteArray tail = "</sheetData></worksheet>";
    auto inlineCell = [](const QByteArray& t) { return "<row><c t=\"inlineStr\"><is><t>" + t + "</t></is></c></row>"; };
    auto sharedCell = [](const QByteArray& t) {
        return ZipOf(PackageMembers(SheetXml("<row><c t=\"s\"><v>0</v></c></row>"), "<sst><si><t>" + t + "</t></si></sst>"));
    };
    struct Case { const char* what; QByteArray bytes; const char* text; };
    const Case cases[] = {
        {"predefined entities", PackageOf(inlineCell("&amp;&lt;&gt;&quot;&apos;")), "&<>\"'"},
        {"entities in a shared string", sharedCell("A&amp;B"), "A&B"},
        {"character references", PackageOf(inlineCell("&#20013;&#x6587;&#00065;")), "中文A"},
        {"a reference past the basic plane", sharedCell("&#x1F600;"), "\xF0\x9F\x98\x80"},
        {"CDATA as it stands", PackageOf(inlineCell("<![CDATA[<b>&amp;</b>]]>")), "<b>&amp;</b>"},
        {"line ends made one", PackageOf(inlineCell("a\r\nb\rc")), "a\nb\nc"},
        {"a comment and an instruction inside", PackageOf("<row><!-- x --><?pi y?><c><v>1<!-- z -->2</v></c></row>"), "12"},
        {"attributes in single quotes, spaced", PackageOf("<row r = '1' >\n<c\tr='A1'  t = 's' >\n<v>0</v></c></row>",
                                                        "<sst><si><t>甲</t></si></sst>"), "甲"},
        {"a number through a reference", PackageOf("<row><c><v>&#49;5</v></c></row>"), "15"},
        {"prefixed elements", ZipOf(PackageMembers(head.left(head.indexOf("<worksheet")) +
                                                   "<x:worksheet xmlns:x=\"urn:x\"><x:sheetData><x:row><x:c t=\"inlineStr\">"
                                                   "<x:is><x:t>乙</x:t></x:is></x:c></x:row></x:sheetData></x:worksheet>")), "乙"},
        {"a byte-order mark", ZipOf(PackageMembers("\xEF\xBB\xBF" + head + inlineCell("丙") + tail)), "丙"},
    };
    for (const Case& c : cases) {
        try {
            const SheetTable t = sheet::ReadFirstSheetOf(c.bytes);
            EXPECT_EQ(t.Captions().value(0).toStdString(), c.text) << c.what;
        } catch (const ESheetRefused& e) {
            ADD_FAILURE() << c.what << ": " << e.Message().toStdString();
        }
    }
    // Self-closing cells and rows: empty, yet they hold their places.
    const SheetTable t = sheet::ReadFirstSheetOf(PackageOf(
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>甲</t></is></c><c r=\"B1\"/><c r=\"C1\" t=\"inlineStr\"><is><t>丙</t>"
        "</is></c></row><row r=\"2\"/><row r=\"3\"><c r=\"A3\"/><c r=\"B3\"><v>7</v></c></row>"));
    EXPECT_EQ(t.Captions(), (QStringList{"甲", "F2", "丙"}));
    ASSERT_EQ(t.RowCount(), 2);
    ExpectCells(t, {{0, 0, ""}, {1, 0, ""}, {1, 1, "7"}}, "self-closing");

    const Case refused[] = {
        {"an unknown entity", PackageOf(inlineCell("&nbsp;")), "未知的实体引用 &nbsp;"},
        {"an unended reference", PackageOf(inlineCell("a &amp b")), "实体引用不完整"},
        {"a reference to no character", PackageOf(inlineCell("&#0;")), "不是XML字符"},
        {"a reference to half a pair", sharedCell("&#xD800;"), "不是XML字符"},
        {"a reference past the last code point", PackageOf(inlineCell("&#x110000;")), "不是XML字符"},
        {"a reference beyond any count", PackageOf(inlineCell("&#99999999999;")), "不是XML字符"},
        {"a reference without digits", PackageOf(inlineCell("&#x;")), "字符引用 &#x;"},
        {"a reference with a capital X", PackageOf(inlineCell("&#X41;")), "字符引用 &#X41;"},
        {"tags that do not match", PackageOf("<row><c><v>1</c></v></row>"), "不配对"},
        {"an unfinished document", ZipOf(PackageMembers(head + "<row><c><v>1</v>")), "文档不完整"},
        {"a second root", ZipOf(PackageMembers(head + tail + "<worksheet/>")), "多个根元素"},
        {"an attribute without quotes", PackageOf("<row><c r=A1><v>1</v></c></row>"), "属性值缺少引号"},
        {"another encoding", ZipOf(PackageMembers("<?xml version=\"1.0\" encoding=\"GBK\"?><worksheet/>")), "不支持的编码 gbk"},
        {"UTF-16", ZipOf(PackageMembers("\xFF\xFE<\0w\0/\0>\0")), "不支持的编码 UTF-16"},
        {"a DOCTYPE in the shared strings", ZipOf(PackageMembers(SheetXml(""), "<!DOCTYPE sst><sst/>")), "含有文档类型声明 (DOCTYPE)"},
        {"nesting in the shared strings", ZipOf(PackageMembers(SheetXml(""), "<sst>" + QByteArray("<r>").repeated(100) +
                                                                            QByteArray("</r>").repeated(100) + "</sst>")),
         "xl/sharedStrings.xml 的元素嵌套超过 64 层的上限"},
    };
    for (const Case& c : refused)
        EXPECT_TRUE(Outcome(c.bytes).contains(QString::fromUtf8(c.text))) << c.what << ": " << Outcome(c.bytes).toStdString();
}

// Writers put a carriage return, a tab or a control character as
// "_xHHHH_", and a literal "_x" that would read as one with its underscore
// escaped; the texts are stored as the user typed them.
TEST(SheetCells, CharacterEscapesOfTheStringsAreResolved) {
    struct Case { const char* written; const char* text; };
    const Case cases[] = {
        {"路1号_x000D_\n2楼", "路1号\r\n2楼"},
        {"a_x0009_b", "a\tb"},
        {"_x000d__x000A_", "\r\n"},                       // hex digits of either case
        {"_x005F_x000D_", "_x000D_"},                     // an escaped underscore: the rest is literal
        {"C_x005F_x005F_", "C_x005F_"},
        {"_x005F__x005F_", "__"},
        {"_xD83D__xDE00_", "\xF0\x9F\x98\x80"},          // a pair, unit by unit
        {"_X000D_ _x00D_ _x000G_ _x000D", "_X000D_ _x00D_ _x000G_ _x000D"},  // not escapes
        {"_x0000_ _xD83D_ _xDE00_", "_x0000_ _xD83D_ _xDE00_"},  // nothing a text can hold
        {"user_xname", "user_xname"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sheet::DecodeCharEscapes(QString::fromUtf8(c.written)).toStdString(), c.text) << c.written;

    // Through each kind of string cell: shared, inline, rich-text runs (an
    // escape is resolved within its run) and a formula's text result.
    const QByteArray strings = "<sst><si><t>甲_x000D_\n乙</t></si>"
                               "<si><r><t>x_x000D_</t></r><r><t>_x</t></r><r><t>000A_</t></r></si></sst>";
    const SheetTable t = sheet::ReadFirstSheetOf(PackageOf(
        "<row><c t=\"inlineStr\"><is><t>名称</t></is></c><c t=\"inlineStr\"><is><t>地址</t></is></c>"
        "<c t=\"inlineStr\"><is><t>备注</t></is></c><c t=\"inlineStr\"><is><t>公式</t></is></c></row>"
        "<row><c t=\"s\"><v>0</v></c><c t=\"inlineStr\"><is><t>A_x0009_B_x005F_x0041_</t></is></c>"
        "<c t=\"s\"><v>1</v></c><c t=\"str\"><f>A2</f><v>丙_x000D_丁</v></c></row>",
        strings));
    ExpectCells(t, {{0, 0, "甲\r\n乙"}, {0, 1, "A\tB_x0041_"}, {0, 2, "x\r_x000A_"}, {0, 3, "丙\r丁"}}, "escapes");
}

TEST(SheetCells, NumbersReadAsTheGeneralFormatShowsThem) {
    struct Case { double value; const char* text; };
    const Case cases[] = {
        {13800138000.0, "13800138000"}, {0.1 + 0.2, "0.3"}, {-2.5, "-2.5"}, {0.0, "0"}, {-0.0, "0"},
        {123456789012345.0, "123456789012345"}, {1e15, "1E+15"}, {1.5e20, "1.5E+20"},
        {1.0 / 3.0, "0.333333333333333"}, {2.0 / 3.0, "0.666666666666667"}, {1e-12, "1E-12"}, {0.000125, "0.000125"},
    };
    for (const Case& c : cases) EXPECT_EQ(sheet::NumberText(c.value).toStdString(), c.text) << c.value;
}

TEST(SheetCells, DateSerialsOfBothSystems) {
    using sheet::DateKind;
    struct Case { double serial; bool is1904; DateKind kind; const char* text; };
    const Case cases[] = {
        {1, false, DateKind::Date, "1900-01-01"},      {59, false, DateKind::Date, "1900-02-28"},
        {60, false, DateKind::Date, "1900-02-29"},     {61, false, DateKind::Date, "1900-03-01"},
        {45356, false, DateKind::Date, "2024-03-05"},  {45356.5729166667, false, DateKind::DateTime, "2024-03-05 13:45"},
        {0, true, DateKind::Date, "1904-01-01"},       {0.999999999, false, DateKind::Time, "00:00"},
        {45356.99999, false, DateKind::DateTime, "2024-03-05 23:59:59"},
        {45356.5730324074, false, DateKind::DateTime, "2024-03-05 13:45:10"},  // seconds are kept
        {0.396006944444, false, DateKind::Time, "09:30:15"},
        {-1, false, DateKind::Date, "-1"},             {3e6, false, DateKind::Date, "3000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sheet::SerialText(c.serial, c.is1904, c.kind).toStdString(), c.text) << c.serial;

    struct FormatCase { int id; const char* code; DateKind kind; };
    const FormatCase formats[] = {
        {0, "", DateKind::None},              {14, "", DateKind::Date},
        {22, "", DateKind::DateTime},         {20, "", DateKind::Time},
        {31, "", DateKind::Date},             {164, "yyyy\"年\"m\"月\"d\"日\"", DateKind::Date},
        {164, "[$-804]h:mm", DateKind::Time}, {164, "0.00E+00", DateKind::None},
        {164, "\"day\"0", DateKind::None},    {164, "[h]:mm:ss", DateKind::Time},
        {164, "m/d/yy h:mm", DateKind::DateTime}, {164, "[Red]0.00;[Blue]-0.00", DateKind::None},
    };
    for (const FormatCase& f : formats) EXPECT_EQ(sheet::KindOfFormat(f.id, QString::fromUtf8(f.code)), f.kind) << f.code;
}

TEST(SheetRefusals, BrokenAndForeignFilesAreRefusedWithTheirLine) {
    const QByteArray good = PackageOf("<row><c t=\"inlineStr\"><is><t>编号</t></is></c></row>");
    QList<ZipMember> noWorkbook = PackageMembers(SheetXml(""));
    noWorkbook.removeAt(1);
    QList<ZipMember> noSheet = PackageMembers(SheetXml(""));
    noSheet.removeAt(3);
    struct Case { const char* what; QByteArray bytes; const char* line; };
    const Case cases[] = {
        {"empty", QByteArray(), "文件是空的"},
        {"text", "客户编号,客户名称\n", "文件不是Excel工作簿"},
        {"a .doc renamed .xls", ReadFile(Fixture("doc_renamed.xls")), "文件不是Excel工作簿"},
        {"truncated .xls", ReadFile(Fixture("truncated.xls")), "文件已损坏"},
        {"truncated .xlsx", good.left(good.size() / 2), "文件已损坏"},
        {"encrypted", ReadFile(Fixture("encrypted.xls")), "文件已加密"},
        {"zip without workbook", ZipOf(noWorkbook), "文件里没有工作簿"},
        {"zip without sheet", ZipOf(noSheet), "工作簿里没有工作表"},
        {"shared string out of range", PackageOf("<row><c t=\"s\"><v>5</v></c></row>", "<sst><si><t>a</t></si></sst>"),
         "共享字符串序号 5 超出范围"},
        {"far column", PackageOf("<row r=\"1\"><c r=\"XFD1\"><v>1</v></c></row>"), "工作表超过 256 列的上限"},
        {"far cell", PackageOf("<row r=\"1\"><c r=\"XFD1048576\"><v>1</v></c></row>"), "工作表超过 100000 行的上限"},
        {"far row", PackageOf("<row r=\"1048576\"><c r=\"A1048576\"><v>1</v></c></row>"), "工作表超过 100000 行的上限"},
        {"declared dimension", ReadFile(Fixture("huge_dimension.xls")), "工作表超过 100000 行的上限"},
        {"declared strings", ReadFile(Fixture("many_strings.xls")), "共享字符串超过 1000000 个的上限"},
        {"nesting", PackageOf("<row><c>" + QByteArray("<x>").repeated(10000) + QByteArray("</x>").repeated(10000) + "</c></row>"),
         "的元素嵌套超过 64 层的上限"},
        {"entities", ZipOf(PackageMembers("<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;\">]>"
                                          "<worksheet><sheetData><row><c t=\"str\"><v>&b;</v></c></row></sheetData></worksheet>")),
         "含有文档类型声明 (DOCTYPE)"},
    };
    for (const Case& c : cases) EXPECT_TRUE(Outcome(c.bytes).contains(QString::fromUtf8(c.line))) << c.what << ": " << Outcome(c.bytes).toStdString();
    EXPECT_EQ(Outcome(good), "read");
}

TEST(SheetRefusals, AMemberLyingAboutItsSizeStopsAtTheCount) {
    // Says 1 KiB, unpacks to 1 GiB of well-formed XML the reader passes over.
    QList<ZipMember> members = PackageMembers(QByteArray());
    members[3].prefix = "<worksheet><sheetData><row><c><v>1</v></c></row>";
    members[3].pattern = "<x/>" + QByteArray(4092, ' ');
    members[3].repeat = (1LL << 30) / 4096;
    members[3].suffix = "</sheetData></worksheet>";
    members[3].declaredSize = 1024;
    EXPECT_EQ(Outcome(ZipOf(members)), "压缩包成员 xl/worksheets/sheet1.xml 解压后超过 134217728 字节的上限");
}

TEST(SheetRefusals, EachBoundIsRefusedWithItsLine) {
    const QByteArray rows = "<row><c t=\"inlineStr\"><is><t>编号</t></is></c><c t=\"inlineStr\"><is><t>名称</t></is></c></row>"
                            "<row><c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c></row>"
                            "<row><c t=\"s\"><v>2</v></c></row>";
    const QByteArray strings = "<sst><si><t>C001</t></si><si><t>张三丰是一位很有名的客户</t></si><si><t>C002</t></si></sst>";
    const QByteArray package = PackageOf(rows, strings);
    const QByteArray xls = ReadFile(Fixture("kinds.xls"));
    auto with = [](auto change) {
        sheet::Limits limits;
        change(limits);
        return limits;
    };
    struct Case { const char* what; QByteArray bytes; sheet::Limits limits; QString line; };
    const Case cases[] = {
        {"file size", package, with([&](auto& l) { l.fileBytes = package.size() - 1; }),
         QStringLiteral("文件超过 %1 字节的上限").arg(package.size() - 1)},
        {"unpacked in all", package, with([](auto& l) { l.unpackedBytes = 600; }), "解压后的数据共超过 600 字节的上限"},
        {"per member", package, with([](auto& l) { l.memberBytes = 200; }), "解压后超过 200 字节的上限"},
        {"rows", package, with([](auto& l) { l.rows = 2; }), "工作表超过 2 行的上限"},
        {"columns", package, with([](auto& l) { l.columns = 1; }), "工作表超过 1 列的上限"},
        {"cells", package, with([](auto& l) { l.cells = 4; }), "工作表超过 4 个单元格的上限"},
        {"shared strings", package, with([](auto& l) { l.sharedStrings = 2; }), "共享字符串超过 2 个的上限"},
        {"text length", package, with([](auto& l) { l.textLength = 10; }), "单元格文字超过 10 个字符的上限"},
        {"xml depth", package, with([](auto& l) { l.xmlDepth = 4; }), "的元素嵌套超过 4 层的上限"},
        {"caption length", package, with([](auto& l) { l.captionLength = 1; }), "列标题超过 1 个字符的上限"},
        {"xls rows", xls, with([](auto& l) { l.rows = 3; }), "工作表超过 3 行的上限"},
        {"xls columns", xls, with([](auto& l) { l.columns = 7; }), "工作表超过 7 列的上限"},
        {"xls cells", xls, with([](auto& l) { l.cells = 20; }), "工作表超过 20 个单元格的上限"},
        {"xls strings", xls, with([](auto& l) { l.sharedStrings = 3; }), "共享字符串超过 3 个的上限"},
        {"xls text length", xls, with([](auto& l) { l.textLength = 3; }), "单元格文字超过 3 个字符的上限"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Outcome(c.bytes, c.limits).contains(c.line)) << c.what << ": " << Outcome(c.bytes, c.limits).toStdString();
        EXPECT_EQ(Outcome(c.bytes), "read") << c.what;
    }
}

TEST(SheetRefusals, AFileOverTheSizeBoundIsNotRead) {
    QTemporaryDir dir;
    QFile big(dir.filePath(QStringLiteral("big.xlsx")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write("PK\x03\x04");
    // Sparse: the size is checked before a byte is read.
    ASSERT_TRUE(big.resize(sheet::kMaxFileBytes + 1));
    big.close();
    try {
        sheet::ReadFirstSheet(big.fileName());
        ADD_FAILURE() << "read";
    } catch (const ESheetRefused& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("文件超过 67108864 字节的上限"));
    }
    EXPECT_EQ(sheet::OpenErrorPrompt(QStringLiteral("/tmp/a.xls"), QStringLiteral("文件已加密")),
              QStringLiteral("Excel文件:/tmp/a.xls\r\n该文件打开过程发生错误,数据不能导入\r\n文件已加密"));
}

// Every input the fuzz targets kept still keeps the readers' promises
// (the sanitizers catch what breaks memory).
TEST(SheetRefusals, FuzzCorporaReplay) {
    struct Corpus { const char* folder; SheetFormat format; };
    for (const Corpus& c : {Corpus{QX_SHEET_CORPUS_XLS, SheetFormat::Xls}, Corpus{QX_SHEET_CORPUS_XLSX, SheetFormat::Xlsx}}) {
        const QDir corpus(QString::fromUtf8(c.folder));
        const QStringList inputs = corpus.entryList(QDir::Files, QDir::Name);
        ASSERT_FALSE(inputs.isEmpty()) << c.folder;
        for (const QString& name : inputs)
            EXPECT_EQ(CheckSheetOf(ReadFile(corpus.filePath(name)), c.format), QString()) << name.toStdString();
    }
}
