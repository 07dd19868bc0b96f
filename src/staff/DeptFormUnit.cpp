#include "DeptFormUnit.h"

#include "CompanyTreeUnit.h"
#include "StaffSchema.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "framework/ChoiceUnit.h"
#include "framework/MainCaptionUnit.h"
#include "framework/QXEditUnit.h"
#include "framework/QXTreeViewUnit.h"
#include "platform/Tag.h"
#include "reports/PrevFormUnit.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString kChooseNode = QStringLiteral("必须选择一个节点");
const QString kGone = QStringLiteral("该记录已被其它用户删除或在其它窗口被删除");

TQXDBEdit* AddEdit(QWidget* parent, QGridLayout* grid, int row, int column, const char* name, const char* caption,
                   const char* field, db::DataSource* source) {
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    auto* edit = new TQXDBEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDataSource(source);
    edit->setDataField(QString::fromLatin1(field));
    label->setBuddy(edit);
    grid->addWidget(label, row, column * 2, Qt::AlignRight);
    grid->addWidget(edit, row, column * 2 + 1);
    return edit;
}

TFieldsData Described(const char* name, const char* caption, const char* letter = "C", bool required = false) {
    TFieldsData d;
    d.FieldName = QString::fromLatin1(name);
    d.DisplayName = QString::fromUtf8(caption);
    d.FieldKind = QString::fromLatin1(letter);
    d.Required = required;
    d.Visible = true;
    return d;
}

TInsertData Rule(const char* field, const char* kind, const QString& value = QString(), int digits = 0) {
    TInsertData r;
    r.FieldName = QString::fromLatin1(field);
    r.DisplayName = r.FieldName;
    r.Kind = QString::fromLatin1(kind);
    r.Value = value;
    r.Digits = digits;
    return r;
}

const char* const kColumns[] = {"COMPANY_ID",    "PRIOR_ID",       "COMPANY_NAME",       "COMPANY_CARD",
                                "COMPANY_ADDRESS", "COMPANY_POSTCODE", "COMPANY_PHONE",    "COMPANY_FAX",
                                "COMPANY_EMAIL", "ACCOUNT_NUMBER", "COMPANY_BANK",       "COMPANY_TAX_NUMBER",
                                "COMPANY_PRINCIPAL", "ORDER_ID",   "NOTE",               "EDIT_NAME",
                                "EDIT_DATE",     "CREATE_NAME",    "CREATE_DATE"};

void SetStatements(db::UpdateSql* update) {
    QStringList sets, names, values;
    for (const char* c : kColumns) {
        const QString n = QString::fromLatin1(c);
        sets << n + QStringLiteral(" = :") + n;
        names << n;
        values << QLatin1Char(':') + n;
    }
    update->ModifySQL = {QStringLiteral("update SYS_COMPANY_TABLE set ") + sets.join(QStringLiteral(", ")),
                         QStringLiteral("where COMPANY_ID = :OLD_COMPANY_ID")};
    update->InsertSQL = {QStringLiteral("insert into SYS_COMPANY_TABLE (") + names.join(QStringLiteral(", ")) +
                             QLatin1Char(')'),
                         QStringLiteral("values (") + values.join(QStringLiteral(", ")) + QLatin1Char(')')};
    update->DeleteSQL = {QStringLiteral("delete from SYS_COMPANY_TABLE where COMPANY_ID = :OLD_COMPANY_ID")};
}

}  // namespace

