/*
 * Lists the stored report templates that share one PRINT_INDEX and PRINT_TYPE, and lets the user
 * rename one, delete one or pick one. The caller fills in the settings, database name, key values
 * and template folder or table before showing the form, because FormShow reads them to open the
 * query. Titles are edited in Edit1 rather than in the grid: StateChange copies the current row's
 * title there, and saving writes it back to PRINT_NAME. A picked row ends the dialog with mrOk,
 * after which PrintId() and PrintName() read it from the query that is still open.
 */
#include "SavePrintTableEditFormUnit.h"

#include "SavePrintTableFormUnit.h"
#include "TemplateStoreUnit.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "framework/forms/FormServicesUnit.h"
#include "framework/forms/QXBaseFormUnit.h"
#include "framework/forms/QXBasePopEditShowFormUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/forms/QXRightsUnit.h"

#include "platform/Exceptions.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The SELECT in the form's constructor spells this table name out itself, so a rename has to be
// made in both places.
const char* const kTable = "SYS_PRINT_NAME_TABLE";

// Field names are plain ASCII, but captions hold Chinese text and must be decoded as UTF-8. Every
// field starts as visible with kind "C"; a caller that needs another kind overwrites it
// afterwards, as the constructor does with "D" for EDIT_DATE.
TFieldsData Described(const char* name, const char* caption, int width) {
    TFieldsData d;
    d.FieldName = QString::fromLatin1(name);
    d.DisplayName = QString::fromUtf8(caption);
    d.FieldKind = QStringLiteral("C");
    d.Width = width;
    d.Visible = true;
    return d;
}

}  // namespace

// Takes a copy of the run context's values, so a form works from its own Settings and a caller can
// alter single values before showing it.
TTemplateListSettings TTemplateListSettings::FromRunContext() {
    TTemplateListSettings s;
    s.Today = RunContext.Today;
    s.ImeName = RunContext.ImeName;
    s.UserName = RunContext.UserName;
    s.BrowseColor = RunContext.WindowColor;
    s.FocusColor = RunContext.FocusColor;
    s.EditColor = RunContext.EditColor;
    s.Dialect = RunContext.SqlDialect;
    return s;
}

void SetUpTemplateListQuery(TQXQuery* query, db::UpdateSql* update, TCheckDataArray& checks) {
    const QString table = QString::fromLatin1(kTable);
    query->SetTableName(table);
    query->SqlSave = true;
    const QString columns = QStringLiteral("PRINT_INDEX, PRINT_ID, PRINT_NAME, PRINT_TYPE, EDIT_NAME, EDIT_DATE");
    // The row is found by its key as it was before the edit. If PRINT_ID changes from 5 to 7, SET
    // writes 7 while WHERE still looks for 5; with the new value in WHERE no row would match.
    update->ModifySQL = {QStringLiteral("UPDATE ") + table,
                         QStringLiteral("SET PRINT_INDEX = :PRINT_INDEX, PRINT_ID = :PRINT_ID, PRINT_NAME = :PRINT_NAME,"),
                         QStringLiteral("  PRINT_TYPE = :PRINT_TYPE, EDIT_NAME = :EDIT_NAME, EDIT_DATE = :EDIT_DATE"),
                         QStringLiteral("WHERE PRINT_INDEX = :OLD_PRINT_INDEX AND PRINT_ID = :OLD_PRINT_ID")};
    update->InsertSQL = {QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns + QLatin1Char(')'),
                         QStringLiteral("VALUES (:PRINT_INDEX, :PRINT_ID, :PRINT_NAME, :PRINT_TYPE, :EDIT_NAME, "
                                        ":EDIT_DATE)")};
    update->DeleteSQL = {QStringLiteral("DELETE FROM ") + table,
                         QStringLiteral("WHERE PRINT_INDEX = :OLD_PRINT_INDEX AND PRINT_ID = :OLD_PRINT_ID")};
    checks.resize(1);
    TCheckData& unique = checks[0];
    // Resets the slot, since resize keeps an element the caller's array already had.
    unique = TCheckData();
    unique.Fields[0] = {QStringLiteral("PRINT_ID"), QStringLiteral("PRINT_ID"), QString(), QString(), QStringLiteral("C")};
    unique.SelectText = QStringLiteral("SELECT PRINT_ID FROM ") + table + QStringLiteral(" WHERE ");
    unique.Message = QStringLiteral("报表模板记录编号重复");
    unique.TriggerField = QStringLiteral("PRINT_ID");
    // Finding a row is the failure here: the SELECT looks for a PRINT_ID that is already taken.
    // Its text stops after WHERE, so the condition has to be added from Fields[0].
    unique.FailWhenFound = true;
    query->SetCheckData(checks);
}

