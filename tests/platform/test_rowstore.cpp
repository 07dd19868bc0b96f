/*
 * Checks that values pass from SQLite through a DataSet and back without losing their storage
 * class or a single byte. Values are bound with the raw SQLite API into a table, read back raw as
 * the expected result, and compared with what the dataset gives through its fields, by row and
 * column, and in place. Raw, FromVariant and FromView turn these sources into one comparable form,
 * StoredValue. The test then posts each row unchanged and reads the table raw again, so a loss on
 * the way in or out shows as a mismatch.
 */
#include "TestSupport.h"

#include "platform/db/DataSet.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

using db::DataSet;

namespace {

// A value as SQLite holds it: its storage class and its bytes (integers
// and reals as their 8 bytes, so -0.0 and 0.0 differ).
struct StoredValue {
    // The default makes an empty StoredValue equal to SQL NULL, which is why the converters return
    // {} for it.
    int type = SQLITE_NULL;
    QByteArray bytes;
    bool operator==(const StoredValue& o) const { return type == o.type && bytes == o.bytes; }
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails. Only the first 16
// bytes are dumped, so the 70000-byte BLOB does not flood the log; the size is still printed in
// full.
void PrintTo(const StoredValue& v, std::ostream* os) {
    *os << "{type " << v.type << ", " << v.bytes.size() << " bytes " << v.bytes.left(16).toHex().toStdString()
        << "}";
}

template <typename T>
QByteArray BytesOf(T v) {
    return QByteArray(reinterpret_cast<const char*>(&v), sizeof v);
}

// The type is asked for first, because SQLite leaves it undefined once a column has been
// converted. Each case then reads the column in its own class, so no conversion happens.
StoredValue Raw(sqlite3_stmt* s, int i) {
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER: return {SQLITE_INTEGER, BytesOf<qint64>(sqlite3_column_int64(s, i))};
    case SQLITE_FLOAT: return {SQLITE_FLOAT, BytesOf<double>(sqlite3_column_double(s, i))};
    case SQLITE_TEXT: {
        // The text pointer is fetched before the byte count, so the count belongs to the UTF-8
        // form. Passing it on keeps texts with a NUL inside whole.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
        return {SQLITE_TEXT, QByteArray(p, sqlite3_column_bytes(s, i))};
    }
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(s, i));
        return {SQLITE_BLOB, QByteArray(p, sqlite3_column_bytes(s, i))};
    }
    default: return {};
    }
}

StoredValue FromVariant(const QVariant& v) {
    if (!v.isValid()) return {};
    // Tested ahead of the switch because a custom type's id is not a compile-time constant and
    // cannot be a case label.
    if (v.metaType() == QMetaType::fromType<db::StoredText>()) return {SQLITE_TEXT, v.value<db::StoredText>().bytes};
    switch (v.typeId()) {
    case QMetaType::LongLong: return {SQLITE_INTEGER, BytesOf<qint64>(v.toLongLong())};
    case QMetaType::Double: return {SQLITE_FLOAT, BytesOf<double>(v.toDouble())};
    case QMetaType::QString: return {SQLITE_TEXT, v.toString().toUtf8()};
    case QMetaType::QByteArray: return {SQLITE_BLOB, v.toByteArray()};
    // No SQLite storage class is -1, so a variant of an unexpected type, such as a plain int,
    // fails the comparison rather than passing as something close.
    default: return {-1, v.toString().toUtf8()};
    }
}

// A value read in place, as the value it stands for; a stored text or a
// BLOB (read through the QVariant) as the storage class -2.
StoredValue FromView(const db::RowStore::CellView& v) {
    switch (v.kind) {
    case db::RowStore::CellView::Null: return {};
    case db::RowStore::CellView::Integer: return {SQLITE_INTEGER, BytesOf<qint64>(v.integer)};
    case db::RowStore::CellView::Real: return {SQLITE_FLOAT, BytesOf<double>(v.real)};
    case db::RowStore::CellView::Text: return {SQLITE_TEXT, QByteArray(v.text, v.size)};
    default: return {-2, {}};
    }
}

// Where a value is read in place, it is the value ValueAt gives.
void ExpectViewsAgree(const DataSet& ds, int row, const char* name) {
    for (int col = 0; col < ds.FieldCount(); ++col) {
        db::RowStore::CellView view;
        // Cells that cannot be read in place are skipped, so a caller that needs them all covered
        // must assert that itself, as the test below does.
        if (!ds.StoredValueAt(row, col, view)) continue;
        const QVariant v = ds.ValueAt(row, col);
        // Only what a QString cannot hold unchanged is left to the QVariant.
        if (view.kind == db::RowStore::CellView::Other)
            EXPECT_TRUE(v.typeId() == QMetaType::QByteArray || v.metaType() == QMetaType::fromType<db::StoredText>())
                << name << " column " << col;
        else
            EXPECT_EQ(FromView(view), FromVariant(v)) << name << " column " << col;
    }
}

