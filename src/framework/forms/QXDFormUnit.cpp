/*
 * Joins one query, its data source and the tool-bar buttons into a window for adding, changing and
 * deleting records. The constructor builds the parts and hands the buttons to DS, FormCreate sets
 * the query's defaults, and FormShow reads the rights and lets DS switch the controls. The add,
 * edit, delete, save and cancel handlers stop when Query is closed and otherwise pass the action
 * on to it.
 */
#include "QXDFormUnit.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"

#include <QAction>
#include <QFrame>
#include <QVBoxLayout>

namespace {
const QString kNoRecords = QStringLiteral("没有数据记录");

// Ends the calling handler when the query is closed, so the lines after the call can count on an
// open one.
void AbortUnlessOpen(const TQXQuery* q) {
    if (!q->Active()) Abort();
}
}  // namespace

TQXDForm::TQXDForm(QWidget* owner) : TQXAppForm(owner) {
    CreateDataParts(this, Query, UpdateSQL1, DS);
    DS->ButtonAdd = button_add;
    DS->ButtonEdit = button_edit;
    DS->ButtonDelete = button_delete;
    DS->ButtonSave = button_save;
    DS->ButtonCancel = button_cancel;
    DS->ButtonFind = button_find;
    DS->ButtonFirst = button_First;
    DS->ButtonPrior = button_Prior;
    DS->ButtonNext = button_next;
    DS->ButtonLast = button_Last;
    DS->ButtonOther = Button_Other;
    DS->ButtonCheck = button_check;
    DS->ButtonPrint = button_print;
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    ClientLayout()->addWidget(Panel1, 1);
}

void TQXDForm::FormCreate() {
    TQXAppForm::FormCreate();
    Query->SetStatusEditValue(QStringLiteral("未审核"));
    Query->SqlType = RunContext.SqlDialect;
    Query->SetDatabaseName(QString::fromLatin1(kDatabaseName));
}

void TQXDForm::FormShow() {
    TQXAppForm::FormShow();
    if (!GroupCaption.isEmpty() && !ProgramCaption.isEmpty()) {
        // Both captions are needed to look up the rights; with either one empty the window takes
        // the branch below.
        Rights = QXChild->GetRights(GroupCaption, ProgramCaption, RunContext.UserId);
        button_add->setEnabled(Rights.Add);
        // The Add right also governs editing and deleting.
        button_edit->setEnabled(Rights.Add);
        button_delete->setEnabled(Rights.Add);
        button_print->setEnabled(Rights.Print);
        button_check->setEnabled(Rights.Verify);
    } else {
        // Windows outside the rights table may add, edit and delete.
        Rights.Add = 1;
        button_add->setEnabled(true);
        button_edit->setEnabled(true);
        button_delete->setEnabled(true);
    }
    SetupQuery(Query);
    SetupDataSource(DS);
    // This comes last, when the rights are known and the query and data source are set up.
    DS->SwitchControls();
}

void TQXDForm::FormClose(TCloseAction& action) { TQXAppForm::FormClose(action); }

void TQXDForm::button_addClick() {
    AbortUnlessOpen(Query);
    RefreshToday();
    Query->AppendRecord();
    // Set only after the append has gone through; if that raises, the old value stays.
    Adding = true;
}

void TQXDForm::button_editClick() {
    AbortUnlessOpen(Query);
    // With no record to edit, the click does nothing and Adding keeps its value.
    if (Query->IsEmpty()) return;
    RefreshToday();
    Query->EditRecord();
    Adding = false;
}

void TQXDForm::button_deleteClick() {
    AbortUnlessOpen(Query);
    if (!Query->IsEmpty()) Query->DeleteRecord();
}

void TQXDForm::button_saveClick() {
    // The inherited step runs first, even when the query is closed or nothing is being edited.
    TQXAppForm::button_saveClick();
    AbortUnlessOpen(Query);
    if (Query->Editing()) Query->SaveRecord();
}

void TQXDForm::button_cancelClick() {
    AbortUnlessOpen(Query);
    Query->CancelRecord();
}

void TQXDForm::button_FirstClick() { Navigate(Query, TNavigation::First, kNoRecords); }
void TQXDForm::Button_PriorClick() { Navigate(Query, TNavigation::Prior, kNoRecords); }
void TQXDForm::Button_NextClick() { Navigate(Query, TNavigation::Next, kNoRecords); }
void TQXDForm::button_LastClick() { Navigate(Query, TNavigation::Last, kNoRecords); }

void TQXDForm::button_checkClick() {
    if (Query->IsEmpty()) return;
    Adding = false;
}
