// The client delete cascade on a full database: 100,000 clients and
// 100,000 rows of other clients in each table that refuses a delete; the
// client deleted holds 400 documents and 300 pictures with their files in
// the store, and 300 reminders. The cascade's stand-alone form (its own
// transaction, the client row, the files after the commit) against the
// same counts, file selects and DELETE statements written by hand in one
// transaction through QSqlQuery, the same files removed after the commit.
// Then the same delete through the client list window: "删除F7" on the
// client's row in its region's list (the client and 999 others of the
// 100,000), the question answered Yes, until the row has left the grid,
// against the same hand-written statements.
// Each iteration puts the client, its rows and its files back first, off
// the clock.

#include "BenchSupport.h"

#include "ListWindowBench.h"

#include "app/AllSchemas.h"
#include "clients/ClientDelete.h"
#include "clients/ClientFormUnit.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RunContext.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/trees/QXTreeViewUnit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <tuple>

namespace {

constexpr int kClients = 100000;
constexpr int kOtherRows = 100000;
constexpr int kDocuments = 400;
constexpr int kPictures = 300;
constexpr int kReminders = 300;
constexpr int kRegionClients = 1000;  // listed with the client in its region
const char* const kClient = "DEL";
const char* const kRegion = "RDEL";

bench::TempDatabase* g_db = nullptr;
QString g_store;

void Fill(QSqlDatabase c) {
    QSqlQuery q(c);
    bench::RunOrAbort(q, "BEGIN");
    bench::InsertRows(c, "INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME) VALUES (?, ?, ?)", kClients,
           [](int i) { return QVariantList{QString::number(i), QStringLiteral("K%1").arg(i, 6, 10, QChar('0')),
                                           QStringLiteral("客户%1").arg(i)}; });
    const auto other = [](int i) { return QVariantList{QStringLiteral("R%1").arg(i), QString::number(i % kClients)}; };
    bench::InsertRows(c, "INSERT INTO QX_CLIENT_BUY_TABLE (SELL_RECORD_ID, CLIENT_RECORD_ID) VALUES (?, ?)", kOtherRows, other);
    bench::InsertRows(c, "INSERT INTO QX_CLIENT_GIFT_TABLE (GIFT_ID, CLIENT_RECORD_ID) VALUES (?, ?)", kOtherRows, other);
    bench::InsertRows(c, "INSERT INTO QX_CLIENT_DEMAND_TABLE (DEMAND_RECORD_ID, CLIENT_RECORD_ID) VALUES (?, ?)", kOtherRows, other);
    bench::InsertRows(c, "INSERT INTO QX_CLIENT_TRUCK_TABLE (TRUCK_RECORD_ID, CLIENT_RECORD_ID) VALUES (?, ?)", kOtherRows, other);
    bench::RunOrAbort(q, QStringLiteral("INSERT INTO QX_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, ORDER_ID) "
                          "VALUES ('%1', 'G001', '东区', 1)")
               .arg(QLatin1String(kRegion)));
    bench::RunOrAbort(q, QStringLiteral("UPDATE QX_CLIENT_TABLE SET CLIENT_REGION_ID = '%1' WHERE CAST(CLIENT_RECORD_ID AS INTEGER) < %2")
               .arg(QLatin1String(kRegion))
               .arg(kRegionClients - 1));
    // Every right on the client list for the user the window runs as.
    bench::RunOrAbort(q, "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DELETE_RIGHT, "
           "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES ('0001', 1, 1, '是', '是', '是', '是', "
           "'是', '是', '是')");
    bench::RunOrAbort(q, "COMMIT");
}

QString DocumentId(int i) { return QStringLiteral("A%1").arg(i, 12, 10, QChar('0')); }
QString PictureId(int i) { return QStringLiteral("B%1").arg(i, 12, 10, QChar('0')); }

// The client to delete with its rows and files, as before the last delete.
void PutClientBack() {
    QSqlDatabase c = g_db->Db().Connection();
    QSqlQuery q(c);
    bench::RunOrAbort(q, "BEGIN");
    bench::InsertRows(c, "INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME) "
              "VALUES (?, ?, 'K-DEL', '删除的客户')",
           1, [](int) { return QVariantList{QString::fromLatin1(kClient), QString::fromLatin1(kRegion)}; });
    bench::InsertRows(c, "INSERT INTO QX_CLIENT_MASTER_FILE_TABLE (FILE_RECORD_ID, CLIENT_RECORD_ID, FILE_TITLE_NAME, FILE_ORDER) "
              "VALUES (?, ?, '合同.doc', ?)",
           kDocuments, [](int i) { return QVariantList{DocumentId(i), QString::fromLatin1(kClient), i}; });
    bench::InsertRows(c, "INSERT INTO QX_CLIENT_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, CLIENT_RECORD_ID, PICTURE_TITLE_NAME, "
              "PICTURE_ORDER) VALUES (?, ?, '门面.jpg', ?)",
           kPictures, [](int i) { return QVariantList{PictureId(i), QString::fromLatin1(kClient), i}; });
    bench::InsertRows(c, "INSERT INTO QX_CLIENT_AWAKE_TABLE (AWAKE_ID, CLIENT_RECORD_ID, AWAKE_DATE) VALUES (?, ?, '2027-01-01')",
           kReminders, [](int i) { return QVariantList{QStringLiteral("W%1").arg(i), QString::fromLatin1(kClient)}; });
    bench::RunOrAbort(q, "COMMIT");
    const QByteArray content(2048, 'x');
    const QDir store(g_store);
    for (int i = 0; i < kDocuments + kPictures; ++i) {
        QFile f(store.filePath(i < kDocuments ? DocumentId(i) : PictureId(i - kDocuments)));
        if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size()) std::abort();
    }
}

