// The whole spreadsheet import of clients over a 20,000-row by 40-column
// sheet (Chinese texts, numbers, dates; every writable client column mapped,
// the other 14 columns read and passed over), written at start as .xlsx and
// as .xls: read, map, append through the client query's insert rules and
// the identifier check, save, commit. Against the same run's baseline: the
// same file read by the reader alone plus prepared INSERTs of the same
// values in one transaction. Goals: at least a million cells per second,
// and within 2x of the baseline, each format.
#include "SheetImportBench.h"

#include "clients/SelectClientExcelIntoFormUnit.h"

namespace {

// The writable client columns in sheet order; the sheet's columns past
// them are not mapped.
const QStringList kMapped = {
    "CLIENT_ID", "CLIENT_NAME", "CLIENT_RELATION_NAME", "CLIENT_PHONE", "CLIENT_ADD", "CLIENT_EMPLOYEE_NAME",
    "DATE_FIELD1", "DATE_FIELD2", "DATE_FIELD3", "TEXT_FIELD1", "TEXT_FIELD2", "TEXT_FIELD3", "TEXT_FIELD4",
    "TEXT_FIELD5", "TEXT_FIELD6", "TEXT_FIELD7", "TEXT_FIELD8", "TEXT_FIELD9", "TEXT_NOTE", "NUMBER_FIELD1",
    "NUMBER_FIELD2", "NUMBER_FIELD3", "CLIENT_KICKBACK_MONEY", "CLIENT_REAL_MONEY", "CLIENT_PAY_MONEY", "CLIENT_OWE_MONEY"};

Kind KindOf(int column) {
    if (column >= kMapped.size()) return Kind(column % 3);
    const QString& c = kMapped[column];
    if (c.startsWith("DATE_")) return kDate;
    if (c == "CLIENT_PHONE" || c.startsWith("NUMBER_") || c.endsWith("_MONEY")) return kNumber;
    return kText;
}

int ImportWhole(const QString& path, const QList<TImportPair>& mapping) {
    QWidget owner;
    std::unique_ptr<TImportTarget> target = MakeImportTarget(&owner, QString::fromLatin1(kDatabaseName));
    const sheet::SheetTable sheet = sheet::ReadFirstSheet(path);
    return ImportSheetRows(sheet, mapping, target->query, QStringLiteral("G00101")).Imported;
}

}  // namespace

int main(int argc, char** argv) {
    ImportBenchSpec spec;
    spec.prefix = "BM_Import";
    spec.fileStem = QStringLiteral("clients");
    spec.rows = 20000;
    spec.columns = 40;
    spec.kindOf = KindOf;
    spec.mapped = kMapped;
    spec.table = QStringLiteral("QX_CLIENT_TABLE");
    spec.recordColumn = QStringLiteral("CLIENT_RECORD_ID");
    spec.ownerColumn = QStringLiteral("CLIENT_REGION_ID");
    spec.ownerId = QStringLiteral("G00101");
    spec.whole = ImportWhole;
    spec.title = "whole import throughput (20,000 x 40 cells and captions)";
    return RunImportBench(argc, argv, spec);
}
