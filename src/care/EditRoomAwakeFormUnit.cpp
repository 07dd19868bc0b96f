/*
 * Runs the pop-up window in which one reminder of a shared DataSet is read and changed. The entry
 * panel shows the fields through DS, while the client number and name come from a separate lookup,
 * so they have to be refreshed by hand. That is why the record commands run the base class's
 * handler first and then call RefreshHeader. State changes of DS arrive in StateChanged, which
 * updates the client button's caption and the coloured status line. Editing and deleting pass a
 * check of the user's rights and the record before the base class is reached.
 */
#include "EditRoomAwakeFormUnit.h"

#include "ReminderEntryUnit.h"
#include "ReminderRules.h"

#include "clients/ClientServices.h"
#include "core/QXFun.h"
#include "core/RunContext.h"
#include "framework/controls/QXEditUnit.h"
#include "reports/chooser/PrintTableRequest.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

namespace {

const QString kNoClient = QString::fromLatin1(ReminderRules::kNoClient);

}  // namespace

TEditRoomAwakeForm::TEditRoomAwakeForm(QWidget* owner) : TQXBasePopEditShowForm(owner) {
    setObjectName(QStringLiteral("EditRoomAwakeForm"));
    setWindowTitle(QStringLiteral("事务提醒显示编辑窗口"));
    setFixedSize(676, 202);

    auto* column = new QVBoxLayout(Panel1);
    column->setContentsMargins(0, 0, 0, 0);
    const TClientBar bar = AddClientBar(Panel1, column);
    Label_ClientId = bar.ClientId;
    Label_ClientName = bar.ClientName;
    Entry = new TReminderEntryPanel(Panel1, QStringLiteral("QX_ROOM_AWAKE_RESULT_TABLE"));
    // No query is known yet, so only the data source is bound here; FormShow binds the panel again
    // once DataSet has been handed over.
    Entry->Bind(nullptr, DS);
    column->addWidget(Entry);
    Panel3 = new QLabel(Panel1);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setAlignment(Qt::AlignCenter);
    column->addWidget(Panel3);

    button_Ok->setText(QStringLiteral("审核[F3]"));
    // Printing runs through F11 alone.
    Button_Print->setVisible(false);
    Button_Client = new QPushButton(QStringLiteral("客户资料"), Panel2);
    Button_Client->setObjectName(QStringLiteral("Button_Client"));
    static_cast<QHBoxLayout*>(Panel2->layout())->addWidget(Button_Client);
    connect(Button_Client, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { Button_ClientClick(); }); });
    // The status command goes with the add button.
    DS->Button_New = button_Ok;
    DS->Button_Check = nullptr;
    // The handler captures this and touches Button_Client and Panel3, so it must not stay set
    // longer than this part of the window lives.
    DS->OnStateChange = [this](db::DataSource&) { StateChanged(); };
}

TEditRoomAwakeForm::~TEditRoomAwakeForm() {
    // The bases close the data as they go, after this part of the window.
    DS->OnStateChange = nullptr;
}

// The panel is bound and the columns are set before an append starts, so the new record opens in
// boxes that already know their query. The last line also covers a DataSet that was already being
// edited when the window was shown.
void TEditRoomAwakeForm::FormShow() {
    TQXBasePopEditShowForm::FormShow();
    move(x(), 50);
    Entry->Bind(DataSet, DS);
    Entry->SetEmployeePicker(EmployeePicker);
    if (DataSet) DataSet->SetFieldsData(ReminderRules::Columns());
    if (AppendOnShow) Button_addClick();
    RefreshHeader();
    if (DataSet && DataSet->Active() && DataSet->Editing()) Entry->QXDBComboEdit14->setFocus(Qt::OtherFocusReason);
}

// F11 returns before the base class sees the key; other keys go on to it unchanged.
void TEditRoomAwakeForm::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    // F11 prints though the print button is not shown; the right is tested
    // where the print runs.
    if (key == Qt::Key_F11) {
        RunGuarded(this, [this] { Button_PrintClick(); });
        return;
    }
    TQXBasePopEditShowForm::FormKeyDown(key, shift);
}

// Only the status line is refreshed here, not the header, so a state change does not cost a client
// lookup.
void TEditRoomAwakeForm::StateChanged() {
    const bool editing = DataSet && DataSet->Active() && DataSet->Editing();
    Button_Client->setText(editing ? QStringLiteral("客户选择") : QStringLiteral("客户资料"));
    RefreshStatusLine();
}

void TEditRoomAwakeForm::RefreshStatusLine() {
    const QString status =
        DataSet && DataSet->Active() && !DataSet->IsEmpty() ? DataSet->FieldByName(QStringLiteral("STATUS"))->AsString()
                                                            : QString();
    Panel3->setText(status);
    const QColor colour = ReminderRules::StatusLineColour(status);
    // StatusLineColour may give an invalid colour; the empty style sheet then removes the colour
    // left by the record shown before.
    Panel3->setStyleSheet(colour.isValid() ? QStringLiteral("color: %1").arg(colour.name()) : QString());
}

