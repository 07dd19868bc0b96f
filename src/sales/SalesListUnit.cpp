#include "SalesListUnit.h"

#include "SaleRecord.h"

#include <optional>

#include "clients/ClientRegionTreeUnit.h"
#include "core/RecordRulesUnit.h"
#include "framework/search/ChoiceUnit.h"

namespace SalesList {

TSqlCondition RegionPart(const QString& node, const QString& lastBuiltNode) {
    if (lastBuiltNode.isEmpty() || node == lastBuiltNode) return {};
    return ClientRegionTree::RegionFilter(node, QStringLiteral("B"));
}

TListBuild BuildQuery(const QString& source, const TListState& state, const std::function<QString()>& chooseOrder) {
    TListBuild b;
    if (state.Open && !state.LastBuiltNode.isEmpty() && state.Node == state.LastBuiltNode) return b;
    b.Build = true;
    b.Region = RegionPart(state.Node, state.LastBuiltNode);
    b.Statement.text = source;
    for (const TSqlCondition* part : {&state.Search, static_cast<const TSqlCondition*>(&b.Region)}) {
        if (part->empty()) continue;
        b.Statement.text += QStringLiteral(" AND ") + part->text;
        b.Statement.params += part->params;
    }
    b.SortText = state.SortText.isEmpty() ? chooseOrder() : state.SortText;
    b.Statement.text += b.SortText;
    return b;
}

QStringList SaleSortCaptions() {
    return {QStringLiteral("按销售日期排序"), QStringLiteral("按单据编号排序"), QStringLiteral("按优惠金额排序"),
            QStringLiteral("按实售金额排序"), QStringLiteral("按未付金额排序"), QStringLiteral("按已付金额排序")};
}

QString SaleOrder(int choice, bool dateDescending) {
    switch (choice) {
    case 1:
        return dateDescending ? QStringLiteral(" ORDER BY A.SELL_DATE DESC,A.SELL_ID DESC,A.ENDPRODUCT_REAL_MONEY")
                              : QStringLiteral(" ORDER BY A.SELL_DATE,A.ENDPRODUCT_REAL_MONEY");
    case 2:
        return dateDescending ? QStringLiteral(" ORDER BY A.SELL_ID DESC,A.SELL_DATE DESC,A.ENDPRODUCT_REAL_MONEY")
                              : QStringLiteral(" ORDER BY A.SELL_ID,A.SELL_DATE,A.ENDPRODUCT_REAL_MONEY");
    case 3:
        return QStringLiteral(" ORDER BY A.ENDPRODUCT_KICKBACK_MONEY,A.SELL_DATE");
    case 4:
        return QStringLiteral(" ORDER BY A.ENDPRODUCT_REAL_MONEY,A.SELL_DATE");
    case 5:
        return QStringLiteral(" ORDER BY A.ENDPRODUCT_OWE_MONEY,A.SELL_DATE");
    case 6:
        return QStringLiteral(" ORDER BY A.ENDPRODUCT_PAY_MONEY,A.SELL_DATE");
    default:
        return QStringLiteral(" ORDER BY A.SELL_DATE,A.SELL_ID");
    }
}

QString ChooseSaleOrder(bool dateDescending) {
    const QStringList c = SaleSortCaptions();
    return SaleOrder(ChooseOneOf6(c[0], c[1], c[2], c[3], c[4], c[5], QStringLiteral("排序方式选择")), dateDescending);
}

namespace {

// One column of the sale list; a null caption is the client's.
struct TListColumn {
    const char* name;
    const char* caption;
    const char* kind;
    bool required;
    bool shown;
    int width;
    const char* alias;
    const char* find;
    const char* footer;
    bool ledger;
    bool printed;
};

const TListColumn kListColumns[] = {
    {"STATUS", "状态", "C", false, true, 0, "A", "B", "合计:", false, true},
    {"SELL_DATE", "销售日期", "D", true, true, 0, "A", "D", "@Count", false, true},
    {"CLIENT_ID", nullptr, "C", false, true, 20, "B", "T", "", false, true},
    {"CLIENT_NAME", nullptr, "C", false, true, 30, "B", "T", "", false, true},
    {"CLIENT_REGION_NAME", "客户区域", "C", false, false, 20, "", "", "", false, true},
    {"CLIENT_RELATION_NAME", nullptr, "C", false, false, 20, "B", "T", "", false, true},
    {"CLIENT_PHONE", nullptr, "C", false, false, 20, "B", "BS", "", false, true},
    {"CLIENT_ADD", nullptr, "C", false, false, 20, "B", "T", "", false, true},
    {"ENDPRODUCT_TYPE_NAME", "产品类别", "C", false, true, 0, "A", "BS", "", false, true},
    {"ENDPRODUCT_NAME", "产品名称", "C", true, true, 0, "A", "DT", "", false, true},
    {"ENDPRODUCT_SELL_NUMBER", "产品数量", "N", true, true, 0, "A", "T", "@Sum", false, true},
    {"ENDPRODUCT_COST_PRICE", "成本价格", "N", false, false, 0, "A", "", "", false, true},
    {"ENDPRODUCT_SELL_PRICE", "销售价格", "N", false, true, 0, "A", "T", "", false, true},
    {"ENDPRODUCT_SELL_MONEY", "产品金额", "N", false, true, 0, "A", "T", "@Sum", true, true},
    {"ENDPRODUCT_KICKBACK_PER", "优惠扣率", "N", false, true, 0, "A", "T", "", false, true},
    {"ENDPRODUCT_KICKBACK_MONEY", "优惠金额", "N", false, true, 0, "A", "T", "@Sum", true, true},
    {"ENDPRODUCT_REAL_MONEY", "实售金额", "N", false, true, 0, "A", "T", "@Sum", true, true},
    {"ENDPRODUCT_PAY_MONEY", "已付金额", "N", false, true, 0, "A", "T", "@Sum", true, true},
    {"ENDPRODUCT_OWE_MONEY", "未付金额", "N", false, true, 0, "A", "T", "@Sum", true, true},
    {"ENDPRODUCT_COST_MONEY", "成本金额", "N", false, false, 0, "", "", "@Sum", true, false},
    {"ENDPRODUCT_GAIN_MONEY", "销售利润", "N", false, false, 0, "", "", "@Sum", true, false},
    {"ENDPRODUCT_SERIAL_ID", "产品序号", "C", false, true, 0, "A", "T", "", false, true},
    {"SELL_ID", "单据编号", "C", false, true, 0, "A", "T", "", false, true},
    {"SELL_EMPLOYEE_NAME", "销售人员", "C", false, true, 0, "A", "DT", "", false, true},
    {"NOTE", "备注", "C", false, true, 0, "A", "T", "", false, true},
    {"VERIFY_NAME", "审核人员", "C", false, true, 0, "A", "T", "", false, true},
    {"VERIFY_DATE", "审核日期", "D", false, true, 0, "A", "D", "", false, true},
    {"CREATE_NAME", "建档人员", "C", false, true, 0, "A", "T", "", false, true},
    {"CREATE_DATE", "建档日期", "D", false, true, 0, "A", "D", "", false, true},
    {"EDIT_NAME", "修改人员", "C", false, true, 0, "A", "T", "", false, true},
    {"EDIT_DATE", "修改日期", "D", false, true, 0, "A", "D", "", false, true},
    {"CLIENT_RECORD_ID", "CLIENT_RECORD_ID", "C", false, false, 0, "", "", "", false, false},
    {"SELL_RECORD_ID", "记录编号", "C", true, false, 0, "", "", "", false, false},
    {"ENDPRODUCT_TYPE_ID", "ENDPRODUCT_TYPE_ID", "C", true, false, 0, "", "", "", false, false},
};

// The caption of a column; nullopt for a client column described only
// with a caption that has none.
std::optional<QString> CaptionOf(const TListColumn& c, const ClientCaptions::TFieldRows& clientFields) {
    if (c.caption) return QString::fromUtf8(c.caption);
    const QString caption = ClientCaptions::ClientFieldCaption(clientFields, QLatin1String(c.name));
    const bool always = qstrcmp(c.name, "CLIENT_ID") == 0 || qstrcmp(c.name, "CLIENT_NAME") == 0;
    if (caption.isEmpty() && !always) return std::nullopt;
    return caption;
}

bool IsListColumn(const QString& name) {
    for (const TListColumn& c : kListColumns)
        if (name == QLatin1String(c.name)) return true;
    return false;
}

}  // namespace

TFieldsDataArray SaleListFields(const ClientCaptions::TFieldRows& clientFields) {
    QList<TFieldsData> described;
    for (const TListColumn& c : kListColumns) {
        const std::optional<QString> caption = CaptionOf(c, clientFields);
        if (!caption) continue;
        TFieldsData d = RecordRules::Described(QLatin1String(c.name), *caption, QLatin1String(c.kind), c.required,
                                               c.shown, QLatin1String(c.find));
        d.TableAlias = QLatin1String(c.alias);
        d.Width = c.shown ? c.width : -2;
        // A column the grid never shows has no footer to sum.
        d.FooterKind = c.shown ? QString::fromUtf8(c.footer) : QString();
        if (!d.FooterKind.isEmpty()) d.FooterField = d.FieldName;
        if (c.ledger) {
            d.IsMoney = 1;
            if (c.shown) d.Width = 21;
            d.MinDigits = 12;
        }
        if (d.FieldName == u"STATUS")
            d.ValueList = QString::fromUtf8(SaleRecord::kVerified) + QLatin1Char(';') +
                          QString::fromUtf8(SaleRecord::kUnverified);
        described << d;
    }
    TFieldsDataArray out(int(described.size()));
    for (int i = 0; i < described.size(); ++i) out[i] = described[i];
    return out;
}

QList<TPrintFields> SaleListPrintFields(const ClientCaptions::TFieldRows& clientFields) {
    QList<TPrintFields> out;
    for (const TListColumn& c : kListColumns) {
        const std::optional<QString> caption = CaptionOf(c, clientFields);
        if (c.printed && caption) out << TPrintFields{QLatin1String(c.name), *caption, QStringLiteral("D"), true, true};
    }
    return out;
}

TExcelFieldArray SaleListExportColumns(const QList<TPrintFields>& printFields, bool currency) {
    QList<QPair<QString, QString>> columns;
    for (const TPrintFields& f : printFields) {
        if (f.FieldName.isEmpty()) continue;
        columns << qMakePair(f.FieldName, f.DisplayName);
        if (currency && f.FieldName == u"ENDPRODUCT_OWE_MONEY")
            columns << qMakePair(QStringLiteral("ENDPRODUCT_COST_MONEY"), QStringLiteral("成本金额"))
                    << qMakePair(QStringLiteral("ENDPRODUCT_GAIN_MONEY"), QStringLiteral("销售利润"));
    }
    TExcelFieldArray out(int(columns.size()));
    for (int i = 0; i < columns.size(); ++i) {
        out[i].FieldName = columns[i].first;
        out[i].Title = columns[i].second;
    }
    return out;
}

QString SaleSource(const TFieldsDataArray& described) {
    const QStringList clientColumns{QStringLiteral("CLIENT_ID"),           QStringLiteral("CLIENT_NAME"),
                                    QStringLiteral("CLIENT_RELATION_NAME"), QStringLiteral("CLIENT_PHONE"),
                                    QStringLiteral("CLIENT_ADD"),           QStringLiteral("CLIENT_REGION_ID")};
    QStringList names;
    for (const TFieldsData& d : described.size() > 0 ? described : SaleListFields({})) names << d.FieldName;
    for (const QString& c : clientColumns)
        if (!names.contains(c)) names << c;
    QStringList select;
    // Only the list's own column names are written: a name comes from the
    // table above, never from a stored value.
    for (const QString& name : names) {
        if (name == u"CLIENT_REGION_NAME")
            select << QStringLiteral("R.CLIENT_REGION_NAME AS CLIENT_REGION_NAME");
        else if (clientColumns.contains(name))
            select << QStringLiteral("B.") + name;
        else if (IsListColumn(name))
            select << QStringLiteral("A.") + name;
    }
    return QStringLiteral("SELECT ") + select.join(QLatin1Char(',')) + QStringLiteral(" FROM ") +
           SaleRecord::Rows(QStringLiteral("A")) +
           // A join the database leaves out where the name is not read
           // (the footer's totals).
           QStringLiteral(",QX_CLIENT_TABLE B LEFT JOIN QX_CLIENT_REGION_TABLE R ON R.CLIENT_REGION_ID = "
                          "B.CLIENT_REGION_ID WHERE A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID");
}

TSqlCondition SaleNoRows() { return {QStringLiteral("SELL_RECORD_ID ='SELL_RECORD_ID'"), {}}; }

}  // namespace SalesList
