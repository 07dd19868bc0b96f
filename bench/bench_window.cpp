// A module window (the data-window base form with a configurable grid)
// opened over a 100,000-row, 40-column table until its first painted frame,
// against a bare QMainWindow with a QTableView over QSqlQueryModel on the
// same table, in this process. Then a leak check: a module window opened
// and closed 200 times through the child-window manager, with the heap,
// the widgets and the open files after the tenth and after the last cycle.

#include "BenchSupport.h"

#include "app/AllSchemas.h"
#include "core/DMUnit.h"
#include "framework/forms/QXDFormUnit.h"
#include "framework/forms/QXMainUnit.h"
#include "framework/grid/QXNDBGridUnit.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSqlQueryModel>
#include <QTableView>
#include <QUuid>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <malloc.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kRows = 100000;
const char* const kSql = "SELECT * FROM BIG_TABLE ORDER BY ID";

bench::TempDatabase* g_db = nullptr;

// A list window as the modules build them: captions for the rights, the
// statement, a grid on the panel, the query opened when it shows.
class TBenchListForm : public TQXDForm {
    Q_OBJECT
public:
    explicit TBenchListForm(QWidget* owner) : TQXDForm(owner) {
        setObjectName(QStringLiteral("BenchListForm"));
        resize(1000, 600);
        auto* l = new QVBoxLayout(Panel1);
        DBGrid = new TQXNDBGrid(Panel1);
        DBGrid->SetDataSource(DS);
        l->addWidget(DBGrid);
        Query->DBNGride = DBGrid;
    }
    void FormCreate() override {
        GroupCaption = QStringLiteral("客户服务管理");
        ProgramCaption = QStringLiteral("客户资料录入编辑");
        TQXDForm::FormCreate();
        Query->SetSQLText(QString::fromLatin1(kSql));
    }
    void FormShow() override {
        TQXDForm::FormShow();
        Query->OpenQuery();
    }
    TQXNDBGrid* DBGrid;
};

struct MainWindow {
    QMainWindow window;
    TQXMain* main;
    MainWindow() {
        window.setWindowTitle(QStringLiteral("bench ") + QUuid::createUuid().toString());
        window.resize(1100, 700);
        window.menuBar()->addMenu(QStringLiteral(" "))->menuAction()->setVisible(false);
        main = new TQXMain(&window);
        main->DataBaseName = QString::fromLatin1(kDatabaseName);
        main->MainMenu = window.menuBar();
        main->Start();
        window.show();
    }
};

MainWindow* g_main = nullptr;

using bench::Settle;

// Opened the way the main window opens a module: created, shown through its
// per-form component, listed; the first frame painted.
TBenchListForm* OpenModule() {
    auto* f = TForm::Create<TBenchListForm>(&g_main->window);
    const WId key = f->QXChild->ShowChild(RunContext.ChildShowMode);
    g_main->main->RegisterChild(QStringLiteral("BenchListForm"), key, {}, QStringLiteral("列表"));
    f->grab();
    return f;
}

void BM_OpenModuleWindow(benchmark::State& state) {
    for (auto _ : state) {
        TBenchListForm* f = OpenModule();
        state.PauseTiming();
        f->close();
        Settle();
        state.ResumeTiming();
    }
}

void BM_OpenModuleWindow_Baseline(benchmark::State& state) {
    for (auto _ : state) {
        auto w = std::make_unique<QMainWindow>(&g_main->window);
        w->setWindowFlag(Qt::Window);
        w->resize(1000, 600);
        auto* view = new QTableView(w.get());
        auto* model = new QSqlQueryModel(view);
        model->setQuery(QString::fromLatin1(kSql), g_db->Db().Connection());
        view->setModel(model);
        w->setCentralWidget(view);
        w->show();
        w->grab();
        state.PauseTiming();
        w.reset();
        Settle();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_OpenModuleWindow)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_OpenModuleWindow_Baseline)->Unit(benchmark::kMillisecond)->Iterations(20);

using bench::HeapInUse;
using bench::OpenFiles;

void LeakCheck() {
    struct Reading {
        size_t heap;
        int widgets;
        int files;
    };
    auto read = [] { return Reading{HeapInUse(), int(QApplication::allWidgets().size()), OpenFiles()}; };
    Reading tenth{}, last{};
    for (int i = 1; i <= 200; ++i) {
        TBenchListForm* f = OpenModule();
        Settle();
        f->close();
        Settle();
        if (i == 10) tenth = read();
    }
    last = read();
    std::printf("\nleak check, a module window opened and closed 200 times through the manager:\n");
    std::printf("  after the 10th: heap %zu B, widgets %d, open files %d\n", tenth.heap, tenth.widgets, tenth.files);
    std::printf("  after the 200th: heap %zu B, widgets %d, open files %d\n", last.heap, last.widgets, last.files);
    const long long grown = static_cast<long long>(last.heap) - static_cast<long long>(tenth.heap);
    std::printf("  widgets %+d, files %+d, windows still listed %d\n", last.widgets - tenth.widgets,
                last.files - tenth.files, int(g_main->main->Children().size()));
    bench::PrintVerdict("heap growth, 10th to 200th cycle", double(grown), bench::AtMost(65536), " B");
    bench::PrintVerdict("widgets left over", double(std::abs(last.widgets - tenth.widgets)), bench::AtMost(0), "");
    bench::PrintVerdict("open files left over", double(std::abs(last.files - tenth.files)), bench::AtMost(0), "");
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterAllSchemas();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::TempDatabase database(QString::fromLatin1(kDatabaseName));
    g_db = &database;
    bench::FillBigTable(database.Db().Connection(), kRows, 19, 20);
    MainWindow main;
    g_main = &main;
    bench::RatioReporter reporter;
    reporter.SetGoal("BM_OpenModuleWindow", bench::AtMost(2.0));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    LeakCheck();
    benchmark::Shutdown();
    return 0;
}

#include "bench_window.moc"
