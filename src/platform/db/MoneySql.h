#pragma once

struct sqlite3;

namespace db {

// The aggregate QX_MONEY_SUM(value): a column's total as MoneyTotal makes
// it, so a total the database computes over rows that were never fetched is
// the one the grid computes over the rows it holds. Answers MoneyTotal's
// text ("1203.75", "0.60"), NULL when no row has a value. The scalar
// QX_MONEY_TIMES(a, b): the exact product rounded once to two decimals
// (Money::Times), NULL when either factor is NULL or blank. The scalars
// QX_MONEY_PRODUCT(a, b) and QX_MONEY_DIFFERENCE(a, b): the exact product
// (to Money's four decimals) and a - b, NULL and blank counting as 0, NULL
// out of range. The aggregate QX_MONEY_SUMS(v1, ..., vN), N up to 8: the
// N totals of QX_MONEY_SUM in one step per row, read in the same statement
// with QX_MONEY_SUMS_PART(sums, i): total i (from 0) as a number, NULL when
// no row had a value or there is no total i. The aggregate
// QX_MONEY_SUMS_WITH_PRODUCT(v1, ..., vN, x, y), N up to 7: those N totals
// and, as total N, that of the rows' QX_MONEY_PRODUCT(x, y), kept exact.
// QX_MONEY_SUMS_DIFFERENCE(sums, i, j): total i less total j, a total
// without values counting 0, NULL when either is missing, an error past
// the range as a total's. Every connection of a database gets them: the
// writing one and each pooled reader.
void RegisterMoneyFunctions(sqlite3* connection);

}  // namespace db
