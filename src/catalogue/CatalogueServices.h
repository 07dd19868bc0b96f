#pragma once

// The cost-price dialog of a selling-price field (TCostPriceForm and
// EditCostPrice) for the sale windows, which offer it only with the cost
// right.
#include "CostPriceFormUnit.h"

class QWidget;
class TForm;
class TLaunchTable;
class TTreeNodePicker;

// What the catalogue offers the other modules and its own lists.

// The type pickers ("产品类别选择窗口", "配件类别选择窗口") as a window keeps
// them: made at the first use, kept and shown again for every choice (the
// tree keeps its branches and selection), freed with `owner`. They are what
// the search dialogs' type buttons take (QXFun::SelectEndProductTypeFilter,
// SelectAdjunctTypeFilter): PickerWindow()->ShowModal(), then the chosen id
// and name after OK.
TTreeNodePicker* CreateEndproductTypePicker(QWidget* owner);
TTreeNodePicker* CreateAdjunctTypePicker(QWidget* owner);

// The record pickers ("产品选择编辑窗口", "配件选择编辑窗口"), which a caller
// makes once and keeps: after OK the current row of the picker's query
// "Query" is the choice. A product's caller reads ENDPRODUCT_NAME,
// ENDPRODUCT_TYPE_ID, ENDPRODUCT_TYPE_NAME, COST_PRICE and SELL_PRICE; an
// accessory's ADJUNCT_NAME, ADJUNCT_TYPE_ID, ADJUNCT_TYPE_NAME, SELL_PRICE
// and ADJUNCT_REPAIR_DATE. QXFun::SelectEndProductNames and
// SelectAdjunctNames take them.
TForm* CreateEndproductPicker(QWidget* owner);
TForm* CreateAdjunctPicker(QWidget* owner);

// The catalogue's windows for the main window's launch table:
// "EndproductTypeForm", "AdjunctTypeForm", "EndProductForm" and "AdjunctForm".
void RegisterCatalogueWindows(TLaunchTable& table);
