#include "MoneySql.h"

#include "../Money.h"

#include <sqlite3.h>

#include <new>
#include <type_traits>

namespace db {

namespace {

// The aggregate's state lives in memory SQLite hands out zeroed; the total
// is built in place on the first row.
struct SumState {
    bool started;
    bool failed;
    alignas(MoneyTotal) unsigned char storage[sizeof(MoneyTotal)];

    MoneyTotal* Total() { return std::launder(reinterpret_cast<MoneyTotal*>(storage)); }
};
static_assert(std::is_trivially_destructible_v<MoneyTotal>);

void SumStep(sqlite3_context* context, int, sqlite3_value** args) {
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(context, sizeof(SumState)));
    if (!s) {
        sqlite3_result_error_nomem(context);
        return;
    }
    if (!s->started) {
        new (s->storage) MoneyTotal();
        s->started = true;
    }
    if (s->failed) return;
    sqlite3_value* v = args[0];
    try {
        switch (sqlite3_value_type(v)) {
        case SQLITE_NULL: break;
        case SQLITE_INTEGER: s->Total()->AddInteger(sqlite3_value_int64(v)); break;
        case SQLITE_FLOAT: s->Total()->AddNumber(sqlite3_value_double(v)); break;
        default:
            s->Total()->AddText(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                                  sqlite3_value_bytes(v)));
            break;
        }
    } catch (...) {
        s->failed = true;
    }
}

void SumFinal(sqlite3_context* context) {
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(context, 0));
    if (s && s->failed) {
        sqlite3_result_error(context, "QX_MONEY_SUM: amount out of range", -1);
        return;
    }
    if (!s || !s->started || !s->Total()->HasValue()) {
        sqlite3_result_null(context);
        return;
    }
    const QByteArray text = s->Total()->Text().toUtf8();
    sqlite3_result_text(context, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

void RegisterMoneyFunctions(sqlite3* connection) {
    if (!connection) return;
    sqlite3_create_function_v2(connection, "QX_MONEY_SUM", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                               SumStep, SumFinal, nullptr);
}

}  // namespace db
