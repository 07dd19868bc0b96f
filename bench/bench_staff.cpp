// The staff windows on a large fixture (20,000 employees with Chinese names,
// 2,000 departments in five levels), against bare Qt in the same run:
// - the employee register opened (tree, sort question answered, list,
//   footer) to its first painted frame, against a QMainWindow with a
//   QTableView over QSqlQueryModel on the same SELECT and ORDER BY;
// - every node of the department window's tree opened through the window's
//   own expanding handler (a child statement per node, a count per child),
//   against one WITH RECURSIVE read into the same QTreeWidget items.

#include "BenchSupport.h"
#include "ListWindowBench.h"
#include "TreeBench.h"

#include "app/AllSchemas.h"
#include "core/DMUnit.h"
#include "core/RunContext.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "staff/DeptFormUnit.h"
#include "staff/EmployeeFormUnit.h"

#include <QApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kEmployees = 20000;
constexpr int kDepartments = 2000;
constexpr int kFanOut = 5;  // department i hangs below (i - 1) / 5: five levels for 2,000

bench::TempDatabase* g_db = nullptr;
QString g_listSql;  // the register's statement, as it opened

QString DeptId(int i) { return QStringLiteral("D%1").arg(i, 5, 10, QLatin1Char('0')); }

void Fill(QSqlDatabase c) {
    QSqlQuery q(c);
    q.exec("BEGIN");
    q.exec("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME, ORDER_ID) VALUES "
           "('G001', 'G002', '示例公司', 1)");
    QSqlQuery dept(c);
    dept.prepare("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME, ORDER_ID, COMPANY_PHONE) "
                 "VALUES (?, ?, ?, ?, ?)");
    for (int i = 1; i <= kDepartments; ++i) {
        dept.addBindValue(DeptId(i));
        dept.addBindValue(i <= kFanOut ? QStringLiteral("G001") : DeptId((i - 1) / kFanOut));
        dept.addBindValue(QStringLiteral("部门%1").arg(i));
        dept.addBindValue((i - 1) % kFanOut + 1);
        dept.addBindValue(QStringLiteral("010-%1").arg(60000000 + i));
        dept.exec();
    }
    const char* const surnames[] = {"张", "王", "李", "赵", "陈", "刘", "杨", "黄"};
    const char* const given[] = {"伟", "芳", "娜", "敏", "静", "磊", "洋", "勇", "艳", "军"};
    QSqlQuery e(c);
    e.prepare("INSERT INTO QX_EMPLOYEE_TABLE (EMPLOYEE_RECORD_ID, COMPANY_ID, EMPLOYEE_ID, EMPLOYEE_NAME, "
              "EMPLOYEE_TEXT_FIELD1, EMPLOYEE_DATE_FIELD1, EMPLOYEE_TEXT_FIELD6, EMPLOYEE_NUMBER_FIELD1, "
              "EMPLOYEE_NUMBER_FIELD2, EMPLOYEE_ORDER_ID, CREATE_NAME, CREATE_DATE) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '张三', '2026-10-01')");
    const QDate first(1960, 1, 1);
    for (int i = 1; i <= kEmployees; ++i) {
        e.addBindValue(QStringLiteral("E%1").arg(i, 11, 10, QLatin1Char('0')));
        e.addBindValue(i % 10 == 0 ? QStringLiteral("G001") : DeptId(1 + i % kDepartments));
        e.addBindValue(QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')));
        e.addBindValue(QString::fromUtf8(surnames[i % 8]) + QString::fromUtf8(given[i % 10]) +
                       QString::fromUtf8(given[(i / 10) % 10]));
        e.addBindValue(i % 2 ? QStringLiteral("男") : QStringLiteral("女"));
        e.addBindValue(first.addDays(i % 15000).toString("yyyy-MM-dd"));
        e.addBindValue(QStringLiteral("1380000%1").arg(i, 4, 10, QLatin1Char('0')));
        e.addBindValue((i * 37) % 100000 / 100.0);
        e.addBindValue((i * 53) % 100000 / 100.0);
        e.addBindValue(QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')));
        e.exec();
    }
    q.exec("COMMIT");
}

std::unique_ptr<TEmployeeForm> OpenRegister() {
    // "按员工编号排序"
    return bench::OpenListWindow<TEmployeeForm>(1);
}

void BM_OpenEmployeeForm(benchmark::State& state) {
    int rows = 0;
    for (auto _ : state) {
        auto f = OpenRegister();
        state.PauseTiming();
        rows = f->DBGrid1->model()->rowCount();
        f.reset();
        bench::Settle();
        state.ResumeTiming();
    }
    state.counters["rows shown"] = rows;
}

void BM_OpenEmployeeForm_Baseline(benchmark::State& state) {
    int rows = 0;
    for (auto _ : state) {
        QSqlQueryModel* model = nullptr;
        auto w = bench::BareListWindow(model);
        model->setQuery(g_listSql, g_db->Db().Connection());
        w->show();
        w->grab();
        state.PauseTiming();
        rows = model->rowCount();
        w.reset();
        bench::Settle();
        state.ResumeTiming();
    }
    state.counters["rows shown"] = rows;
}

TDeptForm* g_dept = nullptr;

void BM_ExpandDeptTree(benchmark::State& state) {
    int nodes = 0;
    for (auto _ : state) nodes = bench::OpenEveryNode(*g_dept->QXTreeView);
    state.counters["nodes"] = nodes;
}

void BM_ExpandDeptTree_Baseline(benchmark::State& state) {
    int nodes = 0;
    for (auto _ : state)
        nodes = bench::ReadTreeAtOnce(g_db->Db().Connection(), QStringLiteral("SYS_COMPANY_TABLE"),
                                      QStringLiteral("COMPANY_ID"), QStringLiteral("COMPANY_NAME"),
                                      QStringLiteral("示例公司"));
    state.counters["nodes"] = nodes;
}

BENCHMARK(BM_OpenEmployeeForm)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_OpenEmployeeForm_Baseline)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ExpandDeptTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandDeptTree_Baseline)->Unit(benchmark::kMillisecond);

struct Fixture {
    std::unique_ptr<bench::TempDatabase> database;
    std::unique_ptr<TDeptForm> dept;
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
            // The first opening seeds the field configuration and gives the
            // statement the baseline runs.
            g_listSql = OpenRegister()->Query->SQLText();
            bench::Settle();
            f->dept.reset(TForm::Create<TDeptForm>());
            g_dept = f->dept.get();
            return f;
        },
        {{"BM_OpenEmployeeForm", bench::AtMost(1.5)}, {"BM_ExpandDeptTree", bench::AtMost(5.0)}});
}
