#pragma once

#include "GiftTotalsRules.h"

#include "core/QXFunRecords.h"
#include "framework/forms/QXAnalyzeFormUnit.h"

#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidgetItem;
class TEmployeePicker;
class TFindFormDialog;
class TPrevForm;
class TQXNDBGrid;
class TQXTreeView;
class TSelectClientGiftShowForm;

// The gift statistics ("客户礼品赠送统计报表窗口"): the gift records of the
// clients of the selected region and the regions below it, narrowed by the
// search, summed per gift name or per client (count, quantity, value); each
// grouping has its own query and grid, one shown at a time. Prints either
// grouping and lists the records behind a total row.
class TCardGiftQueryForm : public TQXAnalyzeForm {
    Q_OBJECT
public:
    explicit TCardGiftQueryForm(QWidget* owner = nullptr);
    ~TCardGiftQueryForm() override;

    TQXTreeView* TreeView1;
    QLabel* QX3DLabel1;
    TQXNDBGrid* DBGrid1;  // by gift, on Query
    TQXQuery* QueryClient;
    TQXDataSource* DSClient;
    TQXNDBGrid* DBGrid2;         // by client, on QueryClient
    QPushButton* Button1;        // 赠送明细资料
    QRadioButton* RadioButton1;  // 按礼品名称汇总
    QRadioButton* RadioButton2;  // 按客户名称汇总
    TFindFormDialog* FindFormDialog;

    // ---- window state ----------------------------------------------------------
    QString SelectedRegion;
    TSqlCondition RegionFilter;
    QString RegionFilterFor;
    TSqlCondition FindCondition;
    QString ConditionText;
    QString GiftOrder;
    QString ClientOrder;

    GiftTotals::TGrouping Grouping() const;
    TQXQuery* QueryOf(GiftTotals::TGrouping grouping) const;

    // ---- handlers --------------------------------------------------------------
    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void RefreshTotals();
    void TreeView1Change(QTreeWidgetItem* node);
    void RadioButton1Click();
    void RadioButton2Click();
    void button_findClick() override;
    void button_printClick() override;
    void Button1Click();

    TEmployeePicker* EmployeePicker();
    TSelectClientGiftShowForm* DetailList() const { return m_detail; }
    // Run just before the detail list and the report preview show, for tests.
    std::function<void(TSelectClientGiftShowForm*)> OnDetailList;
    std::function<void(TPrevForm*)> OnPreview;

private:
    void AskOrder(GiftTotals::TGrouping grouping);
    void ShowCondition();
    void ShowGrid(GiftTotals::TGrouping grouping);
    // The region filter of the selected region, computed again when the
    // region changed.
    const TSqlCondition& CurrentRegionFilter();

    bool m_loading = true;
    QString m_builtFor[2];
    TEmployeePicker* m_employeePicker = nullptr;
    TSelectClientGiftShowForm* m_detail = nullptr;
    QObject* m_rightClick = nullptr;
};
