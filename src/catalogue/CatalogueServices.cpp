/*
 * Makes the catalogue's pickers for other windows and enters its own windows in the launch table.
 * The type pickers come from the two catalogue profiles, which decide what is built, while the
 * record pickers are form classes named here.
 */
#include "CatalogueServices.h"

#include "AdjunctTypeFormUnit.h"
#include "CatalogueListFormUnit.h"
#include "EndproductTypeFormUnit.h"
#include "SelectAdjunctTypeFormUnit.h"
#include "SelectCatalogueEditFormUnit.h"
#include "SelectEndproductTypeFormUnit.h"

#include "framework/forms/LaunchTableUnit.h"

TTreeNodePicker* CreateEndproductTypePicker(QWidget* owner) {
    return CatalogueProfiles::Endproduct().CreatePicker(owner);
}

TTreeNodePicker* CreateAdjunctTypePicker(QWidget* owner) { return CatalogueProfiles::Adjunct().CreatePicker(owner); }

TForm* CreateEndproductPicker(QWidget* owner) { return TForm::Create<TSelectEndproductEditForm>(owner); }

TForm* CreateAdjunctPicker(QWidget* owner) { return TForm::Create<TSelectAdjunctEditForm>(owner); }

void RegisterCatalogueWindows(TLaunchTable& table) {
    // Only the address of a maker function is stored under each name, so registering creates no
    // window.
    table.Register(QStringLiteral("EndproductTypeForm"), &MakeLaunchedWindow<TEndproductTypeForm>);
    table.Register(QStringLiteral("AdjunctTypeForm"), &MakeLaunchedWindow<TAdjunctTypeForm>);
    table.Register(QStringLiteral("EndProductForm"), &MakeLaunchedWindow<TEndProductForm>);
    table.Register(QStringLiteral("AdjunctForm"), &MakeLaunchedWindow<TAdjunctForm>);
}
