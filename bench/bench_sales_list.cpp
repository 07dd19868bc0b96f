// The sales list window on a large fixture (1,000,000 sales of 100,000
// clients in 200 regions of four levels, Chinese names), against bare Qt
// in the same run:
// - the window from its creation (the search answered "全部数据", the sort
//   by date chosen) to its first painted frame with its footer sums,
//   against a QMainWindow with a QTableView over QSqlQueryModel on the same
//   SELECT and ORDER BY, plus the footer totals by one hand-written SELECT;
// - a search (产品名称 and a date range) made with a second-level region
//   selected, the sort chosen again, to the repaint with its footer sums,
//   against the same parameterised SELECT in the bare view and its totals.
// The window reads its rows lazily; off the clock both sides are read to
// the end, so no read stays open into the next iteration.

#include "BenchSupport.h"
#include "ListWindowBench.h"

#include "app/AllSchemas.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/search/QXFindFormUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "sales/ClientEndproductFormUnit.h"
#include "sales/SalesListUnit.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidgetItem>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kClients = 100000;
constexpr int kSales = 1000000;
constexpr int kRegions = 200;

bench::TempDatabase* g_db = nullptr;
TClientEndproductForm* g_form = nullptr;
QTreeWidgetItem* g_secondLevel = nullptr;
TSqlCondition g_openStatement;
TSqlCondition g_searchStatement;
const QString kSearchProduct = QStringLiteral("笔记本7");
const QString kFrom = QStringLiteral("2020-03-01");
const QString kTo = QStringLiteral("2021-06-30");

void Fill(QSqlDatabase c) {
    QSqlQuery q(c);
    bench::RunOrAbort(q, "BEGIN");
    bench::RegionTree{kRegions, 4}.Fill(c);
    bench::RunOrAbort(
        q, QStringLiteral("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME, "
                          "CLIENT_RELATION_NAME, CLIENT_PHONE, CLIENT_ADD) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                          "SELECT i + 1 FROM n WHERE i < CLIENTS) SELECT 'K' || i, 'R' || printf('%04d', 1 + i % REGIONS), "
                          "printf('%06d', i), substr('张王李赵陈刘杨黄', 1 + i % 8, 1) || '氏商行' || i, "
                          "substr('张王李赵陈刘杨黄', 1 + (i / 8) % 8, 1) || '经理', '0571 8' || printf('%07d', i), "
                          "'浙江省杭州市文一路' || (i % 500) || '号' FROM n")
               .replace(QStringLiteral("CLIENTS"), QString::number(kClients))
               .replace(QStringLiteral("REGIONS"), QString::number(kRegions)));
    bench::RunOrAbort(q, "INSERT INTO BOM_ENDPRODUCT_TYPE_TABLE (ENDPRODUCT_TYPE_ID, ENDPRODUCT_TYPE_NAME, PRIOR_ID, "
                         "ORDER_ID) VALUES ('T01', '电脑', 'G001', 1)");
    // A third verified, half of those still owing.
    bench::RunOrAbort(
        q, QStringLiteral("INSERT INTO QX_CLIENT_BUY_TABLE (SELL_RECORD_ID, CLIENT_RECORD_ID, STATUS, SELL_DATE, "
                          "ENDPRODUCT_TYPE_ID, ENDPRODUCT_NAME, ENDPRODUCT_SELL_NUMBER, ENDPRODUCT_COST_PRICE, "
                          "ENDPRODUCT_SELL_PRICE, ENDPRODUCT_SELL_MONEY, ENDPRODUCT_KICKBACK_MONEY, "
                          "ENDPRODUCT_REAL_MONEY, ENDPRODUCT_PAY_MONEY, ENDPRODUCT_OWE_MONEY, SELL_ID, "
                          "SELL_EMPLOYEE_NAME, CREATE_NAME, CREATE_DATE) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                          "SELECT i + 1 FROM n WHERE i < SALES) SELECT 'S' || printf('%012d', i), 'K' || (1 + i % CLIENTS), "
                          "CASE WHEN i % 3 = 0 THEN '已审核' ELSE '未审核' END, date('2020-01-01', '+' || (i % 2000) "
                          "|| ' days'), 'T01', '笔记本' || (i % 50), 2, 80, 99.5, 199, 0, 199, CASE WHEN i % 6 = 0 "
                          "THEN 199 ELSE 100 END, CASE WHEN i % 6 = 0 THEN 0 ELSE 99 END, 'XS' || printf('%08d', i), "
                          "substr('张王李赵', 1 + i % 4, 1) || '五', '张三', '2026-10-01' FROM n")
            .replace(QStringLiteral("SALES"), QString::number(kSales))
            .replace(QStringLiteral("CLIENTS"), QString::number(kClients)));
    bench::RunOrAbort(q, "INSERT OR REPLACE INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
                         "DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) SELECT '0001', "
                         "P.COMPOSE_ID, P.PROGRAM_ID, '是', '是', '是', '是', '是', '是', '是' FROM SYS_PROGRAM_TABLE P "
                         "JOIN SYS_COMPOSE_TABLE C ON C.COMPOSE_ID = P.COMPOSE_ID WHERE C.COMPOSE_NAME = '客户服务管理' "
                         "AND P.PROGRAM_NAME = '产品销售资料管理'");
    bench::RunOrAbort(q, "COMMIT");
}

