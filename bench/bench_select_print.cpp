// "打印预览" through the template chooser over 10,000 rows of 6 columns, with
// the template in the database folder (/0) and in the template table (/1),
// to the first page painted in the preview, against the run-time called
// directly with the same template bytes and dataset in the same run (one
// load, the rows read once by the calling window, a bookmark kept and
// restored): goal at most 1.1x. Then the leak check: the chooser opened,
// previewed and closed 100 times; heap, widgets and open files after the
// last cycle against after the tenth.
#include "BenchSupport.h"
#include "TemplateFixture.h"

#include "app/AllSchemas.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RunContext.h"
#include "platform/db/DataSet.h"
#include "reports/preview/PreviewFormUnit.h"
#include "reports/template/ReportControl.h"
#include "reports/preview/ReportPrintingUnit.h"
#include "reports/template/ReportStream.h"
#include "reports/chooser/SelectPrintTableFormUnit.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>

// Heap in use for the leak check: the bytes of the blocks the program holds.
// glibc's mallinfo2 also counts as in use the freed blocks its per-thread
// caches keep for reuse; those fill a few size classes at a time over
// hundreds of cycles and moved the reading by tens of kilobytes between
// runs while nothing was held (with those caches turned off the same 90
// cycles grew 16 B). So this program counts each block handed out and given
// back, on top of glibc's own allocator. Not under AddressSanitizer, whose
// allocator must see every call: there the reading falls back to mallinfo2.
#if !defined(__SANITIZE_ADDRESS__)
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void* __libc_valloc(size_t);
void* __libc_pvalloc(size_t);
void __libc_free(void*);
}

namespace {
std::atomic<long long> g_heldBytes{0};

void* Held(void* p) {
    if (p) g_heldBytes.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}
void Released(void* p) {
    if (p) g_heldBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
}
}  // namespace