// Every column of every row of K, in key order.
QList<QList<StoredValue>> ReadRaw(db::Database& d) {
    QList<QList<StoredValue>> rows;
    sqlite3_stmt* s = nullptr;
    // EXPECT rather than ASSERT, since ASSERT needs a function returning void. The order by key
    // makes list index r the same row as the dataset's row r.
    EXPECT_EQ(sqlite3_prepare_v2(d.Handle(), "SELECT N, V, W FROM K ORDER BY N", -1, &s, nullptr), SQLITE_OK);
    while (sqlite3_step(s) == SQLITE_ROW) rows.append({Raw(s, 0), Raw(s, 1), Raw(s, 2)});
    sqlite3_finalize(s);
    return rows;
}

using Binder = std::function<void(sqlite3_stmt*, int)>;

Binder Int(qint64 v) { return [v](sqlite3_stmt* s, int i) { sqlite3_bind_int64(s, i, v); }; }
Binder Real(double v) { return [v](sqlite3_stmt* s, int i) { sqlite3_bind_double(s, i, v); }; }
// The explicit length carries embedded NULs, and SQLITE_TRANSIENT makes SQLite take its own copy
// during the bind.
Binder Text(QByteArray v) {
    return [v](sqlite3_stmt* s, int i) { sqlite3_bind_text(s, i, v.constData(), int(v.size()), SQLITE_TRANSIENT); };
}
Binder Blob(QByteArray v) {
    return [v](sqlite3_stmt* s, int i) {
        // SQLite binds a null blob pointer as NULL; a zero-length zeroblob is a BLOB whatever the
        // pointer is.
        if (v.isEmpty())
            sqlite3_bind_zeroblob(s, i, 0);
        else
            sqlite3_bind_blob(s, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    };
}

struct ValueCase {
    const char* name;
    Binder bind;
    bool text = false;  // also kept in the four-character column
};

QList<ValueCase> Cases() {
    using L = std::numeric_limits<qint64>;
    using D = std::numeric_limits<double>;
    QByteArray longChinese;
    for (int i = 0; i < 800; ++i) longChinese += "客户名称";
    // 7 is odd, so the pattern runs through all 256 byte values before repeating, and 70000 bytes
    // are more than a 16-bit length can count.
    QByteArray pattern;
    for (int i = 0; i < 70000; ++i) pattern += char(i * 7);
    // Integers sit on both sides of width limits, such as 127 and 128. 2^55+1 would lose its last
    // 1 if it passed through a double, which is exact for all integers only up to 2^53.
    return {
        {"null", [](sqlite3_stmt* s, int i) { sqlite3_bind_null(s, i); }},
        {"0", Int(0)}, {"1", Int(1)}, {"-1", Int(-1)}, {"127", Int(127)}, {"128", Int(128)},
        {"-128", Int(-128)}, {"-129", Int(-129)}, {"32768", Int(32768)}, {"2^31-1", Int(2147483647)},
        {"2^31", Int(2147483648LL)}, {"-2^31-1", Int(-2147483649LL)}, {"2^40", Int(1LL << 40)},
        {"2^55+1", Int((1LL << 55) + 1)}, {"int64 max", Int(L::max())}, {"int64 min", Int(L::min())},
        {"0.0", Real(0.0)}, {"-0.0", Real(-0.0)}, {"0.1", Real(0.1)}, {"0.1+0.2", Real(0.1 + 0.2)},
        {"1.25", Real(1.25)}, {"-0.01", Real(-0.01)}, {"12345.67", Real(12345.67)},
        {"99999999.99", Real(99999999.99)}, {"1e12+0.5", Real(1e12 + 0.5)}, {"2.5e11", Real(2.5e11)},
        {"1/3", Real(1.0 / 3)}, {"1e300", Real(1e300)}, {"-1e-300", Real(-1e-300)}, {"denormal", Real(5e-324)},
        {"double max", Real(D::max())}, {"inf", Real(D::infinity())}, {"-inf", Real(-D::infinity())},
        {"NaN", Real(D::quiet_NaN())},
        {"empty text", Text(""), true}, {"a", Text("a"), true}, {"Chinese", Text("客户张三"), true},
        {"digits as text", Text("00123"), true}, {"223 bytes", Text(QByteArray(223, 'x')), true},
        {"224 bytes", Text(QByteArray(224, 'y')), true}, {"long Chinese", Text(longChinese), true},
        {"NUL inside", Text(QByteArray("a\0b", 3)), true}, {"NUL alone", Text(QByteArray(1, '\0')), true},
        {"GBK bytes", Text("\xB0\xA1\xC9\xCF"), true}, {"0xFF", Text("\xFF"), true},
        {"lone continuation", Text("ab\x80"), true}, {"byte-order mark", Text("\xEF\xBB\xBF" "abc"), true},
        {"empty BLOB", Blob("")}, {"short BLOB", Blob(QByteArray("\x00\x01\xFF", 3))}, {"long BLOB", Blob(pattern)},
    };
}

}  // namespace

