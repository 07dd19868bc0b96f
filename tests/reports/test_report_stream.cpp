// The template stream byte for byte: fixtures written by hand from the
// format's tables, round trips, old versions, and what the reader refuses.
#include "ReportTestSupport.h"

#include "reports/template/ReportControl.h"
#include "reports/template/ReportStream.h"

#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

// One line holding one empty cell on a page without printer: 63 bytes of
// header with its one cell count, 32 of line record, 181 of cell record and
// 20 of trailer.
const char* const kOneCell = R"(
// header
57 AA            //   0 mark 0xAA57
64 00 00 00      //   2 zoom 100
F6 02 00 00      //   6 page width 758
0D 04 00 00      //  10 page height 1037
4D 00 00 00      //  14 left margin 77 px
4D 00 00 00      //  18 top margin 77 px
26 00 00 00      //  22 right margin 38 px
3A 00 00 00      //  26 bottom margin 58 px
14 00 00 00      //  30 left margin 20 mm
14 00 00 00      //  34 top margin 20 mm
0A 00 00 00      //  38 right margin 10 mm
0F 00 00 00      //  42 bottom margin 15 mm
01               //  46 header flag 1
D0 07 00 00      //  47 header value 1: 2000
01 00 00 00      //  51 header value 2: 1
01 00 00 00      //  55 line count 1
01 00 00 00      //  59 cells of line 0: 1
// line record, from 63
00 00 00 00      //   0 line index 0
14 00 00 00      //   4 required height 20
00 00 00 00      //   8 fixed height 0
4D 00 00 00      //  12 top 77
4D 00 00 00  4D 00 00 00  D0 02 00 00  61 00 00 00   // 16 line rect 77 77 720 97
// cell record, from 95
05 00 00 00      //   0 text margin 5
00 00 00 00      //   4 cell index 0
4D 00 00 00      //   8 left 77
83 02 00 00      //  12 width 643
4D 00 00 00  4D 00 00 00  D0 02 00 00  61 00 00 00   // 16 cell rect 77 77 720 97
53 00 00 00  4F 00 00 00  CA 02 00 00  5F 00 00 00   // 32 text rect 83 79 714 95
00 00 00 00      //  48 preset height 0
14 00 00 00      //  52 required height 20
00 00 00 00      //  56 owner text height 0
01 01 00 00 00   //  60 left line, width 1
01 01 00 00 00   //  65 top line, width 1
01 01 00 00 00   //  70 right line, width 1
01 01 00 00 00   //  75 bottom line, width 1
00 00 00 00      //  80 diagonals none
00 00 00 00      //  84 text colour black
FF FF FF 00      //  88 background white
00 00 00 00      //  92 left aligned
01 00 00 00      //  96 centred vertically
00 00 00 00      // 100 text length 0
00 00 00 00      // 104 format length 0
00               // 108 picture flag 0
F0 FF FF FF      // 109 lfHeight -16
00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00   // width, escapement, orientation, weight
00 00 00 01  00 00 00 00                             // italic, underline, strike-out, charset 1, precisions, quality, pitch
CB CE CC E5 00 00 00 00  00 00 00 00 00 00 00 00     // face "宋体" in GBK
00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00
FF FF FF FF      // 169 owner line -1
FF FF FF FF      // 173 owner cell -1
00 00 00 00      // 177 slave count 0
// trailer, from 276
00 00 00 00      // paper size
00 00 00 00      // orientation
00 00 00 00      // paper length
00 00 00 00      // paper width
00 00 00 00      // detail end line
)";

// Offsets in the cell table above count from here: 63 bytes of header and 32 of line record make
// 95, so kCell + 100 is the text length at byte 195.
constexpr int kCell = 95;            // where the cell record of kOneCell starts
constexpr int kTrailer = 276;        // where its trailer starts

// Le32 yields hex text, so it passes through Hex to become four little-endian bytes. The length
// stays the same and offsets worked out beforehand remain valid.
void Put32(QByteArray& bytes, int offset, qint32 v) { bytes.replace(offset, 4, Hex(Le32(v))); }

// Works on a copy. With remove 0 it inserts, with the default insert it cuts. Bytes behind the
// spot move by the difference, so patches by offset behind it have to be done first.
QByteArray Spliced(QByteArray bytes, int offset, int remove, const QByteArray& insert = {}) {
    return bytes.replace(offset, remove, insert);
}

