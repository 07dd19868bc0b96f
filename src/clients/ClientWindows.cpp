#include "ClientServices.h"

#include "EditClientFormUnit.h"
#include "SelectClientRegionFormUnit.h"
#include "ShowClientFormUnit.h"

#include "core/QXFun.h"
#include "framework/LaunchTableUnit.h"

#include <memory>

void ShowClientRecord(QWidget* owner, const QString& clientRecordId, db::DataSet* fieldQuery) {
    std::unique_ptr<TShowClientForm> form(TForm::Create<TShowClientForm>(owner));
    form->ClientRecordId = clientRecordId;
    form->FieldQuery = fieldQuery;
    QXFun::ForceFocus(form.get());
    form->ShowModal();
}

TSelectClientRegionForm* CreateClientRegionPicker(QWidget* owner) { return new TSelectClientRegionForm(owner); }

QString EditClientRecord(QWidget* owner, const TClientEditRequest& request) {
    std::unique_ptr<TEditClientForm> form(TForm::Create<TEditClientForm>(owner));
    form->DataSet = request.Clients;
    form->FieldsQuery = request.Fields;
    form->Rights = request.Rights;
    form->DefaultRegionId = request.RegionId;
    form->AddOnShow = request.Opening == TClientEditRequest::Add;
    form->EditOnShow = request.Opening == TClientEditRequest::Edit;
    form->CheckData = request.Checks;
    form->RegionPicker = request.RegionPicker;
    form->EmployeePicker = request.EmployeePicker;
    QXFun::ForceFocus(form.get());
    form->ShowModal();
    return form->DefaultRegionId;
}

void RegisterClientWindows(TLaunchTable& table) {
    // The windows the main menu opens, the client list ("ClientForm") and
    // the region window ("ClientRegionForm"), register here once they
    // exist; the dialogs of this module are opened by those windows, never
    // from the menu.
    Q_UNUSED(table);
}
