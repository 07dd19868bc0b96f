/*
 * Runs a window that lists one table, searches and edits a single value column, and lets the user
 * pick a row. Configure names the table and column and builds the SQL texts, and it has to come
 * before FormShow opens the query. Query feeds the grid and, through DS, the edit; its state
 * changes go to StateChange, which swaps the search box and the data edit in the same place.
 * Searching and showing all rows close the query, replace its text and parameters, and open it
 * again. After OK, Value reads the picked text from the current row.
 */
#include "SelectEditFormUnit.h"

#include "FindConditionUnit.h"
#include "framework/forms/FormServicesUnit.h"
#include "framework/forms/QXBaseFormUnit.h"
#include "framework/forms/QXBasePopEditShowFormUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/grid/QXNDBGridUnit.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RunContext.h"

#include "platform/Exceptions.h"
#include "platform/Tag.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// Shown while no record is being edited, as Enter in the search box then starts a search;
// StateChange puts the column's caption in its place during an edit.
const QString kBrowsingLabel = QStringLiteral("按回车键进行查找");

TFieldsData Described(const QString& name, const QString& caption, const char* kind) {
    TFieldsData d;
    d.FieldName = name;
    d.DisplayName = caption;
    d.FieldKind = QString::fromLatin1(kind);
    d.Visible = true;
    return d;
}

// True when the database has the table with the column.
bool HasColumn(const QString& table, const QString& column) {
    // Both names end up inside SQL texts, where they cannot be bound as parameters, so they must
    // pass as plain names first. A dotted table name is refused because the lookup takes the bare
    // table name. A missing table simply yields no row, and "name" matches a column "NAME".
    if (!IsSqlName(table) || !IsSqlName(column) || table.contains(QLatin1Char('.'))) return false;
    return !QXFun::GetString(QString::fromLatin1(kDatabaseName),
                             QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"),
                             {table, column})
                .isEmpty();
}

}  // namespace

