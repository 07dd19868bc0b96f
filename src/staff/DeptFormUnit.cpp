/*
 * Edits the rows of SYS_COMPANY_TABLE through a tree, where the top node is the company and the
 * others are departments. One query and one data source serve two panels, and the selected node
 * decides which panel shows. m_companyMode records whether the running command concerns the
 * company's own row; add and edit set it before the query changes state, and the insert, edit and
 * save steps read it. FormCreate connects the query, data source and tree, FormShow adds the
 * insert and edit rules, and printing collects rows first and previews them afterwards.
 */
#include "DeptFormUnit.h"

#include "CompanyTreeUnit.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RecordRulesUnit.h"
#include "framework/forms/MainCaptionUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "platform/Tag.h"
#include "reports/fixed/PrevFormUnit.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Captions are Chinese literals and must be decoded as UTF-8: "邮编" is six bytes, which Latin-1
// would turn into six wrong characters. Object and field names are plain ASCII, so Latin-1 is
// enough for them.
TQXDBEdit* AddEdit(QWidget* parent, QGridLayout* grid, int row, int column, const char* name, const char* caption,
                   const char* field, db::DataSource* source) {
    return TreeWindow::AddFieldEdit(parent, grid, row, column, QString::fromLatin1(name), QString::fromUtf8(caption),
                                    QString::fromLatin1(field), source);
}

// The defaults describe an optional "C" field, so an entry spells out the letter only for the "D"
// dates or when it also marks the field as required.
TFieldsData Described(const char* name, const char* caption, const char* letter = "C", bool required = false) {
    return RecordRules::Described(QString::fromLatin1(name), QString::fromUtf8(caption), QString::fromLatin1(letter),
                                  required);
}

// The columns handed to the write statements. COMPANY_CARD, COMPANY_TAX_NUMBER and
// COMPANY_PRINCIPAL are among them although this window has no edit for them.
const char* const kColumns[] = {"COMPANY_ID",    "PRIOR_ID",       "COMPANY_NAME",       "COMPANY_CARD",
                                "COMPANY_ADDRESS", "COMPANY_POSTCODE", "COMPANY_PHONE",    "COMPANY_FAX",
                                "COMPANY_EMAIL", "ACCOUNT_NUMBER", "COMPANY_BANK",       "COMPANY_TAX_NUMBER",
                                "COMPANY_PRINCIPAL", "ORDER_ID",   "NOTE",               "EDIT_NAME",
                                "EDIT_DATE",     "CREATE_NAME",    "CREATE_DATE"};

void SetStatements(db::UpdateSql* update) {
    QStringList columns;
    for (const char* c : kColumns) columns << QString::fromLatin1(c);
    // The row is found by the key it had before the edit (OLD_), so the condition still matches if
    // COMPANY_ID itself is assigned during the edit.
    RecordRules::SetWriteStatements(update, QStringLiteral("SYS_COMPANY_TABLE"), columns,
                                    QStringLiteral("where COMPANY_ID = :OLD_COMPANY_ID"));
}

}  // namespace

