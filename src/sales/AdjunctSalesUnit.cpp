/*
 * Builds the statements, captions, search fields and print columns of accessory sales, and keeps
 * the state of a window showing them. A statement is a text with its parameters: conditions are
 * appended behind a fixed join, and each part brings its parameters along in the order of its
 * placeholders. SubtreeFilter turns a tree node into a condition, Restriction adds the search to
 * it, and the statement functions put both behind their SELECT. SumByType runs such statements
 * through a runner passed in, so it does not depend on a database itself. TSalesState remembers
 * what each list was built with, so that later steps can use the conditions of the rows on show.
 */
#include "AdjunctSalesUnit.h"

#include "SaleFormParts.h"
#include "SaleRecord.h"
#include "SaleSearchFields.h"

#include "core/QXFun.h"
#include "core/QXFunTrees.h"
#include "core/RecordRulesUnit.h"
#include "platform/db/DataSet.h"

namespace AdjunctSales {

namespace {

// The text already ends inside a WHERE, so further conditions are joined with AND. Lines are A and
// sales are B throughout; a line without its sale drops out of every result.
const char* const kJoin =
    "FROM QX_CLIENT_BUY_ADJUNCT_TABLE A,QX_CLIENT_BUY_TABLE B WHERE A.SELL_RECORD_ID = "
    "B.SELL_RECORD_ID ";

QString LinesSelect();

// Quantity and amount summed as MoneyTotal sums them, so a grid's footer
// over the sums equals the footer over the lines.
QString Figures() {
    // The sums keep the plain column names. NameOrder sorts by these names without an alias and so
    // by the sums, where A.ADJUNCT_NUMBER would mean the single line's value.
    return QStringLiteral(
        "CAST(QX_MONEY_SUM(A.ADJUNCT_NUMBER) AS REAL) AS ADJUNCT_NUMBER,"
        "CAST(QX_MONEY_SUM(A.ADJUNCT_SELL_MONEY) AS REAL) AS ADJUNCT_SELL_MONEY ");
}

// An empty part adds neither text nor glue, so no AND is left dangling. Parameters are bound by
// position, so parts must be appended in the order their placeholders stand in the text.
void Append(TSqlCondition& to, const QString& glue, const TSqlCondition& part) {
    if (part.empty()) return;
    to.text += glue + part.text;
    to.params += part.params;
}

// The restriction behind the join: "  AND  " and the filter and search.
TSqlCondition Joined(const QString& select, const TSqlCondition& filter, const TSqlCondition& search) {
    TSqlCondition out{select + QLatin1String(kJoin), {}};
    Append(out, QStringLiteral("  AND  "), Restriction(filter, search));
    return out;
}

TSqlCondition LinesBehind(const TSqlCondition& condition) {
    // The AND is written before the condition is looked at, so the condition must not be empty.
    // Both callers pass at least a type or a name.
    TSqlCondition out{LinesSelect() + QLatin1String(kJoin) + QStringLiteral("AND "), {}};
    Append(out, QString(), condition);
    out.text += QStringLiteral(" ORDER BY B.SELL_DATE,A.SELL_RECORD_ID");
    return out;
}

// Choices count from 1: 2 gives orders[1]. A cancelled question, 0, or a number past the end gives
// an empty text, which leaves the statement without an ORDER BY.
QString OrderAt(const QStringList& orders, int chosen) {
    return chosen >= 1 && chosen <= orders.size() ? orders[chosen - 1] : QString();
}

// The sale table's alias in every statement.
const char* const kSale = "B";

using SaleSearch::Searched;

// One table feeds both the SELECT list and the grid's descriptions, so a row added here is also
// read from the database. Its name is taken as a column of the line table unless LinesSelect
// counts it among the sale's.
const TSaleColumn kLineColumns[] = {
    {"ADJUNCT_ORDER", "序号", "C", false, false, "", false},
    {"SELL_DATE", "销售日期", "D", false, true, "合计:", false},
    {"ADJUNCT_NAME", "配件名称", "C", false, true, "@Count", false},
    {"ADJUNCT_NUMBER", "数量", "N", false, true, "@Sum", false},
    {"ADJUNCT_PRICE", "单价", "N", false, true, "", false},
    {"ADJUNCT_SELL_MONEY", "金额", "N", false, true, "@Sum", true},
    {"ADJUNCT_SERIAL_ID", "配件序号", "C", false, true, "", false},
    {"ADJUNCT_REPAIR_DATE", "保修期限", "C", false, true, "", false},
    {"NOTE", "备注", "C", false, true, "", false},
    {"CREATE_NAME", "建档人员", "C", false, true, "", false},
    {"CREATE_DATE", "建档日期", "D", false, true, "", false},
    {"EDIT_NAME", "修改人员", "C", false, true, "", false},
    {"EDIT_DATE", "修改日期", "D", false, true, "", false},
    {"SELL_RECORD_ID", "SELL_RECORD_ID", "C", false, false, "", false},
    {"CLIENT_RECORD_ID", "CLIENT_RECORD_ID", "C", false, false, "", false},
    {"ENDPRODUCT_NAME", "产品名称", "C", false, false, "", false},
};

// Every column of the line and the sale's date, product and client, in the
// order of the line grid's descriptions (the grid shows them so), the
// type's id last.
QString LinesSelect() {
    // Joined once, on the first call, and reused, as the table never changes.
    static const QString select = [] {
        QStringList columns;
        for (const TSaleColumn& c : kLineColumns) {
            const QLatin1String name(c.name);
            // Names such as SELL_RECORD_ID exist in both tables, so each column needs its alias:
            // SELL_DATE becomes B.SELL_DATE, NOTE becomes A.NOTE, the accessory's own note.
            const bool sale = name == u"SELL_DATE" || name == u"ENDPRODUCT_NAME" || name == u"CLIENT_RECORD_ID";
            columns << (sale ? QStringLiteral("B.") : QStringLiteral("A.")) + name;
        }
        columns << QStringLiteral("A.ADJUNCT_TYPE_ID");
        return QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) + QLatin1Char(' ');
    }();
    return select;
}

}  // namespace