// The sizes go with the fixed indexes used below and in FormShow: one value column plus four audit
// columns, one duplicate check, and two rules each for insert and edit.
TSelectEditForm::TSelectEditForm(QWidget* owner) : TForm(owner), m_fields(5), m_checks(1), m_insertRules(2), m_editRules(2) {
    setObjectName(QStringLiteral("SelectEditForm"));
    setWindowTitle(QStringLiteral("数据选择编辑窗口"));
    setKeyPreview(true);
    resize(404, 293);
    // Has to come before the controls are made, since they are tied to DS and Query further down.
    CreateDataParts(this, Query, UpdateSQL1, DS);

    Label1 = new QLabel(kBrowsingLabel, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto* editsHost = new QWidget(this);
    // Both edits share one place and only one shows at a time: the free search box while browsing,
    // the data-bound edit during an edit.
    m_edits = new QStackedLayout(editsHost);
    QXEdit1 = new TQXEdit(editsHost);
    QXEdit1->setObjectName(QStringLiteral("QXEdit1"));
    // An input of its own: the data source leaves it writable while browsing.
    SetTag(QXEdit1, 100);
    // Yellow, focused or not, so it reads as the search box.
    QXEdit1->setColor(QXFun::ColorFromRef(0x2FFFFF));
    QXEdit1->setColorOnFocus(QXFun::ColorFromRef(0x2FFFFF));
    QXDBEdit1 = new TQXDBEdit(editsHost);
    QXDBEdit1->setObjectName(QStringLiteral("QXDBEdit1"));
    QXDBEdit1->setDataSource(DS);
    m_edits->addWidget(QXEdit1);
    m_edits->addWidget(QXDBEdit1);
    DBGrid = new TQXNDBGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->SetDataSource(DS);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Query->DBNGride = DBGrid;
    // The same text as the object name given to the data edit above; keep the two alike.
    Query->ActiveControl = QStringLiteral("QXDBEdit1");

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(editsHost, 1);
    auto* buttons = new QHBoxLayout;
    button_add = AddBitButton(this, buttons, QStringLiteral("button_add"), QStringLiteral("增加[F5]"));
    button_edit = AddBitButton(this, buttons, QStringLiteral("button_edit"), QStringLiteral("编辑[F6]"));
    button_delete = AddBitButton(this, buttons, QStringLiteral("button_delete"), QStringLiteral("删除[F7]"));
    button_save = AddBitButton(this, buttons, QStringLiteral("button_save"), QStringLiteral("保存[F8]"), false);
    button_cancel = AddBitButton(this, buttons, QStringLiteral("button_cancel"), QStringLiteral("取消[F9]"), false);
    auto* buttons2 = new QHBoxLayout;
    button_All = AddBitButton(this, buttons2, QStringLiteral("button_All"), QStringLiteral("全部数据"));
    buttons2->addStretch();
    button_Ok = AddBitButton(this, buttons2, QStringLiteral("button_Ok"), QStringLiteral("确定[F3]"));
    button_close = AddBitButton(this, buttons2, QStringLiteral("button_close"), QStringLiteral("关闭[F12]"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid, 1);
    layout->addLayout(buttons);
    layout->addLayout(buttons2);

    // button_Ok is left out of this set, so StateChange has to switch it.
    BindCommandButtons(DS, {.Add = button_add,
                            .Edit = button_edit,
                            .Delete = button_delete,
                            .Save = button_save,
                            .Cancel = button_cancel,
                            .Find = button_All,
                            .Close = button_close});
    DS->OnStateChange = [this](db::DataSource&) { StateChange(); };
    Query->AfterScroll = [this](db::DataSet&) { ShowCurrentValue(); };
    // Saving can change the value without moving to another row, so the search box is refreshed
    // after a post as well as after a scroll.
    Query->AfterPost = [this](db::DataSet&) { ShowCurrentValue(); };

    ConnectHandlers<TSelectEditForm, QPushButton>(this, &QPushButton::clicked, {
        {button_add, &TSelectEditForm::button_addClick},       {button_edit, &TSelectEditForm::button_editClick},
        {button_delete, &TSelectEditForm::button_deleteClick}, {button_save, &TSelectEditForm::button_saveClick},
        {button_cancel, &TSelectEditForm::button_cancelClick}, {button_All, &TSelectEditForm::button_AllClick},
        {button_Ok, &TSelectEditForm::button_OkClick},         {button_close, &TSelectEditForm::button_closeClick},
    });
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this] { RunGuarded(this, [this] { DBGridDblClick(); }); });

    // The descriptions: the value column (set by Configure) and the audit
    // columns; the rules fill the audit columns.
    m_fields[0] = Described(QString(), QString(), "C");
    // Only the value column is required and has an edit of its own; the four audit columns are
    // filled by rules.
    m_fields[0].Required = true;
    m_fields[0].Width = 60;
    m_fields[0].EditControl = QXDBEdit1;
    // Configure's UPDATE and INSERT use these four column names literally, so a table shown in
    // this window has to have them.
    m_fields[1] = Described(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), "C");
    m_fields[2] = Described(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), "D");
    m_fields[3] = Described(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), "C");
    m_fields[4] = Described(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), "D");
    // The values stay empty here; FormShow writes the user's name into index 0 and the day into
    // index 1 of both rule sets, so this order must be kept.
    m_insertRules[0] = {QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), {}, 0, QString(), nullptr,
                        QStringLiteral("A"), QString()};
    m_insertRules[1] = {QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), {}, 0, QString(), nullptr,
                        QStringLiteral("A"), QString()};
    m_editRules[0] = {QStringLiteral("EDIT_NAME"), QString(), QString()};
    m_editRules[1] = {QStringLiteral("EDIT_DATE"), QString(), QString()};
}

// Query is closed while this object is still whole, because the callbacks set in the constructor
// capture it and use its controls.
TSelectEditForm::~TSelectEditForm() {
    DoDestroy();
    Query->Close();
}

void TSelectEditForm::FormCreate() {
    Query->SetFieldsData(m_fields);
    DBGrid->SetFieldsData(m_fields);
    DBGrid->SetHundredRows(true);
    const QColor window = QXFun::ColorFromRef(RunContext.WindowColor);
    QXDBEdit1->setColor(window);
    QXDBEdit1->setColorOnFocus(QXFun::ColorFromRef(RunContext.FocusColor));
    SetPaletteColor(DBGrid, window);
    // The same colour as without focus, so the grid does not change when it is entered.
    DBGrid->ColorOnFocus = window;
    Query->SetDatabaseName(QString::fromLatin1(kDatabaseName));
    Query->SqlType = RunContext.SqlDialect;
    Query->SqlSave = true;
    SetFormImeNameExcept(this, RunContext.ImeName);
}

