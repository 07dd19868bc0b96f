/*
 * Shows and edits the reminders of one client in a single window, with entry boxes above the grid.
 * The constructor arranges the controls and connects the events, FormCreate sets what is the same
 * for each client, and FormShow loads the client the opener has put into the public fields.
 * Adding, changing and deleting go through the base class after the rules here have been applied.
 * Status changes are passed to the reminder module's shared function, and printing goes to
 * RepAwakePrevForm.
 */
#include "SelectClientAwakeFormUnit.h"

#include "RepAwakeUnit.h"
#include "ReminderEntryUnit.h"
#include "ReminderRules.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RunContext.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/forms/QXBaseFormUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "reports/fixed/PrevFormUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Every column, the status first, as the grid shows them by default.
const char* const kStatement =
    "SELECT STATUS, AWAKE_ID, AWAKE_DATE, AWAKE_NAME, AWAKE_RESULT, AWAKE_EMPLOYEE_NAME, NOTE, VERIFY_NAME, "
    "VERIFY_DATE, EDIT_NAME, EDIT_DATE, CREATE_NAME, CREATE_DATE, CLIENT_RECORD_ID FROM QX_CLIENT_AWAKE_TABLE "
    "WHERE CLIENT_RECORD_ID = ? ORDER BY AWAKE_DATE,AWAKE_ID";

}  // namespace

TSelectClientAwakeForm::TSelectClientAwakeForm(QWidget* owner) : TQXAppPopForm(owner) {
    setObjectName(QStringLiteral("SelectClientAwakeForm"));
    setWindowTitle(QStringLiteral("客户事务提醒信息窗口"));
    setFixedSize(680, 420);

    auto* top = new QFrame(this);
    top->setObjectName(QStringLiteral("Panel_Top"));
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(6, 2, 6, 2);
    Label_NumberCaption = AddTopLabel(top, row, QStringLiteral("Label_NumberCaption"));
    Label_Number = AddTopLabel(top, row, QStringLiteral("Label_Number"));
    row->addSpacing(20);
    Label_NameCaption = AddTopLabel(top, row, QStringLiteral("Label_NameCaption"));
    Label_Name = AddTopLabel(top, row, QStringLiteral("Label_Name"));
    row->addStretch(1);
    Entry = new TReminderEntryPanel(this, QStringLiteral("QX_CLIENT_AWAKE_RESULT_TABLE"));
    Entry->Bind(Query, DS);
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // Positions 0 and 1 put the client line and the entry boxes above what the base class has
    // already laid out. The cast relies on the base using a vertical box layout.
    layout->insertWidget(0, top);
    layout->insertWidget(1, Entry);

    button_Ok->setText(QStringLiteral("审核[F3]"));
    button_find->setVisible(false);
    button_find->setEnabled(false);
    // The base's confirm button serves here for the status change and takes the data source's slot
    // for the New button.
    DS->Button_New = button_Ok;
    DS->Button_Check = nullptr;
    DS->Button_Find = nullptr;
    DS->OnStateChange = [this](db::DataSource&) { StateChanged(); };
    Query->ActiveControl = QStringLiteral("QXDBComboEdit14");
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->OnApplyCellAttr = [this](TQXNDBGrid*, db::Field*, QPainter* canvas, TGridDrawState state) {
        PaintReminderRow(DBGrid, Query, canvas, state);
    };
}

TSelectClientAwakeForm::~TSelectClientAwakeForm() {
    // The bases close the data as they go, after this part of the window.
    DS->OnStateChange = nullptr;
}

