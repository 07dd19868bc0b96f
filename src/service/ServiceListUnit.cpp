/*
 * Turns a record kind's profile and its configured field rows into what the list, per-client and
 * statistics windows need: column descriptions, print entries, sort choices and SQL text. Rows
 * come from ReadFieldRows, are filtered and ordered by TakenRows, and then go through Builder or
 * BuildStatistics; the names of the resulting descriptions can lead the select list of ListSource.
 * Descriptions and SQL must agree on the aliases A for records and B for clients. Start and end
 * moments are texts joined in the select, so searching and sorting go through the stored date that
 * SortColumn gives, and FollowMoments rebuilds them while a row is edited.
 */
#include "ServiceListUnit.h"

#include "clients/ClientCaptionsUnit.h"
#include "clients/ClientRegionTreeUnit.h"
#include "core/QXFun.h"
#include "core/QXFunTrees.h"
#include "core/RecordRulesUnit.h"
#include "framework/lists/ConfiguredListUnit.h"
#include "framework/search/ChoiceUnit.h"

#include "platform/db/DataSet.h"

#include <algorithm>

namespace ServiceList {

namespace {

// The order here fixes the order of the captions, of the hidden client entries of one client's
// records and of the client part of the select list. The names go into SQL behind B, so each must
// be a column of the client table.
const char* const kClientColumns[] = {"CLIENT_ID", "CLIENT_NAME", "CLIENT_RELATION_NAME", "CLIENT_PHONE", "CLIENT_ADD"};

struct TAudit {
    const char* name;
    const char* caption;
    // Kind letter of the description; its first character also picks the search kind, "D" for
    // dates and "T" for the names.
    const char* letter;
};
// These columns close the descriptions of both builders for lists and follow the configured
// columns in the statistics, whatever the field table says.
const TAudit kAudit[] = {
    {"VERIFY_NAME", "审核人员", "C"}, {"VERIFY_DATE", "审核日期", "D"}, {"CREATE_NAME", "建档人员", "C"},
    {"CREATE_DATE", "建档日期", "D"}, {"EDIT_NAME", "修改人员", "C"},   {"EDIT_DATE", "修改日期", "D"},
};

// Only the input kinds the search dialog knows; any other stored text
// leaves the column out of the search.
QString KnownFindType(const QString& findType) {
    // An empty result keeps the column visible in the grid and takes away just its search. Entries
    // written out in this code, such as the phone's "BS", do not pass through here and may use
    // further kinds.
    return findType == u"T" || findType == u"DT" || findType == u"D" ? findType : QString();
}

// The field-table rows that name a column of the kind's catalogue, each
// column once, in slot order (the catalogue's name in FieldName): no other
// stored name reaches a statement.
QList<TFieldRow> TakenRows(const TRecordKindProfile& p, const QList<TFieldRow>& rows) {
    QList<TFieldRow> bySlot = rows;
    // Stability matters: of two rows naming the same column with equal Order, the one read first
    // wins below and its caption, width and type are used.
    std::stable_sort(bySlot.begin(), bySlot.end(), [](const TFieldRow& x, const TFieldRow& y) { return x.Order < y.Order; });
    QList<TFieldRow> taken;
    QStringList names;
    for (TFieldRow row : bySlot) {
        const TKindColumn* column = p.FindColumn(row.FieldName);
        // Duplicates are judged by the catalogue's name, not the stored one, so two stored names
        // that lead to the same catalogue column still give one entry.
        if (!column || names.contains(column->Column)) continue;
        names << column->Column;
        row.FieldName = column->Column;
        taken << row;
    }
    return taken;
}

// What an entry goes into besides the descriptions.
enum TPrinted { kNotPrinted = 0, kTemplate = 1, kExport = 2, kBoth = 3 };

// Collects one TColumns and is good for a single Build: the columns, the entry count and the
// client flag are not reset. It keeps references to the profile and the captions, so both must
// outlive it, as they do within the one expression in BuildColumns.
class Builder {
public:
    Builder(const TRecordKindProfile& p, const QList<TClientCaption>& clients, TRecordsWindow window)
        : m_p(p), m_clients(clients), m_window(window) {}

    bool List() const { return m_window == TRecordsWindow::List; }

