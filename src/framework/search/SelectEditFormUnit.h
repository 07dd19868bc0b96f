#pragma once

#include "framework/forms/FormUnit.h"

#include "core/QXDataSourceUnit.h"
#include "core/QXFunRecords.h"
#include "core/QXQueryUnit.h"

class QLabel;
class QPushButton;
class QStackedLayout;
class TQXDBEdit;
class TQXEdit;
class TQXNDBGrid;

// The one window in which the users keep every pick list and choose a value
// from it: the list's values with their audit columns, narrowed by a typed
// fragment, added, changed and deleted. A record edit window creates it,
// configures it with the list's value column, caption and table, opens its
// query and shows it modally; OK leaves the confirmed value in the query's
// current row.
class TSelectEditForm : public TForm {
    Q_OBJECT
public:
    explicit TSelectEditForm(QWidget* owner = nullptr);
    ~TSelectEditForm() override;

    TQXQuery* Query;
    db::UpdateSql* UpdateSQL1;
    TQXDataSource* DS;
    TQXNDBGrid* DBGrid;
    TQXDBEdit* QXDBEdit1;  // the value, while a value is added or changed
    TQXEdit* QXEdit1;      // the filter fragment, while browsing
    QLabel* Label1;
    QPushButton* button_add;
    QPushButton* button_edit;
    QPushButton* button_delete;
    QPushButton* button_save;
    QPushButton* button_cancel;
    QPushButton* button_All;
    QPushButton* button_Ok;
    QPushButton* button_close;

    const QString& Caption() const { return m_caption; }
    const QString& ValueColumn() const { return m_valueColumn; }
    const QString& TableName() const { return m_tableName; }

    // Sets the list up; a table or column the database lacks is refused.
    void Configure(const QString& valueColumn, const QString& caption, const QString& table);
    // The value confirmed (the value column of the current row).
    QString Value() const;

    void FormCreate() override;
    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

    void button_addClick();
    void button_editClick();
    void button_deleteClick();
    void button_saveClick();
    void button_cancelClick();
    void button_AllClick();
    void button_OkClick();
    void button_closeClick();
    void QXEdit1Enter();
    void DBGridDblClick();

private:
    void StateChange();
    void ShowCurrentValue();

    QString m_caption;
    QString m_valueColumn;
    QString m_tableName;
    QString m_fullListSql;
    TFieldsDataArray m_fields;
    TCheckDataArray m_checks;
    TInsertDataArray m_insertRules;
    TEditDataArray m_editRules;
    QStackedLayout* m_edits;
};