void TSelectEditForm::Configure(const QString& valueColumn, const QString& caption, const QString& table) {
    // Checked before any member is changed, so a refused table or column leaves the earlier
    // configuration in place.
    if (!HasColumn(table, valueColumn))
        throw EDatabaseError(QStringLiteral("Table '%1' has no column '%2'").arg(table, valueColumn));
    m_valueColumn = valueColumn;
    m_caption = caption;
    m_tableName = table;
    // Table UNIT and column NAME give "SELECT *  FROM UNIT ORDER BY NAME". The text is kept
    // because button_AllClick needs it again after a search has replaced it.
    m_fullListSql = QStringLiteral("SELECT *  FROM ") + table + QStringLiteral(" ORDER BY ") + valueColumn;
    Query->SetTableName(table);
    Query->SetSQLText(m_fullListSql);
    Query->ClearParams();

    QXDBEdit1->setDataField(valueColumn);
    m_fields[0].FieldName = valueColumn;
    m_fields[0].DisplayName = caption;
    // Handed over again because the first description has just received its field name and
    // caption.
    DBGrid->SetFieldsData(m_fields);

    const QString& c = valueColumn;
    // The value column is also the key, so the row is found by its value before the edit: changing
    // "A" to "B" sets the column to "B" where it equals "A". Comparing with the new value would
    // miss the row.
    UpdateSQL1->ModifySQL = {QStringLiteral("UPDATE ") + table,
                             QStringLiteral("SET"),
                             QStringLiteral("  ") + c + QStringLiteral(" = :") + c + QLatin1Char(','),
                             QStringLiteral("  EDIT_NAME = :EDIT_NAME,"),
                             QStringLiteral("  EDIT_DATE = :EDIT_DATE,"),
                             QStringLiteral("  CREATE_NAME = :CREATE_NAME,"),
                             QStringLiteral("  CREATE_DATE = :CREATE_DATE"),
                             QStringLiteral("WHERE"),
                             QStringLiteral("  ") + c + QStringLiteral(" = :OLD_") + c};
    UpdateSQL1->InsertSQL = {QStringLiteral("INSERT INTO ") + table,
                             QStringLiteral("  (") + c + QStringLiteral(", EDIT_NAME, EDIT_DATE, CREATE_NAME, CREATE_DATE)"),
                             QStringLiteral("VALUES"),
                             QStringLiteral("  (:") + c + QStringLiteral(", :EDIT_NAME, :EDIT_DATE, :CREATE_NAME, :CREATE_DATE)")};
    UpdateSQL1->DeleteSQL = {QStringLiteral("DELETE FROM ") + table, QStringLiteral("WHERE"),
                             QStringLiteral("  ") + c + QStringLiteral(" = :OLD_") + c};

    Label1->setText(caption);
    setWindowTitle(caption + QStringLiteral("数据选择编辑窗口"));

    TCheckData& check = m_checks[0];
    // Starts from an empty check, so a second call of Configure keeps nothing of the former
    // column.
    check = TCheckData();
    check.Fields[0].FieldName = c;
    check.Fields[0].ColumnName = c;
    check.Fields[0].FieldKind = QStringLiteral("C");
    // The text stops after WHERE; the condition on the field described above is still to be added
    // to it.
    check.SelectText = QStringLiteral("SELECT ") + c + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ");
    check.TriggerField = c;
    // Finding a row is the failure here: a value that already exists is refused with the caption
    // followed by "重复".
    check.FailWhenFound = true;
    check.Message = caption + QStringLiteral("重复");
    Query->SetCheckData(m_checks);
    StateChange();
}

// Gives an empty string when the query is closed or lacks the column, so a caller cannot tell that
// from an empty value. Read it while the query is still open.
QString TSelectEditForm::Value() const {
    db::Field* f = Query->Active() ? Query->FindField(m_valueColumn) : nullptr;
    return f ? f->AsString() : QString();
}

void TSelectEditForm::FormShow() {
    // Centres the window on the primary screen's usable area at each showing; without a screen it
    // stays where it is.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    // The user and the day are taken at each showing, not in the constructor, and before the rules
    // go to the query.
    m_insertRules[0].Value = RunContext.UserName;
    m_insertRules[1].Value = RunContext.Today;
    m_editRules[0].Value = RunContext.UserName;
    m_editRules[1].Value = RunContext.Today;
    Query->SetInsertData(m_insertRules);
    Query->SetEditData(m_editRules);
    SetupQueryFromRunContext(Query, false);
    TQXRights rights;
    // Only the right to add is set here; the others keep what TQXRights starts with.
    rights.Add = 1;
    SetupDataSourceRights(DS, rights);
    DS->SwitchControls();
    QXDBEdit1->setImeName(RunContext.ImeName);
    Query->OpenQuery();
    // Called once more after opening, so the label, the visible edit and the OK button fit the
    // query even if opening reported no state change.
    StateChange();
}

void TSelectEditForm::StateChange() {
    const bool editing = Query->Editing();
    Label1->setText(editing ? m_caption : kBrowsingLabel);
    m_edits->setCurrentWidget(editing ? static_cast<QWidget*>(QXDBEdit1) : QXEdit1);
    // OK is off during an edit, since the current row is not settled then, and it otherwise
    // follows the add button.
    button_Ok->setEnabled(!editing && button_add->isEnabled());
    // Configure also calls this before the window is shown, when moving the focus would be
    // pointless.
    if (editing && isVisible()) QXDBEdit1->setFocus(Qt::OtherFocusReason);
}

