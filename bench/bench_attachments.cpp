// The attachment windows against bare Qt in the same run:
// - files of 1 MB attached one by one through the client document edit
//   window (the file choice scripted: add, store, save), against QFile::copy
//   of the same files into a fresh folder, each copy synced to disk as the
//   store syncs its own;
// - the document list of a client with 10,000 of 100,000 rows to its first
//   painted frame, against a QTableView over QSqlQueryModel on the same
//   SELECT and ORDER BY.
// QX_BENCH_FILES sets the file count (default 1,000) where the disk is short.

#include "BenchSupport.h"

#include "app/AllSchemas.h"
#include "clients/EditClientFileFormUnit.h"
#include "clients/SelectClientFileFormUnit.h"
#include "core/DMUnit.h"
#include "core/RunContext.h"
#include "framework/folders/DesktopServicesUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/grid/QXNDBGridUnit.h"

#include <QApplication>
#include <QFile>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

namespace {

constexpr int kOwners = 10;
constexpr int kRowsPerOwner = 10000;
// 1 << 20 is 1,048,576 bytes, so the default 1,000 files take about 1 GB as sources and as much
// again for each set of copies.
constexpr qint64 kFileBytes = 1 << 20;

// Borrowed pointers: the Fixture built in main owns both objects and must outlive the runs that
// use them.
bench::TempDatabase* g_db = nullptr;
QTemporaryDir* g_sources = nullptr;
QStringList g_files;
// Counts the attach passes, so that each works for an owner of its own: NEW1, then NEW2. No pass
// starts with the rows of an earlier one.
int g_run = 0;

QString Owner(int i) { return QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0')); }

// One transaction holds all 100,000 inserts, which spares a commit for each row.
void FillRows(QSqlDatabase c) {
    QSqlQuery q(c);
    q.exec("BEGIN");
    QSqlQuery ins(c);
    ins.prepare("INSERT INTO QX_CLIENT_MASTER_FILE_TABLE (FILE_RECORD_ID, CLIENT_RECORD_ID, FILE_TITLE_NAME, "
                "FILE_ORDER, NOTE, CREATE_NAME, CREATE_DATE) VALUES (?, ?, ?, ?, ?, '张三', '2026-03-04')");
    for (int o = 0; o < kOwners; ++o)
        for (int r = 1; r <= kRowsPerOwner; ++r) {
            // The row number restarts for each owner, so the key carries both: owner 3, row 1
            // gives "Z3-1". The binds follow the order of the question marks.
            ins.addBindValue(QStringLiteral("Z%1-%2").arg(o).arg(r));
            ins.addBindValue(Owner(o));
            ins.addBindValue(QStringLiteral("合同%1.doc").arg(r));
            ins.addBindValue(r);
            ins.addBindValue(QStringLiteral("第%1份").arg(r));
            ins.exec();
        }
    q.exec("COMMIT");
}

void MakeSources(int count) {
    QByteArray bytes(kFileBytes, '\0');
    // As 131 is odd, the low byte runs through all 256 values before it repeats: 0, 131, 6 (262 -
    // 256) and so on. Every source file gets these same bytes.
    for (qint64 i = 0; i < kFileBytes; ++i) bytes[i] = char((i * 131) & 0xff);
    for (int i = 0; i < count; ++i) {
        const QString path = g_sources->filePath(QStringLiteral("文件%1.bin").arg(i));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        g_files << path;
    }
}

// Deferred deletes need the explicit second call, as processEvents alone does not carry them out
// here. The first call comes before it because delivered events may themselves ask for deletions.
void Settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void BM_AttachFiles(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const QString owner = QStringLiteral("NEW%1").arg(++g_run);
        auto list = std::unique_ptr<TSelectClientFileForm>(TForm::Create<TSelectClientFileForm>());
        list->HandOver = {owner, {"华东", "张三"}, true};
        list->show();
        auto edit = std::unique_ptr<TEditClientFileForm>(TForm::Create<TEditClientFileForm>(list.get()));
        // The edit window works on the list's own query, so the list must outlive it; hence the
        // order of the resets below.
        edit->DataSet = list->Query;
        edit->Rights = list->Rights;
        edit->OwnerId = owner;
        edit->show();
        int next = 0;
        // Hands out the next source file at each call, so a pass of the loop below may ask for one
        // file at most. The lambda refers to the local counter, and the old chooser must be back
        // before that goes out of scope.
        const TFileChooser old = SetFileChooser([&next](const TFileChoice&) { return g_files[next++]; });
        state.ResumeTiming();
        for (int i = 0; i < g_files.size(); ++i) {
            edit->Button_addClick();
            edit->QXDBComboEdit1ButtonClick();
            edit->button_saveClick();
        }
        state.PauseTiming();
        SetFileChooser(old);
        state.counters["files"] = next;
        // The owner is new, so this equals the files counter when every save stored one row.
        state.counters["rows"] = list->Query->RecordCount();
        edit.reset();
        list.reset();
        // Empties the store, untimed, so that files do not pile up from pass to pass.
        QDir(QDir(RunContext.DataRoot).filePath("DataFile")).removeRecursively();
        Settle();
        state.ResumeTiming();
    }
}

void BM_AttachFiles_Baseline(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir target;
        state.ResumeTiming();
        for (int i = 0; i < g_files.size(); ++i) {
            const QString to = target.filePath(QString::number(i));
            QFile::copy(g_files[i], to);
            // fsync writes out the file's data whichever descriptor wrote it, so a read-only one
            // will do. Without it the copy could end in the page cache and cost less than a synced
            // store.
            const int fd = ::open(QFile::encodeName(to).constData(), O_RDONLY);
            ::fsync(fd);
            ::close(fd);
        }
        state.counters["files"] = g_files.size();
    }
}

