// The service-record list window on a large fixture (100,000 records of
// 20,000 clients in 200 regions of four levels; the seed rows of the field
// table and four number columns offered for sorting), against bare Qt in
// the same run:
// - the window from its creation (the search answered "全部数据", the sort
//   chosen) to its first painted frame with its footer, against a
//   QMainWindow with a QTableView over QSqlQueryModel on the same SELECT
//   and ORDER BY;
// - a second-level region selected to the repaint, against the same
//   statement with the region's filter run in the bare view;
// - a record with 200 documents (their files in the store) deleted by the
//   window's delete with the question answered Yes, against the same
//   DELETEs by hand in one transaction and the same files removed after
//   the commit. Each iteration, on both sides, puts the record, its rows
//   and its files back first and lists it in the window, off the clock.
// Once per kind, each on its own database.

#include "BenchSupport.h"
#include "ListWindowBench.h"
#include "ServiceFixture.h"

#include "app/AllSchemas.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "platform/Exceptions.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/lists/ConfiguredListUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/search/QXFindFormUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "service/ClientDemandFormUnit.h"
#include "service/ClientTruckFormUnit.h"
#include "service/ServiceDocumentsUnit.h"
#include "service/ServiceListUnit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTreeWidgetItem>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

bench::TempDatabase* g_db = nullptr;
const TRecordKindProfile* g_kind = &FirstKindProfile();
QString g_sortText;

// The kind's window as the main window opens it: the search answered with
// all data, the sort question with its first key.
std::unique_ptr<TServiceRecordListForm> OpenList() {
    bench::WhenModal<TQXFindForm>([](TQXFindForm* find) { find->AllDataButton->click(); });
    bench::AnswerSort(0);
    std::unique_ptr<TServiceRecordListForm> f;
    if (g_kind->Kind == TServiceKind::Second) f.reset(TForm::Create<TClientTruckForm>());
    else f.reset(TForm::Create<TClientDemandForm>());
    f->show();
    f->grab();
    return f;
}

TSqlCondition Statement(const QString& regionId) {
    return ConfiguredList::ListStatement(ServiceList::ListSource(*g_kind), {},
                                         ServiceList::RegionFilter(regionId), g_sortText);
}

void RunBare(QSqlQueryModel* model, const TSqlCondition& s) { bench::RunBound(model, g_db->Db().Connection(), s); }

void BM_OpenList(benchmark::State& state) { bench::MeasureListOpen(state, OpenList); }

void BM_OpenList_Baseline(benchmark::State& state) {
    bench::MeasureBareListOpen(state, Statement(QStringLiteral("G001")), g_db->Db().Connection());
}

TServiceRecordListForm* g_form = nullptr;
// Two second-level regions, taken in turn so that each selection rebuilds.
QTreeWidgetItem* g_regions[2] = {};

void BM_SelectRegion(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        g_form->QXTreeView->setCurrentItem(g_regions[i++ % 2]);
        g_form->grab();
    }
    state.counters["rows"] = g_form->Query->RecordCount();
}

void BM_SelectRegion_Baseline(benchmark::State& state) {
    QSqlQueryModel* model = nullptr;
    auto w = bench::BareListWindow(model);
    w->show();
    const TSqlCondition s[2] = {Statement(g_form->QXTreeView->GetNodeId(g_regions[0])),
                                Statement(g_form->QXTreeView->GetNodeId(g_regions[1]))};
    int i = 0;
    for (auto _ : state) {
        RunBare(model, s[i++ % 2]);
        w->grab();
    }
    state.counters["rows"] = model->rowCount();
}

// The record to delete, alone in a region of its own, with its documents.
constexpr int kDocuments = 200;
const char* const kDeleteRegion = "RDEL";
const char* const kDeleteClient = "KDEL";
const char* const kDeleteRecord = "SDEL";
QString g_store;
bench::AnswerYes* g_answers = nullptr;
QTreeWidgetItem* g_deleteRegion = nullptr;

