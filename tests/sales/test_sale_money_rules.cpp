// The money rules of a sale as one table: what the eight boxes show after a
// user's steps (entering and leaving boxes, texts typed or written by a
// pick or by the payments window).
#include "TestSupport.h"

#include "platform/Exceptions.h"
#include "sales/SaleMoneyRules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using TTexts = TSaleMoneyRules::TTexts;

// One user action on one box, replayed by Apply. A Text step with no Enter before it for the same
// box stands for a value written by a pick or by the payments window, and several rules depend on
// that difference.
struct Step {
    enum Kind { Enter, Leave, Text } kind;
    TSaleBox box;
    // Has a default so that In and Out can leave it out; Apply reads it for Text steps only. The
    // pointer owns nothing, so pass string literals or something that outlives the steps.
    const char* text = "";
};
// In, Out and Set build single steps, so a case can leave a box focused or write into a box that
// never had the focus. Typed covers the ordinary full visit.
Step In(TSaleBox b) { return {Step::Enter, b}; }
Step Out(TSaleBox b) { return {Step::Leave, b}; }
Step Set(TSaleBox b, const char* text) { return {Step::Text, b, text}; }
// Typing into a box: entering it, the text, leaving it.
std::vector<Step> Typed(TSaleBox b, const char* text) { return {In(b), Set(b, text), Out(b)}; }

// Short names keep the table rows readable. Owed has none because no step enters or changes it;
// the one test that needs it spells it out.
constexpr TSaleBox Price = TSaleBox::Price;
constexpr TSaleBox Number = TSaleBox::Number;
constexpr TSaleBox Gross = TSaleBox::Gross;
constexpr TSaleBox Rate = TSaleBox::Rate;
constexpr TSaleBox Discount = TSaleBox::Discount;
constexpr TSaleBox Net = TSaleBox::Net;
constexpr TSaleBox Paid = TSaleBox::Paid;

// Flattens several step lists into one, in the order given. Order matters, because a later step
// works on the texts that the earlier ones left behind.
std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Replays the steps through the same three calls for all cases. The writes that Changed returns
// are dropped here, as the table judges only the final texts; AnswersItsWritesInTheOrderMade
// checks the list itself. The texts are decoded as UTF-8 because one case types the sign ￥.
void Apply(TSaleMoneyRules& rules, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        if (s.kind == Step::Enter) rules.Enter(s.box);
        else if (s.kind == Step::Leave) rules.Leave(s.box);
        else rules.Changed(s.box, QString::fromUtf8(s.text));
    }
}

// Puts the eight texts on one line for the failure message, in the same order as the columns of
// the table, so that a wrong box can be found by counting.
std::string Show(const TTexts& t) {
    return QStringList{t.Price, t.Number, t.Gross, t.Rate, t.Discount, t.Net, t.Paid, t.Owed}.join(" | ").toStdString();
}

// One row of the table. The start texts are loaded as they stand and trigger no rule, so a row may
// begin from any state, even one whose amounts do not agree.
struct RulesCase {
    const char* what;
    TTexts start;  // price, quantity, gross, rate, discount, net, paid, owed
    // False means the sale is only browsed: texts are still held, but no other box is computed
    // from them.
    bool editing;
    std::vector<Step> steps;
    TTexts expected;
};

// After the worked example's first step: price 100, quantity 3.
const TTexts kAfterQuantity{"100", "3", "300.00", "", "", "300.00", "", "300.00"};
// From 300.00 less 30 comes net 270.00, and 270 / 300 gives rate 90. The typed 30 keeps its form,
// computed amounts get two decimals, and a computed whole rate gets none.
const TTexts kAfterDiscount{"100", "3", "300.00", "90", "30", "270.00", "", "270.00"};

}  // namespace