    // Writes the next description and the print entries that go with it. The descriptions start
    // presized, so entries fill the front and the unused ones behind m_count stay blank; a full
    // array grows by one at a time.
    void Add(const TFieldsData& d, int printed) {
        if (m_count >= m_c.Descriptions.size()) m_c.Descriptions.resize(m_count + 1);
        m_c.Descriptions[m_count++] = d;
        // The list window has one print set, so either flag is enough for a single entry and
        // ExportFields stays empty.
        if (List()) {
            if (printed) m_c.PrintFields << TPrintFields{d.FieldName, d.DisplayName, QStringLiteral("D"), true, true};
            return;
        }
        if (printed & kTemplate)
            m_c.PrintFields << TPrintFields{d.FieldName, d.DisplayName, QStringLiteral("D"), true, true};
        if (printed & kExport) {
            // The last two values of a print entry are master and detail. Export entries are
            // detail only, except the status of the read-only list, which serves as both.
            const bool master = m_window == TRecordsWindow::ReadOnlyClient && d.FieldName == u"STATUS";
            m_c.ExportFields << TPrintFields{d.FieldName, d.DisplayName, QStringLiteral("D"), master, true};
        }
    }
    TFieldsData Described(const QString& name, const QString& caption, const QString& letter, bool visible,
                          const QString& findKind, const QString& alias) const {
        TFieldsData d = RecordRules::Described(name, caption, letter, false, visible, findKind);
        // One client's records are read plainly: no entry stands behind an alias.
        d.TableAlias = List() ? alias : QString();
        return d;
    }
    // A column without a caption gives an empty text; the entry is still added under its name.
    QString ClientCaption(const char* column) const {
        for (const TClientCaption& c : m_clients)
            if (c.Column == QLatin1String(column)) return c.Caption;
        return QString();
    }
    void AddClients() {
        // Set before anything is added, so that Build, which may call this at three places, does
        // not append the clients again after its loop.
        m_clientsAdded = true;
        const QString b = QStringLiteral("B");
        TFieldsData region = Described(QStringLiteral("CLIENT_REGION_NAME"), QStringLiteral("客户区域"),
                                       QStringLiteral("C"), false, QString(), QString());
        region.Width = 20;
        if (!List()) {
            // Hidden, after the number: the client is the window's.
            Add(region, kExport);
            for (const char* column : kClientColumns) {
                TFieldsData d = Described(QLatin1String(column), ClientCaption(column), QStringLiteral("C"), false,
                                          QString(), QString());
                d.Width = 20;
                Add(d, kExport);
            }
            return;
        }
        TFieldsData id = Described(QStringLiteral("CLIENT_ID"), ClientCaption("CLIENT_ID"), QStringLiteral("C"), true,
                                   QStringLiteral("T"), b);
        id.Width = 20;
        // In the list window the count stands under the client number and the record number gets
        // the "合计" label; for one client's records the record number takes the count itself.
        id.FooterKind = QStringLiteral("@Count");
        Add(id, kBoth);
        TFieldsData name = Described(QStringLiteral("CLIENT_NAME"), ClientCaption("CLIENT_NAME"), QStringLiteral("C"),
                                     true, QStringLiteral("T"), b);
        name.Width = 30;
        Add(name, kBoth);
        Add(region, kBoth);
        const std::pair<const char*, const char*> hidden[] = {
            {"CLIENT_RELATION_NAME", "T"}, {"CLIENT_PHONE", "BS"}, {"CLIENT_ADD", "T"}};
        for (const auto& [column, find] : hidden) {
            TFieldsData d = Described(QLatin1String(column), ClientCaption(column), QStringLiteral("C"), false,
                                      QLatin1String(find), b);
            d.Width = 20;
            Add(d, kBoth);
        }
    }

