/*
 * Describes the product import as one shared profile and starts the column mapping form with it.
 * The profile is built on the first call and then lives until the program ends, so callers may
 * keep the reference.
 */
#include "SelectEndproductExcelFieldFormUnit.h"

const TSheetImportProfile& EndproductImportProfile() {
    static const TSheetImportProfile profile = [] {
        TSheetImportProfile p;
        p.Word = QStringLiteral("产品");
        p.OwnerWord = QStringLiteral("产品类别");
        p.FormWord = QStringLiteral("Endproduct");
        p.MappingTable = QStringLiteral("QX_INTO_ENDPRODUCT_FIELD_TABLE");
        p.RecordColumn = QStringLiteral("ENDPRODUCT_RECORD_ID");
        p.OwnerColumn = QStringLiteral("ENDPRODUCT_TYPE_ID");
        p.NamedByLeadingCells = true;
        const QList<TImportColumn> columns = {{QStringLiteral("产品名称"), QStringLiteral("ENDPRODUCT_NAME")},
                                              {QStringLiteral("成本价格"), QStringLiteral("COST_PRICE")},
                                              {QStringLiteral("销售价格"), QStringLiteral("SELL_PRICE")},
                                              {QStringLiteral("库存数量"), QStringLiteral("ENDPRODUCT_STORE_NUMBER")},
                                              {QStringLiteral("备注"), QStringLiteral("NOTE")}};
        // The permitted fields are taken from the same pairs that are offered, so the two lists
        // cannot drift apart.
        for (const TImportColumn& c : columns) p.Importable << c.second;
        // Captures the pairs by copy because the local list is gone once the profile is built; the
        // argument is ignored, so the same five are offered whatever is passed.
        p.Columns = [columns](const QString&) { return columns; };
        return p;
    }();
    return profile;
}

TSelectEndproductExcelFieldForm::TSelectEndproductExcelFieldForm(QWidget* parent, const QString& databaseName,
                                                                 const sheet::SheetTable& sheet)
    : TSelectExcelFieldForm(parent, EndproductImportProfile(), databaseName, sheet) {}