// Compares all eight texts after the steps, so a box that should have stayed untouched is checked
// as strictly as one that was computed. Comparison is by text: 200 and 200.00 differ, which is how
// the rows tell a typed value from a computed one.
TEST(SaleMoneyRules, StepsGiveTheseTexts) {
    // A computed rate of 100 or 0 is shown as empty, while a typed 100 or 0 stays. Typing gross
    // 100 at quantity 3 gives price 33.33, and the gross must not be computed back to 99.99. Price
    // 1.005 at quantity 1 must give 1.01; binary floating point holds 1.005 slightly too low and
    // would round to 1.00. With -2 at price 10 and discount -5, the net is -20 + 5 = -15 and the
    // rate -15 / -20, so 75.
    const RulesCase cases[] = {
        // The worked example, in its three steps.
        {"price 100, quantity 3: rate 100 is emptied",
         {},
         true,
         Join({Typed(Price, "100"), Typed(Number, "3")}),
         kAfterQuantity},
        {"then discount 30: rate 90", kAfterQuantity, true, Typed(Discount, "30"), kAfterDiscount},
        {"then rate 85: net and discount follow, the typed rate stays",
         kAfterDiscount,
         true,
         Typed(Rate, "85"),
         {"100", "3", "300.00", "85", "45.00", "255.00", "", "255.00"}},
        // The edge cases.
        {"quantity 0: gross 0, net minus the discount, rate emptied",
         {"50", "2", "100.00", "90", "10", "90.00", "", "90.00"},
         true,
         Typed(Number, "0"),
         {"50", "0", "0.00", "", "10", "-10.00", "", "-10.00"}},
        {"gross typed with quantity 0: the price stays",
         {"50", "0", "0.00", "", "10", "-10.00", "", "-10.00"},
         true,
         Typed(Gross, "200"),
         {"50", "0", "200", "95", "10", "190.00", "", "190.00"}},
        {"no discount computes rate 100: emptied",
         {"", "", "", "80", "", "", "", ""},
         true,
         Join({Typed(Price, "7"), Typed(Number, "2")}),
         {"7", "2", "14.00", "", "", "14.00", "", "14.00"}},
        {"net 0 computes rate 0: emptied",
         {"10", "10", "100.00", "", "", "100.00", "", "100.00"},
         true,
         Typed(Discount, "100"),
         {"10", "10", "100.00", "", "100", "0.00", "", "0.00"}},
        {"a typed rate of 100 stays",
         {"10", "10", "100.00", "90", "10", "90.00", "", "90.00"},
         true,
         Typed(Rate, "100"),
         {"10", "10", "100.00", "100", "0.00", "100.00", "", "100.00"}},
        {"a typed rate of 0 stays",
         {"10", "10", "100.00", "90", "10", "90.00", "", "90.00"},
         true,
         Typed(Rate, "0"),
         {"10", "10", "100.00", "0", "100.00", "0.00", "", "0.00"}},
        {"gross typed rewrites the price and not itself: 100 / 3 is 33.33",
         {"10", "3", "30.00", "", "", "30.00", "", "30.00"},
         true,
         Typed(Gross, "100"),
         {"33.33", "3", "100", "", "", "100.00", "", "100.00"}},
        {"price typed recomputes the gross",
         {"10", "3", "30.00", "", "", "30.00", "", "30.00"},
         true,
         Typed(Price, "12.5"),
         {"12.5", "3", "37.50", "", "", "37.50", "", "37.50"}},
        {"a pick with the quantity empty: gross 0, net minus the discount",
         {"", "", "", "", "5", "", "", ""},
         true,
         {Set(Price, "88")},
         {"88", "", "0.00", "", "5", "-5.00", "", "-5.00"}},
        {"a pick while the gross has the focus leaves it as typed",
         {"10", "3", "30.00", "", "", "30.00", "", "30.00"},
         true,
         {In(Gross), Set(Price, "88")},
         {"88", "3", "30.00", "", "", "30.00", "", "30.00"}},
        {"0.1 x 3 is 0.30", {"", "3", "", "", "", "", "", ""}, true, Typed(Price, "0.1"),
         {"0.1", "3", "0.30", "", "", "0.30", "", "0.30"}},
        {"1.005 x 1 rounds once, up", {"", "1", "", "", "", "", "", ""}, true, Typed(Price, "1.005"),
         {"1.005", "1", "1.01", "", "", "1.01", "", "1.01"}},
        {"a rate of two thirds rounds to 66.67",
         {"100", "3", "300.00", "", "", "300.00", "", "300.00"},
         true,
         Typed(Net, "200"),
         {"100", "3", "300.00", "66.67", "100.00", "200", "", "200.00"}},
        {"net typed: discount, rate, and owed from the paid",
         {"50", "2", "100.00", "", "", "100.00", "30", "70.00"},
         true,
         Typed(Net, "80"),
         {"50", "2", "100.00", "80", "20.00", "80", "30", "50.00"}},
        {"negative amounts compute like others",
         {"10", "", "", "", "", "", "", ""},
         true,
         Join({Typed(Number, "-2"), Typed(Discount, "-5")}),
         {"10", "-2", "-20.00", "75", "-5", "-15.00", "", "-15.00"}},
        {"a paid amount written meanwhile recomputes the owed from the net shown",
         {"100", "3", "300.00", "85", "45.00", "255.00", "", "255.00"},
         true,
         {Set(Paid, "100")},
         {"100", "3", "300.00", "85", "45.00", "255.00", "100", "155.00"}},
        {"the gross rule is silent once the box is left",
         {"10", "3", "30.00", "", "", "30.00", "", "30.00"},
         true,
         {In(Gross), Out(Gross), Set(Gross, "50")},
         {"10", "3", "50", "", "", "30.00", "", "30.00"}},
        {"the discount and rate rules are silent without the focus",
         {"10", "3", "30.00", "", "", "30.00", "", "30.00"},
         true,
         {Set(Discount, "5"), Set(Rate, "50")},
         {"10", "3", "30.00", "50", "5", "30.00", "", "30.00"}},
        {"a net written without the focus only moves the owed",
         {"10", "3", "30.00", "", "", "30.00", "10", "20.00"},
         true,
         {Set(Net, "25")},
         {"10", "3", "30.00", "", "", "25", "10", "15.00"}},
        {"nothing runs while the sale is only browsed",
         {"10", "3", "30.00", "", "", "30.00", "", "30.00"},
         false,
         Join({Typed(Number, "5"), {Set(Paid, "3")}}),
         {"10", "5", "30.00", "", "", "30.00", "3", "30.00"}},
        // Money texts that are no plain number.
        {"empty price", {"9", "2", "18.00", "", "", "18.00", "", "18.00"}, true, Typed(Price, ""),
         {"", "2", "0.00", "", "", "0.00", "", "0.00"}},
        {"a price that is no number reads 0", {"", "2", "", "", "", "", "", ""}, true, Typed(Price, "abc"),
         {"abc", "2", "0.00", "", "", "0.00", "", "0.00"}},
        {"separators are dropped", {"", "2", "", "", "", "", "", ""}, true, Typed(Price, "1,234.50"),
         {"1,234.50", "2", "2469.00", "", "", "2469.00", "", "2469.00"}},
        {"the currency sign is dropped", {"", "2", "", "", "", "", "", ""}, true, Typed(Price, "￥12"),
         {"￥12", "2", "24.00", "", "", "24.00", "", "24.00"}},
        {"a negative price", {"", "2", "", "", "", "", "", ""}, true, Typed(Price, "-5"),
         {"-5", "2", "-10.00", "", "", "-10.00", "", "-10.00"}},
    };
    for (const RulesCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each case, so that neither focus nor texts carry over from the row
        // before.
        TSaleMoneyRules rules;
        // Loading comes before editing is switched on and before the steps, so the start texts are
        // in place when the first rule runs.
        rules.Load(c.start);
        rules.SetEditing(c.editing);
        Apply(rules, c.steps);
        // Show is printed for both sides, since a bare mismatch of two structs would not tell
        // which box is wrong.
        EXPECT_EQ(rules.Texts(), c.expected) << Show(rules.Texts()) << "\n   expected " << Show(c.expected);
    }
}

