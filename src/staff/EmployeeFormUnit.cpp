/*
 * Runs the staff register window: a department tree drives a filtered employee query shown in a
 * grid, and the commands work on the query's current row. FormCreate reads the table's columns and
 * the field configuration and hands the built descriptions to query, grid and search dialog;
 * FormShow adds the insert and edit rules. m_columns and m_source are shared state that
 * OrderQueryFields must refresh before BuildQuery runs. A change in the settings window repeats
 * that sequence. Adding, editing and browsing happen in a modal window on the same query, while a
 * move saves directly and a delete first removes the attachments.
 */
#include "EmployeeFormUnit.h"

#include "CompanyTreeUnit.h"
#include "EditEmployeeFormUnit.h"
#include "SetEmployeeFieldFormUnit.h"
#include "StaffSchema.h"
#include "StaffServices.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RecordRulesUnit.h"
#include "core/QXFunTrees.h"
#include "core/SettingTablesUnit.h"
#include "framework/attachments/AttachmentStoreUnit.h"
#include "framework/lists/ConfiguredListUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/search/PickListUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "platform/FailureReason.h"
#include "reports/chooser/PrintTableRequest.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTreeWidgetItemIterator>


using namespace EmployeeFields;

namespace {

constexpr int kButtonWidth = 137;

using RecordRules::Rule;

// The update statements write every stored column and find the row by its
// old department, record identifier and number.
void SetStatements(db::UpdateSql* update, const QStringList& columns) {
    // COMPANY_ID is among the columns written and a move changes it, so only the old values still
    // find the row. The joined department name is not a table column and stays out of the
    // statements.
    RecordRules::SetWriteStatements(update, QStringLiteral("QX_EMPLOYEE_TABLE"), columns,
                                    QStringLiteral("where COMPANY_ID = :OLD_COMPANY_ID AND EMPLOYEE_RECORD_ID = "
                                                   ":OLD_EMPLOYEE_RECORD_ID AND EMPLOYEE_ID = :OLD_EMPLOYEE_ID"));
}

}  // namespace

TEmployeeForm::TEmployeeForm(QWidget* owner)
    : TConfiguredListForm(owner,
                          {{QStringLiteral("SpeedButton3"), QStringLiteral("相关图片资料")},
                           {QStringLiteral("SpeedButton2"), QStringLiteral("相关电子文档资料")}},
                          kButtonWidth, 22) {
    setObjectName(QStringLiteral("EmployeeForm"));
    setWindowTitle(QStringLiteral("员工资料录入编辑窗口"));
    ShowListCommands(false, QStringLiteral("移动"));
    SpeedButton3 = StripButtons()[0];
    SpeedButton2 = StripButtons()[1];
    ConnectHandlers<TEmployeeForm, QPushButton>(this, &QPushButton::clicked, {
        {SpeedButton2, &TEmployeeForm::SpeedButton2Click},
        {SpeedButton3, &TEmployeeForm::SpeedButton3Click},
    });
    // "移动" is the confirm button and the extra add button alike.
    DS->ButtonNew = button_check;
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { RunGuarded(this, [this] { DBGrid1DblClick(); }); });
}

// The destructor is defined here because deleting m_deptPicker needs the complete TDeptPicker,
// which the header only declares.
TEmployeeForm::~TEmployeeForm() = default;