// Builds the controls only; the query and tree handlers wait for FormCreate. Three fields,
// COMPANY_NAME, COMPANY_PHONE and NOTE, have an edit on both panels, bound to the same data
// source, so code that reads an edit's text has to pick the one on the panel in use.
TDeptForm::TDeptForm(QWidget* owner)
    : TTreeRecordForm(owner, QStringLiteral("SYS_COMPANY_TABLE"), QStringLiteral("COMPANY_ID")) {
    setObjectName(QStringLiteral("DeptForm"));
    setWindowTitle(QStringLiteral("公司部门资料录入编辑窗口"));
    resize(760, 460);

    auto* right = new QVBoxLayout;
    Body->addLayout(right, 1);
    PageControl = new QStackedWidget(Panel1);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    right->addWidget(PageControl, 1);

    Panel_Company = new QGroupBox(QStringLiteral("公司资料"), PageControl);
    Panel_Company->setObjectName(QStringLiteral("Panel_Company"));
    auto* company = new QGridLayout(Panel_Company);
    QXDBEdit4 = AddEdit(Panel_Company, company, 0, 0, "QXDBEdit4", "公司名称", "COMPANY_NAME", DS);
    QXDBEdit5 = AddEdit(Panel_Company, company, 1, 0, "QXDBEdit5", "邮编", "COMPANY_POSTCODE", DS);
    QXDBEdit6 = AddEdit(Panel_Company, company, 1, 1, "QXDBEdit6", "传真", "COMPANY_FAX", DS);
    QXDBEdit7 = AddEdit(Panel_Company, company, 2, 0, "QXDBEdit7", "电话", "COMPANY_PHONE", DS);
    QXDBEdit8 = AddEdit(Panel_Company, company, 2, 1, "QXDBEdit8", "单位地址", "COMPANY_ADDRESS", DS);
    QXDBEdit9 = AddEdit(Panel_Company, company, 3, 0, "QXDBEdit9", "E_MAIL", "COMPANY_EMAIL", DS);
    QXDBEdit10 = AddEdit(Panel_Company, company, 3, 1, "QXDBEdit10", "开户银行", "COMPANY_BANK", DS);
    QXDBEdit11 = AddEdit(Panel_Company, company, 4, 0, "QXDBEdit11", "公司帐号", "ACCOUNT_NUMBER", DS);
    QXDBEdit12 = AddEdit(Panel_Company, company, 5, 0, "QXDBEdit12", "备注", "NOTE", DS);
    // Name and note are placed a second time to span grid columns 1 to 3, the full width beside
    // their captions.
    company->addWidget(QXDBEdit4, 0, 1, 1, 3);
    company->addWidget(QXDBEdit12, 5, 1, 1, 3);
    // Row 6 lies below the last field row and takes the spare height, which keeps the fields
    // together at the top.
    company->setRowStretch(6, 1);
    PageControl->addWidget(Panel_Company);

    Panel_Dept = new QGroupBox(QStringLiteral("部门资料"), PageControl);
    Panel_Dept->setObjectName(QStringLiteral("Panel_Dept"));
    auto* dept = new QGridLayout(Panel_Dept);
    QXDBEdit3 = AddEdit(Panel_Dept, dept, 0, 0, "QXDBEdit3", "序号", "ORDER_ID", DS);
    QXDBEdit1 = AddEdit(Panel_Dept, dept, 1, 0, "QXDBEdit1", "部门名称", "COMPANY_NAME", DS);
    QXDBEdit2 = AddEdit(Panel_Dept, dept, 2, 0, "QXDBEdit2", "部门电话", "COMPANY_PHONE", DS);
    QXDBEdit17 = AddEdit(Panel_Dept, dept, 3, 0, "QXDBEdit17", "备注", "NOTE", DS);
    dept->setRowStretch(4, 1);
    PageControl->addWidget(Panel_Dept);

    // The audit strip sits outside PageControl, so it stays visible whichever panel is showing.
    auto* audit = new QFrame(Panel1);
    audit->setObjectName(QStringLiteral("Panel_Audit"));
    auto* auditGrid = new QGridLayout(audit);
    auditGrid->setContentsMargins(0, 0, 0, 0);
    QXDBEdit13 = AddEdit(audit, auditGrid, 0, 0, "QXDBEdit13", "修改人员", "EDIT_NAME", DS);
    QXDBEdit14 = AddEdit(audit, auditGrid, 0, 1, "QXDBEdit14", "修改日期", "EDIT_DATE", DS);
    QXDBEdit15 = AddEdit(audit, auditGrid, 0, 2, "QXDBEdit15", "建档人员", "CREATE_NAME", DS);
    QXDBEdit16 = AddEdit(audit, auditGrid, 0, 3, "QXDBEdit16", "建档日期", "CREATE_DATE", DS);
    for (TQXDBEdit* e : {QXDBEdit13, QXDBEdit14, QXDBEdit15, QXDBEdit16}) SetTag(e, SwitchTag::kFixed);
    right->addWidget(audit);

    // Clicking the node that is already current changes no selection, so the click has its own
    // handler to bring up the right panel.
    connect(QXTreeView, &QTreeWidget::itemClicked, this, [this] { RunGuarded(this, [&] { QXTreeViewClick(); }); });
}

