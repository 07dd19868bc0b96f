#pragma once

#include "core/QXDataSourceUnit.h"
#include "core/QXFunRecords.h"
#include "core/QXQueryUnit.h"
#include "core/RunContext.h"
#include "framework/forms/FormUnit.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TQXNDBGrid;

// What the template list dialog takes over from its opener unchanged: the
// current date, the input method, the user, the browse, focus and edit
// colours (0x00BBGGRR) and the dialect. The opener's own come from the run
// context.
struct TTemplateListSettings {
    QString Today;
    QString ImeName;
    QString UserName;
    unsigned BrowseColor = 0;
    unsigned FocusColor = 0;
    unsigned EditColor = 0;
    TSqlType Dialect = urStandard;

    static TTemplateListSettings FromRunContext();
};

// "报表模板资料录入编辑窗口": the stored templates of one calling window and
// template type, whose titles the user changes and which the user deletes
// or picks; the designer reads PRINT_ID and PRINT_NAME of the current row
// after OK. A delete takes the template with its row: in table mode both
// rows go in one transaction, in folder mode the file goes once the row's
// delete is committed.
class TSavePrintTableEditForm : public TForm {
    Q_OBJECT
public:
    explicit TSavePrintTableEditForm(QWidget* owner = nullptr);
    ~TSavePrintTableEditForm() override;

    // ---- settings ----------------------------------------------------------
    QString PrintIndex;
    QString PrintType;
    QString TemplateFolder;
    QString TemplateTable;
    QString DatabaseName;
    TTemplateListSettings Settings = TTemplateListSettings::FromRunContext();

    // The current row's; empty without one.
    QString PrintId() const;
    QString PrintName() const;

    TQXQuery* Query;
    db::UpdateSql* UpdateSQL1;
    TQXDataSource* DS;
    TQXNDBGrid* DBGrid;
    QLabel* Label1;
    QLineEdit* Edit1;  // the title of the current row
    QPushButton* button_edit;
    QPushButton* button_delete;
    QPushButton* button_save;
    QPushButton* button_cancel;
    QPushButton* button_Ok;
    QPushButton* button_close;

    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void button_editClick();
    void button_deleteClick();
    void button_saveClick();
    void button_cancelClick();
    void button_OkClick();
    void button_closeClick();
    void DBGridDblClick();

private:
    void StateChange();
    QString Current(const char* field) const;

    TFieldsDataArray m_fields;
    TCheckDataArray m_checks;
    TEditDataArray m_editRules;
};

// The shape of SYS_PRINT_NAME_TABLE that the designer's query and the list
// dialog's share: the statements of its rows keyed by PRINT_INDEX and
// PRINT_ID, and the check that PRINT_ID is not taken.
void SetUpTemplateListQuery(TQXQuery* query, db::UpdateSql* update, TCheckDataArray& checks);
