#pragma once

#include "SaleRecord.h"

#include "framework/forms/FormUnit.h"
#include "framework/forms/QXRightsUnit.h"

#include <QPointer>
#include <QString>

#include <memory>

class QLabel;
class QPushButton;
class TEmployeePicker;
class TQXDataSource;
class TQXQuery;
class TSaleEditPanel;
class TSelectClientSellMneyEditForm;
namespace db {
class UpdateSql;
}

// "客户购买产品显示窗口": one sale shown read-only, with its payments (the
// payments of a sale in their read-only mode), its documents and its
// accessory lines. The opener hands the client's number and name, the
// sale's SELL_RECORD_ID, its rights record and its employee picker, calls
// LoadSale and shows the view modally. The documents may be changed with
// the rights record's Edit right; the accessory lines are never changed
// here. A sale that is not there leaves the view empty.
class TShowClientEndproductNameForm : public TForm {
    Q_OBJECT
public:
    explicit TShowClientEndproductNameForm(QWidget* owner = nullptr);
    ~TShowClientEndproductNameForm() override;

    // ---- handed in by the opener (the view owns none of them) -------------
    QString ClientNumber;
    QString ClientName;
    QString SellRecordId;
    TQXRights Rights;
    QPointer<TEmployeePicker> EmployeePicker;

    TQXQuery* Query;
    TQXDataSource* DS;
    // Writes only the paid and owed amounts, by SELL_RECORD_ID.
    db::UpdateSql* UpMoney = nullptr;
    QLabel* Label_ClientId;
    QLabel* Label_ClientName;
    TSaleEditPanel* Editor;
    QPushButton* Button_Pay;
    QPushButton* Button_File;
    QPushButton* Button_Adjunct;
    QPushButton* button_close;

    // The header from the values handed in, and the sale.
    void LoadSale();

    void FormCreate() override;
    void Button_PayClick();
    void Button_FileClick();
    void Button_AdjunctClick();

private:
    bool SaleShown() const;

    SaleRecord::TSaleUpdates m_updates;
    std::unique_ptr<TSelectClientSellMneyEditForm> m_payments;
};

// What a window hands the sale view for the sale of its current record.
struct TSaleViewCall {
    QWidget* Owner = nullptr;
    QString SellRecordId;
    QString ClientNumber;
    QString ClientName;
    // The caller's rights record: Edit lets the sale's documents change.
    TQXRights Rights;
    TEmployeePicker* EmployeePicker = nullptr;
    // Disabled while the view is open, enabled again afterwards (also
    // after a failure); may be null.
    QPushButton* Caller = nullptr;
};
// Shows the sale view for the call modally and frees it.
void OpenSaleView(const TSaleViewCall& call);
