#pragma once

#include "DataSet.h"

#include <QAbstractTableModel>
#include <QObject>
#include <QPointer>

#include <functional>

namespace db {

// Links one dataset to the controls of a window: relays its state, data and
// scroll changes, and asks bound controls to write their values before a
// post.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr);

    DataSet* GetDataSet() const { return m_dataSet; }
    void SetDataSet(DataSet* d);
    DataSetState State() const { return m_dataSet ? m_dataSet->State() : DataSetState::Inactive; }
    // A control may start an edit by itself when this is on.
    bool AutoEdit() const { return m_autoEdit; }
    void SetAutoEdit(bool on) { m_autoEdit = on; }

    // The window's handlers.
    std::function<void(DataSource&)> OnStateChange;
    std::function<void(DataSource&, Field*)> OnDataChange;

signals:
    void StateChanged();
    void DataChanged(db::Field* field);  // nullptr: the whole row or more
    void ActiveChanged();
    void UpdateDataRequested();

protected:
    // Runs on every state change of the dataset; subclasses switch their
    // window's look here and call the base to run the window's handler.
    virtual void DoStateChange();

private:
    QPointer<DataSet> m_dataSet;
    bool m_autoEdit = true;
    QList<QMetaObject::Connection> m_connections;
};

// Binds one control to one field: the control follows the row, the value
// and the state; a change typed into it is written into the field when the
// dataset asks (before a post) or when the control leaves.
class FieldDataLink : public QObject {
    Q_OBJECT
public:
    explicit FieldDataLink(QObject* parent = nullptr);

    void SetDataSource(DataSource* s);
    DataSource* GetDataSource() const { return m_source; }
    void SetFieldName(const QString& name);
    const QString& FieldName() const { return m_fieldName; }
    Field* GetField() const;
    bool Active() const;
    bool Editing() const;
    // Starts an edit when the data source allows it; true when editing.
    bool Edit();
    // The control's text differs from the field now.
    void Modified() { m_modified = true; }
    bool IsModified() const { return m_modified; }
    // Writes the control's value into the field when it was modified.
    void UpdateRecord();
    void Reset();

    std::function<void()> OnDataChange;     // show the field's value
    std::function<void()> OnEditingChange;  // the dataset entered or left editing
    std::function<void()> OnUpdateData;     // write the control's value into the field
    std::function<void()> OnActiveChange;

private:
    void Connect();

    QPointer<DataSource> m_source;
    QString m_fieldName;
    bool m_modified = false;
    bool m_editing = false;
    // Starting an edit from the control repaints the row; the control's own
    // pending keystroke must not be overwritten by it.
    bool m_startingEdit = false;
    QList<QMetaObject::Connection> m_connections;
};

// The rows of a dataset as a table for views: columns in field order with
// their labels; rows read lazily (canFetchMore/fetchMore) as the view
// scrolls. The view hides the columns whose fields are not visible.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Roles {
        FieldRole = Qt::UserRole + 1,  // the Field* of the column (header)
        ValueRole,                     // the stored value of the cell
        DisplayWidthRole,              // width in characters (header)
        VisibleRole,                   // whether the field is visible (header)
    };
    static constexpr int kFetchBatch = 256;

    explicit DataSetModel(QObject* parent = nullptr);
    void SetDataSet(DataSet* d);
    DataSet* GetDataSet() const { return m_dataSet; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void ResetFromDataSet();

    QPointer<DataSet> m_dataSet;
    int m_rows = 0;
    int m_columns = 0;
    bool m_inFetch = false;
    // Rows announced by the dataset and not yet done.
    bool m_inserting = false;
    bool m_removing = false;
    // Listeners of a structural change must not make rows arrive inside it.
    bool m_resetting = false;
    QList<QMetaObject::Connection> m_connections;
};

}  // namespace db
