#include "CatalogueServices.h"

#include "AdjunctTypeFormUnit.h"
#include "EndproductTypeFormUnit.h"
#include "SelectAdjunctTypeFormUnit.h"
#include "SelectEndproductTypeFormUnit.h"

#include "framework/forms/LaunchTableUnit.h"

TTreeNodePicker* CreateEndproductTypePicker(QWidget* owner) {
    return TForm::Create<TSelectEndproductTypeForm>(owner);
}

TTreeNodePicker* CreateAdjunctTypePicker(QWidget* owner) { return TForm::Create<TSelectAdjunctTypeForm>(owner); }

void RegisterCatalogueWindows(TLaunchTable& table) {
    table.Register(QStringLiteral("EndproductTypeForm"), &MakeLaunchedWindow<TEndproductTypeForm>);
    table.Register(QStringLiteral("AdjunctTypeForm"), &MakeLaunchedWindow<TAdjunctTypeForm>);
}