TDeptForm::TDeptForm(QWidget* owner) : TQXDForm(owner) {
    setObjectName(QStringLiteral("DeptForm"));
    setWindowTitle(QStringLiteral("公司部门资料录入编辑窗口"));
    resize(760, 460);
    button_find->setVisible(false);

    auto* body = new QHBoxLayout(Panel1);
    body->setContentsMargins(2, 2, 2, 2);
    Panel_Tree = CompanyTree::AddTreePanel(Panel1, body, QXTreeView);

    auto* right = new QVBoxLayout;
    body->addLayout(right, 1);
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
    company->addWidget(QXDBEdit4, 0, 1, 1, 3);
    company->addWidget(QXDBEdit12, 5, 1, 1, 3);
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

    connect(QXTreeView, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* node) { RunGuarded(this, [&] { QXTreeViewCollapsing(node); }); });
    connect(QXTreeView, &QTreeWidget::itemClicked, this, [this] { RunGuarded(this, [&] { QXTreeViewClick(); }); });
}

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

    TCheckDataArray checks(2);
    checks[0].SelectText = QStringLiteral("SELECT COMPANY_ID FROM SYS_COMPANY_TABLE WHERE ");
    checks[0].TriggerField = QStringLiteral("ORDER_ID");
    checks[0].Fields[0] = {QStringLiteral("PRIOR_ID"), QStringLiteral("PRIOR_ID"), {}, {}, QStringLiteral("C")};
    checks[0].Fields[1] = {QStringLiteral("ORDER_ID"), QStringLiteral("ORDER_ID"), {}, {}, QStringLiteral("C")};
    checks[0].FailWhenFound = true;
    checks[0].Message = QStringLiteral("序号重复");
    checks[0].FocusControl = QXDBEdit3;
    checks[1].SelectText = QStringLiteral("SELECT COMPANY_ID FROM SYS_COMPANY_TABLE WHERE ");
    checks[1].TriggerField = QStringLiteral("COMPANY_ID");
    checks[1].Fields[0] = {QStringLiteral("COMPANY_ID"), QStringLiteral("COMPANY_ID"), {}, {}, QStringLiteral("C")};
    checks[1].FailWhenFound = true;
    checks[1].Message = QStringLiteral("纪录编号重复");
    Query->SetCheckData(checks);

    Query->AfterInsert = [this](db::DataSet&) { QueryAfterInsert(); };
    Query->AfterEdit = [this](db::DataSet&) { QueryAfterEdit(); };
    DS->OnStateChange = [this](db::DataSource&) { DSStateChange(); };

    QXTreeView->OnChange = [this](TQXTreeView*, QTreeWidgetItem* node) { QXTreeViewChange(node); };
    QXTreeView->OnExpanding = [this](TQXTreeView*, QTreeWidgetItem* node, bool&) { QXTreeViewExpanding(node); };
    m_orderText = QStringLiteral(" ORDER BY ORDER_ID");
    m_selected.Id = QString::fromLatin1(CompanyTree::kTopId);
    m_selected.Name = RunContext.Company;
    CompanyTree::Prepare(QXTreeView, m_selected.Id, CompanyTree::CompanyCaption());
    QXTreeView->LoadRoot();
    if (QXTreeView->topLevelItemCount() > 0) {
        QXTreeView->setCurrentItem(QXTreeView->topLevelItem(0));
        m_selected.Node = QXTreeView->currentItem();
        LoadNodeRecord();
    }
}

void TDeptForm::FormShow() {
    TQXDForm::FormShow();
    TInsertDataArray inserts(4);
    inserts[0] = Rule("COMPANY_ID", "T", QString(), 12);
    inserts[1] = Rule("CREATE_NAME", "A", RunContext.UserName);
    inserts[2] = Rule("CREATE_DATE", "A", RunContext.Today);
    // The condition names the parent of the next department (set by add).
    inserts[3] = Rule("ORDER_ID", "C");
    Query->SetInsertData(inserts);
    TEditDataArray edits(2);
    edits[0] = {QStringLiteral("EDIT_NAME"), QString(), RunContext.UserName};
    edits[1] = {QStringLiteral("EDIT_DATE"), QString(), RunContext.Today};
    Query->SetEditData(edits);
    QXTreeView->setFocus(Qt::OtherFocusReason);
}

void TDeptForm::FormActivate() { RunContext.HelpContext = 11; }

// ---- the selected node ---------------------------------------------------------

bool TDeptForm::TopSelected() const { return m_selected.Node && TQXTreeView::Level(m_selected.Node) == 0; }

