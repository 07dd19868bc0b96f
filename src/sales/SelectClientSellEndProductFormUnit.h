#pragma once

#include "SaleRecord.h"

#include "framework/forms/QXAppPopFormUnit.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class TEmployeePicker;
class TPrevForm;
class TSaleEditPanel;
class TSelectClientSellMneyEditForm;
class TTreeNodePicker;
struct TClientRecordCall;

// What a sale window hands the accessory lines of its current sale.
struct TSaleAdjunctCall {
    QWidget* Owner = nullptr;
    TQXRights Rights;
    QString SellRecordId;
    QString ProductName;
    // The sale query: master of the lines' query and the sale's dataset
    // for printing, known to the templates as SaleDataSetLine.
    TQXQuery* Master = nullptr;
    TQXQuery* SaleDataSet = nullptr;
    QString SaleDataSetLine;
};
using TSaleAdjunctOpener = std::function<void(const TSaleAdjunctCall&)>;

// The sales of one client ("客户购买产品资料录入编辑窗口"): added, edited,
// deleted (with their lines and documents), verified (the client totals
// shown in the caller's row at once) and printed, with the payments,
// documents and accessory lines of the current sale. The opener hands the
// client query positioned on the client with its money statements in
// force, the employee picker and the rights, then calls LoadSales.
class TSelectClientSellEndProductForm : public TQXAppPopForm {
    Q_OBJECT
public:
    explicit TSelectClientSellEndProductForm(QWidget* owner = nullptr);
    ~TSelectClientSellEndProductForm() override;

    // ---- handed in by the opener (the window owns none of them) ----------
    TEmployeePicker* EmployeePicker = nullptr;
    QPointer<TQXQuery> ClientQuery;
    db::UpdateSql* ClientMoneyUpdate = nullptr;
    // Opens the accessory lines; none: the button does nothing.
    TSaleAdjunctOpener AdjunctOpener;

    QLabel* Label_ClientId;
    QLabel* Label_ClientName;
    TSaleEditPanel* Editor;
    QPushButton* Button_Pay;
    QPushButton* Button_File;
    QPushButton* Button_Adjunct;
    SaleRecord::TSaleUpdates Updates;

    // The header from the client query's row and that client's sales.
    void LoadSales();

    void FormCreate() override;
    void FormShow() override;
    void button_addClick() override;
    void button_editClick() override;
    void button_OkClick() override;  // "审核[F3]": the status
    void Button_PrintClick() override;
    void Button_PayClick();
    void Button_FileClick();
    void Button_AdjunctClick();

    // Run just before a window is shown (for tests).
    std::function<void(class TSetStatusForm*)> OnStatusDialog;
    std::function<void(TPrevForm*)> OnPreview;
    std::function<void(TSelectClientSellMneyEditForm*)> OnPayments;

private:
    QString ClientText(const char* column) const;
    bool ListEmpty() const;
    bool Browsing() const;
    void StateChanged();

    std::unique_ptr<TSelectClientSellMneyEditForm> m_payments;
    QList<QObject*> m_hooks;
};

// Shows the sales of the call's client modally: the client query saves
// only its region, identifier and money totals meanwhile (restored after,
// also after a failure).
void OpenClientPurchases(const TClientRecordCall& call);

// Registers the sales and the payments windows of a client with the client
// windows (OpenClientPurchases, OpenClientPayments); the accessory lines
// opener goes to every such window (none: the accessory
// lines window of the sale, OpenSaleAdjuncts).
void RegisterSaleOpeners(TSaleAdjunctOpener adjuncts = {});