QString DocumentId(int i) { return g_kind->FilePrefix + QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0')); }

void AddDeleteRegion(QSqlDatabase c) {
    QSqlQuery q(c);
    q.prepare("INSERT INTO QX_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, ORDER_ID) "
              "VALUES (?, 'G001', '删除区', 999)");
    q.addBindValue(QString::fromLatin1(kDeleteRegion));
    bench::ExecOrAbort(q);
    q.prepare("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME) "
              "VALUES (?, ?, '999999', '测试客户')");
    q.addBindValue(QString::fromLatin1(kDeleteClient));
    q.addBindValue(QString::fromLatin1(kDeleteRegion));
    bench::ExecOrAbort(q);
    // The bench user may change the kind's records.
    q.prepare("INSERT OR REPLACE INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
              "DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) SELECT ?, P.COMPOSE_ID, "
              "P.PROGRAM_ID, '是', '是', '是', '是', '是', '是', '是' FROM SYS_PROGRAM_TABLE P JOIN SYS_COMPOSE_TABLE C "
              "ON C.COMPOSE_ID = P.COMPOSE_ID WHERE C.COMPOSE_NAME = '客户服务管理' AND P.PROGRAM_NAME = ?");
    q.addBindValue(QStringLiteral("0001"));
    q.addBindValue(RecordKind::ManageCaption(*g_kind));
    bench::ExecOrAbort(q);
    if (q.numRowsAffected() != 1) std::abort();
}

void PutRecordBack() {
    QSqlDatabase c = g_db->Db().Connection();
    const TAttachmentProfile files = KindFileProfile(*g_kind);
    QSqlQuery q(c);
    bench::RunOrAbort(q, "BEGIN");
    q.prepare(QStringLiteral("INSERT INTO %1 (%2, CLIENT_RECORD_ID, %3, %4, STATUS) VALUES (?, ?, '2026999', "
                             "'2026-01-01', '未审核')")
                  .arg(g_kind->RecordTable, g_kind->KeyColumn, g_kind->NumberColumn, g_kind->StartDate));
    q.addBindValue(QString::fromLatin1(kDeleteRecord));
    q.addBindValue(QString::fromLatin1(kDeleteClient));
    bench::ExecOrAbort(q);
    bench::InsertRows(c,
                      QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, '合同.doc', ?)")
                          .arg(files.Table, files.IdColumn, files.OwnerColumn, files.TitleColumn, files.OrderColumn),
                      kDocuments, [](int i) { return QVariantList{DocumentId(i), QString::fromLatin1(kDeleteRecord), i + 1}; });
    bench::RunOrAbort(q, "COMMIT");
    bench::WriteStoredFiles(g_store, kDocuments, DocumentId);
}

void CheckRecordGone(benchmark::State& state) {
    if (!QDir(g_store).isEmpty()) state.SkipWithError("files left in the store");
    QSqlQuery q(g_db->Db().Connection());
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(KindFileProfile(*g_kind).Table)) || !q.next() ||
        q.value(0).toInt() != 0)
        state.SkipWithError("document rows left");
}

// The record back, listed and current as the user sees it before the key.
// Both sides start from it, so both find the database and its pages in the
// same state.
void ShowRecordBeforeTheDelete(benchmark::State& state) {
    PutRecordBack();
    // Another region first, so the record's region is listed anew.
    g_form->QXTreeView->setCurrentItem(g_regions[0]);
    g_form->QXTreeView->setCurrentItem(g_deleteRegion);
    if (!g_form->Query->Locate({g_kind->KeyColumn}, {QString::fromLatin1(kDeleteRecord)}))
        state.SkipWithError("the record is not listed");
    bench::Settle();
}

void BM_DeleteRecord(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ShowRecordBeforeTheDelete(state);
        state.ResumeTiming();
        try {
            g_form->button_deleteClick();
        } catch (const EAbort&) {
            g_answers->shown << QStringLiteral("the delete was refused");
        }
        state.PauseTiming();
        if (!g_answers->shown.isEmpty()) state.SkipWithError(qPrintable(g_answers->shown.join('|')));
        if (g_form->Query->RecordCount() != 0) state.SkipWithError("the record is still listed");
        CheckRecordGone(state);
        state.ResumeTiming();
    }
}

