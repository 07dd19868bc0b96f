// The service-record editor with every slot used, over a list-shaped query
// of 100,000 records joined with their clients: from its creation to its
// first painted frame, then 999 steps forward and 999 back, each painted
// with its header line, against QDataWidgetMapper over QSqlTableModel on
// the same rows with as many line edits at the same places. Then the
// layout engine alone: one pass over the same field rows, as a share of
// the editor's opening time. The whole run is made once for each kind,
// each kind's editor over its own tables.

#include "BenchSupport.h"
#include "RecordStepBench.h"

#include "app/AllSchemas.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/QXQueryUnit.h"
#include "framework/forms/QXBaseFormUnit.h"
#include "service/EditClientDemandFormUnit.h"
#include "service/EditClientTruckFormUnit.h"
#include "service/RecordKindProfileUnit.h"
#include "service/ServiceLayoutUnit.h"

#include "platform/db/DataSet.h"

#include <QApplication>
#include <QDataWidgetMapper>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kRecords = 100000;
constexpr int kClients = 2000;
// Both stepping benchmarks go this many rows forward and then back, from record 1 to record 1000
// and home again, so one iteration makes 1998 moves. The time per move printed in main divides by
// the same 2 * kSteps.
constexpr int kSteps = 999;  // each way

// Main points this at a kind before it builds the Fixture. The order matters, because the
// Fixture's member initialiser for rows already calls AllSlots(), which reads the kind through
// Kind().
const TRecordKindProfile* g_kind = &FirstKindProfile();
const TRecordKindProfile& Kind() { return *g_kind; }

// Every slot used: the number, the start, the end, both dates, the twelve
// texts (three from their pick lists), three numbers and the note.
QList<ServiceLayout::TLayoutRow> AllSlots() {
    const TRecordKindProfile& k = Kind();
    QList<ServiceLayout::TLayoutRow> rows{{k.NumberColumn, "回访编号", "T", 1},
                                          {k.StartMoment, "回访时间", "D", 2},
                                          {k.EndMoment, "结束时间", "D", 3},
                                          {k.DateColumn(1), "下次日期", "D", 4},
                                          {k.DateColumn(2), "到期日期", "D", 5}};
    // The orders continue from the five rows above without a gap: the texts take 6 to 17, the
    // numbers 18 to 20 and the note 21. Texts 4, 8 and 12 get "DT", which makes the three pick
    // lists.
    for (int n = 1; n <= 12; ++n)
        rows.append({k.TextColumn(n), QStringLiteral("字符%1").arg(n), n % 4 == 0 ? "DT" : "T", double(5 + n)});
    for (int n = 1; n <= 3; ++n) rows.append({k.NumberValueColumn(n), QStringLiteral("数据%1").arg(n), "T", double(17 + n)});
    rows.append({k.NoteColumn, "备注", "T", 21});
    return rows;
}

// Holds one kind's data and both contestants' views of it, all built before any timing starts. The
// owner is declared first so that it is destroyed last, after the query made with it. The model is
// a plain pointer because the owner, its Qt parent, deletes it.
struct Fixture {
    QWidget owner;
    TQXQuery records{&owner};
    db::UpdateSql update;
    db::DataSet fields;
    QSqlTableModel* model = nullptr;
    QList<ServiceLayout::TLayoutRow> rows = AllSlots();
    QList<std::pair<QString, QRect>> places;  // field and rectangle of every control the editor shows