void BM_OpenDocumentList(benchmark::State& state) {
    int rows = 0;
    for (auto _ : state) {
        auto list = std::unique_ptr<TSelectClientFileForm>(TForm::Create<TSelectClientFileForm>());
        // The same owner as in the baseline, so both sides list the same 10,000 rows.
        list->HandOver = {Owner(3), {"华东", "张三"}, true};
        list->show();
        // grab renders the window at once, without waiting for the event loop to deliver a paint
        // event.
        list->grab();
        state.PauseTiming();
        rows = list->DBGrid->model()->rowCount();
        list.reset();
        Settle();
        state.ResumeTiming();
    }
    state.counters["rows shown"] = rows;
}

void BM_OpenDocumentList_Baseline(benchmark::State& state) {
    int rows = 0;
    for (auto _ : state) {
        auto view = std::make_unique<QTableView>();
        view->resize(769, 460);
        // The view is the model's parent, so resetting the view frees the model too.
        auto* model = new QSqlQueryModel(view.get());
        QSqlQuery q(g_db->Db().Connection());
        q.prepare("SELECT * FROM QX_CLIENT_MASTER_FILE_TABLE WHERE CLIENT_RECORD_ID = ? ORDER BY "
                  "FILE_ORDER,FILE_TITLE_NAME");
        q.addBindValue(Owner(3));
        q.exec();
        // The model takes over a query that has already been executed; q is not to be used after
        // the move.
        model->setQuery(std::move(q));
        view->setModel(model);
        view->show();
        view->grab();
        state.PauseTiming();
        // With a driver that cannot report a result's size, this counts only the rows fetched so
        // far, which may be fewer than the client has.
        rows = model->rowCount();
        view.reset();
        Settle();
        state.ResumeTiming();
    }
    state.counters["rows shown"] = rows;
}

// One iteration covers the whole batch, so the time is for all files together, not for one.
BENCHMARK(BM_AttachFiles)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AttachFiles_Baseline)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenDocumentList)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OpenDocumentList_Baseline)->Unit(benchmark::kMillisecond)->Iterations(10);

struct Fixture {
    std::unique_ptr<bench::TempDatabase> database;
    std::unique_ptr<QTemporaryDir> sources;
    std::unique_ptr<QTemporaryDir> root;
};

}  // namespace

int main(int argc, char** argv) {
    // Must come before bench::Main creates the QApplication, which picks its platform plugin on
    // construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterAllSchemas();
    return bench::Main<QApplication>(
        argc, argv,
        [] {
            auto f = std::make_shared<Fixture>();
            f->database = std::make_unique<bench::TempDatabase>(QString::fromLatin1(kDatabaseName));
            g_db = f->database.get();
            f->root = std::make_unique<QTemporaryDir>();
            // The attach benchmark deletes the DataFile folder below this root after each pass, so
            // the root must stay a temporary folder.
            RunContext.DataRoot = f->root->path();
            RunContext.UserName = QStringLiteral("张三");
            RunContext.Today = QStringLiteral("2026-03-04");
            FillRows(g_db->Db().Connection());
            f->sources = std::make_unique<QTemporaryDir>();
            g_sources = f->sources.get();
            // A variable that is set but not a number reads as 0, which makes no source files;
            // only an unset one gives 1,000.
            const int count = qEnvironmentVariableIsSet("QX_BENCH_FILES") ? qEnvironmentVariableIntValue("QX_BENCH_FILES")
                                                                          : 1000;
            MakeSources(count);
            return f;
        },
        {{"BM_AttachFiles", bench::AtMost(1.5)}, {"BM_OpenDocumentList", bench::AtMost(1.5)}});
}
