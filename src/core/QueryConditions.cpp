/*
 * Builds the conditions by which a save checks a row and finds it again in its table, as SQL text
 * with "?" marks and a list of values in the same order. TDataSetRow supplies the values from a
 * dataset and can take key values from a snapshot, so that a row whose key was edited is still
 * found. BuildKeyWhere reads the key columns from the modify statement and resolves each against
 * the row. Both builders can return an empty text, which the caller has to test for.
 */
#include "QueryConditions.h"

#include "QXFun.h"

#include "platform/db/DataSet.h"

#include <cmath>

bool IsSqlName(const QString& s) {
    // A name, or a table and a name joined by one dot, of ASCII letters,
    // digits and underscores, not starting with a digit. Scanned by hand:
    // every save and generated value asks, row after row of an import.
    auto letter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; };
    auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    // partStart means that a part still waits for its first character, which is why a digit or a
    // dot is refused there. "QX_DOC.DOC_ID" passes; "1A", ".A", "A." and "A.B.C" do not.
    bool partStart = true;
    bool dotSeen = false;
    for (const QChar ch : s) {
        const char16_t c = ch.unicode();
        if (c == u'.') {
            if (partStart || dotSeen) return false;
            dotSeen = true;
            partStart = true;
        } else if (letter(c) || (!partStart && digit(c))) {
            partStart = false;
        } else {
            return false;
        }
    }
    return !partStart;
}

namespace {

bool IsBytes(const QVariant& v) {
    return v.typeId() == QMetaType::QByteArray || v.metaType() == QMetaType::fromType<db::StoredText>();
}

}  // namespace

TDataSetRow::TDataSetRow(const db::DataSet& row, const QVariantList* snapshot) : m_row(row), m_snapshot(snapshot) {}

bool TDataSetRow::HasField(const QString& name) const { return m_row.FindField(name) != nullptr; }

std::optional<QString> TDataSetRow::Text(const QString& name) const {
    const db::Field* f = m_row.FindField(name);
    if (!f) return std::nullopt;
    return f->AsString();
}

std::optional<QVariant> TDataSetRow::KeyValue(const QString& name) const {
    const db::Field* f = m_row.FindField(name);
    if (!f) return std::nullopt;
    // A snapshot of another size cannot be matched to the fields by index, so the current value is
    // used instead.
    const bool read = m_snapshot && m_snapshot->size() == m_row.FieldCount();
    return QueryConditions::ComparedValue(*f, read ? m_snapshot->value(f->Index()) : f->Value());
}