// ---- statements -------------------------------------------------------------------------

TSqlCondition SubtreeFilter(const QString& node) {
    // The top node covers all types, so no condition is made; callers must cope with an empty one,
    // as Append does.
    if (node.isEmpty() || node == QLatin1String(kTopNode)) return {};
    // One list of the node and its descendants: the type index then reads
    // each in turn (an OR of the node and a list reads the whole table).
    const QStringList types = QStringList{node} + QXFun::TreeDescendants(QXFun::TTreeKind::AdjunctType, node);
    // A node without descendants gets a plain comparison with one parameter. A node with two
    // descendants gets a list of three identifiers, itself first.
    TSqlCondition c = types.size() == 1 ? TSqlCondition{QStringLiteral("A.ADJUNCT_TYPE_ID = ?"), {node}}
                                        : QXFun::ColumnInList(QStringLiteral("A.ADJUNCT_TYPE_ID"), types);
    // The blanks keep the condition apart from whatever keyword it is joined to.
    c.text = QLatin1Char(' ') + c.text + QLatin1Char(' ');
    return c;
}

// The AND is used only when both sides have text: an empty filter gives the search alone, and two
// empty sides give an empty condition.
TSqlCondition Restriction(const TSqlCondition& filter, const TSqlCondition& search) {
    TSqlCondition out = filter;
    Append(out, out.empty() ? QString() : QStringLiteral(" AND "), search);
    return out;
}

// Yields one row per type that has matching lines; a type without any gives no row, not a zero.
// Either condition may be empty. With both, the text runs join, AND type, AND search, GROUP BY.
TSqlCondition TypeSumStatement(const TSqlCondition& typeCondition, const TSqlCondition& search) {
    TSqlCondition out{QStringLiteral("SELECT A.ADJUNCT_TYPE_ID,") + Figures() + QLatin1String(kJoin), {}};
    Append(out, QStringLiteral("AND "), typeCondition);
    Append(out, QStringLiteral(" AND "), search);
    out.text += QStringLiteral(" GROUP BY A.ADJUNCT_TYPE_ID ORDER BY A.ADJUNCT_TYPE_ID");
    return out;
}

