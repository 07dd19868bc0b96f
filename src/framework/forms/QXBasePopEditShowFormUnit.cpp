/*
 * Shows and edits the records of a dataset that belongs to the window opening it, so this form
 * creates a data source but no query. FormShow joins the two, after the rights are known, and then
 * lets the source switch the buttons. Clicks and function keys share one set of handlers, which
 * check DataSet afresh each time because it may be null or closed. A pending change blocks
 * closing, and closing hides the window instead of freeing it.
 */
#include "QXBasePopEditShowFormUnit.h"

#include "core/QXFun.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// Buttons stand from left to right in the order of the calls. The parent owns the button, while
// the row only places it.
QPushButton* AddBitButton(QWidget* parent, QHBoxLayout* row, const QString& name, const QString& caption, bool enabled) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setEnabled(enabled);
    row->addWidget(b);
    return b;
}

namespace {
// The dataset is open; otherwise the command ends silently.
TQXQuery* OpenOrAbort(TQXQuery* q) {
    // Null is tested first, so Active is not called on it. Callers can use the returned pointer
    // without testing again.
    if (!q || !q->Active()) Abort();
    return q;
}
// Null, closed and empty all give false. Unlike OpenOrAbort it does not end the command, which
// leaves the caller free to show a prompt.
bool HasRecords(const TQXQuery* q) { return q && q->Active() && !q->IsEmpty(); }
}  // namespace

