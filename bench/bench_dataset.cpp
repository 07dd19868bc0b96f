// The dataset layer and the query component against raw SQLite on the same
// file: opening a 100,000-row, 40-column table and reading its first 50
// rows, walking all rows, reading the cells of a screen as a grid does, and
// saving rows through the query's checks. The walk and the cell reads are
// also measured over rows kept as QVariantLists (a QVariant per value).
// Goals: open within 2x, walk 3x and save 3x of the baseline; walk within
// 1.2x and cell reads within 2x of the QVariantList rows; opening does not
// take memory that grows with the table.

#include "BenchSupport.h"

#include "core/QXQueryUnit.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"

#include <QApplication>
#include <QSqlQuery>

#include <sqlite3.h>

#include <cstring>

namespace {

// SMALL gets a tenth of this, 10,000 rows, so ReportOpenMemory can set two table sizes side by
// side.
constexpr int kRows = 100000;
// ID is added on top of these, so SELECT * yields 41 fields; that is why the cell loops run to
// kColumns + 1.
constexpr int kColumns = 40;

// Borrowed from the shared_ptr that the setup lambda in main returns. It has to be set before Exec
// or MakeTable runs, as both reach the connection through it.
bench::TempDatabase* g_db = nullptr;

// An error is printed and setup carries on, so look at stderr first when a later timing makes no
// sense.
void Exec(const QString& sql) {
    QSqlDatabase c = g_db->Db().Connection();
    QSqlQuery q(c);
    if (!q.exec(sql)) std::fprintf(stderr, "setup failed: %s\n", qPrintable(q.lastError().text()));
}

// 20 text columns, 10 amounts, 10 integers.
void MakeTable(const QString& name, int rows) {
    // Values are SQL expressions over the row number x. For x = 7, column C3 holds '客户7-3', C20
    // holds 7 * 1.25 + 20 = 28.75 and C30 holds 37.
    QStringList cols, values;
    for (int i = 0; i < kColumns; ++i) {
        if (i < 20) {
            cols << QStringLiteral("C%1 VARCHAR(20)").arg(i);
            values << QStringLiteral("'客户' || x || '-%1'").arg(i);
        } else if (i < 30) {
            cols << QStringLiteral("C%1 REAL").arg(i);
            values << QStringLiteral("x * 1.25 + %1").arg(i);
        } else {
            cols << QStringLiteral("C%1 INTEGER").arg(i);
            values << QStringLiteral("x + %1").arg(i);
        }
    }
    Exec(QStringLiteral("CREATE TABLE %1 (ID INTEGER PRIMARY KEY, %2)").arg(name, cols.join(", ")));
    // The recursion starts at 1 and adds a row while x < rows, so IDs run from 1 to rows without
    // gaps. arg(rows) fills the lowest marker, %1; the two-argument arg then fills %2 and %3 in
    // one pass.
    Exec(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                        "INSERT INTO %2 SELECT x, %3 FROM c")
             .arg(rows)
             .arg(name, values.join(", ")));
}

// Reads each field of the current row, ID included. DoNotOptimize keeps the compiler from dropping
// values that nothing uses.
void ReadRow(db::DataSet& ds) {
    for (int i = 0; i < ds.FieldCount(); ++i) benchmark::DoNotOptimize(ds.CurrentValue(i));
}

// The dataset is set up once, off the clock; Open, the 50 reads and Close are all timed, so each
// iteration pays for running the statement again.
void BM_OpenFirst50(benchmark::State& state) {
    db::DataSet ds;
    ds.SetDatabaseName(g_db->Name());
    ds.SetSQLText(QStringLiteral("SELECT * FROM BIG ORDER BY ID"));
    for (auto _ : state) {
        ds.Open();
        // No end check is needed, since BIG holds far more than 50 rows.
        for (int r = 0; r < 50; ++r) {
            ReadRow(ds);
            ds.Next();
        }
        ds.Close();
    }
}
BENCHMARK(BM_OpenFirst50)->Unit(benchmark::kMicrosecond);

