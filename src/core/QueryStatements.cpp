/*
 * Turns statements kept as lines with ":NAME" parameters into text with "?" marks and the values
 * of one row to bind to them. Insert, Update and Delete go through StatementText, which throws on
 * an empty statement, and then through Bound, which looks up a value for each mark. SelectStored
 * and DeleteRow are built around a finished key condition instead. Functions that read a table
 * name out of a statement give an empty result when its form does not fit.
 */
#include "QueryStatements.h"

#include "QueryConditions.h"

#include "platform/Exceptions.h"
#include "platform/db/DataSet.h"

#include <QRegularExpression>

namespace {

// The characters of a parameter name after its ":", as the engine reads
// them.
bool IsNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c.unicode() > 0x7f;
}

QString StatementText(const QStringList& lines) {
    // Lines are joined by line breaks, not spaces, so that a "--" comment ends with its own line
    // and does not swallow the next.
    const QString sql = lines.join(QLatin1Char('\n')).trimmed();
    if (sql.isEmpty()) throw EDatabaseError(QStringLiteral("No SQL statement available"));
    return sql;
}

}  // namespace

namespace QueryStatements {

namespace {

// A statement with its ":NAME" marks made "?", and the names in order.
struct MarkedStatement {
    QString sql;
    QString text;
    QStringList names;
};

// For "A = :X and B = ':Y'" the text becomes "A = ? and B = ':Y'" with X as the only name. A name
// used twice is listed twice, because each "?" needs its own value.
MarkedStatement MarkParameters(const QString& sql) {
    MarkedStatement m{sql, QString(), {}};
    m.text.reserve(sql.size());
    const QStringView text(sql);
    const qsizetype n = text.size();
    qsizetype copied = 0;  // text before this is in m.text already
    qsizetype i = 0;
    // Quoted names and texts and comments are passed over whole: a colon
    // inside them marks no value. `length` is that of the closing mark.
    auto passTo = [&](qsizetype close, qsizetype length) { i = close < 0 ? n : close + length; };
    while (i < n) {
        const QChar c = text[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            // A doubled quote inside a text, as in 'it''s', reads as two texts side by side.
            // Without a closing mark the rest of the statement is passed over.
            passTo(text.indexOf(c, i + 1), 1);
        } else if (c == QLatin1Char('[')) {
            passTo(text.indexOf(QLatin1Char(']'), i + 1), 1);
        } else if (c == QLatin1Char('-') && i + 1 < n && text[i + 1] == QLatin1Char('-')) {
            passTo(text.indexOf(QLatin1Char('\n'), i + 2), 0);
        } else if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
            passTo(text.indexOf(QLatin1String("*/"), i + 2), 2);
        } else if (c == QLatin1Char(':') && i + 1 < n && IsNameChar(text[i + 1])) {
            qsizetype end = i + 1;
            while (end < n && IsNameChar(text[end])) ++end;
            m.text += text.mid(copied, i - copied);
            m.text += QLatin1Char('?');
            m.names << text.mid(i + 1, end - i - 1).toString();
            copied = i = end;
        } else {
            ++i;
        }
    }
    m.text += text.mid(copied);
    return m;
}

}  // namespace

TSqlCondition Bound(const QString& sql, const TRowImage& row) {
    // The last statement marked is kept: a save of many rows binds the
    // same insert for each.
    thread_local MarkedStatement last;
    if (last.sql != sql || last.sql.isNull()) last = MarkParameters(sql);
    TSqlCondition s{last.text, {}};
    s.params.reserve(last.names.size());
    for (const QString& name : last.names) s.params << db::RowParamValue(name, row.fields, row.values, row.oldValues);
    return s;
}

TSqlCondition Insert(const QStringList& insertSql, const TRowImage& row) { return Bound(StatementText(insertSql), row); }

TSqlCondition Update(const QStringList& modifySql, const TRowImage& row) {
    // ChangedColumnsOnly is given the statement with its ":NAME" marks still in place; after Bound
    // only "?" would be left to read.
    return Bound(db::ChangedColumnsOnly(StatementText(modifySql), row.fields, row.values, row.oldValues), row);
}

TSqlCondition Delete(const QStringList& deleteSql, const TRowImage& row) { return Bound(StatementText(deleteSql), row); }

// key.text must not be empty, here and in DeleteRow, or the statement ends after WHERE;
// BuildKeyWhere returns such a key when it finds no usable one.
TSqlCondition SelectStored(const QString& table, const TSqlCondition& key) {
    return {QStringLiteral("SELECT * FROM ") + table + QStringLiteral("  WHERE ") + key.text, key.params};
}

