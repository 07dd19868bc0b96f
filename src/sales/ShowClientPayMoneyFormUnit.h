#pragma once

#include "framework/forms/QXAppPopFormUnit.h"

#include "core/QXFunRecords.h"

#include <QPointer>
#include <QString>

#include <memory>

class QLabel;
class TEmployeePicker;

// "产品销售收款明细窗口": payments that the opener selects, with their
// clients, read-only, and the sale, documents, client and reminders of the
// current payment. The opener hands the heading, the statement (Statement
// over its conditions, the values bound) and its employee picker (none: the
// window makes one of its own), calls LoadPayments and shows the window
// modally; it may keep the window for the next showing.
class TShowClientPayMoneyForm : public TQXAppPopForm {
    Q_OBJECT
public:
    explicit TShowClientPayMoneyForm(QWidget* owner = nullptr);
    ~TShowClientPayMoneyForm() override;

    // ---- handed in by the opener ---------------------------------------
    QString Heading;
    TSqlCondition Select;
    QPointer<TEmployeePicker> EmployeePicker;

    // The payments that meet `conditions` (a fragment in the payment table
    // A and the client table B, its values bound; empty: every payment)
    // joined with their clients' CLIENT_ID and CLIENT_NAME, by date, then
    // record identifier, in the grid's column order.
    static TSqlCondition Statement(const TSqlCondition& conditions);

    QLabel* Label_Heading;
    QPushButton* Button_Sale;
    QPushButton* Button_File;
    QPushButton* Button_Client;
    QPushButton* Button_Awake;

    // The heading into the condition line, then the statement opened.
    void LoadPayments();

    void FormCreate() override;
    void FormShow() override;
    void Button_SaleClick();
    void Button_FileClick();
    void Button_ClientClick();
    void Button_AwakeClick();

private:
    bool ListEmpty() const;
    QString RowText(const char* column) const;
    TEmployeePicker* Picker();

    std::unique_ptr<TQXQuery> m_clientFields;
    QList<QObject*> m_hooks;
};
