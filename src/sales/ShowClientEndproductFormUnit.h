#pragma once

#include "SaleRecord.h"

#include "framework/forms/QXAppPopFormUnit.h"

#include "core/QXFunRecords.h"

#include <QPointer>
#include <QString>

#include <memory>

class QLabel;
class TEmployeePicker;
class TSelectClientSellMneyEditForm;

// "产品销售明细窗口": the sales behind one group of the sales statistics,
// read-only, with the accessory lines, payments, documents, client and
// reminders of the current sale. The opener hands the heading, the bound
// statement and its employee picker (none: the window makes one when it
// needs one), calls LoadSales and shows the window modally; it keeps the
// window for the next drill-down. A payment's status change writes the
// sale's paid and owed amounts and no other column.
class TShowClientEndproductForm : public TQXAppPopForm {
    Q_OBJECT
public:
    explicit TShowClientEndproductForm(QWidget* owner = nullptr);
    ~TShowClientEndproductForm() override;

    // ---- handed in by the opener ---------------------------------------
    QString Heading;
    TSqlCondition Select;
    QPointer<TEmployeePicker> EmployeePicker;

    QLabel* Label_Heading;
    QPushButton* SpeedButton3;  // 配件资料
    QPushButton* SpeedButton2;  // 收款记录
    QPushButton* SpeedButton4;  // 相关电子文档资料
    QPushButton* SpeedButton1;  // 相关客户资料
    QPushButton* SpeedButton6;  // 事务提醒资料
    // Writes only the paid and owed amounts, by SELL_RECORD_ID.
    db::UpdateSql* UpMoney = nullptr;

    // The heading into its label, then the statement opened.
    void LoadSales();

    void FormCreate() override;
    void FormShow() override;
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton6Click();

    TSelectClientSellMneyEditForm* Payments() const { return m_payments.get(); }

private:
    bool ListEmpty() const;
    QString RowText(const char* column) const;
    // The current sale's client number and name, read from the client table.
    std::pair<QString, QString> Client() const;
    TEmployeePicker* Picker();

    SaleRecord::TSaleUpdates m_updates;
    std::unique_ptr<TSelectClientSellMneyEditForm> m_payments;
    std::unique_ptr<TQXQuery> m_clientFields;
    QList<QObject*> m_hooks;
};
