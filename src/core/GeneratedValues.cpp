#include "GeneratedValues.h"

#include "QXFun.h"
#include "QueryConditions.h"

#include "platform/Exceptions.h"
#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"

#include <cmath>
#include <ctime>
#include <optional>

TInsertKind ParseInsertKind(const QString& letter) {
    if (letter.size() != 1) return TInsertKind::Unknown;
    switch (letter[0].toUpper().unicode()) {
    case 'A': return TInsertKind::Fixed;
    case 'T': return TInsertKind::TimeStamp;
    case 'L': return TInsertKind::YesNo;
    case 'B': return TInsertKind::Copy;
    case 'C': return TInsertKind::Counter;
    case 'Y': return TInsertKind::Yearly;
    case 'M': return TInsertKind::Monthly;
    case 'D': return TInsertKind::Daily;
    default: return TInsertKind::Unknown;
    }
}

TTableNumbers::TTableNumbers(QString databaseName, QString table, db::StatementCache* statements)
    : m_databaseName(std::move(databaseName)), m_table(std::move(table)), m_statements(statements) {}

QString TTableNumbers::Largest(const TCounterQuery& query) {
    QString sql = QStringLiteral("SELECT MAX(") + query.counted + QStringLiteral(") FROM ") + m_table;
    if (!query.rows.empty()) sql += QStringLiteral(" WHERE ") + query.rows.text;
    // A query saving row after row asks the same text each time: kept prepared.
    db::Database* database = m_statements ? db::Database::Find(m_databaseName) : nullptr;
    if (database) return QXFun::SqlValueText(m_statements->First(*database, sql, query.rows.params));
    return QXFun::GetString(m_databaseName, sql, query.rows.params);
}

bool TTableNumbers::IsIssued(const QString& column, const QVariant& value, const TSqlCondition& condition) {
    if (m_table.isEmpty() || !IsSqlName(m_table) || !IsSqlName(column)) return false;
    QVariantList params{value};
    params += condition.params;
    // The text is made again only for another table, column or condition:
    // a time stamp asks for every row an import adds.
    struct Made {
        QString table, column, condition, sql;
        bool made = false;
    };
    thread_local Made made;
    if (!made.made || made.table != m_table || made.column != column || made.condition != condition.text) {
        made = {m_table, column, condition.text,
                QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?%3")
                    .arg(m_table, column, condition.empty() ? QString() : QStringLiteral(" AND ") + condition.text),
                true};
    }
    const QString sql = made.sql;
    db::Database* database = m_statements ? db::Database::Find(m_databaseName) : nullptr;
    if (database) return m_statements->Finds(*database, sql, params);
    return !QXFun::GetString(m_databaseName, sql, params).isEmpty();
}