void TSelectClientAwakeForm::FormCreate() {
    TQXAppPopForm::FormCreate();
    Query->SetDatabaseName(QString::fromLatin1(kDatabaseName));
    Query->SetTableName(QStringLiteral("QX_CLIENT_AWAKE_TABLE"));
    ReminderRules::SetStatements(UpdateSQL1);
    // Query and grid get the same descriptions, so both work from one set of columns.
    const TFieldsDataArray columns = ReminderRules::Columns();
    Query->SetFieldsData(columns);
    DBGrid->SetFieldsData(columns);
    Query->SetCheckData(ReminderRules::Checks());
    DBGrid->FormName = QStringLiteral("SelectClientAwakeForm");
    DBGrid->LayoutTable = QStringLiteral("SYS_SELECT_CLIENT_AWAKE_TABLE");
    DBGrid->DataBaseName = QString::fromLatin1(kDatabaseName);
    DBGrid->UserId = RunContext.UserId;
}

// The opener must have set ClientRecordId, ClientNumber, ClientName and EmployeePicker before this
// runs; they are read here and not watched afterwards.
void TSelectClientAwakeForm::FormShow() {
    TQXAppPopForm::FormShow();
    Entry->SetEmployeePicker(EmployeePicker);
    Query->SetInsertData(ReminderRules::Inserts(ClientRecordId));
    Query->SetEditData(ReminderRules::Edits());
    Label_NumberCaption->setText(RunContext.ClientIdCaption);
    Label_Number->setText(ClientNumber);
    Label_NameCaption->setText(RunContext.ClientNameCaption);
    Label_Name->setText(ClientName);
    // Closed first so that the window can be shown again for another client. The record identifier
    // fills the one question mark of the statement.
    Query->CloseQuery();
    Query->SetSQLText(QString::fromLatin1(kStatement));
    Query->SetParams({ClientRecordId});
    Query->OpenQuery();
    // Called directly so the key handling fits the opened list even if opening it raised no state
    // change.
    StateChanged();
}

void TSelectClientAwakeForm::StateChanged() {
    // Enter alone moves between the boxes while a reminder is edited; the
    // arrows move in the grid otherwise.
    const bool editing = Query->Active() && Query->Editing();
    QXChild->Options = editing ? TMoveOptions(moEnter) : TMoveOptions(moEnter) | moUpDn;
}

void TSelectClientAwakeForm::button_addClick() {
    // The day is refreshed before the insert rules are built, since they take the creation date
    // from the run context as it stands at that moment.
    RefreshToday();
    // The rules are the client's and the moment's.
    Query->SetInsertData(ReminderRules::Inserts(ClientRecordId));
    TQXAppPopForm::button_addClick();
    // The focus is set last, after the base has begun the new record.
    Entry->QXDBComboEdit14->setFocus(Qt::OtherFocusReason);
}

void TSelectClientAwakeForm::button_editClick() {
    // The own-record rule comes before the base opens the record for editing. A user without the
    // manage right who stands on a colleague's reminder stops here, and the record stays as it
    // was.
    if (!MayChangeReminder(Rights, Query, ReminderRules::kRefuseEdit)) return;
    RefreshToday();
    TQXAppPopForm::button_editClick();
}

void TSelectClientAwakeForm::button_deleteClick() {
    // The same rule with its own refusal text, tested before the base starts deleting.
    if (!MayChangeReminder(Rights, Query, ReminderRules::kRefuseDelete)) return;
    TQXAppPopForm::button_deleteClick();
}

void TSelectClientAwakeForm::button_OkClick() {
    ChangeReminderStatus(this, Rights, Query, OnStatusDialog);
}

void TSelectClientAwakeForm::Button_PrintClick() {
    // A closed or empty list prints nothing and gives no message.
    if (!Query->Active() || Query->IsEmpty()) return;
    Query->PrintRecords([this] {
        const TRepAwakeClientLine line{RunContext.ClientIdCaption, ClientNumber, RunContext.ClientNameCaption,
                                       ClientName};
        // The address of the local line is enough, because its texts are joined into the report's
        // variables before the preview is shown. The form itself lives until ShowModal returns.
        RepAwakePrevForm(this, *Query, RunContext.Company, &line)->ShowModal();
    });
}

