// The gift statistics on a large fixture (1,000,000 gift records of 100,000
// clients in 200 regions of four levels, 500 gift names, one of them carried
// by 10,000 records), against bare Qt in the same run:
// - each grouping at the top node and under a second-level region, from the
//   confirmed search (all data, the order answered where it is asked) to
//   the first painted frame with its footer, against the same GROUP BY with
//   bound values run by hand through QSqlQuery, every row read
//   (arguments: 0 by gift, top; 1 by gift, region; 2 by client, top; 3 by
//   client, region);
// - the detail list of the gift with 10,000 records to its first painted
//   frame, against a bare QTableView over QSqlQueryModel on the same SELECT;
// - the by-client report composed over 100,000 total rows (layout and
//   totals, no painting), against a bare loop reading the same texts and
//   summing them through the money parser.

#include "BenchSupport.h"
#include "ListWindowBench.h"

#include "app/AllSchemas.h"
#include "care/CardGiftQueryFormUnit.h"
#include "care/GiftTotalsReportUnit.h"
#include "care/GiftTotalsRules.h"
#include "care/SelectClientGiftShowFormUnit.h"
#include "core/RunContext.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "platform/Money.h"
#include "platform/bandreport/Document.h"
#include "platform/bandreport/RowSnapshot.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTreeWidgetItem>

#include <cstdio>
#include <memory>

namespace {

using GiftTotals::TGrouping;

constexpr int kClients = 100000;
constexpr int kRecords = 1000000;
constexpr int kNames = 500;
// Every hundredth record carries this gift: 10,000 records.
const QString kPopular = QStringLiteral("贺卡");
const bench::RegionTree kRegions{200, 4};
constexpr int kSearchRegion = 5;

db::Database* g_db = nullptr;
// The windows measured, one per grouping and region, kept open.
TCardGiftQueryForm* g_forms[4] = {};

void Fill(QSqlDatabase c) {
    // Named marks, since printf's "%011d" would read as a QString::arg mark.
    auto sql = [](QString text) {
        return text.replace(QLatin1String("$CLIENTS"), QString::number(kClients))
            .replace(QLatin1String("$RECORDS"), QString::number(kRecords))
            .replace(QLatin1String("$REGIONS"), QString::number(kRegions.count))
            .replace(QLatin1String("$NAMES"), QString::number(kNames))
            .replace(QLatin1String("$POPULAR"), kPopular);
    };
    QSqlQuery q(c);
    bench::RunOrAbort(q, QStringLiteral("BEGIN"));
    kRegions.Fill(c);
    bench::RunOrAbort(q, sql(QStringLiteral(
                             "INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME) "
                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $CLIENTS) "
                             "SELECT printf('K%011d', i), printf('R%04d', 1 + i % $REGIONS), printf('%06d', i), "
                             "'客户' || i || '商行' FROM n")));
    bench::RunOrAbort(
        q, sql(QStringLiteral("INSERT INTO QX_CLIENT_GIFT_TABLE (GIFT_ID, CLIENT_RECORD_ID, GIFT_DATE, GIFT_NAME, "
                              "GIFT_PRICE, GIFT_NUMBER, GIFT_MONEY, STATUS) "
                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $RECORDS) "
                              "SELECT printf('%012d', i), printf('K%011d', 1 + i % $CLIENTS), "
                              "date('2026-01-01', '+' || (i % 365) || ' days'), "
                              "CASE WHEN i % 100 = 0 THEN '$POPULAR' ELSE '礼品' || (i % $NAMES) END, "
                              "(i % 50) * 0.5, 1 + i % 3, (i % 50) * 0.5 * (1 + i % 3), "
                              "CASE WHEN i % 2 = 0 THEN '已赠送' ELSE '未赠送' END FROM n")));
    bench::RunOrAbort(q, QStringLiteral("COMMIT"));
}

TGrouping GroupingOf(int arg) { return arg < 2 ? TGrouping::ByGift : TGrouping::ByClient; }
bool UnderRegion(int arg) { return arg % 2 == 1; }