namespace QueryConditions {

TResolvedColumn ResolveColumn(const TConditionRow& row, const QString& reference) {
    const QString column = db::UnqualifiedName(reference);
    if (row.HasField(reference)) return {reference, column};
    if (column != reference && row.HasField(column)) return {column, column};
    return {QString(), column};
}

QVariant ComparedValue(const db::Field& field, const QVariant& value) {
    if (value.isNull() || !value.isValid()) return QVariant();
    if (field.IsNumeric()) return value.toDouble();
    if (IsBytes(value)) return value;
    return field.TextOf(value, false);
}

bool StillAsRead(const db::Field& mine, const QVariant& read, const db::Field& stored) {
    const QVariant now = stored.Value();
    if (db::SameValue(read, now)) return true;
    if (IsBytes(read) || IsBytes(now)) return false;
    // Each side is formatted by its own field, so one value held as two types can still match.
    // Bytes never get here; for them a difference is final.
    return mine.TextOf(read, false) == stored.TextOf(now, false);
}

TFieldTest TestField(const TFieldsData& d, const QString& text, const std::function<QString()>& shown) {
    TFieldTest t;
    const QString trimmed = text.trimmed();
    if (d.Required && text.isEmpty()) {
        if (shown().isEmpty()) t.failure = d.DisplayName + QStringLiteral("必须有一个值");
    } else if (d.FieldKind == QLatin1String("N") && !trimmed.isEmpty()) {
        bool ok = false;
        // The reader takes "inf" and "nan" as numbers; the table would keep
        // an infinity, or nothing at all.
        const double value = trimmed.toDouble(&ok);
        if (!ok || !std::isfinite(value)) t.failure = d.DisplayName + QStringLiteral("是错误的数据");
    } else if (d.FieldKind == QLatin1String("D") && !trimmed.isEmpty()) {
        QDate date;
        if (QXFun::TryParseDate(trimmed, date)) t.date = date.toString(QStringLiteral("yyyy-MM-dd"));
        else t.failure = d.DisplayName + QStringLiteral("是错误的数据");
    }
    return t;
}

// `changed` can be true although the statement comes back empty, because it is set before the
// later tests. It compares the row's own text with OldValue, even where a fixed value goes into
// the condition.
TSqlCondition BuildCheckWhere(const TCheckData& check, const TConditionRow& row, bool isNew, bool& changed) {
    changed = false;
    TSqlCondition c;
    if (!row.HasField(check.TriggerField)) return c;
    QStringList conditions;
    for (const TCheckFieldsData& cf : check.Fields) {
        if (cf.FieldName.isEmpty() || cf.ColumnName.isEmpty()) continue;
        const std::optional<QString> text = row.Text(cf.FieldName);
        if (!text) continue;
        if (isNew || *text != cf.OldValue) changed = true;
        const QString value = cf.FixedValue.isEmpty() ? *text : cf.FixedValue;
        if (cf.FixedValue.isEmpty() && text->isEmpty() && check.SkipWhenEmpty) return TSqlCondition();
        if (!IsSqlName(cf.ColumnName)) return TSqlCondition();
        // In SQL "= NULL" matches no row, so an empty value needs IS NULL and adds no parameter.
        if (value.isEmpty()) {
            conditions << cf.ColumnName + QStringLiteral(" IS NULL");
            continue;
        }
        conditions << cf.ColumnName + QStringLiteral(" = ?");
        const QString kind = cf.FieldKind.toUpper();
        if (kind == QLatin1String("N")) {
            c.params << QXFun::MoneyTextToFloat(value);
        } else if (kind == QLatin1String("D")) {
            QDate d;
            c.params << (QXFun::TryParseDate(value, d) ? d.toString(QStringLiteral("yyyy-MM-dd")) : value);
        } else {
            c.params << value;
        }
    }
    // The values must follow the order of the "?" marks: the compared fields first, then the extra
    // condition, whose text stands last. A mark in SelectText would shift them all.
    c.text = check.SelectText + conditions.join(QStringLiteral(" and ")) + check.ExtraCondition.text;
    c.params += check.ExtraCondition.params;
    return c;
}

namespace {

// The column references of the modify statement's WHERE, upper case, in
// their order; none when one is no plain name (then there is no key).
std::optional<QStringList> ParseKeyReferences(const QStringList& modifySql) {
    QString modify;
    // The space put before each line lets " SET " and " WHERE " be found where the word begins or
    // ends a line.
    for (const QString& line : modifySql) modify += QLatin1Char(' ') + line;
    modify = modify.toUpper();
    const qsizetype set = modify.indexOf(QLatin1String(" SET "));
    const qsizetype where = set >= 0 ? modify.indexOf(QLatin1String(" WHERE "), set) : -1;
    if (where < 0) return QStringList();
    // For "update T set A = :A where ID = :OLD_ID and NO = :OLD_NO" the rest is "ID = :OLD_ID AND
    // NO = :OLD_NO", and the loop collects ID and NO.
    const QString rest = modify.mid(where + 7);
    QStringList references;
    qsizetype pos = 0;
    while (pos < rest.size()) {
        const qsizetype eq = rest.indexOf(QLatin1Char('='), pos);
        if (eq < 0) break;
        QString reference = rest.mid(pos, eq - pos).trimmed();
        while (reference.startsWith(QLatin1Char('('))) reference = reference.mid(1).trimmed();
        // What stands before "=" has to be one name: "ID >= :X" leaves "ID >" and makes the whole
        // key unusable.
        if (!IsSqlName(reference)) return std::nullopt;
        references << reference;
        const qsizetype andAt = rest.indexOf(QLatin1String(" AND "), eq);
        const qsizetype orAt = rest.indexOf(QLatin1String(" OR "), eq);
        if (andAt >= 0) pos = andAt + 5;
        else if (orAt >= 0) pos = orAt + 4;
        else break;
    }
    return references;
}

// A window saves row after row with one statement: it is parsed once.
const std::optional<QStringList>& KeyReferences(const QStringList& modifySql) {
    // Both start out empty, which agrees: no statement, no references. The returned reference
    // points into this thread's cache, whose content changes with the next different statement.
    static thread_local QStringList parsedSql;
    static thread_local std::optional<QStringList> parsed = QStringList();
    if (modifySql != parsedSql) {
        parsed = ParseKeyReferences(modifySql);
        parsedSql = modifySql;
    }
    return parsed;
}

}  // namespace

TSqlCondition BuildKeyWhere(const QStringList& modifySql, const TConditionRow& row) {
    TSqlCondition key;
    const std::optional<QStringList>& references = KeyReferences(modifySql);
    if (!references) return key;
    QStringList parts;
    for (const QString& reference : *references) {
        const TResolvedColumn resolved = ResolveColumn(row, reference);
        // Leaving out one column could make the condition match more rows than the one meant, so
        // the whole key is given up.
        if (resolved.field.isEmpty()) return TSqlCondition();
        const QVariant v = row.KeyValue(resolved.field).value_or(QVariant());
        if (v.isNull()) {
            parts << resolved.column + QStringLiteral(" IS NULL");
        } else {
            parts << resolved.column + QStringLiteral(" = ?");
            key.params << v;
        }
    }
    key.text = parts.join(QStringLiteral(" AND "));
    return key;
}

}  // namespace QueryConditions
