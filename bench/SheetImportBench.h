#pragma once

// The whole-import benchmarks of the spreadsheet imports, one driver for
// every target.

#include "BenchSupport.h"
#include "SheetFixture.h"

#include "app/AllSchemas.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RunContext.h"

#include "framework/imports/SheetImportUnit.h"
#include "platform/db/Database.h"
#include "platform/sheet/SheetReader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <map>
#include <string>

// A whole import against its baseline, in both formats: the sheet is
// written at start (never committed) and four benchmarks run, `prefix` +
// "Xlsx", "Xls" and each with "_Baseline"; the target table is emptied
// before each run, untimed. Goals: within 2x of the baseline, a million
// cells per second.
struct ImportBenchSpec {
    std::string prefix;     // "BM_Import"
    QString fileStem;       // the written sheets' name
    int rows = 0;
    int columns = 0;
    std::function<Kind(int)> kindOf;
    std::function<void()> prepare;                    // once the database is there
    // The importable columns fed by the sheet's first columns, and where
    // the baseline inserts them.
    QStringList mapped;
    QString table, recordColumn, ownerColumn, ownerId;
    // The import of the sheet at `path` through `mapping`; the rows stored.
    std::function<int(const QString& path, const QList<TImportPair>& mapping)> whole;
    const char* title = "";
};

// The mapped columns fed by the sheet's first columns, "字段1" on.
inline QList<TImportPair> BenchMapping(const QStringList& mapped) {
    QList<TImportPair> pairs;
    for (int c = 0; c < mapped.size(); ++c) pairs.append({mapped[c], QStringLiteral("字段%1").arg(c + 1)});
    return pairs;
}

// The baseline: the reader alone, then the mapped values through one
// prepared INSERT in one transaction.
inline int ReadAndInsert(const ImportBenchSpec& spec, const QString& path) {
    const sheet::SheetTable sheet = sheet::ReadFirstSheet(path);
    QSqlDatabase c = db::Database::Find(QString::fromLatin1(kDatabaseName))->Connection();
    QStringList marks;
    for (int i = 0; i < spec.mapped.size() + 2; ++i) marks << QStringLiteral("?");
    QSqlQuery insert(c);
    insert.prepare(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (%5)")
                       .arg(spec.table, spec.recordColumn, spec.ownerColumn, spec.mapped.join(", "), marks.join(",")));
    QSqlQuery(c).exec(QStringLiteral("BEGIN"));
    int inserted = 0;
    for (int r = 0; r < sheet.RowCount(); ++r) {
        insert.addBindValue(QStringLiteral("B%1").arg(r));
        insert.addBindValue(spec.ownerId);
        for (int col = 0; col < spec.mapped.size(); ++col) insert.addBindValue(sheet.Text(r, col));
        if (insert.exec()) ++inserted;
    }
    QSqlQuery(c).exec(QStringLiteral("COMMIT"));
    return inserted;
}

inline int RunImportBench(int argc, char** argv, const ImportBenchSpec& spec) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static std::map<std::string, double> cellsPerSecond;
    static QTemporaryDir* dir = nullptr;
    const double cells = double(spec.rows + 1) * spec.columns;
    auto pathOf = [&spec](const char* format) { return dir->filePath(spec.fileStem + QLatin1Char('.') + QLatin1String(format)); };
    for (const char* format : {"Xlsx", "Xls"}) {
        const QString suffix = QString::fromLatin1(format).toLower();
        for (const bool base : {false, true}) {
            const std::string name = spec.prefix + format + (base ? "_Baseline" : "");
            benchmark::RegisterBenchmark(name.c_str(), [=, &spec](benchmark::State& state) {
                double seconds = 0;
                for (auto _ : state) {
                    state.PauseTiming();
                    QXFun::ExecSql(QString::fromLatin1(kDatabaseName), QStringLiteral("DELETE FROM ") + spec.table);
                    state.ResumeTiming();
                    QElapsedTimer clock;
                    clock.start();
                    const QString path = pathOf(suffix.toLatin1().constData());
                    const int imported = base ? ReadAndInsert(spec, path) : spec.whole(path, BenchMapping(spec.mapped));
                    seconds += double(clock.nsecsElapsed()) / 1e9;
                    if (imported != spec.rows) state.SkipWithError("not every row was imported");
                }
                state.counters["cells/s"] = benchmark::Counter(cells, benchmark::Counter::kIsIterationInvariantRate);
                if (seconds > 0) cellsPerSecond[name] = cells * double(state.iterations()) / seconds;
            })->Unit(benchmark::kMillisecond)->Iterations(2);
        }
    }
    const std::string xlsx = spec.prefix + "Xlsx", xls = spec.prefix + "Xls";
    const int rc = bench::Main<QApplication>(
        argc, argv,
        [&spec, pathOf] {
            RegisterAllSchemas();
            struct Keep {
                bench::TempDatabase database{QString::fromLatin1(kDatabaseName)};
                QTemporaryDir dir;
            };
            auto keep = std::make_shared<Keep>();
            RunContext.UserName = QStringLiteral("张三");
            RefreshToday();
            dir = &keep->dir;
            if (spec.prepare) spec.prepare();
            WriteSheetXlsx(pathOf("xlsx"), spec.rows, spec.columns, spec.kindOf);
            WriteSheetXls(pathOf("xls"), spec.rows, spec.columns, spec.kindOf);
            return keep;
        },
        {{xlsx, bench::AtMost(2.0)}, {xls, bench::AtMost(2.0)}});
    PrintCellsPerSecond(spec.title, cellsPerSecond, {xlsx.c_str(), xls.c_str()});
    return rc;
}