void BM_OpenFirst50_Baseline(benchmark::State& state) {
    sqlite3* h = nullptr;
    // The handle is opened outside the timed loop, so the baseline pays for prepare, steps and
    // finalize but not for opening the file.
    sqlite3_open_v2(g_db->FilePath().toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(h, "SELECT * FROM BIG ORDER BY ID", -1, &stmt, nullptr);
        // The count is tested before the step, so a 51st row is not fetched.
        for (int r = 0; r < 50 && sqlite3_step(stmt) == SQLITE_ROW; ++r) {
            int n = sqlite3_column_count(stmt);
            for (int i = 0; i < n; ++i) {
                // The type is asked before the value is read, because sqlite3_column_text may
                // convert the value and leave its type undefined. Text is decoded into a QString
                // so the baseline also pays for that conversion.
                switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_INTEGER: benchmark::DoNotOptimize(sqlite3_column_int64(stmt, i)); break;
                case SQLITE_FLOAT: benchmark::DoNotOptimize(sqlite3_column_double(stmt, i)); break;
                default:
                    benchmark::DoNotOptimize(QString::fromUtf8(
                        reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)), sqlite3_column_bytes(stmt, i)));
                }
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(h);
}
BENCHMARK(BM_OpenFirst50_Baseline)->Unit(benchmark::kMicrosecond);

// Takes one value, the ID, from each row, so the time is mainly that of fetching and stepping
// rather than of converting 41 cells.
void BM_WalkAll(benchmark::State& state) {
    db::DataSet ds;
    ds.SetDatabaseName(g_db->Name());
    ds.SetSQLText(QStringLiteral("SELECT * FROM BIG ORDER BY ID"));
    for (auto _ : state) {
        ds.Open();
        while (!ds.Eof()) {
            benchmark::DoNotOptimize(ds.CurrentValue(0));
            ds.Next();
        }
        ds.Close();
    }
}
BENCHMARK(BM_WalkAll)->Unit(benchmark::kMillisecond);

void BM_WalkAll_Baseline(benchmark::State& state) {
    QSqlDatabase c = g_db->Db().Connection();
    for (auto _ : state) {
        QSqlQuery q(c);
        // Forward-only spares QSqlQuery from caching the rows it has passed; without it the
        // baseline would also pay for storing the table.
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT * FROM BIG ORDER BY ID"));
        while (q.next()) benchmark::DoNotOptimize(q.value(0));
    }
}
BENCHMARK(BM_WalkAll_Baseline)->Unit(benchmark::kMillisecond);

// Rows of a statement kept as one QVariantList each, read on a pooled
// reading connection as the dataset reads.
template <typename EachRow>
void ReadVariantRows(const char* sql, EachRow each) {
    // The reader is borrowed and must go back through ReleaseReader below. The statement is
    // finalized first, so the handle returns with no read still open on it.
    sqlite3* h = g_db->Db().AcquireReader();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &stmt, nullptr);
    const int n = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i) row.append(db::ColumnValue(stmt, i));
        // The callback takes the row over and returns false to stop early; the break still passes
        // through the finalize and release below.
        if (!each(std::move(row))) break;
    }
    sqlite3_finalize(stmt);
    g_db->Db().ReleaseReader(h);
}

void BM_WalkAll_VariantRows(benchmark::State& state) {
    for (auto _ : state) {
        // Declared inside the loop, so freeing the rows is timed along with filling them: 100,000
        // rows of 41 values, 4.1 million QVariants in each iteration.
        std::vector<QVariantList> rows;
        ReadVariantRows("SELECT * FROM BIG ORDER BY ID", [&](QVariantList row) {
            rows.push_back(std::move(row));
            benchmark::DoNotOptimize(rows.back().value(0));
            return true;
        });
    }
}
BENCHMARK(BM_WalkAll_VariantRows)->Unit(benchmark::kMillisecond);

// The display text of every cell of 30 rows, as a grid paints a screen,
// with amounts formatted as the query formats them.
constexpr int kScreenFirst = 500;
// With the first row at 500, the benchmarks read rows 500 to 529, so 530 rows must be loaded
// beforehand.
constexpr int kScreenRows = 30;

// Shared by both cell benchmarks so that they read the same rows with the same formats. The
// closing loop fetches until the model holds 530 rows; it relies on the table having at least that
// many, or it would not end.
void OpenForScreen(db::DataSet& ds, db::DataSetModel& model) {
    ds.SetDatabaseName(g_db->Name());
    ds.SetSQLText(QStringLiteral("SELECT * FROM BIG ORDER BY ID"));
    model.SetDataSet(&ds);
    ds.Open();
    // Runs after Open, when the fields of the statement are there to be walked; text fields keep
    // their default display.
    for (db::Field* f : ds.FieldList())
        if (f->IsNumeric()) f->SetDisplayFormat(QStringLiteral("0.########"));
    while (model.rowCount() < kScreenFirst + kScreenRows) model.fetchMore(QModelIndex());
}