// The same by hand: the files of the record's and of orphan document rows,
// the document rows, the record, the commit, then the files.
void BM_DeleteRecord_Baseline(benchmark::State& state) {
    const TAttachmentProfile files = KindFileProfile(*g_kind);
    const QString id = QString::fromLatin1(kDeleteRecord);
    for (auto _ : state) {
        state.PauseTiming();
        ShowRecordBeforeTheDelete(state);
        state.ResumeTiming();
        QSqlQuery q(g_db->Db().Connection());
        q.setForwardOnly(true);
        bench::RunOrAbort(q, "BEGIN IMMEDIATE");
        q.prepare(QStringLiteral("SELECT f.%1 FROM %2 f WHERE COALESCE(f.%3, '') <> '' AND (f.%4 = ? OR NOT EXISTS "
                                 "(SELECT 1 FROM %5 r WHERE r.%4 = f.%4))")
                      .arg(files.IdColumn, files.Table, files.TitleColumn, files.OwnerColumn, g_kind->RecordTable));
        q.addBindValue(id);
        bench::ExecOrAbort(q);
        QStringList removed;
        while (q.next()) removed << q.value(0).toString();
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(files.Table, files.OwnerColumn));
        q.addBindValue(id);
        bench::ExecOrAbort(q);
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(g_kind->RecordTable, g_kind->KeyColumn));
        q.addBindValue(id);
        bench::ExecOrAbort(q);
        bench::RunOrAbort(q, "COMMIT");
        const QDir store(g_store);
        for (const QString& f : removed) QFile::remove(store.filePath(f));
        state.PauseTiming();
        CheckRecordGone(state);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_OpenList)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OpenList_Baseline)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SelectRegion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectRegion_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteRecord)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_DeleteRecord_Baseline)->Unit(benchmark::kMillisecond)->Iterations(20);

struct Fixture {
    std::unique_ptr<bench::TempDatabase> database;
    std::unique_ptr<TServiceRecordListForm> form;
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
    return bench::MainRounds<QApplication>(
        argc, argv, bench::kServiceRounds,
        [](int round) {
            g_kind = &bench::ServiceRoundKind(round);
            auto f = std::make_shared<Fixture>();
            f->database = std::make_unique<bench::TempDatabase>(QString::fromLatin1(kDatabaseName));
            g_db = f->database.get();
            RecordKind::SeedFieldTable(*g_kind);
            bench::FillServiceRecords(g_db->Db().Connection(), {}, *g_kind);
            AddDeleteRegion(g_db->Db().Connection());
            g_store = bench::StoreBeside(*g_db);
            auto answers = std::make_unique<bench::AnswerYes>();
            g_answers = answers.get();
            f->previous = QXFun::SetMessagePresenter(std::move(answers));
            bench::ListWindowContext();
            RunContext.IsAdministrator = true;
            // The first opening seeds the field table and gives the order
            // the baselines run.
            f->form = OpenList();
            g_form = f->form.get();
            g_sortText = g_form->SortText();
            QTreeWidgetItem* top = g_form->QXTreeView->topLevelItem(0);
            top->setExpanded(true);
            for (int k = 0; k < 2; ++k) {
                top->child(k)->setExpanded(true);
                g_regions[k] = top->child(k)->child(0);
            }
            for (int k = 0; k < top->childCount(); ++k)
                if (g_form->QXTreeView->GetNodeId(top->child(k)) == QLatin1String(kDeleteRegion))
                    g_deleteRegion = top->child(k);
            if (!g_deleteRegion) std::abort();
            std::printf("order%s, %d rows in the window\n", qPrintable(g_sortText),
                        static_cast<int>(g_form->Query->RecordCount()));
            return f;
        },
        {{"BM_OpenList", bench::AtMost(1.5)},
         {"BM_SelectRegion", bench::AtMost(1.5)},
         {"BM_DeleteRecord", bench::AtMost(1.5)}});
}
