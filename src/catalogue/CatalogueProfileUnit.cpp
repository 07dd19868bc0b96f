/*
 * Fills the two profiles, product and accessory, over which the shared catalogue code runs, and
 * composes the sort clause and the messages that depend on them. Each profile is built at the
 * first call of its getter and then handed out as a reference to the same constant object, so
 * pointers to it stay valid until the program ends. The message methods insert Word, or the type
 * caption derived from it, into one fixed text for both catalogues. A field that a profile does
 * not assign keeps its default from the struct, and code over the profile reads that default as a
 * choice.
 */
#include "CatalogueProfileUnit.h"

#include "CatalogueAttachmentsUnit.h"
#include "SelectAdjunctTypeFormUnit.h"
#include "SelectEndproductTypeFormUnit.h"

// The leading blank lets the clause follow a statement directly. For products it gives " ORDER BY
// ENDPRODUCT_NAME,ENDPRODUCT_TYPE_ID", so rows of equal name are ordered by their type.
QString TCatalogueProfile::ListOrder() const {
    return QStringLiteral(" ORDER BY ") + NameColumn + QLatin1Char(',') + TypeIdColumn;
}
QString TCatalogueProfile::NodeRequired() const { return QStringLiteral("必须选择一个%1节点").arg(TypeCaption()); }
QString TCatalogueProfile::NodeRequiredFind() const {
    return QStringLiteral("必须选择一个%1(节点)").arg(TypeCaption());
}
// A single arg() fills both places, because it replaces every occurrence of the lowest marker; a
// second arg() would find none left.
QString TCatalogueProfile::NoTypes() const {
    return QStringLiteral("必须先在“基本数据录入编辑”菜单下打开“%1录入编辑”窗口输入%1资料").arg(TypeCaption());
}
QString TCatalogueProfile::NoRecord() const { return QStringLiteral("没有%1记录").arg(Word); }
QString TCatalogueProfile::NoRecordPictures() const {
    return QStringLiteral("没有%1记录,不能有%1图片资料").arg(Word);
}
QString TCatalogueProfile::NoRecordFiles() const { return QStringLiteral("没有%1记录,不能有%1电子文档").arg(Word); }
QString TCatalogueProfile::FilesFailed() const {
    return QStringLiteral("该%1电子文档记录删除过程发生错误").arg(Word);
}
QString TCatalogueProfile::PicturesFailed() const {
    return QStringLiteral("该%1图片文件记录删除过程发生错误").arg(Word);
}
QString TCatalogueProfile::NoCostRecord() const {
    return QStringLiteral("没有%1纪录，不能显示成本价格").arg(Word);
}