// Each value goes into SQLite as it would from an old file, through the
// dataset's store, and back into the table by a post: every step keeps
// the storage class and the bytes. Three rounds of the cases fill more
// than one block of rows.
TEST(RowStore, EveryKindOfValueRoundTripsByteForByte) {
    TestDatabase t;
    // V has no declared type, so SQLite applies no conversion and "00123" stays text. W declares
    // four characters, a limit SQLite does not enforce, so longer texts are stored whole there
    // too.
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "CREATE TABLE K (N INTEGER PRIMARY KEY, V, W VARCHAR(4))"));
    const QList<ValueCase> cases = Cases();
    {
        sqlite3_stmt* ins = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(t.Db().Handle(), "INSERT INTO K VALUES (?, ?, ?)", -1, &ins, nullptr), SQLITE_OK);
        for (int round = 0; round < 3; ++round) {
            for (int c = 0; c < cases.size(); ++c) {
                // Keys sort by round, then by case, so row r holds case r % cases.size(). With 50
                // cases, row 53 has key 1003 and holds case 3.
                sqlite3_bind_int64(ins, 1, round * 1000 + c);
                cases[c].bind(ins, 2);
                // A reset keeps old bindings, so W is bound to NULL explicitly or it would repeat
                // the previous text.
                if (cases[c].text)
                    cases[c].bind(ins, 3);
                else
                    sqlite3_bind_null(ins, 3);
                ASSERT_EQ(sqlite3_step(ins), SQLITE_DONE) << cases[c].name;
                sqlite3_reset(ins);
            }
        }
        sqlite3_finalize(ins);
    }
    // 50 cases give 150 rows; if the block size reaches that, more rounds are needed to cross a
    // block boundary.
    ASSERT_GT(3 * cases.size(), db::RowStore::kBlockRows);
    // The expectation comes from the table and not from the cases, because SQLite stores a bound
    // NaN as NULL.
    const QList<QList<StoredValue>> stored = ReadRaw(t.Db());
    ASSERT_EQ(stored.size(), 3 * cases.size());

    // Declared before the dataset, which is given its address, so it is destroyed after it.
    db::UpdateSql upd;
    upd.ModifySQL = QStringList{"update K set V = :V, W = :W where N = :OLD_N"};
    DataSet ds;
    ds.SetDatabaseName(t.Name());
    ds.SetSQLText("SELECT N, V, W FROM K ORDER BY N");
    ds.SetUpdateObject(&upd);
    ds.Open();
    EXPECT_EQ(ds.FieldByName("W")->Size(), 4);
    for (int r = 0; r < stored.size(); ++r, ds.Next()) {
        const char* name = cases[r % cases.size()].name;
        for (int col = 0; col < 3; ++col) {
            EXPECT_EQ(FromVariant(ds.Fields(col)->Value()), stored[r][col]) << name << " column " << col;
            EXPECT_EQ(FromVariant(ds.ValueAt(r, col)), stored[r][col]) << name << " column " << col;
        }
        db::RowStore::CellView view;
        // Asserted for every column first, so that ExpectViewsAgree skips nothing.
        for (int col = 0; col < 3; ++col) ASSERT_TRUE(ds.StoredValueAt(r, col, view)) << name << " column " << col;
        ExpectViewsAgree(ds, r, name);
        ds.Edit();
        ds.Post();
    }
    EXPECT_EQ(ReadRaw(t.Db()), stored);
    ds.Close();

    // Nothing is read in place outside the rows and columns, nor from a row
    // changed here, which reads as changed.
    ds.Open();
    ds.RecordCount();
    db::RowStore::CellView view;
    EXPECT_TRUE(ds.StoredValueAt(0, 2, view));
    EXPECT_FALSE(ds.StoredValueAt(0, 3, view));
    EXPECT_FALSE(ds.StoredValueAt(0, -1, view));
    // Rows count from 0, so stored.size() is the first row past the end.
    EXPECT_FALSE(ds.StoredValueAt(int(stored.size()), 0, view));
    EXPECT_FALSE(ds.StoredValueAt(-1, 0, view));
    ds.Edit();
    ds.Fields(1)->SetValue(QStringLiteral("改过"));
    ds.Post();
    EXPECT_FALSE(ds.StoredValueAt(0, 1, view));
    EXPECT_EQ(ds.ValueAt(0, 1).toString(), QStringLiteral("改过"));
    // The change to row 0 leaves its neighbour readable in place.
    EXPECT_TRUE(ds.StoredValueAt(1, 1, view));
    ds.Close();

    // Texts a QString cannot hold unchanged still read as text.
    ds.SetSQLText("SELECT V FROM K WHERE N = 1000 + ?");
    // The case is looked up by name, so the list can be reordered. At index 43 it selects key
    // 1043, from the second round, which the edit of row 0 did not touch.
    for (int c = 0; c < cases.size(); ++c) {
        if (QByteArrayLiteral("GBK bytes") != cases[c].name) continue;
        ds.SetParams({c});
        ds.Open();
        EXPECT_EQ(ds.Fields(0)->AsString(), QString::fromUtf8("\xB0\xA1\xC9\xCF"));
        ds.Close();
    }
}
