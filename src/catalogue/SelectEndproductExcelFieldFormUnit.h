#pragma once

#include "framework/imports/SelectExcelFieldFormUnit.h"
#include "framework/imports/SheetImportUnit.h"

// The product import: products into a type (ENDPRODUCT_TYPE_ID), the
// mapping in QX_INTO_ENDPRODUCT_FIELD_TABLE, and only the five columns
// 产品名称, 成本价格, 销售价格, 库存数量 and 备注 written; a sheet column may
// feed several of them.
const TSheetImportProfile& EndproductImportProfile();

// "EXCEL导入字段设置窗口" of the product import.
class TSelectEndproductExcelFieldForm : public TSelectExcelFieldForm {
    Q_OBJECT
public:
    TSelectEndproductExcelFieldForm(QWidget* parent, const QString& databaseName, const sheet::SheetTable& sheet);
};
