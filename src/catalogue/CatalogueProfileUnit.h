#pragma once

#include "TypeProfileUnit.h"

#include "core/QXFunTrees.h"
#include "framework/attachments/AttachmentProfileUnit.h"

#include <QString>

class QWidget;
class TTreeNodePicker;

// Everything in which the product catalogue and the accessory catalogue
// differ: the list window, its editor and the delete cascade run over
// either.
struct TCatalogueProfile {
    QString FormName;  // the list window's object name, launch key and layout key
    QString Caption;
    QString Table;
    QString IdColumn;
    QString TypeIdColumn;
    QString TypeNameColumn;
    QString NameColumn;
    QString StoreColumn;
    QString Word;  // "产品" / "配件": the messages name it
    QXFun::TTreeKind TreeKind = QXFun::TTreeKind::EndProductType;
    const TTypeProfile* Types = nullptr;
    QString RightsProgram;  // in the group "基本数据录入编辑"
    QString FindCaption;
    QString LayoutTable;
    QString ReportTitle;
    QString NameDuplicate;
    QString PickerCaption;
    QString PickerNameDuplicate;
    // The picker's tree-driven list order; empty keeps the table's order.
    QString PickerOrder;
    QString CostCaption;
    QString PictureButton;
    // The sale rows a move re-types by name; empty where a move touches
    // no other table.
    QString SalesTable;
    // The tool bar's save button runs the batches ("批处理") rather than
    // following the record's state.
    bool Batch = false;
    // The warranty phrase of a row and the pick list it comes from (the
    // table name as stored, blank-padded); empty where there is none.
    QString WarrantyColumn;
    QString WarrantyTable;
    const TAttachmentProfile* (*Files)() = nullptr;
    const TAttachmentProfile* (*Pictures)() = nullptr;
    void (*OpenFiles)(QWidget*, const TAttachmentHandOver&) = nullptr;
    void (*OpenPictures)(QWidget*, const TAttachmentHandOver&) = nullptr;
    // The type picker a window keeps, made at its first use.
    TTreeNodePicker* (*CreatePicker)(QWidget* owner) = nullptr;

    QString TypeCaption() const { return Word + QStringLiteral("类别"); }
    QString NameCaption() const { return Word + QStringLiteral("名称"); }
    QString ListOrder() const;
    // The texts in which the messages name the catalogue's word.
    QString NodeRequired() const;      // "必须选择一个产品类别节点"
    QString NodeRequiredFind() const;  // "必须选择一个产品类别(节点)"
    QString NoTypes() const;           // the add prompt while the tree has only its root
    QString NoRecord() const;          // "没有产品记录"
    QString NoRecordPictures() const;
    QString NoRecordFiles() const;
    QString FilesFailed() const;     // "该产品电子文档记录删除过程发生错误"
    QString PicturesFailed() const;  // "该产品图片文件记录删除过程发生错误"
    QString NoCostRecord() const;    // "没有产品纪录，不能显示成本价格"
};

namespace CatalogueProfiles {
const TCatalogueProfile& Endproduct();
const TCatalogueProfile& Adjunct();
}  // namespace CatalogueProfiles
