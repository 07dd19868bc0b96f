/*
 * Keeps the money texts of a sale, and of an accessory line, consistent while an amount is typed.
 * Changed stores the new text and starts Run, which picks the rule of that box; the rule passes
 * its results to Write, which stores the text, logs it and calls Run again for the box written. So
 * one change walks depth first through the dependent boxes, and the caller gets the log in that
 * order. Enter and Leave must track the real focus, because the flags decide which rules answer
 * and where a chain stops.
 */
#include "SaleMoneyRules.h"

#include "platform/Money.h"

#include <QScopedValueRollback>

namespace {

// The guards end every chain within a few writes; the bound only keeps a
// fault from becoming an endless recursion.
constexpr int kMaxDepth = 32;

// The results index m_focus, which has five places, so another box with a flag needs the array
// enlarged. Number, Paid and Owed give -1, which Enter and Leave ignore and Focused answers with
// false.
int FocusIndex(TSaleBox box) {
    switch (box) {
    case TSaleBox::Price: return 0;
    case TSaleBox::Gross: return 1;
    case TSaleBox::Rate: return 2;
    case TSaleBox::Discount: return 3;
    case TSaleBox::Net: return 4;
    default: return -1;
    }
}

Money Read(const QString& text) { return Money::FromText(text); }

// An exact amount rounded once to two decimals, as the rules write it.
QString Cents(Money amount) { return amount.ToFixed(2); }

const Money kHundred = Money::FromScaled(100 * Money::kScale);

}  // namespace

const QString& TSaleMoneyRules::Text(TSaleBox box) const { return const_cast<TSaleMoneyRules*>(this)->Slot(box); }

QString& TSaleMoneyRules::Slot(TSaleBox box) {
    switch (box) {
    case TSaleBox::Price: return m_texts.Price;
    case TSaleBox::Number: return m_texts.Number;
    case TSaleBox::Gross: return m_texts.Gross;
    case TSaleBox::Rate: return m_texts.Rate;
    case TSaleBox::Discount: return m_texts.Discount;
    case TSaleBox::Net: return m_texts.Net;
    case TSaleBox::Paid: return m_texts.Paid;
    case TSaleBox::Owed: break;
    }
    return m_texts.Owed;
}

void TSaleMoneyRules::Enter(TSaleBox box) {
    if (const int i = FocusIndex(box); i >= 0) m_focus[i] = true;
}

void TSaleMoneyRules::Leave(TSaleBox box) {
    if (const int i = FocusIndex(box); i >= 0) m_focus[i] = false;
}

bool TSaleMoneyRules::Focused(TSaleBox box) const {
    const int i = FocusIndex(box);
    return i >= 0 && m_focus[i];
}

QList<TSaleMoneyRules::TWrite> TSaleMoneyRules::Changed(TSaleBox box, const QString& text) {
    m_writes.clear();
    QString& slot = Slot(box);
    if (slot == text) return {};
    // Stored even while not editing, so a later edit computes from the texts last reported.
    slot = text;
    if (!m_editing) return {};
    Run(box);
    return m_writes;
}

void TSaleMoneyRules::Write(TSaleBox box, const QString& text) {
    QString& slot = Slot(box);
    // An edit shown the text it has already fires no change.
    if (slot == text) return;
    // Stored and logged before the nested Run, because that rule reads m_texts and its own writes
    // must follow this one in the list.
    slot = text;
    m_writes.append({box, text});
    Run(box);
}

void TSaleMoneyRules::Run(TSaleBox box) {
    if (m_depth >= kMaxDepth) return;
    // Restored on the way out even when an amount raises ERangeError, so the next change starts at
    // depth 0 again.
    const QScopedValueRollback<int> depth(m_depth, m_depth + 1);
    switch (box) {
    case TSaleBox::Number: GrossNetRate(); break;
    case TSaleBox::Price:
        // A price written by the gross rule while the gross has the focus
        // does not compute the gross back.
        if (Focused(TSaleBox::Price) || !Focused(TSaleBox::Gross)) GrossNetRate();
        break;
    case TSaleBox::Gross: {
        if (!Focused(TSaleBox::Gross)) break;
        const Money quantity = Read(m_texts.Number);
        // Gross 100.00 over quantity 3 writes price 33.33; computing back from that would turn the
        // typed gross into 99.99, which the guard in the Price case prevents. With quantity 0 the
        // price keeps its text.
        if (!quantity.IsZero()) Write(TSaleBox::Price, Cents(Read(m_texts.Gross).DividedRounded(quantity, 2)));
        Write(TSaleBox::Net, Cents(Read(m_texts.Gross) - Read(m_texts.Discount)));
        RateRule(m_texts.Gross, m_texts.Net);
        break;
    }
    case TSaleBox::Rate:
        // Gross 333.33 at rate 87.5 gives 29166.375, rounded to 29166, so net is 291.66 and
        // discount 41.67. While only the rate has the focus, neither write comes back to it.
        if (!Focused(TSaleBox::Rate)) break;
        // gross x rate / 100 to cents is the product rounded once to a whole
        // number, then divided exactly.
        Write(TSaleBox::Net, Cents(Read(m_texts.Gross).Times(Read(m_texts.Rate), 0).DividedRounded(kHundred, 2)));
        Write(TSaleBox::Discount, Cents(Read(m_texts.Gross) - Read(m_texts.Net)));
        break;
    case TSaleBox::Discount:
        if (!Focused(TSaleBox::Discount)) break;
        Write(TSaleBox::Net, Cents(Read(m_texts.Gross) - Read(m_texts.Discount)));
        RateRule(m_texts.Gross, m_texts.Net);
        break;
    case TSaleBox::Net:
        if (Focused(TSaleBox::Net)) {
            Write(TSaleBox::Discount, Cents(Read(m_texts.Gross) - Read(m_texts.Net)));
            RateRule(m_texts.Gross, m_texts.Net);
        }
        // Outside the focus test, since a net written by another rule must also move the owed
        // amount.
        Owed();
        break;
    case TSaleBox::Paid: Owed(); break;
    case TSaleBox::Owed: break;
    }
}

