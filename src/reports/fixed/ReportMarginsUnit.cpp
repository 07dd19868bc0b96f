/*
 * Loads and saves the margins of a report through QXFun and works out the margin that complements
 * a typed one. Stored begins with the design margins and lets Apply replace them one at a time, so
 * a bad value costs only its own margin.
 */
#include "ReportMarginsUnit.h"

#include "core/DMUnit.h"
#include "platform/Money.h"
#include "core/QXFun.h"

namespace ReportMargins {

namespace {

const QString kDatabase = QString::fromLatin1(kDatabaseName);

// On entry `margin` holds the design value, so leaving it unassigned is the fallback. Both bounds
// are exclusive: 19.99 is taken, 20 is not.
void Apply(const QVariant& stored, double& margin) {
    const Money value = Money::FromText(stored.toString());
    if (value > Money() && value < Money::FromScaled(20 * Money::kScale)) margin = value.ToDouble();
}

}  // namespace

BandReport::Margins Stored(const QString& printName, const BandReport::Margins& design) {
    BandReport::Margins m = design;
    const QVariant row = QXFun::GetRow(kDatabase,
                                       QStringLiteral("SELECT TOP_MARGIN, BUTTOM_MARGIN, LEFT_MARGIN, RIGHT_MARGIN "
                                                      "FROM SYS_PRINT_TABLE WHERE PRINT_NAME = ?"),
                                       {printName});
    const QVariantList values = row.toList();
    // A variant that holds no list converts to an empty one, which also ends here with the design
    // margins.
    if (values.size() != 4) return m;
    Apply(values[0], m.top);
    Apply(values[1], m.bottom);
    Apply(values[2], m.left);
    Apply(values[3], m.right);
    return m;
}

// ON CONFLICT needs a unique key on PRINT_NAME. Values go in unfiltered; the range test happens in
// Stored.
bool Save(const QString& printName, const BandReport::Margins& margins) {
    return QXFun::ExecSql(kDatabase,
                          QStringLiteral("INSERT INTO SYS_PRINT_TABLE "
                                         "(PRINT_NAME, TOP_MARGIN, BUTTOM_MARGIN, LEFT_MARGIN, RIGHT_MARGIN) "
                                         "VALUES (?, ?, ?, ?, ?) ON CONFLICT (PRINT_NAME) DO UPDATE SET "
                                         "TOP_MARGIN = excluded.TOP_MARGIN, BUTTOM_MARGIN = excluded.BUTTOM_MARGIN, "
                                         "LEFT_MARGIN = excluded.LEFT_MARGIN, RIGHT_MARGIN = excluded.RIGHT_MARGIN"),
                          {printName, margins.top, margins.bottom, margins.left, margins.right});
}

// Widening to qint64 before scaling keeps the product out of int range limits. For 20 and "7.5"
// the difference 12.5 becomes "13".
QString Dependent(int total, const QString& typed) {
    return (Money::FromScaled(qint64(total) * Money::kScale) - Money::FromText(typed)).Round(0).ToText();
}

}  // namespace ReportMargins
