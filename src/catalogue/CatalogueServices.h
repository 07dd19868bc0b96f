#pragma once

// The cost-price dialog of a selling-price field (TCostPriceForm and
// EditCostPrice) for the sale windows, which offer it only with the cost
// right.
#include "CostPriceFormUnit.h"

class QWidget;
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


// The catalogue's windows for the main window's launch table:
// "EndproductTypeForm", "AdjunctTypeForm", "EndProductForm" and "AdjunctForm".
void RegisterCatalogueWindows(TLaunchTable& table);
