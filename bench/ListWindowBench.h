#pragma once

// The two sides of the list-window benchmarks: a configured list window
// opened with its sort question answered and painted, and the bare Qt view
// (a QMainWindow of the same size with a QTableView over QSqlQueryModel)
// it is measured against; the program's data module in a temporary folder,
// the search dialog answered as a user would, and the client region tree
// of the large fixtures.

#include "BenchSupport.h"

#include "app/AllSchemas.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/QXFunRecords.h"
#include "core/RunContext.h"
#include "framework/forms/FormUnit.h"
#include "framework/search/QXFindFormUnit.h"
#include "framework/search/SelectItemFormUnit.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace bench {

// Runs `step` once a modal window `T` is up (asked again until it is).
template <typename T>
void WhenModal(std::function<void(T*)> step) {
    QTimer::singleShot(0, [step] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) step(w);
        else WhenModal<T>(step);
    });
}

// The data root of a temporary database (the folder above its database
// folder) in force, with the attachment store beside the database folder;
// answers the store's path.
inline QString StoreBeside(TempDatabase& database) {
    RunContext.DataRoot = QFileInfo(QFileInfo(database.FilePath()).absolutePath()).absolutePath();
    const QString store = QDir(RunContext.DataRoot).filePath(QString::fromLatin1(db::kAttachmentFolder));
    QDir().mkpath(store);
    return store;
}

// Writes `count` stored files of 2 KiB into the store, named by `id`.
inline void WriteStoredFiles(const QString& store, int count, const std::function<QString(int)>& id) {
    const QByteArray content(2048, 'x');
    const QDir folder(store);
    for (int i = 0; i < count; ++i) {
        QFile f(folder.filePath(id(i)));
        if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size()) std::abort();
    }
}

// Answers every question Yes (a delete's); any other message is kept in
// `shown`, a failure of the run.
class AnswerYes : public QXFun::MessagePresenter {
public:
    bool Show(QXFun::MessageKind kind, QWidget*, const QString&, const QString& text) override {
        if (QXFun::IsQuestion(kind)) return true;
        shown << text;
        return false;
    }
    QStringList shown;
};

// Answers the next sort question with its choice `index` (from 0).
inline void AnswerSort(int index) {
    WhenModal<TSelectItemForm>([index](TSelectItemForm* dialog) {
        dialog->RadioGroup->setItemIndex(index);
        dialog->Button_ok->click();
    });
}

// The run context the main window gives a list window.
inline void ListWindowContext() {
    RunContext.UserId = QStringLiteral("0001");
    RunContext.UserName = QStringLiteral("张三");
    RunContext.Company = QStringLiteral("示例公司");
    RunContext.MainClientWidth = 1270;
    RunContext.MainClientHeight = 780;
}

// The program's data module over a database in a temporary folder, with the
// settings and the runtime folder kept away from the user's own.
struct ProgramData {
    QTemporaryDir runtime;
    QTemporaryDir root;
    std::unique_ptr<TDM> dm;

    ProgramData() {
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root.filePath(QStringLiteral("settings")));
        QStandardPaths::setTestModeEnabled(true);
        QDir(root.path()).mkpath(QStringLiteral("Data"));
        db::Aliases::Set(QString::fromLatin1(kAliasName), root.filePath(QStringLiteral("Data")));
        dm = std::make_unique<TDM>();
        dm->DataModuleCreate();
        dm->MainDatabase()->Open();
    }
    db::Database* Db() const { return dm->MainDatabase(); }
};

// The main of the benchmarks over the program's data module: offscreen,
// every schema, a `Fixture` made (its member `data` a ProgramData) and
// handed to `setup`, then the benchmarks with `goals`.
template <typename Fixture, typename Setup>
int ProgramMain(int argc, char** argv, Setup setup, const std::map<std::string, Goal>& goals) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterAllSchemas();
    return Main<QApplication>(
        argc, argv,
        [setup] {
            auto f = std::make_shared<Fixture>();
            setup(*f);
            return f;
        },
        goals);
}

// One line of a search: the field's caption, the relation, the value.
struct FindLine {
    const char* field;
    const char* relation;
    QString value;
};

// Answers the next search dialog as a user would: the last search's
// conditions cleared, the lines added one after the other (a later one
// joined by "并且"), `before` run (a sort answer to arm, a node to select),
// then confirmed.
inline void AnswerFind(QList<FindLine> lines, std::function<void()> before = {}) {
    WhenModal<TQXFindForm>([lines, before](TQXFindForm* find) {
        while (!find->Lines.isEmpty()) {
            find->ListBox1->item(0)->setSelected(true);
            find->ClearButtonClick();
        }
        for (const FindLine& l : lines) {
            if (!find->Lines.isEmpty()) find->AndButton->setChecked(true);
            find->ComboBox1->setCurrentIndex(find->ComboBox1->findText(QString::fromUtf8(l.field)));
            find->ComboBox2->setCurrentIndex(find->ComboBox2->findText(QString::fromUtf8(l.relation)));
            find->TextEdit->setText(l.value);
            find->DownButton->click();
        }
        if (before) before();
        find->SureButton->click();
    });
}