// Reads direct children only; deeper levels come in through SubtreeFilter. The identifier breaks
// ties between equal ORDER_ID values, which keeps the order stable.
TSqlCondition ChildrenStatement(const QString& node) {
    return {QStringLiteral("SELECT ADJUNCT_TYPE_ID,ADJUNCT_TYPE_NAME,ORDER_ID FROM QX_ADJUNCT_TYPE_TABLE WHERE "
                           "PRIOR_ID = ? ORDER BY ORDER_ID,ADJUNCT_TYPE_ID"),
            {node}};
}

TSqlCondition TypeNamesStatement() {
    return {QStringLiteral("SELECT ADJUNCT_TYPE_ID,ADJUNCT_TYPE_NAME FROM QX_ADJUNCT_TYPE_TABLE"), {}};
}

// The order is appended as it is, so it has to be empty or a whole ORDER BY clause, as NameOrder
// returns.
TSqlCondition NameSumStatement(const TSqlCondition& filter, const TSqlCondition& search, const QString& order) {
    TSqlCondition out = Joined(QStringLiteral("SELECT A.ADJUNCT_NAME,") + Figures(), filter, search);
    out.text += QStringLiteral(" GROUP BY A.ADJUNCT_NAME ") + order;
    return out;
}

TSqlCondition LinesStatement(const TSqlCondition& filter, const TSqlCondition& search, const QString& order) {
    TSqlCondition out = Joined(LinesSelect(), filter, search);
    out.text += order;
    return out;
}

// Selects the same columns as LinesStatement, so a list opened with it has its full shape but no
// rows.
TSqlCondition NoLinesStatement() {
    // Sale identifiers are generated time stamps: none is this text.
    return {LinesSelect() + QLatin1String(kJoin) + QStringLiteral("AND A.SELL_RECORD_ID = ?"),
            {QStringLiteral("SELL_RECORD_ID")}};
}

// Matches the one type and not its subtree, because SumByType gives every descendant with sales a
// row of its own. The lines found thus add up to the row clicked.
TSqlCondition TypeRowLines(const QString& typeId, const TSqlCondition& search) {
    return LinesBehind(Restriction({QStringLiteral("A.ADJUNCT_TYPE_ID = ?"), {typeId}}, search));
}

// The filter has to be the one the sums were built with; without it, lines of the same name from
// types outside the node would be listed too.
TSqlCondition NameRowLines(const TSqlCondition& filter, const QString& name, const TSqlCondition& search) {
    TSqlCondition named = filter;
    Append(named, filter.empty() ? QString() : QStringLiteral(" AND "), {QStringLiteral("A.ADJUNCT_NAME = ?"), {name}});
    return LinesBehind(Restriction(named, search));
}

QString TypeRowHeading(const QString& typeName) { return QStringLiteral("配件类别:") + typeName; }
QString NameRowHeading(const QString& name) { return QStringLiteral("配件名称:") + name; }

// ---- orders -----------------------------------------------------------------------------

QStringList NameOrderCaptions() {
    // The positions matter: the first caption belongs to the first clause of NameOrder, and so on.
    // LinesOrderCaptions and LinesOrder are tied in the same way.
    return {QStringLiteral("按销售数量排序"), QStringLiteral("按销售金额排序"), QStringLiteral("按配件名称排序")};
}

QStringList LinesOrderCaptions() {
    return {QStringLiteral("按销售日期排序"), QStringLiteral("按销售数量排序"), QStringLiteral("按销售金额排序"),
            QStringLiteral("按配件名称排序")};
}

QString NameOrder(int chosen) {
    // Each clause goes on to the other columns, so rows equal in the chosen one still come in a
    // fixed order.
    static const QStringList orders{
        QStringLiteral(" ORDER BY ADJUNCT_NUMBER DESC,ADJUNCT_SELL_MONEY DESC,A.ADJUNCT_NAME "),
        QStringLiteral(" ORDER BY ADJUNCT_SELL_MONEY DESC,ADJUNCT_NUMBER DESC,A.ADJUNCT_NAME "),
        QStringLiteral(" ORDER BY A.ADJUNCT_NAME,ADJUNCT_NUMBER DESC,ADJUNCT_SELL_MONEY DESC ")};
    return OrderAt(orders, chosen);
}