void TDeptForm::ShowPanelOfNode() { PageControl->setCurrentWidget(TopSelected() ? Panel_Company : Panel_Dept); }

void TDeptForm::RequireNode() {
    if (m_selected.Node) return;
    QXFun::ShowPrompt(kChooseNode);
    Abort();
}

void TDeptForm::LoadNodeRecord() {
    if (Query->Editing()) return;
    if (Query->Active() && !Query->IsEmpty() &&
        Query->FieldByName(QStringLiteral("COMPANY_ID"))->AsString() == m_selected.Id)
        return;
    Query->CloseQuery();
    Query->SetSQLText(QStringLiteral("SELECT  *  FROM  SYS_COMPANY_TABLE WHERE COMPANY_ID = ?") + m_orderText);
    Query->SetParams({m_selected.Id});
    Query->OpenQuery();
}

void TDeptForm::QXTreeViewChange(QTreeWidgetItem* node) {
    if (!m_selected.Take(QXTreeView, node)) {
        Query->CloseQuery();
        return;
    }
    ShowPanelOfNode();
    LoadNodeRecord();
}

void TDeptForm::QXTreeViewExpanding(QTreeWidgetItem*) { CompanyTree::SetLoadingStatements(QXTreeView); }

void TDeptForm::QXTreeViewCollapsing(QTreeWidgetItem* node) {
    QXTreeView->SetImageIndex(node, TQXTreeView::ClosedFolder);
}

void TDeptForm::QXTreeViewClick() { ShowPanelOfNode(); }

void TDeptForm::DSStateChange() {
    // While a row is added or edited the selection cannot move away from it.
    const bool editing = Query->Editing();
    Panel_Tree->setEnabled(!editing);
    if (!editing) ShowPanelOfNode();
}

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
    if (!m_companyMode) QXDBEdit1->setFocus(Qt::OtherFocusReason);
}

// ---- commands ------------------------------------------------------------------

void TDeptForm::button_addClick() {
    RequireNode();
    TInsertDataArray rules = Query->InsertData();
    for (TInsertData& r : rules)
        if (r.FieldName == u"ORDER_ID") r.Condition = {QStringLiteral("PRIOR_ID = ?"), {m_selected.Id}};
    m_companyMode = false;
    TQXDForm::button_addClick();
}