// The same one-cell template in the two older versions: 0xAA55 lacks the
// format length and the picture flag, 0xAA56 the flag.
QByteArray OneCellPlain() {
    // Bytes 104 to 108 are the format length and the picture flag; without them the font follows
    // the text directly and 291 bytes remain. The mark is stored low byte first, so changing byte
    // 0 makes 0xAA55.
    QByteArray b = Spliced(Hex(kOneCell), kCell + 104, 5);
    b[0] = char(0x55);
    return b;
}
QByteArray OneCellFormat(const QByteArray& format) {
    // For "0,.00" the five bytes become 05 00 00 00 and five characters, with no flag behind them:
    // 296 - 5 + 9 = 300 bytes.
    QByteArray b = Spliced(Hex(kOneCell), kCell + 104, 5, Hex(Le32(format.size())) + format);
    b[0] = char(0x56);
    return b;
}

// A 2 x 2 picture as a 24-bit BMP file: bottom row first, rows padded to 8.
const char* const kBmp2x2 = R"(
42 4D  46 00 00 00  00 00 00 00  36 00 00 00   // "BM", file size 70, reserved, pixels at 54
28 00 00 00  02 00 00 00  02 00 00 00          // header 40, width 2, height 2
01 00  18 00  00 00 00 00  10 00 00 00         // 1 plane, 24 bits, BI_RGB, 16 bytes of pixels
C4 0E 00 00  C4 0E 00 00  00 00 00 00  00 00 00 00   // 3780 px/m both ways, no colour table
00 00 FF  00 FF 00  00 00                       // bottom row: red, green, padding
FF 00 00  FF FF FF  00 00                       // top row: blue, white, padding
)";

// The stream gives no length for a picture: the BMP file follows its flag and the font comes right
// behind it. The reader has to find the picture's end from the BMP headers, or it takes the font
// and the owner pair from the wrong place.
QByteArray OneCellWithPicture(const QByteArray& bmp) {
    QByteArray b = Hex(kOneCell);
    b[kCell + 108] = 1;
    return b.insert(kCell + 109, bmp);
}

// A cell record of the merge fixture, from the cell table; only the
// geometry and the references vary.
QByteArray CellHex(int top, int bottom, int textTop, int textBottom, int textRight, int ownerTextHeight,
                   int ownerLine, int ownerCell, const QList<std::pair<int, int>>& slaves) {
    // h collects hex text, as Le32 returns it, and the last line turns the whole into bytes.
    QByteArray h = "05 00 00 00  00 00 00 00  4D 00 00 00  83 02 00 00 ";  // margin 5, index 0, left 77, width 643
    h += "4D 00 00 00 " + Le32(top) + "D0 02 00 00 " + Le32(bottom);      // cell rect
    h += "53 00 00 00 " + Le32(textTop) + Le32(textRight) + Le32(textBottom);
    h += "00 00 00 00  14 00 00 00 " + Le32(ownerTextHeight);             // preset 0, required 20
    h += "01 01 00 00 00  01 01 00 00 00  01 01 00 00 00  01 01 00 00 00 ";
    h += "00 00 00 00  00 00 00 00  FF FF FF 00  00 00 00 00  01 00 00 00 ";
    h += "00 00 00 00  00 00 00 00  00 ";                                   // no text, no format, no picture
    h += "F0 FF FF FF  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 01  00 00 00 00 ";
    h += "CB CE CC E5" + QByteArray(28, ' ').replace(" ", " 00");
    // A cell without an owner has the pair -1, -1. Eight bytes follow per slave, so an owner of
    // two takes 181 + 16 = 197 bytes.
    h += Le32(ownerLine) + Le32(ownerCell) + Le32(int(slaves.size()));
    for (const auto& [line, cell] : slaves) h += Le32(line) + Le32(cell);
    return Hex(h.constData());
}

QByteArray LineHex(int index, int top) {
    return Hex(Le32(index) + "14 00 00 00  00 00 00 00 " + Le32(top) + "4D 00 00 00 " + Le32(top) + "D0 02 00 00 " +
               Le32(top + 20));
}