// The sizes given to the three arrays must cover the indexes assigned below: m_fields 0 to 5,
// m_checks 0, m_editRules 0 and 1. Nothing is opened here; the two parameters of the SELECT get
// their values in FormShow.
TSavePrintTableEditForm::TSavePrintTableEditForm(QWidget* owner)
    : TForm(owner), m_fields(6), m_checks(1), m_editRules(2) {
    setObjectName(QStringLiteral("SavePrintTableEditForm"));
    setWindowTitle(QStringLiteral("报表模板资料录入编辑窗口"));
    setWindowFlag(Qt::Dialog);
    setKeyPreview(true);
    resize(520, 360);
    CentreOnOwner = true;
    // Has to come before any use of Query, UpdateSQL1 or DS, which are created here.
    CreateDataParts(this, Query, UpdateSQL1, DS);
    SetUpTemplateListQuery(Query, UpdateSQL1, m_checks);
    Query->SetSQLText(QStringLiteral("SELECT  *  FROM  SYS_PRINT_NAME_TABLE WHERE PRINT_INDEX = :PRINT_INDEX AND "
                                     "PRINT_TYPE = :PRINT_TYPE"));

    Label1 = new QLabel(QStringLiteral("报表模板标题"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(TSavePrintTableForm::kMaxTitle);
    Edit1->setReadOnly(true);
    DBGrid = new TQXNDBGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->SetDataSource(DS);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Query->DBNGride = DBGrid;

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(Edit1, 1);
    auto* buttons = new QHBoxLayout;
    button_edit = AddBitButton(this, buttons, QStringLiteral("button_edit"), QStringLiteral("编辑[F6]"));
    button_delete = AddBitButton(this, buttons, QStringLiteral("button_delete"), QStringLiteral("删除[F7]"));
    button_save = AddBitButton(this, buttons, QStringLiteral("button_save"), QStringLiteral("保存[F8]"), false);
    button_cancel = AddBitButton(this, buttons, QStringLiteral("button_cancel"), QStringLiteral("取消[F9]"), false);
    buttons->addStretch();
    button_Ok = AddBitButton(this, buttons, QStringLiteral("button_Ok"), QStringLiteral("确定[F3]"));
    button_close = AddBitButton(this, buttons, QStringLiteral("button_close"), QStringLiteral("关闭[F12]"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid, 1);
    layout->addLayout(buttons);

    DS->Button_Edit = button_edit;
    DS->Button_Delete = button_delete;
    DS->Button_Save = button_save;
    DS->Button_Cancel = button_cancel;
    DS->Button_Close = button_close;
    // Three events lead to StateChange because none covers the others: moving to another row
    // changes the title to show without any change of editing state.
    DS->OnStateChange = [this](db::DataSource&) { StateChange(); };
    Query->AfterScroll = [this](db::DataSet&) { StateChange(); };
    Query->AfterPost = [this](db::DataSet&) { StateChange(); };

    ConnectHandlers<TSavePrintTableEditForm, QPushButton>(this, &QPushButton::clicked, {
        {button_edit, &TSavePrintTableEditForm::button_editClick},
        {button_delete, &TSavePrintTableEditForm::button_deleteClick},
        {button_save, &TSavePrintTableEditForm::button_saveClick},
        {button_cancel, &TSavePrintTableEditForm::button_cancelClick},
        {button_Ok, &TSavePrintTableEditForm::button_OkClick},
        {button_close, &TSavePrintTableEditForm::button_closeClick},
    });
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this] { RunGuarded(this, [this] { DBGridDblClick(); }); });

    m_fields[0] = Described("PRINT_NAME", "报表名称", 40);
    m_fields[1] = Described("PRINT_ID", "序号", 16);
    m_fields[2] = Described("EDIT_NAME", "编辑人员", 10);
    m_fields[3] = Described("EDIT_DATE", "编辑日期", 10);
    m_fields[3].FieldKind = QStringLiteral("D");
    m_fields[4] = Described("PRINT_INDEX", "PRINT_INDEX", 20);
    m_fields[5] = Described("PRINT_TYPE", "PRINT_TYPE", 4);
    Query->SetFieldsData(m_fields);
    DBGrid->SetFieldsData(m_fields);
    m_editRules[0] = {QStringLiteral("EDIT_NAME"), QString(), QStringLiteral("-")};
    m_editRules[1] = {QStringLiteral("EDIT_DATE"), QString(), QStringLiteral("-")};
    Query->SetEditData(m_editRules);
}

// The query is closed in the destructor body, while the child widgets its hooks touch still exist;
// Qt deletes children only later, in the base destructor.
TSavePrintTableEditForm::~TSavePrintTableEditForm() {
    DoDestroy();
    Query->Close();
}

// Answers an empty string when the query is closed, has no rows or lacks the field, so a caller
// cannot tell these cases from a stored empty value.
QString TSavePrintTableEditForm::Current(const char* field) const {
    db::Field* f = Query->Active() && !Query->IsEmpty() ? Query->FindField(QString::fromLatin1(field)) : nullptr;
    return f ? f->AsString() : QString();
}

QString TSavePrintTableEditForm::PrintId() const { return Current("PRINT_ID"); }
QString TSavePrintTableEditForm::PrintName() const { return Current("PRINT_NAME"); }

void TSavePrintTableEditForm::FormShow() {
    const QColor browse = QXFun::ColorFromRef(Settings.BrowseColor);
    Edit1->setStyleSheet(QString());
    QPalette p = DBGrid->palette();
    p.setColor(QPalette::Base, browse);
    DBGrid->setPalette(p);
    DBGrid->ColorOnFocus = browse;
    SetFormImeNameExcept(this, Settings.ImeName);
    // An empty DatabaseName falls back to the default database. This and the settings below must
    // be in place before OpenQuery.
    Query->SetDatabaseName(DatabaseName.isEmpty() ? QString::fromLatin1(kDatabaseName) : DatabaseName);
    Query->SqlType = Settings.Dialect;
    Query->UserName = Settings.UserName;
    Query->Today = Settings.Today;
    Query->ColorOnFocus = QXFun::ColorFromRef(Settings.FocusColor);
    TQXRights rights;
    rights.Add = 1;
    SetupDataSourceRights(DS, rights);
    DS->EditColor = QXFun::ColorFromRef(Settings.EditColor);
    DS->BrowseColor = browse;
    // Closed first so that showing the form again runs the SELECT with the current key values
    // instead of keeping the earlier rows.
    Query->CloseQuery();
    Query->SetParam(QStringLiteral("PRINT_INDEX"), PrintIndex);
    Query->SetParam(QStringLiteral("PRINT_TYPE"), PrintType);
    Query->OpenQuery();
    StateChange();
    DBGrid->setFocus(Qt::OtherFocusReason);
}

// Keeps the OK button and the title box in step with the query. During an edit the title box is
// left alone, because it holds text the user has not saved yet and reloading it would discard that
// text.
void TSavePrintTableEditForm::StateChange() {
    const bool editing = Query->Editing();
    button_Ok->setEnabled(!editing);
    Edit1->setReadOnly(!editing);
    if (!editing) Edit1->setText(PrintName());
}

// Refuses to close during an edit; otherwise canClose keeps the value it came with.
void TSavePrintTableEditForm::FormCloseQuery(bool& canClose) {
    if (!Query->Editing()) return;
    QXFun::ShowPrompt(QStringLiteral("必须保存或取消新增、修改的数据"));
    canClose = false;
}

void TSavePrintTableEditForm::FormKeyDown(int& key, Qt::KeyboardModifiers) {
    // Enter picks the current row only outside an edit. During one it falls through with key
    // unchanged, so the focused control can still handle it.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !Query->Editing()) {
        RunGuarded(this, [this] { button_OkClick(); });
        key = 0;
        return;
    }
    if (key == Qt::Key_F12) {
        // Also while a row is being edited: the close guard then says why not.
        RunGuarded(this, [this] { button_closeClick(); });
        key = 0;
        return;
    }
    const int pressed = key;
    PressButtonForKey(pressed, {{Qt::Key_F3, button_Ok},
                                {Qt::Key_F6, button_edit},
                                {Qt::Key_F7, button_delete},
                                {Qt::Key_F8, button_save},
                                {Qt::Key_F9, button_cancel}});
    // Swallows the whole range F3 to F9, including F4 and F5, which have no button here.
    if (pressed >= Qt::Key_F3 && pressed <= Qt::Key_F9) key = 0;
}

