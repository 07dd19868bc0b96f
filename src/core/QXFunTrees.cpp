/*
 * Turns a node of one of four tree tables into SQL conditions over its descendants, or into the
 * text of its path. Going down, TreeDescendants reads the table once and walks it in memory,
 * ColumnInList makes placeholder lists of the result, and GetTreeSubIds and GetTreeNodeAndSubIds
 * join these into larger conditions. Going up, GetTreePath asks for one parent at a time. Each
 * condition carries its text and its values together, and both must be extended in the same order
 * because binding goes by position.
 */
#include "QXFunTrees.h"

#include "DMUnit.h"
#include "QXFun.h"
#include "QXQueryUnit.h"

#include "platform/Exceptions.h"
#include "platform/db/Statement.h"

#include <QHash>
#include <QSet>

namespace QXFun {

namespace {

QString DatabaseName() { return QString::fromLatin1(kDatabaseName); }

// Alias "A" and column "COMPANY_ID" give "A.COMPANY_ID"; an empty alias gives the bare column. The
// alias becomes part of the statement text and cannot be bound, hence the name check.
QString ColumnOf(const char* column, const QString& alias) {
    if (alias.isEmpty()) return QString::fromLatin1(column);
    if (!IsSqlName(alias)) throw EDatabaseError(QStringLiteral("Invalid table alias"));
    return alias + QLatin1Char('.') + QString::fromLatin1(column);
}

}  // namespace

// The enum value is the index into the array, so the entries must stand in the order of TTreeKind:
// Company is 1 and picks the second entry. A new kind needs its entry at the matching place.
const TTreeTable& TreeTable(TTreeKind kind) {
    static const TTreeTable tables[] = {
        {"QX_CLIENT_REGION_TABLE", "CLIENT_REGION_ID", "CLIENT_REGION_NAME"},
        {"SYS_COMPANY_TABLE", "COMPANY_ID", "COMPANY_NAME"},
        {"BOM_ENDPRODUCT_TYPE_TABLE", "ENDPRODUCT_TYPE_ID", "ENDPRODUCT_TYPE_NAME"},
        {"QX_ADJUNCT_TYPE_TABLE", "ADJUNCT_TYPE_ID", "ADJUNCT_TYPE_NAME"},
    };
    return tables[static_cast<int>(kind)];
}

QStringList TreeDescendants(TTreeKind kind, const QString& node) {
    const TTreeTable& t = TreeTable(kind);
    // One statement for the whole tree, walked in memory: a query per node
    // costs far more than reading a few thousand short rows once.
    db::Database* d = &db::Database::Require(DatabaseName());
    db::Statement q;
    QHash<QString, QStringList> children;
    const QString sql =
        QStringLiteral("SELECT %1, PRIOR_ID FROM %2 ORDER BY %1").arg(QLatin1String(t.NodeColumn), QLatin1String(t.Table));
    for (bool row = q.Exec(*d, sql, {}); row; row = q.Next())
        children[q.Value(1).toString()] << q.Value(0).toString();

    QStringList out;
    // The start node counts as met from the beginning, so a cycle leading back to it does not list
    // it among its own descendants.
    QSet<QString> met{node};
    // Depth first: a node's children are pushed in reverse, so the first
    // child comes off the stack first.
    QStringList stack;
    // With children B and C of the node, C is pushed and then B. B is taken first, and its own
    // children land above C, so B's whole branch comes out before C.
    auto pushChildren = [&](const QString& parent) {
        const QStringList& c = children.value(parent);
        for (qsizetype i = c.size() - 1; i >= 0; --i) stack << c[i];
    };
    pushChildren(node);
    while (!stack.isEmpty()) {
        const QString id = stack.takeLast();
        if (met.contains(id)) continue;
        met.insert(id);
        out << id;
        pushChildren(id);
    }
    return out;
}

TSqlCondition ColumnInList(const QString& column, const QStringList& values, int chunk) {
    TSqlCondition c;
    if (values.isEmpty()) return c;
    // A chunk of zero or less would keep the loop below from advancing.
    chunk = qMax(1, chunk);
    QStringList lists;
    for (qsizetype first = 0; first < values.size(); first += chunk) {
        // Five values with a chunk of 2 give lists of 2, 2 and 1.
        const qsizetype n = qMin<qsizetype>(chunk, values.size() - first);
        QString marks;
        marks.reserve(n * 3);
        for (qsizetype i = 0; i < n; ++i) {
            marks += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
            c.params << values[first + i];
        }
        lists << column + QStringLiteral(" IN (") + marks + QLatin1Char(')');
    }
    // Several lists are bracketed so that the OR between them stays together when the condition is
    // joined to others with AND.
    c.text = lists.size() == 1 ? lists.first() : QLatin1Char('(') + lists.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    return c;
}

TSqlCondition GetTreeSubIds(TTreeKind kind, const QString& node, const TSqlCondition& soFar, const QString& alias) {
    const QString column = ColumnOf(TreeTable(kind).NodeColumn, alias);
    const TSqlCondition sub = ColumnInList(column, TreeDescendants(kind, node));
    if (sub.empty()) return soFar;
    if (soFar.empty()) return sub;
    // The joined text gets no brackets here, so it must be enclosed before it is combined with an
    // AND.
    return {soFar.text + QStringLiteral(" OR ") + sub.text, soFar.params + sub.params};
}

TSqlCondition GetTreeNodeAndSubIds(TTreeKind kind, const QString& node, const QString& alias) {
    const QString column = ColumnOf(TreeTable(kind).NodeColumn, alias);
    const TSqlCondition sub = GetTreeSubIds(kind, node, {}, alias);
    // The node's own placeholder comes first in the text, so its value must also come first in the
    // parameters.
    TSqlCondition c{column + QStringLiteral(" = ?"), {node}};
    if (sub.empty()) return c;
    return {QLatin1Char('(') + c.text + QStringLiteral(" OR ") + sub.text + QLatin1Char(')'), c.params + sub.params};
}

QString GetTreePath(TTreeKind kind, const QString& node) {
    const TTreeTable& t = TreeTable(kind);
    const QString sql = QStringLiteral("SELECT PRIOR_ID, %1 FROM %2 WHERE %3 = ?")
                            .arg(QLatin1String(t.NameColumn), QLatin1String(t.Table), QLatin1String(t.NodeColumn));
    QString path;
    QSet<QString> met;
    // Upwards one level a statement, each name put in front; an ancestor
    // met again (a cycle) ends the walk as an unknown one does.
    for (QString id = node; !met.contains(id);) {
        met.insert(id);
        const QVariantList row = GetRow(DatabaseName(), sql, {id}).toList();
        // An unknown node gives a null variant, which becomes an empty list here; the names
        // gathered so far are the result.
        if (row.size() < 2) break;
        path.prepend(row[1].toString());
        id = row[0].toString();
        // The walk stops on reaching G001 from below, before its name is read. For C under B under
        // G001 the path is B's name followed by C's. A walk that starts at G001 itself does read
        // that name.
        if (id == QLatin1String("G001")) break;
    }
    return path;
}

TSqlCondition GetRegionSubIds(const QString& node, const TSqlCondition& soFar, const QString& alias) {
    return GetTreeSubIds(TTreeKind::Region, node, soFar, alias);
}
TSqlCondition GetCompanySubIds(const QString& node, const TSqlCondition& soFar, const QString& alias) {
    return GetTreeSubIds(TTreeKind::Company, node, soFar, alias);
}
TSqlCondition GetEndProductTypeSubIds(const QString& node, const TSqlCondition& soFar, const QString& alias) {
    return GetTreeSubIds(TTreeKind::EndProductType, node, soFar, alias);
}
TSqlCondition GetAdjunctTypeSubIds(const QString& node, const TSqlCondition& soFar, const QString& alias) {
    return GetTreeSubIds(TTreeKind::AdjunctType, node, soFar, alias);
}

QString GetRegionPath(const QString& node) { return GetTreePath(TTreeKind::Region, node); }
QString GetCompanyPath(const QString& node) { return GetTreePath(TTreeKind::Company, node); }
QString GetEndProductTypePath(const QString& node) { return GetTreePath(TTreeKind::EndProductType, node); }
QString GetAdjunctTypePath(const QString& node) { return GetTreePath(TTreeKind::AdjunctType, node); }

}  // namespace QXFun
