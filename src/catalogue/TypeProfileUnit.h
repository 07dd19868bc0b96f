#pragma once

#include "framework/trees/TreePickerUnit.h"
#include "framework/trees/TreeWindowUnit.h"

#include <QString>

// Everything in which the product type tree and the accessory type tree
// differ: one window design and one picker run over either.
struct TTypeProfile {
    QString FormName;       // the window's object name and launch key
    QString Caption;
    QString Table;
    QString IdColumn;
    QString NameColumn;
    QString TypeWord;       // the top node's caption, the name's label, the print heading
    QString RightsProgram;  // in the group "基本数据录入编辑"
    QString DepthRefusal;
    QString ChildrenRefusal;
    QString CatalogueTable;
    QString CatalogueColumn;
    QString CatalogueRefusal;
    QString SalesTable;
    QString SalesColumn;
    QString SalesRefusal;
    QString PrintTitle;
    // The picker of the tree.
    QString PickerName;
    QString PickerCaption;
    QString PickerRefusal;

    TreeWindow::TLevelTable Tree() const;
    // The print rows: the whole name behind its indent and number (the cell
    // clips what does not fit), and the note.
    TreeWindow::TTreePrintTable PrintTable() const;
    TTreePickerProfile Picker() const;
};

namespace TypeProfiles {
const TTypeProfile& Endproduct();
const TTypeProfile& Adjunct();
}  // namespace TypeProfiles
