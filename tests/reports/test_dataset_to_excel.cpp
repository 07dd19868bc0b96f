// The worksheet writer: its records decoded here, the cells read back by an
// outside reader (xlrd, told the texts are GBK), and the checks that leave
// an existing file alone.
#include "ReportTestSupport.h"
#include "SheetReadBack.h"
#include "TestSupport.h"

#include "platform/CodePage.h"
#include "platform/db/DataSet.h"
#include "reports/runtime/DatasetToExcelUnit.h"
#include "reports/template/ReportModel.h"

#include <QBuffer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstring>

namespace {

// The records of a sheet, one text each: "text 0 1 名称", "rk 1 0 1",
// "number 2 3 -0.5", "blank 2 2 23", "bof", "eof"; a record of a length
// its kind does not have reads "bad".
QStringList Decode(const QByteArray& b) {
    QStringList out;
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); };
    // Each record is a type and a length, two bytes each with the low byte first, then a body of
    // that length. The records can therefore be walked by their lengths alone, whatever their
    // kinds.
    for (qsizetype at = 0; at + 4 <= b.size();) {
        const quint16 type = u16(at), length = u16(at + 2);
        const qsizetype p = at + 4;
        // A body running past the end leaves no place to look for a next header, so decoding
        // stops. A record that only has the wrong shape reads "bad" further down, and the walk
        // goes on.
        if (p + length > b.size()) {
            out << "bad";
            break;
        }
        // The cell records open with row and column, two bytes each. A body under four bytes, such
        // as the empty one of "eof", has neither, so nothing is read from it.
        const QString where = length >= 4 ? QStringLiteral(" %1 %2").arg(u16(p)).arg(u16(p + 2)) : QString();
        if (type == 0x0809 && length == 8) {
            out << "bof";
        } else if (type == 0x000A && length == 0) {
            out << "eof";
        } else if (type == 0x0204 && length >= 8 && u16(p + 6) == length - 8) {
            // Eight bytes come before the characters, the last two being their byte count. "序号" is
            // four bytes in GBK, so its record has length 12 and count 4; a record where the two
            // disagree does not get here.
            out << "text" + where + " " + CodePage::FromGbk(b.mid(p + 8, length - 8));
        } else if (type == 0x0203 && length == 14) {
            double v = 0;
            // The double starts at an offset with no alignment promised, so its bytes are gathered
            // as an integer and copied over. Seventeen digits tell any two doubles apart, so
            // 9007199254740992 prints in full.
            const quint64 bits = qFromLittleEndian<quint64>(b.constData() + p + 6);
            std::memcpy(&v, &bits, sizeof v);
            out << "number" + where + " " + QString::number(v, 'g', 17);
        } else if (type == 0x027E && length == 10 && (qFromLittleEndian<quint32>(b.constData() + p + 6) & 3) == 2) {
            // The low two bits, 2 here, mark a whole number held in the upper 30 bits. Shifting
            // the signed value keeps the sign: 22 gives 5, and -2 (FE FF FF FF) gives -1.
            out << "rk" + where + " " + QString::number(qFromLittleEndian<qint32>(b.constData() + p + 6) >> 2);
        } else if (type == 0x0201 && length == 6) {
            out << "blank" + where + " " + QString::number(u16(p + 4));
        } else {
            out << "bad";
        }
        // Moves on by the stated length, also after a "bad" record, so the records behind it are
        // still compared.
        at = p + length;
    }
    return out;
}

// Headers and footers use the same pair differently: there `value` is the text to print and
// `title` its caption, as in {"12.5", "金额"}.
struct Entry {
    const char* value;  // the field name of a column
    const char* title;
};

// The array gets its full size first and is then filled by index; `i` moves on only with the
// second assignment, so both halves of an entry land in the same element. An empty list gives an
// empty array.
TExcelFieldArray Entries(std::initializer_list<Entry> list) {
    TExcelFieldArray a(int(list.size()));
    int i = 0;
    for (const Entry& e : list) {
        a[i].FieldName = QString::fromUtf8(e.value);
        a[i++].Title = QString::fromUtf8(e.title);
    }
    return a;
}

