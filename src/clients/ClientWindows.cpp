/*
 * Connects the client module's windows to the rest of the program. The view and edit functions
 * create a form, fill its fields, show it modally and free it, so callers never hold the form
 * itself. Two registration functions put the attachment lists into the related-record table and
 * the main windows into the launch table.
 */
#include "ClientServices.h"

#include "ClientBirthdayQueryFormUnit.h"
#include "ClientFormUnit.h"
#include "ClientRegionFormUnit.h"
#include "EditClientFormUnit.h"
#include "SelectClientRegionFormUnit.h"
#include "ShowClientFormUnit.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "framework/forms/LaunchTableUnit.h"
#include "platform/db/DataSet.h"

#include <memory>

// The fields are set after Create and before ShowModal, so code that runs during creation cannot
// use them yet. The unique_ptr frees the form on return and also when showing it throws.
void ShowClientRecord(QWidget* owner, const QString& clientRecordId, db::DataSet* fieldQuery) {
    std::unique_ptr<TShowClientForm> form(TForm::Create<TShowClientForm>(owner));
    form->ClientRecordId = clientRecordId;
    form->FieldQuery = fieldQuery;
    QXFun::ForceFocus(form.get());
    form->ShowModal();
}

TClientNumberName ReadClientNumberName(const QString& clientRecordId, const QString& databaseName) {
    auto row = QXFun::OpenSql(
        databaseName, QStringLiteral("SELECT CLIENT_ID, CLIENT_NAME FROM QX_CLIENT_TABLE WHERE CLIENT_RECORD_ID = ?"),
        {clientRecordId});
    if (row->IsEmpty()) return {};
    // Fields are read by position, so the order of the SELECT list must stay number, then name.
    // Found tells a client with empty fields from one that is gone.
    return {row->Fields(0)->AsString(), row->Fields(1)->AsString(), true};
}

TClientNumberName ReadClientNumberName(const QString& clientRecordId) {
    return ReadClientNumberName(clientRecordId, QString::fromLatin1(kDatabaseName));
}

TSelectClientRegionForm* CreateClientRegionPicker(QWidget* owner) { return new TSelectClientRegionForm(owner); }

QString EditClientRecord(QWidget* owner, const TClientEditRequest& request) {
    std::unique_ptr<TEditClientForm> form(TForm::Create<TEditClientForm>(owner));
    form->DataSet = request.Clients;
    form->FieldsQuery = request.Fields;
    form->Rights = request.Rights;
    form->DefaultRegionId = request.RegionId;
    // Browse leaves both flags false; Add and Edit set one each, never both.
    form->AddOnShow = request.Opening == TClientEditRequest::Add;
    form->EditOnShow = request.Opening == TClientEditRequest::Edit;
    form->CheckData = request.Checks;
    form->RegionPicker = request.RegionPicker;
    form->EmployeePicker = request.EmployeePicker;
    QXFun::ForceFocus(form.get());
    form->ShowModal();
    // The same field carries the region in and out: if the form does not change it, the caller
    // gets request.RegionId back. The string is copied before the form is freed.
    return form->DefaultRegionId;
}

namespace {

// The one flag of the attachment lists is the calling window's add right.
void OpenAttachmentsOf(const TClientRecordCall& call, void (*open)(QWidget*, const TAttachmentHandOver&)) {
    // Rights.Edit and EditRight are not consulted: a caller who may edit but not add gets
    // MayChange false.
    TAttachmentHandOver handOver;
    handOver.OwnerId = call.RecordId;
    handOver.HeaderTexts = ClientAttachmentHeader(call.RegionId, call.ClientName);
    handOver.MayChange = call.Rights.Add;
    handOver.MayPrint = call.Rights.Print;
    handOver.MayVerify = call.Rights.Verify;
    open(call.Owner, handOver);
}

}  // namespace

// Repeating the call only replaces the two entries. It has to run before a client window enables
// its buttons, or the document and picture buttons stay disabled.
void RegisterClientAttachmentOpeners() {
    RegisterClientRecordOpener(TClientRecordKind::Documents,
                               [](const TClientRecordCall& call) { OpenAttachmentsOf(call, &OpenClientFiles); });
    RegisterClientRecordOpener(TClientRecordKind::Pictures,
                               [](const TClientRecordCall& call) { OpenAttachmentsOf(call, &OpenClientPictures); });
}

void RegisterClientWindows(TLaunchTable& table) {
    // The dialogs of this module are opened by these windows, never from
    // the menu.
    table.Register(QStringLiteral("ClientForm"), &MakeLaunchedWindow<TClientForm>);
    table.Register(QStringLiteral("ClientRegionForm"), &MakeLaunchedWindow<TClientRegionForm>);
    table.Register(QStringLiteral("ClientBirthdayQueryForm"), &MakeLaunchedWindow<TClientBirthdayQueryForm>);
    // The start-up offer's window lists today's birthdays without asking.
    table.RegisterBirthdayStart([](QWidget* owner, const TBirthdayStart& start) -> QWidget* {
        // Held by a unique_ptr until release, so the window is freed if DoCreate or TakeStart
        // throws; afterwards the launcher has it. TakeStart comes after DoCreate so that it works
        // on a window already set up.
        std::unique_ptr<TClientBirthdayQueryForm> form(new TClientBirthdayQueryForm(owner));
        form->DoCreate();
        form->TakeStart(start);
        return form.release();
    });
}
