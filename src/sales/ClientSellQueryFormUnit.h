#pragma once

#include "SaleStatisticsFormUnit.h"

#include <functional>

class TShowClientEndproductForm;

// "产品销售数据统计报表窗口": the sales below the chosen product type, summed
// by product name, client or salesperson; the sales behind a group open in
// the read-only sales list, made once and kept.
class TClientSellQueryForm : public TSaleStatisticsForm {
    Q_OBJECT
public:
    explicit TClientSellQueryForm(QWidget* owner = nullptr);

    TShowClientEndproductForm* RowsList() const { return m_rows; }
    // Run just before the list shows, for tests.
    std::function<void(TShowClientEndproductForm*)> OnRowsList;

protected:
    void ShowRows(const QString& heading, const TSqlCondition& statement) override;

private:
    TShowClientEndproductForm* m_rows = nullptr;
};

class TLaunchTable;
// Registers both statistics windows: "ClientSellQueryForm" and
// "ClientPayMomeyQueryForm".
void RegisterSaleStatistics(TLaunchTable& table);