extern "C" {
void* malloc(size_t n) { return Held(__libc_malloc(n)); }
void* calloc(size_t n, size_t size) { return Held(__libc_calloc(n, size)); }
void* memalign(size_t alignment, size_t n) { return Held(__libc_memalign(alignment, n)); }
void* aligned_alloc(size_t alignment, size_t n) { return Held(__libc_memalign(alignment, n)); }
void* valloc(size_t n) { return Held(__libc_valloc(n)); }
void* pvalloc(size_t n) { return Held(__libc_pvalloc(n)); }
void free(void* p) {
    Released(p);
    __libc_free(p);
}
void* realloc(void* p, size_t n) {
    const long long before = p ? static_cast<long long>(malloc_usable_size(p)) : 0;
    void* q = __libc_realloc(p, n);
    // A failed resize keeps the old block; a resize to nothing frees it.
    if (q) g_heldBytes.fetch_add(static_cast<long long>(malloc_usable_size(q)) - before, std::memory_order_relaxed);
    else if (p && n == 0) g_heldBytes.fetch_sub(before, std::memory_order_relaxed);
    return q;
}
void* reallocarray(void* p, size_t n, size_t size) {
    if (size != 0 && n > SIZE_MAX / size) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(p, n * size);
}
int posix_memalign(void** out, size_t alignment, size_t n) {
    if (alignment == 0 || alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* p = Held(__libc_memalign(alignment, n));
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}

namespace {
size_t HeapHeld() { return static_cast<size_t>(g_heldBytes.load()); }
}  // namespace
#else
namespace {
size_t HeapHeld() { return bench::HeapInUse(); }
}  // namespace
#endif

namespace {

constexpr int kRows = 10000;
constexpr int kTexts = 3;
constexpr int kAmounts = 3;
const char* const kIndex = "BenchForm";
const char* const kTable = "SYS_PRINT_ROOM_AWAKE_TABLE";
// The leak check's cycles; QX_LEAK_CYCLES sets another count to see where growth levels off.
const int kCycles = qEnvironmentVariableIntValue("QX_LEAK_CYCLES") > 10 ? qEnvironmentVariableIntValue("QX_LEAK_CYCLES") : 100;

class Silent : public QXFun::MessagePresenter {
public:
    bool Show(QXFun::MessageKind, QWidget*, const QString&, const QString&) override { return false; }
};

class NoPrinter : public TReportPrintDialogs {
public:
    bool Print(QWidget*, QPrinter&, int) override { return false; }
    bool Setup(QWidget*, QPrinter&) override { return false; }
    bool Direct(QWidget*, QPrinter&) override { return false; }
    bool HasOutput() const override { return true; }
};

QStringList Heads() { return bench::BigTableHeads(kTexts, kAmounts); }
TPrintFieldsArray Fields() { return bench::BigTableFields(kTexts, kAmounts, QStringLiteral("M"), true); }

QByteArray MakeTemplate() {
    TReportModel m;
    const QStringList heads = Heads();
    bench::AddTextLine(m, {QStringLiteral("客户销售明细")});
    bench::AddTextLine(m, heads);
    QStringList detail;
    for (const QString& h : heads) detail << QLatin1Char('[') + h + QLatin1Char(']');
    bench::AddTextLine(m, detail);
    bench::AddTextLine(m, {QStringLiteral("<PAGENUM/>")});
    m.UpdateLines();
    return ReportStream::Write(m.Page(), m.Lines());
}

struct Setup {
    Setup() {
        QXFun::SetMessagePresenter(std::make_unique<Silent>());
        SetReportPrintDialogs(std::make_unique<NoPrinter>());
        bench::FillBigTable(database.Db().Connection(), kRows, kTexts, kAmounts);
        bytes = MakeTemplate();
        RunContext.DatabaseFolder = QFileInfo(database.FilePath()).absolutePath();
        QFile file(QDir(RunContext.DatabaseFolder).filePath(QStringLiteral("BXBENCH")));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.close();
        const QString db = QString::fromLatin1(kDatabaseName);
        QXFun::ExecSql(db, QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_ID, PRINT_INDEX, PRINT_NAME, PRINT_TYPE) "
                                          "VALUES ('BXBENCH', ?, '销售明细', 'M')"),
                       {QString::fromLatin1(kIndex)});
        QXFun::ExecSql(db, QStringLiteral("INSERT INTO %1 (PRINT_ID, PRINT_TABLE) VALUES ('BXBENCH', ?)")
                               .arg(QLatin1String(kTable)),
                       {bytes});
        rows.SetDatabaseName(db);
        rows.SetSQLText(QStringLiteral("SELECT * FROM BIG_TABLE ORDER BY ID"));
        rows.Open();
        rows.RecordCount();
        rows.SetRecNo(kRows / 2);
    }
    bench::TempDatabase database{QString::fromLatin1(kDatabaseName)};
    QByteArray bytes;
    db::DataSet rows;
};
Setup* g_setup = nullptr;

TPrintTableRequest Request(bool table) {
    TPrintTableRequest r;
    r.PrintIndex = QString::fromLatin1(kIndex);
    r.PrintFieldsM = Fields();
    r.MasterDataSet = QStringLiteral("M,BenchForm.Query");
    r.MasterQuery = &g_setup->rows;
    r.DataSets = {{QStringLiteral("BenchForm.Query"), &g_setup->rows}};
    if (table) {
        r.TemplateFolder.clear();
        r.TemplateTable = QString::fromLatin1(kTable);
    }
    return r;
}

// Runs `act` on the modal window of type T once it is up.
template <class T>
void WhenUp(std::function<void(T*)> act) {
    QTimer::singleShot(0, [act] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) act(w);
        else WhenUp<T>(act);
    });
}

// Once the preview is up: its first page painted, then closed.
void PaintFirstPageWhenShown(int& painted) {
    WhenUp<TPreviewForm>([&painted](TPreviewForm* preview) {
        QImage page(preview->ReportControl1->size(), QImage::Format_RGB32);
        preview->ReportControl1->render(&page);
        painted = preview->PageCount;
        preview->close();
    });
}

void BM_ChooserPreview(benchmark::State& state) {
    std::unique_ptr<TSelectPrintTableForm> form(TForm::Create<TSelectPrintTableForm>());
    form->Request = Request(state.range(0) == 1);
    form->show();
    int pages = 0;
    for (auto _ : state) {
        pages = 0;
        PaintFirstPageWhenShown(pages);
        form->Button_Preview->click();
        if (pages <= 0) state.SkipWithError("no preview");
    }
    state.counters["pages"] = pages;
}