// The client regions of the large fixtures: `count` regions "R0001".., region
// i below (i - 1) / fanOut (the first fanOut below the top node "G001").
struct RegionTree {
    int count;
    int fanOut;

    static QString Id(int i) { return QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0')); }
    void Fill(QSqlDatabase c) const {
        FillTable(c,
                  QStringLiteral("INSERT INTO QX_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, "
                                 "CLIENT_REGION_NAME, ORDER_ID) VALUES (?, ?, ?, ?)"),
                  &RegionTree::Id, QStringLiteral("区域%1"));
    }
    // The same shape in another tree table: `insert` takes the id, the
    // parent, the name (`name` with the number) and the order.
    void FillTable(QSqlDatabase c, const QString& insert, QString (*id)(int), const QString& name) const {
        QSqlQuery row(c);
        row.prepare(insert);
        for (int i = 1; i <= count; ++i) {
            row.addBindValue(id(i));
            row.addBindValue(i <= fanOut ? QStringLiteral("G001") : id((i - 1) / fanOut));
            row.addBindValue(name.arg(i));
            row.addBindValue((i - 1) % fanOut + 1);
            if (!row.exec()) std::abort();
        }
    }
    // Region `i` and every region below it, breadth first.
    QVariantList AndBelow(int i) const {
        QVariantList ids{Id(i)};
        QList<int> open{i};
        while (!open.isEmpty()) {
            const int p = open.takeFirst();
            for (int c = p * fanOut + 1; c <= p * fanOut + fanOut && c <= count; ++c) {
                ids << Id(c);
                open << c;
            }
        }
        return ids;
    }
};

// `statement` run by hand with its values bound, every value of every row
// read; answers the rows.
inline int ReadEveryRow(const QSqlDatabase& connection, const TSqlCondition& statement) {
    QSqlQuery q(connection);
    q.setForwardOnly(true);
    q.prepare(statement.text);
    for (const QVariant& v : statement.params) q.addBindValue(v);
    q.exec();
    int rows = 0;
    while (q.next()) {
        for (int c = 0; c < q.record().count(); ++c) benchmark::DoNotOptimize(q.value(c));
        ++rows;
    }
    return rows;
}

// `statement` run with its values bound into `model`.
inline void RunBound(QSqlQueryModel* model, const QSqlDatabase& connection, const TSqlCondition& statement) {
    QSqlQuery q(connection);
    q.prepare(statement.text);
    for (const QVariant& v : statement.params) q.addBindValue(v);
    q.exec();
    model->setQuery(std::move(q));
}

// The window created and shown, the sort question answered with `sortIndex`,
// to its first painted frame.
template <typename Form>
std::unique_ptr<Form> OpenListWindow(int sortIndex) {
    AnswerSort(sortIndex);
    std::unique_ptr<Form> f(TForm::Create<Form>());
    f->show();
    f->grab();
    return f;
}

// The bare view, as large as a list window; `model` is its query model.
inline std::unique_ptr<QMainWindow> BareListWindow(QSqlQueryModel*& model) {
    auto w = std::make_unique<QMainWindow>();
    w->resize(RunContext.MainClientWidth - 10, RunContext.MainClientHeight - 35);
    auto* view = new QTableView(w.get());
    model = new QSqlQueryModel(view);
    view->setModel(model);
    w->setCentralWidget(view);
    return w;
}

// Times `open` (a list window to its first painted frame); the window's
// rows, counted after each opening, go to the counter "rows".
template <typename Open>
void MeasureListOpen(benchmark::State& state, Open open) {
    int rows = 0;
    for (auto _ : state) {
        auto f = open();
        state.PauseTiming();
        rows = f->Query->RecordCount();
        f.reset();
        Settle();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

// The baseline of MeasureListOpen: the bare view over `statement` with its
// values bound, and `alsoTimed` (a footer's sum by hand, say), to its first
// painted frame.
inline void MeasureBareListOpen(benchmark::State& state, const TSqlCondition& statement,
                                const QSqlDatabase& connection, const std::function<void()>& alsoTimed = {}) {
    int rows = 0;
    for (auto _ : state) {
        QSqlQueryModel* model = nullptr;
        auto w = BareListWindow(model);
        RunBound(model, connection, statement);
        if (alsoTimed) alsoTimed();
        w->show();
        w->grab();
        state.PauseTiming();
        while (model->canFetchMore()) model->fetchMore();
        rows = model->rowCount();
        w.reset();
        Settle();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

}  // namespace bench