// Answers the next search with all data, and the order question that
// follows when `asksOrder`.
void AnswerAllData(bool asksOrder) {
    bench::WhenModal<TQXFindForm>([asksOrder](TQXFindForm* find) {
        if (asksOrder) bench::AnswerSort(0);
        find->AllDataButton->click();
    });
}

// A confirmed search with all data; the by-gift order is asked at every
// search in that grouping.
void Search(TCardGiftQueryForm* form) {
    AnswerAllData(form->Grouping() == TGrouping::ByGift);
    form->button_findClick();
    form->grab();
}

void BM_Totals(benchmark::State& state) {
    TCardGiftQueryForm* form = g_forms[state.range(0)];
    for (auto _ : state) Search(form);
    state.counters["rows"] = form->QueryOf(form->Grouping())->RecordCount();
}

// The same GROUP BY written by hand, every row read.
TSqlCondition HandWrittenTotals(int arg) {
    const bool byGift = GroupingOf(arg) == TGrouping::ByGift;
    TSqlCondition s{
        byGift ? QStringLiteral("SELECT A.GIFT_NAME,") : QStringLiteral("SELECT B.CLIENT_ID,B.CLIENT_NAME,"), {}};
    s.text += QStringLiteral(
        "COUNT(NULLIF(A.GIFT_NAME,'')) AS GIFT_COUNT,CAST(QX_MONEY_SUM(A.GIFT_NUMBER) AS REAL) AS GIFT_NUMBER,"
        "CAST(QX_MONEY_SUM(A.GIFT_MONEY) AS REAL) AS GIFT_MONEY FROM QX_CLIENT_GIFT_TABLE A,QX_CLIENT_TABLE B "
        "WHERE A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID");
    if (UnderRegion(arg)) {
        const QVariantList ids = kRegions.AndBelow(kSearchRegion);
        QStringList marks;
        for (qsizetype i = 0; i < ids.size(); ++i) marks << QStringLiteral("?");
        s.text += QStringLiteral(" AND B.CLIENT_REGION_ID IN (%1)").arg(marks.join(QLatin1Char(',')));
        s.params = ids;
    }
    s.text += byGift ? QStringLiteral(" GROUP BY A.GIFT_NAME ORDER BY A.GIFT_NAME,GIFT_NUMBER DESC,GIFT_MONEY DESC")
                     : QStringLiteral(
                           " GROUP BY B.CLIENT_ID,B.CLIENT_NAME ORDER BY B.CLIENT_ID,GIFT_NUMBER DESC,"
                           "GIFT_MONEY DESC");
    return s;
}

void BM_Totals_Baseline(benchmark::State& state) {
    const TSqlCondition s = HandWrittenTotals(int(state.range(0)));
    int rows = 0;
    for (auto _ : state) rows = bench::ReadEveryRow(g_db->Connection(), s);
    state.counters["rows"] = rows;
}

void BM_DetailList(benchmark::State& state) {
    TCardGiftQueryForm* form = g_forms[0];
    int rows = 0;
    form->OnDetailList = [&rows](TSelectClientGiftShowForm* list) {
        QTimer::singleShot(0, list, [list, &rows] {
            list->grab();
            rows = int(list->Query->RecordCount());
            list->button_close->click();
        });
    };
    for (auto _ : state) form->Button1Click();
    form->OnDetailList = nullptr;
    state.counters["rows"] = rows;
}

void BM_DetailList_Baseline(benchmark::State& state) {
    GiftTotals::TRowKey key;
    key.GiftName = kPopular;
    const TSqlCondition s = GiftTotals::DetailStatement(TGrouping::ByGift, {}, {}, key);
    bench::MeasureBareListOpen(state, s, g_db->Connection());
}

const QStringList kReportFields{QStringLiteral("CLIENT_ID"), QStringLiteral("CLIENT_NAME"),
                                QStringLiteral("GIFT_COUNT"), QStringLiteral("GIFT_NUMBER"),
                                QStringLiteral("GIFT_MONEY")};

