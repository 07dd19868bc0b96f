// The gift windows against bare Qt in the same run:
// - the gift picker over a catalogue of 10,000 gifts: its filter refreshed
//   and painted, against a bare QTableView over QSqlQueryModel on the same
//   bound SELECT;
// - the gift register over 100,000 gift records of 50,000 clients in 200
//   regions of four levels: opened with its search answered under a
//   second-level region ("客户名称" 相似 a surname) and a sort chosen, to
//   its first painted frame, against the bare view on the same SELECT and
//   ORDER BY written by hand with bound values.

#include "BenchSupport.h"
#include "ListWindowBench.h"

#include "app/AllSchemas.h"
#include "care/ClientGiftFormUnit.h"
#include "care/GiftRules.h"
#include "care/SelectGiftNameFormUnit.h"
#include "core/DMUnit.h"
#include "core/RunContext.h"
#include "framework/trees/QXTreeViewUnit.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QSqlQuery>
#include <QTreeWidgetItem>

#include <cstdio>
#include <memory>

namespace {

constexpr int kGifts = 10000;
// Matches one gift in ten.
const QString kFilter = QStringLiteral("7号");

constexpr int kClients = 50000;
constexpr int kRecords = 100000;
// Region i hangs below (i - 1) / 4: four levels for 200.
const bench::RegionTree kRegions{200, 4};
// Second level: the first region below the first top-level one.
constexpr int kSearchRegion = 5;
const char* const kSurnames[] = {"张", "王", "李", "赵", "陈", "刘", "杨", "黄"};
// "按礼品名称排序"
constexpr int kSortIndex = 2;

db::Database* g_db = nullptr;
TSelectGiftNameForm* g_picker = nullptr;

void FillCatalogue(QSqlDatabase c) {
    QSqlQuery q(c);
    bench::RunOrAbort(
        q,
        QStringLiteral("INSERT INTO QX_GIFT_NAME_TABLE (GIFT_NAME, GIFT_PRICE, GIFT_STORE_NUMBER, NOTE) "
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "SELECT '礼品' || (i / 10) || '-' || (i % 10) || '号', (i % 500) * 0.5, i % 90, '备注' FROM n")
            .arg(kGifts));
}

void FillRegister(QSqlDatabase c) {
    QSqlQuery q(c);
    bench::RunOrAbort(q, QStringLiteral("BEGIN"));
    kRegions.Fill(c);
    bench::InsertRows(c,
                      QStringLiteral("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, "
                                     "CLIENT_NAME, CLIENT_RELATION_NAME, CLIENT_PHONE, CLIENT_ADD) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      kClients, [](int i) -> QVariantList {
                          return {QStringLiteral("K%1").arg(i, 11, 10, QLatin1Char('0')),
                                  bench::RegionTree::Id(1 + i % kRegions.count),
                                  QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')),
                                  QString::fromUtf8(kSurnames[(i / 7) % 8]) + QStringLiteral("氏商行%1").arg(i),
                                  QString::fromUtf8(kSurnames[i % 8]) + QStringLiteral("经理"),
                                  QStringLiteral("0571 8%1").arg(i, 7, 10, QLatin1Char('0')),
                                  QStringLiteral("浙江省杭州市文一路%1号").arg(i % 500)};
                      });
    bench::InsertRows(c,
                      QStringLiteral("INSERT INTO QX_CLIENT_GIFT_TABLE (GIFT_ID, CLIENT_RECORD_ID, GIFT_DATE, "
                                     "GIFT_NAME, GIFT_PRICE, GIFT_NUMBER, GIFT_MONEY, GIFT_EMPLOYEE_NAME, STATUS, "
                                     "CREATE_NAME, CREATE_DATE) VALUES (?, ?, ?, ?, ?, ?, ?, '李四', ?, '张三', "
                                     "'2026-01-05')"),
                      kRecords, [](int i) -> QVariantList {
                          const double price = (i % 500) * 0.5;
                          const int number = 1 + i % 5;
                          return {QStringLiteral("2026%1").arg(i, 8, 10, QLatin1Char('0')),
                                  QStringLiteral("K%1").arg(1 + i % kClients, 11, 10, QLatin1Char('0')),
                                  QStringLiteral("2026-%1-%2")
                                      .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                      .arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                                  QStringLiteral("礼品%1-%2号").arg(i % 1000 / 10).arg(i % 10),
                                  price,
                                  number,
                                  price * number,
                                  i % 3 ? QStringLiteral("已赠送") : QStringLiteral("未赠送")};
                      });
    bench::RunOrAbort(q, QStringLiteral("COMMIT"));
}

void BM_PickerFilter(benchmark::State& state) {
    for (auto _ : state) {
        g_picker->NameFilter = kFilter;
        g_picker->RefreshGiftNames();
        g_picker->grab();
    }
    state.counters["rows"] = g_picker->Query->RecordCount();
}

void BM_PickerFilter_Baseline(benchmark::State& state) {
    QSqlQueryModel* model = nullptr;
    auto w = bench::BareListWindow(model);
    w->show();
    const TSqlCondition statement = GiftRules::PickerStatement(kFilter);
    for (auto _ : state) {
        bench::RunBound(model, g_db->Connection(), statement);
        w->grab();
    }
}

// The register as the main window opens it: while the search dialog is up
// the second-level region is selected, then the dialog is answered and the
// sort chosen.
std::unique_ptr<TClientGiftForm> OpenRegister() {
    TClientGiftForm* opening = nullptr;
    bench::AnswerFind({{"客户名称", "相似", QStringLiteral("张")}}, [&opening] {
        QTreeWidgetItem* top = opening->TreeView1->topLevelItem(0);
        top->child(0)->setExpanded(true);
        opening->TreeView1->setCurrentItem(top->child(0)->child(0));
        bench::AnswerSort(kSortIndex);
    });
    std::unique_ptr<TClientGiftForm> f(TForm::Create<TClientGiftForm>());
    opening = f.get();
    f->show();
    f->grab();
    return f;
}

void BM_OpenGiftRegister(benchmark::State& state) { bench::MeasureListOpen(state, &OpenRegister); }

// The register's SELECT written by hand: the region and the regions below
// it as a list of bound identifiers.
TSqlCondition HandWrittenRegister() {
    const QVariantList ids = kRegions.AndBelow(kSearchRegion);
    QStringList marks;
    for (qsizetype i = 0; i < ids.size(); ++i) marks << QStringLiteral("?");
    TSqlCondition s{
        QStringLiteral(
            "SELECT A.STATUS,A.GIFT_ID,A.GIFT_DATE,B.CLIENT_ID,B.CLIENT_NAME,(SELECT R.CLIENT_REGION_NAME "
            "FROM QX_CLIENT_REGION_TABLE R WHERE R.CLIENT_REGION_ID = B.CLIENT_REGION_ID) AS "
            "CLIENT_REGION_NAME,B.CLIENT_RELATION_NAME,B.CLIENT_PHONE,B.CLIENT_ADD,A.GIFT_NAME,A.GIFT_PRICE,"
            "A.GIFT_NUMBER,A.GIFT_MONEY,A.GIFT_EMPLOYEE_NAME,A.NOTE,A.VERIFY_NAME,A.VERIFY_DATE,"
            "A.CREATE_NAME,A.CREATE_DATE,A.EDIT_NAME,A.EDIT_DATE,A.CLIENT_RECORD_ID,B.CLIENT_REGION_ID "
            "FROM QX_CLIENT_GIFT_TABLE A,QX_CLIENT_TABLE B WHERE A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID "
            "AND B.CLIENT_NAME LIKE ? AND B.CLIENT_REGION_ID IN (%1) ORDER BY A.GIFT_NAME,A.GIFT_DATE,A.GIFT_ID")
            .arg(marks.join(QLatin1Char(','))),
        {QStringLiteral("%张%")}};
    s.params += ids;
    return s;
}

void BM_OpenGiftRegister_Baseline(benchmark::State& state) {
    bench::MeasureBareListOpen(state, HandWrittenRegister(), g_db->Connection());
}

BENCHMARK(BM_PickerFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerFilter_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenGiftRegister)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OpenGiftRegister_Baseline)->Unit(benchmark::kMillisecond)->Iterations(10);

struct Fixture {
    bench::ProgramData data;
    std::unique_ptr<TSelectGiftNameForm> picker;
};

}  // namespace

int main(int argc, char** argv) {
    return bench::ProgramMain<Fixture>(
        argc, argv,
        [](Fixture& f) {
            g_db = f.data.Db();
            FillCatalogue(g_db->Connection());
            FillRegister(g_db->Connection());
            bench::ListWindowContext();
            f.picker.reset(TForm::Create<TSelectGiftNameForm>());
            f.picker->show();
            g_picker = f.picker.get();
            // The statement the register opens with, beside the hand-written one.
            auto opened = OpenRegister();
            std::printf("register: %d rows, %s\n", static_cast<int>(opened->Query->RecordCount()),
                        qPrintable(opened->Query->SQLText()));
            opened.reset();
            bench::Settle();
        },
        {{"BM_PickerFilter", bench::AtMost(1.5)}, {"BM_OpenGiftRegister", bench::AtMost(1.5)}});
}
