#pragma once

// The two sides of the list-window benchmarks: a configured list window
// opened with its sort question answered and painted, and the bare Qt view
// (a QMainWindow of the same size with a QTableView over QSqlQueryModel)
// it is measured against.

#include "core/RunContext.h"
#include "framework/forms/FormUnit.h"
#include "framework/search/SelectItemFormUnit.h"

#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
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

}  // namespace bench
