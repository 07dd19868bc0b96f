/*
 * Holds the two type tree profiles and derives from them the smaller descriptions that the tree,
 * the print and the picker take. Each profile is a function static, built on first use and kept
 * until the program ends, so a window may hold a reference to it.
 */
#include "TypeProfileUnit.h"

// The 4 is the deepest level a type may stand on; the DepthRefusal texts name the same limit in
// words, so change them together.
TreeWindow::TLevelTable TTypeProfile::Tree() const { return {Table, IdColumn, NameColumn, TypeWord, 4}; }

TreeWindow::TTreePrintTable TTypeProfile::PrintTable() const {
    return {Table, IdColumn, NameColumn, {QStringLiteral("NOTE")}, 0};
}

TTreePickerProfile TTypeProfile::Picker() const { return {PickerName, PickerCaption, Tree(), PickerRefusal}; }

namespace TypeProfiles {

const TTypeProfile& Endproduct() {
    // The values are matched to the struct's fields by position alone. Nearly all neighbours are
    // plain strings, so a swapped or misplaced entry still compiles; a new field needs its value
    // at the same place in both profiles.
    static const TTypeProfile p{
        QStringLiteral("EndproductTypeForm"),
        QStringLiteral("产品类别资料录入编辑窗口"),
        QStringLiteral("BOM_ENDPRODUCT_TYPE_TABLE"),
        QStringLiteral("ENDPRODUCT_TYPE_ID"),
        QStringLiteral("ENDPRODUCT_TYPE_NAME"),
        QStringLiteral("产品类别"),
        QStringLiteral("产品类别录入编辑"),
        QStringLiteral("产品类别只能有四级"),
        QStringLiteral("请先删除该产品类别的下级产品类别"),
        QStringLiteral("BOM_ENDPRODUCT_TABLE"),
        QStringLiteral("ENDPRODUCT_TYPE_ID"),
        QStringLiteral("产品数据库中有该产品类别的产品记录，该产品类别不能删除"),
        QStringLiteral("QX_CLIENT_BUY_TABLE"),
        QStringLiteral("ENDPRODUCT_TYPE_ID"),
        QStringLiteral("客户购买产品数据库中有该产品类别的产品记录，该产品类别不能删除"),
        QStringLiteral("产品类别资料列表"),
        QStringLiteral("SelectEndproductTypeForm"),
        QStringLiteral("产品类别选择窗口"),
        QStringLiteral("必须选择一个产品类别节点"),
    };
    return p;
}

const TTypeProfile& Adjunct() {
    // Same order as the struct, as for the products. The catalogue and sales entries decide which
    // tables are counted before a type may be deleted.
    static const TTypeProfile p{
        QStringLiteral("AdjunctTypeForm"),
        QStringLiteral("配件类别资料录入编辑窗口"),
        QStringLiteral("QX_ADJUNCT_TYPE_TABLE"),
        QStringLiteral("ADJUNCT_TYPE_ID"),
        QStringLiteral("ADJUNCT_TYPE_NAME"),
        QStringLiteral("配件类别"),
        QStringLiteral("配件类别录入编辑"),
        QStringLiteral("配件类别只能有四级"),
        QStringLiteral("请先删除该配件类别的下级配件类别"),
        QStringLiteral("QX_ENDPRODUCT_ADJUNCT_TABLE"),
        QStringLiteral("ADJUNCT_TYPE_ID"),
        QStringLiteral("有该配件类别下的配件资料,不能删除该配件类别"),
        QStringLiteral("QX_CLIENT_BUY_ADJUNCT_TABLE"),
        QStringLiteral("ADJUNCT_TYPE_ID"),
        QStringLiteral("客户购买的产品有该配件类别下的配件资料,不能删除该配件类别"),
        QStringLiteral("配件类别资料列表"),
        QStringLiteral("SelectAdjunctTypeForm"),
        QStringLiteral("配件类别选择窗口"),
        QStringLiteral("必须选择一个配件类别节点"),
    };
    return p;
}

}  // namespace TypeProfiles