namespace CatalogueProfiles {

const TCatalogueProfile& Endproduct() {
    static const TCatalogueProfile p = [] {
        TCatalogueProfile x;
        x.FormName = QStringLiteral("EndProductForm");
        x.Caption = QStringLiteral("产品资料录入编辑窗口");
        x.Table = QStringLiteral("BOM_ENDPRODUCT_TABLE");
        x.IdColumn = QStringLiteral("ENDPRODUCT_RECORD_ID");
        x.TypeIdColumn = QStringLiteral("ENDPRODUCT_TYPE_ID");
        x.TypeNameColumn = QStringLiteral("ENDPRODUCT_TYPE_NAME");
        x.NameColumn = QStringLiteral("ENDPRODUCT_NAME");
        x.StoreColumn = QStringLiteral("ENDPRODUCT_STORE_NUMBER");
        x.Word = QStringLiteral("产品");
        x.TreeKind = QXFun::TTreeKind::EndProductType;
        // Only the address is kept, so the type profile must live at least as long as this one.
        x.Types = &TypeProfiles::Endproduct();
        x.RightsProgram = QStringLiteral("产品资料录入编辑");
        x.FindCaption = QStringLiteral("产品资料");
        x.LayoutTable = QStringLiteral("SYS_ENDPRODUCT_NAME_TABLE");
        x.ReportTitle = QStringLiteral("产品资料报表");
        x.NameDuplicate = QStringLiteral("产品名称重复");
        x.PickerCaption = QStringLiteral("产品选择编辑窗口");
        x.PickerNameDuplicate = QStringLiteral("已有此产品记录,产品名称和型号重复");
        x.CostCaption = QStringLiteral("产品成本价格输入、编辑、显示窗口");
        x.PictureButton = QStringLiteral("产品图片资料");
        x.SalesTable = QStringLiteral("QX_CLIENT_BUY_TABLE");
        x.Batch = true;
        // The field is a plain function pointer, so the lambda must stay without captures. It also
        // delays the fetch of the attachment profile until someone calls it.
        x.Files = [] { return &EndproductFileProfile(); };
        x.Pictures = [] { return &EndproductPictureProfile(); };
        x.OpenFiles = &OpenEndproductFiles;
        x.OpenPictures = &OpenEndproductPictures;
        // The declared return type is needed: the field's function type returns the base picker,
        // and a lambda returning the derived form's pointer would not convert to it.
        x.CreatePicker = [](QWidget* owner) -> TTreeNodePicker* { return TForm::Create<TSelectEndproductTypeForm>(owner); };
        return x;
    }();
    return p;
}

const TCatalogueProfile& Adjunct() {
    // SalesTable and Batch are left unassigned here, so a move has no sales to re-type and the
    // save button runs no batches.
    static const TCatalogueProfile p = [] {
        TCatalogueProfile x;
        x.FormName = QStringLiteral("AdjunctForm");
        x.Caption = QStringLiteral("配件资料录入编辑窗口");
        x.Table = QStringLiteral("QX_ENDPRODUCT_ADJUNCT_TABLE");
        x.IdColumn = QStringLiteral("ADJUNCT_RECORD_ID");
        x.TypeIdColumn = QStringLiteral("ADJUNCT_TYPE_ID");
        x.TypeNameColumn = QStringLiteral("ADJUNCT_TYPE_NAME");
        x.NameColumn = QStringLiteral("ADJUNCT_NAME");
        x.StoreColumn = QStringLiteral("ADJUNCT_STORE_NUMBER");
        x.Word = QStringLiteral("配件");
        x.TreeKind = QXFun::TTreeKind::AdjunctType;
        x.Types = &TypeProfiles::Adjunct();
        x.RightsProgram = QStringLiteral("配件资料录入编辑");
        x.FindCaption = QStringLiteral("配件资料");
        x.LayoutTable = QStringLiteral("SYS_ADJUNCT_NAME_TABLE");
        x.ReportTitle = QStringLiteral("配件资料报表");
        x.NameDuplicate = QStringLiteral("配件名称重复");
        x.PickerCaption = QStringLiteral("配件选择编辑窗口");
        x.PickerNameDuplicate = QStringLiteral("配件名称重复");
        // Set for accessories alone; the product profile leaves it empty. It needs its leading
        // blank just as ListOrder() does.
        x.PickerOrder = QStringLiteral(" ORDER BY ADJUNCT_NAME");
        x.CostCaption = QStringLiteral("配件成本价格输入、编辑、显示窗口");
        x.PictureButton = QStringLiteral("配件图片资料");
        x.WarrantyColumn = QStringLiteral("ADJUNCT_REPAIR_DATE");
        x.WarrantyTable = QStringLiteral(" QX_ADJUNCT_REPAIR_DATE_TABLE ");
        x.Files = [] { return &AdjunctFileProfile(); };
        x.Pictures = [] { return &AdjunctPictureProfile(); };
        x.OpenFiles = &OpenAdjunctFiles;
        x.OpenPictures = &OpenAdjunctPictures;
        x.CreatePicker = [](QWidget* owner) -> TTreeNodePicker* { return TForm::Create<TSelectAdjunctTypeForm>(owner); };
        return x;
    }();
    return p;
}

}  // namespace CatalogueProfiles
