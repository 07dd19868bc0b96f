// The report run-time filling a three-band template from 10,000 rows: a
// header (title and column heads), a detail line (serial, client, amount)
// and footers (page number and page sum on every page, the total on the
// last), both builds, every page laid out and streamed; against a plain
// loop over the same rows that formats the same texts and measures each
// once with the real measurer. Goal: within 3x. Then the peak resident
// memory beyond the page streams at 1,000 and 10,000 rows: flat.
#include "BenchSupport.h"
#include "TemplateFixture.h"

#include "core/QXFun.h"
#include "platform/db/DataSet.h"
#include "platform/db/DisplayFormat.h"
#include "reports/template/ReportModel.h"
#include "reports/runtime/ReportRunTimeUnit.h"
#include "reports/template/ReportStream.h"
#include "reports/template/ReportTextLayout.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QSqlQuery>

#include <malloc.h>

namespace {

constexpr int kMaxRows = 10000;
const QString kAmountFormat = QStringLiteral("#,##0.00");

bench::TempDatabase* g_db = nullptr;
QByteArray g_template;

class Silent : public QXFun::MessagePresenter {
public:
    bool Show(QXFun::MessageKind, QWidget*, const QString&, const QString&) override { return false; }
};

void MakeRows() {
    QSqlQuery q(g_db->Db().Connection());
    q.exec(QStringLiteral("CREATE TABLE RT_SALES (CLIENT_NAME VARCHAR(20), AMOUNT REAL)"));
    q.exec(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                          "INSERT INTO RT_SALES SELECT '客户' || x || '号', round(x * 1.37 % 5000, 2) FROM c")
               .arg(kMaxRows));
}


void MakeTemplate() {
    TReportModel m;
    bench::AddTextLine(m, {QStringLiteral("客户销售报表")});
    bench::AddTextLine(m, {QStringLiteral("序号"), QStringLiteral("客户名称"), QStringLiteral("金额")});
    bench::AddTextLine(m, {QStringLiteral("<序号>"), QStringLiteral("[客户]"), QStringLiteral("[金额]")})->Cell(2)->SetDispFormat(kAmountFormat);
    bench::AddTextLine(m, {QStringLiteral("<PAGENUM/>"), QStringLiteral("本页小计"), QStringLiteral("<SUMPAGE(3)>")})
        ->Cell(2)
        ->SetDispFormat(kAmountFormat);
    bench::AddTextLine(m, {QString(), QStringLiteral("合计"), QStringLiteral("<SUM(3)>")})->Cell(2)->SetDispFormat(kAmountFormat);
    m.UpdateLines();
    g_template = ReportStream::Write(m.Page(), m.Lines());
}

// The rows read in full before the clock starts, as the calling window's
// open query holds them.
struct Rows {
    explicit Rows(int n) {
        ds.SetDatabaseName(g_db->Name());
        ds.SetSQLText(QStringLiteral("SELECT * FROM RT_SALES ORDER BY rowid LIMIT %1").arg(n));
        ds.Open();
        ds.RecordCount();
    }
    db::DataSet ds;
};

struct RunTime {
    explicit RunTime(db::DataSet& ds) {
        TPrintFieldsArray fields(2);
        fields[0] = {QStringLiteral("CLIENT_NAME"), QStringLiteral("客户"), QStringLiteral("D"), false, true};
        fields[1] = {QStringLiteral("AMOUNT"), QStringLiteral("金额"), QStringLiteral("D"), false, true};
        bench::SetUpRunTime(rt, fields, g_template, ds);
    }
    TReportRunTime rt;
};

void BM_RunTime(benchmark::State& state) {
    Rows rows(int(state.range(0)));
    RunTime r(rows.ds);
    int pages = 0;
    for (auto _ : state) {
        pages = r.rt.BuildReport();
        if (pages <= 0) state.SkipWithError("no pages");
    }
    state.counters["pages"] = pages;
}

void BM_RunTime_Baseline(benchmark::State& state) {
    Rows rows(int(state.range(0)));
    RunTime r(rows.ds);  // for the cell widths and font the template gives
    const TReportLine& detail = *r.rt.TemplateLines()[2];
    int widths[3];
    for (int i = 0; i < 3; ++i) widths[i] = detail.Cell(i)->CellWidth() - 2 * detail.Cell(i)->TextMargin();
    const TLogFont font = detail.Cell(0)->CellFont();
    db::Field* name = rows.ds.FieldByName(QStringLiteral("CLIENT_NAME"));
    db::Field* amount = rows.ds.FieldByName(QStringLiteral("AMOUNT"));
    for (auto _ : state) {
        ReportText::TLayoutMeasurer measurer;
        qint64 height = 0;
        int serial = 0;
        for (rows.ds.First(); !rows.ds.Eof(); rows.ds.Next()) {
            height += measurer.TextHeight(QString::number(++serial), font, widths[0]);
            height += measurer.TextHeight(name->AsString(), font, widths[1]);
            height += measurer.TextHeight(db::FormatFloat(kAmountFormat, amount->AsFloat()), font, widths[2]);
        }
        benchmark::DoNotOptimize(height);
    }
}

BENCHMARK(BM_RunTime_Baseline)->Arg(kMaxRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(BM_RunTime)->Arg(kMaxRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

// Peak resident memory of one print's builds above the level before it,
// less the page streams it keeps, in KiB, by rows.
std::map<int, long> g_growth;

void BM_RunTimeMemory(benchmark::State& state) {
    const int n = int(state.range(0));
    Rows rows(n);
    RunTime r(rows.ds);
    r.rt.BuildReport();  // warm: fonts and caches
    r.rt.FreePages();
    for (auto _ : state) {
        malloc_trim(0);  // what the warm build freed goes back, so the peak counts anew
        const long before = bench::StatusKb("VmRSS");
        bench::ResetPeak();
        const int pages = r.rt.BuildReport();
        const long peak = bench::StatusKb("VmHWM");
        qint64 bytes = 0;
        for (const QByteArray& p : r.rt.Pages()) bytes += p.capacity();
        g_growth[n] = peak - before - long(bytes / 1024);
        state.counters["pages"] = pages;
        state.counters["pageKiB"] = double(bytes / 1024);
        state.counters["beyondKiB"] = double(g_growth[n]);
        r.rt.FreePages();
    }
}

BENCHMARK(BM_RunTimeMemory)->Arg(1000)->Arg(kMaxRows)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int rc = bench::Main<QGuiApplication>(argc, argv, [] {
        auto db = std::make_shared<bench::TempDatabase>();
        g_db = db.get();
        QXFun::SetMessagePresenter(std::make_unique<Silent>());
        MakeRows();
        MakeTemplate();
        return db;
    }, {{"BM_RunTime", bench::AtMost(3.0)}});
    std::printf("\npeak resident memory of a print beyond its page streams (KiB):\n");
    for (const auto& [n, kb] : g_growth) std::printf("  %6d rows: %6ld\n", n, kb);
    // Flat: ten times the rows take no more than 1 MiB more beyond the pages.
    if (g_growth.count(1000) && g_growth.count(kMaxRows))
        bench::PrintVerdict("run-time memory, 10,000 rows less 1,000", double(g_growth[kMaxRows] - g_growth[1000]),
                            bench::AtMost(1024), " KiB");
    return rc;
}