// The footer totals of a list statement by hand: its count and the sums of
// the summed columns over the same conditions.
TSqlCondition Totals(const TSqlCondition& statement) {
    // The outer FROM: the one before the sale rows, not the region name's.
    const int from = int(statement.text.indexOf(QStringLiteral(" FROM (SELECT ")));
    const int order = int(statement.text.lastIndexOf(QStringLiteral(" ORDER BY ")));
    return {QStringLiteral("SELECT COUNT(*), SUM(A.ENDPRODUCT_SELL_NUMBER), SUM(A.ENDPRODUCT_SELL_MONEY), "
                           "SUM(A.ENDPRODUCT_KICKBACK_MONEY), SUM(A.ENDPRODUCT_REAL_MONEY), SUM(A.ENDPRODUCT_PAY_MONEY), "
                           "SUM(A.ENDPRODUCT_OWE_MONEY)") +
                statement.text.mid(from, order - from),
            statement.params};
}

// The sums the grid's footer shows, computed and painted.
void PaintWithFooter(QWidget* w) {
    QCoreApplication::processEvents();
    w->grab();
}

void ReadToTheEnd(TClientEndproductForm* f) {
    f->Query->Last();
    f->Query->First();
}

std::unique_ptr<TClientEndproductForm> OpenList() {
    bench::WhenModal<TQXFindForm>([](TQXFindForm* find) { find->AllDataButton->click(); });
    bench::AnswerSort(0);
    std::unique_ptr<TClientEndproductForm> f(TForm::Create<TClientEndproductForm>());
    f->show();
    PaintWithFooter(f.get());
    return f;
}

// The bare side: the view over `statement`, the totals by hand, painted.
void MeasureBare(benchmark::State& state, const TSqlCondition& statement) {
    const TSqlCondition totals = Totals(statement);
    QString count;
    bench::MeasureBareListOpen(state, statement, g_db->Db().Connection(), [&] {
        QSqlQuery sums(g_db->Db().Connection());
        sums.prepare(totals.text);
        for (const QVariant& v : totals.params) sums.addBindValue(v);
        if (!sums.exec() || !sums.next()) state.SkipWithError("totals failed");
        count = sums.value(0).toString();
    });
    if (count.toDouble() != state.counters["rows"]) state.SkipWithError("totals and rows differ");
}

void BM_OpenList(benchmark::State& state) {
    int rows = 0;
    for (auto _ : state) {
        auto f = OpenList();
        state.PauseTiming();
        ReadToTheEnd(f.get());
        rows = f->Query->RecordCount();
        f.reset();
        bench::Settle();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

void BM_OpenList_Baseline(benchmark::State& state) { MeasureBare(state, g_openStatement); }

// The search window answered with the product and the date range, the sort
// question with the date.
void AnswerSearch() {
    bench::WhenModal<TQXFindForm>([](TQXFindForm* find) {
        while (!find->Lines.isEmpty()) {
            find->ListBox1->item(0)->setSelected(true);
            find->ClearButtonClick();
        }
        auto line = [find](const char* field, const char* relation, const QString& value) {
            if (!find->Lines.isEmpty()) find->AndButton->setChecked(true);
            find->ComboBox1->setCurrentIndex(find->ComboBox1->findText(QString::fromUtf8(field)));
            find->ComboBox2->setCurrentIndex(find->ComboBox2->findText(QString::fromUtf8(relation)));
            find->DateEdit->setText(value);
            find->DownButton->click();
        };
        line("产品名称", "等于", kSearchProduct);
        line("销售日期", "大于等于", kFrom);
        line("销售日期", "小于等于", kTo);
        bench::AnswerSort(0);
        find->SureButton->click();
    });
}

void BM_Search(benchmark::State& state) {
    int rows = 0;
    for (auto _ : state) {
        AnswerSearch();
        g_form->button_findClick();
        PaintWithFooter(g_form);
        state.PauseTiming();
        ReadToTheEnd(g_form);
        rows = g_form->Query->RecordCount();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

void BM_Search_Baseline(benchmark::State& state) { MeasureBare(state, g_searchStatement); }

BENCHMARK(BM_OpenList)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenList_Baseline)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Search)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Search_Baseline)->Unit(benchmark::kMillisecond)->Iterations(10);

struct Fixture {
    std::unique_ptr<bench::TempDatabase> database;
    std::unique_ptr<TClientEndproductForm> form;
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
            bench::ListWindowContext();
            RunContext.DateDescending = true;
            f->form = OpenList();
            g_form = f->form.get();
            g_openStatement = SalesList::BuildQuery(SalesList::SaleSource(g_form->Descriptions()),
                                                    {QStringLiteral("G001"), {}, false, {}, g_form->SortText()},
                                                    [] { return QString(); })
                                  .Statement;
            ReadToTheEnd(g_form);
            // A second-level region selected, then the search: over every
            // region by the list's rule.
            QTreeWidgetItem* top = g_form->QXTreeView->topLevelItem(0);
            top->setExpanded(true);
            top->child(0)->setExpanded(true);
            g_secondLevel = top->child(0)->child(0);
            g_form->QXTreeView->setCurrentItem(g_secondLevel);
            AnswerSearch();
            g_form->button_findClick();
            g_searchStatement = SalesList::BuildQuery(SalesList::SaleSource(g_form->Descriptions()),
                                                      {g_form->NodeId(), {}, false, g_form->SearchCondition(),
                                                       g_form->SortText()},
                                                      [] { return QString(); })
                                    .Statement;
            ReadToTheEnd(g_form);
            std::printf("order%s; %d rows opened, %d found by \"%s\"\n", qPrintable(g_form->SortText()),
                        kSales, static_cast<int>(g_form->Query->RecordCount()),
                        qPrintable(g_form->Label_Condition->text()));
            return f;
        },
        {{"BM_OpenList", bench::AtMost(1.5)}, {"BM_Search", bench::AtMost(1.5)}});
}