void CheckGone(benchmark::State& state) {
    if (!QDir(g_store).isEmpty()) state.SkipWithError("files left in the store");
    QSqlQuery q(g_db->Db().Connection());
    if (!q.exec("SELECT COUNT(*) FROM QX_CLIENT_AWAKE_TABLE") || !q.next() || q.value(0).toInt() != 0)
        state.SkipWithError("reminders left");
}

void BM_ClientDelete(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        PutClientBack();
        state.ResumeTiming();
        const ClientDelete::TOutcome outcome = ClientDelete::DeleteClient(g_db->Db(), QString::fromLatin1(kClient));
        if (!outcome.deleted) state.SkipWithError("not deleted");
        state.PauseTiming();
        CheckGone(state);
        state.ResumeTiming();
    }
}

// The same statements by hand: the counts, the selects of the files (the
// client's and the orphans'), the deletes, the commit, then the files.
void BM_ClientDelete_Baseline(benchmark::State& state) {
    const QString id = QString::fromLatin1(kClient);
    for (auto _ : state) {
        state.PauseTiming();
        PutClientBack();
        state.ResumeTiming();
        QSqlDatabase c = g_db->Db().Connection();
        QSqlQuery q(c);
        q.setForwardOnly(true);
        bench::RunOrAbort(q, "BEGIN IMMEDIATE");
        for (const char* table : {"QX_CLIENT_BUY_TABLE", "QX_CLIENT_GIFT_TABLE", "QX_CLIENT_DEMAND_TABLE",
                                  "QX_CLIENT_TRUCK_TABLE"}) {
            q.prepare(QStringLiteral("SELECT COUNT(CLIENT_RECORD_ID) FROM %1 WHERE CLIENT_RECORD_ID = ?").arg(table));
            q.addBindValue(id);
            if (!q.exec() || !q.next() || q.value(0).toInt() != 0) std::abort();
        }
        QStringList files;
        for (const auto& [table, idColumn, title] :
             {std::tuple{"QX_CLIENT_MASTER_FILE_TABLE", "FILE_RECORD_ID", "FILE_TITLE_NAME"},
              std::tuple{"QX_CLIENT_MASTER_PICTURE_TABLE", "PICTURE_RECORD_ID", "PICTURE_TITLE_NAME"}}) {
            q.prepare(QStringLiteral("SELECT f.%1 FROM %2 f WHERE COALESCE(f.%3, '') <> '' AND (f.CLIENT_RECORD_ID = ? "
                                     "OR NOT EXISTS (SELECT 1 FROM QX_CLIENT_TABLE c "
                                     "WHERE c.CLIENT_RECORD_ID = f.CLIENT_RECORD_ID))")
                          .arg(idColumn, table, title));
            q.addBindValue(id);
            if (!q.exec()) std::abort();
            while (q.next()) files << q.value(0).toString();
            q.prepare(QStringLiteral("DELETE FROM %1 WHERE CLIENT_RECORD_ID = ?").arg(table));
            q.addBindValue(id);
            if (!q.exec()) std::abort();
        }
        for (const char* table : {"QX_CLIENT_AWAKE_TABLE", "QX_CLIENT_TABLE"}) {
            q.prepare(QStringLiteral("DELETE FROM %1 WHERE CLIENT_RECORD_ID = ?").arg(table));
            q.addBindValue(id);
            if (!q.exec()) std::abort();
        }
        bench::RunOrAbort(q, "COMMIT");
        const QDir store(g_store);
        for (const QString& f : files) QFile::remove(store.filePath(f));
        state.PauseTiming();
        CheckGone(state);
        state.ResumeTiming();
    }
}