// A file that cannot be opened reads as no bytes, the same as an empty one.
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets its own database, folder, dataset and writer. Members are destroyed in reverse
// order, so the writer goes before the dataset it was pointed at, and the dataset before the
// database it reads.
class SheetTest : public ::testing::Test {
protected:
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but runs
    // on.
    void Exec(const QString& sql) {
        QSqlQuery q(t.Db().Connection());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }
    void Open(const QString& sql) {
        ds.SetDatabaseName(t.Name());
        ds.SetSQLText(sql);
        ds.Open();
    }
    // Three clients, the second without a count.
    void Clients() {
        // N exists to fix the order of the records, since the expected cells are compared by
        // position.
        Exec("CREATE TABLE QX_SHEET (NAME VARCHAR(20), QTY INTEGER, N INTEGER)");
        Exec("INSERT INTO QX_SHEET VALUES ('甲', 1, 1), ('乙', NULL, 2), ('丙', 3, 3)");
        Open("SELECT * FROM QX_SHEET ORDER BY N");
    }
    // Saves to the shared `path` and decodes what is then on disk. The check is an EXPECT because
    // an ASSERT cannot be used in a function that returns a value.
    QStringList Write(const TExcelFieldArray& columns, const TExcelFieldArray& footers = {},
                      const TExcelFieldArray& headers = {}) {
        EXPECT_TRUE(writer.SaveToFile(path, columns, footers, headers));
        return Decode(FileBytes(path));
    }

    TestDatabase t;
    ScopedRecorder messages;
    QTemporaryDir dir;
    // Built from `dir`, which must stay declared above it. The Chinese name also takes the writer
    // through a path that is not plain ASCII.
    const QString path = dir.filePath("导出.XLS");
    db::DataSet ds;
    TDatasetToExcel writer;
};

// The serial takes column 0 and moves the data one to the right. The entry without a field name is
// dropped and leaves no gap: QTY, third in the list, lands in column 2.
TEST_F(SheetTest, TwoColumnsWithTheSerialAndThreeRecords) {
    Clients();
    writer.SetDataset(&ds);
    writer.SetID(true);
    const QStringList records = Write(Entries({{"NAME", "名称"}, {"", "跳过"}, {"QTY", "数量"}}));
    EXPECT_EQ(records, (QStringList{"bof", "text 0 0 序号", "text 0 1 名称", "text 0 2 数量",
                                    "rk 1 0 1", "text 1 1 甲", "rk 1 2 1",
                                    "rk 2 0 2", "text 2 1 乙", "blank 2 2 23",
                                    "rk 3 0 3", "text 3 1 丙", "rk 3 2 3", "eof"}));
    const QByteArray bytes = FileBytes(path);
    // The decoder reduces the first record to "bof" and drops its body, so the opening bytes are
    // compared raw.
    EXPECT_EQ(bytes.left(12), Hex("09 08 08 00 00 00 10 00 00 00 00 00"));
    EXPECT_EQ(bytes.right(4), Hex("0A 00 00 00"));
    // The last four bytes hold the serial shifted by two with the mark 2 added: 1 * 4 + 2 = 6.
    EXPECT_TRUE(bytes.contains(Hex("7E 02 0A 00 01 00 00 00 00 00 06 00 00 00")));  // serial 1 at row 1
    EXPECT_TRUE(bytes.contains(Hex("01 02 06 00 02 00 02 00 17 00")));              // the numeric null
    // A successful save gives exactly one message, which names the full path.
    EXPECT_EQ(messages->Texts(), QStringList{"数据成功导出到：" + path});
}

