// The product list on 100,000 products with Chinese names over 500 types in
// four levels, the cost right on, against bare Qt in the same run:
// - the window opened (tree, list with type names, stock values, count and
//   three sums) to its first painted frame, against a QMainWindow with a
//   QTableView over QSqlQueryModel on the same SELECT and ORDER BY;
// - a second-level type selected under a search ("产品名称" like a word),
//   against the same statement, its values bound, in the bare view.

#include "BenchSupport.h"
#include "ListWindowBench.h"

#include "app/AllSchemas.h"
#include "catalogue/CatalogueListFormUnit.h"
#include "core/DMUnit.h"
#include "core/RunContext.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/trees/QXTreeViewUnit.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTreeWidgetItemIterator>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kProducts = 100000;
// 5 first-level types, 5 below each, 4 below each of those, and the other
// 375 below the 100 third-level ones: 500 types.
constexpr int kTypes = 500;

bench::TempDatabase* g_db = nullptr;
QString g_openSql;
TSqlCondition g_searchSql;
const QString kSecondLevel = QStringLiteral("T011");
const TSqlCondition kSearch{QStringLiteral("(ENDPRODUCT_NAME LIKE ?)"), {QStringLiteral("%笔记本%")}};

QString TypeId(int i) { return QStringLiteral("T%1").arg(i, 3, 10, QLatin1Char('0')); }

QString ParentOf(int i) {
    if (i <= 5) return QStringLiteral("G001");
    if (i <= 30) return TypeId((i - 6) / 5 + 1);
    if (i <= 130) return TypeId(6 + (i - 31) / 4);
    return TypeId(31 + (i - 131) % 100);
}

void Fill(QSqlDatabase c) {
    QSqlQuery q(c);
    q.exec("BEGIN");
    q.exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DELETE_RIGHT, "
           "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES "
           "('0001', 3, 2, '是', '是', '是', '是', '是', '是', '是')");
    QSqlQuery t(c);
    t.prepare("INSERT INTO BOM_ENDPRODUCT_TYPE_TABLE (ENDPRODUCT_TYPE_ID, PRIOR_ID, ENDPRODUCT_TYPE_NAME, ORDER_ID) "
              "VALUES (?, ?, ?, ?)");
    QHash<QString, int> next;
    for (int i = 1; i <= kTypes; ++i) {
        const QString parent = ParentOf(i);
        t.addBindValue(TypeId(i));
        t.addBindValue(parent);
        t.addBindValue(QStringLiteral("产品类别%1").arg(i));
        t.addBindValue(++next[parent]);
        t.exec();
    }
    const char* const words[] = {"笔记本", "台式机", "打印机", "显示器", "路由器", "扫描仪", "投影仪", "服务器"};
    QSqlQuery p(c);
    p.prepare("INSERT INTO BOM_ENDPRODUCT_TABLE (ENDPRODUCT_RECORD_ID, ENDPRODUCT_TYPE_ID, ENDPRODUCT_NAME, "
              "ENDPRODUCT_STORE_NUMBER, COST_PRICE, SELL_PRICE, CREATE_NAME, CREATE_DATE) "
              "VALUES (?, ?, ?, ?, ?, ?, '张三', '2026-10-01')");
    for (int i = 1; i <= kProducts; ++i) {
        p.addBindValue(QStringLiteral("C%1").arg(i, 12, 10, QLatin1Char('0')));
        // Products hang on the types of the third and fourth levels.
        p.addBindValue(TypeId(31 + i % (kTypes - 30)));
        p.addBindValue(QString::fromUtf8(words[i % 8]) + QStringLiteral("型号%1").arg(i, 6, 10, QLatin1Char('0')));
        p.addBindValue(i % 50);
        p.addBindValue((i * 37) % 100000 / 100.0);
        p.addBindValue((i * 53) % 100000 / 100.0);
        p.exec();
    }
    q.exec("COMMIT");
}

// The list window with the search a confirmed search dialog leaves.
class TBenchProductForm : public TEndProductForm {
public:
    void SearchOn(const QString& node, const TSqlCondition& search) {
        m_search = search;
        auto find = [this](const QString& id) -> QTreeWidgetItem* {
            for (QTreeWidgetItemIterator it(QXTreeView); *it; ++it)
                if (QXTreeView->GetNodeId(*it) == id) return *it;
            return nullptr;
        };
        // The second level shows once its first-level parent is open.
        if (QTreeWidgetItem* parent = find(QStringLiteral("T002"))) parent->setExpanded(true);
        QXTreeView->setCurrentItem(find(node));
    }
};

std::unique_ptr<TBenchProductForm> OpenList() {
    std::unique_ptr<TBenchProductForm> f(TForm::Create<TBenchProductForm>());
    f->show();
    f->grab();
    return f;
}

void BM_OpenEndProductForm(benchmark::State& state) { bench::MeasureListOpen(state, &OpenList); }

void BM_OpenEndProductForm_Baseline(benchmark::State& state) {
    bench::MeasureBareListOpen(state, {g_openSql, {}}, g_db->Db().Connection());
}

void BM_SearchSecondLevel(benchmark::State& state) {
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto f = OpenList();
        bench::Settle();
        state.ResumeTiming();
        f->SearchOn(kSecondLevel, kSearch);
        f->grab();
        state.PauseTiming();
        rows = f->Query->RecordCount();
        f.reset();
        bench::Settle();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

void BM_SearchSecondLevel_Baseline(benchmark::State& state) {
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QSqlQueryModel* model = nullptr;
        auto w = bench::BareListWindow(model);
        w->show();
        w->grab();
        state.ResumeTiming();
        QSqlQuery q(g_db->Db().Connection());
        q.prepare(g_searchSql.text);
        for (const QVariant& v : g_searchSql.params) q.addBindValue(v);
        q.exec();
        model->setQuery(std::move(q));
        w->grab();
        state.PauseTiming();
        while (model->canFetchMore()) model->fetchMore();
        rows = model->rowCount();
        w.reset();
        bench::Settle();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

BENCHMARK(BM_OpenEndProductForm)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OpenEndProductForm_Baseline)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SearchSecondLevel)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SearchSecondLevel_Baseline)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterAllSchemas();
    return bench::Main<QApplication>(
        argc, argv,
        [] {
            auto db = std::make_shared<bench::TempDatabase>(QString::fromLatin1(kDatabaseName));
            g_db = db.get();
            Fill(g_db->Db().Connection());
            bench::ListWindowContext();
            g_openSql = OpenList()->Query->SQLText();
            g_searchSql = CatalogueList::Statement(CatalogueProfiles::Endproduct(), kSecondLevel, kSearch);
            bench::Settle();
            return db;
        },
        {{"BM_OpenEndProductForm", bench::AtMost(1.5)}, {"BM_SearchSecondLevel", bench::AtMost(1.5)}});
}