void TSavePrintTableEditForm::button_editClick() {
    if (!Query->Active() || Query->IsEmpty()) return;
    // Comes before the focus change: entering the edit state is what makes Edit1 writable, through
    // StateChange.
    Query->EditRecord();
    Edit1->setFocus(Qt::OtherFocusReason);
    Edit1->selectAll();
}

// Deletes the list row together with the template it stands for. A folder takes precedence when
// both a folder and a table are set; with neither, only the list row goes.
void TSavePrintTableEditForm::button_deleteClick() {
    if (!Query->Active() || Query->IsEmpty()) return;
    // Kept now, because after the delete the current row is a different one and the file name is
    // still needed.
    const QString id = PrintId();
    const bool folderMode = !TemplateFolder.isEmpty();
    const bool tableMode = !folderMode && !TemplateTable.isEmpty();
    // Checked before anything goes: a table that is no template table.
    if (tableMode && !TemplateStore::IsTemplateTable(Query->DatabaseName(), TemplateTable))
        throw EDatabaseError(QStringLiteral("'%1' is no table of report templates").arg(TemplateTable));
    if (!QXFun::AskYesNo(QStringLiteral("请确认是否删除"))) return;
    try {
        // The stored template and its list row are deleted in one transaction, so that a failure
        // in the second step does not leave a row without its template.
        TemplateStore::InOneTransaction(Query->DatabaseName(), [&](db::Database& database) {
            if (tableMode) {
                try {
                    TemplateStore::DeleteFromTable(database, TemplateTable, id);
                } catch (const Exception&) {
                    QXFun::ShowPrompt(QStringLiteral("报表模板删除过程发生错误"));
                    // Leaves through an exception, which takes control to the outer handler and
                    // its reopening of the list; the user has already seen the prompt.
                    Abort();
                }
            }
            // The question was already asked above, so DeleteRecord must not ask it again.
            Query->SkipDeleteQuestion = true;
            Query->DeleteRecord();
        });
    } catch (...) {  // by hand: reopening the list emits, and a slot that throws must not run while unwinding
        // Restored so that a later delete is not carried out unasked.
        Query->SkipDeleteQuestion = false;
        // The list shows what is stored, whatever the delete got to.
        Query->CloseQuery();
        Query->OpenQuery();
        throw;
    }
    // The file goes only once the row's delete is committed.
    const QString file = folderMode ? TemplateStore::FilePath(TemplateFolder, id) : QString();
    // A file that is already gone is passed over without an error.
    if (!file.isEmpty() && QFile::exists(file)) QFile::remove(file);
    StateChange();
}