// Drives the record writer alone, without a dataset. The records come out in the order of the
// calls and are not sorted by row: the text for row 0 follows two cells of row 1.
TEST(BiffRecords, ByteForByte) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    TBiffSheet sheet(out);
    sheet.Begin();
    // 5 is stored as 5 * 4 + 2 = 22, or 16 hex; -1 becomes -4 + 2 = -2, or FE FF FF FF.
    sheet.Rk(1, 0, 5);
    sheet.Rk(1, 1, -1);
    sheet.Text(0, 0, "序号");
    sheet.Number(2, 3, 0.5);
    sheet.Blank(2, 2);
    // The short form has 30 signed bits and ends at 536870911. This value, 2 to the power 29, is
    // the first above it, so Integer falls back to an eight-byte double.
    sheet.Integer(3, 0, 536870912);
    sheet.End();
    EXPECT_EQ(out.data(), Hex("09 08 08 00 00 00 10 00 00 00 00 00"
                              "7E 02 0A 00 01 00 00 00 00 00 16 00 00 00"  // serial 5 at row 1, column 0
                              "7E 02 0A 00 01 00 01 00 00 00 FE FF FF FF"
                              "04 02 0C 00 00 00 00 00 00 00 04 00 D0 F2 BA C5"
                              "03 02 0E 00 02 00 03 00 00 00 00 00 00 00 00 00 E0 3F"
                              "01 02 06 00 02 00 02 00 17 00"
                              "03 02 0E 00 03 00 00 00 00 00 00 00 00 00 00 00 C0 41"  // beyond RK: a number
                              "0A 00 00 00"));
}

// The header entry with an empty value prints nothing, its caption included, but keeps its column:
// the date behind it stands in column 2. Here the serial does not shift the headers, while it does
// shift the footers.
TEST_F(SheetTest, HeaderAndFooterBlocks) {
    Clients();
    writer.SetDataset(&ds);
    writer.SetID(true);
    const QStringList records =
        Write(Entries({{"NAME", "名称"}}), Entries({{"合计", ""}, {"12.5", "金额"}}),
              Entries({{"公司甲", "单位"}, {"", "跳过"}, {"2026-03-04", ""}}));
    // A captioned header takes two rows: the titles go to row 2, the data
    // from row 3; footers start under the first data column.
    EXPECT_EQ(records, (QStringList{"bof", "text 0 0 单位", "text 1 0 公司甲", "text 0 2 2026-03-04",
                                    "text 2 0 序号", "text 2 1 名称",
                                    "rk 3 0 1", "text 3 1 甲", "rk 4 0 2", "text 4 1 乙", "rk 5 0 3", "text 5 1 丙",
                                    "text 6 1 合计", "text 6 2 金额", "text 7 2 12.5", "eof"}));

    // The same writer runs again over the same file. With no caption the header takes one row, so
    // the titles move up to row 1, and without the serial the footer starts in column 0.
    writer.SetID(false);
    const QStringList plain = Write(Entries({{"NAME", "名称"}}), Entries({{"合计", ""}}), Entries({{"甲方", ""}}));
    EXPECT_EQ(plain, (QStringList{"bof", "text 0 0 甲方", "text 1 0 名称", "text 2 0 甲", "text 3 0 乙",
                                  "text 4 0 丙", "text 5 0 合计", "eof"}));
}

