#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

class TQXQuery;

namespace sheet {
class SheetTable;
}

// One stored pair of an import mapping: a record column and the sheet
// caption that feeds it.
struct TImportPair {
    QString TableField;
    QString ExcelField;
};

// A column the mapping dialog offers: its caption and its column.
using TImportColumn = QPair<QString, QString>;

// What one kind of record brings to the one import: the record and owner
// columns, the stored mapping, the columns it may write and the word of
// its texts ("客户" gives "客户资料导入完成").
struct TSheetImportProfile {
    QString Word;          // "客户", "产品"
    QString OwnerWord;     // "客户区域", "产品类别"
    QString FormWord;      // "Client", "Endproduct": the windows' object names
    QString MappingTable;  // the stored mapping, TABLE_FIELD_NAME, EXCEL_FIELD_NAME, FIELD_ORDER
    QString RecordColumn;  // the generated identifier, with the row counter appended
    QString OwnerColumn;   // the region or type the rows go into
    // The columns a stored pair may write; empty: any but the record, owner
    // and audit columns.
    QStringList Importable;
    // A sheet column feeds at most one record column.
    bool SheetColumnOnce = false;
    // A failed row is named by its first three cells (the third only when
    // the sheet has more than three columns) rather than by its second.
    bool NamedByLeadingCells = false;
    // The columns the mapping dialog offers, in its order.
    std::function<QList<TImportColumn>(const QString& databaseName)> Columns;

    // Whether a stored pair's column is written.
    bool Writes(const QString& column) const;
    // Texts made of the word.
    QString Records() const { return Word + QStringLiteral("资料"); }
};

// What an import did.
struct TSheetImportResult {
    int Imported = 0;
    int Failed = 0;
    // The lines for the message window: failed rows, and the rows left
    // unread after the hundredth blank one.
    QStringList Log;
};

namespace SheetImport {

// The stored mapping, in FIELD_ORDER.
QList<TImportPair> ReadMapping(const QString& databaseName, const TSheetImportProfile& profile);
// Replaces the stored mapping in one transaction: a failure leaves the old
// one and throws (EDatabaseError whose message is the prompt when the old
// rows could not be deleted).
void StoreMapping(const QString& databaseName, const TSheetImportProfile& profile, const QList<TImportPair>& pairs);

// The sheet's rows appended to the target (a query with the record's
// insert rules) into the owner, through the mapping, inside one
// transaction for the file and a savepoint per row: a row that fails is
// rolled back to its savepoint, logged with its sheet row, column and
// reason, and the rest go on; a failure that is not the row's own (the
// engine's) escapes and rolls the whole file back. Only the columns the
// profile writes are set. Blank rows count over the whole sheet, and the
// hundredth ends the import; the target is closed every 50 data rows.
// `progress` hears the row counter before each row.
TSheetImportResult ImportRows(const TSheetImportProfile& profile, const sheet::SheetTable& sheet,
                              const QList<TImportPair>& mapping, TQXQuery& target, const QString& ownerId,
                              const std::function<void(int)>& progress = {});

}  // namespace SheetImport
