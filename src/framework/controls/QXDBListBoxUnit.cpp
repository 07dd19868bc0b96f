#include "QXDBListBoxUnit.h"

#include "core/AppExceptionUnit.h"
#include "core/QXDataSourceUnit.h"

#include <QKeyEvent>

TQXDBListBox::TQXDBListBox(QWidget* parent) : QListView(parent), m_model(new db::DataSetModel(this)) {
    setModel(m_model);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    // Connected after the view's own handling of a reset, so the row is
    // selected again once the view has taken the new rows.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        ShowField();
        FollowDataSet();
        // The view asks for more rows only by its first column, which a
        // list of another column never shows; a list box's rows are few,
        // so it reads them all, once the reset is over.
        QMetaObject::invokeMethod(this, &TQXDBListBox::FetchAll, Qt::QueuedConnection);
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &TQXDBListBox::FollowDataSet);
    connect(this, &QListView::clicked, this, &TQXDBListBox::Choose);
}

void TQXDBListBox::setListSource(db::DataSource* source) {
    for (const auto& c : m_connections) disconnect(c);
    m_connections.clear();
    m_source = source;
    db::DataSet* d = DataSet();
    m_model->SetDataSet(d);
    if (d) m_connections << connect(d, &db::DataSet::Scrolled, this, &TQXDBListBox::FollowDataSet);
    ShowField();
    FollowDataSet();
}

void TQXDBListBox::setListField(const QString& name) {
    m_field = name;
    ShowField();
}

bool TQXDBListBox::HasSelection() const {
    const db::DataSet* d = DataSet();
    return d && d->Active() && d->CurrentRow() >= 0;
}

void TQXDBListBox::ApplyLook(const TQXLook& look) {
    setFont(look.LanguageFont);
    SetPaletteColor(this, look.Color);
}

void TQXDBListBox::ShowField() {
    db::DataSet* d = DataSet();
    const db::Field* f = d && d->Active() ? d->FindField(m_field) : nullptr;
    if (f) setModelColumn(f->Index());
}

void TQXDBListBox::FetchAll() {
    RunGuarded(this, [this] {
        // A read that fails brings no rows: the list stops there.
        for (int rows = -1; rows != m_model->rowCount() && m_model->canFetchMore(QModelIndex());) {
            rows = m_model->rowCount();
            m_model->fetchMore(QModelIndex());
        }
    });
}

void TQXDBListBox::FollowDataSet() {
    if (m_syncing) return;
    db::DataSet* d = DataSet();
    const int row = d && d->Active() ? d->CurrentRow() : -1;
    m_syncing = true;
    if (row >= 0 && row < m_model->rowCount()) {
        const QModelIndex i = m_model->index(row, modelColumn());
        setCurrentIndex(i);
        scrollTo(i);
    } else {
        clearSelection();
        setCurrentIndex(QModelIndex());
    }
    m_syncing = false;
}

void TQXDBListBox::Choose(const QModelIndex& index) {
    db::DataSet* d = DataSet();
    if (m_syncing || !index.isValid() || !d || !d->Active()) return;
    // A row being added or edited keeps its place.
    if (d->State() != db::DataSetState::Browse) {
        FollowDataSet();
        return;
    }
    m_syncing = true;
    const bool moved = RunGuarded(this, [&] {
        if (d->CurrentRow() != index.row()) d->SetRecNo(index.row() + 1);
    });
    m_syncing = false;
    FollowDataSet();
    if (moved) emit RowChosen();
}

void TQXDBListBox::keyPressEvent(QKeyEvent* event) {
    const QModelIndex before = currentIndex();
    QListView::keyPressEvent(event);
    if (currentIndex() != before) Choose(currentIndex());
}
