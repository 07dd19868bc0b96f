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
    char text[Money::kFixedLength];
    sqlite3_result_text(context, text, s->Total()->WriteText(text), SQLITE_TRANSIENT);
}

// One factor of QX_MONEY_TIMES; false for NULL or a blank text.
bool Factor(sqlite3_value* v, Money& amount) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return false;
    case SQLITE_INTEGER: amount = Money::FromDouble(static_cast<double>(sqlite3_value_int64(v))); return true;
    case SQLITE_FLOAT: amount = Money::FromDouble(sqlite3_value_double(v)); return true;
    default: {
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                               sqlite3_value_bytes(v)).trimmed();
        if (text.isEmpty()) return false;
        amount = Money::FromText(text);
        return true;
    }
    }
}

void TimesStep(sqlite3_context* context, int, sqlite3_value** args) {
    try {
        Money a, b;
        if (!Factor(args[0], a) || !Factor(args[1], b)) {
            sqlite3_result_null(context);
            return;
        }
        sqlite3_result_double(context, a.Times(b, 2).ToDouble());
    } catch (...) {
        // An amount past the range shows empty rather than keep the whole
        // list from opening.
        sqlite3_result_null(context);
    }
}

// One term of the exact product and difference; NULL and a blank text
// count as 0, as the money parser reads an empty field.
Money Term(sqlite3_value* v) {
    Money amount;
    return Factor(v, amount) ? amount : Money();
}

// Both keep Money's four decimals: the calculated columns they make are
// not rounded to cents.
void ProductStep(sqlite3_context* context, int, sqlite3_value** args) {
    try {
        sqlite3_result_double(context, Term(args[0]).Times(Term(args[1]), Money::kDecimals).ToDouble());
    } catch (...) {
        sqlite3_result_null(context);
    }
}

void DifferenceStep(sqlite3_context* context, int, sqlite3_value** args) {
    try {
        sqlite3_result_double(context, (Term(args[0]) - Term(args[1])).ToDouble());
    } catch (...) {
        sqlite3_result_null(context);
    }
}

}  // namespace

void RegisterMoneyFunctions(sqlite3* connection) {
    if (!connection) return;
    sqlite3_create_function_v2(connection, "QX_MONEY_SUM", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                               SumStep, SumFinal, nullptr);
    sqlite3_create_function_v2(connection, "QX_MONEY_TIMES", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, TimesStep,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(connection, "QX_MONEY_PRODUCT", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               ProductStep, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(connection, "QX_MONEY_DIFFERENCE", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               DifferenceStep, nullptr, nullptr, nullptr);
}

}  // namespace db