// Writes into the search box, so text typed there is lost as soon as the current row moves.
void TSelectEditForm::ShowCurrentValue() { QXEdit1->setText(Value()); }

void TSelectEditForm::FormCloseQuery(bool& canClose) {
    if (!Query->Editing()) return;
    QXFun::ShowPrompt(QStringLiteral("必须保存或取消新增、修改的数据"));
    canClose = false;
}

void TSelectEditForm::FormKeyDown(int& key, Qt::KeyboardModifiers) {
    // Enter searches only from the search box; elsewhere it goes on to the code below. Setting key
    // to 0 marks it as used.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && focusWidget() == QXEdit1) {
        RunGuarded(this, [this] { QXEdit1Enter(); });
        key = 0;
        return;
    }
    if (key == Qt::Key_F3) {
        // F3 is used up even during an edit, but then presses nothing.
        if (!Query->Editing()) PressButtonForKey(key, {{Qt::Key_F3, button_Ok}});
        key = 0;
        return;
    }
    if (key == Qt::Key_F12) {
        // Also while a value is pending, when the button is off: the close
        // guard then tells the user what to do first.
        RunGuarded(this, [this] { button_closeClick(); });
        key = 0;
        return;
    }
    // "全部数据" takes the find place with the data source, but no key.
    PressCommandKey(key, {.Add = button_add,
                          .Edit = button_edit,
                          .Delete = button_delete,
                          .Save = button_save,
                          .Cancel = button_cancel});
}

// Neither label nor focus is set here: the new state reaches StateChange, which brings in the data
// edit.
void TSelectEditForm::button_addClick() { Query->AppendRecord(); }

void TSelectEditForm::button_editClick() {
    // Without a current row there is nothing to open, so a closed or empty list is passed over
    // silently.
    if (Query->Active() && !Query->IsEmpty()) Query->EditRecord();
}

void TSelectEditForm::button_deleteClick() {
    if (Query->Active() && !Query->IsEmpty()) Query->DeleteRecord();
}

void TSelectEditForm::button_saveClick() {
    // The edit may not have handed its text over yet.
    if (Query->Editing()) {
        // Copied before SaveRecord, which would otherwise store the field's former text when the
        // save comes from F8 with the focus still in the edit.
        Query->FieldByName(m_valueColumn)->SetAsString(QXDBEdit1->text());
        Query->SaveRecord();
    }
    DBGrid->setFocus(Qt::OtherFocusReason);
}

void TSelectEditForm::button_cancelClick() {
    Query->CancelRecord();
    // The end of the edit hides the data edit, so the focus is moved to the grid.
    DBGrid->setFocus(Qt::OtherFocusReason);
}

void TSelectEditForm::button_AllClick() {
    Query->CloseQuery();
    Query->SetSQLText(m_fullListSql);
    // A search leaves one parameter behind, and the full list's text has no place for it.
    Query->ClearParams();
    Query->OpenQuery();
}

void TSelectEditForm::QXEdit1Enter() {
    // Without a table name, that is before Configure, no statement can be built.
    if (m_tableName.isEmpty()) return;
    Query->CloseQuery();
    Query->SetSQLText(QStringLiteral("SELECT * FROM ") + m_tableName + QStringLiteral(" WHERE ") + m_valueColumn +
                      QString::fromLatin1(kLikeEscaped) + QStringLiteral(" ORDER BY ") + m_valueColumn);
    // The typed text is bound as a parameter, so quotes in it cannot change the statement. It is
    // read before OpenQuery, because a move to a found row writes that row's value into the same
    // box.
    Query->SetParams({LikeContainsPattern(QXEdit1->text().trimmed())});
    Query->OpenQuery();
    QXEdit1->setFocus(Qt::OtherFocusReason);
}

void TSelectEditForm::button_OkClick() {
    // A search may have found nothing; the window then stays open, as Value would have no row to
    // read.
    if (!Query->Active() || Query->IsEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("必须选择一个记录"));
        return;
    }
    setModalResult(mrOk);
}

void TSelectEditForm::DBGridDblClick() {
    // A double click on an empty grid does nothing, where the OK button would show its prompt.
    if (Query->Active() && !Query->IsEmpty()) button_OkClick();
}

void TSelectEditForm::button_closeClick() {
    // A modal showing is ended by its result, which tells the caller that nothing was picked;
    // otherwise the window is simply closed.
    if (Modal()) setModalResult(mrCancel);
    else close();
}
