#pragma once

// What the record-window stepping benchmarks share: the window's own steps
// and the baseline of line edits mapped by QDataWidgetMapper at the
// window's places over a QSqlTableModel of the same rows.

#include <QAbstractButton>
#include <QDataWidgetMapper>
#include <QLineEdit>
#include <QList>
#include <QRect>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QString>
#include <QWidget>

#include <memory>
#include <utility>

namespace bench {

// `next` clicked `steps` times, then `prior` as often, the window repainted
// after each click.
inline void StepButtons(QWidget* window, QAbstractButton* next, QAbstractButton* prior, int steps) {
    for (int i = 0; i < steps; ++i) {
        next->click();
        window->repaint();
    }
    for (int i = 0; i < steps; ++i) {
        prior->click();
        window->repaint();
    }
}

// A window of `size` below a 32-pixel band with a line edit per (column,
// place), mapped to the model's row: opened on the first row, painted,
// stepped `steps` rows forward and back with a repaint each. The mapper's
// row at the end goes into `row` (0: back at the first); the caller drops
// the window outside the timing.
inline std::unique_ptr<QWidget> StepMappedEdits(QWidget* owner, QSqlTableModel* model,
                                                const QList<std::pair<QString, QRect>>& places, QSize size, int steps,
                                                int& row) {
    auto w = std::make_unique<QWidget>(owner, Qt::Window);
    w->setFixedSize(size);
    auto* mapper = new QDataWidgetMapper(w.get());
    mapper->setModel(model);
    for (const auto& [field, rect] : places) {
        auto* e = new QLineEdit(w.get());
        e->setGeometry(rect.translated(0, 32));
        mapper->addMapping(e, model->record().indexOf(field));
    }
    mapper->toFirst();
    w->show();
    w->grab();
    for (int i = 0; i < steps; ++i) {
        mapper->toNext();
        w->repaint();
    }
    for (int i = 0; i < steps; ++i) {
        mapper->toPrevious();
        w->repaint();
    }
    row = mapper->currentIndex();
    return w;
}

}  // namespace bench