void TEmployeeForm::FormCreate() {
    FitToMainWindow();
    GroupCaption = QStringLiteral("基本数据录入编辑");
    ProgramCaption = QStringLiteral("公司员工资料录入编辑");
    TQXDForm::FormCreate();
    Query->SetTableName(QString::fromLatin1(kTable));

    DBGrid1->FormName = QStringLiteral("EmployeeForm");
    DBGrid1->LayoutTable = QStringLiteral("SYS_EMPLOYEE_DBGRID_TABLE");
    DBGrid1->DataBaseName = QString::fromLatin1(kDatabaseName);
    DBGrid1->UserId = RunContext.UserId;

    TCheckDataArray checks(2);
    const QString table = QStringLiteral("QX_EMPLOYEE_TABLE");
    checks[0] = RecordRules::Unique(table, QStringLiteral("EMPLOYEE_ID"), {QStringLiteral("EMPLOYEE_ID")},
                                    QStringLiteral("员工编号重复"));
    checks[1] = RecordRules::Unique(table, QStringLiteral("EMPLOYEE_RECORD_ID"), {QStringLiteral("EMPLOYEE_RECORD_ID")},
                                    QStringLiteral("纪录编号重复"));
    Query->SetCheckData(checks);
    Query->BeforeDelete = &TEmployeeForm::QueryBeforeDelete;

    // The table's own columns decide what a configuration row may name.
    m_tableColumns = RecordRules::TableColumns(QString::fromLatin1(kDatabaseName), table);
    SetStatements(UpdateSQL1, m_tableColumns);

    // The configuration must be open, and seeded if it was empty, before OrderQueryFields walks
    // its rows.
    OpenFieldTable(QStringLiteral("SELECT  *  FROM  SYS_EMPLOYEE_FIELD_TABLE ORDER BY FIELD_ORDER"),
                   [this] { SeedFieldTable(); });
    PrepareFindDialog(QStringLiteral("员工资料"), QStringLiteral("SELECT * FROM QX_EMPLOYEE_TABLE"));
    m_autoNumber = IsSettingOn(QString::fromUtf8(kEmployeeNumberingKey));
    OrderQueryFields();
    SetupFixedColumns();

    QXTreeView->OnChange = [this](TQXTreeView*, QTreeWidgetItem* node) { QXTreeViewChange(node); };
    QXTreeView->OnExpanding = [this](TQXTreeView*, QTreeWidgetItem* node, bool&) { QXTreeViewExpanding(node); };
    CompanyTree::Prepare(QXTreeView, m_selected.Id, CompanyTree::CompanyCaption());
    LoadTreeTop();
    // Comes last because it needs m_source, the sort terms and the selected node.
    BuildQuery();
}

void TEmployeeForm::FormShow() {
    TQXDForm::FormShow();
    // RecordInserts is asked for one extra slot, or two with automatic numbering. Slot 3 takes the
    // order id and slot 4 the employee number, so the count and the indexes have to change
    // together.
    TInsertDataArray inserts = RecordRules::RecordInserts(QStringLiteral("EMPLOYEE_RECORD_ID"), m_autoNumber ? 2 : 1);
    inserts[3] = Rule(QStringLiteral("EMPLOYEE_ORDER_ID"), QStringLiteral("C"), QString(), 5);
    if (m_autoNumber) inserts[4] = Rule(QStringLiteral("EMPLOYEE_ID"), QStringLiteral("C"), QString(), 5);
    Query->SetInsertData(inserts);
    Query->SetEditData(RecordRules::AuditEdits());
    Button_Other->setVisible(RunContext.IsAdministrator);
}

void TEmployeeForm::FormActivate() { RunContext.HelpContext = 19; }

// ---- configuration -----------------------------------------------------------

