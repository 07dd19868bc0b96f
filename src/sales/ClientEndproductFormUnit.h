#pragma once

#include "SaleRecord.h"
#include "SalesListUnit.h"

#include "framework/lists/ConfiguredListFormUnit.h"

#include <functional>
#include <memory>

class QPushButton;
class QTreeWidgetItem;
class TEmployeePicker;
class TForm;
class TLaunchTable;
class TSelectClientRegionForm;
class TSelectClientSellMneyEditForm;
class TSetStatusForm;
class TTreeNodePicker;

// The module window of all sales ("产品销售资料管理窗口"): the client regions
// on the left; on the right the search banner, the sales joined with their
// clients and the strip "相关客户资料", "相关电子文档资料", "事务提醒资料",
// "收款记录", "配件资料". It searches (at opening too), sorts, verifies,
// deletes and prints; sales are added and edited in the pop-up editor,
// which works on this window's query.
class TClientEndproductForm : public TConfiguredListForm {
    Q_OBJECT
public:
    explicit TClientEndproductForm(QWidget* owner = nullptr);
    ~TClientEndproductForm() override;

    QPushButton* SpeedButton1 = nullptr;  // 相关客户资料
    QPushButton* SpeedButton4 = nullptr;  // 相关电子文档资料
    QPushButton* SpeedButton6 = nullptr;  // 事务提醒资料
    QPushButton* SpeedButton2 = nullptr;  // 收款记录
    QPushButton* SpeedButton3 = nullptr;  // 配件资料
    // "SELECT  *  FROM  SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_ORDER", open.
    db::DataSet* QyClientFieldName = nullptr;
    // Every region's name and identifier, open.
    db::DataSet* QyClientRegion = nullptr;
    SaleRecord::TSaleUpdates Updates;

    // The pickers, made at the first call and kept with the window.
    TEmployeePicker* EmployeePicker();
    TTreeNodePicker* TypePicker();
    TForm* ProductPicker();
    TSelectClientRegionForm* RegionPicker();

    const TFieldsDataArray& Descriptions() const { return m_descriptions; }
    const QList<TPrintFields>& PrintFields() const { return m_printFields; }

    // ---- handlers ----------------------------------------------------------
    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void BuildQuery() override;
    void QXTreeViewExpanding(QTreeWidgetItem* node);
    void FindFormDialogPopupWindow(QString& value, TSqlCondition& id, QString& fieldName) override;
    void button_addClick() override;
    void button_editClick() override;
    void DBGrid1DblClick();
    void button_checkClick() override;
    void button_printClick() override;
    void SpeedButton1Click();
    void SpeedButton4Click();
    void SpeedButton6Click();
    void SpeedButton2Click();
    void SpeedButton3Click();

    // Run just before a window is shown (for tests).
    std::function<void(TSetStatusForm*)> OnStatusDialog;
    std::function<void(TSelectClientSellMneyEditForm*)> OnPayments;

protected:
    int ConditionLabelWidth() const override;

private:
    bool ListEmpty() const;
    QString RowText(const char* column) const;
    // Opens the pop-up editor, the add and edit buttons off meanwhile.
    void OpenPopup(bool add, bool edit);

    TFieldsDataArray m_descriptions;
    QList<TPrintFields> m_printFields;
    TEmployeePicker* m_employees = nullptr;
    TTreeNodePicker* m_types = nullptr;
    TForm* m_products = nullptr;
    TSelectClientRegionForm* m_regions = nullptr;
    std::unique_ptr<TSelectClientSellMneyEditForm> m_payments;
};

// What the list hands the pop-up editor: the list itself (its query, client
// field and region queries, update descriptions, rights and pickers), and
// whether it adds (AddOnShow) or edits; neither: double click.
struct TSalePopupCall {
    TClientEndproductForm* List = nullptr;
    bool Add = false;
    bool Edit = false;
};
using TSalePopupOpener = std::function<void(const TSalePopupCall&)>;
// The pop-up's module registers it once; until then add, edit and double
// click open nothing.
void RegisterSalePopup(TSalePopupOpener opener);

// The sales list for the main window (form name "ClientEndproductForm").
void RegisterSaleWindows(TLaunchTable& table);