// Pins the list that Changed returns: the computed boxes with their new texts, in the order they
// were written. The box that was changed is not in it.
TEST(SaleMoneyRules, AnswersItsWritesInTheOrderMade) {
    TSaleMoneyRules rules;
    rules.Load(kAfterQuantity);
    rules.SetEditing(true);
    // Needed because the discount rule runs only while its box has the focus; without it the list
    // would be empty.
    rules.Enter(Discount);
    using W = TSaleMoneyRules::TWrite;
    // Net is 300.00 - 30, owed is that net less an empty paid amount, and the rate comes last as
    // 270 / 300.
    EXPECT_EQ(rules.Changed(Discount, "30"),
              (QList<W>{{Net, "270.00"}, {TSaleBox::Owed, "270.00"}, {Rate, "90"}}));
    // The same text again is no change.
    EXPECT_TRUE(rules.Changed(Discount, "30").isEmpty());
}

// Each factor is accepted by itself; only their product, close to 10 to the 24th, is out of range.
// The error must reach the caller instead of a wrong amount reaching the gross.
TEST(SaleMoneyRules, AmountsBeyondTheExactTypeRaise) {
    TSaleMoneyRules rules;
    // The price is loaded and not typed, so no multiplication happens before the call under test.
    rules.Load({"999999999999", "", "", "", "", "", "", ""});
    rules.SetEditing(true);
    // No Enter comes first: the quantity rule runs without the focus, unlike those for discount
    // and rate.
    EXPECT_THROW(rules.Changed(Number, "999999999999"), ERangeError);
    // The typed text is held; nothing was written past the failure.
    EXPECT_EQ(rules.Texts().Number, "999999999999");
    EXPECT_EQ(rules.Texts().Gross, "");
}