QString LinesOrder(int chosen) {
    // Every column carries its alias here, since these rows are single lines and not sums.
    static const QStringList orders{
        QStringLiteral(" ORDER BY B.SELL_DATE,A.ADJUNCT_NAME,A.ADJUNCT_NUMBER DESC,A.ADJUNCT_SELL_MONEY DESC "),
        QStringLiteral(" ORDER BY A.ADJUNCT_NUMBER DESC,A.ADJUNCT_SELL_MONEY DESC,A.ADJUNCT_NAME,B.SELL_DATE "),
        QStringLiteral(" ORDER BY A.ADJUNCT_SELL_MONEY DESC,A.ADJUNCT_NUMBER DESC,A.ADJUNCT_NAME,B.SELL_DATE "),
        QStringLiteral(" ORDER BY A.ADJUNCT_NAME,A.ADJUNCT_NUMBER DESC,A.ADJUNCT_SELL_MONEY DESC,B.SELL_DATE ")};
    return OrderAt(orders, chosen);
}

// ---- type sums --------------------------------------------------------------------------

TStatementRunner DatabaseRunner(const QString& databaseName) {
    // The database name is copied into the returned function, which may outlive the argument.
    return [databaseName](const TSqlCondition& statement, const TRowSink& row) {
        auto rows = QXFun::OpenSql(databaseName, statement.text, statement.params);
        const int n = rows->FieldCount();
        for (rows->First(); !rows->Eof(); rows->Next()) {
            QVariantList values;
            values.reserve(n);
            // A null field is passed on as an invalid QVariant, so a receiver can tell it with
            // isNull, as SumByType does for the type.
            for (int i = 0; i < n; ++i) values << (rows->Fields(i)->IsNull() ? QVariant() : rows->Fields(i)->Value());
            row(values);
        }
    };
}

// Lists the node's own sums first, then those of each child's subtree in tree order. For a node N
// with children P and Q, where P has a child P1, one statement covers N, one covers P and P1, and
// one covers Q. A statement that throws ends the listing, with the rows appended so far left in
// place.
void SumByType(const QString& node, const TSqlCondition& search, const TStatementRunner& run,
               const std::function<void(const TTypeSum&)>& append, const TSumProgress& progress) {
    const auto call = [](const std::function<void(int)>& f, int v) {
        if (f) f(v);
    };
    const auto step = [](const std::function<void()>& f) {
        if (f) f();
    };
    QHash<QString, QString> names;
    // Names are read once up front and looked up by identifier, which saves a join in each sum
    // statement. A type missing from the table gets an empty name.
    run(TypeNamesStatement(),
        [&](const QVariantList& v) { names.insert(v.value(0).toString(), v.value(1).toString()); });

    QSet<QString> listed;
    // Rows of one result: a type already listed (met again through a
    // cycle) is passed over.
    const auto take = [&](const QList<QVariantList>& rows, const std::function<void()>& advance) {
        for (const QVariantList& v : rows) {
            const QString type = v.value(0).toString();
            if (!listed.contains(type)) {
                listed.insert(type);
                append({type, names.value(type), v.value(1), v.value(2)});
            }
            // Also called for a row passed over, so the bar still reaches the count it was given.
            advance();
        }
    };
    // The result is read to its end before a row is appended, because the progress bar needs the
    // number of rows first. Rows without a type are dropped and not counted.
    const auto collect = [&](const TSqlCondition& statement) {
        QList<QVariantList> rows;
        run(statement, [&](const QVariantList& v) {
            if (!v.value(0).isNull()) rows << v;
        });
        return rows;
    };

    // The node is compared directly here, since SubtreeFilter would bring in its descendants,
    // which the children's statements deliver below.
    const QList<QVariantList> own =
        collect(TypeSumStatement({QStringLiteral("A.ADJUNCT_TYPE_ID = ?"), {node}}, search));
    if (!own.isEmpty()) {
        call(progress.Bar1, int(own.size()));
        take(own, [&] { step(progress.Step1); });
    }
    QList<QString> children;
    run(ChildrenStatement(node), [&](const QVariantList& v) { children << v.value(0).toString(); });
    // The first bar starts afresh with the number of children, after it may have counted the
    // node's own rows.
    call(progress.Bar1, int(children.size()));
    for (const QString& child : children) {
        step(progress.Step1);
        // A type recorded as its own parent comes back as its own child; summing its subtree here
        // would repeat the work. The step is taken before this test, so the bar still ends full.
        if (child == node) continue;
        const QList<QVariantList> rows = collect(TypeSumStatement(SubtreeFilter(child), search));
        call(progress.Bar2, int(rows.size()));
        take(rows, [&] { step(progress.Step2); });
    }
}

