#pragma once

// The list window of the grid benchmarks and its table: BIG_TABLE with an
// integer key, 19 short Chinese texts and 20 amounts a row, built once per
// row count in one transaction with a prepared insert and kept in the build
// folder for later runs; the configurable grid over it, and a plain
// QTableView over QSqlQueryModel on the same statement.

#include "BenchSupport.h"

#include "app/AllSchemas.h"
#include "core/QXQueryUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "platform/db/Database.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScrollBar>
#include <QSettings>
#include <QSqlQueryModel>
#include <QStandardPaths>
#include <QTableView>

#include <malloc.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace bench {

// The value of a --name=value option of these programs' own (the processes
// they start measure one thing each); nullptr when not given.
inline const char* Option(int argc, char** argv, const char* name) {
    const size_t n = std::strlen(name);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], name, n) == 0 && argv[i][n] == '=') return argv[i] + n + 1;
    return nullptr;
}

inline int& PrepareGridProcess(int& argc) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterAllSchemas();
    return argc;
}

// The application of a process with list windows: offscreen, with every
// schema registered and the program's names.
class GridApplication : public QApplication {
public:
    GridApplication(int& argc, char** argv) : QApplication(PrepareGridProcess(argc), argv) {
        setOrganizationName(QStringLiteral("DIZEZEZEZU"));
        setApplicationName(QStringLiteral("dozarizi-bench"));
    }
};

constexpr int kTextColumns = 19;
constexpr int kMoneyColumns = 20;
inline const char* const kGridSql = "SELECT * FROM BIG_TABLE ORDER BY ID";
inline const char* const kGridAlias = "BenchGridLink";

// The n-th amount of row r, as the fixture stores it.
inline double Amount(qint64 r, int n) { return double((r * 37 + n * 11) % 100000) / 100.0; }

