#pragma once

#include "QXLookUnit.h"

#include "platform/db/DataSource.h"

#include <QListView>
#include <QPointer>
#include <QString>

// A list of one field of a dataset's rows that walks the dataset: the
// dataset's current row is the list's selected row, and choosing a row
// (a click, or the keys) makes it the current row. The window reads the
// chosen row from the dataset itself.
class TQXDBListBox : public QListView, public TQXLookTaker {
    Q_OBJECT
public:
    explicit TQXDBListBox(QWidget* parent = nullptr);

    db::DataSource* ListSource() const { return m_source; }
    void setListSource(db::DataSource* source);
    QString ListField() const { return m_field; }
    void setListField(const QString& name);

    // A row is selected: the dataset is open and stands on a row, which the
    // list shows selected once the view has read that far.
    bool HasSelection() const;

    void ApplyLook(const TQXLook& look) override;

signals:
    // The user chose a row, which is now the dataset's current row.
    void RowChosen();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    db::DataSet* DataSet() const { return m_source ? m_source->GetDataSet() : nullptr; }
    void Choose(const QModelIndex& index);
    void ShowField();
    void FetchAll();
    void FollowDataSet();

    QPointer<db::DataSource> m_source;
    db::DataSetModel* m_model;
    QString m_field;
    QList<QMetaObject::Connection> m_connections;
    bool m_syncing = false;
};
