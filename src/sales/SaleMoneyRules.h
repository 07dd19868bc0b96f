#pragma once

#include <QList>
#include <QString>

// The boxes of a sale whose texts the money rules keep consistent.
enum class TSaleBox { Price, Number, Gross, Rate, Discount, Net, Paid, Owed };

// The money rules of a sale editor over the texts of its eight money boxes
// and the focus flags of price, gross, rate, discount and net (set on
// entering, cleared on leaving). A change of a box's text runs its rule;
// each write of a rule changes a box in turn and runs that box's rule, the
// focus guards ending the chains:
//   quantity, paid: always; price: when price has the focus or gross has
//   not; gross, rate, discount: only with their own focus; net: discount
//   and rate only with its focus, owed = net - paid always.
// Texts are read by the money parser (no number: 0); a computed amount is
// written as its exact value rounded once to two decimals ("300.00"); a
// rate as its number ("90"), empty when it comes out 0 or 100 or the gross
// is 0. The rules act only while the sale is being added or edited. An
// amount beyond the exact type raises ERangeError, the chain stopping there.
class TSaleMoneyRules {
public:
    struct TTexts {
        QString Price, Number, Gross, Rate, Discount, Net, Paid, Owed;
        friend bool operator==(const TTexts&, const TTexts&) = default;
    };
    // One write of a rule, in the order made.
    struct TWrite {
        TSaleBox Box;
        QString Text;
        friend bool operator==(const TWrite&, const TWrite&) = default;
    };

    void Load(const TTexts& texts) { m_texts = texts; }
    const TTexts& Texts() const { return m_texts; }
    const QString& Text(TSaleBox box) const;
    void SetEditing(bool editing) { m_editing = editing; }
    bool Editing() const { return m_editing; }

    void Enter(TSaleBox box);
    void Leave(TSaleBox box);
    bool Focused(TSaleBox box) const;

    // The box's text became `text`: runs the rules; answers the writes they
    // made (none when the text is the one held, or while not editing).
    QList<TWrite> Changed(TSaleBox box, const QString& text);

private:
    QString& Slot(TSaleBox box);
    void Run(TSaleBox box);
    void Write(TSaleBox box, const QString& text);
    // Rule 1 and 2's three steps: gross, net, rate.
    void GrossNetRate();
    // The rate from a gross and a net text.
    void RateRule(const QString& gross, const QString& net);
    void Owed();

    TTexts m_texts;
    bool m_editing = false;
    bool m_focus[5] = {};
    QList<TWrite> m_writes;
    int m_depth = 0;
};

// The boxes of an accessory line whose texts its money rules keep
// consistent.
enum class TAdjunctBox { Number, Price, Amount };

// The money rules of an accessory line over the texts of its quantity,
// price and amount boxes and the focus flags of price and amount (set on
// entering, cleared on leaving): a change of the quantity, or of the price
// while it has the focus, gives amount = quantity x price; a change of the
// amount while it has the focus gives price = amount / quantity, empty at
// quantity 0. So a price written by a pick or by loading a row leaves the
// amount as it was. Texts are read by the money parser (no number: 0);
// results are rounded once to two decimals ("62.50"). The rules act only
// while the line is being added or edited; an amount beyond the exact type
// raises ERangeError.
class TAdjunctMoneyRules {
public:
    struct TTexts {
        QString Number, Price, Amount;
        friend bool operator==(const TTexts&, const TTexts&) = default;
    };
    struct TWrite {
        TAdjunctBox Box;
        QString Text;
        friend bool operator==(const TWrite&, const TWrite&) = default;
    };

    void Load(const TTexts& texts) { m_texts = texts; }
    const TTexts& Texts() const { return m_texts; }
    void SetEditing(bool editing) { m_editing = editing; }

    void Enter(TAdjunctBox box);
    void Leave(TAdjunctBox box);

    // The box's text became `text`: answers the writes the rules made.
    QList<TWrite> Changed(TAdjunctBox box, const QString& text);

private:
    QString& Slot(TAdjunctBox box);
    void SetFocus(TAdjunctBox box, bool on);
    void Run(TAdjunctBox box);
    void Write(TAdjunctBox box, const QString& text);

    TTexts m_texts;
    bool m_editing = false;
    bool m_priceFocus = false;
    bool m_amountFocus = false;
    QList<TWrite> m_writes;
    int m_depth = 0;
};
