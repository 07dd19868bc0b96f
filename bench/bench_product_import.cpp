// The whole product import over a 20,000-row by 40-column sheet (Chinese
// names, prices, stock, notes; the five importable columns mapped, the
// other 35 read and passed over), written at start as .xlsx and as .xls:
// read, map, append through the product list's query of the target type
// with its insert rules and the identifier check, save, commit. Against
// the same run's baseline: the same file read by the reader alone plus
// prepared INSERTs of the same values in one transaction. Goals: at least
// a million cells per second, and within 2x of the baseline, each format.
#include "SheetImportBench.h"

#include "catalogue/CatalogueListFormUnit.h"
#include "catalogue/CatalogueProfileUnit.h"
#include "catalogue/SelectEndproductExcelFieldFormUnit.h"
#include "core/QXQueryUnit.h"
#include "framework/forms/QXBaseFormUnit.h"
#include "framework/lists/ConfiguredListUnit.h"

namespace {

const QString kType = QStringLiteral("A1");

// The importable columns, the sheet's first five.
const QStringList kMapped = {"ENDPRODUCT_NAME", "COST_PRICE", "SELL_PRICE", "ENDPRODUCT_STORE_NUMBER", "NOTE"};

Kind KindOf(int column) {
    if (column >= kMapped.size()) return Kind(column % 3);
    return column == 0 || column == 4 ? kText : kNumber;
}

// Through the list window's query on the type, as the list hands it over.
int ImportWhole(const QString& path, const QList<TImportPair>& mapping) {
    const TCatalogueProfile& profile = CatalogueProfiles::Endproduct();
    QWidget owner;
    TQXQuery* query = nullptr;
    db::UpdateSql* update = nullptr;
    TQXDataSource* source = nullptr;
    CreateDataParts(&owner, query, update, source);
    SetupQueryFromRunContext(query, true);
    const TreeWindow::TNodeChoice selected{nullptr, kType, QStringLiteral("台式电脑")};
    CatalogueList::PrepareQuery(query, update, &profile, profile.NameDuplicate, &selected);
    query->SetCheckData(CatalogueList::IdentifierCheck(profile));
    CatalogueList::StartRecords(query, profile);
    ConfiguredList::OpenList(query, CatalogueList::Statement(profile, kType, {}));
    const sheet::SheetTable sheet = sheet::ReadFirstSheet(path);
    return SheetImport::ImportRows(EndproductImportProfile(), sheet, mapping, *query, kType).Imported;
}

}  // namespace

int main(int argc, char** argv) {
    ImportBenchSpec spec;
    spec.prefix = "BM_ProductImport";
    spec.fileStem = QStringLiteral("products");
    spec.rows = 20000;
    spec.columns = 40;
    spec.kindOf = KindOf;
    spec.prepare = [] {
        QXFun::ExecSql(QString::fromLatin1(kDatabaseName),
                       QStringLiteral("INSERT INTO BOM_ENDPRODUCT_TYPE_TABLE (ENDPRODUCT_TYPE_ID, PRIOR_ID, "
                                      "ENDPRODUCT_TYPE_NAME, ORDER_ID) VALUES (?, 'G001', '台式电脑', 1)"),
                       {kType});
    };
    spec.mapped = kMapped;
    spec.table = QStringLiteral("BOM_ENDPRODUCT_TABLE");
    spec.recordColumn = QStringLiteral("ENDPRODUCT_RECORD_ID");
    spec.ownerColumn = QStringLiteral("ENDPRODUCT_TYPE_ID");
    spec.ownerId = kType;
    spec.whole = ImportWhole;
    spec.title = "whole product import throughput (20,000 x 40 cells and captions)";
    return RunImportBench(argc, argv, spec);
}
