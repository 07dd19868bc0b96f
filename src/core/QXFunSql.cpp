/*
 * Runs single SQL statements against a database given by name and hands the outcome back in a
 * plain form: a success flag, a text, a number, a row or an open dataset. The one-shot readers go
 * through Run, so binding and error handling are the same for them. ExecSql turns a failure into
 * false, while the readers and OpenSql let the exception reach the caller. OpenSql builds a
 * dataset that the caller owns and can move about in.
 */
#include "QXFun.h"

#include <QComboBox>
#include <QSqlQuery>
#include <QSqlRecord>

namespace QXFun {

namespace {

// A statement run once: prepared, its values bound, executed; throws the
// engine error on failure. Forward-only: one-shot readers never step back.
QSqlQuery Run(const QString& databaseName, const QString& sql, const QVariantList& params) {
    db::Database* d = &db::Database::Require(databaseName);
    QSqlDatabase c = d->Connection();
    QSqlQuery q(c);
    q.setForwardOnly(true);
    // Values are bound by position, so their order must match the placeholders in the text. A
    // statement without values skips the prepare step.
    if (params.isEmpty()) {
        if (!q.exec(sql)) throw db::EDBEngineError::FromSql(q.lastError());
        return q;
    }
    if (!q.prepare(sql)) throw db::EDBEngineError::FromSql(q.lastError());
    for (const QVariant& p : params) q.addBindValue(p);
    if (!q.exec()) throw db::EDBEngineError::FromSql(q.lastError());
    return q;
}

QString ValueText(const QVariant& v) { return SqlValueText(v); }

}  // namespace

QString SqlValueText(const QVariant& v) {
    if (v.isNull()) return QString();
    // Fifteen significant digits drop binary noise: 0.1 + 0.2 comes out as 0.3, not
    // 0.30000000000000004.
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

bool ExecSql(const QString& databaseName, const QString& sql, const QVariantList& params) {
    try {
        Run(databaseName, sql, params);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

QString GetString(const QString& databaseName, const QString& sql, const QVariantList& params) {
    QSqlQuery q = Run(databaseName, sql, params);
    return q.next() ? ValueText(q.value(0)) : QString();
}

double GetNumber(const QString& databaseName, const QString& sql, const QVariantList& params) {
    QSqlQuery q = Run(databaseName, sql, params);
    // No row gives 0, which a caller cannot tell from a stored zero.
    if (!q.next()) return 0;
    QVariant v = q.value(0);
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return v.toDouble();
    return MoneyTextToFloat(ValueText(v));
}

QVariant GetRow(const QString& databaseName, const QString& sql, const QVariantList& params) {
    QSqlQuery q = Run(databaseName, sql, params);
    if (!q.next()) return QVariant();
    int n = q.record().count();
    // One column comes back as the bare value and several as a list, so the caller must know how
    // many columns it selected.
    if (n == 1) return q.value(0);
    QVariantList row;
    row.reserve(n);
    for (int i = 0; i < n; ++i) row << q.value(i);
    return row;
}

std::unique_ptr<db::DataSet> OpenSql(const QString& databaseName, const QString& sql, const QVariantList& params) {
    auto q = std::make_unique<db::DataSet>();
    q->SetDatabaseName(databaseName);
    q->SetSQLText(sql);
    q->SetParams(params);
    q->Open();
    return q;
}

std::unique_ptr<db::DataSet> OpenSqlFor(QWidget* window, const QString& databaseName, const QString& sql,
                                        const QVariantList& params) {
    try {
        return OpenSql(databaseName, sql, params);
    } catch (...) {  // by hand: moving the focus runs the controls' exit steps, which may throw
        ForceFocus(window);
        throw;
    }
}

void FillComboItems(db::DataSet& query, const QString& fieldName, QComboBox* combo) {
    // The field is looked up once and then read at each row the loop reaches.
    db::Field* f = query.FieldByName(fieldName);
    QStringList items;
    query.DisableControls();
    try {
        query.First();
        while (!query.Eof()) {
            items << f->AsString();
            query.Next();
        }
    } catch (...) {  // by hand: EnableControls emits, and a slot that throws must not run while unwinding
        query.EnableControls();
        throw;
    }
    query.EnableControls();
    // The combo box is touched after the whole read has succeeded, so a failing query leaves its
    // old items in place.
    combo->clear();
    combo->addItems(items);
}

QString GetAliasPath(const QString& alias) { return db::Aliases::Path(alias); }

}  // namespace QXFun