TClientForm* g_form = nullptr;
bench::AnswerYes* g_answers = nullptr;

// The window's list read again with the client back in it, the client's
// row current.
void ListClientAgain(benchmark::State& state) {
    g_form->Query->CloseQuery();
    g_form->BuildQuery();
    if (!g_form->Query->Locate({QStringLiteral("CLIENT_RECORD_ID")}, {QString::fromLatin1(kClient)}))
        state.SkipWithError("the client is not listed");
}

void BM_ClientListDelete(benchmark::State& state) {
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PutClientBack();
        ListClientAgain(state);
        rows = g_form->DBGrid1->model()->rowCount();  // the rows the grid has fetched
        state.ResumeTiming();
        g_form->button_delete->trigger();
        state.PauseTiming();
        if (!g_answers->shown.isEmpty()) state.SkipWithError(qPrintable(g_answers->shown.join('|')));
        if (g_form->DBGrid1->model()->rowCount() != rows - 1) state.SkipWithError("the row is still in the grid");
        CheckGone(state);
        state.ResumeTiming();
    }
    state.counters["grid_rows"] = rows;
}

// The same hand-written statements as the cascade's baseline.
void BM_ClientListDelete_Baseline(benchmark::State& state) { BM_ClientDelete_Baseline(state); }

BENCHMARK(BM_ClientDelete)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_ClientDelete_Baseline)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_ClientListDelete)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_ClientListDelete_Baseline)->Unit(benchmark::kMillisecond)->Iterations(30);

struct Fixture {
    std::unique_ptr<bench::TempDatabase> database;
    std::unique_ptr<TClientForm> form;
    std::unique_ptr<QXFun::MessagePresenter> previous;
    ~Fixture() {
        form.reset();
        QXFun::SetMessagePresenter(std::move(previous));
    }
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterAllSchemas();
    return bench::Main<QApplication>(
        argc, argv,
        [] {
            auto f = std::make_shared<Fixture>();
            f->database = std::make_unique<bench::TempDatabase>(QString::fromLatin1(kDatabaseName));
            g_db = f->database.get();
            Fill(g_db->Db().Connection());
            g_store = bench::StoreBeside(*g_db);
            // The list window on the client's region, as a user has it.
            auto answers = std::make_unique<bench::AnswerYes>();
            g_answers = answers.get();
            f->previous = QXFun::SetMessagePresenter(std::move(answers));
            bench::ListWindowContext();
            f->form = bench::OpenListWindow<TClientForm>(0);
            g_form = f->form.get();
            QTreeWidgetItem* region = g_form->QXTreeView->topLevelItem(0)->child(0);
            if (!region) std::abort();
            g_form->QXTreeView->setCurrentItem(region);
            return f;
        },
        {{"BM_ClientDelete", bench::AtMost(1.5)}, {"BM_ClientListDelete", bench::AtMost(1.5)}});
}
