#include "MoneySql.h"

#include "../Money.h"

#include <sqlite3.h>

#include <cstring>
#include <new>
#include <optional>
#include <type_traits>

namespace db {

namespace {

// An aggregate's state lives in memory SQLite hands out zeroed; its totals
// are built in place on the first row.
template <int N>
struct TTotalsState {
    bool started;
    bool failed;
    int count;
    alignas(MoneyTotal) unsigned char storage[N][sizeof(MoneyTotal)];

    MoneyTotal* Total(int i) { return std::launder(reinterpret_cast<MoneyTotal*>(storage[i])); }
};
static_assert(std::is_trivially_destructible_v<MoneyTotal>);

// The group's state with `n` totals begun; none (the error set) when no
// memory could be had.
template <int N>
TTotalsState<N>* StateOf(sqlite3_context* context, int n) {
    auto* s = static_cast<TTotalsState<N>*>(sqlite3_aggregate_context(context, sizeof(TTotalsState<N>)));
    if (!s) {
        sqlite3_result_error_nomem(context);
        return nullptr;
    }
    if (!s->started) {
        s->count = n;
        for (int i = 0; i < n; ++i) new (s->storage[i]) MoneyTotal();
        s->started = true;
    }
    return s;
}

// One row's value into a total, as MoneyTotal reads it; throws out of range.
void AddValue(MoneyTotal& total, sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: break;
    case SQLITE_INTEGER: total.AddInteger(sqlite3_value_int64(v)); break;
    case SQLITE_FLOAT: total.AddNumber(sqlite3_value_double(v)); break;
    default:
        total.AddText(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
        break;
    }
}

// The row's values into the group's totals; a value out of range fails the
// group, which its final reports.
template <int N>
void AddRow(TTotalsState<N>* s, sqlite3_value** args, int values = -1) {
    if (!s || s->failed) return;
    try {
        for (int i = 0, n = values < 0 ? s->count : values; i < n; ++i) AddValue(*s->Total(i), args[i]);
    } catch (...) {
        s->failed = true;
    }
}

using TSumState = TTotalsState<1>;

void SumStep(sqlite3_context* context, int, sqlite3_value** args) { AddRow(StateOf<1>(context, 1), args); }

void SumFinal(sqlite3_context* context) {
    auto* s = static_cast<TSumState*>(sqlite3_aggregate_context(context, 0));
    if (s && s->failed) {
        sqlite3_result_error(context, "QX_MONEY_SUM: amount out of range", -1);
        return;
    }
    if (!s || !s->started || !s->Total(0)->HasValue()) {
        sqlite3_result_null(context);
        return;
    }
    char text[Money::kFixedLength];
    sqlite3_result_text(context, text, s->Total(0)->WriteText(text), SQLITE_TRANSIENT);
}

// One factor of QX_MONEY_TIMES; false for NULL or a blank text.
bool Factor(sqlite3_value* v, Money& amount) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return false;
    case SQLITE_INTEGER: {
        // A whole number in range is its own ten-thousandths; one past it
        // goes the long way to raise.
        const sqlite3_int64 whole = sqlite3_value_int64(v);
        if (std::int64_t scaled = 0; !__builtin_mul_overflow(whole, Money::kScale, &scaled))
            amount = Money::FromScaled(scaled);
        else
            amount = Money::FromDouble(static_cast<double>(whole));
        return true;
    }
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

// QX_MONEY_SUMS: up to eight totals in one step per row, where as many
// QX_MONEY_SUM calls would cost the engine a step each. Its value is the
// totals packed for QX_MONEY_SUMS_PART, which the same statement reads.
constexpr int kMaxTotals = 8;
using TSumsState = TTotalsState<kMaxTotals>;

void SumsStep(sqlite3_context* context, int n, sqlite3_value** args) {
    if (n < 1 || n > kMaxTotals) {
        sqlite3_result_error(context, "QX_MONEY_SUMS: one to eight values", -1);
        return;
    }
    AddRow(StateOf<kMaxTotals>(context, n), args);
}

// QX_MONEY_SUMS_WITH_PRODUCT(v1, .., vn, x, y): the totals of QX_MONEY_SUMS
// over v1..vn and, last, the total of x * y as QX_MONEY_PRODUCT makes each
// row's product, without a function call per row for it.
void SumsWithProductStep(sqlite3_context* context, int n, sqlite3_value** args) {
    if (n < 2 || n > kMaxTotals + 1) {
        sqlite3_result_error(context, "QX_MONEY_SUMS_WITH_PRODUCT: two to nine values", -1);
        return;
    }
    TSumsState* s = StateOf<kMaxTotals>(context, n - 1);
    AddRow(s, args, n - 2);
    if (!s || s->failed) return;
    // A product past the range is left out, as that function gives it empty.
    Money product;
    try {
        product = Term(args[n - 2]).Times(Term(args[n - 1]), Money::kDecimals);
    } catch (...) {
        return;
    }
    try {
        s->Total(n - 2)->AddCarried(product);
    } catch (...) {
        s->failed = true;
    }
}

// One total as packed: its exact sum and whether any row had a value.
struct TPackedTotal {
    std::int64_t scaled;
    std::int64_t values;
};

void SumsFinal(sqlite3_context* context) {
    auto* s = static_cast<TSumsState*>(sqlite3_aggregate_context(context, 0));
    if (s && s->failed) {
        sqlite3_result_error(context, static_cast<const char*>(sqlite3_user_data(context)), -1);
        return;
    }
    if (!s || !s->started) {
        sqlite3_result_null(context);
        return;
    }
    TPackedTotal packed[kMaxTotals];
    for (int i = 0; i < s->count; ++i) packed[i] = {s->Total(i)->Sum().Scaled(), s->Total(i)->HasValue() ? 1 : 0};
    sqlite3_result_blob(context, packed, int(sizeof(TPackedTotal) * s->count), SQLITE_TRANSIENT);
}

// The i-th total of a QX_MONEY_SUMS value; none outside it.
std::optional<TPackedTotal> PackedAt(sqlite3_value* sums, sqlite3_value* index) {
    const sqlite3_int64 i = sqlite3_value_int64(index);
    const auto* blob = static_cast<const unsigned char*>(sqlite3_value_blob(sums));
    const int bytes = sqlite3_value_bytes(sums);
    // Compared as a count of totals: no product that could overflow.
    if (!blob || sqlite3_value_type(index) != SQLITE_INTEGER || i < 0 ||
        i >= bytes / sqlite3_int64(sizeof(TPackedTotal)))
        return std::nullopt;
    TPackedTotal t;
    std::memcpy(&t, blob + i * sizeof(TPackedTotal), sizeof t);
    return t;
}

// QX_MONEY_SUMS_PART(sums, i): the i-th total (from 0) as a number, NULL
// when no row had a value, as CAST(QX_MONEY_SUM(...) AS REAL) gives it.
void PartStep(sqlite3_context* context, int, sqlite3_value** args) {
    const std::optional<TPackedTotal> total = PackedAt(args[0], args[1]);
    if (total && total->values) sqlite3_result_double(context, Money::FromScaled(total->scaled).ToDouble());
    else sqlite3_result_null(context);
}

// QX_MONEY_SUMS_DIFFERENCE(sums, i, j): total i less total j, exactly; a
// total no row had counts 0. A difference of two sums is the sum of the
// rows' differences, without a per-row function for it; past the range it
// fails the statement, as that sum would.
void PartsDifferenceStep(sqlite3_context* context, int, sqlite3_value** args) {
    const std::optional<TPackedTotal> minuend = PackedAt(args[0], args[1]);
    const std::optional<TPackedTotal> subtrahend = PackedAt(args[0], args[2]);
    if (!minuend || !subtrahend) {
        sqlite3_result_null(context);
        return;
    }
    try {
        sqlite3_result_double(
            context, (Money::FromScaled(minuend->scaled) - Money::FromScaled(subtrahend->scaled)).ToDouble());
    } catch (...) {
        sqlite3_result_error(context, "QX_MONEY_SUMS_DIFFERENCE: amount out of range", -1);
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
    // The sums' final names its own function in its error.
    static const char kSumsPast[] = "QX_MONEY_SUMS: amount out of range";
    static const char kSumsWithProductPast[] = "QX_MONEY_SUMS_WITH_PRODUCT: amount out of range";
    sqlite3_create_function_v2(connection, "QX_MONEY_SUMS", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                               const_cast<char*>(kSumsPast), nullptr, SumsStep, SumsFinal, nullptr);
    sqlite3_create_function_v2(connection, "QX_MONEY_SUMS_WITH_PRODUCT", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                               const_cast<char*>(kSumsWithProductPast), nullptr, SumsWithProductStep, SumsFinal,
                               nullptr);
    sqlite3_create_function_v2(connection, "QX_MONEY_SUMS_PART", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               PartStep, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(connection, "QX_MONEY_SUMS_DIFFERENCE", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               PartsDifferenceStep, nullptr, nullptr, nullptr);
}

}  // namespace db
