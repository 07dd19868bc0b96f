#pragma once

#include "QXBaseFormUnit.h"

#include "core/QXDataSourceUnit.h"
#include "core/QXQueryUnit.h"

#include <QPointer>

class QFrame;
class QHBoxLayout;
class QPushButton;

// Adds a push button to a row of buttons.
QPushButton* AddBitButton(QWidget* parent, QHBoxLayout* row, const QString& name, const QString& caption,
                          bool enabled = true);

// The modal pop-up in which one record of another window's query is added,
// edited, browsed and confirmed. The opening window sets DataSet before
// showing it; the pop-up's controls on Panel1 bind to DS.
class TQXBasePopEditShowForm : public TQXBaseForm {
    Q_OBJECT
public:
    explicit TQXBasePopEditShowForm(QWidget* owner = nullptr);

    QPointer<TQXQuery> DataSet;
    TQXDataSource* DS;
    QFrame* Panel1;
    QFrame* Panel2;
    QPushButton* Button_add;
    QPushButton* button_edit;
    QPushButton* button_delete;
    QPushButton* button_save;
    QPushButton* button_cancel;
    QPushButton* Button_Print;
    QPushButton* button_Ok;
    QPushButton* button_close;
    QPushButton* button1_first;
    QPushButton* button1_prior;
    QPushButton* button1_next;
    QPushButton* button1_last;

    void FormShow() override;
    void FormActivate() override;
    void FormCloseQuery(bool& canClose) override;
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

    virtual void Button_addClick();
    virtual void button_editClick();
    virtual void button_deleteClick();
    virtual void button_saveClick();
    virtual void button_cancelClick();
    virtual void Button_PrintClick() {}
    virtual void button_OkClick();
    virtual void button_closeClick();
    virtual void button1_firstClick();
    virtual void button1_priorClick();
    virtual void button1_nextClick();
    virtual void button1_lastClick();

private:
    TCommandButtons CommandButtons() const;
};