// Both labels start empty and are filled only when a current record names a client. With no
// record, an empty CLIENT_RECORD_ID or kNoClient, the former client's number and name are wiped
// and no lookup is made.
void TEditRoomAwakeForm::RefreshHeader() {
    RefreshStatusLine();
    QString id, name;
    if (DataSet && DataSet->Active() && !DataSet->IsEmpty()) {
        const QString client = DataSet->FieldByName(QStringLiteral("CLIENT_RECORD_ID"))->AsString();
        if (!client.isEmpty() && client != kNoClient) {
            const TClientNumberName row = ReadClientNumberName(client, DataSet->DatabaseName());
            id = row.ClientId;
            name = row.ClientName;
        }
    }
    Label_ClientId->setText(id);
    Label_ClientName->setText(name);
}

void TEditRoomAwakeForm::Button_addClick() {
    TQXBasePopEditShowForm::Button_addClick();
    RefreshHeader();
    Entry->QXDBComboEdit14->setFocus(Qt::OtherFocusReason);
}

void TEditRoomAwakeForm::button_editClick() {
    // A refusal returns before the base class runs, so the record never enters editing.
    if (!MayChangeReminder(Rights, DataSet, ReminderRules::kRefuseEdit)) return;
    TQXBasePopEditShowForm::button_editClick();
    Entry->QXDBComboEdit14->setFocus(Qt::OtherFocusReason);
}

void TEditRoomAwakeForm::button_deleteClick() {
    if (!MayChangeReminder(Rights, DataSet, ReminderRules::kRefuseDelete)) return;
    TQXBasePopEditShowForm::button_deleteClick();
    // Another record, or none, is current after a delete, so the client has to be read again.
    RefreshHeader();
}

// Button_ClientClick writes a chosen client straight into the labels. Cancelling restores the
// field but not the labels, so the header is read again.
void TEditRoomAwakeForm::button_cancelClick() {
    TQXBasePopEditShowForm::button_cancelClick();
    RefreshHeader();
}

// The OK button does not save here: it opens the status change, and the base class's handler is
// deliberately not called.
void TEditRoomAwakeForm::button_OkClick() {
    ChangeReminderStatus(this, Rights, DataSet, OnStatusDialog);
    RefreshStatusLine();
}

void TEditRoomAwakeForm::Button_PrintClick() {
    if (!DataSet || !DataSet->Active()) return;
    DataSet->PrintRecords([this] {
        TPrintTableRequest r = ListPrintRequest(QStringLiteral("EditRoomAwakeForm"),
                                                QStringLiteral("M,ClientAwakeForm.Query"), DataSet);
        r.NewTemplateCaption = QStringLiteral("设置房产事务提醒资料报表(单表报表模版)");
        r.PrintFieldsM = ReminderRules::PrintFields();
        r.NewTemplateType = 1;
        // The reminders' templates are kept in their table, not as files.
        r.TemplateFolder.clear();
        r.TemplateTable = QStringLiteral("SYS_PRINT_ROOM_AWAKE_TABLE");
        DataSet->DisableControls();
        // The guard enables the controls again on every way out of the chooser, an exception
        // included; each DisableControls needs its matching call.
        const auto enable = qScopeGuard([this] {
            if (DataSet) DataSet->EnableControls();
        });
        ShowPrintTableChooser(this, r);
    });
}

// The base class moves the record first; a header read before that would show the client of the
// record being left. The three moves below keep the same order.
void TEditRoomAwakeForm::button1_firstClick() {
    TQXBasePopEditShowForm::button1_firstClick();
    RefreshHeader();
}
void TEditRoomAwakeForm::button1_priorClick() {
    TQXBasePopEditShowForm::button1_priorClick();
    RefreshHeader();
}
void TEditRoomAwakeForm::button1_nextClick() {
    TQXBasePopEditShowForm::button1_nextClick();
    RefreshHeader();
}
void TEditRoomAwakeForm::button1_lastClick() {
    TQXBasePopEditShowForm::button1_lastClick();
    RefreshHeader();
}

// The button has two uses, matching the caption set in StateChanged: while the record is edited it
// chooses a client, otherwise it opens the record of the client already named.
void TEditRoomAwakeForm::Button_ClientClick() {
    if (!DataSet || !DataSet->Active()) return;
    if (DataSet->Editing()) {
        // The button stays disabled while the dialog is open, so a second click cannot open
        // another; the guard enables it again after a cancel or an exception too.
        Button_Client->setEnabled(false);
        const auto enable = qScopeGuard([this] { Button_Client->setEnabled(true); });
        TChosenClient chosen;
        if (!ChooseClient(this, chosen)) return;
        // Only the record id goes into the reminder. The number and name are put into the labels
        // directly, and nothing is posted here, so the choice is stored with the rest of the edit.
        DataSet->FieldByName(QStringLiteral("CLIENT_RECORD_ID"))->SetAsString(chosen.RecordId);
        Label_ClientId->setText(chosen.ClientId);
        Label_ClientName->setText(chosen.ClientName);
        return;
    }
    if (DataSet->IsEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有事务提醒记录"));
        return;
    }
    const QString client = DataSet->FieldByName(QStringLiteral("CLIENT_RECORD_ID"))->AsString();
    if (client == kNoClient) {
        QXFun::ShowPrompt(QStringLiteral("该事务提醒记录没有指定客户"));
        return;
    }
    Button_Client->setEnabled(false);
    const auto enable = qScopeGuard([this] { Button_Client->setEnabled(true); });
    ShowClientRecord(this, client, QyClientFieldName);
}
