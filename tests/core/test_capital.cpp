/*
 * Pins how amounts given as text turn into the capital numerals written on receipts. The tests go
 * from whole amounts down to the building blocks: groups of up to four digits, integers, the part
 * after the decimal point and single digits. Each table pairs an input with its exact wording,
 * while ScopedRecorder catches the prompts, so a test can tell a silent empty answer from one that
 * also warns the user.
 */
#include "TestSupport.h"

#include "core/OtherFunUnit.h"

#include <gtest/gtest.h>

namespace {

// Compared as UTF-8 bytes, so a failed check prints readable text beside the literals.
std::string U8(const QString& s) { return s.toStdString(); }

const char* const kOutOfRange = "所处理数据超出范围!";

// Amounts are texts and not doubles, so the tables fix the exact decimal digits that get rounded.
struct CapitalCase {
    const char* amount;
    const char* expected;
};

// "整" closes an amount that ends without fen: 12.30 has it after the jiao, 1234.56 does not. A
// missing jiao before fen is read as "零", as in 20.07.
TEST(MoneyToCapital, ReadsAsOnAReceipt) {
    const CapitalCase cases[] = {
        {"1", "壹元整"},
        {"10", "壹拾元整"},
        {"15", "壹拾伍元整"},
        {"101", "壹佰零壹元整"},
        {"1010", "壹仟零壹拾元整"},
        {"10001", "壹万零壹元整"},
        {"10123", "壹万零壹佰贰拾叁元整"},
        {"1000000", "壹佰万元整"},
        {"0.5", "伍角整"},
        {"0.05", "零伍分"},
        {"12.30", "壹拾贰元叁角整"},
        {"20.07", "贰拾元零柒分"},
        {"100.10", "壹佰元壹角整"},
        {"1234.56", "壹仟贰佰叁拾肆元伍角陆分"},
        {"-5", "负伍元整"},
        {"123456789012.34", "壹仟贰佰叁拾肆亿伍仟陆佰柒拾捌万玖仟零壹拾贰元叁角肆分"},
        {"999999999999.99", "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
        {"1,234.00", "壹仟贰佰叁拾肆元整"},
        {"￥1,234.5", "壹仟贰佰叁拾肆元伍角整"},
        {"1e3", "壹仟元整"},
        // Rounded on the decimal digits: 1.005 is not read as 1.00499999...
        {"1.005", "壹元零壹分"},
        {"0.995", "壹元整"},
    };
    ScopedRecorder rec;
    for (const auto& c : cases)
        EXPECT_EQ(U8(OtherFunUnit::MoneyToCapital(QString::fromUtf8(c.amount))), c.expected)
            << c.amount;
    EXPECT_TRUE(rec->entries.isEmpty());
}

// Digits are read in groups of four from the right. 100000001 splits into 1, 0000 and 0001: the
// empty middle group gives no "万", and one "零" bridges the gap. 1001010 splits into 100 and 1010,
// where the "零" comes from the zero that ends the first group.
TEST(MoneyToCapital, ZerosReadOnceAndGroupsOfZerosGetNoWan) {
    const CapitalCase cases[] = {
        {"10120", "壹万零壹佰贰拾元整"},
        {"100000000", "壹亿元整"},
        {"100000001", "壹亿零壹元整"},
        {"100010000", "壹亿零壹万元整"},
        {"100001000", "壹亿零壹仟元整"},
        {"10001000", "壹仟万零壹仟元整"},
        {"1000000000", "壹拾亿元整"},
        {"200000000000", "贰仟亿元整"},
        {"100100100.01", "壹亿零壹拾万零壹佰元零壹分"},
        {"1001010", "壹佰万零壹仟零壹拾元整"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U8(OtherFunUnit::MoneyToCapital(QString::fromUtf8(c.amount))), c.expected)
            << c.amount;
}

// The sign may stand on either side of the currency mark. An amount that rounds to zero gives
// empty text without a sign.
TEST(MoneyToCapital, NegativeAmounts) {
    const CapitalCase cases[] = {
        {"-0.5", "负伍角整"},
        {"-0.05", "负零伍分"},
        {"-10120.3", "负壹万零壹佰贰拾元叁角整"},
        {"￥-5", "负伍元整"},
        {"-￥5", "负伍元整"},
        {"-0", ""},
        {"-0.001", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U8(OtherFunUnit::MoneyToCapital(QString::fromUtf8(c.amount))), c.expected)
            << c.amount;
}

TEST(MoneyToCapital, ZeroAndNoNumberGiveEmptyText) {
    ScopedRecorder rec;
    // 0.004 rounds to zero. A comma between digits is accepted elsewhere, but a blank makes the
    // text no number.
    for (const char* text : {"", "0", "0.00", "0.004", "abc", "1 234"})
        EXPECT_EQ(U8(OtherFunUnit::MoneyToCapital(QString::fromUtf8(text))), "") << text;
    EXPECT_TRUE(rec->entries.isEmpty());
}

TEST(MoneyToCapital, BeyondTwelveDigitsPromptsAndGivesEmptyText) {
    // The range counts after rounding: 999999999999.995 has twelve integer digits but rounds up to
    // thirteen.
    for (const char* text : {"1000000000000", "999999999999.995", "-1e15", "1000000000000.5"}) {
        ScopedRecorder rec;
        EXPECT_EQ(U8(OtherFunUnit::MoneyToCapital(QString::fromUtf8(text))), "") << text;
        EXPECT_EQ(U8(rec->Texts().join("|")), kOutOfRange) << text;
    }
}

TEST(GroupToCapital, OneToFourDigits) {
    // Zeros depend on the length: "0" and "0000" give nothing, while "00" and "000" give one "零".
    // Other characters or a fifth digit give empty text.
    const CapitalCase cases[] = {
        {"0", ""},           {"5", "伍"},
        {"00", "零"},        {"05", "零伍"},       {"10", "壹拾"},       {"15", "壹拾伍"},
        {"000", "零"},       {"005", "零伍"},      {"010", "零壹拾"},    {"100", "壹佰"},
        {"105", "壹佰零伍"}, {"110", "壹佰壹拾"},
        {"0000", ""},        {"1234", "壹仟贰佰叁拾肆"}, {"1001", "壹仟零壹"}, {"1010", "壹仟零壹拾"},
        {"1100", "壹仟壹佰"}, {"0001", "零壹"},    {"0011", "零壹拾壹"}, {"0123", "零壹佰贰拾叁"},
        // A middle group with a leading zero always starts with "零".
        {"0120", "零壹佰贰拾"}, {"0105", "零壹佰零伍"}, {"0100", "零壹佰"},
        {"", ""},            {"12a4", ""},         {"12345", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U8(OtherFunUnit::GroupToCapital(QString::fromUtf8(c.amount))), c.expected)
            << c.amount;
}

TEST(IntegerToCapital, GroupsAndRange) {
    ScopedRecorder rec;
    EXPECT_EQ(U8(OtherFunUnit::IntegerToCapital("0")), "");
    EXPECT_EQ(U8(OtherFunUnit::IntegerToCapital("007")), "柒");
    EXPECT_EQ(U8(OtherFunUnit::IntegerToCapital("50000")), "伍万");
    EXPECT_EQ(U8(OtherFunUnit::IntegerToCapital("-5")), "");
    // Checked before the thirteen-digit call, because the recorder keeps collecting and that call
    // does prompt.
    EXPECT_TRUE(rec->entries.isEmpty());
    EXPECT_EQ(U8(OtherFunUnit::IntegerToCapital("1234567890123")), "");
    EXPECT_EQ(U8(rec->Texts().join("|")), kOutOfRange);
}

TEST(CentsToCapital, JiaoAndFen) {
    ScopedRecorder rec;
    const CapitalCase cases[] = {
        {".00", ""}, {".05", "零伍分"}, {".50", "伍角"}, {".56", "伍角陆分"}, {".5", "伍角"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U8(OtherFunUnit::CentsToCapital(QString::fromUtf8(c.amount))), c.expected)
            << c.amount;
    EXPECT_TRUE(rec->entries.isEmpty());
    // A third decimal is cut and not rounded, so .567 reads as 56 fen, and the user is warned.
    EXPECT_EQ(U8(OtherFunUnit::CentsToCapital(".567")), "伍角陆分");
    EXPECT_EQ(U8(rec->Texts().join("|")), "数据出错");
}

TEST(DigitToCapital, DigitsOnly) {
    const char* const digits[] = {"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};
    for (int d = 0; d < 10; ++d) EXPECT_EQ(U8(OtherFunUnit::DigitToCapital(d)), digits[d]) << d;
    EXPECT_EQ(U8(OtherFunUnit::DigitToCapital(-1)), "");
    EXPECT_EQ(U8(OtherFunUnit::DigitToCapital(10)), "");
}

}  // namespace
