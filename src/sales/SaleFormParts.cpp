#include "SaleFormParts.h"

#include "core/RecordRulesUnit.h"

TFieldsDataArray DescribeColumns(std::span<const TSaleColumn> columns) {
    TFieldsDataArray out(int(columns.size()));
    int i = 0;
    for (const TSaleColumn& c : columns) {
        TFieldsData d = RecordRules::Described(QLatin1String(c.name), QString::fromUtf8(c.caption),
                                               QLatin1String(c.kind), c.required, c.shown);
        if (!c.shown) d.Width = -2;
        d.FooterKind = QString::fromUtf8(c.footer);
        if (!d.FooterKind.isEmpty()) d.FooterField = d.FieldName;
        if (c.ledger) {
            d.IsMoney = 1;
            d.Width = 21;
            d.MinDigits = 12;
        }
        out[i++] = d;
    }
    return out;
}