namespace {

using TLineTexts = TAdjunctMoneyRules::TTexts;

// The counterpart of Step for the three boxes of an adjunct line. It is a separate type because
// its boxes are another enum.
struct LineStep {
    enum Kind { Enter, Leave, Text } kind;
    TAdjunctBox box;
    const char* text = "";
};
// A full visit to the box. The Enter matters for price and amount, whose rules run only with the
// focus; compare LineWritten, which sends the text alone.
std::vector<LineStep> LineTyped(TAdjunctBox b, const char* text) {
    return {{LineStep::Enter, b}, {LineStep::Text, b, text}, {LineStep::Leave, b}};
}
// A text written by a pick or by loading a row: no focus.
std::vector<LineStep> LineWritten(TAdjunctBox b, const char* text) { return {{LineStep::Text, b, text}}; }

// Does for line steps what Join does for sale steps, again keeping the order.
std::vector<LineStep> LineJoin(std::initializer_list<std::vector<LineStep>> parts) {
    std::vector<LineStep> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The prefix is needed: Number and Price are already taken in this file's unnamed namespace by the
// boxes of the sale.
constexpr TAdjunctBox LNumber = TAdjunctBox::Number;
constexpr TAdjunctBox LPrice = TAdjunctBox::Price;
constexpr TAdjunctBox LAmount = TAdjunctBox::Amount;

}  // namespace

// Amount is quantity times price, and an amount typed with the focus gives the price back: 100 / 3
// is 33.33, with the amount left as typed. At quantity 0 or empty there is nothing to divide by
// and the price is emptied, whereas the sale's rules keep it.
TEST(AdjunctMoneyRules, StepsGiveTheseTexts) {
    struct Case {
        const char* what;
        TLineTexts start;  // quantity, price, amount
        bool editing;
        std::vector<LineStep> steps;
        TLineTexts expected;
    } const cases[] = {
        {"quantity 5 at 12.50", {"", "12.50", ""}, true, LineTyped(LNumber, "5"), {"5", "12.50", "62.50"}},
        {"a typed price", {"2", "", ""}, true, LineTyped(LPrice, "7.5"), {"2", "7.5", "15.00"}},
        {"amount 100 at quantity 3", {"3", "", ""}, true, LineTyped(LAmount, "100"), {"3", "33.33", "100"}},
        {"an amount at quantity 0 empties the price", {"0", "12.50", "0.00"}, true, LineTyped(LAmount, "50"),
         {"0", "", "50"}},
        {"an amount without quantity empties the price", {"", "12.50", ""}, true, LineTyped(LAmount, "50"),
         {"", "", "50"}},
        {"a pick leaves the amount", {"2", "10", "20.00"}, true, LineWritten(LPrice, "15"), {"2", "15", "20.00"}},
        {"then the quantity recomputes it", {"2", "10", "20.00"}, true,
         LineJoin({LineWritten(LPrice, "15"), LineTyped(LNumber, "3")}), {"3", "15", "45.00"}},
        {"a loaded amount leaves the price", {"2", "10", "20.00"}, true, LineWritten(LAmount, "99"),
         {"2", "10", "99"}},
        {"the quantity changed by no typing still counts", {"2", "10", "20.00"}, true, LineWritten(LNumber, "4"),
         {"4", "10", "40.00"}},
        {"a quantity that is no number", {"", "12.50", "9.00"}, true, LineTyped(LNumber, "abc"),
         {"abc", "12.50", "0.00"}},
        {"an empty quantity", {"2", "12.50", "25.00"}, true, LineTyped(LNumber, ""), {"", "12.50", "0.00"}},
        {"0.1 x 3 exact", {"", "0.1", ""}, true, LineTyped(LNumber, "3"), {"3", "0.1", "0.30"}},
        {"rounded once", {"", "1.005", ""}, true, LineTyped(LNumber, "1"), {"1", "1.005", "1.01"}},
        {"separators and sign read by the parser", {"", "￥1,234.50", ""}, true, LineTyped(LNumber, "2"),
         {"2", "￥1,234.50", "2469.00"}},
        {"browsing computes nothing", {"2", "10", "20.00"}, false, LineTyped(LNumber, "5"), {"5", "10", "20.00"}},
    };
    // The same run as for the sale: a new object, load, editing, steps. The steps are replayed
    // inline since this table is their only user.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TAdjunctMoneyRules rules;
        rules.Load(c.start);
        rules.SetEditing(c.editing);
        for (const LineStep& s : c.steps) {
            if (s.kind == LineStep::Enter) rules.Enter(s.box);
            else if (s.kind == LineStep::Leave) rules.Leave(s.box);
            else rules.Changed(s.box, QString::fromUtf8(s.text));
        }
        const TLineTexts& got = rules.Texts();
        // Both sides are turned into lists in the same order, so the three texts are compared at
        // once without needing an equality operator on the struct.
        EXPECT_EQ(QStringList({got.Number, got.Price, got.Amount}),
                  QStringList({c.expected.Number, c.expected.Price, c.expected.Amount}));
    }
}

// Checks the returned writes and the range error on one object, going through Load a second time
// in between.
TEST(AdjunctMoneyRules, AnswersTheWritesAndRaisesBeyondTheExactType) {
    TAdjunctMoneyRules rules;
    rules.Load({"", "12.50", ""});
    rules.SetEditing(true);
    // Only the amount is written, 5 x 12.50; the price is an input here and must not be in the
    // list.
    EXPECT_EQ(rules.Changed(LNumber, "5"), (QList<TAdjunctMoneyRules::TWrite>{{LAmount, "62.50"}}));
    // A repeated text is no change, so a caller that echoes a value back sets off no second round
    // of writes.
    EXPECT_TRUE(rules.Changed(LNumber, "5").isEmpty());
    // Replaces all three texts and so clears the 5. Editing stays on, otherwise the next call
    // would compute nothing and could not raise.
    rules.Load({"", "99999999999", ""});
    // The product is close to 10 to the 22nd, beyond the range, though both factors are accepted
    // as texts.
    EXPECT_THROW(rules.Changed(LNumber, "99999999999"), ERangeError);
}