    Fixture() {
        const QString name = QString::fromLatin1(kDatabaseName);
        const TRecordKindProfile& k = Kind();
        // The same rows that feed the layout engine are stored in the kind's field table, so the
        // editor, which reads them back through the fields query, lays out the same slots as the
        // engine benchmark.
        for (const ServiceLayout::TLayoutRow& r : rows)
            QXFun::ExecSql(name,
                           QStringLiteral("INSERT INTO %1 (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_FIND_TYPE, "
                                          "FIELD_ORDER) VALUES (?, ?, 'String', ?, ?)")
                               .arg(k.FieldTable),
                           {r.FieldName, r.DisplayName, r.FindType, r.Order});
        db::Database* d = db::Database::Find(name);
        QSqlDatabase c = d->Connection();
        {
            // One transaction takes the region, the clients and the records, and it is committed
            // before the queries and the model below read them.
            db::Transaction t(*d);
            QSqlQuery q(c);
            // The clients serve both kinds' runs.
            q.exec("INSERT OR IGNORE INTO QX_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, ORDER_ID) "
                   "VALUES ('R1', 'G001', '华东', 1)");
            // The database outlives both passes of the loop in main, so the second kind generates
            // the same client ids again. OR IGNORE lets those rows be passed over where a plain
            // INSERT would fail on a duplicate key.
            bench::InsertRows(c,
                              "INSERT OR IGNORE INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME, "
                              "CLIENT_PHONE, CLIENT_ADD) VALUES (?, 'R1', ?, ?, ?, ?)",
                              kClients, [](int i) {
                                  return QVariantList{QStringLiteral("C%1").arg(i), QStringLiteral("K%1").arg(i, 6, 10, QChar('0')),
                                                      QStringLiteral("客户%1有限公司").arg(i),
                                                      QStringLiteral("021-%1").arg(5550000 + i),
                                                      QStringLiteral("上海市世纪大道%1号").arg(i)};
                              });
            // The order here must match the value list built for each record below: 11 fixed
            // columns, then 12 texts, then 3 numbers, 26 in all. The question marks are counted
            // from this list, so a column added here also needs a value there.
            QStringList columns{k.KeyColumn, "CLIENT_RECORD_ID", k.NumberColumn, k.StartDate, k.StartTime,
                                k.EndDate, k.EndTime, k.DateColumn(1), k.DateColumn(2), "STATUS", k.NoteColumn};
            for (int n = 1; n <= 12; ++n) columns << k.TextColumn(n);
            for (int n = 1; n <= 3; ++n) columns << k.NumberValueColumn(n);
            QStringList marks;
            for (int i = 0; i < columns.size(); ++i) marks << "?";
            bench::InsertRows(c,
                              QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(k.RecordTable, columns.join(','), marks.join(',')),
                              kRecords, [](int i) {
                                  // The padding to a fixed width makes text order equal number
                                  // order: record 42 gets the number 2026000042 and sorts before
                                  // 2026000100. The client index wraps at kClients, so record 2001
                                  // belongs to C1. The start date stays valid in each month
                                  // because the day never passes 28: record 30 gives 2026-07-03.
                                  QVariantList v{QStringLiteral("S%1").arg(i, 12, 10, QChar('0')),
                                                 QStringLiteral("C%1").arg(i % kClients),
                                                 QStringLiteral("2026%1").arg(i, 6, 10, QChar('0')),
                                                 QStringLiteral("2026-%1-%2").arg(i % 12 + 1, 2, 10, QChar('0')).arg(i % 28 + 1, 2, 10, QChar('0')),
                                                 QStringLiteral("09:30"), QStringLiteral("2026-12-31"), QStringLiteral("17:00"),
                                                 QStringLiteral("2027-01-01"), QStringLiteral("2027-02-01"),
                                                 i % 3 ? QStringLiteral("未审核") : QStringLiteral("已审核"),
                                                 QStringLiteral("回访备注%1").arg(i)};
                                  // Neighbouring records differ in all twelve texts, since the
                                  // suffix repeats only after 97 records; each step therefore has
                                  // new text to show.
                                  for (int n = 1; n <= 12; ++n) v << QStringLiteral("内容%1-%2").arg(n).arg(i % 97);
                                  // The three numbers wrap at 100, 200 and 300, so record 250
                                  // holds 50, 50 and 250.
                                  for (int n = 1; n <= 3; ++n) v << i % (n * 100);
                                  return v;
                              });
            t.commit();
        }
        owner.resize(1100, 700);
        owner.show();
        SetupQueryFromRunContext(&records, true);
        RecordKind::SetRecordStatements(&records, &update, k);
        records.SetSQLText(RecordKind::JoinedRecords(k) + QStringLiteral(" ORDER BY A.") + k.NumberColumn);
        records.OpenQuery();
        // The trip to the last record is made here, outside the timed loops. First() then leaves
        // the cursor on record 1, where the stepping benchmark starts and where it checks that it
        // has ended.
        records.Last();
        records.First();
        fields.SetDatabaseName(name);
        fields.SetSQLText(QStringLiteral("SELECT * FROM %1 ORDER BY FIELD_ORDER").arg(k.FieldTable));
        fields.Open();
        model = new QSqlTableModel(&owner, c);
        model->setTable(k.RecordTable);
        // The sort column is looked up by name, which works only after setTable has loaded the
        // table's fields. It is the column the editor's query orders by, so both sides walk the
        // records in the same order.
        model->setSort(model->record().indexOf(k.NumberColumn), Qt::AscendingOrder);
        // A model over SQLite loads its rows in batches as they are asked for. The loop below
        // pulls in the rest now, so that no batch is fetched during the baseline's timed steps.
        model->select();
        while (model->canFetchMore()) model->fetchMore();
        // Where the editor puts its controls, and their columns.
        QHash<QString, QString> fieldOf;
        for (const ServiceLayout::TControlSpec& s : ServiceLayout::EditorControls(k)) fieldOf.insert(s.Name, s.Field);
        // Only visible controls are kept, so the baseline gets line edits just where the editor
        // shows something. A control whose name is not in the map is kept with an empty field
        // name.
        for (const SlotLayout::TControlPlace& p : SlotLayout::LayOut(ServiceLayout::PlaceEditorRows(k, rows)).Controls)
            if (p.Visible) places.append({fieldOf.value(p.Control), p.Rect});
    }
};