namespace GeneratedValues {

namespace {

bool SameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

TGeneratedValue Made(const QVariant& value) { return {TGeneratedValue::Value, value}; }
TGeneratedValue Failed(TGeneratedValue::Outcome outcome) { return {outcome, QVariant()}; }

// The serial after the largest counted text, `width` digits with leading
// zeros; the first is 1.
TGeneratedValue NextSerial(const TInsertData& rule, const QString& key, const QString& largest, int width) {
    if (width <= 0) return Failed(TGeneratedValue::Empty);
    const QString head = (largest + QStringLiteral("000000000")).left(width);
    const qint64 n = largest.isEmpty() ? 1 : std::llround(QXFun::MoneyTextToFloat(head)) + 1;
    const QString digits = QString::number(n);
    // A wrap-around would hand out an old number again.
    if (digits.size() > width) return Failed(TGeneratedValue::Exhausted);
    return Made(rule.Prefix + key + QString(width - digits.size(), QLatin1Char('0')) + digits);
}

TGeneratedValue DatedSerial(const TInsertData& rule, TInsertKind kind, const QString& key, TIssuedNumbers& issued) {
    const QString largest = issued.Largest(CounterQuery(rule, kind, key));
    return NextSerial(rule, key, largest, rule.Digits - static_cast<int>(key.size()));
}

// "yyMMddHHmmss" of the seconds on the local clock, and their offset from
// UTC there; none when the C library cannot tell them.
std::optional<QString> LocalStampText(qint64 seconds, int& offset) {
    const time_t t = time_t(seconds);
    std::tm fields{};
    if (!localtime_r(&t, &fields)) return std::nullopt;
    offset = int(fields.tm_gmtoff);
    char16_t text[12];
    auto put = [&text](int at, int value) {
        text[at] = char16_t(u'0' + value / 10 % 10);
        text[at + 1] = char16_t(u'0' + value % 10);
    };
    put(0, (fields.tm_year + 1900) % 100);
    put(2, fields.tm_mon + 1);
    put(4, fields.tm_mday);
    put(6, fields.tm_hour);
    put(8, fields.tm_min);
    put(10, fields.tm_sec);
    return QString(reinterpret_cast<const QChar*>(text), 12);
}

void WriteInto(db::Field& field, const QVariant& value) {
    if (value.typeId() != QMetaType::Bool) {
        field.SetAsString(value.toString());
        return;
    }
    const bool yes = value.toBool();
    if (field.IsNumeric()) field.SetAsInteger(yes ? 1 : 0);
    else field.SetAsString(yes ? QStringLiteral("是") : QStringLiteral("否"));
}

}  // namespace

TGeneratedValue Fixed(const TInsertData& rule, const TRunValues& run) {
    if (rule.Value.isEmpty()) return Failed(TGeneratedValue::Empty);
    // The audit values are taken when the row is added.
    if (SameText(rule.FieldName, QStringLiteral("CREATE_DATE"))) return Made(run.Today);
    if (SameText(rule.FieldName, QStringLiteral("CREATE_NAME"))) return Made(run.UserName);
    return Made(rule.Value);
}

TGeneratedValue YesNo(const TInsertData& rule) {
    if (rule.Value.isEmpty()) return Failed(TGeneratedValue::Empty);
    return Made(rule.Value == QStringLiteral("是"));
}

TGeneratedValue Copy(const TInsertData& rule) {
    if (!rule.SourceDataSet) return Failed(TGeneratedValue::NotApplied);
    return Made(rule.SourceDataSet->FieldByName(rule.Value)->AsString());
}

TGeneratedValue TimeStamp(const TInsertData& rule, const QDateTime& now, QDateTime& last, TIssuedNumbers& issued) {
    return TimeStamp(rule, now, now.toMSecsSinceEpoch(), last, issued);
}

TGeneratedValue TimeStamp(const TInsertData& rule, const QDateTime& now, qint64 nowMs, QDateTime& last,
                          TIssuedNumbers& issued) {
    // The stamp is the clock's second, or the one after the last stamp,
    // counted on in seconds from the epoch in the time spec of the one it
    // follows. On the local clock its fields and offset come from the C
    // library, which holds the time zone the clock's reading has just
    // refreshed: a stamp runs for every row of an import, and each
    // local-time step of a date-time looks the time zone up anew. So a
    // local stamp is kept at its own offset from UTC (the same instant and
    // the same fields, with no look-up), and remembered as local with its
    // seconds; one set from outside is read by its own spec.
    thread_local QDateTime keptStamp;
    thread_local qint64 keptSeconds = 0;
    thread_local bool keptLocal = false;
    const qint64 nowSeconds = nowMs >= 0 ? nowMs / 1000 : (nowMs - 999) / 1000;
    const bool kept = last.isValid() && keptStamp.isValid() && last.timeSpec() == keptStamp.timeSpec() &&
                      last == keptStamp;
    const qint64 lastSeconds = !last.isValid() ? 0 : kept ? keptSeconds : last.toSecsSinceEpoch();
    const bool afterLast = last.isValid() && nowSeconds <= lastSeconds;
    const QDateTime& base = afterLast ? last : now;
    const bool local = afterLast && kept ? keptLocal : base.timeSpec() == Qt::LocalTime;
    const qint64 baseSeconds = afterLast ? lastSeconds : nowSeconds;
    qint64 seconds = afterLast ? baseSeconds + 1 : baseSeconds;
    for (int guard = 0;; ++guard) {
        int offset = 0;
        const std::optional<QString> localText = local ? LocalStampText(seconds, offset) : std::nullopt;
        // Without the C library's fields, Qt's own look-up.
        const QDateTime at = localText    ? QDateTime()
                             : local      ? QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime)
                                          : base.addSecs(seconds - baseSeconds);
        const QString value = rule.Prefix + (localText ? *localText : at.toString(QStringLiteral("yyMMddHHmmss")));
        // Another installation or an earlier run may have used this second.
        if (guard > 100000 || !issued.IsIssued(rule.FieldName, value, TSqlCondition())) {
            last = localText ? QDateTime::fromSecsSinceEpoch(seconds, Qt::OffsetFromUTC, offset) : at;
            keptStamp = last;
            keptSeconds = seconds;
            keptLocal = local;
            return Made(value);
        }
        ++seconds;
    }
}

TGeneratedValue Counter(const TInsertData& rule, bool numericField, TIssuedNumbers& issued) {
    const QString largest = issued.Largest(CounterQuery(rule, TInsertKind::Counter, QString()));
    if (rule.Digits != 0) return NextSerial(rule, QString(), largest, rule.Digits);
    qint64 n = std::llround(QXFun::MoneyTextToFloat(largest)) + 1;
    // Never hand out a value that is taken.
    for (int guard = 0; guard < 1000; ++guard) {
        const QString candidate = rule.Prefix + QString::number(n);
        if (!issued.IsIssued(rule.FieldName, numericField ? QVariant(n) : QVariant(candidate), rule.Condition)) break;
        ++n;
    }
    return Made(rule.Prefix + QString::number(n));
}

TGeneratedValue YearlySerial(const TInsertData& rule, const TRunValues& run, TIssuedNumbers& issued) {
    return DatedSerial(rule, TInsertKind::Yearly, run.YearMonth.left(4), issued);
}