void TEmployeeForm::SeedFieldTable() {
    // The rows go in as one transaction, and commit is reached only after the last insert, so a
    // failure part way does not leave a short configuration that would no longer count as empty.
    SeedOrAbort([] {
        db::Database& database = StaffDatabase();
        const QString insert = QStringLiteral(
            "INSERT INTO SYS_EMPLOYEE_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_WIDTH, "
            "FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        auto orNull = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
        db::Transaction t(database);
        QSqlDatabase connection = database.Connection();
        for (const TFieldRow& r : SeedRows())
            db::ExecBound(connection, insert,
                          {r.FieldName, r.DisplayName, r.Type, r.Width, r.DisplayWidth.toInt(), r.FindType,
                           orNull(r.OrderType), r.Order});
        t.commit();
    });
}

QList<TFieldRow> TEmployeeForm::FieldRows() const {
    QList<TFieldRow> rows;
    auto text = [this](const char* name) { return QyFieldName->FieldByName(QString::fromLatin1(name))->AsString(); };
    // Walks the shared QyFieldName cursor from the first row to the end and leaves it there, so
    // callers cannot count on its position.
    QyFieldName->First();
    while (!QyFieldName->Eof()) {
        TFieldRow r;
        r.FieldName = text("FIELD_NAME");
        r.DisplayName = text("FIELD_DISPLAY_NAME");
        r.Type = text("FIELD_TYPE");
        r.Width = static_cast<int>(std::llround(QXFun::MoneyTextToFloat(text("FIELD_WIDTH"))));
        r.DisplayWidth = text("FIELD_DISPLAY_WIDTH");
        r.FindType = text("FIELD_FIND_TYPE");
        r.OrderType = text("FIELD_ORDER_TYPE");
        r.Order = static_cast<int>(std::llround(QXFun::MoneyTextToFloat(text("FIELD_ORDER"))));
        rows << r;
        QyFieldName->Next();
    }
    return rows;
}

void TEmployeeForm::OrderQueryFields() {
    Query->CloseQuery();
    m_columns = BuildColumns(FieldRows(), m_tableColumns, RunContext.DateDescending);
    m_source = EmployeeFields::ListSource(m_columns.SelectColumns);
}

// Builds the columns afresh from the configuration but leaves m_source alone; a changed
// configuration therefore needs OrderQueryFields as well.
void TEmployeeForm::SetupGridColumns() {
    m_columns = BuildColumns(FieldRows(), m_tableColumns, RunContext.DateDescending);
    for (const auto& [column, caption] : m_columns.Captions) StoreFieldCaption(column, caption);
    m_printRequest = EmployeeFields::PrintRequest(m_columns.PrintFields);
}

void TEmployeeForm::SetupFixedColumns() {
    SetupGridColumns();
    Query->SetFieldsData(m_columns.Descriptions);
    DBGrid1->SetFieldsData(m_columns.Descriptions);
    FindFormDialog->SetFields(m_columns.Descriptions);
}

// Columns other than the two names and the text fields are ignored. The number follows the
// 19-character prefix: EMPLOYEE_TEXT_FIELD3 sets text caption 3.
void TEmployeeForm::StoreFieldCaption(const QString& column, const QString& caption) {
    if (column == u"EMPLOYEE_ID") RunContext.EmployeeIdCaption = caption;
    else if (column == u"EMPLOYEE_NAME") RunContext.EmployeeNameCaption = caption;
    else if (column.startsWith(QLatin1String("EMPLOYEE_TEXT_FIELD")))
        StaffCaptions::SetTextCaption(column.mid(19).toInt(), caption);
}

// ---- printing ------------------------------------------------------------------

void TEmployeeForm::button_printClick() {
    // The request is put together inside the callback from m_printRequest, which SetupGridColumns
    // refreshes, so the fields offered follow the configuration last loaded.
    Query->PrintRecords([this] {
        TPrintTableRequest r = ListPrintRequest(m_printRequest.PrintIndex, m_printRequest.SetData.value(0), Query);
        r.NewTemplateCaption = m_printRequest.NewTemplateCaption;
        r.PrintFieldsM = TPrintFieldsArray(static_cast<int>(m_printRequest.PrintFieldsM.size()));
        for (int i = 0; i < r.PrintFieldsM.size(); ++i) {
            const TPrintField& f = m_printRequest.PrintFieldsM[i];
            r.PrintFieldsM[i] = {f.FieldName, f.DisplayName, f.DataSetName, f.Master, f.Detail};
        }
        r.ExcelReportName = m_printRequest.ExportName;
        r.ExcelSerial = m_printRequest.ExportSerial;
        r.ExcelColumns = m_printRequest.ExcelColumns;
        ShowPrintTableChooser(this, r);
    });
}

// ---- the list ------------------------------------------------------------------

void TEmployeeForm::QXTreeViewExpanding(QTreeWidgetItem*) { CompanyTree::SetLoadingStatements(QXTreeView); }

// Only text fields 1 to 12 offer a pick list; for other names the function returns with value and
// id untouched. The choice comes back through these two references.
void TEmployeeForm::FindFormDialogPopupWindow(QString& value, TSqlCondition& id, QString& fieldName) {
    if (!fieldName.startsWith(QLatin1String("EMPLOYEE_TEXT_FIELD"))) return;
    bool ok = false;
    const int n = fieldName.mid(19).toInt(&ok);
    if (!ok || n < 1 || n > kTextFieldCount) return;
    QXFun::SelectTextField(TTextFieldKind::Employee, n, value, id, StaffCaptions::TextCaption(n));
}

void TEmployeeForm::SpeedButton2Click() {
    OpenAttachments(SpeedButton2, QStringLiteral("没有员工记录，不能有员工电子文档"), &OpenEmployeeFiles);
}

void TEmployeeForm::SpeedButton3Click() {
    OpenAttachments(SpeedButton3, QStringLiteral("没有员工记录,不能有员工图片资料"), &OpenEmployeePictures);
}

void TEmployeeForm::OpenAttachments(QPushButton* button, const QString& emptyPrompt,
                                    void (*open)(QWidget*, const TAttachmentHandOver&)) {
    if (!Query->Active() || Query->IsEmpty()) {
        QXFun::ShowPrompt(emptyPrompt);
        return;
    }
    TAttachmentHandOver handOver;
    handOver.OwnerId = Query->FieldByName(QStringLiteral("EMPLOYEE_RECORD_ID"))->AsString();
    handOver.HeaderTexts = {QXFun::GetCompanyPath(Query->FieldByName(QStringLiteral("COMPANY_ID"))->AsString()),
                            Query->FieldByName(QStringLiteral("EMPLOYEE_NAME"))->AsString()};
    // Changing attachments follows the right to add employees; there is no separate right for it
    // here.
    handOver.MayChange = Rights.Add;
    handOver.MayPrint = Rights.Print;
    handOver.MayVerify = Rights.Verify;
    button->setEnabled(false);
    // Enabled again however the list ends.
    const auto enableAgain = qScopeGuard([button] { button->setEnabled(true); });
    open(this, handOver);
}

// ---- commands on employees ---------------------------------------------------------

bool TEmployeeForm::NodeSelected() const { return QXTreeView->currentItem() != nullptr; }

void TEmployeeForm::EnsureDeptPicker() {
    if (!m_deptPicker) m_deptPicker = std::make_unique<TDeptPicker>(this);
}

// The flags choose the mode: add alone opens for a new employee, edit alone for changing the
// current one, and neither for browsing. What the window needs is set before ShowModal, and the
// window is destroyed when this method returns, so each opening starts fresh.
void TEmployeeForm::OpenEditWindow(bool add, bool edit) {
    const QString nodeId = m_selected.Id;
    std::unique_ptr<TEditEmployeeForm> window(TForm::Create<TEditEmployeeForm>(this));
    window->DataSet = Query;
    window->FieldsQuery = QyFieldName;
    window->Rights = Rights;
    window->AddOnShow = add;
    window->EditOnShow = edit;
    window->DeptId = nodeId;
    window->DeptPath = QXFun::GetCompanyPath(nodeId);
    window->CheckData = Query->CheckData();
    if (OnEditWindow) OnEditWindow(window.get());
    QXFun::ForceFocus(window.get());
    window->ShowModal();
}

void TEmployeeForm::button_addClick() {
    if (!NodeSelected()) {
        QXFun::ShowPrompt(QStringLiteral("必须选择一个部门名称节点"));
        return;
    }
    OpenEditWindow(true, false);
}

void TEmployeeForm::button_editClick() {
    if (!NodeSelected()) {
        QXFun::ShowPrompt(QStringLiteral("必须选择一个部门名称节点"));
        return;
    }
    if (!Query->Active() || Query->IsEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有员工资料"));
        return;
    }
    EnsureDeptPicker();
    OpenEditWindow(false, true);
}

void TEmployeeForm::DBGrid1DblClick() {
    int nodes = 0;
    // Counts the whole tree, not just the top level. A single node is the company itself, so there
    // is no department to work with yet.
    for (QTreeWidgetItemIterator it(QXTreeView); *it; ++it) ++nodes;
    if (nodes == 1) {
        QXFun::ShowPrompt(QStringLiteral(
            "必须先在“基本数据录入编辑”菜单下打开“单位部门资料录入编辑”窗口输入部门名称资料"));
        return;
    }
    // An empty list is refused only at the company node; an empty department still opens the
    // window, and so does the company node as long as it lists employees.
    const bool empty = !Query->Active() || Query->IsEmpty();
    if (!NodeSelected() || (empty && m_selected.Id == QLatin1String(CompanyTree::kTopId))) {
        QXFun::ShowPrompt(QStringLiteral("必须选择一个部门名称节点"));
        return;
    }
    OpenEditWindow(false, false);
}

void TEmployeeForm::button_checkClick() {
    // The move is a program edit, which the query's right test passes by:
    // the button's own rights are tested here.
    if (!Rights.Add || !Rights.Verify) return;
    TQXDForm::button_checkClick();
    // The field is looked up only on an active query, and the null test comes first in the next
    // condition, so neither IsEmpty nor AsString is reached without it.
    const db::Field* number = Query->Active() ? Query->FindField(QStringLiteral("EMPLOYEE_ID")) : nullptr;
    if (!number || Query->IsEmpty() || number->AsString().isEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有员工记录"));
        return;
    }
    EnsureDeptPicker();
    if (!m_deptPicker->Execute()) return;
    const QString chosen = m_deptPicker->ChosenId();
    if (chosen == Query->FieldByName(QStringLiteral("COMPANY_ID"))->AsString()) return;
    // InternalChange marks the save as the program's own. The guard follows at once, so the flag
    // is cleared on every way out, including an exception from EditRecord or SaveRecord; left set,
    // it would let later user edits pass the right test too.
    Query->InternalChange = true;
    const auto restore = qScopeGuard([this] {
        Query->InternalChange = false;
        // A refused or failed save leaves the row as it was.
        if (Query->Editing()) Query->CancelRecord();
    });
    Query->EditRecord();
    Query->FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(chosen);
    // The name comes from the join and is not stored; setting it by hand keeps the visible row in
    // step with its new COMPANY_ID without running the query again.
    if (db::Field* name = Query->FindField(QStringLiteral("COMPANY_DEPT_NAME")))
        name->SetAsString(m_deptPicker->ChosenName());
    Query->SaveRecord();
}

void TEmployeeForm::Button_OtherClick() {
    if (!RunContext.IsAdministrator) {
        QXFun::ShowPrompt(QStringLiteral("只有系统管理员才能设置"));
        return;
    }
    bool changed = false;
    {
        // The inner block destroys the settings window before the configuration is reopened, so
        // FieldsChanged is copied out first.
        TSetEmployeeFieldForm settings(this);
        settings.FieldQuery = QyFieldName;
        QXFun::ForceFocus(&settings);
        settings.exec();
        changed = settings.FieldsChanged;
    }
    if (!changed) return;
    // The wait panel covers the grid during the rebuild, and the guard brings the grid back even
    // if a step throws.
    Panel_Grid->setCurrentWidget(Panel_Wait);
    const auto gridAgain = qScopeGuard([this] { Panel_Grid->setCurrentWidget(DBGrid1); });
    // Reopening reads the saved rows again. The grid's defaults are restored before the new
    // descriptions arrive, and BuildQuery runs last on the new source and sort terms.
    QyFieldName->Close();
    QyFieldName->Open();
    Query->CloseQuery();
    DBGrid1->RestoreAllDefaults();
    OrderQueryFields();
    SetupFixedColumns();
    BuildQuery();
}

void TEmployeeForm::QueryBeforeDelete(db::DataSet& employees) {
    db::Database& database = StaffDatabase();
    const QString id = employees.FieldByName(QStringLiteral("EMPLOYEE_RECORD_ID"))->AsString();
    const std::pair<const TAttachmentProfile*, const char*> steps[] = {
        {&EmployeeFileProfile(), "该员工的电子文档记录删除过程发生错误"},
        {&EmployeePictureProfile(), "该员工的图片记录删除过程发生错误"},
    };
    // Documents go first, then pictures. A failure at the pictures aborts the whole delete, so the
    // rollback also brings back the document rows already removed.
    for (const auto& [profile, prompt] : steps) {
        try {
            // The employee's row still exists here, so its attachments do not count as orphans
            // yet; DeleteOwnerAttachments removes them by id and adds their files to the list.
            QStringList files = OrphanAttachments(database, *profile, QString::fromLatin1(kTable));
            files << DeleteOwnerAttachments(database, *profile, id);
            // Removed files cannot be rolled back, so they are only handed over here and go after
            // the commit; until then a failed delete still finds them in place.
            RemoveStoredFilesAfterCommit(database, TAttachmentStore(),
                                         RemovalRowsOf(*profile, QString::fromLatin1(kTable)), files);
        } catch (const Exception&) {
            // The query rolls back and shows this once it has.
            QXFun::ShowPrompt(QString::fromUtf8(prompt));
            Abort();
        }
    }
}
