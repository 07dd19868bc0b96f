/*
 * Turns the field configuration into everything the client list shows, prints and sorts by, and
 * writes the SQL that reads it. BuildColumns does the main work: it sorts the rows by slot, drops
 * those that match no free column, derives each description from type and name, and puts the fixed
 * columns behind them. ListSource takes a column list such as its SelectColumns, and PrintRequest
 * a print list such as its PrintFields, so BuildColumns comes first. No function here keeps state
 * between calls.
 */
#include "ClientListUnit.h"

#include "ClientRegionTreeUnit.h"

#include "core/QXFunTrees.h"
#include "core/RecordRulesUnit.h"
#include "framework/lists/ConfiguredListUnit.h"

#include <algorithm>

namespace ClientList {

namespace {

bool IsMoneyColumn(const QString& name) {
    return name == u"CLIENT_KICKBACK_MONEY" || name == u"CLIENT_REAL_MONEY" || name == u"CLIENT_PAY_MONEY" ||
           name == u"CLIENT_OWE_MONEY";
}

// The rest of the name after the stem must be a whole number from 1 to `last`. With "TEXT_FIELD"
// and 9, TEXT_FIELD3 passes, TEXT_FIELD10 is out of range, and a bare TEXT_FIELD fails because
// toInt refuses an empty string.
bool IsNumbered(const QString& name, const char* stem, int last) {
    if (!name.startsWith(QLatin1String(stem))) return false;
    bool ok = false;
    const int n = name.mid(int(qstrlen(stem))).toInt(&ok);
    return ok && n >= 1 && n <= last;
}

// `printed` alone decides whether the column joins the print list; the other members go into its
// description. An empty `find` gives the column no search kind.
struct Fixed {
    const char* name;
    const char* caption;
    const char* letter;
    const char* find;
    bool required;
    bool visible;
    bool printed;
};
// What the list adds behind the configured columns: the audit columns,
// then the hidden keys and the phone's search copy.
const Fixed kFixed[] = {
    {"CREATE_NAME", "建档人员", "C", "T", false, true, true},
    {"CREATE_DATE", "建档日期", "D", "D", false, true, true},
    {"EDIT_NAME", "修改人员", "C", "T", false, true, true},
    {"EDIT_DATE", "修改日期", "D", "D", false, true, true},
    {"CLIENT_RECORD_ID", "记录编号", "C", "", true, false, false},
    {"CLIENT_REGION_ID", "客户区域", "C", "", true, false, false},
    {"CLIENT_PHONE_NEW", "CLIENT_PHONE_NEW", "C", "", false, false, false},
};

// The comparison is case-sensitive, so BuildColumns calls it with the table's spelling, not the
// configured one.
bool IsFixed(const QString& name) {
    for (const Fixed& f : kFixed)
        if (name == QLatin1String(f.name)) return true;
    return false;
}

}  // namespace

bool IsCaptionColumn(const QString& column) {
    for (const char* c : {"CLIENT_ID", "CLIENT_NAME", "CLIENT_PHONE", "CLIENT_RELATION_NAME", "CLIENT_ADD", "TEXT_NOTE"})
        if (column == QLatin1String(c)) return true;
    return IsNumbered(column, "DATE_FIELD", 4) || IsNumbered(column, "NUMBER_FIELD", 6) ||
           IsNumbered(column, "TEXT_FIELD", 9);
}

TColumns BuildColumns(const QList<ClientFields::TFieldRow>& rows, const QStringList& tableColumns, bool dateDescending) {
    TColumns c;
    TFieldsDataArray& d = c.Descriptions;
    QList<ClientFields::TFieldRow> bySlot = rows;
    // A stable sort keeps rows with the same slot in their given order, which decides which of two
    // rows for one column wins.
    std::stable_sort(bySlot.begin(), bySlot.end(),
                     [](const ClientFields::TFieldRow& a, const ClientFields::TFieldRow& b) { return a.Order < b.Order; });
    QStringList known = tableColumns;
    // The joined region name is no table column; without this line a row that configures it would
    // be passed over.
    known << QLatin1String(kRegionName);
    QStringList taken;
    for (ClientFields::TFieldRow row : bySlot) {
        // Only columns of the list enter the descriptions and the
        // statement, each once.
        const QString name = RecordRules::TableSpelling(known, row.FieldName);
        // Fixed columns are skipped because they are appended below; taking them here too would
        // describe and print them twice.
        if (name.isEmpty() || IsFixed(name) || taken.contains(name, Qt::CaseInsensitive)) continue;
        taken << name;
        row.FieldName = name;
        // The index counts taken rows, not rows read, so a skipped row leaves no gap in the
        // descriptions.
        const int k = static_cast<int>(c.Taken.size());
        if (k >= d.size()) d.resize(k + 1);
        TFieldsData& x = d[k];
        x = RecordRules::Described(name, row.DisplayName, ConfiguredList::FieldTypeLetter(row.FieldType), false, true,
                                   row.FindType);
        x.Width = row.DisplayWidth;
        if (row.OrderType == u"是") {
            c.SortCaptions << row.DisplayName;
            c.SortTerms << ConfiguredList::SortTerm(name, dateDescending);
        }
        // The rules by name follow the rule by type and override it: a CLIENT_ID configured as a
        // number still gets the total's label in its footer, not a sum.
        if (x.FieldKind == u"N") x.FooterKind = QStringLiteral("@Sum");
        if (name == QLatin1String(kRegionName)) x.FindKind.clear();
        if (name == u"CLIENT_ID") x.FooterKind = QStringLiteral("合计");
        if (name == u"CLIENT_NAME") x.FooterKind = QStringLiteral("@Count");
        if (name == u"CLIENT_PHONE") x.FindKind = QStringLiteral("BS");
        if (IsMoneyColumn(name)) {
            x.FooterKind = QStringLiteral("@Sum");
            x.IsMoney = 1;
            x.MinDigits = 13;
            x.Width = 22;
        }
        if (IsCaptionColumn(name)) c.Captions << qMakePair(name, row.DisplayName);
        c.PrintFields << TPrintFields{name, row.DisplayName, QStringLiteral("M"), true, true};
        c.ServiceFields << TPrintFields{name, row.DisplayName, QStringLiteral("M"), true, false};
        c.Taken << row;
    }

    const int n = static_cast<int>(c.Taken.size());
    // The seven fixed columns need room behind the configured ones: 31 configured columns fill 38
    // entries exactly, while 35 make the array grow to 42.
    if (n + int(std::size(kFixed)) > d.size()) d.resize(n + int(std::size(kFixed)));
    for (int i = 0; i < int(std::size(kFixed)); ++i) {
        const Fixed& f = kFixed[i];
        const QString name = QString::fromLatin1(f.name), caption = QString::fromUtf8(f.caption);
        d[n + i] = RecordRules::Described(name, caption, QString::fromLatin1(f.letter), f.required, f.visible,
                                          QString::fromLatin1(f.find));
        if (f.printed) c.PrintFields << TPrintFields{name, caption, QStringLiteral("M"), true, true};
    }

    // The configured columns lead and the rest follow in table order. Taking CLIENT_NAME from a
    // table of CLIENT_ID and CLIENT_NAME gives CLIENT_NAME, CLIENT_ID, CLIENT_REGION_NAME.
    c.SelectColumns = taken;
    for (const QString& column : known)
        if (!c.SelectColumns.contains(column, Qt::CaseInsensitive)) c.SelectColumns << column;
    return c;
}

TSqlCondition RegionFilter(const QString& nodeId) { return ClientRegionTree::RegionFilter(nodeId); }

// The names are joined into the SQL as they stand, and an empty list would leave an invalid
// SELECT. The left join keeps clients whose region has no row, with a null region name; the
// trailing blank lets a condition or order be appended.
QString ListSource(const QStringList& selectColumns) {
    return QStringLiteral("SELECT ") + selectColumns.join(QLatin1Char(',')) +
           QStringLiteral(" FROM (SELECT C.*, R.CLIENT_REGION_NAME FROM QX_CLIENT_TABLE C LEFT JOIN "
                          "QX_CLIENT_REGION_TABLE R ON R.CLIENT_REGION_ID = C.CLIENT_REGION_ID) QX_CLIENT_TABLE ");
}

TPrintRequest PrintRequest(const QList<TPrintFields>& printFields) {
    TPrintRequest r;
    r.PrintFieldsM = printFields;
    r.ExcelColumns = ConfiguredList::ExcelColumns(printFields);
    return r;
}

}  // namespace ClientList