// Three lines of one cell, the top cell a merge owner over the two below.
QByteArray MergeFixture() {
    // What precedes the line count is the same for any number of lines. All cell counts stand
    // together behind it, ahead of the first line record.
    QByteArray b = Hex(kOneCell).left(55);
    b += Hex("03 00 00 00  01 00 00 00  01 00 00 00  01 00 00 00");  // 3 lines of 1 cell
    // The owner covers all three lines, 77 to 137, and its text of 16 pixels is centred in that:
    // around 107, from 99 to 115. The slaves keep the rectangles of their own lines.
    b += LineHex(0, 77) + CellHex(77, 137, 99, 115, 715, 20, -1, -1, {{1, 0}, {2, 0}});
    b += LineHex(1, 97) + CellHex(97, 117, 99, 115, 714, 0, 0, 0, {});
    b += LineHex(2, 117) + CellHex(117, 137, 119, 135, 714, 0, 0, 0, {});
    return b + QByteArray(20, '\0');
}
// Offsets in the merge fixture.
constexpr int kMergeOwner = 103;                 // owner cell record (197 bytes)
// The counts end at 55 + 4 + 12 = 71 and a line record puts the owner at 103; 103 + 197 + 32 =
// 332. A slave takes 181 bytes, so the next one is at 332 + 181 + 32 = 545.
constexpr int kMergeSlave1 = 332;                // first slave's cell record
constexpr int kMergeSlave2 = 545;                // second slave's cell record
// Holds while the record has no text, format or picture, since these lie before the pair and would
// push it further on.
constexpr int kPairAt = 169;                     // owner pair within a cell record

class StreamTest : public ReportTest {};

TEST_F(StreamTest, OneEmptyCellIsWrittenAsTheTablesSay) {
    TReportModel model;
    AddFilledLine(model, 1);
    model.UpdateLines();
    const QByteArray expected = Hex(kOneCell);
    ASSERT_EQ(expected.size(), 296);
    EXPECT_EQ(SavedStream(model).toHex(' '), expected.toHex(' '));
}

// Saving and loading are both held against the same hand-written bytes. A round trip alone would
// pass if writer and reader shared a wrong layout.
TEST_F(StreamTest, AMergeOwnerCarriesItsSlavesAndEachSlaveItsOwner) {
    TReportModel model;
    for (int i = 0; i < 3; ++i) AddFilledLine(model, 1);
    model.Line(0)->Cell(0)->AddSlave(model.Line(1)->Cell(0));
    model.Line(0)->Cell(0)->AddSlave(model.Line(2)->Cell(0));
    model.UpdateLines();
    EXPECT_EQ(SavedStream(model).toHex(' '), MergeFixture().toHex(' '));

    TReportModel loaded;
    ASSERT_TRUE(LoadStream(loaded, MergeFixture()));
    const TReportCell* owner = loaded.Line(0)->Cell(0);
    ASSERT_EQ(owner->SlaveCells().size(), 2);
    EXPECT_EQ(owner->SlaveCells()[0], loaded.Line(1)->Cell(0));
    EXPECT_EQ(owner->SlaveCells()[1], loaded.Line(2)->Cell(0));
    EXPECT_EQ(loaded.Line(2)->Cell(0)->OwnerCell(), owner);
    EXPECT_EQ(owner->CellRect(), (TRect{77, 77, 720, 137}));
}

TEST_F(StreamTest, OlderVersionsLoadAndSaveAsTheNewest) {
    TReportModel plain;
    TReportTemplate probe;
    // The second Read runs just when the load has failed, as the macro evaluates the streamed part
    // only then. It puts the reader's reason into the message.
    ASSERT_TRUE(LoadStream(plain, OneCellPlain())) << ReportStream::Read(OneCellPlain(), probe).Fault.toStdString();
    EXPECT_EQ(SavedStream(plain).toHex(' '), Hex(kOneCell).toHex(' '));

    TReportModel format;
    ASSERT_TRUE(LoadStream(format, OneCellFormat("0,.00")));
    EXPECT_EQ(format.Line(0)->Cell(0)->DispFormat(), QStringLiteral("0,.00"));
    EXPECT_FALSE(format.Line(0)->Cell(0)->HasPicture());
    // Four bytes are replaced and not five: the picture flag 0 stays behind the format, a byte
    // that 0xAA56 does not have.
    const QByteArray newest = Spliced(Hex(kOneCell), kCell + 104, 4, Hex("05 00 00 00") + "0,.00");
    EXPECT_EQ(SavedStream(format).toHex(' '), newest.toHex(' '));
}