// Creates BIG_TABLE with rows 1..rows (IDs from firstId) on an open handle.
inline bool FillGridTable(sqlite3* h, int rows, qint64 firstId = 1) {
    QByteArray cols = "ID INTEGER PRIMARY KEY";
    for (int i = 1; i <= kTextColumns; ++i) cols += ", T" + QByteArray::number(i) + " VARCHAR(20)";
    for (int i = 1; i <= kMoneyColumns; ++i) cols += ", M" + QByteArray::number(i) + " REAL";
    QByteArray marks = "?";
    for (int i = 0; i < kTextColumns + kMoneyColumns; ++i) marks += ",?";
    if (sqlite3_exec(h, ("CREATE TABLE IF NOT EXISTS BIG_TABLE (" + cols + "); BEGIN").constData(), nullptr, nullptr,
                     nullptr) != SQLITE_OK)
        return false;
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(h, ("INSERT INTO BIG_TABLE VALUES (" + marks + ")").constData(), -1, &ins, nullptr);
    char text[64];
    for (qint64 r = firstId; r < firstId + rows; ++r) {
        sqlite3_bind_int64(ins, 1, r);
        for (int i = 1; i <= kTextColumns; ++i) {
            int n = std::snprintf(text, sizeof text, "客户%lld-%d", static_cast<long long>(r), i);
            sqlite3_bind_text(ins, 1 + i, text, n, SQLITE_TRANSIENT);
        }
        for (int i = 1; i <= kMoneyColumns; ++i) sqlite3_bind_double(ins, 1 + kTextColumns + i, Amount(r, i));
        if (sqlite3_step(ins) != SQLITE_DONE) break;
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    return sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The folder holding the fixture of this many rows, built on first use.
inline QString GridFixtureFolder(int rows) {
    QDir fixtures(QCoreApplication::applicationDirPath() + QStringLiteral("/fixtures"));
    const QString name = QStringLiteral("grid-%1").arg(rows);
    const QString file = QString::fromLatin1(db::kDatabaseFileName);
    if (QFileInfo(fixtures.filePath(name + QLatin1Char('/') + file)).isFile()) return fixtures.filePath(name);
    std::printf("building the %d-row fixture (kept in %s)\n", rows, qPrintable(fixtures.path()));
    std::fflush(stdout);
    const QString building = name + QStringLiteral(".building");
    QDir(fixtures.filePath(building)).removeRecursively();
    fixtures.mkpath(building);
    sqlite3* h = nullptr;
    sqlite3_open(fixtures.filePath(building + QLatin1Char('/') + file).toUtf8().constData(), &h);
    sqlite3_exec(h, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    const bool built = FillGridTable(h, rows);
    sqlite3_close(h);
    if (!built || !fixtures.rename(building, name)) {
        std::fprintf(stderr, "could not build the fixture in %s\n", qPrintable(fixtures.path()));
        std::exit(1);
    }
    return fixtures.filePath(name);
}

// Settings kept away from the user's own, the alias on the folder, and the
// database open on it.
inline std::unique_ptr<db::Database> OpenGridDatabase(const QString& folder, const QString& settingsFolder) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder);
    QStandardPaths::setTestModeEnabled(true);
    db::Aliases::Set(QString::fromLatin1(kGridAlias), folder);
    auto d = std::make_unique<db::Database>(QStringLiteral("QXDazezeDuvadovDataBase"), QString::fromLatin1(kGridAlias));
    d->Open();
    return d;
}

inline TFieldsDataArray GridDescriptions() {
    TFieldsDataArray a(1 + kTextColumns + kMoneyColumns);
    a[0].FieldName = QStringLiteral("ID");
    a[0].DisplayName = QStringLiteral("编号");
    a[0].FooterKind = QStringLiteral("@Count");
    for (int i = 1; i <= kTextColumns; ++i) {
        a[i].FieldName = QStringLiteral("T%1").arg(i);
        a[i].DisplayName = QStringLiteral("名称%1").arg(i);
        a[i].FieldKind = QStringLiteral("C");
    }
    for (int i = 1; i <= kMoneyColumns; ++i) {
        TFieldsData& d = a[kTextColumns + i];
        d.FieldName = QStringLiteral("M%1").arg(i);
        d.DisplayName = QStringLiteral("金额%1").arg(i);
        d.FieldKind = QStringLiteral("N");
        d.IsMoney = i <= 5 ? 1 : 0;
        d.MinDigits = 9;
        if (i <= 2) d.FooterKind = QStringLiteral("@Sum");
    }
    for (TFieldsData& d : a) d.Visible = true;
    return a;
}

// One list window: query, data source and configurable grid.
struct GridWindow {
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    TQXQuery* query = new TQXQuery(form.get(), form.get());
    db::DataSource* source = new db::DataSource(form.get());
    TQXNDBGrid* grid = new TQXNDBGrid(form.get());
    TFieldsDataArray descriptions = GridDescriptions();

    explicit GridWindow(db::Database& database) {
        form->resize(1000, 600);
        grid->resize(1000, 600);
        query->SetDatabaseName(database.DatabaseName());
        query->SetSQLText(QString::fromLatin1(kGridSql));
        query->SetFieldsData(descriptions);
        grid->SetFieldsData(descriptions);
        source->SetDataSet(query);
        grid->SetDataSource(source);
        query->DBNGride = grid;
        form->show();
    }
    // The footer totals of the long result follow in the next event-loop
    // turn; the first frame shows the rows.
    void Open() {
        query->OpenQuery();
        grid->grab();
    }
    QAbstractItemView* View() { return grid; }
};

struct PlainWindow {
    db::Database& database;
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    QSqlQueryModel* model = new QSqlQueryModel(form.get());
    QTableView* view = new QTableView(form.get());

    explicit PlainWindow(db::Database& d) : database(d) {
        form->resize(1000, 600);
        view->resize(1000, 600);
        view->setModel(model);
        form->show();
    }
    void Open() {
        model->setQuery(QString::fromLatin1(kGridSql), database.Connection());
        view->grab();
    }
    QAbstractItemView* View() { return view; }
};

// Scrolls a view to its last row (fetching as the view asks) and back;
// returns the rows it reached.
inline int ScrollToEndAndBack(QAbstractItemView* view) {
    while (view->model()->canFetchMore(QModelIndex()) ||
           view->verticalScrollBar()->value() < view->verticalScrollBar()->maximum()) {
        view->scrollToBottom();
        QCoreApplication::processEvents();
        if (view->model()->canFetchMore(QModelIndex())) view->model()->fetchMore(QModelIndex());
    }
    view->grab();
    view->scrollToTop();
    view->grab();
    return view->model()->rowCount();
}

}  // namespace bench