void BM_ComposeClientReport(benchmark::State& state) {
    TQXQuery* totals = g_forms[2]->QueryClient;
    int pages = 0;
    for (auto _ : state) {
        const BandReport::Report layout = GiftTotalsReportLayout(TGrouping::ByClient);
        auto rows = std::make_shared<const BandReport::RowSnapshot>(
            BandReport::RowSnapshot::FromDataSet(*totals, layout.FieldNames()));
        const BandReport::Document d = BandReport::Document::Compose(layout, rows,
                                                                     {{QStringLiteral("company"), QString()},
                                                                      {QStringLiteral("title"), QString()},
                                                                      {QStringLiteral("condition"), QString()}},
                                                                     QStringLiteral("2026-12-27"));
        pages = d.PageCount();
        benchmark::DoNotOptimize(d.TotalText(QStringLiteral("money")));
    }
    state.counters["pages"] = pages;
}

// The walk the snapshot makes, each row's texts summed by the money parser.
void BM_ComposeClientReport_Baseline(benchmark::State& state) {
    TQXQuery* totals = g_forms[2]->QueryClient;
    std::vector<const db::Field*> fields;
    for (const QString& name : kReportFields) fields.push_back(totals->FieldByName(name));
    int rows = 0;
    for (auto _ : state) {
        MoneyTotal count, number, money;
        QStringList values;
        rows = 0;
        totals->DisableControls();
        for (totals->First(); !totals->Eof(); totals->Next()) {
            values.clear();
            for (const db::Field* f : fields) values << f->AsString();
            count.AddText(values[2]);
            number.AddText(values[3]);
            money.AddText(values[4]);
            ++rows;
        }
        totals->EnableControls();
        benchmark::DoNotOptimize(money.Text());
    }
    state.counters["rows"] = rows;
}

BENCHMARK(BM_Totals)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Totals_Baseline)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailList_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeClientReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeClientReport_Baseline)->Unit(benchmark::kMillisecond);

// A window opened with all data and the first order, in `grouping` (the
// by-client order answered when it is first shown), under the second-level
// region when asked; the by-gift window's current row is the gift with
// 10,000 records.
std::unique_ptr<TCardGiftQueryForm> OpenWindow(TGrouping grouping, bool underRegion) {
    AnswerAllData(true);
    std::unique_ptr<TCardGiftQueryForm> f(TForm::Create<TCardGiftQueryForm>());
    f->show();
    if (grouping == TGrouping::ByClient) {
        bench::AnswerSort(0);
        f->RadioButton2->click();
    }
    if (underRegion) {
        QTreeWidgetItem* top = f->TreeView1->topLevelItem(0);
        top->child(0)->setExpanded(true);
        f->TreeView1->setCurrentItem(top->child(0)->child(0));
    }
    if (grouping == TGrouping::ByGift && !underRegion) f->Query->Locate({QStringLiteral("GIFT_NAME")}, {kPopular});
    f->grab();
    return f;
}

struct Fixture {
    bench::ProgramData data;
    std::unique_ptr<TCardGiftQueryForm> forms[4];
};

}  // namespace

int main(int argc, char** argv) {
    return bench::ProgramMain<Fixture>(argc, argv,
                                       [](Fixture& f) {
                                           g_db = f.data.Db();
                                           Fill(g_db->Connection());
                                           bench::ListWindowContext();
                                           for (int arg = 0; arg < 4; ++arg) {
                                               f.forms[arg] = OpenWindow(GroupingOf(arg), UnderRegion(arg));
                                               g_forms[arg] = f.forms[arg].get();
                                               std::printf("window %d: %d total rows\n", arg,
                                                           int(g_forms[arg]->QueryOf(GroupingOf(arg))->RecordCount()));
                                           }
                                       },
                                       {{"BM_Totals", bench::AtMost(1.2)},
                                        {"BM_DetailList", bench::AtMost(1.5)},
                                        {"BM_ComposeClientReport", bench::AtMost(2.0)}});
}
