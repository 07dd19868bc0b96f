#pragma once

#include "PaymentListUnit.h"
#include "SalesListUnit.h"

#include "framework/lists/ConfiguredListFormUnit.h"

#include <functional>

class QPushButton;
class QTreeWidgetItem;
class TEmployeePicker;
class TSelectClientMneyShowEditForm;
class TSetStatusForm;
class TLaunchTable;

// The module window of all clients' payments ("客户付款资料管理窗口"): the
// client regions on the left; on the right the search banner, the payments
// of the chosen region and the regions below it joined with their clients,
// and the strip "相关产品销售资料", "相关电子文档资料", "相关客户资料",
// "事务提醒资料". Payments are entered per sale, not here: the list corrects
// unverified ones in its pop-up editor, deletes, verifies and prints them.
class TClientSellPayMoneyForm : public TConfiguredListForm {
    Q_OBJECT
public:
    explicit TClientSellPayMoneyForm(QWidget* owner = nullptr);
    ~TClientSellPayMoneyForm() override;

    QPushButton* SpeedButton1 = nullptr;  // 相关产品销售资料
    QPushButton* SpeedButton2 = nullptr;  // 相关电子文档资料
    QPushButton* SpeedButton3 = nullptr;  // 相关客户资料
    QPushButton* SpeedButton4 = nullptr;  // 事务提醒资料
    db::DataSet* QyClientField = nullptr;
    db::UpdateSql* UpStatus = nullptr;

    const SalesList::TListState& ListState() const { return m_state; }
    const TFieldsDataArray& Descriptions() const { return m_fields; }

    // ---- handlers ----------------------------------------------------------
    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    // Builds and opens the list by the sales list's rule over the payments
    // (SalesList::BuildQuery); the condition line shows whatever happens.
    void BuildQuery();
    void QXTreeViewChange(QTreeWidgetItem* node);
    void QXTreeViewExpanding(QTreeWidgetItem* node);
    void FindFormDialogPopupWindow(QString& value, TSqlCondition& id, QString& fieldName) override;
    void button_findClick() override;
    void button_editClick() override;
    void DBGrid1DblClick();
    void button_checkClick() override;
    void button_printClick() override;
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();

    // The status change of the current payment through the one recompute
    // (no sale or client dataset handed: both are written by statement);
    // an edit still open is cancelled and the ordinary description is in
    // force afterwards. True when a status was stored.
    bool VerifyCurrent(QWidget* owner, const std::function<void(TSetStatusForm*)>& beforeShow);

    TEmployeePicker* EmployeePicker();

    // Run with the status picker and the pop-up editor before they show
    // (for tests and demos).
    std::function<void(TSetStatusForm*)> OnStatusDialog;
    std::function<void(TSelectClientMneyShowEditForm*)> OnEditWindow;

protected:
    TSqlCondition NodeFilter(const QString&) const override { return {}; }
    QString ListSource() const override { return m_source; }
    const QStringList& SortCaptions() const override { return m_sortCaptions; }
    const QStringList& SortTerms() const override { return m_sortCaptions; }
    QString DefaultOrder() const override { return {}; }
    int ConditionLabelWidth() const override;

private:
    bool ListEmpty() const;
    bool Browsing() const;
    // Runs the search dialog; false when it was cancelled.
    bool RunSearch();
    void OpenEditor();
    QString Text(const char* column) const;

    SalesList::TListState m_state;
    TFieldsDataArray m_fields;
    QString m_source;
    QStringList m_sortCaptions;
    TEmployeePicker* m_employeePicker = nullptr;
};

// The status change `chosen` of the current payment of a list that holds
// neither the sale nor the client: the one recompute writes both by
// statement. An edit still open is cancelled and `ordinary` is in force
// afterwards, whatever happened. True when the status was stored.
bool ChangeListedPaymentStatus(QWidget* owner, TQXQuery* payments, db::UpdateSql* upStatus, db::UpdateSql* ordinary,
                               const QString& chosen);

// Registers the payments list with the main window ("ClientSellPayMoneyForm").
void RegisterPaymentWindows(TLaunchTable& table);
