// The sales of one client on a large fixture: 1,000,000 sales, 5,000 of
// them the client's, against bare Qt in the same run:
// - the window from the client list's "客户购买商品资料" to its first
//   painted frame (header, grid, footer sums), against a QTableView over
//   QSqlQueryModel on the same SELECT and ORDER BY;
// - one of the client's sales with 200 accessory lines and 100 documents
//   (their files in the store) deleted by "删除[F7]" with the question
//   answered Yes until its row has left the grid, against the same
//   statements by hand in one transaction, the files removed after the
//   commit.
// Each delete iteration, on both sides, puts the sale, its rows and its
// files back first and shows the sale in the window, off the clock.
#include "BenchSupport.h"
#include "ListWindowBench.h"

#include "app/AllSchemas.h"
#include "clients/ClientFormUnit.h"
#include "clients/ClientQueryUnit.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RunContext.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "sales/SaleRecord.h"
#include "sales/SelectClientSellEndProductFormUnit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kClients = 20000;
constexpr int kSales = 1000000;
constexpr int kClientSales = 5000;
constexpr int kLines = 200;
constexpr int kDocuments = 100;
const char* const kClient = "KBENCH";
const char* const kRegion = "RBENCH";
const char* const kSale = "SDEL";

bench::TempDatabase* g_db = nullptr;
QString g_store;
TClientForm* g_list = nullptr;
bench::AnswerYes* g_answers = nullptr;

void Fill(QSqlDatabase c) {
    QSqlQuery q(c);
    bench::RunOrAbort(q, "BEGIN");
    bench::RunOrAbort(q, QStringLiteral("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, "
                                        "CLIENT_NAME) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                        "WHERE i < %1) SELECT 'K' || i, 'G001', 'N' || i, '客户' || i FROM n")
                             .arg(kClients));
    bench::RunOrAbort(q, QStringLiteral("INSERT INTO QX_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, "
                                        "CLIENT_REGION_NAME, ORDER_ID) VALUES ('%1', 'G001', '东区', 1)")
                             .arg(QLatin1String(kRegion)));
    bench::RunOrAbort(q, QStringLiteral("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, "
                                        "CLIENT_NAME) VALUES ('%1', '%2', '999999', '测试客户')")
                             .arg(QLatin1String(kClient), QLatin1String(kRegion)));
    bench::RunOrAbort(q, "INSERT INTO BOM_ENDPRODUCT_TYPE_TABLE (ENDPRODUCT_TYPE_ID, ENDPRODUCT_TYPE_NAME, PRIOR_ID, "
                         "ORDER_ID) VALUES ('T01', '电脑', 'G001', 1)");
    // Every client's sales, the bench client's every 200th; a third verified
    // and owing.
    bench::RunOrAbort(
        q, QStringLiteral("INSERT INTO QX_CLIENT_BUY_TABLE (SELL_RECORD_ID, CLIENT_RECORD_ID, STATUS, SELL_DATE, "
                          "ENDPRODUCT_TYPE_ID, ENDPRODUCT_NAME, ENDPRODUCT_SELL_NUMBER, ENDPRODUCT_SELL_PRICE, "
                          "ENDPRODUCT_SELL_MONEY, ENDPRODUCT_REAL_MONEY, ENDPRODUCT_PAY_MONEY, ENDPRODUCT_OWE_MONEY, "
                          "SELL_EMPLOYEE_NAME) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                          "%1) SELECT 'S' || i, CASE WHEN i % %2 = 0 THEN '%3' ELSE 'K' || (1 + i % %4) END, "
                          "CASE WHEN i % 3 = 0 THEN '已审核' ELSE '未审核' END, date('2020-01-01', '+' || (i % 2000) || "
                          "' days'), 'T01', '笔记本' || (i % 50), 2, 99.5, 199, 199, 100, 99, '王五' FROM n")
            .arg(kSales)
            .arg(kSales / kClientSales)
            .arg(QLatin1String(kClient))
            .arg(kClients));
    bench::RunOrAbort(q, "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DELETE_RIGHT, "
                         "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES ('0001', 1, 1, '是', '是', '是', "
                         "'是', '是', '是', '是')");
    bench::RunOrAbort(q, "INSERT OR REPLACE INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
                         "DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) SELECT '0001', "
                         "P.COMPOSE_ID, P.PROGRAM_ID, '是', '是', '是', '是', '是', '是', '是' FROM SYS_PROGRAM_TABLE P "
                         "JOIN SYS_COMPOSE_TABLE C ON C.COMPOSE_ID = P.COMPOSE_ID WHERE C.COMPOSE_NAME = '客户服务管理' "
                         "AND P.PROGRAM_NAME = '产品销售资料管理'");
    bench::RunOrAbort(q, "COMMIT");
}

