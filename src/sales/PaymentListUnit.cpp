/*
 * Describes the payments list as data from one column table, which fixes the order, captions,
 * widths and source of the columns. Fields turns that table into descriptions, leaving out
 * optional client columns without a caption. ListSource and PrintFields then work from those
 * descriptions, so a column left out there is neither selected nor printable. The sort clauses and
 * the empty-list condition use the same aliases as the statement: A for payments and B for
 * clients.
 */
#include "PaymentListUnit.h"

#include "PaymentRecord.h"
#include "SaleVerification.h"

#include "core/RecordRulesUnit.h"

#include <QStringList>

namespace PaymentList {

namespace {

// Where a column's value comes from; it decides the table alias and whether a subquery is needed.
enum class TFrom { Payment, Client, Region };

// One row of the column table. A width of -2 marks a key column, which PrintFields leaves out.
struct TColumn {
    const char* name;
    const char* caption;  // nullptr: the client field configuration's
    const char* kind;
    const char* find;  // empty: not searched
    int width;         // characters; 0: the kind's own (a text column as wide as it may be)
    bool required;
    bool shown;
    TFrom from;
};
// The columns whose caption the client configuration gives.
const TColumn kColumns[] = {
    {"STATUS", "状态", "C", "B", 0, false, true, TFrom::Payment},
    {"PAY_MONEY_DATE", "付款日期", "D", "D", 0, true, true, TFrom::Payment},
    {"CLIENT_ID", nullptr, "C", "T", 20, false, true, TFrom::Client},
    {"CLIENT_NAME", nullptr, "C", "T", 30, false, true, TFrom::Client},
    {"CLIENT_REGION_NAME", "客户区域", "C", "", 20, false, false, TFrom::Region},
    {"CLIENT_RELATION_NAME", nullptr, "C", "T", 20, false, false, TFrom::Client},
    {"CLIENT_PHONE", nullptr, "C", "BS", 20, false, false, TFrom::Client},
    {"CLIENT_ADD", nullptr, "C", "T", 20, false, false, TFrom::Client},
    {"PAY_MODEL", "付款方式", "C", "T", 10, false, true, TFrom::Payment},
    {"PAY_MONEY_NAME", "帐款名称", "C", "DT", 16, false, true, TFrom::Payment},
    {"PAY_MONEY_NUMBER", "付款金额", "N", "T", 19, true, true, TFrom::Payment},
    {"PAY_MONEY_ID", "票据编号", "C", "T", 16, false, true, TFrom::Payment},
    {"PAY_EMPLOYEE_NAME", "收款人员", "C", "DT", 10, false, true, TFrom::Payment},
    {"NOTE", "备注", "C", "T", 30, false, true, TFrom::Payment},
    {"VERIFY_NAME", "审核人员", "C", "T", 0, false, true, TFrom::Payment},
    {"VERIFY_DATE", "审核日期", "D", "D", 0, false, true, TFrom::Payment},
    {"CREATE_NAME", "建档人员", "C", "T", 0, false, true, TFrom::Payment},
    {"CREATE_DATE", "建档日期", "D", "D", 0, false, true, TFrom::Payment},
    {"EDIT_NAME", "修改人员", "C", "T", 0, false, true, TFrom::Payment},
    {"EDIT_DATE", "修改日期", "D", "D", 0, false, true, TFrom::Payment},
    {"CLIENT_RECORD_ID", "CLIENT_RECORD_ID", "C", "", -2, true, false, TFrom::Payment},
    {"SELL_RECORD_ID", "SELL_RECORD_ID", "C", "", -2, true, false, TFrom::Payment},
    {"PAY_RECORD_ID", "PAY_RECORD_ID", "C", "", -2, false, false, TFrom::Payment},
    {"CLIENT_REGION_ID", "CLIENT_REGION_ID", "C", "", -2, false, false, TFrom::Client},
};

// Described only with a caption.
bool Optional(const QString& column) {
    // Only these three may be dropped; another client column, such as CLIENT_NAME, stays described
    // even if its caption is empty.
    return column == u"CLIENT_RELATION_NAME" || column == u"CLIENT_PHONE" || column == u"CLIENT_ADD";
}

// Returns null for a name outside the table, and callers skip such a field.
const TColumn* ColumnOf(const QString& name) {
    for (const TColumn& c : kColumns)
        if (name == QLatin1String(c.name)) return &c;
    return nullptr;
}

// Region also falls to A here, so callers must handle region columns before asking for an alias.
QString AliasOf(TFrom from) { return from == TFrom::Client ? QStringLiteral("B") : QStringLiteral("A"); }

}  // namespace

// The result's size is known only after optional columns are skipped, so the descriptions are
// gathered in a list first and copied into the array at the end. For example, without a caption
// for CLIENT_PHONE the array is one entry shorter and the later columns move up.
TFieldsDataArray Fields(const ClientCaptions::TFieldRows& clientFields) {
    QList<TFieldsData> out;
    for (const TColumn& c : kColumns) {
        const QString name = QString::fromLatin1(c.name);
        const QString caption =
            c.caption ? QString::fromUtf8(c.caption) : ClientCaptions::ClientFieldCaption(clientFields, name);
        if (Optional(name) && caption.isEmpty()) continue;
        TFieldsData d = RecordRules::Described(name, caption, QString::fromLatin1(c.kind), c.required, c.shown,
                                               QString::fromLatin1(c.find));
        d.Width = c.width;
        // The region name is looked up; searching stays with stored columns.
        if (c.from != TFrom::Region && d.FindKind.size()) d.TableAlias = AliasOf(c.from);
        // The status offers its two values as a list joined by a semicolon and carries the label
        // of the footer, while the amount column carries the sum.
        if (name == u"STATUS") {
            d.ValueList = QString::fromUtf8(SaleVerification::kVerified) + QLatin1Char(';') +
                          QString::fromUtf8(SaleVerification::kUnverified);
            d.FooterKind = QStringLiteral("合计:");
        } else if (name == u"PAY_MONEY_NUMBER") {
            d.IsMoney = 1;
            d.MinDigits = 11;
            d.FooterKind = QStringLiteral("@Sum");
        }
        out << d;
    }
    TFieldsDataArray fields(int(out.size()));
    for (int i = 0; i < out.size(); ++i) fields[i] = out[i];
    return fields;
}

// The test is on the width and not on `shown`, so a hidden column such as CLIENT_REGION_NAME can
// still be printed.
QList<TPrintFields> PrintFields(const TFieldsDataArray& fields) {
    QList<TPrintFields> out;
    for (const TFieldsData& d : fields) {
        const TColumn* c = ColumnOf(d.FieldName);
        if (!c || c->width == -2) continue;
        out << TPrintFields{d.FieldName, d.DisplayName, QStringLiteral("D"), true, true};
    }
    return out;
}

// Each description gives one expression, so STATUS becomes A.STATUS and CLIENT_NAME becomes
// B.CLIENT_NAME. The region name comes from a subquery, so a client without a matching region
// still appears, with a null name. A payment without a matching client does not appear, because
// the join is an inner one.
QString ListSource(const TFieldsDataArray& fields) {
    QStringList columns;
    for (const TFieldsData& d : fields) {
        const TColumn* c = ColumnOf(d.FieldName);
        if (!c) continue;
        // The region's name is looked up by the client's region.
        columns << (c->from == TFrom::Region ? QStringLiteral("(SELECT R.CLIENT_REGION_NAME FROM QX_CLIENT_REGION_TABLE "
                                                              "R WHERE R.CLIENT_REGION_ID = B.CLIENT_REGION_ID) AS ") +
                                                   d.FieldName
                                             : AliasOf(c->from) + QLatin1Char('.') + d.FieldName);
    }
    return QStringLiteral("SELECT %1 FROM QX_CLIENT_PAY_MONEY_TABLE A, QX_CLIENT_TABLE B WHERE A.CLIENT_RECORD_ID = "
                          "B.CLIENT_RECORD_ID")
        .arg(columns.join(QLatin1Char(',')));
}

// The value bound to the placeholder is the column's name as plain text, not the column itself, so
// a row would need exactly that text as its record id.
TSqlCondition NoRows() { return {QStringLiteral("A.PAY_RECORD_ID = ?"), {QStringLiteral("PAY_RECORD_ID")}}; }

QString NoRowsOrder() { return QStringLiteral(" ORDER BY A.PAY_MONEY_DATE"); }

// The position matters: the first caption belongs to choice 1 of SortClause, the fourth to choice
// 4. Reorder both together.
QStringList SortCaptions() {
    return {QStringLiteral("按付款日期排序"), QStringLiteral("按票据编号排序"), QStringLiteral("按付款金额排序"),
            QStringLiteral("按经办人员排序")};
}

// The direction applies to the date and the bill number only. Choice 2 with dateDescending gives "
// ORDER BY A.PAY_MONEY_ID DESC, A.PAY_MONEY_DATE DESC, A.PAY_MONEY_NUMBER". The default branch
// writes its columns without the suffix, so it ignores the flag.
QString SortClause(int choice, bool dateDescending) {
    const QString d = dateDescending ? QStringLiteral(" DESC") : QString();
    const QString date = QStringLiteral("A.PAY_MONEY_DATE") + d;
    const QString bill = QStringLiteral("A.PAY_MONEY_ID") + d;
    const QString amount = QStringLiteral("A.PAY_MONEY_NUMBER");
    QStringList terms;
    switch (choice) {
    case 1: terms = {date, bill, amount}; break;
    case 2: terms = {bill, date, amount}; break;
    case 3: terms = {amount, date, bill}; break;
    case 4: terms = {QStringLiteral("A.PAY_EMPLOYEE_NAME"), date, amount}; break;
    default: terms = {QStringLiteral("A.PAY_MONEY_DATE"), amount, QStringLiteral("A.PAY_MONEY_ID")}; break;
    }
    return QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
}

}  // namespace PaymentList
