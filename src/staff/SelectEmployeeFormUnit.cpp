/*
 * Lets the user pick an employee, or just a department, from a tree beside a list. A change in the
 * tree updates m_selected, and BuildList() turns that and the check box into a query whose rows
 * the grid shows through DS_Select. m_lastBuiltNode remembers the department last queried, so
 * showing the form again costs no new query. m_suspended holds back queries from the tree until
 * the form is first activated. Confirming sets only the modal result; the caller reads the choice
 * from the form.
 */
#include "SelectEmployeeFormUnit.h"

#include "CompanyTreeUnit.h"
#include "EmployeeFieldsUnit.h"

#include "core/DMUnit.h"
#include "core/QXDataSourceUnit.h"
#include "core/QXFun.h"
#include "core/QXQueryUnit.h"
#include "core/RunContext.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/trees/QXTreeViewUnit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The employees with their department's name, under the columns the
// register's filters name.
const char* const kSource =
    "SELECT COMPANY_ID,EMPLOYEE_ID,EMPLOYEE_NAME,COMPANY_NAME FROM (SELECT E.COMPANY_ID, E.EMPLOYEE_ID, "
    "E.EMPLOYEE_NAME, D.COMPANY_NAME FROM QX_EMPLOYEE_TABLE E LEFT JOIN SYS_COMPANY_TABLE D ON D.COMPANY_ID = "
    "E.COMPANY_ID) QX_EMPLOYEE_TABLE ";
// The leading space separates the clause from whatever condition text precedes it.
const char* const kOrder = " ORDER BY EMPLOYEE_ID";

TFieldsData Described(const QString& name, const QString& caption, const char* letter, bool required, bool visible,
                      const char* find = "") {
    TFieldsData d;
    d.FieldName = name;
    d.DisplayName = caption;
    d.FieldKind = QString::fromLatin1(letter);
    d.Required = required;
    d.Visible = visible;
    d.FindKind = QString::fromLatin1(find);
    return d;
}

// The fallbacks are Chinese literals, hence fromUtf8; the Latin-1 conversion used for the kind
// letters would garble them.
QString OrDefault(const QString& caption, const char* fallback) {
    return caption.isEmpty() ? QString::fromUtf8(fallback) : caption;
}

}  // namespace

TSelectEmployeeForm::TSelectEmployeeForm(QWidget* owner) : TForm(owner) {
    setObjectName(QStringLiteral("SelectEmployeeForm"));
    setWindowTitle(QStringLiteral("人员选择窗口"));
    setKeyPreview(true);
    CentreOnOwner = true;
    resize(720, 460);

    auto* layout = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    layout->addLayout(body, 1);
    QXTreeView = new TQXTreeView(this);
    QXTreeView->setObjectName(QStringLiteral("QXTreeView"));
    QXTreeView->setFixedWidth(220);
    body->addWidget(QXTreeView);
    Query_Select = new TQXQuery(this, this);
    Query_Select->setObjectName(QStringLiteral("Query_Select"));
    DS_Select = new TQXDataSource(this, this);
    DS_Select->setObjectName(QStringLiteral("DS_Select"));
    DS_Select->SetDataSet(Query_Select);
    DBGrid = new TQXNDBGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->SetDataSource(DS_Select);
    Query_Select->DBNGride = DBGrid;
    body->addWidget(DBGrid, 1);

    auto* bottom = new QHBoxLayout;
    layout->addLayout(bottom);
    CheckBox1 = new QCheckBox(QStringLiteral("不显示下级部门人员记录"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    bottom->addWidget(CheckBox1);
    bottom->addStretch(1);
    Button_OK = new QPushButton(QStringLiteral("确认[F3]"), this);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_OK->setDefault(true);
    Button_Cancel = new QPushButton(QStringLiteral("关闭[F12]"), this);
    Button_Cancel->setObjectName(QStringLiteral("Button_Cancel"));
    bottom->addWidget(Button_OK);
    bottom->addWidget(Button_Cancel);

    connect(Button_OK, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { Button_OKClick(); }); });
    connect(Button_Cancel, &QPushButton::clicked, this, [this] { Button_CancelClick(); });
    // Qt emits clicked for the user's action but not for setChecked(), so setting the box from
    // code does not rebuild the list.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { RunGuarded(this, [this] { CheckBox1Click(); }); });
    connect(DBGrid, &QAbstractItemView::doubleClicked, this,
            [this] { RunGuarded(this, [this] { DBGridDblClick(); }); });
}

// Called here and not left to the base destructor, where virtual calls would no longer reach this
// class's FormDestroy().
TSelectEmployeeForm::~TSelectEmployeeForm() { DoDestroy(); }

