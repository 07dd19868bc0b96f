#pragma once

#include "AdjunctSalesFormUnit.h"

class QRadioButton;
class TQXDataSource;

// "产品配件销售数据统计报表窗口": the accessory lines below the chosen type
// summed per type (each type of the subtree its own row, nothing rolled
// up) or per accessory name, the lines behind a sum in the drill-down list,
// and the sums printed through the template chooser.
class TAdjunctSellSumForm : public TAdjunctSalesForm {
    Q_OBJECT
public:
    explicit TAdjunctSellSumForm(QWidget* owner = nullptr);
    ~TAdjunctSellSumForm() override;

    // Query holds the type list (in memory only), QueryName the name sums.
    TQXQuery* QueryName;
    TQXDataSource* DSName;
    TQXNDBGrid* DBGrid1;         // types
    TQXNDBGrid* DBGrid2;         // names
    QRadioButton* RadioButton1;  // 按配件类别汇总
    QRadioButton* RadioButton2;  // 按配件名称汇总
    QPushButton* SpeedButton1;   // 配件明细资料

    bool TypeMode() const;
    // The list the shown grid is over.
    TQXQuery* ShownList() const;

    void FormCreate() override;
    void FormShow() override;
    void button_findClick() override;
    void button_printClick() override;
    void button_FirstClick() override;
    void button_PriorClick() override;
    void button_nextClick() override;
    void button_LastClick() override;
    void SumByType();
    void SumByName();
    void SpeedButton1Click();

protected:
    void NodeChanged() override;

private:
    void ShowGrid(bool types);
    void OpenTypeList();
    QList<QObject*> m_hooks;
};