void PrepareTypeList(db::DataSet& list, const QString& databaseName) {
    // Closed first, as the database and the statement are about to be replaced. The list is left
    // closed: the caller has to open it before AppendTypeRow.
    list.Close();
    list.SetDatabaseName(databaseName);
    // The declared types of the line and type columns give the list its
    // shape; no row is read and none is ever written.
    list.SetSQLText(
        QStringLiteral("SELECT A.ADJUNCT_TYPE_ID,T.ADJUNCT_TYPE_NAME,A.ADJUNCT_NUMBER,A.ADJUNCT_SELL_MONEY FROM "
                       "QX_CLIENT_BUY_ADJUNCT_TABLE A,QX_ADJUNCT_TYPE_TABLE T WHERE 0"));
    list.SetParams({});
    list.SetUpdateObject(nullptr);
    // With updates cached, the rows posted by AppendTypeRow stay in the dataset and are not sent
    // to the tables.
    list.SetCachedUpdates(true);
}

// Needs the list open in the shape given by PrepareTypeList, whose column names are used here.
// Number and money go in as the values the sum statement returned.
void AppendTypeRow(db::DataSet& list, const TTypeSum& row) {
    list.Append();
    list.FieldByName(QStringLiteral("ADJUNCT_TYPE_ID"))->SetValue(row.TypeId);
    list.FieldByName(QStringLiteral("ADJUNCT_TYPE_NAME"))->SetValue(row.TypeName);
    list.FieldByName(QStringLiteral("ADJUNCT_NUMBER"))->SetValue(row.Number);
    list.FieldByName(QStringLiteral("ADJUNCT_SELL_MONEY"))->SetValue(row.Money);
    list.Post();
}

// ---- search -----------------------------------------------------------------------------

QString RegionInSelect() { return SaleSearch::RegionInSelect(kSale); }
QString PhoneInSelect() { return SaleSearch::PhoneInSelect(kSale); }

