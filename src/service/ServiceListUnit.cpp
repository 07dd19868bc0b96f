#include "ServiceListUnit.h"

#include "core/QXFun.h"
#include "core/QXFunTrees.h"
#include "core/RecordRulesUnit.h"
#include "framework/lists/ConfiguredListUnit.h"

#include "platform/db/DataSet.h"

#include <algorithm>

namespace ServiceList {

namespace {

const char* const kClientColumns[] = {"CLIENT_ID", "CLIENT_NAME", "CLIENT_RELATION_NAME", "CLIENT_PHONE", "CLIENT_ADD"};
const char* const kClientFixedCaptions[] = {"客户编号", "客户名称", "联系人员", "联系电话", "客户地址"};

struct TAudit {
    const char* name;
    const char* caption;
    const char* letter;
};
const TAudit kAudit[] = {
    {"VERIFY_NAME", "审核人员", "C"}, {"VERIFY_DATE", "审核日期", "D"}, {"CREATE_NAME", "建档人员", "C"},
    {"CREATE_DATE", "建档日期", "D"}, {"EDIT_NAME", "修改人员", "C"},   {"EDIT_DATE", "修改日期", "D"},
};

// Only the input kinds the search dialog knows; any other stored text
// leaves the column out of the search.
QString KnownFindType(const QString& findType) {
    return findType == u"T" || findType == u"DT" || findType == u"D" ? findType : QString();
}

class Builder {
public:
    Builder(const TRecordKindProfile& p, const QList<TClientCaption>& clients) : m_p(p), m_clients(clients) {}

    void Add(const TFieldsData& d, bool printed) {
        if (m_count >= m_c.Descriptions.size()) m_c.Descriptions.resize(m_count + 1);
        m_c.Descriptions[m_count++] = d;
        if (printed) m_c.PrintFields << TPrintFields{d.FieldName, d.DisplayName, QStringLiteral("D"), true, true};
    }
    TFieldsData Described(const QString& name, const QString& caption, const QString& letter, bool visible,
                          const QString& findKind, const QString& alias) const {
        TFieldsData d = RecordRules::Described(name, caption, letter, false, visible, findKind);
        d.TableAlias = alias;
        return d;
    }
    void AddClients() {
        const QString b = QStringLiteral("B");
        auto caption = [this](const char* column) {
            for (const TClientCaption& c : m_clients)
                if (c.Column == QLatin1String(column)) return c.Caption;
            return QString();
        };
        TFieldsData id = Described(QStringLiteral("CLIENT_ID"), caption("CLIENT_ID"), QStringLiteral("C"), true,
                                   QStringLiteral("T"), b);
        id.Width = 20;
        id.FooterKind = QStringLiteral("@Count");
        Add(id, true);
        TFieldsData name = Described(QStringLiteral("CLIENT_NAME"), caption("CLIENT_NAME"), QStringLiteral("C"), true,
                                     QStringLiteral("T"), b);
        name.Width = 30;
        Add(name, true);
        TFieldsData region = Described(QStringLiteral("CLIENT_REGION_NAME"), QStringLiteral("客户区域"),
                                       QStringLiteral("C"), false, QString(), QString());
        region.Width = 20;
        Add(region, true);
        const std::pair<const char*, const char*> hidden[] = {
            {"CLIENT_RELATION_NAME", "T"}, {"CLIENT_PHONE", "BS"}, {"CLIENT_ADD", "T"}};
        for (const auto& [column, find] : hidden) {
            TFieldsData d = Described(QLatin1String(column), caption(column), QStringLiteral("C"), false,
                                      QLatin1String(find), b);
            d.Width = 20;
            Add(d, true);
        }
        m_clientsAdded = true;
    }

