#pragma once

// The two sides of the list-window benchmarks: a configured list window
// opened with its sort question answered and painted, and the bare Qt view
// (a QMainWindow of the same size with a QTableView over QSqlQueryModel)
// it is measured against.

#include "BenchSupport.h"

#include "core/QXFunRecords.h"
#include "core/RunContext.h"
#include "framework/forms/FormUnit.h"
#include "framework/search/SelectItemFormUnit.h"

#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTimer>
#include <benchmark/benchmark.h>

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

// Runs the statement, its values bound, in the bare view's model.
inline void RunBare(QSqlQueryModel* model, const TSqlCondition& s, const QSqlDatabase& connection) {
    QSqlQuery q(connection);
    q.prepare(s.text);
    for (const QVariant& v : s.params) q.addBindValue(v);
    q.exec();
    model->setQuery(std::move(q));
}

// The baseline of MeasureListOpen over a statement with bound values.
inline void MeasureBareListOpen(benchmark::State& state, const TSqlCondition& statement,
                                const QSqlDatabase& connection) {
    int rows = 0;
    for (auto _ : state) {
        QSqlQueryModel* model = nullptr;
        auto w = BareListWindow(model);
        RunBare(model, statement, connection);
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

// The baseline of MeasureListOpen: the bare view over `sql`, to its first
// painted frame.
inline void MeasureBareListOpen(benchmark::State& state, const QString& sql, const QSqlDatabase& connection) {
    int rows = 0;
    for (auto _ : state) {
        QSqlQueryModel* model = nullptr;
        auto w = BareListWindow(model);
        model->setQuery(sql, connection);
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