TFieldsDataArray SearchFields(const ClientCaptions::TFieldRows& clientFields) {
    QList<TFieldsData> out;
    const auto caption = [&](const char* column) {
        return ClientCaptions::ClientFieldCaption(clientFields, QLatin1String(column));
    };
    // The status is chosen from two fixed values, joined by a semicolon into one list.
    TFieldsData status = Searched(QStringLiteral("STATUS"), QStringLiteral("状态"), "C", "B", kSale);
    status.ValueList =
        QString::fromUtf8(SaleRecord::kVerified) + QLatin1Char(';') + QString::fromUtf8(SaleRecord::kUnverified);
    out << status << Searched(QStringLiteral("SELL_DATE"), QStringLiteral("销售日期"), "D", "D", kSale)
        << Searched(SaleSearch::ClientIn(kSale, "CLIENT_ID"), caption("CLIENT_ID"), "C", "LS", "", 20)
        << Searched(SaleSearch::ClientIn(kSale, "CLIENT_NAME"), caption("CLIENT_NAME"), "C", "LS", "", 30)
        << Searched(RegionInSelect(), QStringLiteral("客户区域"), "C", "LBS", "", 20);
    // These three are offered only if the client captions name them: an empty caption for
    // CLIENT_ADD leaves the address out. The client number and name above are added in any case.
    // The flag marks the phone, which is searched through a select of its own.
    const std::pair<const char*, bool> optional[] = {
        {"CLIENT_RELATION_NAME", false}, {"CLIENT_PHONE", true}, {"CLIENT_ADD", false}};
    for (const auto& [column, phone] : optional) {
        const QString text = caption(column);
        if (text.isEmpty()) continue;
        out << (phone ? Searched(PhoneInSelect(), text, "C", "LBS", "", 20)
                      : Searched(SaleSearch::ClientIn(kSale, column), text, "C", "LS", "", 20));
    }
    out << Searched(QStringLiteral("ENDPRODUCT_NAME"), QStringLiteral("产品名称"), "C", "DT", kSale);
    const std::pair<const char*, const char*> numbers[] = {
        {"ENDPRODUCT_SELL_NUMBER", "产品数量"},    {"ENDPRODUCT_SELL_PRICE", "销售价格"},
        {"ENDPRODUCT_SELL_MONEY", "产品金额"},     {"ENDPRODUCT_KICKBACK_PER", "优惠扣率"},
        {"ENDPRODUCT_KICKBACK_MONEY", "优惠金额"}, {"ENDPRODUCT_REAL_MONEY", "实售金额"},
        {"ENDPRODUCT_PAY_MONEY", "已付金额"},      {"ENDPRODUCT_OWE_MONEY", "未付金额"}};
    // All amounts here belong to the sale (B), not to the accessory line, so a search by them
    // finds every accessory line of a matching sale.
    for (const auto& [column, text] : numbers)
        out << Searched(QLatin1String(column), QString::fromUtf8(text), "N", "T", kSale);
    // NOTE is entered twice below, once for the accessory (A) and once for the sale (B); alias and
    // caption keep the two apart.
    out << Searched(QStringLiteral("ENDPRODUCT_SERIAL_ID"), QStringLiteral("产品序号"), "C", "T", kSale)
        << Searched(QStringLiteral("ADJUNCT_NAME"), QStringLiteral("配件名称"), "C", "DT", "A")
        << Searched(QStringLiteral("ADJUNCT_SERIAL_ID"), QStringLiteral("配件序号"), "C", "T", "A")
        // The warranty is a phrase of at most ten characters, not a date:
        // it is searched as a phrase chosen from its list.
        << Searched(QStringLiteral("ADJUNCT_REPAIR_DATE"), QStringLiteral("配件保修期限"), "C", "DT", "A")
        << Searched(QStringLiteral("NOTE"), QStringLiteral("配件备注"), "C", "T", "A")
        << Searched(QStringLiteral("SELL_ID"), QStringLiteral("单据编号"), "C", "T", kSale)
        << Searched(QStringLiteral("SELL_EMPLOYEE_NAME"), QStringLiteral("销售人员"), "C", "DT", kSale)
        << Searched(QStringLiteral("NOTE"), QStringLiteral("产品备注"), "C", "T", kSale);
    out << SaleSearch::People(kSale);
    // Listed, not offered for searching.
    out << RecordRules::Described(QStringLiteral("ADJUNCT_TYPE_NAME"), QStringLiteral("配件类别"))
        << RecordRules::Described(QStringLiteral("ENDPRODUCT_COST_PRICE"), QStringLiteral("成本价格"),
                                  QStringLiteral("N"));
    // The fields are gathered in a growing list because the optional ones make the number known
    // only now; the array is then created at its final size.
    TFieldsDataArray fields(int(out.size()));
    for (int i = 0; i < out.size(); ++i) fields[i] = out[i];
    return fields;
}

// The accessory's own fields are compared by bare name, and everything else is left to the shared
// sale search together with the sale's alias.
TPicker PickerFor(const QString& fieldName) {
    if (fieldName == u"ADJUNCT_NAME") return TPicker::Adjunct;
    if (fieldName == u"ADJUNCT_REPAIR_DATE") return TPicker::RepairPeriod;
    return SaleSearch::PickerFor(fieldName, kSale);
}

QString CancelledBanner() { return QStringLiteral("查找条件：不显示资料"); }
QString Banner(const QString& readable) { return QStringLiteral("查找条件：") + readable; }

// ---- window state -----------------------------------------------------------------------

const TSqlCondition& TSalesState::Filter() {
    // The condition is kept until Node changes, since building it walks the type tree. The flag is
    // needed because an empty Node would otherwise equal the initial m_filterFor and pass for
    // built.
    if (!m_filterBuilt || m_filterFor != Node) {
        m_filter = SubtreeFilter(Node);
        m_filterFor = Node;
        m_filterBuilt = true;
    }
    return m_filter;
}

// Only openness and the node are compared; a new search under the same node does not by itself
// make this true.
bool TSalesState::NeedsBuild(TList list, bool open) const { return !open || m_built[list].Node != Node; }