void TSelectEmployeeForm::FormCreate() {
    TFieldsDataArray fields(9);
    // The captions are the register's, as they were when the picker was made.
    fields[0] =
        Described(QStringLiteral("EMPLOYEE_ID"), OrDefault(RunContext.EmployeeIdCaption, "员工编号"), "C", true, true);
    fields[1] = Described(QStringLiteral("EMPLOYEE_NAME"), OrDefault(RunContext.EmployeeNameCaption, "员工姓名"), "C",
                          true, true, "T");
    fields[2] = Described(QStringLiteral("NOTE"), QStringLiteral("备注"), "C", false, true, "T");
    fields[3] = Described(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), "C", false, true);
    fields[4] = Described(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), "D", false, true);
    fields[5] = Described(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), "C", false, true);
    fields[6] = Described(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), "D", false, true);
    // Not visible: the id is carried for the row's department, while COMPANY_NAME below is the
    // column the user sees.
    fields[7] = Described(QStringLiteral("COMPANY_ID"), QStringLiteral("选择"), "C", true, false);
    fields[8] = Described(QStringLiteral("COMPANY_NAME"), QStringLiteral("任职部门"), "C", false, true);
    fields[8].Width = 32;
    // Query and grid get the same array, so a field added above is described to both.
    Query_Select->SetFieldsData(fields);
    DBGrid->SetFieldsData(fields);
    Query_Select->SetDatabaseName(QString::fromLatin1(kDatabaseName));
    const QColor browse = QXFun::ColorFromRef(RunContext.WindowColor);
    SetPaletteColor(QXTreeView, browse);
    SetPaletteColor(DBGrid, browse);

    QXTreeView->OnChange = [this](TQXTreeView*, QTreeWidgetItem* node) { QXTreeViewChange(node); };
    QXTreeView->OnExpanding = [this](TQXTreeView*, QTreeWidgetItem* node, bool&) { QXTreeViewExpanding(node); };
    // The selection starts on the top id, so BuildList() has a department to filter by even if the
    // tree turns out empty.
    m_selected.Id = QString::fromLatin1(CompanyTree::kTopId);
    m_selected.Name = RunContext.Company;
    CompanyTree::Prepare(QXTreeView, m_selected.Id, CompanyTree::CompanyCaption());
    DepartmentMode = false;
    m_suspended = true;
}

void TSelectEmployeeForm::FormShow() {
    // The tree is read at the first showing only.
    if (!m_treeLoaded) {
        m_treeLoaded = true;
        QXTreeView->LoadRoot();
        // Making the first node current can call QXTreeViewChange(). During the first showing
        // m_suspended is still set, so that only records the node, and the BuildList() below runs
        // the single query.
        if (QXTreeView->topLevelItemCount() > 0) QXTreeView->setCurrentItem(QXTreeView->topLevelItem(0));
    }
    BuildList();
    DBGrid->setFocus(Qt::OtherFocusReason);
}

void TSelectEmployeeForm::FormActivate() { m_suspended = false; }

void TSelectEmployeeForm::FormDestroy() { Query_Select->CloseQuery(); }

void TSelectEmployeeForm::FormKeyDown(int& key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_F3 || key == Qt::Key_Return || key == Qt::Key_Enter) {
        key = 0;
        // click() goes through the button's connection and so keeps the RunGuarded wrapper; a
        // direct call to Button_OKClick() would bypass it. Cancelling is not wrapped on its button
        // either.
        Button_OK->click();
    } else if (key == Qt::Key_F12 || key == Qt::Key_Escape) {
        key = 0;
        Button_CancelClick();
    }
}

void TSelectEmployeeForm::QXTreeViewChange(QTreeWidgetItem* node) {
    // When the node can't be taken the list is closed, so no employee of the former department can
    // be confirmed. The closed query also makes the next BuildList() read again, even for the same
    // department.
    if (!m_selected.Take(QXTreeView, node)) {
        Query_Select->CloseQuery();
        return;
    }
    if (!m_suspended) BuildList();
}

void TSelectEmployeeForm::QXTreeViewExpanding(QTreeWidgetItem*) { CompanyTree::SetLoadingStatements(QXTreeView); }

void TSelectEmployeeForm::BuildList() {
    // A list being edited is left alone, since rebuilding would close the query under the edit.
    if (Query_Select->Editing()) return;
    // Both conditions are needed: selecting A, then B, then A queries three times, while showing
    // the form again on A queries nothing. A query that failed to open is not active, so the same
    // department is tried again.
    if (Query_Select->Active() && m_selected.Id == m_lastBuiltNode) return;
    m_lastBuiltNode = m_selected.Id;
    const TSqlCondition filter = EmployeeFields::DepartmentFilter(m_selected.Id, CheckBox1->isChecked());
    const TSqlCondition statement =
        EmployeeFields::ListStatement(QString::fromLatin1(kSource), {}, filter, QString::fromLatin1(kOrder));
    // The old result is closed before text and parameters are replaced; the two come from one
    // statement and must be set together.
    Query_Select->CloseQuery();
    Query_Select->SetSQLText(statement.text);
    Query_Select->SetParams(statement.params);
    Query_Select->OpenQuery();
}

void TSelectEmployeeForm::CheckBox1Click() {
    // BuildList() compares only the department id, so without this a changed check box would leave
    // the old rows standing.
    m_lastBuiltNode.clear();
    BuildList();
}

void TSelectEmployeeForm::Button_OKClick() {
    // In department mode the list is not looked at, so a department without employees can be
    // confirmed. Otherwise an open list with at least one row is required.
    if (DepartmentMode) {
        if (!m_selected.Node) {
            QXFun::ShowPrompt(QStringLiteral("必须选择一个部门[节点]"));
            return;
        }
    } else if (!Query_Select->Active() || Query_Select->IsEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("必须选择一个人员记录"));
        return;
    }
    setModalResult(mrOk);
}

void TSelectEmployeeForm::Button_CancelClick() { setModalResult(mrCancel); }

void TSelectEmployeeForm::DBGridDblClick() { Button_OKClick(); }
