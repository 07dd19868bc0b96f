#pragma once

#include "QXFunRecords.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace db {
class DataSet;
class StatementCache;
}  // namespace db

// The kinds of insert rule, read from a rule's letter (any case).
enum class TInsertKind {
    Fixed,      // A: the rule's value
    TimeStamp,  // T: the prefix and the time as "yyMMddHHmmss"
    YesNo,      // L: true for "是", false for any other text
    Copy,       // B: a field of another dataset's current row
    Counter,    // C: the prefix and the next number
    Yearly,     // Y: the prefix, the year and the next serial within it
    Monthly,    // M: the prefix, year and month, the next serial within them
    Daily,      // D: the prefix, the date, the next serial within it
    Unknown,
};
TInsertKind ParseInsertKind(const QString& letter);

// The run values a rule reads: those of the moment the row is added.
struct TRunValues {
    QString Today;      // "yyyy-MM-dd"
    QString UserName;
    QString YearMonth;  // "yyyyMM"
    QString DayKey;     // "yyyyMMdd"
};

// What a counter counts: an SQL expression over the rule's field, and the
// rows it counts among (by prefix, date key and the rule's condition).
struct TCounterQuery {
    QString counted;
    TSqlCondition rows;
};

// Where the values handed out already are looked up.
class TIssuedNumbers {
public:
    virtual ~TIssuedNumbers() = default;
    // The largest counted value as text; empty when no row counts.
    virtual QString Largest(const TCounterQuery& query) = 0;
    // True when a row holds `value` in `column` and meets `condition`.
    virtual bool IsIssued(const QString& column, const QVariant& value, const TSqlCondition& condition) = 0;
};

// The values of one table on a database: the query's own table.
class TTableNumbers : public TIssuedNumbers {
public:
    // With `statements`, the look-ups stay prepared there from one new row
    // to the next.
    TTableNumbers(QString databaseName, QString table, db::StatementCache* statements = nullptr);
    QString Largest(const TCounterQuery& query) override;
    // False when the table or the column is no plain name: nothing to look in.
    bool IsIssued(const QString& column, const QVariant& value, const TSqlCondition& condition) override;

private:
    QString m_databaseName;
    QString m_table;
    db::StatementCache* m_statements;
};

// What a rule gives the new row.
struct TGeneratedValue {
    enum Outcome {
        Value,        // `value` goes into the field
        NoField,      // a counter for a field the row lacks: nothing to write, and no failure
        NotApplied,   // the rule does not run (a rule of the add when regenerating, no source, an unknown letter)
        Empty,        // no value could be made; the new row is dropped
        Exhausted,    // the counter has no number left; the new row is dropped
        NoTableName,  // a counter without the query's table
        NoDayKey,     // a daily serial without the day
    };
    Outcome outcome = NotApplied;
    QVariant value;  // a text; a bool for a yes/no rule (a number field takes it as 1 or 0)
};

// What the rules are given besides the rule and the row.
struct TGenerationContext {
    QString TableName;  // where counters count
    TRunValues Run;
    QDateTime Now;  // the clock when the rule runs
    qint64 NowMs = 0;  // its instant in milliseconds since the epoch
    // The last time stamp handed out, so two rows made within one second
    // never get the same identifier.
    QDateTime* LastStamp = nullptr;
    TIssuedNumbers* Issued = nullptr;
};

// The values generated when a row is added: one function per kind, and
// Generate, which applies one rule to a row; and the values of an edit.
namespace GeneratedValues {

TGeneratedValue Fixed(const TInsertData& rule, const TRunValues& run);
TGeneratedValue YesNo(const TInsertData& rule);
TGeneratedValue Copy(const TInsertData& rule);
// A stamp past the last one handed out and past any the table holds.
TGeneratedValue TimeStamp(const TInsertData& rule, const QDateTime& now, QDateTime& last, TIssuedNumbers& issued);
// The same with the clock's instant read already (ReadClockBySecond).
TGeneratedValue TimeStamp(const TInsertData& rule, const QDateTime& now, qint64 nowMs, QDateTime& last,
                          TIssuedNumbers& issued);
// With a digit count, the next number of that width; without one, the next
// number after the largest that no row holds yet. `numericField`: the
// field holds numbers, so a value is looked up as one.
TGeneratedValue Counter(const TInsertData& rule, bool numericField, TIssuedNumbers& issued);
TGeneratedValue YearlySerial(const TInsertData& rule, const TRunValues& run, TIssuedNumbers& issued);
TGeneratedValue MonthlySerial(const TInsertData& rule, const TRunValues& run, TIssuedNumbers& issued);
TGeneratedValue DailySerial(const TInsertData& rule, const TRunValues& run, TIssuedNumbers& issued);

// What a counter of the kind counts; `dateKey` is the year, year and month
// or day a serial counts within (empty for a plain counter).
TCounterQuery CounterQuery(const TInsertData& rule, TInsertKind kind, const QString& dateKey);

// Applies one rule to the row and writes its value into the rule's field.
// A rule of the add (A, L, B) does not run when `regenerate` is set. A
// missing field of an A, L, B or T rule throws, as a counter on a table
// or column that is no plain name does.
TGeneratedValue Generate(const TInsertData& rule, bool regenerate, db::DataSet& row, const TGenerationContext& context);

// The value an edit rule writes when a row enters edit state: its own, but
// for the audit columns the user and the date of this edit.
QString EditValue(const TEditData& rule, const TRunValues& run);

// The last time stamp handed out in this program.
QDateTime& LastIssuedStamp();

}  // namespace GeneratedValues