// Takes a copy of everything the list was built with. It has to be called after the build and
// before Node or Search changes again, or the copy would describe other rows.
void TSalesState::Built(TList list) { m_built[list] = {Node, true, Filter(), Search, BannerText}; }

// Answers for the rows on show, not for the present selection: a list built for one node keeps
// that node's filter after another is selected, until it is built again. Before the first build
// the current state stands in.
TSqlCondition TSalesState::FilterOf(TList list) { return m_built[list].Ever ? m_built[list].Filter : Filter(); }
TSqlCondition TSalesState::SearchOf(TList list) const { return m_built[list].Ever ? m_built[list].Search : Search; }
QString TSalesState::BannerOf(TList list) const { return m_built[list].Ever ? m_built[list].Banner : BannerText; }

void TSalesState::TakeSearch(bool allData, const TSqlCondition& condition, const QString& readable) {
    // Asking for all data drops the condition even if the dialog still holds one, and the banner
    // then shows no text after its heading.
    Search = allData ? TSqlCondition() : condition;
    BannerText = Banner(allData ? QString() : readable);
}

// The empty condition by itself would mean all data; only the banner tells this case apart.
void TSalesState::CancelFirstSearch() {
    Search = {};
    BannerText = CancelledBanner();
}

// ---- the line columns and the record buttons --------------------------------------------

TFieldsDataArray LineColumns() { return DescribeColumns(kLineColumns); }

const QList<TRecordButtonData>& RecordButtons() {
    // Static, so the returned reference and pointers to its entries stay valid.
    // RunLineRecordButton takes the prompt for an empty list from here.
    static const QList<TRecordButtonData> buttons{
        {TRecordButton::Sale, "SpeedButton3", "产品资料", "没有产品配件销售记录"},
        {TRecordButton::Documents, "SpeedButton4", "相关电子文档资料", "没有客户购买产品配件记录,不能有相关电子文档"},
        {TRecordButton::Client, "SpeedButton1", "相关客户资料", "没有客户购买产品配件记录"}};
    return buttons;
}

bool DocumentsMayChange(TDocumentsRight right, const TRights& rights) {
    switch (right) {
    case TDocumentsRight::None: return false;
    case TDocumentsRight::Add: return rights.Add != 0;
    case TDocumentsRight::Edit: return rights.Edit != 0;
    }
    // Reached only by a value outside the enumeration, which is then refused the right to change
    // documents.
    return false;
}

// ---- printing ---------------------------------------------------------------------------

QList<TPrintColumn> TypePrintColumns() {
    // The fields must be columns of the list being printed, here those of PrepareTypeList. The
    // type's identifier is left out, as it is for internal use.
    return {{"ADJUNCT_TYPE_NAME", "配件类别"}, {"ADJUNCT_NUMBER", "数量"}, {"ADJUNCT_SELL_MONEY", "金额"}};
}

QList<TPrintColumn> NamePrintColumns() {
    return {{"ADJUNCT_NAME", "配件名称"}, {"ADJUNCT_NUMBER", "数量"}, {"ADJUNCT_SELL_MONEY", "金额"}};
}

// A choice from the line columns: the creation and editing details and the record identifiers are
// not printed.
QList<TPrintColumn> LinesPrintColumns() {
    return {{"SELL_DATE", "销售日期"},           {"ADJUNCT_NAME", "配件名称"},
            {"ADJUNCT_NUMBER", "数量"},          {"ADJUNCT_PRICE", "单价"},
            {"ADJUNCT_SELL_MONEY", "金额"},      {"ADJUNCT_SERIAL_ID", "配件序号"},
            {"ADJUNCT_REPAIR_DATE", "保修期限"}, {"NOTE", "备注"}};
}

// Captions are decoded as UTF-8 because they hold Chinese text, while the field names are plain
// ASCII. The order of the columns is kept.
QList<TPrintFields> PrintFields(const QList<TPrintColumn>& columns) {
    QList<TPrintFields> fields;
    for (const TPrintColumn& c : columns)
        fields << TPrintFields{QLatin1String(c.Field), QString::fromUtf8(c.Caption), QStringLiteral("M"), false, true};
    return fields;
}

}  // namespace AdjunctSales