// The three handlers capture this window, so they are cleared before its members go; a later state
// change of the query would otherwise call into a destroyed object.
TDeptForm::~TDeptForm() {
    // The query and the data source outlive this part of the window.
    Query->AfterInsert = nullptr;
    Query->AfterEdit = nullptr;
    DS->OnStateChange = nullptr;
}

void TDeptForm::FormCreate() {
    GroupCaption = QStringLiteral("基本数据录入编辑");
    ProgramCaption = QStringLiteral("公司部门资料录入编辑");
    TQXDForm::FormCreate();
    Query->SetTableName(QStringLiteral("SYS_COMPANY_TABLE"));
    SetStatements(UpdateSQL1);

    // The loop below runs to this size, so it has to match the number of entries in described, now
    // 16. A new field needs both changed.
    TFieldsDataArray fields(16);
    const TFieldsData described[] = {
        Described("ORDER_ID", "序号", "C", true),     Described("COMPANY_ID", "记录编号", "C", true),
        Described("COMPANY_NAME", "单位名称", "C", true), Described("COMPANY_ADDRESS", "单位地址"),
        Described("COMPANY_POSTCODE", "邮编"),          Described("COMPANY_PHONE", "电话"),
        Described("COMPANY_FAX", "传真"),               Described("COMPANY_EMAIL", "电子邮箱"),
        Described("ACCOUNT_NUMBER", "银行账号"),        Described("COMPANY_BANK", "开户银行"),
        Described("PRIOR_ID", "PRIOR_ID", "C", true),  Described("NOTE", "备注"),
        Described("CREATE_NAME", "建档人员"),           Described("CREATE_DATE", "建档日期", "D"),
        Described("EDIT_NAME", "修改人员"),             Described("EDIT_DATE", "修改日期", "D"),
    };
    for (int i = 0; i < fields.size(); ++i) fields[i] = described[i];
    Query->SetFieldsData(fields);

    const QString table = QStringLiteral("SYS_COMPANY_TABLE"), key = QStringLiteral("COMPANY_ID");
    TCheckDataArray checks(2);
    // The order number has to be unique only among the children of one parent: two departments
    // under "G001" cannot share a number, while departments under different parents can.
    // COMPANY_ID, in the second check, is unique across the table.
    checks[0] = RecordRules::Unique(table, key, {QStringLiteral("PRIOR_ID"), QStringLiteral("ORDER_ID")},
                                    QStringLiteral("序号重复"));
    checks[0].FocusControl = QXDBEdit3;
    checks[1] = RecordRules::Unique(table, key, {key}, QStringLiteral("纪录编号重复"));
    Query->SetCheckData(checks);

    Query->AfterInsert = [this](db::DataSet&) { QueryAfterInsert(); };
    Query->AfterEdit = [this](db::DataSet&) { QueryAfterEdit(); };
    DS->OnStateChange = [this](db::DataSource&) { DSStateChange(); };

    // Both tree handlers are assigned before Prepare, because its HookEvents call puts the tree's
    // own handlers in front of those it finds.
    QXTreeView->OnChange = [this](TQXTreeView*, QTreeWidgetItem* node) { QXTreeViewChange(node); };
    QXTreeView->OnExpanding = [this](TQXTreeView*, QTreeWidgetItem* node, bool&) { QXTreeViewExpanding(node); };
    // Holds the bare company name, which may be empty; only the caption given to the tree falls
    // back to the placeholder text.
    m_selected.Name = RunContext.Company;
    CompanyTree::Prepare(QXTreeView, m_selected.Id, CompanyTree::CompanyCaption());
    LoadTreeTop();
}

void TDeptForm::FormShow() {
    TQXDForm::FormShow();
    // Entry 3 is replaced below, so RecordInserts has to return at least four rules. Reordering
    // its result would put the ORDER_ID rule in the place of another one.
    TInsertDataArray inserts = RecordRules::RecordInserts(QStringLiteral("COMPANY_ID"), 1);
    // The condition names the parent of the next department (set by add).
    inserts[3] = RecordRules::Rule(QStringLiteral("ORDER_ID"), QStringLiteral("C"));
    Query->SetInsertData(inserts);
    Query->SetEditData(RecordRules::AuditEdits());
    QXTreeView->setFocus(Qt::OtherFocusReason);
}

