/*
 * Opens the care windows for the rest of the program, by two routes. OpenClientReminders and
 * OpenClientGifts build a window for one client, copy the call into it and run it modally, so they
 * return only once it is closed. RegisterCareWindows puts factories for the list windows into the
 * launch table and ties two kinds of client record to those same two functions.
 */
#include "CareServices.h"

#include "CardGiftQueryFormUnit.h"
#include "ClientAwakeFormUnit.h"
#include "ClientGiftFormUnit.h"
#include "GiftNameFormUnit.h"
#include "ReminderRules.h"
#include "SelectClientAwakeFormUnit.h"
#include "ShowCardGiftFormUnit.h"

#include "clients/ClientServices.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RunContext.h"
#include "framework/forms/LaunchTableUnit.h"
#include "framework/forms/QXRightsUnit.h"
#include "staff/StaffServices.h"

#include <memory>

void OpenClientReminders(const TClientRemindersCall& call) {
    const QString program = QString::fromUtf8(ReminderRules::kProgram);
    const TQXRights rights = QXRights::Read(QString::fromLatin1(kDatabaseName), QString::fromUtf8(ReminderRules::kGroup),
                                            program, RunContext.UserId);
    // Every client's reminders are behind the module's browse right, from
    // whichever window they are opened.
    if (!rights.Browse) {
        QXFun::ShowPrompt(QStringLiteral("您没有在程序\"") + program + QStringLiteral("\"中的权限"));
        return;
    }
    std::unique_ptr<TSelectClientAwakeForm> form(TForm::Create<TSelectClientAwakeForm>());
    form->ClientRecordId = call.ClientRecordId;
    form->ClientNumber = call.ClientNumber;
    form->ClientName = call.ClientName;
    form->EmployeePicker = call.EmployeePicker;
    // The rights already read for the check above are handed on, so the window works with the same
    // answer that let it open.
    form->Rights = rights;
    QXFun::ForceFocus(form.get());
    form->ShowModal();
}

void OpenClientGifts(const TClientRemindersCall& call) {
    std::unique_ptr<TShowCardGiftForm> form(TForm::Create<TShowCardGiftForm>(call.Owner));
    form->ClientRecordId = call.ClientRecordId;
    form->ClientNumber = call.ClientNumber;
    form->ClientName = call.ClientName;
    form->EmployeePicker = call.EmployeePicker;
    QXFun::ForceFocus(form.get());
    form->ShowModal();
}

void RegisterCareWindows(TLaunchTable& table) {
    table.Register(QStringLiteral("ClientAwakeForm"), &MakeLaunchedWindow<TClientAwakeForm>);
    table.Register(QStringLiteral("ClientGiftForm"), &MakeLaunchedWindow<TClientGiftForm>);
    table.Register(QStringLiteral("GiftNameForm"), &MakeLaunchedWindow<TGiftNameForm>);
    table.Register(QStringLiteral("CardGiftQueryForm"), &MakeLaunchedWindow<TCardGiftQueryForm>);
    // The window state goes in after DoCreate and before the caller shows the window, because
    // FormShow reads the condition and the node. Until release() hands the window over, the
    // unique_ptr frees it if a step throws.
    table.RegisterAwakeStart([](QWidget* owner, const TAwakeStart& start) -> QWidget* {
        std::unique_ptr<TClientAwakeForm> form(new TClientAwakeForm(owner));
        form->DoCreate();
        form->FindCondition = {start.Filter, {}};
        form->StartNodeIndex = start.PeriodIndex;
        form->ShowValidOnlyCaption = start.StartFlag;
        return form.release();
    });
    RegisterClientRecordOpener(TClientRecordKind::Reminders, [](const TClientRecordCall& call) {
        TEmployeeChooser* picker = call.EmployeePicker;
        // A picker the caller already keeps is preferred; without one, the picker is looked up
        // from the owner window.
        if (!picker) picker = TEmployeePicker::Of(call.Owner);
        // The braces fill TClientRemindersCall by position, so the call's ClientId lands in
        // ClientNumber.
        OpenClientReminders({call.Owner, call.RecordId, call.ClientId, call.ClientName, picker});
    });
    RegisterClientRecordOpener(TClientRecordKind::Gifts, [](const TClientRecordCall& call) {
        OpenClientGifts({call.Owner, call.RecordId, call.ClientId, call.ClientName, TEmployeePicker::Of(call.Owner)});
    });
}
