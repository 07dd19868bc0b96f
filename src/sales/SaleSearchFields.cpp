/*
 * Builds entries for the sale statistics search dialogs and tells, from an entry's text, which
 * picker its pop-up runs. The client entries are unfinished SQL fragments used as field names: the
 * condition and the closing bracket are put behind them later. PickerFor recognises the region and
 * phone entries by building the same fragment again and comparing, so both sides must use the same
 * function and alias.
 */
#include "SaleSearchFields.h"

#include "core/RecordRulesUnit.h"

namespace SaleSearch {

TFieldsData Searched(const QString& name, const QString& caption, const char* kind, const char* findKind,
                     const char* alias, int width) {
    TFieldsData d = RecordRules::Described(name, caption, QLatin1String(kind), false, true, QLatin1String(findKind));
    d.TableAlias = QLatin1String(alias);
    // A width of 0 leaves the one Described gave.
    if (width > 0) d.Width = width;
    return d;
}

QString RegionInSelect(const char* saleAlias) {
    return QLatin1String(saleAlias) +
           QStringLiteral(".CLIENT_RECORD_ID IN(SELECT CLIENT_RECORD_ID FROM QX_CLIENT_TABLE WHERE");
}

// The added column keeps this text different from the region entry, so PickerFor does not take it
// for one.
QString ClientIn(const char* saleAlias, const char* column) {
    return RegionInSelect(saleAlias) + QLatin1Char(' ') + QLatin1String(column);
}

QString PhoneInSelect(const char* saleAlias) {
    const QLatin1String client(kPhoneClientAlias);
    return QLatin1String(saleAlias) + QStringLiteral(".CLIENT_RECORD_ID IN(SELECT ") + client +
           QStringLiteral(".CLIENT_RECORD_ID FROM QX_CLIENT_TABLE ") + client + QStringLiteral(" WHERE");
}

QList<TFieldsData> People(const char* alias) {
    QList<TFieldsData> out;
    const std::pair<const char*, const char*> people[] = {{"VERIFY", "审核"}, {"CREATE", "建档"}, {"EDIT", "修改"}};
    for (const auto& [column, word] : people) {
        out << Searched(QLatin1String(column) + QStringLiteral("_NAME"),
                        QString::fromUtf8(word) + QStringLiteral("人员"), "C", "T", alias)
            << Searched(QLatin1String(column) + QStringLiteral("_DATE"),
                        QString::fromUtf8(word) + QStringLiteral("日期"), "D", "D", alias);
    }
    return out;
}

TPicker PickerFor(const QString& fieldName, const char* saleAlias) {
    // The whole text has to match, so an entry built over "A" is not found when asked with "B".
    if (fieldName == RegionInSelect(saleAlias)) return TPicker::Region;
    if (fieldName == PhoneInSelect(saleAlias)) return TPicker::Phone;
    if (fieldName == u"ENDPRODUCT_NAME") return TPicker::Product;
    if (fieldName == u"SELL_EMPLOYEE_NAME") return TPicker::Employee;
    return TPicker::None;
}

}  // namespace SaleSearch
