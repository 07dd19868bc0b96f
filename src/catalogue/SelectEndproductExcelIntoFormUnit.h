#pragma once

#include "SelectEndproductExcelFieldFormUnit.h"

#include "framework/imports/SelectExcelIntoFormUnit.h"

// "产品资料从Excel文件导入窗口": the product list's import into the selected
// type, appending to the list's own query.
class TSelectEndproductExcelIntoForm : public TSelectExcelIntoForm {
    Q_OBJECT
public:
    TSelectEndproductExcelIntoForm(QWidget* parent, TQXQuery& target, const QString& typeId);

protected:
    std::unique_ptr<TSelectExcelFieldForm> NewFieldForm() override;
};