QString DocumentId(int i) { return QStringLiteral("E%1").arg(i, 12, 10, QChar('0')); }

// The sale to delete with its lines, documents and files.
void PutSaleBack() {
    QSqlDatabase c = g_db->Db().Connection();
    QSqlQuery q(c);
    bench::RunOrAbort(q, "BEGIN");
    bench::InsertRows(c, "INSERT INTO QX_CLIENT_BUY_TABLE (SELL_RECORD_ID, CLIENT_RECORD_ID, STATUS, SELL_DATE, "
                         "ENDPRODUCT_TYPE_ID, ENDPRODUCT_NAME) VALUES (?, ?, '未审核', '2019-12-31', 'T01', '删除的')",
                      1, [](int) { return QVariantList{QString::fromLatin1(kSale), QString::fromLatin1(kClient)}; });
    bench::InsertRows(c, "INSERT INTO QX_CLIENT_BUY_ADJUNCT_TABLE (SELL_RECORD_ID, ADJUNCT_ORDER, ADJUNCT_NAME) "
                         "VALUES (?, ?, '配件')",
                      kLines, [](int i) { return QVariantList{QString::fromLatin1(kSale), i + 1}; });
    bench::InsertRows(c, "INSERT INTO QX_CLIENT_BUY_MASTER_FILE_TABLE (FILE_RECORD_ID, SELL_RECORD_ID, FILE_TITLE_NAME, "
                         "FILE_ORDER) VALUES (?, ?, '合同.doc', ?)",
                      kDocuments, [](int i) { return QVariantList{DocumentId(i), QString::fromLatin1(kSale), i + 1}; });
    bench::RunOrAbort(q, "COMMIT");
    bench::WriteStoredFiles(g_store, kDocuments, DocumentId);
}

void CheckGone(benchmark::State& state) {
    if (!QDir(g_store).isEmpty()) state.SkipWithError("files left in the store");
    QSqlQuery q(g_db->Db().Connection());
    if (!q.exec("SELECT COUNT(*) FROM QX_CLIENT_BUY_ADJUNCT_TABLE") || !q.next() || q.value(0).toInt() != 0)
        state.SkipWithError("lines left");
}

