// The client list on a large fixture (100,000 clients with Chinese names
// over 200 regions in four levels, the seeded field configuration), against
// bare Qt in the same run:
// - the window opened (created, shown, the first tree level loaded, the
//   sort question answered, the list read, the footer summed) to its first
//   painted frame, against a QMainWindow with a QTableView over
//   QSqlQueryModel on the same SELECT and ORDER BY;
// - a search through the window's find command below a second-level
//   region, the dialog's answers scripted ("客户名称" 相似 a surname, "邮编"
//   等于 a postcode), to the first painted frame, against the same
//   parameterised SELECT written by hand in the bare view.

#include "BenchSupport.h"
#include "ListWindowBench.h"

#include "app/AllSchemas.h"
#include "clients/ClientFormUnit.h"
#include "core/DMUnit.h"
#include "core/RunContext.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/search/QXFindFormUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/trees/QXTreeViewUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kClients = 100000;
// Region i hangs below (i - 1) / 4: four levels for 200.
const bench::RegionTree kRegions{200, 4};
constexpr int kSearchRegion = 5;  // second level: 21-24 below it, 85-100 below those
const char* const kSurnames[] = {"张", "王", "李", "赵", "陈", "刘", "杨", "黄"};
const char* const kGiven[] = {"伟", "芳", "娜", "敏", "静", "磊", "洋", "勇", "艳", "军"};

bench::TempDatabase* g_db = nullptr;
QString g_listSql;  // the window's statement, as it opened

QString Postcode(int i) { return QStringLiteral("3100%1").arg(i % 10, 2, 10, QLatin1Char('0')); }

void Fill(QSqlDatabase c) {
    QSqlQuery q(c);
    q.exec("BEGIN");
    kRegions.Fill(c);
    QSqlQuery client(c);
    client.prepare("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME, "
                   "CLIENT_RELATION_NAME, CLIENT_PHONE, CLIENT_PHONE_NEW, TEXT_FIELD4, TEXT_FIELD1, "
                   "CLIENT_EMPLOYEE_NAME, CLIENT_ADD, CLIENT_KICKBACK_MONEY, CLIENT_REAL_MONEY, CLIENT_PAY_MONEY, "
                   "CLIENT_OWE_MONEY, CREATE_NAME, CREATE_DATE) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '张三', '2026-10-01')");
    for (int i = 1; i <= kClients; ++i) {
        // The surname and the postcode vary apart from the region.
        const QString name = QString::fromUtf8(kSurnames[(i / 7) % 8]) + QString::fromUtf8(kGiven[i % 10]) +
                             QString::fromUtf8(kGiven[(i / 10) % 10]) + QStringLiteral("商行");
        const QString phone = QStringLiteral("0571 8%1").arg(i, 7, 10, QLatin1Char('0'));
        const double real = (i * 37) % 100000 / 100.0;
        const double paid = i % 3 ? real : real / 2;
        client.addBindValue(QStringLiteral("K%1").arg(i, 11, 10, QLatin1Char('0')));
        client.addBindValue(bench::RegionTree::Id(1 + i % kRegions.count));
        client.addBindValue(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
        client.addBindValue(name);
        client.addBindValue(QString::fromUtf8(kSurnames[i % 8]) + QStringLiteral("经理"));
        client.addBindValue(phone);
        client.addBindValue(QLatin1Char(' ') + phone + QLatin1Char(' '));
        client.addBindValue(Postcode(i / 3));
        client.addBindValue(i % 2 ? QStringLiteral("零售") : QStringLiteral("批发"));
        client.addBindValue(QString::fromUtf8(kSurnames[(i / 3) % 8]) + QStringLiteral("明"));
        client.addBindValue(QStringLiteral("浙江省杭州市文一路%1号").arg(i % 500));
        client.addBindValue(0.0);
        client.addBindValue(real);
        client.addBindValue(paid);
        client.addBindValue(real - paid);
        client.exec();
    }
    q.exec("COMMIT");
}

std::unique_ptr<TClientForm> OpenList() {
    // "按客户名称排序"
    return bench::OpenListWindow<TClientForm>(1);
}

void BM_OpenClientForm(benchmark::State& state) { bench::MeasureListOpen(state, &OpenList); }

void BM_OpenClientForm_Baseline(benchmark::State& state) {
    bench::MeasureBareListOpen(state, {g_listSql, {}}, g_db->Db().Connection());
}

TClientForm* g_form = nullptr;

// One search by the window's find command, the dialog answered as a user
// would.
void SearchInWindow() {
    bench::AnswerFind({{"客户名称", "相似", QStringLiteral("张")}, {"邮编", "等于", Postcode(4)}},
                      [] { bench::AnswerSort(1); });
    g_form->button_findClick();
    g_form->grab();
}

void BM_SearchClientForm(benchmark::State& state) {
    for (auto _ : state) SearchInWindow();
    state.counters["rows"] = g_form->Query->RecordCount();
}

void BM_SearchClientForm_Baseline(benchmark::State& state) {
    QSqlQueryModel* model = nullptr;
    auto w = bench::BareListWindow(model);
    w->show();
    const QVariantList ids = kRegions.AndBelow(kSearchRegion);
    QStringList marks;
    for (qsizetype i = 1; i < ids.size(); ++i) marks << QStringLiteral("?");
    const QString sql =
        QStringLiteral("SELECT C.*, R.CLIENT_REGION_NAME FROM QX_CLIENT_TABLE C LEFT JOIN QX_CLIENT_REGION_TABLE R "
                       "ON R.CLIENT_REGION_ID = C.CLIENT_REGION_ID WHERE (C.CLIENT_NAME LIKE ? AND C.TEXT_FIELD4 = ?) "
                       "AND (C.CLIENT_REGION_ID = ? OR C.CLIENT_REGION_ID IN (%1)) ORDER BY C.CLIENT_NAME")
            .arg(marks.join(QLatin1Char(',')));
    for (auto _ : state) {
        QSqlQuery q(g_db->Db().Connection());
        q.prepare(sql);
        q.addBindValue(QStringLiteral("%张%"));
        q.addBindValue(Postcode(4));
        for (const QVariant& id : ids) q.addBindValue(id);
        q.exec();
        model->setQuery(std::move(q));
        w->grab();
    }
    while (model->canFetchMore()) model->fetchMore();
    state.counters["rows"] = model->rowCount();
}

BENCHMARK(BM_OpenClientForm)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OpenClientForm_Baseline)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SearchClientForm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchClientForm_Baseline)->Unit(benchmark::kMillisecond);

struct Fixture {
    std::unique_ptr<bench::TempDatabase> database;
    std::unique_ptr<TClientForm> form;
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
            g_listSql = OpenList()->Query->SQLText();
            bench::Settle();
            // The search runs in a window of its own, the region selected.
            f->form = OpenList();
            g_form = f->form.get();
            QTreeWidgetItem* top = g_form->QXTreeView->topLevelItem(0);
            top->child(0)->setExpanded(true);
            g_form->QXTreeView->setCurrentItem(top->child(0)->child(0));
            std::printf("search region %s, %d rows in the window\n", qPrintable(g_form->NodeId()),
                        static_cast<int>(g_form->Query->RecordCount()));
            return f;
        },
        {{"BM_OpenClientForm", bench::AtMost(1.5)}, {"BM_SearchClientForm", bench::AtMost(1.5)}});
}
