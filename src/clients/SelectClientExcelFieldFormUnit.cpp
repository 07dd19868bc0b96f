/*
 * Describes the client import to the shared sheet import code: one profile names the tables,
 * columns and words, and the mapping functions and the field window all pass it on.
 */
#include "SelectClientExcelFieldFormUnit.h"

#include "ClientCaptionsUnit.h"
#include "platform/db/DataSet.h"

const TSheetImportProfile& ClientImportProfile() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid
    // for those who hold it.
    static const TSheetImportProfile profile = [] {
        TSheetImportProfile p;
        p.Word = QStringLiteral("客户");
        p.OwnerWord = QStringLiteral("客户区域");
        p.FormWord = QStringLiteral("Client");
        p.MappingTable = QStringLiteral("QX_INTO_CLIENT_FIELD_TABLE");
        p.RecordColumn = QStringLiteral("CLIENT_RECORD_ID");
        p.OwnerColumn = QStringLiteral("CLIENT_REGION_ID");
        p.SheetColumnOnce = true;
        // The field table is read at each call, not when the profile is built, so changed captions
        // are picked up.
        p.Columns = [](const QString& databaseName) {
            db::DataSet fields;
            ClientCaptions::PrepareFieldQuery(fields, databaseName);
            fields.Open();
            QList<TImportColumn> columns;
            for (fields.First(); !fields.Eof(); fields.Next()) {
                const QString column = fields.FieldByName(QStringLiteral("FIELD_NAME"))->AsString();
                // The region name is no target column: an imported client is tied to its region
                // through CLIENT_REGION_ID, the owner column.
                if (column == QLatin1String("CLIENT_REGION_NAME")) continue;
                columns.append({fields.FieldByName(QStringLiteral("FIELD_DISPLAY_NAME"))->AsString(), column});
            }
            return columns;
        };
        return p;
    }();
    return profile;
}

QList<TImportPair> ReadImportMapping(const QString& databaseName) {
    return SheetImport::ReadMapping(databaseName, ClientImportProfile());
}

void StoreImportMapping(const QString& databaseName, const QList<TImportPair>& pairs) {
    SheetImport::StoreMapping(databaseName, ClientImportProfile(), pairs);
}

TSelectClientExcelFieldForm::TSelectClientExcelFieldForm(QWidget* parent, const QString& databaseName,
                                                         const sheet::SheetTable& sheet)
    : TSelectExcelFieldForm(parent, ClientImportProfile(), databaseName, sheet) {}