void BM_OpenClientSales(benchmark::State& state) {
    int rows = 0;
    for (auto _ : state) {
        bench::WhenModal<TSelectClientSellEndProductForm>([&](TSelectClientSellEndProductForm* f) {
            f->grab();
            state.PauseTiming();
            rows = f->Query->RecordCount();
            f->button_close->click();
        });
        g_list->SpeedButton2->click();
        bench::Settle();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

void BM_OpenClientSales_Baseline(benchmark::State& state) {
    bench::MeasureBareListOpen(state, SaleRecord::ClientSales(QString::fromLatin1(kClient)), g_db->Db().Connection());
}

// The window over the client, shown as the list's button shows it, for
// the delete; the list's query on its money statements meanwhile.
struct OpenWindow {
    db::UpdateSql money;
    std::unique_ptr<TSelectClientSellEndProductForm> form;
    OpenWindow() {
        SetClientMoneyStatements(&money);
        g_list->Query->SetUpdateObject(&money);
        form.reset(TForm::Create<TSelectClientSellEndProductForm>(g_list));
        form->ClientQuery = g_list->Query;
        form->ClientMoneyUpdate = &money;
        form->GroupCaption = QStringLiteral("客户服务管理");
        form->ProgramCaption = QStringLiteral("产品销售资料管理");
        form->LoadSales();
        form->show();
    }
};
OpenWindow* g_window = nullptr;

// The sale back, listed and current in the window as the user sees it
// before the key: painted, its footer totals counted. Both sides start
// from it, so both find the database and its pages in the same state.
void ShowSaleBeforeTheDelete(benchmark::State& state) {
    TSelectClientSellEndProductForm* f = g_window->form.get();
    PutSaleBack();
    f->LoadSales();
    if (!f->Query->Locate({QStringLiteral("SELL_RECORD_ID")}, {QString::fromLatin1(kSale)}))
        state.SkipWithError("the sale is not listed");
    bench::Settle();
}

void BM_DeleteSale(benchmark::State& state) {
    TSelectClientSellEndProductForm* f = g_window->form.get();
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ShowSaleBeforeTheDelete(state);
        rows = f->DBGrid->model()->rowCount();
        state.ResumeTiming();
        f->button_delete->click();
        state.PauseTiming();
        if (!g_answers->shown.isEmpty()) state.SkipWithError(qPrintable(g_answers->shown.join('|')));
        if (f->DBGrid->model()->rowCount() != rows - 1) state.SkipWithError("the row is still in the grid");
        CheckGone(state);
        state.ResumeTiming();
    }
    state.counters["grid_rows"] = rows;
}

// The same statements by hand: the payment count, the lines, the files of
// the sale's and of orphan document rows, the document rows, the sale, the
// commit, then the files.
void BM_DeleteSale_Baseline(benchmark::State& state) {
    const QString id = QString::fromLatin1(kSale);
    for (auto _ : state) {
        state.PauseTiming();
        ShowSaleBeforeTheDelete(state);
        state.ResumeTiming();
        QSqlDatabase c = g_db->Db().Connection();
        QSqlQuery q(c);
        q.setForwardOnly(true);
        bench::RunOrAbort(q, "BEGIN IMMEDIATE");
        auto bound = [&](const QString& sql) {
            q.prepare(sql);
            q.addBindValue(id);
            if (!q.exec()) std::abort();
        };
        bound(QStringLiteral("SELECT COUNT(SELL_RECORD_ID) FROM QX_CLIENT_PAY_MONEY_TABLE WHERE SELL_RECORD_ID = ?"));
        if (!q.next() || q.value(0).toInt() != 0) std::abort();
        bound(QStringLiteral("DELETE FROM QX_CLIENT_BUY_ADJUNCT_TABLE WHERE SELL_RECORD_ID = ?"));
        bound(QStringLiteral("SELECT f.FILE_RECORD_ID FROM QX_CLIENT_BUY_MASTER_FILE_TABLE f WHERE "
                             "COALESCE(f.FILE_TITLE_NAME, '') <> '' AND (f.SELL_RECORD_ID = ? OR NOT EXISTS "
                             "(SELECT 1 FROM QX_CLIENT_BUY_TABLE s WHERE s.SELL_RECORD_ID = f.SELL_RECORD_ID))"));
        QStringList files;
        while (q.next()) files << q.value(0).toString();
        bound(QStringLiteral("DELETE FROM QX_CLIENT_BUY_MASTER_FILE_TABLE WHERE SELL_RECORD_ID = ?"));
        bound(QStringLiteral("DELETE FROM QX_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = ?"));
        bench::RunOrAbort(q, "COMMIT");
        const QDir store(g_store);
        for (const QString& f : files) QFile::remove(store.filePath(f));
        state.PauseTiming();
        CheckGone(state);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_OpenClientSales)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OpenClientSales_Baseline)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DeleteSale)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_DeleteSale_Baseline)->Unit(benchmark::kMillisecond)->Iterations(20);

struct Fixture {
    std::unique_ptr<bench::TempDatabase> database;
    std::unique_ptr<TClientForm> list;
    std::unique_ptr<OpenWindow> window;
    std::unique_ptr<QXFun::MessagePresenter> previous;
    ~Fixture() {
        window.reset();
        list.reset();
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
            auto answers = std::make_unique<bench::AnswerYes>();
            g_answers = answers.get();
            f->previous = QXFun::SetMessagePresenter(std::move(answers));
            bench::ListWindowContext();
            RegisterSaleOpeners();
            // The list on the bench client's region, the client current.
            f->list = bench::OpenListWindow<TClientForm>(0);
            g_list = f->list.get();
            QTreeWidgetItem* region = g_list->QXTreeView->topLevelItem(0)->child(0);
            if (!region) std::abort();
            g_list->QXTreeView->setCurrentItem(region);
            if (!g_list->Query->Locate({QStringLiteral("CLIENT_RECORD_ID")}, {QString::fromLatin1(kClient)})) std::abort();
            f->window = std::make_unique<OpenWindow>();
            g_window = f->window.get();
            return f;
        },
        {{"BM_OpenClientSales", bench::AtMost(1.5)}, {"BM_DeleteSale", bench::AtMost(1.5)}});
}