TQXBasePopEditShowForm::TQXBasePopEditShowForm(QWidget* owner) : TQXBaseForm(owner) {
    // Replaces the whole set of flags the base constructor chose, so the window type is given
    // again; what goes is the minimise button.
    setWindowFlags(OwnedWindowType(owner) | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    CentreOnOwner = true;
    // Gets no dataset yet, as DataSet is handed in from outside; FormShow makes the link.
    DS = new TQXDataSource(this, this);
    DS->setObjectName(QStringLiteral("DS"));
    DS->ActiveColor = true;
    auto* layout = new QVBoxLayout(this);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    // Taking the focus makes the control being edited hand its text over.
    Panel2->setFocusPolicy(Qt::ClickFocus);
    // The stretch of 1 gives Panel1 the spare height and keeps the button panel at its own.
    layout->addWidget(Panel1, 1);
    layout->addWidget(Panel2);
    auto* row = new QHBoxLayout(Panel2);
    Button_add = AddBitButton(Panel2, row, QStringLiteral("Button_add"), QStringLiteral("增加[F5]"));
    button_edit = AddBitButton(Panel2, row, QStringLiteral("button_edit"), QStringLiteral("编辑[F6]"));
    button_delete = AddBitButton(Panel2, row, QStringLiteral("button_delete"), QStringLiteral("删除[F7]"));
    button_save = AddBitButton(Panel2, row, QStringLiteral("button_save"), QStringLiteral("保存[F8]"), false);
    button_cancel = AddBitButton(Panel2, row, QStringLiteral("button_cancel"), QStringLiteral("取消[F9]"), false);
    Button_Print = AddBitButton(Panel2, row, QStringLiteral("Button_Print"), QStringLiteral("打印[F11]"));
    button_Ok = AddBitButton(Panel2, row, QStringLiteral("button_Ok"), QStringLiteral("确定[F3]"));
    button_close = AddBitButton(Panel2, row, QStringLiteral("button_close"), QStringLiteral("关闭[F12]"));
    button1_first = AddBitButton(Panel2, row, QStringLiteral("button1_first"), QStringLiteral("首条"));
    button1_prior = AddBitButton(Panel2, row, QStringLiteral("button1_prior"), QStringLiteral("前条"));
    button1_next = AddBitButton(Panel2, row, QStringLiteral("button1_next"), QStringLiteral("下条"));
    button1_last = AddBitButton(Panel2, row, QStringLiteral("button1_last"), QStringLiteral("末条"));
    // Has to follow the last AddBitButton, because CommandButtons copies the pointers as they are
    // at this moment.
    BindCommandButtons(DS, CommandButtons());

    ConnectHandlers<TQXBasePopEditShowForm, QPushButton>(this, &QPushButton::clicked, {
        {Button_add, &TQXBasePopEditShowForm::Button_addClick},
        {button_edit, &TQXBasePopEditShowForm::button_editClick},
        {button_delete, &TQXBasePopEditShowForm::button_deleteClick},
        {button_save, &TQXBasePopEditShowForm::button_saveClick},
        {button_cancel, &TQXBasePopEditShowForm::button_cancelClick},
        {Button_Print, &TQXBasePopEditShowForm::Button_PrintClick},
        {button_Ok, &TQXBasePopEditShowForm::button_OkClick},
        {button_close, &TQXBasePopEditShowForm::button_closeClick},
        {button1_first, &TQXBasePopEditShowForm::button1_firstClick},
        {button1_prior, &TQXBasePopEditShowForm::button1_priorClick},
        {button1_next, &TQXBasePopEditShowForm::button1_nextClick},
        {button1_last, &TQXBasePopEditShowForm::button1_lastClick},
    });
}

// Runs on every show, so a dataset exchanged while the window was hidden is picked up. The base
// call comes first, for the menu lock and the font.
void TQXBasePopEditShowForm::FormShow() {
    TQXBaseForm::FormShow();
    // With either caption empty the look-up is skipped and the Rights already in the form decide.
    if (!GroupCaption.isEmpty() && !ProgramCaption.isEmpty())
        Rights = QXChild->GetRights(GroupCaption, ProgramCaption, RunContext.UserId);
    Button_add->setEnabled(Rights.Add);
    button_edit->setEnabled(Rights.Add);
    button_delete->setEnabled(Rights.Add);
    Button_Print->setEnabled(Rights.Print);
    // The dataset goes in before the rights are applied and the controls switched, so both steps
    // work on the dataset of this show.
    DS->SetDataSet(DataSet);
    SetupDataSource(DS);
    DS->SwitchControls();
}

// The change is dropped without a question. While save is enabled the edit is left alone, so a
// trip to another window and back costs no typed text.
void TQXBasePopEditShowForm::FormActivate() {
    // Back in front with a change pending that cannot be saved here.
    if (DataSet && DataSet->Editing() && !button_save->isEnabled()) DataSet->CancelRecord();
}

// With no dataset, or none being edited, canClose keeps the value it came with.
void TQXBasePopEditShowForm::FormCloseQuery(bool& canClose) {
    // The dataset is the opening window's, which the per-form component of
    // this window does not watch.
    if (DataSet && DataSet->Editing()) {
        QXFun::ShowPrompt(QStringLiteral("必须先按“保存”或“取消”按钮后才能关闭窗口"));
        canClose = false;
    }
}

void TQXBasePopEditShowForm::FormClose(TCloseAction& action) {
    TQXBaseForm::FormClose(action);
    // Must follow the base call, which sets caFree; in the reverse order the window would be freed
    // and could not be shown again.
    action = caHide;
}

// The find role stays null, so F10 does nothing here.
TCommandButtons TQXBasePopEditShowForm::CommandButtons() const {
    return {.Add = Button_add,
            .Edit = button_edit,
            .Delete = button_delete,
            .Save = button_save,
            .Cancel = button_cancel,
            .Print = Button_Print,
            .Ok = button_Ok,
            .Close = button_close,
            .First = button1_first,
            .Prior = button1_prior,
            .Next = button1_next,
            .Last = button1_last};
}

void TQXBasePopEditShowForm::FormKeyDown(int& key, Qt::KeyboardModifiers) { PressCommandKey(key, CommandButtons()); }

// Adding needs an open dataset but no records, so there is no test for empty as in edit and
// delete.
void TQXBasePopEditShowForm::Button_addClick() {
    TQXQuery* q = OpenOrAbort(DataSet);
    RefreshToday();
    q->AppendRecord();
}

void TQXBasePopEditShowForm::button_editClick() {
    TQXQuery* q = OpenOrAbort(DataSet);
    // An empty dataset just returns, so an override calling this carries on, whereas Abort on a
    // closed one ends the override as well.
    if (q->IsEmpty()) return;
    RefreshToday();
    q->EditRecord();
}

void TQXBasePopEditShowForm::button_deleteClick() {
    TQXQuery* q = OpenOrAbort(DataSet);
    if (!q->IsEmpty()) q->DeleteRecord();
}

void TQXBasePopEditShowForm::button_saveClick() {
    // Has to come before Editing is read: F8 presses the button by code and leaves the focus in
    // the edit control, whose last text would then miss the save.
    Panel2->setFocus(Qt::OtherFocusReason);
    TQXQuery* q = OpenOrAbort(DataSet);
    if (q->Editing()) q->SaveRecord();
}

// Calls CancelRecord even when no edit is pending; only a null or closed dataset stops it.
void TQXBasePopEditShowForm::button_cancelClick() { OpenOrAbort(DataSet)->CancelRecord(); }

// Accepts only when there is a record to take; otherwise the modal result stays unset and the
// window remains open.
void TQXBasePopEditShowForm::button_OkClick() {
    if (!HasRecords(DataSet)) {
        QXFun::ShowPrompt(QStringLiteral("必须选择一个记录"));
        return;
    }
    setModalResult(mrOk);
}

// Sets no modal result itself; close() leads to FormCloseQuery, which can still refuse.
void TQXBasePopEditShowForm::button_closeClick() { close(); }

// The empty text makes all four steps silent on a null, closed or empty dataset. The edge prompts
// remain: stepping back from the first record still tells the user so.
void TQXBasePopEditShowForm::button1_firstClick() { Navigate(DataSet, TNavigation::First, QString()); }
void TQXBasePopEditShowForm::button1_priorClick() { Navigate(DataSet, TNavigation::Prior, QString()); }
void TQXBasePopEditShowForm::button1_nextClick() { Navigate(DataSet, TNavigation::Next, QString()); }
void TQXBasePopEditShowForm::button1_lastClick() { Navigate(DataSet, TNavigation::Last, QString()); }
