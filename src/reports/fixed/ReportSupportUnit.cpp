/*
 * Supplies the parts that the fixed reports are assembled from: money formatting and totals, text
 * wrapping, fonts and a page header. The formatters and total factories are closures that hold
 * their settings by value, so they stay valid after the call that made them. MoneyColumn joins a
 * formatter and a total into one column.
 */
#include "ReportSupportUnit.h"

#include "platform/Money.h"
#include "core/QXFun.h"
#include "core/RunContext.h"

namespace ReportSupport {

namespace {

// Sums in Money and converts to double just for formatting, so adding many rows gathers no binary
// rounding error.
class MoneyAccumulator : public BandReport::Accumulator {
public:
    MoneyAccumulator(int decimals, bool withSign) : m_decimals(decimals), m_withSign(withSign) {}
    void Add(const QString& printedText) override { m_sum += Money::FromText(printedText); }
    QString Text() const override { return QXFun::FormatMoney(m_decimals, m_withSign, m_sum.ToDouble()); }
    QString PlainText() const override { return QXFun::FormatMoney(m_decimals, false, m_sum.ToDouble()); }

private:
    int m_decimals;
    bool m_withSign;
    Money m_sum;
};

}  // namespace

BandReport::AccumulatorFactory MoneyTotal(int decimals, bool withSign) {
    // Each call of the factory makes a new accumulator, so every total starts from its own zero.
    return [decimals, withSign] { return std::make_unique<MoneyAccumulator>(decimals, withSign); };
}

BandReport::Formatter MoneyText(int decimals, bool withSign) {
    return [decimals, withSign](const QString& text) {
        // Tested before parsing, because a blank text would otherwise be read as 0 and printed as
        // a zero amount.
        if (text.trimmed().isEmpty()) return QString();
        return QXFun::FormatMoney(decimals, withSign, Money::FromText(text).ToDouble());
    };
}

BandReport::Column MoneyColumn(const QString& caption, const QString& field, double width, const QString& totalId,
                               bool withSign) {
    BandReport::Column c;
    c.caption = caption;
    c.field = field;
    c.width = width;
    c.align = BandReport::Align::Right;
    // The cells stay without the sign whatever `withSign` says; it reaches the total alone.
    c.formatter = MoneyText(2);
    c.totalId = totalId;
    if (!totalId.isEmpty()) c.total = MoneyTotal(2, withSign);
    return c;
}

BandReport::Formatter Wrap(int bytes) {
    return [bytes](const QString& text) { return QXFun::WrapText(text, bytes); };
}

QStringList FontFamilies(const QString& language) {
    // The fonts the layouts were drawn for come first; the others are the
    // Chinese fonts a Linux desktop usually has.
    static const QStringList standIns{QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC"),
                                      QStringLiteral("AR PL UMing CN"), QStringLiteral("WenQuanYi Micro Hei")};
    // The comparison is case-sensitive, so "gb" takes the other branch. List order is the order of
    // preference.
    if (language == u"GB") return QStringList{QStringLiteral("宋体"), QStringLiteral("SimSun")} + standIns;
    return QStringList{QStringLiteral("新細明體"), QStringLiteral("PMingLiU"), QStringLiteral("Noto Serif CJK TC"),
                       QStringLiteral("AR PL UMing TW")} +
           standIns;
}

// Uses the same test as FontFamilies; a new language has to be added to both.
double FontSize(const QString& language) { return language == u"GB" ? 10 : 11; }

QString PrintDate() { return Now().date().toString(QStringLiteral("yyyy-MM-dd")); }

BandReport::Band TitleAndCompanyHeader(double width) {
    using BandReport::Cell;
    BandReport::Band header;
    header.height = 18;
    header.Add(Cell::Label(QStringLiteral("{title}"), 0, 0, width, 10, BandReport::Align::Center).Size(16));
    header.Add(Cell::Label(QStringLiteral("{company}"), 0, 11, width, 6).Size(10));
    return header;
}

}  // namespace ReportSupport