TEST_F(SheetTest, EveryFieldKindAndTheOutsideReader) {
    // Covers a null in an integer and in a real column, a date kept as text, a blob, and whole
    // numbers on both sides of the short form's lower limit.
    Exec("CREATE TABLE QX_SHEET (NAME VARCHAR(20), AMOUNT REAL, QTY INTEGER, DAY DATETEXT, NOTE BLOB, "
         "BIG INTEGER, LOW INTEGER, BELOW INTEGER, LONGTEXT TEXT, NOTHING_YET REAL, ZERO INTEGER)");
    QSqlQuery q(t.Db().Connection());
    // -536870912 is the lowest value the short form holds and -536870913 the first that needs a
    // double; 2147483648 is far above the upper limit.
    q.prepare("INSERT INTO QX_SHEET VALUES ('张三', -0.5, NULL, '2026-01-02', ?, 2147483648, -536870912, "
              "-536870913, ?, NULL, 0)");
    q.addBindValue(QByteArray("备忘的内容"));
    q.addBindValue("a" + QString(150, QChar(0x6C49)));  // 301 GBK bytes
    ASSERT_TRUE(q.exec());
    Open("SELECT * FROM QX_SHEET");
    writer.SetDataset(&ds);
    const QStringList records =
        Write(Entries({{"NAME", "名称"}, {"AMOUNT", "金额"}, {"QTY", "数量"}, {"DAY", "日期"}, {"NOTE", "备注"},
                       {"BIG", "大数"}, {"LOW", "下限"}, {"BELOW", "超下限"}, {"LONGTEXT", "长文"},
                       {"NOTHING_YET", "空"}, {"ZERO", "零"}}));
    // The limit counts GBK bytes, not characters: one for "a" and 127 * 2 for the rest make 255.
    const QString cut = "a" + QString(127, QChar(0x6C49));  // 255 bytes, between characters
    // Skips "bof" and the eleven titles. The blob comes out as an empty text, whereas the nulls of
    // the numeric columns come out as blanks.
    EXPECT_EQ(records.mid(12), (QStringList{"text 1 0 张三", "number 1 1 -0.5", "blank 1 2 23", "text 1 3 2026-01-02",
                                            "text 1 4 ", "number 1 5 2147483648", "rk 1 6 -536870912",
                                            "number 1 7 -536870913", "text 1 8 " + cut, "blank 1 9 23",
                                            "rk 1 10 0", "eof"}));

    // The reader lists cells only, so just the eleven titles are skipped. It shows both number
    // forms as floating point, which is why the short-form 0 reads "0.0".
    EXPECT_EQ(ReadBack(path).mid(11), (QStringList{"1 0 text 张三", "1 1 number -0.5", "1 2 blank ",
                                                   "1 3 text 2026-01-02", "1 4 text ", "1 5 number 2147483648.0",
                                                   "1 6 number -536870912.0", "1 7 number -536870913.0",
                                                   "1 8 text " + cut, "1 9 blank ", "1 10 number 0.0"}));
}

TEST_F(SheetTest, IntegersADoubleCannotHoldStayExactAsTexts) {
    // QTY has integer affinity, AMOUNT numeric affinity: both keep a large
    // integer as an integer.
    Exec("CREATE TABLE QX_SHEET (N INTEGER, QTY INTEGER, AMOUNT NUMERIC)");
    // 9007199254740992 is 2 to the power 53. The next whole number has no double of its own and
    // would be rounded, so from there on, in both directions, a text is expected.
    Exec("INSERT INTO QX_SHEET VALUES (1, 9007199254740992, 9007199254740992), "
         "(2, 9007199254740993, 9007199254740993), (3, -9007199254740993, -9007199254740993), "
         "(4, 9223372036854775807, -9223372036854775807)");
    Open("SELECT QTY, AMOUNT FROM QX_SHEET ORDER BY N");
    writer.SetDataset(&ds);
    const QStringList records = Write(Entries({{"QTY", "数量"}, {"AMOUNT", "金额"}}));
    // Skips "bof" and the two titles.
    EXPECT_EQ(records.mid(3), (QStringList{"number 1 0 9007199254740992", "number 1 1 9007199254740992",
                                           "text 2 0 9007199254740993", "text 2 1 9007199254740993",
                                           "text 3 0 -9007199254740993", "text 3 1 -9007199254740993",
                                           "text 4 0 9223372036854775807", "text 4 1 -9223372036854775807",
                                           "eof"}));
}

TEST_F(SheetTest, TheOutsideReaderTakesHeadersSerialsAndFooters) {
    Clients();
    writer.SetDataset(&ds);
    writer.SetID(true);
    // The decoded records are not used here; the call is made for the file it leaves, which the
    // outside reader then opens.
    Write(Entries({{"NAME", "客户名称"}, {"QTY", "数量"}}), Entries({{"合计：", ""}, {"4", "数量合计"}}),
          Entries({{"客户资料报表", "报表"}}));
    EXPECT_EQ(ReadBack(path), (QStringList{"0 0 text 报表", "1 0 text 客户资料报表",
                                           "2 0 text 序号", "2 1 text 客户名称", "2 2 text 数量",
                                           "3 0 number 1.0", "3 1 text 甲", "3 2 number 1.0",
                                           "4 0 number 2.0", "4 1 text 乙", "4 2 blank ",
                                           "5 0 number 3.0", "5 1 text 丙", "5 2 number 3.0",
                                           "6 1 text 合计：", "6 2 text 数量合计", "7 2 text 4"}));
}

