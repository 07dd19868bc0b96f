#pragma once

#include "SaleStatisticsFormUnit.h"

#include <functional>

class TShowClientPayMoneyForm;

// "产品销售收款统计报表窗口": the payments of the clients below the chosen
// region, summed by date, client or collector; the payments behind a group
// open in the read-only payments list, made once and kept.
class TClientPayMomeyQueryForm : public TSaleStatisticsForm {
    Q_OBJECT
public:
    explicit TClientPayMomeyQueryForm(QWidget* owner = nullptr);

    TShowClientPayMoneyForm* RowsList() const { return m_rows; }
    // Run just before the list shows, for tests.
    std::function<void(TShowClientPayMoneyForm*)> OnRowsList;

protected:
    void ShowRows(const QString& heading, const TSqlCondition& statement) override;

private:
    TShowClientPayMoneyForm* m_rows = nullptr;
};
