/*
 * Connects the service-record windows to the rest of the program by registration: the launch table
 * gets a maker per window name, and the client windows get an opener per record kind. Both openers
 * run the same template, which copies the call into a new form, shows it modally and frees it.
 * RegisterServiceWindows has to run before these windows can be launched by name or opened through
 * the registered kinds.
 */
#include "ServiceWindowsUnit.h"

#include "ClientDemandFormUnit.h"
#include "ClientDemandQueryFormUnit.h"
#include "ClientTruckFormUnit.h"
#include "ClientTruckQueryFormUnit.h"
#include "SelectClientDemandFormUnit.h"
#include "SelectClientTruckFormUnit.h"

#include "clients/ClientServices.h"
#include "core/QXFun.h"
#include "framework/forms/LaunchTableUnit.h"

#include <QPushButton>

#include <memory>

namespace {

// Form has to offer each member set below under the same name, or the instantiation does not
// compile.
template <class Form>
void OpenClientRecords(const TClientRecordCall& call) {
    std::unique_ptr<Form> form(TForm::Create<Form>(call.Owner));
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

}  // namespace

void OpenClientDemands(const TClientRecordCall& call) { OpenClientRecords<TSelectClientDemandForm>(call); }

void OpenClientTrucks(const TClientRecordCall& call) { OpenClientRecords<TSelectClientTruckForm>(call); }

void RegisterServiceWindows(TLaunchTable& table) {
    table.Register(QStringLiteral("ClientDemandForm"), &MakeLaunchedWindow<TClientDemandForm>);
    table.Register(QStringLiteral("ClientDemandQueryForm"), &MakeLaunchedWindow<TClientDemandQueryForm>);
    table.Register(QStringLiteral("ClientTruckForm"), &MakeLaunchedWindow<TClientTruckForm>);
    table.Register(QStringLiteral("ClientTruckQueryForm"), &MakeLaunchedWindow<TClientTruckQueryForm>);
    // The kind picks the opener, so a swapped pair would show the wrong records.
    RegisterClientRecordOpener(TClientRecordKind::FirstKind, &OpenClientDemands);
    RegisterClientRecordOpener(TClientRecordKind::SecondKind, &OpenClientTrucks);
}