// The discount amount is held and the rate follows: price 100, number 3 and discount 30 give gross
// 300.00, net 270.00 and rate 90. Each step reads the text the one before has just written, so the
// order matters.
void TSaleMoneyRules::GrossNetRate() {
    Write(TSaleBox::Gross, Cents(Read(m_texts.Price).Times(Read(m_texts.Number), 2)));
    Write(TSaleBox::Net, Cents(Read(m_texts.Gross) - Read(m_texts.Discount)));
    RateRule(m_texts.Gross, m_texts.Net);
}

void TSaleMoneyRules::RateRule(const QString& gross, const QString& net) {
    const Money g = Read(gross);
    if (g.IsZero()) {
        Write(TSaleBox::Rate, QString());
        return;
    }
    // net x 100 is exact; the quotient is rounded once.
    const Money p = Read(net).Times(kHundred, Money::kDecimals).DividedRounded(g, 2);
    // The test is made after rounding, so net 299.99 of gross 300.00, about 99.9967 percent, also
    // leaves the rate empty.
    Write(TSaleBox::Rate, p.IsZero() || p == kHundred ? QString() : p.ToText());
}

void TSaleMoneyRules::Owed() { Write(TSaleBox::Owed, Cents(Read(m_texts.Net) - Read(m_texts.Paid))); }

QString& TAdjunctMoneyRules::Slot(TAdjunctBox box) {
    switch (box) {
    case TAdjunctBox::Number: return m_texts.Number;
    case TAdjunctBox::Price: return m_texts.Price;
    case TAdjunctBox::Amount: break;
    }
    return m_texts.Amount;
}

void TAdjunctMoneyRules::Enter(TAdjunctBox box) { SetFocus(box, true); }

void TAdjunctMoneyRules::Leave(TAdjunctBox box) { SetFocus(box, false); }

void TAdjunctMoneyRules::SetFocus(TAdjunctBox box, bool on) {
    if (box == TAdjunctBox::Price) m_priceFocus = on;
    else if (box == TAdjunctBox::Amount) m_amountFocus = on;
}

QList<TAdjunctMoneyRules::TWrite> TAdjunctMoneyRules::Changed(TAdjunctBox box, const QString& text) {
    m_writes.clear();
    QString& slot = Slot(box);
    if (slot == text) return {};
    slot = text;
    if (!m_editing) return {};
    Run(box);
    return m_writes;
}

void TAdjunctMoneyRules::Write(TAdjunctBox box, const QString& text) {
    QString& slot = Slot(box);
    if (slot == text) return;
    slot = text;
    m_writes.append({box, text});
    Run(box);
}

void TAdjunctMoneyRules::Run(TAdjunctBox box) {
    if (m_depth >= kMaxDepth) return;
    const QScopedValueRollback<int> depth(m_depth, m_depth + 1);
    // Read once up front, which holds because no rule writes Number.
    const Money quantity = Read(m_texts.Number);
    switch (box) {
    case TAdjunctBox::Price:
        if (!m_priceFocus) break;
        [[fallthrough]];
    case TAdjunctBox::Number:
        Write(TAdjunctBox::Amount, Cents(Read(m_texts.Price).Times(quantity, 2)));
        break;
    case TAdjunctBox::Amount:
        if (!m_amountFocus) break;
        // Unlike the sale's own price, an amount over no quantity empties
        // the price.
        Write(TAdjunctBox::Price,
              quantity.IsZero() ? QString() : Cents(Read(m_texts.Amount).DividedRounded(quantity, 2)));
        break;
    }
}