TSqlCondition DeleteRow(const QString& table, const TSqlCondition& key) {
    return {QStringLiteral("DELETE FROM ") + table + QStringLiteral("  WHERE ") + key.text, key.params};
}

TSqlCondition SelectDeleted(const QStringList& deleteSql, const TRowImage& row) {
    static const QRegularExpression re(
        QStringLiteral("^\\s*delete\\s+from\\s+([A-Za-z_][A-Za-z0-9_]*)\\s+where\\s+(\\S.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(deleteSql.join(QLatin1Char('\n')));
    if (!m.hasMatch()) return {};
    // Only the condition goes through Bound, so the values match the marks in the result: "delete
    // from T where ID = :OLD_ID" gives "SELECT * FROM T  WHERE ID = ?". A table with an alias, or
    // no WHERE, has already given an empty statement.
    const TSqlCondition where = Bound(m.captured(2), row);
    return {QStringLiteral("SELECT * FROM ") + m.captured(1) + QStringLiteral("  WHERE ") + where.text, where.params};
}

TSqlCondition DeleteDetails(const QString& detailTable, const QString& keyColumn, const QVariant& keyValue) {
    // Names cannot be bound as values and go into the text itself, so anything but a plain name
    // yields no statement.
    if (!IsSqlName(detailTable) || !IsSqlName(keyColumn)) return {};
    return {QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(detailTable, keyColumn), {keyValue}};
}

QStringList Redirected(const QStringList& lines, const QString& table) {
    QStringList out = lines;
    if (out.isEmpty() || table.isEmpty()) return out;
    const QString lower = out[0].toLower();
    // The whole first line is replaced, so the columns or the condition have to begin on the
    // second one.
    if (lower.contains(QLatin1String("insert into"))) out[0] = QStringLiteral("insert into ") + table + QLatin1Char(' ');
    else if (lower.contains(QLatin1String("update"))) out[0] = QStringLiteral("update ") + table + QLatin1Char(' ');
    else if (lower.contains(QLatin1String("delete from"))) out[0] = QStringLiteral("delete from ") + table + QLatin1Char(' ');
    return out;
}

QString WriteTable(const QString& tableName, const QStringList& modifySql) {
    if (!tableName.isEmpty()) return tableName;
    static const QRegularExpression re(QStringLiteral("^\\s*update\\s+([A-Za-z_][A-Za-z0-9_]*)(\\s|$)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(modifySql.join(QLatin1Char(' ')));
    return m.hasMatch() ? m.captured(1) : QString();
}

TRowImage RowToWrite(const db::DataSet& stored, bool found, const db::DataSet& mine, bool isChange) {
    TRowImage row;
    row.fields = stored.FieldList();
    row.values.reserve(row.fields.size());
    row.oldValues.reserve(row.fields.size());
    for (db::Field* column : row.fields) {
        // With isChange, if `mine` changed only NAME, that value comes from `mine`, converted by
        // the stored column, and the others from `stored`. Without isChange each column that
        // `mine` has is taken from it.
        const db::Field* own = mine.FindField(column->FieldName());
        const QVariant storedValue = found ? column->Value() : QVariant();
        // The old value is the one in `stored`, not the one this edit began with; it is null when
        // no stored row was found.
        row.oldValues << storedValue;
        // A column this edit left alone keeps its stored bytes.
        row.values << (own && (!isChange || own->Changed()) ? column->Coerce(own->Value()) : storedValue);
    }
    return row;
}

}  // namespace QueryStatements

// Cuts at the last ORDER outside quotes and parentheses: "select * from (select A from T order by
// A) X order by B" loses just " order by B", and the subquery keeps its sort.
QString StatementWithoutOrderBy(const QString& sql) {
    int depth = 0;
    QChar quote;
    qsizetype cut = -1;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        // ORDER counts only as a whole word between white space or the ends of the text, so
        // ORDER_NO and X.ORDER do not cut.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) quote = c;
        else if (c == QLatin1Char('(')) ++depth;
        else if (c == QLatin1Char(')')) --depth;
        else if (depth == 0 && (c == QLatin1Char('O') || c == QLatin1Char('o')) &&
                 (i == 0 || sql[i - 1].isSpace()) &&
                 QStringView(sql).mid(i, 5).compare(QLatin1String("ORDER"), Qt::CaseInsensitive) == 0 &&
                 (i + 5 >= sql.size() || sql[i + 5].isSpace()))
            cut = i;
    }
    QString s = cut >= 0 ? sql.left(cut) : sql;
    return s.trimmed();
}
