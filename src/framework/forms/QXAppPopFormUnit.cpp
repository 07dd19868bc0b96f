/*
 * Builds a picker window in code around a query, data source and grid of its own, and runs its
 * record commands. Button clicks reach the handlers through RunGuarded, and function keys press
 * the same buttons, so both ways in end in the same virtual methods. CommandButtons is the one
 * table of roles, read by the key handling and by the data source. FormCreate loads the run
 * context; FormShow then settles Rights before SetupDataSource copies them. OK leaves with mrOk,
 * and closing only hides the window, so its query outlives the choice.
 */
#include "QXAppPopFormUnit.h"

#include "FormServicesUnit.h"
#include "QXBaseFormUnit.h"
#include "QXBasePopEditShowFormUnit.h"
#include "framework/grid/QXNDBGridUnit.h"

#include "core/QXFun.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QFrame* Frame(QWidget* parent, const char* name) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    return f;
}
}  // namespace

TQXAppPopForm::TQXAppPopForm(QWidget* owner) : TForm(owner) {
    setKeyPreview(true);
    CentreOnOwner = true;
    Rights.Add = 1;
    QXChild = new TQXChild(this);
    // Fills Query, UpdateSQL1 and DS by reference, so it has to run before the grid is tied to DS
    // and Query below.
    CreateDataParts(this, Query, UpdateSQL1, DS);

    auto* layout = new QVBoxLayout(this);
    Panel1 = Frame(this, "Panel1");
    Panel1000 = Frame(Panel1, "Panel1000");
    DBGrid = new TQXNDBGrid(Panel1000);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->SetDataSource(DS);
    Query->DBNGride = DBGrid;
    Panel3 = Frame(Panel1, "Panel3");
    auto* gridLayout = new QVBoxLayout(Panel1000);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(DBGrid);
    auto* clientLayout = new QVBoxLayout(Panel1);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives the grid panel all spare height; Panel3 keeps the height it asks for.
    clientLayout->addWidget(Panel1000, 1);
    clientLayout->addWidget(Panel3);
    Panel400 = Frame(this, "Panel400");
    Panel2 = Frame(Panel400, "Panel2");
    Panel2->setFocusPolicy(Qt::ClickFocus);
    auto* barLayout = new QVBoxLayout(Panel400);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addWidget(Panel2);
    layout->addWidget(Panel1, 1);
    layout->addWidget(Panel400);

    auto* row = new QHBoxLayout(Panel2);
    // Cancel and save start disabled because no record is being edited yet.
    button_cancel = AddBitButton(Panel2, row, QStringLiteral("button_cancel"), QStringLiteral("取消[F9]"), false);
    button_save = AddBitButton(Panel2, row, QStringLiteral("button_save"), QStringLiteral("保存[F8]"), false);
    button_edit = AddBitButton(Panel2, row, QStringLiteral("button_edit"), QStringLiteral("编辑[F6]"));
    button_delete = AddBitButton(Panel2, row, QStringLiteral("button_delete"), QStringLiteral("删除[F7]"));
    button_add = AddBitButton(Panel2, row, QStringLiteral("button_add"), QStringLiteral("新增[F5]"));
    button_close = AddBitButton(Panel2, row, QStringLiteral("button_close"), QStringLiteral("关闭[F12]"));
    button_find = AddBitButton(Panel2, row, QStringLiteral("button_find"), QStringLiteral("查找[F10]"));
    Button_Print = AddBitButton(Panel2, row, QStringLiteral("Button_Print"), QStringLiteral("打印[F11]"));
    button_Ok = AddBitButton(Panel2, row, QStringLiteral("button_Ok"), QStringLiteral("确定[F3]"));
    // Copies the button pointers, so every button must exist by now; called earlier it would hand
    // over uninitialised members.
    BindCommandButtons(DS, CommandButtons());

    ConnectHandlers<TQXAppPopForm, QPushButton>(this, &QPushButton::clicked, {
        {button_cancel, &TQXAppPopForm::button_cancelClick}, {button_save, &TQXAppPopForm::button_saveClick},
        {button_edit, &TQXAppPopForm::button_editClick},     {button_delete, &TQXAppPopForm::button_deleteClick},
        {button_add, &TQXAppPopForm::button_addClick},       {button_close, &TQXAppPopForm::button_closeClick},
        {button_find, &TQXAppPopForm::button_findClick},     {Button_Print, &TQXAppPopForm::Button_PrintClick},
        {button_Ok, &TQXAppPopForm::button_OkClick},
    });
    // This signal carries a model index and comes from the grid, not a button, so it is guarded by
    // hand instead of through ConnectHandlers.
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this] { RunGuarded(this, [this] { DBGridDblClick(); }); });
}