void BM_CellRead(benchmark::State& state) {
    db::DataSet ds;
    db::DataSetModel model;
    // Opening and fetching happen before the clock starts, so the loop times only model.index and
    // model.data.
    OpenForScreen(ds, model);
    for (auto _ : state)
        for (int r = kScreenFirst; r < kScreenFirst + kScreenRows; ++r)
            for (int c = 0; c < kColumns + 1; ++c) benchmark::DoNotOptimize(model.data(model.index(r, c)));
    // One item is one cell: 30 rows by 41 columns make 1,230 per iteration.
    state.SetItemsProcessed(state.iterations() * kScreenRows * (kColumns + 1));
}
BENCHMARK(BM_CellRead)->Unit(benchmark::kMicrosecond);

void BM_CellRead_VariantRows(benchmark::State& state) {
    db::DataSet ds;
    db::DataSetModel model;
    OpenForScreen(ds, model);
    std::vector<QVariantList> rows;
    ReadVariantRows("SELECT * FROM BIG ORDER BY ID", [&](QVariantList row) {
        rows.push_back(std::move(row));
        // Tested after the push: the 530th row makes 530 < 530 false and ends the read, leaving
        // 529 as the last index, just what the loop below needs.
        return rows.size() < size_t(kScreenFirst + kScreenRows);
    });
    for (auto _ : state) {
        for (int r = kScreenFirst; r < kScreenFirst + kScreenRows; ++r) {
            for (int c = 0; c < kColumns + 1; ++c) {
                // The index is built through the model here too, so both benchmarks carry that
                // cost and differ in where the value comes from.
                const QModelIndex index = model.index(r, c);
                benchmark::DoNotOptimize(
                    ds.Fields(index.column())->TextOf(rows[size_t(index.row())].value(index.column()), true));
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kScreenRows * (kColumns + 1));
}
BENCHMARK(BM_CellRead_VariantRows)->Unit(benchmark::kMicrosecond);

// Saving one row per transaction as a window does: the query's two
// duplicate checks, its key re-read and write, against a raw prepared
// INSERT with the same two SELECT checks.
int g_serial = 0;

void BM_SaveRecord(benchmark::State& state) {
    // Declared before the query that points to it, so it is destroyed after the query.
    db::UpdateSql upd;
    upd.ModifySQL = {"update SAVES", "set ID = :ID, NAME = :NAME, CODE = :CODE", "where ID = :OLD_ID"};
    upd.InsertSQL = {"insert into SAVES", "(ID, NAME, CODE) values (:ID, :NAME, :CODE)"};
    upd.DeleteSQL = {"delete from SAVES", "where ID = :OLD_ID"};
    TQXQuery q;
    q.SetDatabaseName(g_db->Name());
    q.SetTableName(QStringLiteral("SAVES"));
    // WHERE 0 matches no row but still gives the columns, so the query opens empty and ready for
    // appends.
    q.SetSQLText(QStringLiteral("SELECT * FROM SAVES WHERE 0"));
    q.SetUpdateObject(&upd);
    TCheckDataArray checks(2);
    const char* columns[] = {"NAME", "CODE"};
    // Both checks share one shape and differ in the column. Values are new in each iteration, so
    // no duplicate is met and the save goes on to its write.
    for (int k = 0; k < 2; ++k) {
        checks[k].SelectText = QStringLiteral("SELECT ID FROM SAVES WHERE ");
        checks[k].TriggerField = QString::fromLatin1(columns[k]);
        checks[k].Fields[0].FieldName = checks[k].Fields[0].ColumnName = QString::fromLatin1(columns[k]);
        checks[k].FailWhenFound = true;
        checks[k].KeepValue = true;
        checks[k].Message = QStringLiteral("重复");
    }
    q.SetCheckData(checks);
    q.OpenQuery();
    for (auto _ : state) {
        // The counter is global because both save benchmarks fill the same table, and the library
        // may call a benchmark function several times; a local counter would repeat IDs.
        ++g_serial;
        q.AppendRecord();
        q.FieldByName(QStringLiteral("ID"))->SetAsString(QStringLiteral("S%1").arg(g_serial));
        q.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("name %1").arg(g_serial));
        q.FieldByName(QStringLiteral("CODE"))->SetAsString(QStringLiteral("code %1").arg(g_serial));
        q.SaveRecord();
    }
}
BENCHMARK(BM_SaveRecord)->Unit(benchmark::kMicrosecond);

void BM_SaveRecord_Baseline(benchmark::State& state) {
    QSqlDatabase c = g_db->Db().Connection();
    // BEGIN and COMMIT have query objects of their own, since exec with a text would replace a
    // prepared statement.
    QSqlQuery byName(c), byCode(c), insert(c), begin(c), commit(c);
    byName.prepare(QStringLiteral("SELECT ID FROM SAVES WHERE NAME = ?"));
    byCode.prepare(QStringLiteral("SELECT ID FROM SAVES WHERE CODE = ?"));
    insert.prepare(QStringLiteral("INSERT INTO SAVES (ID, NAME, CODE) VALUES (?, ?, ?)"));
    for (auto _ : state) {
        ++g_serial;
        QString name = QStringLiteral("name %1").arg(g_serial), code = QStringLiteral("code %1").arg(g_serial);
        // Takes the write lock before the two checks, so no other connection can write between a
        // check and the insert.
        begin.exec(QStringLiteral("BEGIN IMMEDIATE"));
        byName.addBindValue(name);
        byName.exec();
        benchmark::DoNotOptimize(byName.next());
        byCode.addBindValue(code);
        byCode.exec();
        benchmark::DoNotOptimize(byCode.next());
        // Bound by position, in the order of the question marks: ID, NAME, CODE.
        insert.addBindValue(QStringLiteral("S%1").arg(g_serial));
        insert.addBindValue(name);
        insert.addBindValue(code);
        insert.exec();
        commit.exec(QStringLiteral("COMMIT"));
    }
}
BENCHMARK(BM_SaveRecord_Baseline)->Unit(benchmark::kMicrosecond);

// Memory of an opened dataset that has read 50 rows, on tables of two
// sizes: it must not grow with the table.
void ReportOpenMemory() {
    for (const char* table : {"SMALL", "BIG"}) {
        // Taken before the dataset exists, so its construction counts as well.
        long before = bench::ResidentKb();
        db::DataSet ds;
        ds.SetDatabaseName(g_db->Name());
        ds.SetSQLText(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(QString::fromLatin1(table)));
        ds.Open();
        // Open stands on the first row, so 49 steps reach the fiftieth.
        ds.MoveBy(49);
        long after = bench::ResidentKb();
        std::printf("memory after opening %s and reading 50 rows: %+ld KB (fetched %d rows)\n", table,
                    after - before, ds.FetchedCount());
        // Reading all 100,000 rows of 40 columns would take tens of MB.
        if (std::strcmp(table, "BIG") == 0)
            bench::PrintVerdict("memory of the 100,000-row open", double(after - before), bench::AtMost(1024), " KB");
        ds.Close();
    }
}

}  // namespace

