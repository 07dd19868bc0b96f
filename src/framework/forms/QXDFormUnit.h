#pragma once

#include "QXAppUnit.h"

#include "core/QXDataSourceUnit.h"
#include "core/QXQueryUnit.h"

class QFrame;

// A module window on one query with its data source: add, edit, delete,
// save, cancel, navigation and verification from the tool bar and the
// function keys, the buttons enabled by the user's rights. Descendants set
// the captions, the query's statement and descriptions in FormCreate and put
// their controls on Panel1.
class TQXDForm : public TQXAppForm {
    Q_OBJECT
public:
    explicit TQXDForm(QWidget* owner = nullptr);

    TQXQuery* Query;
    TQXDataSource* DS;
    db::UpdateSql* UpdateSQL1;
    QFrame* Panel1;
    // Set by adding, cleared by editing and by verification.
    bool Adding = false;

    void FormCreate() override;
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

    void button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_saveClick() override;
    void button_cancelClick() override;
    void button_FirstClick() override;
    void Button_PriorClick() override;
    void Button_NextClick() override;
    void button_LastClick() override;
    void button_checkClick() override;
};