// The new values differ from those a fresh cell gets, so a field that the model dropped or set
// back to its default would show in the final comparison.
TEST_F(StreamTest, EveryValueOutsideTheLayoutIsCarriedAsRead) {
    QByteArray b = Hex(kOneCell);
    Put32(b, 2, 250);                   // zoom: dropped, written as 100
    b[46] = 7;                          // header flag
    Put32(b, 47, 1234);                 // header values
    Put32(b, 51, -5);
    Put32(b, kCell + 80, 0x707);        // every diagonal
    Put32(b, kCell + 84, 0x00336699);   // text colour
    Put32(b, kCell + 88, int(0x80000005u));  // a system colour
    Put32(b, kCell + 92, 2);            // right aligned
    b[kCell + 60] = 0;                  // no left line
    // Within the font, which starts at 109 of the cell, the weight is at 16, italic at 20, pitch
    // and family at 27 and the face name at 28.
    Put32(b, kCell + 109 + 16, 700);    // bold
    b[kCell + 109 + 20] = 1;            // italic
    b[kCell + 109 + 27] = 0x31;         // pitch and family
    // The name ends after four bytes, yet a save has to return all 32 of the field. FaceName stops
    // at the NUL and must not show this byte.
    b[kCell + 109 + 28 + 10] = 'x';     // face name bytes after its NUL
    for (int i = 0; i < 5; ++i) Put32(b, kTrailer + 4 * i, 256 + i);  // paper, detail end line
    TReportModel model;
    TReportTemplate probe;
    ASSERT_TRUE(LoadStream(model, b)) << ReportStream::Read(b, probe).Fault.toStdString();
    EXPECT_EQ(model.Zoom(), 100);
    EXPECT_EQ(model.PaperSize(), 256);
    EXPECT_EQ(model.DetailEndLine(), 260);
    EXPECT_EQ(model.Line(0)->Cell(0)->CellFont().FaceName(), QStringLiteral("宋体"));
    Put32(b, 2, 100);
    EXPECT_EQ(SavedStream(model).toHex(' '), b.toHex(' '));
}

TEST_F(StreamTest, TextsFormatsPicturesMarginsAndMergesSurviveARoundTrip) {
    TReportModel model;
    model.SetMargins(25, 18, 12, 20);
    for (int i = 0; i < 3; ++i) AddFilledLine(model, 3);
    model.Line(0)->Cell(0)->SetCellText(QStringLiteral("客户名称\r\n{单位名称}"));
    model.Line(1)->Cell(1)->SetCellText(QStringLiteral("[产品数量]"));
    model.Line(1)->Cell(1)->SetDispFormat(QStringLiteral("大写金额"));
    QImage picture(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) picture.setPixel(x, y, qRgb(40 * x, 70 * y, 200));
    model.Line(2)->Cell(2)->SetPicture(picture);
    TLogFont font = NewCellFont();
    font.lfHeight = -24;
    font.lfWeight = 700;
    font.SetFaceName(QStringLiteral("黑体"));
    model.Line(2)->Cell(0)->SetFont(font);
    model.Line(0)->Cell(2)->AddSlave(model.Line(1)->Cell(2));
    model.Line(1)->SetFixedHeight(40);
    model.SetDetailEndLine(2);
    model.UpdateLines();
    const QByteArray first = SavedStream(model);

    TReportModel back;
    ASSERT_TRUE(LoadStream(back, first));
    EXPECT_EQ(back.GetMargins(), (TMargins{25, 18, 12, 20}));
    EXPECT_EQ(back.LeftMarginPx(), model.LeftMarginPx());
    EXPECT_EQ(back.Line(0)->Cell(0)->CellText(), QStringLiteral("客户名称\r\n{单位名称}"));
    EXPECT_EQ(back.Line(1)->Cell(1)->DispFormat(), QStringLiteral("大写金额"));
    // QImage finds images of different pixel formats unequal, so the picture goes back to the
    // format it was built in.
    EXPECT_EQ(back.Line(2)->Cell(2)->Picture().convertToFormat(QImage::Format_RGB32), picture);
    EXPECT_EQ(back.Line(2)->Cell(2)->HasPicture(), 1);
    EXPECT_EQ(back.Line(2)->Cell(0)->CellFont(), font);
    EXPECT_EQ(back.Line(1)->Cell(2)->OwnerCell(), back.Line(0)->Cell(2));
    EXPECT_EQ(back.Line(1)->FixedHeight(), 40);
    EXPECT_EQ(back.DetailEndLine(), 2);
    EXPECT_EQ(SavedStream(back), first);
}