// Goes through the refusals in turn against one file, whose content is compared after the unknown
// field.
TEST_F(SheetTest, RefusalsLeaveAnExistingFileAsItWas) {
    const QByteArray before = "earlier export";
    const auto keepFile = [&] {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(before);
    };
    keepFile();
    const TExcelFieldArray columns = Entries({{"NAME", "名称"}});
    EXPECT_FALSE(writer.SaveToFile(path, columns, {}, {}));  // no dataset
    Exec("CREATE TABLE QX_SHEET (NAME VARCHAR(20), QTY INTEGER, N INTEGER)");
    ds.SetDatabaseName(t.Name());
    ds.SetSQLText("SELECT * FROM QX_SHEET");
    writer.SetDataset(&ds);
    EXPECT_FALSE(writer.SaveToFile(path, columns, {}, {}));  // closed
    ds.Open();
    EXPECT_FALSE(writer.SaveToFile(path, columns, {}, {}));  // no record
    // No dataset and a closed one give the same message; an open one without records gives its
    // own.
    EXPECT_EQ(messages->Texts(), (QStringList{"没有数据源", "没有数据源", "没有数据"}));
    Exec("INSERT INTO QX_SHEET VALUES ('甲', 1, 1), ('乙', 2, 2)");
    // The dataset was opened while the table was empty and has to be refreshed to see the new
    // records.
    ds.Refresh();
    messages->Clear();
    // The first column is valid and the second unknown, so a writer that began the file before
    // looking up all fields would be caught by the byte comparison below.
    EXPECT_THROW(writer.SaveToFile(path, Entries({{"NAME", "名称"}, {"NO_SUCH", "无"}}), {}, {}), EDatabaseError);
    EXPECT_TRUE(messages->entries.isEmpty());
    EXPECT_EQ(FileBytes(path), before);

    // A folder that does not exist is an exception too, and no message of success is recorded.
    EXPECT_THROW(writer.SaveToFile(dir.filePath("no/such/folder/x.xls"), columns, {}, {}), EFCreateError);
    EXPECT_TRUE(messages->entries.isEmpty());
}

TEST_F(SheetTest, TheDatasetKeepsItsRecordAndControls) {
    Clients();
    // Starts from the second record, so a writer that does not return there, or that begins
    // writing from there, is noticed.
    ds.SetRecNo(2);
    writer.SetDataset(&ds);
    Write(Entries({{"NAME", "名称"}}));
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_FALSE(ds.ControlsDisabled());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The stream call is given no columns, yet its bytes equal the file's: it works with those of
    // the SaveToFile before it.
    EXPECT_TRUE(writer.WriteToStream(buffer));
    EXPECT_EQ(buffer.data(), FileBytes(path));
}

TEST_F(SheetTest, MoreRowsThanASheetHoldsAreRefusedBeforeWriting) {
    Exec("CREATE TABLE QX_SHEET (N INTEGER)");
    // Counts up from 1 to 65535 inside the database, which spares that many separate inserts.
    Exec("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 65535) "
         "INSERT INTO QX_SHEET SELECT x FROM c");
    Open("SELECT * FROM QX_SHEET");
    writer.SetDataset(&ds);
    writer.SetID(true);
    // Title row 0 and records in rows 1 .. 65535: the last row there is.
    const QStringList records = Write(Entries({}));
    // The entry before "eof" is the last record; its row number just fits into two unsigned bytes.
    EXPECT_EQ(records[records.size() - 2], "rk 65535 0 65535");
    messages->Clear();
    // One footer would need row 65536, which two bytes cannot hold. The refusal must come before
    // the file is touched, so the earlier sheet still decodes the same.
    EXPECT_FALSE(writer.SaveToFile(path, {}, Entries({{"合计", ""}}), {}));
    EXPECT_EQ(messages->Texts(), QStringList{"数据超过65535行,不能导出"});
    EXPECT_EQ(Decode(FileBytes(path)), records);
}

}  // namespace