// Benchmark functions receive nothing but their State, so the current kind's fixture reaches them
// through this pointer. It is valid only while main's loop body holds the Fixture.
Fixture* g_fixture = nullptr;

using bench::Settle;

// The editor over the records, shown and painted once.
std::unique_ptr<TEditServiceRecordForm> OpenEditor(Fixture& f) {
    // The form class follows the current kind, and its data sets and rights are assigned before
    // show(). grab() paints the window at once into a pixmap, so the first frame falls inside the
    // caller's timing without a turn of the event loop. The caller must destroy the editor before
    // the fixture goes.
    std::unique_ptr<TEditServiceRecordForm> w;
    if (Kind().Kind == TServiceKind::Second) w.reset(TForm::Create<TEditClientTruckForm>(&f.owner));
    else w.reset(TForm::Create<TEditClientDemandForm>(&f.owner));
    w->DataSet = &f.records;
    w->FieldsQuery = &f.fields;
    w->Rights.Add = w->Rights.Verify = 1;
    w->show();
    w->grab();
    return w;
}

void BM_ServiceEditor(benchmark::State& state) {
    Fixture& f = *g_fixture;
    for (auto _ : state) {
        std::unique_ptr<TEditServiceRecordForm> w = OpenEditor(f);
        benchmark::DoNotOptimize(w->HeaderText());
        // Closing the window and handling the events it leaves behind are kept out of the opening
        // time, and are finished before the next editor opens.
        state.PauseTiming();
        w.reset();
        Settle();
        state.ResumeTiming();
    }
}

void BM_StepThroughRecords(benchmark::State& state) {
    Fixture& f = *g_fixture;
    for (auto _ : state) {
        // The opening is timed along with the steps, as it is in the baseline, which also builds
        // its window inside the loop.
        std::unique_ptr<TEditServiceRecordForm> w = OpenEditor(f);
        bench::StepButtons(w.get(), w->button1_next, w->button1_prior, kSteps);
        state.PauseTiming();
        // RecNo counts from 1. Ending elsewhere would mean that some moves did not happen, and the
        // next iteration would start from the wrong record. SkipWithError does not leave the loop
        // body, so the window is still destroyed below.
        if (f.records.RecNo() != 1) state.SkipWithError("the steps did not come back to the first record");
        w.reset();
        Settle();
        state.ResumeTiming();
    }
}

