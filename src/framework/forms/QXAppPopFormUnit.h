#pragma once

#include "FormUnit.h"
#include "QXChildUnit.h"
#include "QXRightsUnit.h"

#include "core/QXDataSourceUnit.h"
#include "core/QXQueryUnit.h"

class QFrame;
class QPushButton;
class TQXNDBGrid;
struct TCommandButtons;

// The modal picker: its own query, data source and grid; a record is
// chosen with OK (F3). Pickers stand outside the rights table unless they
// set captions: the editing right is granted from the start.
class TQXAppPopForm : public TForm {
    Q_OBJECT
public:
    explicit TQXAppPopForm(QWidget* owner = nullptr);
    ~TQXAppPopForm() override;

    QString GroupCaption;
    QString ProgramCaption;
    TQXRights Rights;

    TQXChild* QXChild;
    TQXQuery* Query;
    TQXDataSource* DS;
    db::UpdateSql* UpdateSQL1;
    QFrame* Panel400;
    QFrame* Panel2;
    QFrame* Panel1;
    QFrame* Panel1000;
    QFrame* Panel3;
    TQXNDBGrid* DBGrid;
    QPushButton* button_cancel;
    QPushButton* button_save;
    QPushButton* button_edit;
    QPushButton* button_delete;
    QPushButton* button_add;
    QPushButton* button_close;
    QPushButton* button_find;
    QPushButton* Button_Print;
    QPushButton* button_Ok;

    void FormCreate() override;
    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

    void SetupQuery();
    void SetupDataSource();

    virtual void button_addClick();
    virtual void button_editClick();
    virtual void button_deleteClick();
    virtual void button_saveClick();
    virtual void button_cancelClick();
    virtual void button_findClick() {}
    virtual void Button_PrintClick() {}
    virtual void button_OkClick();
    virtual void button_closeClick();
    // Descendants give the double click its meaning (mostly that of OK).
    virtual void DBGridDblClick() {}

private:
    TCommandButtons CommandButtons() const;
};