int main(int argc, char** argv) {
    return bench::Main<QApplication>(argc, argv, [] {
        // Returned at the end of the lambda, which keeps the database alive behind g_db after
        // setup.
        auto db = std::make_shared<bench::TempDatabase>();
        g_db = db.get();
        MakeTable(QStringLiteral("BIG"), kRows);
        MakeTable(QStringLiteral("SMALL"), kRows / 10);
        Exec(QStringLiteral("CREATE TABLE SAVES (ID VARCHAR(16) PRIMARY KEY, NAME VARCHAR(20), CODE VARCHAR(20))"));
        // With these two indexes the checks on NAME and CODE are lookups; without them each save
        // would scan a table that grows with every iteration.
        Exec(QStringLiteral("CREATE INDEX SAVES_NAME ON SAVES (NAME)"));
        Exec(QStringLiteral("CREATE INDEX SAVES_CODE ON SAVES (CODE)"));
        // Needs both tables filled. It prints its own verdict, apart from the time ratios listed
        // below.
        ReportOpenMemory();
        return db;
    },
    {{"BM_OpenFirst50", bench::AtMost(2)}, {"BM_WalkAll", bench::AtMost(3)}, {"BM_SaveRecord", bench::AtMost(3)},
     {"BM_WalkAll_VariantRows", bench::AtMost(1.2)}, {"BM_CellRead_VariantRows", bench::AtMost(2)}});
}