TQXAppPopForm::~TQXAppPopForm() { DoDestroy(); }

void TQXAppPopForm::FormCreate() {
    // Stays in force for a picker without captions, since FormShow replaces Rights only when both
    // captions are set.
    Rights.Add = 1;
    SetWindowDateFormat();
    SetupChildFromRunContext(QXChild);
    QXChild->Attach();
    SetFormImeNameExcept(this, RunContext.ImeName);
    // With any dialect but SQL Server the day comes from Now(), for example "2024-03-05"; with SQL
    // Server the value already there stays. SetupQuery reads it later, in FormShow.
    if (RunContext.SqlDialect != urSql_Server) RunContext.Today = Now().date().toString(QStringLiteral("yyyy-MM-dd"));
}

void TQXAppPopForm::FormShow() {
    if (!GroupCaption.isEmpty() && !ProgramCaption.isEmpty())
        Rights = QXChild->GetRights(GroupCaption, ProgramCaption, RunContext.UserId);
    button_add->setEnabled(Rights.Add);
    button_edit->setEnabled(Rights.Add);
    button_delete->setEnabled(Rights.Add);
    Button_Print->setEnabled(Rights.Print);
    SetupQuery();
    SetupDataSource();
    DS->SwitchControls();
    if (button_Ok->isEnabled() && button_Ok->isVisibleTo(this)) button_Ok->setFocus(Qt::OtherFocusReason);
    // Focused last, so the grid ends up with the focus even when OK took it a moment before.
    DBGrid->setFocus(Qt::OtherFocusReason);
}

// False leaves the query's DayKey and database name untouched.
void TQXAppPopForm::SetupQuery() { SetupQueryFromRunContext(Query, false); }

// One byte decides three commands: with Rights.Add at 0, adding, editing and deleting are all
// switched off.
void TQXAppPopForm::SetupDataSource() {
    SetupDataSourceRights(DS, Rights);
    button_add->setEnabled(Rights.Add);
    button_edit->setEnabled(Rights.Add);
    button_delete->setEnabled(Rights.Add);
}

// Leaves canClose as it came unless a record is being added or changed.
void TQXAppPopForm::FormCloseQuery(bool& canClose) {
    if (Query->Editing()) {
        QXFun::ShowPrompt(QStringLiteral("必须先保存或取消新增的数据或修改后的数据"));
        canClose = false;
    }
}

void TQXAppPopForm::FormClose(TCloseAction& action) { action = caHide; }

TCommandButtons TQXAppPopForm::CommandButtons() const {
    return {.Add = button_add,
            .Edit = button_edit,
            .Delete = button_delete,
            .Save = button_save,
            .Cancel = button_cancel,
            .Find = button_find,
            .Print = Button_Print,
            .Ok = button_Ok,
            .Close = button_close};
}

void TQXAppPopForm::FormKeyDown(int& key, Qt::KeyboardModifiers) { PressCommandKey(key, CommandButtons()); }

// An open but empty query is enough for adding, whereas editing and deleting need a record to work
// on.
void TQXAppPopForm::button_addClick() {
    if (!Query->Active()) Abort();
    Query->AppendRecord();
}

void TQXAppPopForm::button_editClick() {
    if (Query->IsEmpty()) Abort();
    Query->EditRecord();
}

void TQXAppPopForm::button_deleteClick() {
    if (Query->IsEmpty()) Abort();
    Query->DeleteRecord();
}

void TQXAppPopForm::button_saveClick() {
    // Must precede the Editing test: leaving the edit control makes it hand over its text, which
    // would otherwise miss the save.
    Panel2->setFocus(Qt::OtherFocusReason);
    if (Query->Editing()) Query->SaveRecord();
}

void TQXAppPopForm::button_cancelClick() { Query->CancelRecord(); }

// Without a record the modal result stays unset, so the window remains open after the prompt.
void TQXAppPopForm::button_OkClick() {
    if (Query->IsEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("必须选择一个记录"));
        return;
    }
    setModalResult(mrOk);
}

void TQXAppPopForm::button_closeClick() {
    // A modal caller waits for a result and gets mrCancel; a window shown otherwise has no one
    // waiting and is closed directly.
    if (Modal()) setModalResult(mrCancel);
    else close();
}