void TSavePrintTableEditForm::button_saveClick() {
    if (Query->Editing()) {
        // A refused title returns before anything is written, so the edit stays open and can be
        // corrected or cancelled.
        if (!CheckTemplateTitle(Edit1, Edit1->text())) return;
        Query->FieldByName(QStringLiteral("PRINT_NAME"))->SetAsString(Edit1->text());
        Query->SaveRecord();
    }
    DBGrid->setFocus(Qt::OtherFocusReason);
}

void TSavePrintTableEditForm::button_cancelClick() {
    if (Query->Editing()) Query->CancelRecord();
    // Puts the stored title back into Edit1 in place of the abandoned text.
    StateChange();
    DBGrid->setFocus(Qt::OtherFocusReason);
}

void TSavePrintTableEditForm::button_OkClick() {
    // Checked here as well as by disabling the button, because Enter and a double click call this
    // method directly.
    if (Query->Editing()) return;
    if (!Query->Active() || Query->IsEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("必须选择一个记录"));
        return;
    }
    setModalResult(mrOk);
}

void TSavePrintTableEditForm::button_closeClick() {
    // A modal form ends by its result, which tells the caller that nothing was picked; a modeless
    // one has no waiting caller and is simply closed.
    if (Modal()) setModalResult(mrCancel);
    else close();
}

void TSavePrintTableEditForm::DBGridDblClick() {
    if (!Query->Editing()) button_OkClick();
}