void TDeptForm::button_editClick() {
    RequireNode();
    if (!TopSelected()) {
        m_companyMode = false;
        if (Query->Active() && Query->IsEmpty()) {
            QXFun::ShowPrompt(kGone);
            return;
        }
        TQXDForm::button_editClick();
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

QString TDeptForm::DeleteRefusal(const QString& id) const {
    auto count = [&id](const char* sql) {
        return QXFun::GetNumber(QString::fromLatin1(kDatabaseName), QString::fromLatin1(sql), {id});
    };
    // The table, not the tree: a department added from another seat counts.
    if (count("SELECT COUNT(COMPANY_ID) FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = ?") > 0)
        return QStringLiteral("请先删除该部门的下级部门");
    if (count("SELECT COUNT(COMPANY_ID) FROM QX_EMPLOYEE_TABLE WHERE COMPANY_ID = ?") > 0)
        return QStringLiteral("有该部门的员工记录,该部门记录不能删除");
    return QString();
}

void TDeptForm::button_deleteClick() {
    RequireNode();
    if (TopSelected()) {
        QXFun::ShowPrompt(QStringLiteral("根节点不能删除"));
        return;
    }
    if (!Query->Active()) Abort();
    QTreeWidgetItem* node = m_selected.Node;
    if (Query->IsEmpty()) {
        QXFun::ShowPrompt(kGone);
        QXTreeView->DeleteNode(node, true);
        return;
    }
    const QString id = m_selected.Id;
    QString refusal = DeleteRefusal(id);
    if (!refusal.isEmpty()) {
        QXFun::ShowPrompt(refusal);
        return;
    }
    if (!DS->RightDelete) {
        QXFun::ShowPrompt(QStringLiteral("您没有该项操作的权限"));
        Abort();
    }
    // Asked before the write lock is taken; the counts are taken again
    // with the delete, in one transaction, so nothing added meanwhile is
    // orphaned.
    if (!QXFun::AskYesNo(QStringLiteral("请确认是否删除"))) return;
    {
        db::Transaction t(StaffDatabase());
        refusal = DeleteRefusal(id);
        if (refusal.isEmpty()) {
            Query->SkipDeleteQuestion = true;
            try {
                Query->DeleteRecord();
            } catch (...) {
                Query->SkipDeleteQuestion = false;
                throw;
            }
            t.commit();
        }
    }
    if (!refusal.isEmpty()) {
        QXFun::ShowPrompt(refusal);
        return;
    }
    // The tree's new selection loads its row.
    QXTreeView->DeleteNode(node, true);
}

void TDeptForm::button_saveClick() {
    if (!Query->Active() || !Query->Editing()) {
        TQXDForm::button_saveClick();
        return;
    }
    const bool adding = Query->State() == db::DataSetState::Insert;
    const bool company = m_companyMode && TopSelected();
    QString name = QXDBEdit1->text();
    if (company) {
        name = QXDBEdit4->text();
        Query->FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(QString::fromLatin1(CompanyTree::kTopId));
        Query->FieldByName(QStringLiteral("PRIOR_ID"))->SetAsString(QString::fromLatin1(CompanyTree::kTopParentId));
        Query->FieldByName(QStringLiteral("COMPANY_NAME"))->SetAsString(name);
    }
    TQXDForm::button_saveClick();
    if (Query->Editing()) return;
    const QString id = Query->FieldByName(QStringLiteral("COMPANY_ID"))->AsString();
    LoadNodeRecord();
    if (adding && !company) {
        // Under a node never opened the department shows when it is opened.
        if (TQXTreeView::NotLoaded(m_selected.Node)) return;
        QXTreeView->AddNode(m_selected.Node, name, id);
    } else if (id == m_selected.Id) {
        m_selected.Node->setText(0, name);
        QXTreeView->SetNodeName(m_selected.Node, name);
        m_selected.Name = name;
    } else {
        QXTreeView->RenameNodeById(id, name);
    }
    ShowPanelOfNode();
    LoadNodeRecord();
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

void TDeptForm::button_printClick() {
    Query->PrintRecords([this] {
        if (!m_selected.Node) return;
        const int choice = ChooseQueryOf2(QStringLiteral("不打印序号"), QStringLiteral("打印序号"),
                                          QStringLiteral("打印选择窗口"));
        if (choice == 0) return;
        m_printRows.clear();
        // "不打印序号" numbers the names; "打印序号" adds the serial column.
        const bool numbered = choice == 1;
        if (TopSelected()) {
            AddNodePrintRows(QString(), numbered, m_selected.Id, nullptr);
        } else {
            TDeptPrintRow own{m_selected.Name, QString(), QString()};
            if (Query->Active() && !Query->IsEmpty())
                own = {Query->FieldByName(QStringLiteral("COMPANY_NAME"))->AsString(),
                       Query->FieldByName(QStringLiteral("COMPANY_PHONE"))->AsString(),
                       Query->FieldByName(QStringLiteral("NOTE"))->AsString()};
            AddNodePrintRows(QStringLiteral("  "), numbered, m_selected.Id, &own);
        }
        if (choice == 1) {
            RepDeptPreview();
            return;
        }
        if (m_printRows.empty()) {
            QXFun::ShowPrompt(QStringLiteral("没有数据，不能打印"));
            return;
        }
        RepDeptOrderPreview();
    });
}

void TDeptForm::RepDeptPreview() { RepDeptPrevForm(this, m_printRows, false, RunContext.Company)->ShowModal(); }

void TDeptForm::RepDeptOrderPreview() { RepDeptPrevForm(this, m_printRows, true, RunContext.Company)->ShowModal(); }