void BM_ChooserPreview_Baseline(benchmark::State& state) {
    TReportRunTime rt;
    db::DataSet& rows = g_setup->rows;
    int pages = 0;
    for (auto _ : state) {
        pages = 0;
        bench::SetUpRunTime(rt, Fields(), g_setup->bytes, rows);
        rt.SetData() = QStringList{QStringLiteral("SetDataSet(M,BenchForm.Query);")};
        rt.SetDataSetResolver([&rows](const QString&) { return &rows; });
        const db::DataSet::Bookmark mark = rows.GetBookmark();
        PaintFirstPageWhenShown(pages);
        rt.PrintPreview(true);
        rows.GotoBookmark(mark);
        if (pages <= 0) state.SkipWithError("no preview");
    }
    state.counters["pages"] = pages;
}

// Descriptors of files by path (the database, templates, exports); the
// event descriptors and pipes of Qt's own threads come and go with them.
int OpenPaths() {
    int n = 0;
    for (const QFileInfo& f : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System))
        if (f.symLinkTarget().startsWith(QLatin1Char('/')) && !f.symLinkTarget().startsWith(QLatin1String("/proc/")))
            ++n;
    return n;
}

int Threads() {
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

// Qt's own thread pool (its image routines run on it while the windows
// paint) starts threads as the machine's load asks and ends them after 30 s
// idle; each holds some 11 KB (its thread object and event dispatcher), a
// step that came and went between runs. The readings are taken with the pool
// emptied and its threads gone, so they compare what the chooser keeps, not
// how many helpers Qt has at the time.
void EmptyQtThreadPool() {
    QThreadPool::globalInstance()->waitForDone();
    // The threads finish exiting after the pool has let them go.
    for (int i = 0; i < 1000 && Threads() > 1; ++i) QThread::msleep(1);
}

void BM_LeakCheck(benchmark::State& state) {
    struct Reading {
        size_t heap;
        size_t allocator;  // mallinfo2's figure, for comparison
        int widgets;
        int files;
        int descriptors;
    };
    const auto read = [] {
        EmptyQtThreadPool();
        return Reading{HeapHeld(), bench::HeapInUse(), int(QApplication::allWidgets().size()), OpenPaths(),
                       bench::OpenFiles()};
    };
    Reading tenth{}, last{};
    for (auto _ : state) {
        for (int i = 1; i <= kCycles; ++i) {
            int pages = 0;
            WhenUp<TSelectPrintTableForm>([&pages](TSelectPrintTableForm* form) {
                PaintFirstPageWhenShown(pages);
                form->Button_Preview->click();
                form->Button_Close->click();
            });
            ShowPrintTableChooser(nullptr, Request(i % 2 == 0));
            bench::Settle();
            if (pages <= 0) state.SkipWithError("no preview");
            if (i == 10) tenth = read();
        }
        last = read();
    }
    std::printf("\nleak check, the chooser opened, previewed and closed %d times:\n", kCycles);
    std::printf("  after the 10th: heap %zu B (allocator %zu B), widgets %d, open files %d (descriptors in all %d)\n",
                tenth.heap, tenth.allocator, tenth.widgets, tenth.files, tenth.descriptors);
    std::printf("  after the last: heap %zu B (allocator %zu B), widgets %d, open files %d (descriptors in all %d)\n",
                last.heap, last.allocator, last.widgets, last.files, last.descriptors);
    const long long grown = static_cast<long long>(last.heap) - static_cast<long long>(tenth.heap);
    bench::PrintVerdict("heap growth, 10th to last cycle", double(grown), bench::AtMost(65536), " B");
    bench::PrintVerdict("widgets left over", double(std::abs(last.widgets - tenth.widgets)), bench::AtMost(0), "");
    bench::PrintVerdict("open files left over", double(std::abs(last.files - tenth.files)), bench::AtMost(0), "");
}

BENCHMARK(BM_ChooserPreview_Baseline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ChooserPreview)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_LeakCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterAllSchemas();
    return bench::Main<QApplication>(
        argc, argv,
        [] {
            auto setup = std::make_unique<Setup>();
            g_setup = setup.get();
            return setup;
        },
        {{"BM_ChooserPreview", bench::AtMost(1.1)}});
}