    // The order of the Add calls is the column order. In the list window, a number row in slot 1
    // and a start moment in slot 2 give status, number, six client entries, the moment, its hidden
    // date and six audit entries: 16 in all, the rest of the array blank.
    TColumns Build(const QList<TFieldRow>& rows, bool dateDescending) {
        const QString a = QStringLiteral("A");
        TFieldsData status =
            Described(QStringLiteral("STATUS"), QStringLiteral("状态"), QStringLiteral("C"), true, QStringLiteral("B"), a);
        status.Width = 8;
        status.ValueList = QStringLiteral("未审核;已审核");
        status.FooterKind = QStringLiteral("合计");
        Add(status, kBoth);

        const QList<TFieldRow> taken = TakenRows(m_p, rows);
        // Without a record-number row the client entries stand at the end,
        // unless the kind's read-only list puts them after the status.
        if (m_window == TRecordsWindow::ReadOnlyClient && m_p.BrowseClientsAfterStatus &&
            std::none_of(taken.begin(), taken.end(),
                         [this](const TFieldRow& r) { return r.FieldName == m_p.NumberColumn; }))
            AddClients();
        for (const TFieldRow& row : taken) {
            m_c.Taken << row;
            const QString name = row.FieldName;
            // A moment has no stored column behind it, so its own search kind stays empty and the
            // hidden date entry added below carries the search instead.
            const bool moment = name == m_p.StartMoment || name == m_p.EndMoment;
            TFieldsData d = Described(name, row.DisplayName, RecordKind::FieldTypeLetter(row.FieldType), true,
                                      moment ? QString() : KnownFindType(row.FindType), a);
            d.Width = row.DisplayWidth;
            if (d.FieldKind == u"N") d.FooterKind = QStringLiteral("@Sum");
            // Must follow the sum line: a record number stored with a numeric type would otherwise
            // be summed.
            if (name == m_p.NumberColumn) d.FooterKind = List() ? QStringLiteral("合计") : QStringLiteral("@Count");
            Add(d, kBoth);
            // Shares the moment's caption, so the search shows the same wording; left out of the
            // print sets, where that caption would appear twice.
            if (moment)
                Add(Described(SortColumn(m_p, name), row.DisplayName, QStringLiteral("D"), false, QStringLiteral("D"), a),
                    kNotPrinted);
            if (name == m_p.NumberColumn) AddClients();
            // Captions and terms are parallel lists: the term at an index belongs to the caption
            // at the same index, so both must be appended together. A moment sorts by its date
            // column.
            if (row.OrderType == u"是") {
                m_c.SortCaptions << row.DisplayName;
                m_c.SortTerms << ConfiguredList::SortTerm(SortColumn(m_p, name), dateDescending);
            }
        }
        if (!m_clientsAdded) AddClients();
        for (const TAudit& x : kAudit)
            Add(Described(QLatin1String(x.name), QString::fromUtf8(x.caption), QLatin1String(x.letter), true,
                          x.letter[0] == 'D' ? QStringLiteral("D") : QStringLiteral("T"), a),
                kBoth);
        return m_c;
    }

private:
    const TRecordKindProfile& m_p;
    const QList<TClientCaption>& m_clients;
    TRecordsWindow m_window;
    TColumns m_c;
    int m_count = 0;
    bool m_clientsAdded = false;
};

}  // namespace

// A null or closed dataset gives no rows. Reading moves the dataset's cursor and leaves it at the
// end.
QList<TFieldRow> ReadFieldRows(db::DataSet* fields) {
    QList<TFieldRow> rows;
    if (!fields || !fields->Active()) return rows;
    // A column the table lacks reads as empty text, so an older or smaller field table still
    // yields rows.
    auto text = [fields](const char* name) {
        const db::Field* f = fields->FindField(QLatin1String(name));
        return f ? f->AsString() : QString();
    };
    for (fields->First(); !fields->Eof(); fields->Next()) {
        TFieldRow r;
        r.FieldName = text("FIELD_NAME");
        r.DisplayName = text("FIELD_DISPLAY_NAME");
        r.FieldType = text("FIELD_TYPE");
        r.FindType = text("FIELD_FIND_TYPE");
        r.OrderType = text("FIELD_ORDER_TYPE");
        // Rounded to the nearest whole number, halves away from zero: a parsed width of 80.5
        // becomes 81.
        r.DisplayWidth = static_cast<int>(std::llround(QXFun::MoneyTextToFloat(text("FIELD_DISPLAY_WIDTH"))));
        r.Order = QXFun::MoneyTextToFloat(text("FIELD_ORDER"));
        rows << r;
    }
    return rows;
}

// One entry per client column in fixed order, even when its caption is empty.
QList<TClientCaption> ClientCaptions(const QList<QPair<QString, QString>>& rows) {
    QList<TClientCaption> captions;
    for (const char* c : kClientColumns) {
        const QString column = QLatin1String(c);
        captions << TClientCaption{column, ClientCaptions::ClientFieldCaption(rows, column)};
    }
    return captions;
}

QList<TClientCaption> ClientCaptions(db::DataSet* clientFields) {
    return ClientCaptions(ClientCaptions::ReadFieldRows(clientFields));
}

// A WHERE condition cannot name a select alias, which is all a moment is; its date is a real
// column of A.
QString SortColumn(const TRecordKindProfile& p, const QString& column) {
    if (column == p.StartMoment) return p.StartDate;
    if (column == p.EndMoment) return p.EndDate;
    return column;
}

TColumns BuildColumns(const TRecordKindProfile& profile, const QList<TFieldRow>& rows,
                      const QList<TClientCaption>& clients, bool dateDescending, TRecordsWindow window) {
    return Builder(profile, clients, window).Build(rows, dateDescending);
}

QString ListSource(const TRecordKindProfile& p, const QStringList& leading, const QString& momentGap) {
    // The gap is one of the builders' own texts, never a value.
    const QString gap = momentGap == u"  " ? QStringLiteral("'  '") : QStringLiteral("' '");
    // COALESCE is needed because joining with NULL gives NULL: a record with a date but no time
    // would lose its date too. With it, such a record reads as the date followed by the gap.
    auto moment = [&gap](const QString& date, const QString& time, const QString& as) {
        return QStringLiteral("COALESCE(A.%1, '') || %4 || COALESCE(A.%2, '') AS %3").arg(date, time, as, gap);
    };
    QStringList clients{QStringLiteral("CLIENT_REGION_ID")};
    for (const char* c : kClientColumns) clients << QLatin1String(c);
    // Only names of the kind's own make a column: the descriptions come
    // from the builder, which takes catalogue columns only.
    auto expression = [&](const QString& name) -> QString {
        if (name == p.StartMoment) return moment(p.StartDate, p.StartTime, p.StartMoment);
        if (name == p.EndMoment) return moment(p.EndDate, p.EndTime, p.EndMoment);
        if (name == u"CLIENT_REGION_NAME") return QStringLiteral("R.CLIENT_REGION_NAME");
        if (clients.contains(name)) return QStringLiteral("B.") + name;
        if (RecordKind::RecordColumns(p).contains(name)) return QStringLiteral("A.") + name;
        return {};
    };
    // Leading names come first so the result follows the grid's order; the full set is appended so
    // that columns without a description are still read.
    QStringList names = leading;
    names << p.StartMoment << p.EndMoment << QStringLiteral("CLIENT_REGION_NAME") << clients
          << RecordKind::RecordColumns(p);
    QStringList taken, select;
    for (const QString& name : names) {
        const QString e = expression(name);
        // Skips names already taken. With CLIENT_NAME leading, B.CLIENT_NAME stands first and its
        // second appearance, from the client list, is passed over.
        if (e.isEmpty() || taken.contains(name)) continue;
        taken << name;
        select << e;
    }
    // The inner join drops records whose client is missing; the left join keeps clients without a
    // region, whose region name is then NULL.
    return QStringLiteral("SELECT %1 FROM %2 A JOIN QX_CLIENT_TABLE B ON A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID "
                          "LEFT JOIN QX_CLIENT_REGION_TABLE R ON R.CLIENT_REGION_ID = B.CLIENT_REGION_ID")
        .arg(select.join(QStringLiteral(", ")), p.RecordTable);
}

void FollowMoments(db::DataSet& records, const TRecordKindProfile& p, const QString& momentGap) {
    // In each list the calculated moment comes first, then its date, then its time; the handler
    // relies on these positions. The lists and the gap are copied into the handler, so the profile
    // need not outlive this call.
    const QList<QStringList> moments{{p.StartMoment, p.StartDate, p.StartTime}, {p.EndMoment, p.EndDate, p.EndTime}};
    QObject::connect(&records, &db::DataSet::RecordChanged, &records, [&records, moments, momentGap](db::Field* f) {
        // Changes that name no field, or come while the row is not being edited, are ignored, so
        // merely moving between rows writes nothing.
        if (!f || !records.Editing()) return;
        for (const QStringList& m : moments) {
            // A kind may have no such moment, shown by an empty name. Writing the moment below
            // cannot loop: should it signal a change, its name matches neither the date nor the
            // time.
            if (m.value(0).isEmpty() || (f->FieldName() != m[1] && f->FieldName() != m[2])) continue;
            db::Field* moment = records.FindField(m[0]);
            db::Field* date = records.FindField(m[1]);
            db::Field* time = records.FindField(m[2]);
            if (!moment || !date || !time) continue;
            moment->SetAsString(date->AsString() + momentGap + time->AsString());
        }
    });
}

// Leaves out the blank entries at the end of the presized array.
QStringList DescribedColumns(const TFieldsDataArray& descriptions) {
    QStringList names;
    for (const TFieldsData& d : descriptions)
        if (!d.FieldName.isEmpty()) names << d.FieldName;
    return names;
}

TSqlCondition RegionFilter(const QString& regionId) { return ClientRegionTree::RegionFilter(regionId, QStringLiteral("B")); }

// Compares the key with its own column name, bound as a value, which no record is expected to have
// as its key. The statement stays valid and keeps its columns, but returns nothing.
TSqlCondition NoRows(const TRecordKindProfile& p) {
    return {QStringLiteral("A.%1 = ?").arg(p.KeyColumn), {p.KeyColumn}};
}

// The client's key is bound, while the order is appended as it stands and must bring its own
// leading blank.
TSqlCondition ClientRecordsStatement(const TRecordKindProfile& profile, const QStringList& leading,
                                     const QString& clientRecordId, const QString& order, const QString& momentGap) {
    return {ListSource(profile, leading, momentGap) + QStringLiteral(" WHERE A.CLIENT_RECORD_ID = ?") + order,
            {clientRecordId}};
}

QString ClientRecordsOrder(const TColumns& columns, const QString& alias, const QString& fallback) {
    QString order;
    // A single sort key is not applied by itself: with one or none the question is skipped and the
    // fallback decides the order.
    if (columns.SortCaptions.size() > 1)
        order = ChooseSortOrder(columns.SortCaptions, columns.SortTerms, alias, QStringLiteral("排序方式选择"));
    return order.isEmpty() ? fallback : order;
}

// With a first of 10, three caller entries and 20 new ones, the result is the three, seven blanks,
// the 20 and 46 blanks. The total is 76 only while first plus the entries taken does not exceed
// 76, since nothing is cut at the end.
QList<TPrintFields> CallerPrintArray(const QList<TPrintFields>& caller, const QList<TPrintFields>& entries,
                                     int first) {
    QList<TPrintFields> a = caller.mid(0, first);
    while (a.size() < first) a << TPrintFields{};
    a << entries.mid(0, kDescriptionCount);
    while (a.size() < kCallerPrintCount) a << TPrintFields{};
    return a;
}

// Runs over the same taken rows as the list, but splits their use: number columns are also summed
// and printed, the others stay in the descriptions for searching, since the grouped select does
// not return them.
TStatistics BuildStatistics(const TRecordKindProfile& p, const QList<TFieldRow>& rows,
                            const QList<TClientCaption>& clients) {
    TStatistics s;
    int count = 0;
    // Fills the presized array from the front like Builder::Add. The alias is given per entry
    // because record, client and computed columns are mixed.
    auto add = [&](TFieldsData d, const QString& alias) {
        d.TableAlias = alias;
        if (count >= s.Descriptions.size()) s.Descriptions.resize(count + 1);
        s.Descriptions[count++] = d;
    };
    auto described = [](const QString& name, const QString& caption, const QString& letter, bool visible,
                        const QString& find) { return RecordRules::Described(name, caption, letter, false, visible, find); };
    // Statistics entries are detail only: master is off.
    auto printed = [&s](const QString& name, const QString& caption) {
        s.PrintFields << TPrintFields{name, caption, QStringLiteral("D"), false, true};
    };
    const QString a = QStringLiteral("A"), b = QStringLiteral("B");
    auto clientCaption = [&clients](const char* column) {
        for (const TClientCaption& c : clients)
            if (c.Column == QLatin1String(column)) return c.Caption;
        return QString();
    };

    TFieldsData status = described(QStringLiteral("STATUS"), QStringLiteral("状态"), QStringLiteral("C"), true, QStringLiteral("B"));
    status.Width = 8;
    status.Required = true;
    status.ValueList = QStringLiteral("未审核;已审核");
    status.FooterKind = QStringLiteral("合计");
    add(status, a);
    TFieldsData id = described(QStringLiteral("CLIENT_ID"), clientCaption("CLIENT_ID"), QStringLiteral("C"), true, QStringLiteral("T"));
    id.Width = 20;
    id.FooterKind = QStringLiteral("合计");
    add(id, b);
    printed(id.FieldName, id.DisplayName);
    TFieldsData name = described(QStringLiteral("CLIENT_NAME"), clientCaption("CLIENT_NAME"), QStringLiteral("C"), true, QStringLiteral("T"));
    name.Width = 30;
    name.FooterKind = QStringLiteral("@Count");
    add(name, b);
    printed(name.FieldName, name.DisplayName);
    const QString countCaption = RecordKind::Title(p) + QStringLiteral("数量");
    // The count is computed by the select and belongs to no table, hence no alias and no search
    // kind.
    add(described(p.CountColumn, countCaption, QStringLiteral("N"), true, QString()), QString());
    printed(p.CountColumn, countCaption);

    QStringList sums;
    for (const TFieldRow& row : TakenRows(p, rows)) {
        const QString column = row.FieldName;
        const bool moment = column == p.StartMoment || column == p.EndMoment;
        TFieldsData d = described(column, row.DisplayName, RecordKind::FieldTypeLetter(row.FieldType), true,
                                  moment ? QString() : KnownFindType(row.FindType));
        d.Width = row.DisplayWidth;
        // Only the catalogue's number columns are summed: a text or date
        // column stays a search entry whatever its stored type says.
        const bool summed = d.FieldKind == u"N" && p.FindColumn(column)->Role == TKindColumnRole::Number;
        if (summed) {
            d.FooterKind = QStringLiteral("@Sum");
            // Each sum keeps its column's name as the result name, so the description finds it.
            // Two number columns X and Y end up as "SUM(X) AS X,SUM(Y) AS Y".
            sums << QStringLiteral("SUM(%1) AS %1").arg(column);
            s.Summed << column;
            printed(column, row.DisplayName);
        }
        add(d, a);
        if (moment) add(described(SortColumn(p, column), row.DisplayName, QStringLiteral("D"), false, QStringLiteral("D")), a);
    }
    s.SumList = sums.join(QLatin1Char(','));
    for (const TAudit& x : kAudit)
        add(described(QLatin1String(x.name), QString::fromUtf8(x.caption), QLatin1String(x.letter), true,
                      x.letter[0] == 'D' ? QStringLiteral("D") : QStringLiteral("T")),
            a);
    // Hidden, and there to carry the client's key with each result row. Having no search kind, it
    // needs no alias.
    add(described(QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("C"), false,
                  QString()),
        QString());
    return s;
}

// Without sums, blanks alone separate the count from FROM; otherwise a comma must come first, as
// the sum list begins without one. The text ends after the join, ready for the conditions.
QString StatisticsSource(const TRecordKindProfile& p, const QString& sumList) {
    const QString head = QStringLiteral("SELECT B.CLIENT_ID,B.CLIENT_NAME,A.CLIENT_RECORD_ID,COUNT(B.CLIENT_ID) AS ") +
                         p.CountColumn;
    return head + (sumList.isEmpty() ? QStringLiteral("  ") : QLatin1Char(',') + sumList + QLatin1Char(' ')) +
           QStringLiteral("FROM %1 A JOIN QX_CLIENT_TABLE B ON A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID").arg(p.RecordTable);
}

// Must name the same plain columns as the select of StatisticsSource; a column added there without
// an aggregate has to be added here as well. The blanks at both ends let conditions and order be
// joined directly.
QString StatisticsGrouping() { return QStringLiteral(" GROUP BY B.CLIENT_ID,B.CLIENT_NAME,A.CLIENT_RECORD_ID "); }

// The second key settles ties: equal counts are listed by client number. Any other choice leaves
// the statement without an order.
QString StatisticsOrder(const TRecordKindProfile& p, int choice) {
    if (choice == 1) return QStringLiteral(" ORDER BY CLIENT_ID,") + p.CountColumn;
    if (choice == 2) return QStringLiteral(" ORDER BY ") + p.CountColumn + QStringLiteral(",CLIENT_ID");
    return {};
}

TPrintRequest PrintRequest(const TRecordKindProfile& p, const QList<TPrintFields>& printFields) {
    const QString title = RecordKind::Title(p);
    // Filled by position, so the values must keep the order of the fields in TPrintRequest.
    return {p.ListTemplateKey, QStringLiteral("设置") + title + QStringLiteral("报表(报表模版)"), printFields,
            title + QStringLiteral("报表")};
}

}  // namespace ServiceList
