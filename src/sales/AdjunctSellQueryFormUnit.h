#pragma once

#include "AdjunctSalesFormUnit.h"

// "产品配件销售数据查询窗口": the accessory lines below the chosen type one by
// one with their sale's date, product and client, in the order chosen once,
// the sale, its documents (changed by the add right) and the client of the
// current line, and the list printed through the template chooser.
class TAdjunctSellQueryForm : public TAdjunctSalesForm {
    Q_OBJECT
public:
    explicit TAdjunctSellQueryForm(QWidget* owner = nullptr);
    ~TAdjunctSellQueryForm() override;

    TQXNDBGrid* DBGrid;
    QPushButton* SpeedButton3;  // 产品资料
    QPushButton* SpeedButton4;  // 相关电子文档资料
    QPushButton* SpeedButton1;  // 相关客户资料

    void FormCreate() override;
    void FormShow() override;
    void button_findClick() override;
    void button_printClick() override;
    void BuildQuery();

protected:
    void NodeChanged() override;

private:
    QList<QObject*> m_hooks;
};

class TLaunchTable;
// Registers "AdjunctSellSumForm" and "AdjunctSellQueryForm".
void RegisterAdjunctSales(TLaunchTable& table);
