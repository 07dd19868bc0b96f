#include "ServiceWindowsUnit.h"

#include "ClientDemandFormUnit.h"
#include "ClientDemandQueryFormUnit.h"
#include "SelectClientDemandFormUnit.h"

#include "clients/ClientServices.h"
#include "core/QXFun.h"
#include "framework/forms/LaunchTableUnit.h"

#include <QPushButton>

#include <memory>

void OpenClientDemands(const TClientRecordCall& call) {
    std::unique_ptr<TSelectClientDemandForm> form(TForm::Create<TSelectClientDemandForm>(call.Owner));
    form->ClientRecordId = call.RecordId;
    form->ClientRegionId = call.RegionId;
    form->ClientId = call.ClientId;
    form->ClientName = call.ClientName;
    form->ClientData = call.ClientQuery;
    form->ClientDataName = call.ClientDataName;
    form->CallerPrintFields = call.PrintFields;
    form->CallerButton = call.Button;
    form->Rights = call.Rights;
    QXFun::ForceFocus(form.get());
    form->ShowModal();
}

void RegisterServiceWindows(TLaunchTable& table) {
    table.Register(QStringLiteral("ClientDemandForm"), &MakeLaunchedWindow<TClientDemandForm>);
    table.Register(QStringLiteral("ClientDemandQueryForm"), &MakeLaunchedWindow<TClientDemandQueryForm>);
    RegisterClientRecordOpener(TClientRecordKind::FirstKind, &OpenClientDemands);
}
