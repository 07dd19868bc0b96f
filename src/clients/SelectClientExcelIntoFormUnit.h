#pragma once

#include "SelectClientExcelFieldFormUnit.h"

#include "core/QXQueryUnit.h"
#include "framework/imports/SelectExcelIntoFormUnit.h"

#include <functional>
#include <memory>

// The sheet's rows into the region through the client import (see
// SheetImport::ImportRows).
TSheetImportResult ImportSheetRows(const sheet::SheetTable& sheet, const QList<TImportPair>& mapping, TQXQuery& target,
                                   const QString& regionId, const std::function<void(int)>& progress = {});

// The target an opener without a client list hands the import: a client
// query matching no stored row, with the client insert rules and the one
// check the import keeps, that the record identifier is new.
struct TImportTarget {
    explicit TImportTarget(QWidget* owner) : query(owner) {}
    TQXQuery query;
    db::UpdateSql update;
};
std::unique_ptr<TImportTarget> MakeImportTarget(QWidget* owner, const QString& databaseName);

// "客户资料从Excel文件导入窗口": its empty grid is headed by the captions the
// user gave the client columns.
class TSelectClientExcelIntoForm : public TSelectExcelIntoForm {
    Q_OBJECT
public:
    TSelectClientExcelIntoForm(QWidget* parent, TQXQuery& target, const QString& regionId);

    void FormShow() override;

protected:
    std::unique_ptr<TSelectExcelFieldForm> NewFieldForm() override;
};