    TColumns Build(const QList<TFieldRow>& rows, bool dateDescending) {
        const QString a = QStringLiteral("A");
        TFieldsData status =
            Described(QStringLiteral("STATUS"), QStringLiteral("状态"), QStringLiteral("C"), true, QStringLiteral("B"), a);
        status.Width = 8;
        status.ValueList = QStringLiteral("未审核;已审核");
        status.FooterKind = QStringLiteral("合计");
        Add(status, true);

        QList<TFieldRow> bySlot = rows;
        std::stable_sort(bySlot.begin(), bySlot.end(),
                         [](const TFieldRow& x, const TFieldRow& y) { return x.Order < y.Order; });
        QStringList taken;
        for (const TFieldRow& row : bySlot) {
            const TKindColumn* column = m_p.FindColumn(row.FieldName);
            if (!column || taken.contains(column->Column)) continue;
            taken << column->Column;
            m_c.Taken << row;
            const QString name = column->Column;
            const bool moment = name == m_p.StartMoment || name == m_p.EndMoment;
            TFieldsData d = Described(name, row.DisplayName, RecordKind::FieldTypeLetter(row.FieldType), true,
                                      moment ? QString() : KnownFindType(row.FindType), a);
            d.Width = row.DisplayWidth;
            if (d.FieldKind == u"N") d.FooterKind = QStringLiteral("@Sum");
            if (name == m_p.NumberColumn) d.FooterKind = QStringLiteral("合计");
            Add(d, true);
            if (moment)
                Add(Described(SortColumn(m_p, name), row.DisplayName, QStringLiteral("D"), false, QStringLiteral("D"), a),
                    false);
            if (name == m_p.NumberColumn) AddClients();
            if (row.OrderType == u"是") {
                m_c.SortCaptions << row.DisplayName;
                m_c.SortTerms << ConfiguredList::SortTerm(SortColumn(m_p, name), dateDescending);
            }
        }
        if (!m_clientsAdded) AddClients();
        for (const TAudit& x : kAudit)
            Add(Described(QLatin1String(x.name), QString::fromUtf8(x.caption), QLatin1String(x.letter), true,
                          x.letter[0] == 'D' ? QStringLiteral("D") : QStringLiteral("T"), a),
                true);
        return m_c;
    }

private:
    const TRecordKindProfile& m_p;
    const QList<TClientCaption>& m_clients;
    TColumns m_c;
    int m_count = 0;
    bool m_clientsAdded = false;
};

}  // namespace

QList<TFieldRow> ReadFieldRows(db::DataSet* fields) {
    QList<TFieldRow> rows;
    if (!fields || !fields->Active()) return rows;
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
        r.DisplayWidth = static_cast<int>(std::llround(QXFun::MoneyTextToFloat(text("FIELD_DISPLAY_WIDTH"))));
        r.Order = QXFun::MoneyTextToFloat(text("FIELD_ORDER"));
        rows << r;
    }
    return rows;
}

QList<TClientCaption> ClientCaptions(const QList<QPair<QString, QString>>& rows) {
    QList<TClientCaption> captions;
    for (int i = 0; i < int(std::size(kClientColumns)); ++i) {
        const QString column = QLatin1String(kClientColumns[i]);
        QString caption = rows.isEmpty() ? QString::fromUtf8(kClientFixedCaptions[i]) : QString();
        for (const auto& [name, display] : rows)
            if (name == column) caption = display;
        captions << TClientCaption{column, caption};
    }
    return captions;
}

QList<TClientCaption> ClientCaptions(db::DataSet* clientFields) {
    QList<QPair<QString, QString>> rows;
    if (clientFields && clientFields->Active())
        for (clientFields->First(); !clientFields->Eof(); clientFields->Next())
            rows << qMakePair(clientFields->FieldByName(QStringLiteral("FIELD_NAME"))->AsString(),
                              clientFields->FieldByName(QStringLiteral("FIELD_DISPLAY_NAME"))->AsString());
    return ClientCaptions(rows);
}

QString SortColumn(const TRecordKindProfile& p, const QString& column) {
    if (column == p.StartMoment) return p.StartDate;
    if (column == p.EndMoment) return p.EndDate;
    return column;
}

TColumns BuildColumns(const TRecordKindProfile& profile, const QList<TFieldRow>& rows,
                      const QList<TClientCaption>& clients, bool dateDescending) {
    return Builder(profile, clients).Build(rows, dateDescending);
}

QString ListSource(const TRecordKindProfile& p, const QStringList& leading) {
    auto moment = [](const QString& date, const QString& time, const QString& as) {
        return QStringLiteral("COALESCE(A.%1, '') || ' ' || COALESCE(A.%2, '') AS %3").arg(date, time, as);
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
    QStringList names = leading;
    names << p.StartMoment << p.EndMoment << QStringLiteral("CLIENT_REGION_NAME") << clients
          << RecordKind::RecordColumns(p);
    QStringList taken, select;
    for (const QString& name : names) {
        const QString e = expression(name);
        if (e.isEmpty() || taken.contains(name)) continue;
        taken << name;
        select << e;
    }
    return QStringLiteral("SELECT %1 FROM %2 A JOIN QX_CLIENT_TABLE B ON A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID "
                          "LEFT JOIN QX_CLIENT_REGION_TABLE R ON R.CLIENT_REGION_ID = B.CLIENT_REGION_ID")
        .arg(select.join(QStringLiteral(", ")), p.RecordTable);
}

QStringList DescribedColumns(const TFieldsDataArray& descriptions) {
    QStringList names;
    for (const TFieldsData& d : descriptions)
        if (!d.FieldName.isEmpty()) names << d.FieldName;
    return names;
}

TSqlCondition RegionFilter(const QString& regionId) {
    if (regionId.isEmpty() || regionId == u"G001") return {};
    return QXFun::GetTreeNodeAndSubIds(QXFun::TTreeKind::Region, regionId, QStringLiteral("B"));
}

TSqlCondition NoRows(const TRecordKindProfile& p) {
    return {QStringLiteral("A.%1 = ?").arg(p.KeyColumn), {p.KeyColumn}};
}

TPrintRequest PrintRequest(const TRecordKindProfile& p, const QList<TPrintFields>& printFields) {
    const QString title = RecordKind::Title(p);
    return {p.ListTemplateKey, QStringLiteral("设置") + title + QStringLiteral("报表(报表模版)"), printFields,
            title + QStringLiteral("报表")};
}

}  // namespace ServiceList