TGeneratedValue MonthlySerial(const TInsertData& rule, const TRunValues& run, TIssuedNumbers& issued) {
    return DatedSerial(rule, TInsertKind::Monthly, run.YearMonth, issued);
}

TGeneratedValue DailySerial(const TInsertData& rule, const TRunValues& run, TIssuedNumbers& issued) {
    return DatedSerial(rule, TInsertKind::Daily, run.DayKey, issued);
}

TCounterQuery CounterQuery(const TInsertData& rule, TInsertKind kind, const QString& dateKey) {
    const QString& col = rule.FieldName;
    const int L = static_cast<int>(rule.Prefix.size());
    const int w = static_cast<int>(dateKey.size());
    const int d = rule.Digits;
    TCounterQuery q;
    QStringList where;
    if (kind == TInsertKind::Counter && d > 0) {
        q.counted = QStringLiteral("substr(%1, %2, %3)").arg(col).arg(L + 1).arg(d);
    } else if (kind == TInsertKind::Counter) {
        // Counted as numbers after the prefix: a text column's MAX would be
        // lexical ("9" > "10") and a prefix would read as 0.
        q.counted = QStringLiteral("CAST(substr(%1, %2) AS INTEGER)").arg(col).arg(L + 1);
    } else {
        q.counted = QStringLiteral("substr(%1, %2, %3)").arg(col).arg(L + w + 1).arg(d);
        where << QStringLiteral("substr(%1, %2, %3) = ?").arg(col).arg(L + 1).arg(w);
        q.rows.params << dateKey;
    }
    const int s = kind == TInsertKind::Counter ? d : d - w;
    if (d > 0 && s > 0) {
        // Only values whose counted part is exactly s digits count: a typed
        // "A0001" would read as the largest and "123" push the numbering on.
        where << QStringLiteral("substr(%1, %2) GLOB ?").arg(col).arg(L + w + 1);
        q.rows.params << QStringLiteral("[0-9]").repeated(s);
    }
    if (L > 0) {
        where.prepend(QStringLiteral("substr(%1, 1, %2) = ?").arg(col).arg(L));
        q.rows.params.prepend(rule.Prefix);
    }
    q.rows.text = where.join(QStringLiteral(" AND "));
    if (!rule.Condition.empty()) {
        q.rows.text += (where.isEmpty() ? QString() : QStringLiteral(" AND ")) + rule.Condition.text;
        q.rows.params += rule.Condition.params;
    }
    return q;
}

TGeneratedValue Generate(const TInsertData& rule, bool regenerate, db::DataSet& row, const TGenerationContext& context) {
    const TInsertKind kind = ParseInsertKind(rule.Kind);
    TGeneratedValue g;
    db::Field* field = nullptr;
    switch (kind) {
    case TInsertKind::Fixed:
    case TInsertKind::YesNo:
    case TInsertKind::Copy:
        if (regenerate) return Failed(TGeneratedValue::NotApplied);
        g = kind == TInsertKind::Fixed ? Fixed(rule, context.Run) : kind == TInsertKind::YesNo ? YesNo(rule) : Copy(rule);
        if (g.outcome == TGeneratedValue::Empty) return g;
        field = row.FieldByName(rule.FieldName);
        break;
    case TInsertKind::TimeStamp:
        field = row.FieldByName(rule.FieldName);
        g = TimeStamp(rule, context.Now, context.NowMs, *context.LastStamp, *context.Issued);
        break;
    case TInsertKind::Counter:
    case TInsertKind::Yearly:
    case TInsertKind::Monthly:
    case TInsertKind::Daily:
        field = row.FindField(rule.FieldName);
        if (!field) return Failed(TGeneratedValue::NoField);
        if (context.TableName.trimmed().isEmpty()) return Failed(TGeneratedValue::NoTableName);
        if (kind == TInsertKind::Daily && context.Run.DayKey.isEmpty()) return Failed(TGeneratedValue::NoDayKey);
        if (!IsSqlName(context.TableName) || !IsSqlName(rule.FieldName))
            throw EDatabaseError(QStringLiteral("Invalid table or column name"));
        g = kind == TInsertKind::Counter  ? Counter(rule, field->IsNumeric(), *context.Issued)
            : kind == TInsertKind::Yearly ? YearlySerial(rule, context.Run, *context.Issued)
            : kind == TInsertKind::Monthly ? MonthlySerial(rule, context.Run, *context.Issued)
                                           : DailySerial(rule, context.Run, *context.Issued);
        break;
    case TInsertKind::Unknown:
        return Failed(TGeneratedValue::NotApplied);
    }
    if (g.outcome == TGeneratedValue::Value) WriteInto(*field, g.value);
    return g;
}

QString EditValue(const TEditData& rule, const TRunValues& run) {
    if (rule.Value.isEmpty()) return rule.Value;
    if (SameText(rule.FieldName, QStringLiteral("EDIT_DATE"))) return run.Today;
    if (SameText(rule.FieldName, QStringLiteral("EDIT_NAME"))) return run.UserName;
    return rule.Value;
}

QDateTime& LastIssuedStamp() {
    static QDateTime last;
    return last;
}

}  // namespace GeneratedValues
