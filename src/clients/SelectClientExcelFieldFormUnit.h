#pragma once

#include "framework/imports/SelectExcelFieldFormUnit.h"
#include "framework/imports/SheetImportUnit.h"

// The client import: clients into a region (CLIENT_REGION_ID), the
// mapping in QX_INTO_CLIENT_FIELD_TABLE, the columns the client field
// table configures but the region's name; a sheet column feeds one client
// column only.
const TSheetImportProfile& ClientImportProfile();

// The stored client mapping, in FIELD_ORDER, and its replacement in one
// transaction (see SheetImport::StoreMapping).
QList<TImportPair> ReadImportMapping(const QString& databaseName);
void StoreImportMapping(const QString& databaseName, const QList<TImportPair>& pairs);

// "EXCEL导入字段设置窗口" of the client import.
class TSelectClientExcelFieldForm : public TSelectExcelFieldForm {
    Q_OBJECT
public:
    TSelectClientExcelFieldForm(QWidget* parent, const QString& databaseName, const sheet::SheetTable& sheet);
};
