#include "platform/CodePage.h"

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