TEST_F(StreamTest, APictureIsReadAsLongAsItsHeadersSay) {
    TReportModel model;
    ASSERT_TRUE(LoadStream(model, OneCellWithPicture(Hex(kBmp2x2))));
    const QImage p = model.Line(0)->Cell(0)->Picture();
    ASSERT_EQ(p.size(), QSize(2, 2));
    // BMP rows run from the bottom up: red and green, first in the file, are y = 1, blue and white
    // are y = 0.
    EXPECT_EQ(p.pixel(0, 1), qRgb(255, 0, 0));
    EXPECT_EQ(p.pixel(1, 1), qRgb(0, 255, 0));
    EXPECT_EQ(p.pixel(0, 0), qRgb(0, 0, 255));
    // Written back as the same 24-bit image.
    EXPECT_EQ(SavedStream(model).toHex(' '), OneCellWithPicture(Hex(kBmp2x2)).toHex(' '));

    // One bit per pixel: a colour table of two entries comes before the row.
    const QByteArray mono = Hex(R"(
        42 4D  42 00 00 00  00 00 00 00  3E 00 00 00   // "BM", 66 bytes, pixels at 62
        28 00 00 00  08 00 00 00  01 00 00 00  01 00 01 00   // width 8, height 1, 1 bit
        00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00   // size from the rows
        00 00 00 00  FF FF FF 00                       // black, white
        A5 00 00 00                                    // 10100101, padded to 4
    )");
    // The image size field is 0, so the length has to come from the rows: 8 pixels of one bit are
    // one byte, padded to 4. Headers of 54 bytes and two table entries of 4 lead to 62, and the
    // file ends at 66.
    ASSERT_TRUE(LoadStream(model, OneCellWithPicture(mono)));
    const QImage m = model.Line(0)->Cell(0)->Picture();
    ASSERT_EQ(m.size(), QSize(8, 1));
    EXPECT_EQ(m.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(m.pixel(1, 0), qRgb(0, 0, 0));
}

TEST_F(StreamTest, BytesAfterTheTrailerAreNotRead) {
    TReportModel model;
    QBuffer buffer;
    buffer.setData(QByteArray("junk") + Hex(kOneCell) + "tail");
    buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(model.LoadFromStream(buffer, 4));
    EXPECT_EQ(buffer.pos(), 4 + 296);
    EXPECT_EQ(SavedStream(model), Hex(kOneCell));
}

TEST_F(StreamTest, SavingAtAPositionKeepsWhatLiesBeforeAndAnOldTail) {
    TReportModel model;
    AddFilledLine(model, 1);
    model.UpdateLines();
    QBuffer buffer;
    // 404 bytes, while the save ends at 4 + 296 = 300. It overwrites in place and does not shorten
    // the buffer, so 104 old bytes remain.
    buffer.setData(QByteArray("head") + QByteArray(400, 'x'));
    buffer.open(QIODevice::ReadWrite);
    model.SaveToStream(buffer, 4);
    EXPECT_EQ(buffer.data().left(4), "head");
    EXPECT_EQ(buffer.data().mid(4, 296), Hex(kOneCell));
    EXPECT_EQ(buffer.data().mid(300), QByteArray(104, 'x'));
    EXPECT_EQ(model.Zoom(), 100);
}

TEST_F(StreamTest, ALongTextIsWrittenAs3000BytesThatReadBack) {
    TReportModel model;
    AddFilledLine(model, 1);
    // The reader refuses more than 3000 bytes, so the writer has to cut. At two bytes a character
    // the cut falls behind 1500 whole ones.
    model.Line(0)->Cell(0)->SetCellText(QString(2000, QChar(0x6C49)));  // 4000 GBK bytes asked for
    model.UpdateLines();
    const QByteArray bytes = SavedStream(model);
    EXPECT_EQ(bytes.mid(kCell + 100, 4), Hex(Le32(3000)));
    TReportTemplate back;
    EXPECT_TRUE(ReportStream::Read(bytes, back).Ok);
}

// ---- refused streams -------------------------------------------------------

struct BadCase {
    const char* what;
    QByteArray bytes;
};

// The cases damage fixtures that load when left alone, so the refusal is due to the change.
// patched takes its array by value, which leaves one and merge intact for the next case.
std::vector<BadCase> BadStreams() {
    std::vector<BadCase> cases;
    const auto patched = [](QByteArray b, int offset, qint32 v) {
        Put32(b, offset, v);
        return b;
    };
    const QByteArray one = Hex(kOneCell);
    const QByteArray merge = MergeFixture();
    QByteArray unknown = one;
    unknown[0] = char(0x58);
    cases.push_back({"empty stream", {}});
    cases.push_back({"mark alone", one.left(2)});
    cases.push_back({"unknown mark", unknown});
    cases.push_back({"line count -1", patched(one, 55, -1)});
    // No 296 bytes can hold that many lines, and the count times a record size no longer fits in
    // 32 bits.
    cases.push_back({"line count 2^31-1", patched(one, 55, 0x7FFFFFFF)});
    cases.push_back({"cell count -1", patched(one, 59, -1)});
    cases.push_back({"cell count 2^31-1", patched(one, 59, 0x7FFFFFFF)});
    // The second cell would start where the trailer does, with 20 of its 181 bytes there.
    cases.push_back({"cell count 2", patched(one, 59, 2)});
    cases.push_back({"slave count -1", patched(merge, kMergeOwner + 177, -1)});
    cases.push_back({"slave count 2^31-1", patched(merge, kMergeOwner + 177, 0x7FFFFFFF)});
    cases.push_back({"text length -1", patched(one, kCell + 100, -1)});
    // The 3001 bytes are really put in, so the stream is complete and the length itself is what
    // gets refused. The format below goes in at 108, ahead of the picture flag.
    cases.push_back({"text length 3001",
                     Spliced(patched(one, kCell + 100, 3001), kCell + 104, 0, QByteArray(3001, 'A'))});
    cases.push_back({"format length 3001",
                     Spliced(patched(one, kCell + 104, 3001), kCell + 108, 0, QByteArray(3001, 'A'))});
    QByteArray big = Hex(kBmp2x2);
    Put32(big, 18, 1000);  // a 1000 x 1000 picture in 16 bytes of pixels
    Put32(big, 22, 1000);
    // With the image size at 0 the length follows from the rows: 1000 rows of 3000 bytes, three
    // million against the 16 that are there.
    Put32(big, 34, 0);
    cases.push_back({"picture claiming more pixels than bytes", OneCellWithPicture(big)});
    QByteArray notBm = Hex(kBmp2x2);
    notBm[0] = 'X';
    cases.push_back({"picture without BM", OneCellWithPicture(notBm)});
    cases.push_back({"picture header of 108 bytes", OneCellWithPicture(patched(Hex(kBmp2x2), 14, 108))});
    QByteArray depth = Hex(kBmp2x2);
    depth[28] = 7;
    cases.push_back({"picture of depth 7", OneCellWithPicture(depth)});
    cases.push_back({"picture of width 0", OneCellWithPicture(patched(Hex(kBmp2x2), 18, 0))});
    cases.push_back({"picture of height 0", OneCellWithPicture(patched(Hex(kBmp2x2), 22, 0))});
    // Offset 46 is the number of colours. 0x40000000 entries of 4 bytes are 2^32, which is 0 in
    // 32-bit arithmetic, so a size worked out too narrowly would let this pass.
    cases.push_back({"colour table past the end", OneCellWithPicture(patched(Hex(kBmp2x2), 46, 0x40000000))});
    cases.push_back({"owner pair naming a missing line", patched(merge, kMergeSlave1 + kPairAt, 5)});
    cases.push_back({"owner pair naming a missing cell", patched(merge, kMergeSlave1 + kPairAt + 4, 1)});
    cases.push_back({"slave pair naming a missing cell", patched(merge, kMergeOwner + 181 + 4, 3)});
    cases.push_back({"slave pair with a negative index", patched(merge, kMergeOwner + 181, -1)});
    // The owner still lists this cell, which now says -1, -1. Both sides of a merge have to agree.
    cases.push_back({"slave not naming its owner", patched(patched(merge, kMergeSlave2 + kPairAt, -1),
                                                           kMergeSlave2 + kPairAt + 4, -1)});
    cases.push_back({"slave listed by nobody", Spliced(patched(merge, kMergeOwner + 177, 1), kMergeOwner + 189, 8)});
    cases.push_back({"slave listed twice", patched(merge, kMergeOwner + 189, 1)});
    cases.push_back({"an owner that is a slave", patched(patched(merge, kMergeOwner + kPairAt, 1),
                                                        kMergeOwner + kPairAt + 4, 0)});
    cases.push_back({"its own owner", patched(patched(one, kCell + kPairAt, 0), kCell + kPairAt + 4, 0)});
    cases.push_back({"page width 0", patched(one, 6, 0)});
    cases.push_back({"page height 100001", patched(one, 10, 100001)});
    cases.push_back({"margin beyond bounds", patched(one, 18, -100001)});
    cases.push_back({"cell width -1", patched(one, kCell + 12, -1)});
    cases.push_back({"text margin -1", patched(one, kCell + 0, -1)});
    cases.push_back({"pen width 1001", patched(one, kCell + 66, 1001)});
    cases.push_back({"fixed height -1", patched(one, 63 + 8, -1)});
    cases.push_back({"font height 1001", patched(one, kCell + 109, 1001)});
    // This value has no positive counterpart in 32 bits, so taking its magnitude overflows.
    cases.push_back({"font height -2^31", patched(one, kCell + 109, qint32(0x80000000u))});
    cases.push_back({"trailer cut short", one.left(one.size() - 1)});
    return cases;
}

// A model holding a template, to see that a refusal leaves it alone.
void FillSomething(TReportModel& model) {
    AddFilledLine(model, 2);
    AddFilledLine(model, 2);
    model.Line(0)->Cell(1)->SetCellText(QStringLiteral("保持不变"));
    model.Line(0)->Cell(0)->AddSlave(model.Line(1)->Cell(0));
    model.UpdateLines();
}

// Both entrances are tried: the reader has to give a reason, and the model has to save the same
// bytes after the refusal as before it.
TEST_F(StreamTest, MalformedStreamsAreRefusedAndChangeNothing) {
    for (const BadCase& c : BadStreams()) {
        TReportModel model;
        FillSomething(model);
        const QByteArray before = SavedStream(model);
        TReportTemplate probe;
        const auto read = ReportStream::Read(c.bytes, probe);
        EXPECT_FALSE(read.Ok) << c.what;
        EXPECT_FALSE(read.Fault.isEmpty()) << c.what;
        EXPECT_FALSE(LoadStream(model, c.bytes)) << c.what;
        EXPECT_EQ(SavedStream(model), before) << c.what;
        // An empty string means no fault: being refused in good order counts as correct behaviour
        // here.
        EXPECT_EQ(CheckReportStreamOf(c.bytes), QString()) << c.what;
    }
}

TEST_F(StreamTest, EveryVersionCutAnywhereIsRefused) {
    // The two older marks, then 0xAA57 with a picture and with a merge, so that cuts also fall
    // inside BMP headers, pixels and slave pairs.
    const QByteArray versions[] = {OneCellPlain(), OneCellFormat("0.00"), OneCellWithPicture(Hex(kBmp2x2)),
                                   MergeFixture()};
    for (const QByteArray& full : versions) {
        TReportModel whole;
        ASSERT_TRUE(LoadStream(whole, full));
        TReportModel model;
        FillSomething(model);
        const QByteArray before = SavedStream(model);
        for (int n = 0; n < full.size(); ++n) {
            EXPECT_FALSE(LoadStream(model, full.left(n))) << "version " << std::hex << int(uchar(full[0])) << " cut at " << std::dec << n;
            // The same model takes the next cut, so the test ends at the first change; later
            // results would mean nothing.
            ASSERT_EQ(SavedStream(model), before);
        }
    }
}

TEST_F(StreamTest, LegalOddStreamsAreTaken) {
    const auto patched = [](QByteArray b, int offset, qint32 v) {
        Put32(b, offset, v);
        return b;
    };
    TReportModel model;

    // No lines at all: the trailer follows the line count.
    ASSERT_TRUE(LoadStream(model, Hex(kOneCell).left(55) + Hex("00 00 00 00") + QByteArray(20, '\0')));
    EXPECT_EQ(model.LineCount(), 0);
    // A line of no cells.
    ASSERT_TRUE(LoadStream(model, patched(Hex(kOneCell), 59, 0)));
    // The cell record is still in the bytes and is not skipped: its first 20 bytes are taken as
    // the trailer, with 5 as paper size and 77 as detail end line, and the rest stays unread.
    EXPECT_EQ(model.Line(0)->CellCount(), 0);

    // A text of exactly 3000 bytes.
    ASSERT_TRUE(LoadStream(model, Spliced(patched(Hex(kOneCell), kCell + 100, 3000), kCell + 104, 0,
                                           QByteArray(1500, 'A') + QByteArray(750, 'B').replace("B", "\xBA\xBA"))));
    // BA BA is one character in GBK, so 1500 + 750 * 2 = 3000 bytes give 2250 characters.
    EXPECT_EQ(model.Line(0)->Cell(0)->CellText(), QString(1500, QLatin1Char('A')) + QString(750, QChar(0x6C49)));

    // Stored geometry is laid out anew, whatever it holds.
    QByteArray wild = Hex(kOneCell);
    // Pairs of offset and number of 32-bit fields. The cell's width at 12 is left as it is.
    const std::pair<int, int> stored[] = {{63 + 0, 1},  {63 + 12, 1},   {63 + 16, 4},   // line index, top, rectangle
                                          {kCell + 4, 2}, {kCell + 16, 8}};               // cell index, left, rectangles
    // The largest and the smallest 32-bit value in turn: adding a width to a stored left edge of
    // the rectangle would overflow if the layout still used it.
    for (const auto& [at, count] : stored)
        for (int k = 0; k < count; ++k) Put32(wild, at + 4 * k, k % 2 ? qint32(0x80000000u) : 0x7FFFFFFF);
    ASSERT_TRUE(LoadStream(model, wild));
    EXPECT_EQ(SavedStream(model).toHex(' '), Hex(kOneCell).toHex(' '));

    // A face name that fills all 32 bytes, without NUL, goes back as read.
    QByteArray noNul = Hex(kOneCell);
    // No NUL ends the name here, so the field's length of 32 has to.
    noNul.replace(kCell + 109 + 28, 32, QByteArray(32, 'F'));
    ASSERT_TRUE(LoadStream(model, noNul));
    EXPECT_EQ(model.Line(0)->Cell(0)->CellFont().FaceName(), QString(32, QLatin1Char('F')));
    EXPECT_EQ(SavedStream(model), noNul);

    // An owner pair pointing forward: the slaves stand in the lines above
    // their owner, which the stream names only later.
    TReportTemplate probe;
    QByteArray reversed = Hex(kOneCell).left(55) + Hex("02 00 00 00  01 00 00 00  01 00 00 00");
    reversed += LineHex(0, 77) + CellHex(77, 97, 79, 95, 714, 0, 1, 0, {});
    reversed += LineHex(1, 97) + CellHex(97, 117, 99, 115, 715, 20, -1, -1, {{0, 0}});
    reversed += QByteArray(20, '\0');
    ASSERT_TRUE(LoadStream(model, reversed)) << ReportStream::Read(reversed, probe).Fault.toStdString();
    EXPECT_EQ(model.Line(0)->Cell(0)->OwnerCell(), model.Line(1)->Cell(0));
    EXPECT_EQ(CheckReportStreamOf(reversed), QString());
}

TEST_F(StreamTest, TheControlSaysFormatIncorrectAndKeepsItsTable) {
    ScopedRecorder recorder;
    TReportControl control;
    FillSomething(control);
    const QByteArray before = SavedStream(control);
    QByteArray unknown = Hex(kOneCell);
    unknown[0] = char(0x54);
    EXPECT_FALSE(LoadStream(control, unknown));
    EXPECT_EQ(recorder->Texts(), QStringList{QStringLiteral("格式不正确")});
    EXPECT_EQ(SavedStream(control), before);
}

TEST_F(StreamTest, FilesAreReadWholeAndWrittenThroughASaveFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("模板.Rep"));
    TReportModel model;
    FillSomething(model);
    model.SaveToFile(path);
    TReportModel back;
    ASSERT_TRUE(back.LoadFromFile(path));
    EXPECT_EQ(SavedStream(back), SavedStream(model));

    // A file that cannot be opened: the error goes to the caller.
    const QByteArray before = SavedStream(back);
    EXPECT_THROW(back.LoadFromFile(dir.filePath(QStringLiteral("missing.Rep"))), EFOpenError);
    EXPECT_EQ(SavedStream(back), before);

    // A target that cannot be written keeps the old file.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    TReportModel other;
    AddFilledLine(other, 4);
    other.UpdateLines();
    // Root ignores permission bits, so the probe finds out whether the folder really refuses new
    // files; if it does not, the checks are skipped.
    const bool writable = QFile(dir.filePath(QStringLiteral("probe"))).open(QIODevice::WriteOnly);  // as root
    if (!writable) {
        EXPECT_THROW(other.SaveToFile(path), EFCreateError);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), SavedStream(model));
    }
    // Given back so that the temporary folder can be cleared, and so that the next failure comes
    // from the missing folder alone.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_THROW(other.SaveToFile(dir.filePath(QStringLiteral("no/such/folder/t.Rep"))), EFCreateError);
}

TEST_F(StreamTest, TheKeptCorpusReplaysWithoutFault) {
    // With the real fonts, as the fuzzer ran.
    const TTextMeasurer* fixed = SetTextMeasurer(nullptr);
    // A guard, because a failed ASSERT returns at once and later tests need the previous measurer.
    const auto restore = qScopeGuard([&] { SetTextMeasurer(fixed); });
    const QDir corpus(QStringLiteral(QX_TEMPLATE_CORPUS));
    const QStringList inputs = corpus.entryList(QDir::Files, QDir::Name);
    // A wrong path gives an empty list, and the loop would then pass without checking a file.
    ASSERT_FALSE(inputs.isEmpty()) << corpus.path().toStdString();
    for (const QString& name : inputs) {
        QFile f(corpus.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString fault = CheckReportStreamOf(f.readAll());
        EXPECT_TRUE(fault.isEmpty()) << name.toStdString() << ": " << fault.toStdString();
    }
}

}  // namespace