void TDeptForm::FormActivate() { RunContext.HelpContext = 11; }

// ---- the selected node ---------------------------------------------------------

void TDeptForm::ShowPanelOfNode() { PageControl->setCurrentWidget(TopSelected() ? Panel_Company : Panel_Dept); }

// The inherited handler goes first, since the test and the choice of panel below depend on the
// selection in m_selected.
void TDeptForm::QXTreeViewChange(QTreeWidgetItem* node) {
    TTreeRecordForm::QXTreeViewChange(node);
    if (m_selected.Node) ShowPanelOfNode();
}

// The opened node is not needed here: the statements are the same for every node and end in an
// open "PRIOR_ID = " condition.
void TDeptForm::QXTreeViewExpanding(QTreeWidgetItem*) { CompanyTree::SetLoadingStatements(QXTreeView); }

void TDeptForm::QXTreeViewClick() { ShowPanelOfNode(); }

void TDeptForm::DSStateChange() {
    // While a row is added or edited the selection cannot move away from it.
    const bool editing = Query->Editing();
    Panel_Tree->setEnabled(!editing);
    // An insert can leave the wrong panel in front. Adding a department under the company shows
    // Panel_Dept while the top node is still selected; once the row is saved or cancelled, this
    // returns to Panel_Company.
    if (!editing) ShowPanelOfNode();
}

// Tells the two kinds of new row apart. In company mode on the top node it is the company's own
// missing row, which gets the fixed ids "G001" and "G002". Otherwise it is a department and its
// parent is the selected node, so adding with the company selected gives PRIOR_ID the company's
// id. The panel is set directly, because the selection alone would choose Panel_Company in that
// case too.
void TDeptForm::QueryAfterInsert() {
    if (m_companyMode && TopSelected()) {
        Query->FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(QString::fromLatin1(CompanyTree::kTopId));
        Query->FieldByName(QStringLiteral("PRIOR_ID"))->SetAsString(QString::fromLatin1(CompanyTree::kTopParentId));
        PageControl->setCurrentWidget(Panel_Company);
        QXDBEdit4->setFocus(Qt::OtherFocusReason);
        return;
    }
    Query->FieldByName(QStringLiteral("PRIOR_ID"))->SetAsString(m_selected.Id);
    PageControl->setCurrentWidget(Panel_Dept);
    QXDBEdit1->setFocus(Qt::OtherFocusReason);
}

void TDeptForm::QueryAfterEdit() {
    // In company mode button_editClick sets the focus itself, on the company name.
    if (!m_companyMode) QXDBEdit1->setFocus(Qt::OtherFocusReason);
}

// ---- commands ------------------------------------------------------------------

void TDeptForm::button_addClick() {
    // Both the parent condition for the order number and the cleared company mode have to be in
    // place before the inherited command inserts the row, as QueryAfterInsert reads m_companyMode.
    RequireNode();
    NumberWithinSelected();
    m_companyMode = false;
    TQXDForm::button_addClick();
}

// A department goes through the shared EditNodeRow. The company is handled here, because its row
// may not exist yet; m_companyMode is set before AppendRecord so that QueryAfterInsert writes the
// company's ids and not a department's parent.
void TDeptForm::button_editClick() {
    RequireNode();
    if (!TopSelected()) {
        m_companyMode = false;
        EditNodeRow();
        return;
    }
    m_companyMode = true;
    if (!Query->Active()) Abort();
    RefreshToday();
    // Without the company's own row, editing it writes it.
    if (Query->IsEmpty()) Query->AppendRecord();
    else Query->EditRecord();
    QXDBEdit4->setFocus(Qt::OtherFocusReason);
}

