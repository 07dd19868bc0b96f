/*
 * Carries dataset events to data-aware controls and to item views, and carries typed values back.
 * A DataSource turns its dataset's signals into its own, and each FieldDataLink listens to a
 * source and narrows them to one field for its control. On the way back, the dataset's request for
 * pending values passes through the source to each link, which calls OnUpdateData if its control
 * was modified. DataSetModel bypasses the source and follows the dataset directly, keeping its own
 * row count in step with what views have been told.
 */
#include "DataSource.h"

#include <QScopedValueRollback>
#include <utility>

namespace db {

// ---- DataSource --------------------------------------------------------------

DataSource::DataSource(QObject* parent) : QObject(parent) {}

void DataSource::SetDataSet(DataSet* d) {
    for (const auto& c : m_connections) disconnect(c);
    m_connections.clear();
    m_dataSet = d;
    // The bound controls show the new dataset's row (or nothing) at once,
    // not at its next scroll or change.
    struct Announce {
        // Emits from the destructor so that both ways out, the early return for null and the
        // normal end, announce the change, and only after the new connections are in place.
        DataSource* source;
        ~Announce() { emit source->ActiveChanged(); }
    } announce{this};
    if (!d) return;
    m_connections << connect(d, &DataSet::StateChanged, this, [this] { DoStateChange(); });
    m_connections << connect(d, &DataSet::ActiveChanged, this, [this] { emit ActiveChanged(); });
    // A null field means the whole row may have changed. Connected objects hear the signal before
    // the OnDataChange callback runs.
    auto whole = [this] {
        emit DataChanged(nullptr);
        if (OnDataChange) OnDataChange(*this, nullptr);
    };
    m_connections << connect(d, &DataSet::DataSetChanged, this, whole);
    m_connections << connect(d, &DataSet::Scrolled, this, whole);
    // Changes to other rows are dropped, since bound controls show only the current one.
    m_connections << connect(d, &DataSet::RowChanged, this, [this, whole](int row) {
        if (m_dataSet && row == m_dataSet->CurrentRow()) whole();
    });
    m_connections << connect(d, &DataSet::RecordChanged, this, [this](Field* f) {
        emit DataChanged(f);
        if (OnDataChange) OnDataChange(*this, f);
    });
    m_connections << connect(d, &DataSet::UpdateRecordRequested, this, [this] { emit UpdateDataRequested(); });
}

void DataSource::DoStateChange() {
    emit StateChanged();
    if (OnStateChange) OnStateChange(*this);
}

// ---- FieldDataLink ------------------------------------------------------------

FieldDataLink::FieldDataLink(QObject* parent) : QObject(parent) {}

void FieldDataLink::SetDataSource(DataSource* s) {
    m_source = s;
    Connect();
}

void FieldDataLink::SetFieldName(const QString& name) {
    m_fieldName = name;
    Reset();
}

// Looks the field up afresh on each call and keeps no pointer, because the dataset owns its
// fields. Gives null without a source, without a dataset or while the dataset is inactive.
Field* FieldDataLink::GetField() const {
    if (!m_source || !m_source->GetDataSet() || !m_source->GetDataSet()->Active()) return nullptr;
    return m_source->GetDataSet()->FindField(m_fieldName);
}

bool FieldDataLink::Active() const { return GetField() != nullptr; }

bool FieldDataLink::Editing() const { return m_source && m_source->GetDataSet() && m_source->GetDataSet()->Editing(); }

bool FieldDataLink::Edit() {
    if (Editing()) return true;
    if (!m_source || !m_source->AutoEdit() || !Active()) return false;
    Field* f = GetField();
    if (f->ReadOnly()) return false;
    {
        // Entering edit state makes the dataset signal back into this link. While the flag is set,
        // Reset and OnEditingChange stay silent, so the control is not reloaded in the middle of
        // the user's input. The rollback clears the flag even if Edit throws.
        const QScopedValueRollback<bool> starting(m_startingEdit, true);
        m_source->GetDataSet()->Edit();
    }
    // Asks for the state again, as calling Edit does not by itself prove that the dataset is now
    // editing.
    return Editing();
}

void FieldDataLink::UpdateRecord() {
    if (!m_modified || !Active()) return;
    if (OnUpdateData) OnUpdateData();
    // Cleared only after the callback returns, so a value whose conversion throws still counts as
    // pending.
    m_modified = false;
}

// Drops the pending mark and has the control reload from the field; whatever was typed but not yet
// written is given up.
void FieldDataLink::Reset() {
    if (m_startingEdit) return;
    m_modified = false;
    if (OnDataChange) OnDataChange();
}

void FieldDataLink::Connect() {
    for (const auto& c : m_connections) disconnect(c);
    m_connections.clear();
    if (!m_source) return;
    m_connections << connect(m_source, &DataSource::DataChanged, this, [this](Field* f) {
        // A change of another field must not reset this link, or it would discard this control's
        // unwritten input. Null stands for the whole row and passes.
        if (f && f->FieldName().compare(m_fieldName, Qt::CaseInsensitive) != 0) return;
        Reset();
    });
    m_connections << connect(m_source, &DataSource::StateChanged, this, [this] {
        bool editing = Editing();
        // Only crossings between editing and not editing count: going from Insert to Edit leaves
        // both values true and is ignored.
        if (editing == m_editing) return;
        // An edit the control starts itself is still recorded, so that the
        // end of that edit is noticed.
        m_editing = editing;
        if (!editing) m_modified = false;
        if (!m_startingEdit && OnEditingChange) OnEditingChange();
    });
    m_connections << connect(m_source, &DataSource::ActiveChanged, this, [this] {
        if (OnActiveChange) OnActiveChange();
        Reset();
    });
    m_connections << connect(m_source, &DataSource::UpdateDataRequested, this, [this] { UpdateRecord(); });
    // Taken over at once, so that a link attached during an edit still notices its end.
    m_editing = Editing();
}

// ---- DataSetModel ----------------------------------------------------------

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

void DataSetModel::SetDataSet(DataSet* d) {
    for (const auto& c : m_connections) disconnect(c);
    m_connections.clear();
    m_dataSet = d;
    if (d) {
        m_connections << connect(d, &DataSet::DataSetChanged, this, [this] { ResetFromDataSet(); });
        m_connections << connect(d, &DataSet::ActiveChanged, this, [this] { ResetFromDataSet(); });
        m_connections << connect(d, &DataSet::RowsAboutToBeInserted, this, [this](int first, int count) {
            // Rows that start beyond the model's end cannot be announced in place; RowsInserted
            // then resets the model. During fetchMore the model announces the rows itself.
            if (m_inFetch || first > m_rows) return;
            // m_resetting makes canFetchMore refuse until the matching end call, so a view
            // reacting to the change cannot nest another insertion. Qt takes an inclusive last
            // row: first 3, count 2 gives 3 to 4.
            m_resetting = m_inserting = true;
            beginInsertRows(QModelIndex(), first, first + count - 1);
        });
        m_connections << connect(d, &DataSet::RowsAboutToBeRemoved, this, [this](int first, int count) {
            if (first + count > m_rows) return;
            m_resetting = m_removing = true;
            beginRemoveRows(QModelIndex(), first, first + count - 1);
        });
        m_connections << connect(d, &DataSet::RowsInserted, this, [this](int first, int count) {
            if (m_inFetch) return;
            // The flag tells that the begin call was already made, so only the count and the end
            // call remain. Rows fetched at the end arrive without it and need the whole sequence
            // below.
            if (std::exchange(m_inserting, false)) {
                m_rows += count;
                endInsertRows();
                m_resetting = false;
                return;
            }
            // With 100 rows known and first at 120, a plain insertion would leave a gap, so the
            // count is read anew.
            if (first > m_rows) {
                ResetFromDataSet();
                return;
            }
            m_resetting = true;
            beginInsertRows(QModelIndex(), first, first + count - 1);
            m_rows += count;
            endInsertRows();
            m_resetting = false;
        });
        m_connections << connect(d, &DataSet::RowsRemoved, this, [this](int first, int count) {
            if (std::exchange(m_removing, false)) {
                m_rows -= count;
                endRemoveRows();
                m_resetting = false;
                return;
            }
            // The range reaches past the rows the views know, which is also why it was not
            // announced beforehand.
            if (first + count > m_rows) {
                ResetFromDataSet();
                return;
            }
            m_resetting = true;
            beginRemoveRows(QModelIndex(), first, first + count - 1);
            m_rows -= count;
            endRemoveRows();
            m_resetting = false;
        });
        m_connections << connect(d, &DataSet::RowChanged, this, [this](int row) {
            if (row < m_rows) emit dataChanged(index(row, 0), index(row, m_columns - 1));
        });
    }
    ResetFromDataSet();
}

// Takes over only the fetched rows, not those read ahead. Both counts change between the begin and
// end calls, as Qt requires, and are 0 without an active dataset.
void DataSetModel::ResetFromDataSet() {
    m_resetting = true;
    beginResetModel();
    bool active = m_dataSet && m_dataSet->Active();
    m_rows = active ? m_dataSet->FetchedCount() : 0;
    m_columns = active ? m_dataSet->FieldCount() : 0;
    endResetModel();
    m_resetting = false;
}

int DataSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int DataSetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_columns; }

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !m_dataSet || !m_dataSet->Active()) return QVariant();
    // The dataset's field count is checked besides the model's own, as the two can differ until
    // the model is reset.
    if (index.row() >= m_rows || index.column() >= m_columns || index.column() >= m_dataSet->FieldCount())
        return QVariant();
    Field* f = m_dataSet->Fields(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return f->TextOf(m_dataSet->ValueAt(index.row(), index.column()), true);
    case Qt::EditRole:
        return f->TextOf(m_dataSet->ValueAt(index.row(), index.column()), false);
    case ValueRole:
        return m_dataSet->ValueAt(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue<int>(f->IsNumeric() ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                       : int(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return QVariant();
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
    if (!m_dataSet || !m_dataSet->Active() || section < 0 || section >= m_columns ||
        section >= m_dataSet->FieldCount())
        return QVariant();
    Field* f = m_dataSet->Fields(section);
    switch (role) {
    case Qt::DisplayRole: return f->DisplayLabel();
    // The pointer stays owned by the dataset, so a receiver must not keep it beyond the life of
    // the dataset's fields. It is wrapped as void* and must be unwrapped as that type.
    case FieldRole: return QVariant::fromValue<void*>(f);
    case DisplayWidthRole: return f->DisplayWidth();
    case VisibleRole: return f->Visible();
    default: return QVariant();
    }
}

bool DataSetModel::canFetchMore(const QModelIndex& parent) const {
    if (parent.isValid() || !m_dataSet || !m_dataSet->Active() || m_resetting) return false;
    // True also when the dataset has already fetched rows that views have not been told of, even
    // if nothing is left to read.
    return m_rows < m_dataSet->FetchedCount() || !m_dataSet->AllFetched();
}

void DataSetModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    {
        const QScopedValueRollback<bool> fetching(m_inFetch, true);
        // Reads only when the model has caught up. With 100 rows known and 130 fetched, it skips
        // reading and announces 100 to 129. m_inFetch mutes the RowsInserted handler, which would
        // otherwise add the same rows a second time.
        if (m_rows >= m_dataSet->FetchedCount()) m_dataSet->FetchMore(kFetchBatch);
    }
    int have = m_dataSet->FetchedCount();
    if (have > m_rows) {
        m_resetting = true;
        beginInsertRows(QModelIndex(), m_rows, have - 1);
        m_rows = have;
        endInsertRows();
        m_resetting = false;
    }
}

}  // namespace db
