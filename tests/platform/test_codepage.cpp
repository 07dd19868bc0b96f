#include "platform/CodePage.h"

#include <QHash>

#include <gtest/gtest.h>

TEST(CodePage, ChineseCountsTwoBytesAsciiOne) {
    struct Case { const char* text; int bytes; };
    const Case cases[] = {{"", 0}, {"abc", 3}, {"有效", 4}, {"客户a1", 6}, {"￥", 2}};
    for (const Case& c : cases)
        EXPECT_EQ(CodePage::GbkLength(QString::fromUtf8(c.text)), c.bytes) << c.text;
}

TEST(CodePage, RoundTripsAndReplacesWhatGbkCannotHold) {
    QString text = QStringLiteral("客户名称 ABC 123");
    QByteArray gbk = CodePage::ToGbk(text);
    EXPECT_EQ(gbk.size(), 4 * 2 + 8);
    EXPECT_EQ(static_cast<unsigned char>(gbk[0]), 0xBFu);  // 客 = BF CD
    EXPECT_EQ(CodePage::FromGbk(gbk), text);
    // An emoji has no GBK form: one '?' in its place.
    EXPECT_EQ(CodePage::ToGbk(QString::fromUtf8("a\xF0\x9F\x98\x80z")), QByteArray("a?z"));
    // A lead byte without its trail byte does not vanish silently.
    EXPECT_EQ(CodePage::FromGbk(QByteArray("ab\xBF")), QString::fromUtf8("ab\xEF\xBF\xBD"));
}

namespace {

QByteArray Pair(int lead, int trail) { return QByteArray(1, char(lead)) + char(trail); }

}  // namespace

// Every lead and trail byte pair of the code page reads as one character
// that writes back to the same pair, and no two pairs read alike: a
// template or a text read and written back keeps its bytes.
TEST(CodePage, EveryBytePairRoundTrips) {
    QHash<char16_t, QByteArray> seen;
    QByteArray all;
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            const QByteArray pair = Pair(lead, trail);
            all += pair;
            const QString text = CodePage::FromGbk(pair);
            ASSERT_EQ(text.size(), 1) << pair.toHex().constData();
            EXPECT_NE(text[0], QChar(QChar::ReplacementCharacter)) << pair.toHex().constData();
            EXPECT_EQ(CodePage::ToGbk(text), pair) << pair.toHex().constData();
            EXPECT_EQ(CodePage::GbkLength(text), 2) << pair.toHex().constData();
            const auto earlier = seen.constFind(text[0].unicode());
            if (earlier != seen.cend())
                ADD_FAILURE() << pair.toHex().constData() << " reads as " << earlier->toHex().constData();
            seen.insert(text[0].unicode(), pair);
        }
    EXPECT_EQ(seen.size(), 126 * 190);
    // And as one text, with the single bytes between.
    all += QByteArray("\x80 plain \xFF", 10);
    EXPECT_EQ(CodePage::ToGbk(CodePage::FromGbk(all)), all);
}

TEST(CodePage, NamedCellsAndTheUserDefinedAreas) {
    struct Case { int cell; char16_t unit; };
    const Case cases[] = {
        {0xA8BF, 0x01F9}, {0xA989, 0x303E}, {0xFE50, 0x2E81},  // ǹ 〾 ⺁
        {0xB0A1, 0x554A}, {0xA1A4, 0x00B7}, {0xA1AA, 0x2014},  // 啊 · —
        {0xAAA1, 0xE000}, {0xAFFE, 0xE233},                    // the user-defined areas, row by row
        {0xF8A1, 0xE234}, {0xFEFE, 0xE4C5},
        {0xA140, 0xE4C6}, {0xA17E, 0xE504}, {0xA180, 0xE505}, {0xA7A0, 0xE765},
        {0xA2AB, 0xE766}, {0xA2E3, 0xE76C}, {0xFE51, 0xE816}, {0xD7FE, 0xE814},  // cells without a character
    };
    for (const Case& c : cases) {
        const QByteArray pair = Pair(c.cell >> 8, c.cell & 0xFF);
        EXPECT_EQ(CodePage::FromGbk(pair), QString(QChar(c.unit))) << std::hex << c.cell;
        EXPECT_EQ(CodePage::ToGbk(QString(QChar(c.unit))), pair) << std::hex << c.cell;
    }
    // The private-use forms other programs give the cells that now have
    // characters of their own write to the same cells.
    const Case privateForms[] = {{0xA8BF, 0xE7C8}, {0xA989, 0xE7E7}, {0xFE50, 0xE815}, {0xA6D9, 0xE78D}};
    for (const Case& c : privateForms)
        EXPECT_EQ(CodePage::ToGbk(QString(QChar(c.unit))), Pair(c.cell >> 8, c.cell & 0xFF)) << std::hex << c.cell;
    // The single bytes beside the pairs.
    EXPECT_EQ(CodePage::FromGbk(QByteArray("\x80\xFF", 2)), QString::fromUtf8("\xE2\x82\xAC\xEF\xA3\xB5"));
    EXPECT_EQ(CodePage::ToGbk(QString::fromUtf8("\xE2\x82\xAC")), QByteArray("\x80"));
    // Widths count the cells: "ǹ" two bytes, as it is written, not one "?".
    EXPECT_EQ(CodePage::GbkLength(QString::fromUtf8("aǹ\xE2\x82\xAC")), 4);
    EXPECT_EQ(CodePage::LeftGbk(QString::fromUtf8("ǹǹ"), 3), QString::fromUtf8("ǹ"));
    // A lead byte before a byte that is no trail: the latter is read anew.
    EXPECT_EQ(CodePage::FromGbk(QByteArray("\xB0\x20x")), QString::fromUtf8("\xEF\xBF\xBD x"));
}