// An empty result means the row may be deleted; any other text is the reason for refusing.
// Subordinate departments are checked before employees, so a department with both reports the
// departments first.
QString TDeptForm::DeleteRefusal(const QString& id) const {
    auto count = [&id](const char* sql) {
        return QXFun::GetNumber(QString::fromLatin1(kDatabaseName), QString::fromLatin1(sql), {id});
    };
    // The table, not the tree: a department added from another seat counts.
    if (count("SELECT COUNT(COMPANY_ID) FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = ?") > 0)
        return QStringLiteral("请先删除该部门的下级部门");
    // Counting direct members is enough: a department with others below it has already been
    // refused above.
    if (count("SELECT COUNT(COMPANY_ID) FROM QX_EMPLOYEE_TABLE WHERE COMPANY_ID = ?") > 0)
        return QStringLiteral("有该部门的员工记录,该部门记录不能删除");
    return QString();
}

void TDeptForm::button_saveClick() {
    if (!Query->Active() || !Query->Editing()) {
        TQXDForm::button_saveClick();
        return;
    }
    // Taken before the save and kept, since it decides both which edit supplies the name and what
    // SaveNodeRow is told.
    const bool company = m_companyMode && TopSelected();
    QString name = QXDBEdit1->text();
    if (company) {
        name = QXDBEdit4->text();
        // Set for an edited company row as well as for a new one, so its ids are the fixed ones
        // after each save. The name is copied into the field so that the row and the name passed
        // to SaveNodeRow agree.
        Query->FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(QString::fromLatin1(CompanyTree::kTopId));
        Query->FieldByName(QStringLiteral("PRIOR_ID"))->SetAsString(QString::fromLatin1(CompanyTree::kTopParentId));
        Query->FieldByName(QStringLiteral("COMPANY_NAME"))->SetAsString(name);
    }
    // A failed save ends here, leaving the panel, the loaded record and RunContext.Company as they
    // were.
    if (!SaveNodeRow(name, !company)) return;
    ShowPanelOfNode();
    LoadNodeRecord();
    // The name is read after LoadNodeRecord, so the running program takes it from the reloaded
    // record.
    if (TopSelected()) {
        RunContext.Company = QXDBEdit4->text();
        PostMainCaption(RunContext.Company + QStringLiteral("dozarizi"));
    }
}

// ---- printing -------------------------------------------------------------------

void TDeptForm::AddNodePrintRows(const QString& indent, bool numbered, const QString& parentId,
                                 const TDeptPrintRow* first) {
    ::AddNodePrintRows(m_printRows, indent, numbered, parentId, first);
}

// Hands PrintTreeList two steps: one fills m_printRows and reports whether there is anything to
// print, the other opens the preview. Numbering is settled while the rows are built, the serial
// choice only when the preview is picked.
void TDeptForm::button_printClick() {
    PrintTreeList(
        [this](bool numbered) {
            // m_printRows keeps the rows of the last print, so without this they would appear
            // again in the new list.
            m_printRows.clear();
            if (TopSelected()) {
                AddNodePrintRows(QString(), numbered, m_selected.Id, nullptr);
            } else {
                // Without a loaded record the department still gets its own row, with the node's
                // name and blank phone and note.
                TDeptPrintRow own{m_selected.Name, QString(), QString()};
                if (Query->Active() && !Query->IsEmpty())
                    own = {Query->FieldByName(QStringLiteral("COMPANY_NAME"))->AsString(),
                           Query->FieldByName(QStringLiteral("COMPANY_PHONE"))->AsString(),
                           Query->FieldByName(QStringLiteral("NOTE"))->AsString()};
                // Departments under this one start with two spaces of indent, as its own row comes
                // first; under the company they start with none.
                AddNodePrintRows(QStringLiteral("  "), numbered, m_selected.Id, &own);
            }
            // False when the company is selected and has no departments, because its own row is
            // never added.
            return !m_printRows.empty();
        },
        [this](bool withSerial) {
            if (withSerial) RepDeptOrderPreview();
            else RepDeptPreview();
        });
}

// Both previews show m_printRows as it stands and do not rebuild it, so the rows have to be
// collected first. They differ only in the flag for the serial version.
void TDeptForm::RepDeptPreview() { RepDeptPrevForm(this, m_printRows, false, RunContext.Company)->ShowModal(); }

void TDeptForm::RepDeptOrderPreview() { RepDeptPrevForm(this, m_printRows, true, RunContext.Company)->ShowModal(); }
