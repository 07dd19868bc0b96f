#pragma once

#include "ClientListUnit.h"
#include "ClientServices.h"

#include "framework/forms/QXAppPopFormUnit.h"

class QLabel;
class QPainter;
class TEmployeePicker;
class TFindFormDialog;
class TSelectClientRegionForm;

// "客户资料选择窗口", the client chooser of the record editors: the clients a
// search finds, in the configured client columns, sorted by a chosen
// column; 确定 hands the current row back. Clients it adds get record
// identifiers of their own ("S" and the time stamp). Asks for the search
// as it shows; a cancelled search lists no client.
class TSelectClientForm : public TQXAppPopForm {
    Q_OBJECT
public:
    explicit TSelectClientForm(QWidget* owner = nullptr);
    ~TSelectClientForm() override;

    // Handed by the caller: its open dataset over SYS_CLIENT_FIELD_TABLE
    // ordered by FIELD_ORDER, and its region picker (for the edit window).
    db::DataSet* FieldTable = nullptr;
    TSelectClientRegionForm* RegionPicker = nullptr;

    QLabel* Label_Condition = nullptr;
    QPushButton* Button_File = nullptr;     // 电子文档
    QPushButton* Button_Picture = nullptr;  // 图片资料
    TFindFormDialog* FindFormDialog = nullptr;

    // ---- window state ----------------------------------------------------
    const ClientList::TColumns& Columns() const { return m_columns; }
    const TSqlCondition& SearchCondition() const { return m_search; }
    const QString& SortText() const { return m_sortText; }

    // ---- handlers ----------------------------------------------------------
    void FormCreate() override;
    void FormShow() override;
    void OrderQueryFields();
    void SetupFixedColumns();
    void BuildQuery();
    void button_findClick() override;
    void DBGridDblClick() override { button_OkClick(); }
    // Open the client edit window on the chooser's dataset; 删除[F7] is the
    // base delete with the client cascade as the query's before-delete.
    void button_addClick() override;
    void button_editClick() override;
    void Button_FileClick();
    void Button_PictureClick();
    void FindFormDialogPopupWindow(QString& value, TSqlCondition& id, QString& fieldName);
    void DBGridApplyCellAttr(QPainter* canvas, int state);
    void QueryBeforePost();

private:
    // Takes what the search dialog ended with: false when it was cancelled.
    bool TakeSearch();
    void OpenAttachment(QPushButton* button, int kind);
    void OpenEditWindow(TClientEditRequest::TOpening opening);

    TEmployeePicker* m_employeePicker = nullptr;  // made at the first use

    QStringList m_tableColumns;
    ClientList::TColumns m_columns;
    QString m_source;
    TSqlCondition m_search;
    QString m_conditionText;
    QString m_sortText;
    QObject* m_gridHook = nullptr;
};

namespace ClientList {
// The chooser's columns: the configured ones as in the list (the number's
// footer "合计:"), or, with an empty field table, the ten default columns
// in their positions with no sort choice; then the audit and hidden ones.
TColumns ChooserColumns(const QList<ClientFields::TFieldRow>& rows, const QStringList& tableColumns);
// The condition of a cancelled first search: one that no row meets.
TSqlCondition NoClient();
}  // namespace ClientList