void BM_StepThroughRecords_Baseline(benchmark::State& state) {
    Fixture& f = *g_fixture;
    for (auto _ : state) {
        int row = 0;
        // The window's height follows the kind's panel height, and its edits sit at the rectangles
        // the fixture took from the layout engine. The row checked afterwards counts from 0,
        // unlike RecNo.
        std::unique_ptr<QWidget> w = bench::StepMappedEdits(&f.owner, f.model, f.places, QSize(807, 32 + Kind().EditorPanelHeight + 72), kSteps, row);
        state.PauseTiming();
        if (row != 0) state.SkipWithError("the steps did not come back to the first row");
        w.reset();
        Settle();
        state.ResumeTiming();
    }
}

void BM_LayoutEngine(benchmark::State& state) {
    for (auto _ : state) {
        // This is the call the fixture makes to find the control places, here without widgets or
        // database access, so the figure is pure computation.
        SlotLayout::TLayoutResult r = SlotLayout::LayOut(ServiceLayout::PlaceEditorRows(Kind(), g_fixture->rows));
        benchmark::DoNotOptimize(r);
    }
}

// The benchmarks that open windows have fixed iteration counts; the layout pass leaves the count
// to the library. The units matter to main, which converts the engine's microseconds to the
// editor's milliseconds.
BENCHMARK(BM_ServiceEditor)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LayoutEngine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepThroughRecords)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StepThroughRecords_Baseline)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // Qt chooses its platform plugin when the QApplication is constructed, so this has to be set
    // before then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterAllSchemas();
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("DIZEZEZEZU"));
    QCoreApplication::setApplicationName(QStringLiteral("dozarizi-bench"));
    // Initialize removes the options it knows from argv. Anything left over ends the program here,
    // before the 100,000 records are built.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::TempDatabase database(QString::fromLatin1(kDatabaseName));
    RunContext.UserName = QStringLiteral("张三");
    RunContext.ClientIdCaption = QStringLiteral("客户编号");
    RunContext.ClientNameCaption = QStringLiteral("客户名称");
    RefreshToday();
    // The registered benchmarks run in full once per kind. Each pass has its own fixture and its
    // own reporter, so the times of one kind never mix with the other's.
    for (const TRecordKindProfile* kind : {&FirstKindProfile(), &SecondKindProfile()}) {
        g_kind = kind;
        std::printf("\n== %s (%s)\n", qPrintable(kind->DefaultTitle), qPrintable(kind->RecordTable));
        Fixture fixture;
        g_fixture = &fixture;
        bench::RatioReporter reporter;
        reporter.SetGoal("BM_StepThroughRecords", bench::AtMost(2.0));
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.PrintRatios();
        const double window = reporter.TimeOf("BM_ServiceEditor");
        const double engine = reporter.TimeOf("BM_LayoutEngine");
        // Both times must be above zero, which also guards the division. An engine pass of 50 us
        // against a 40 ms opening gives 50 / 1000 / 40 * 100 = 0.125%.
        if (window > 0 && engine > 0) {
            // The reporter keeps each time in its benchmark's own unit.
            const double share = engine / 1000.0 / window * 100.0;
            std::printf("\nlayout engine, one pass over every slot used: %.2f us, %.4f%% of the editor's %.2f ms to its "
                        "first frame\n",
                        engine, share, window);
            bench::PrintVerdict("engine share of the open time", share, bench::AtMost(1.0), "%");
        }
        // The library appends the fixed iteration count to the name after a slash, so the trailing
        // slash here tells the editor's run from the one whose name goes on with _Baseline.
        const double steps = reporter.TimeOf("BM_StepThroughRecords/");
        const double stepsBase = reporter.TimeOf("BM_StepThroughRecords_Baseline");
        if (steps > 0 && stepsBase > 0)
            std::printf("\nstepping through 100,000 records: %.3f ms a move (opening included) against %.3f ms\n",
                        steps / (2 * kSteps), stepsBase / (2 * kSteps));
        // Cleared while the fixture still exists, so the pointer never refers to a destroyed one
        // between the two kinds.
        g_fixture = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
