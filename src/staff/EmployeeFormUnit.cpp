#include "EmployeeFormUnit.h"

#include "CompanyTreeUnit.h"
#include "StaffSchema.h"
#include "StaffServices.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/SettingTablesUnit.h"
#include "framework/ChoiceUnit.h"
#include "framework/FindFormDialogUnit.h"
#include "framework/PickListUnit.h"
#include "framework/QXNDBGridUnit.h"
#include "framework/QXTreeViewUnit.h"
#include "platform/FailureReason.h"
#include "reports/PrintTableRequest.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

using namespace EmployeeFields;

namespace {

const QString kConditionHead = QStringLiteral("查找条件：");
constexpr int kLabelWidth = 782;
constexpr int kButtonWidth = 137;

TInsertData Rule(const char* field, const char* kind, const QString& value = QString(), int digits = 0) {
    TInsertData r;
    r.FieldName = QString::fromLatin1(field);
    r.DisplayName = r.FieldName;
    r.Kind = QString::fromLatin1(kind);
    r.Value = value;
    r.Digits = digits;
    return r;
}

TCheckData Unique(const char* column, const char* message) {
    TCheckData c;
    c.SelectText = QStringLiteral("SELECT %1 FROM QX_EMPLOYEE_TABLE WHERE ").arg(QLatin1String(column));
    c.TriggerField = QString::fromLatin1(column);
    c.Fields[0].FieldName = c.Fields[0].ColumnName = QString::fromLatin1(column);
    c.Fields[0].FieldKind = QStringLiteral("C");
    c.FailWhenFound = true;
    c.Message = QString::fromUtf8(message);
    return c;
}

// Hands a widget's events to a function before the widget has them.
class TEventHook : public QObject {
public:
    TEventHook(QObject* watched, std::function<void(QEvent*)> handler)
        : QObject(watched), m_handler(std::move(handler)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        m_handler(event);
        return false;
    }

private:
    std::function<void(QEvent*)> m_handler;
};

// The update statements write every stored column and find the row by its
// old department, record identifier and number.
void SetStatements(db::UpdateSql* update, const QStringList& columns) {
    QStringList sets, values;
    for (const QString& c : columns) {
        sets << c + QStringLiteral(" = :") + c;
        values << QLatin1Char(':') + c;
    }
    const QString key = QStringLiteral("where COMPANY_ID = :OLD_COMPANY_ID AND EMPLOYEE_RECORD_ID = "
                                       ":OLD_EMPLOYEE_RECORD_ID AND EMPLOYEE_ID = :OLD_EMPLOYEE_ID");
    update->ModifySQL = {QStringLiteral("update QX_EMPLOYEE_TABLE set ") + sets.join(QStringLiteral(", ")), key};
    update->InsertSQL = {QStringLiteral("insert into QX_EMPLOYEE_TABLE (") + columns.join(QStringLiteral(", ")) +
                             QLatin1Char(')'),
                         QStringLiteral("values (") + values.join(QStringLiteral(", ")) + QLatin1Char(')')};
    update->DeleteSQL = {QStringLiteral("delete from QX_EMPLOYEE_TABLE ") + key};
}

}  // namespace

TEmployeeForm::TEmployeeForm(QWidget* owner) : TQXDForm(owner) {
    setObjectName(QStringLiteral("EmployeeForm"));
    setWindowTitle(QStringLiteral("员工资料录入编辑窗口"));
    button_save->setVisible(false);
    button_cancel->setVisible(false);
    for (QAction* a : {button_First, button_Prior, button_next, button_Last}) a->setVisible(true);
    Button_Other->setText(QStringLiteral("设 置"));
    Button_Other->setVisible(true);
    button_check->setText(QStringLiteral("移动"));

    auto* body = new QHBoxLayout(Panel1);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(2);
    Panel_Tree = CompanyTree::AddTreePanel(Panel1, body, QXTreeView);

    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    body->addLayout(right, 1);
    Label_Condition = new QLabel(kConditionHead, Panel1);
    Label_Condition->setObjectName(QStringLiteral("Label_Condition"));
    Label_Condition->setAlignment(Qt::AlignCenter);
    right->addWidget(Label_Condition, 0, Qt::AlignHCenter);

    Panel_Grid = new QStackedWidget(Panel1);
    Panel_Grid->setObjectName(QStringLiteral("Panel_Grid"));
    DBGrid1 = new TQXNDBGrid(Panel_Grid);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DS);
    Query->DBNGride = DBGrid1;
    Panel_Wait = new QLabel(QStringLiteral("正在处理数据......"), Panel_Grid);
    Panel_Wait->setObjectName(QStringLiteral("Panel_Wait"));
    Panel_Wait->setAlignment(Qt::AlignCenter);
    Panel_Grid->addWidget(DBGrid1);
    Panel_Grid->addWidget(Panel_Wait);
    Panel_Grid->setCurrentWidget(DBGrid1);
    right->addWidget(Panel_Grid, 1);

    Panel6 = new QFrame(Panel1);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setFixedHeight(22);
    Panel7 = new QFrame(Panel6);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    Panel7->setFixedSize(2 * kButtonWidth, 22);
    SpeedButton3 = new QPushButton(QStringLiteral("相关图片资料"), Panel7);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setGeometry(0, 0, kButtonWidth, 22);
    SpeedButton2 = new QPushButton(QStringLiteral("相关电子文档资料"), Panel7);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setGeometry(kButtonWidth, 0, kButtonWidth, 22);
    right->addWidget(Panel6);
    m_hooks << new TEventHook(Panel6, [this](QEvent* e) {
        if (e->type() == QEvent::Resize) Panel6Resize();
    });
    m_hooks << new TEventHook(DBGrid1->viewport(), [this](QEvent* e) {
        if (e->type() == QEvent::MouseButtonPress)
            RunGuarded(this, [&] { DBGrid1MouseDown(static_cast<QMouseEvent*>(e)->button()); });
    });

    QyFieldName = new db::DataSet(this);
    QyFieldName->setObjectName(QStringLiteral("QyFieldName"));
    QyFieldName->SetDatabaseName(QString::fromLatin1(kDatabaseName));
    QyFieldName->SetCachedUpdates(true);
    FindFormDialog = new TFindFormDialog(this);
    // The commands on employees, their documents and pictures and the
    // configuration stay out of the data source's switching: they are
    // present but not offered yet.
    DS->ButtonAdd = nullptr;
    DS->ButtonEdit = nullptr;
    DS->ButtonDelete = nullptr;
    DS->ButtonCheck = nullptr;
    DS->ButtonOther = nullptr;
}

TEmployeeForm::~TEmployeeForm() {
    // The hooks call into this window, which is going.
    qDeleteAll(m_hooks);
}

void TEmployeeForm::FormCreate() {
    const int width = RunContext.MainClientWidth > 0 ? RunContext.MainClientWidth - 10 : 1014;
    const int height = RunContext.MainClientHeight > 0 ? RunContext.MainClientHeight - 35 : 700;
    setFixedSize(width, height);
    GroupCaption = QStringLiteral("基本数据录入编辑");
    ProgramCaption = QStringLiteral("公司员工资料录入编辑");
    TQXDForm::FormCreate();
    Query->SetTableName(QString::fromLatin1(kTable));

    DBGrid1->FormName = QStringLiteral("EmployeeForm");
    DBGrid1->LayoutTable = QStringLiteral("SYS_EMPLOYEE_DBGRID_TABLE");
    DBGrid1->DataBaseName = QString::fromLatin1(kDatabaseName);
    DBGrid1->UserId = RunContext.UserId;

    TCheckDataArray checks(2);
    checks[0] = Unique("EMPLOYEE_ID", "员工编号重复");
    checks[1] = Unique("EMPLOYEE_RECORD_ID", "纪录编号重复");
    Query->SetCheckData(checks);

    // The table's own columns decide what a configuration row may name.
    {
        auto columns = QXFun::OpenSql(QString::fromLatin1(kDatabaseName),
                                      QStringLiteral("SELECT * FROM QX_EMPLOYEE_TABLE LIMIT 0"));
        for (db::Field* f : columns->FieldList()) m_tableColumns << f->FieldName();
    }
    SetStatements(UpdateSQL1, m_tableColumns);

    QyFieldName->SetSQLText(QStringLiteral("SELECT  *  FROM  SYS_EMPLOYEE_FIELD_TABLE ORDER BY FIELD_ORDER"));
    QyFieldName->Open();
    if (QyFieldName->IsEmpty()) {
        QyFieldName->Close();
        SeedFieldTable();
        QyFieldName->Open();
    }

    m_conditionText = kConditionHead;
    FindFormDialog->Caption = QStringLiteral("员工资料");
    // Offers the all-data choice.
    FindFormDialog->AllDataSQL = QStringLiteral("SELECT * FROM QX_EMPLOYEE_TABLE");
    FindFormDialog->Color = QXFun::ColorFromRef(RunContext.WindowColor);
    FindFormDialog->ColorNotOnFocus = QXFun::ColorFromRef(RunContext.EditColor);
    FindFormDialog->ColorOnFocus = QXFun::ColorFromRef(RunContext.FocusColor);
    FindFormDialog->PopupWindow = [this](QString& value, TSqlCondition& id, QString& fieldName) {
        FindFormDialogPopupWindow(value, id, fieldName);
    };
    m_autoNumber = IsSettingOn(QString::fromUtf8(kEmployeeNumberingKey));
    OrderQueryFields();
    SetupFixedColumns();

    QXTreeView->OnChange = [this](TQXTreeView*, QTreeWidgetItem* node) { QXTreeViewChange(node); };
    QXTreeView->OnExpanding = [this](TQXTreeView*, QTreeWidgetItem* node, bool&) { QXTreeViewExpanding(node); };
    m_selected.Id = QString::fromLatin1(CompanyTree::kTopId);
    CompanyTree::Prepare(QXTreeView, m_selected.Id, CompanyTree::CompanyCaption());
    QXTreeView->LoadRoot();
    if (QXTreeView->topLevelItemCount() > 0) QXTreeView->setCurrentItem(QXTreeView->topLevelItem(0));
    BuildQuery();
}

void TEmployeeForm::FormShow() {
    TQXDForm::FormShow();
    TInsertDataArray inserts(m_autoNumber ? 5 : 4);
    inserts[0] = Rule("EMPLOYEE_RECORD_ID", "T", QString(), 12);
    inserts[1] = Rule("CREATE_NAME", "A", RunContext.UserName);
    inserts[2] = Rule("CREATE_DATE", "A", RunContext.Today);
    inserts[3] = Rule("EMPLOYEE_ORDER_ID", "C", QString(), 5);
    if (m_autoNumber) inserts[4] = Rule("EMPLOYEE_ID", "C", QString(), 5);
    Query->SetInsertData(inserts);
    TEditDataArray edits(2);
    edits[0] = {QStringLiteral("EDIT_NAME"), QString(), RunContext.UserName};
    edits[1] = {QStringLiteral("EDIT_DATE"), QString(), RunContext.Today};
    Query->SetEditData(edits);
    Button_Other->setVisible(RunContext.IsAdministrator);
    DisableLaterCommands();
}

void TEmployeeForm::DisableLaterCommands() {
    for (QAction* a : {button_add, button_edit, button_delete, button_check, Button_Other})
        a->setEnabled(false);
    SpeedButton2->setEnabled(false);
    SpeedButton3->setEnabled(false);
}

void TEmployeeForm::FormActivate() { RunContext.HelpContext = 19; }

// ---- configuration -----------------------------------------------------------

void TEmployeeForm::SeedFieldTable() {
    db::Database& database = StaffDatabase();
    const QString insert = QStringLiteral(
        "INSERT INTO SYS_EMPLOYEE_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_WIDTH, "
        "FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    auto orNull = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    try {
        // All rows or none: a half-written configuration would never be
        // seeded again.
        db::Transaction t(database);
        QSqlDatabase connection = database.Connection();
        for (const TFieldRow& r : SeedRows())
            db::ExecBound(connection, insert,
                          {r.FieldName, r.DisplayName, r.Type, r.Width, r.DisplayWidth.toInt(), r.FindType,
                           orNull(r.OrderType), r.Order});
        t.commit();
    } catch (const db::EDBEngineError& e) {
        QXFun::ShowPrompt(FailureReason::With(QStringLiteral("数据保存过程发生错误"), e.Reason()));
        Abort();
    }
}

QList<TFieldRow> TEmployeeForm::FieldRows() const {
    QList<TFieldRow> rows;
    auto text = [this](const char* name) { return QyFieldName->FieldByName(QString::fromLatin1(name))->AsString(); };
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
    m_source = ListSource(m_columns.SelectColumns);
}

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

void TEmployeeForm::StoreFieldCaption(const QString& column, const QString& caption) {
    if (column == u"EMPLOYEE_ID") RunContext.EmployeeIdCaption = caption;
    else if (column == u"EMPLOYEE_NAME") RunContext.EmployeeNameCaption = caption;
    else if (column.startsWith(QLatin1String("EMPLOYEE_TEXT_FIELD")))
        StaffCaptions::SetTextCaption(column.mid(19).toInt(), caption);
}

// ---- printing ------------------------------------------------------------------

void TEmployeeForm::button_printClick() {
    Query->PrintRecords([this] {
        TPrintTableRequest r;
        r.PrintIndex = m_printRequest.PrintIndex;
        r.NewTemplateCaption = m_printRequest.NewTemplateCaption;
        r.NewTemplateType = 1;
        r.PrintFieldsM = TPrintFieldsArray(static_cast<int>(m_printRequest.PrintFieldsM.size()));
        for (int i = 0; i < r.PrintFieldsM.size(); ++i) {
            const TPrintField& f = m_printRequest.PrintFieldsM[i];
            r.PrintFieldsM[i] = {f.FieldName, f.DisplayName, f.DataSetName, f.Master, f.Detail};
        }
        // "M,EmployeeForm.Query": the run-time asks for the dataset by the
        // name after the comma.
        r.MasterDataSet = m_printRequest.SetData.value(0);
        r.MasterQuery = Query;
        r.DataSets = {{r.MasterDataSet.section(QLatin1Char(','), 1), Query}};
        r.ExcelEnabled = true;
        r.ExcelDataSet = Query;
        r.ExcelReportName = m_printRequest.ExportName;
        r.ExcelSerial = m_printRequest.ExportSerial;
        r.ExcelColumns = m_printRequest.ExcelColumns;
        ShowPrintTableChooser(this, r);
    });
}

// ---- the list ------------------------------------------------------------------

void TEmployeeForm::ShowConditionLabel() {
    Label_Condition->setFixedWidth(kLabelWidth);
    Label_Condition->setAlignment(Qt::AlignCenter);
    Label_Condition->setText(m_conditionText);
}

void TEmployeeForm::BuildQuery() {
    // The label is shown whatever happens to the statement.
    struct Label {
        TEmployeeForm* form;
        ~Label() { form->ShowConditionLabel(); }
    } label{this};
    if (Query->Active() && m_selected.Id == m_lastBuiltNode) return;
    const TSqlCondition filter = DepartmentFilter(m_selected.Id);
    m_lastBuiltNode = m_selected.Id;
    if (m_sortText.isEmpty() && !m_columns.SortCaptions.isEmpty())
        m_sortText = ChooseSortOrder(m_columns.SortCaptions, m_columns.SortTerms, QString(), QStringLiteral("排序方式选择"));
    if (m_sortText.isEmpty()) m_sortText = QString::fromLatin1(kDefaultOrder);
    const TSqlCondition statement = ListStatement(m_source, m_search, filter, m_sortText);
    Query->CloseQuery();
    Query->SetSQLText(statement.text);
    Query->SetParams(statement.params);
    Query->DisableControls();
    try {
        Query->OpenQuery();
    } catch (...) {
        Query->EnableControls();
        throw;
    }
    Query->EnableControls();
}

void TEmployeeForm::QXTreeViewChange(QTreeWidgetItem* node) {
    if (!m_selected.Take(QXTreeView, node)) {
        Query->CloseQuery();
        return;
    }
    BuildQuery();
}

void TEmployeeForm::QXTreeViewExpanding(QTreeWidgetItem*) { CompanyTree::SetLoadingStatements(QXTreeView); }

void TEmployeeForm::button_findClick() {
    if (!FindFormDialog->Execute()) return;
    m_search = FindFormDialog->GetAllData() ? TSqlCondition() : FindFormDialog->GetCondition();
    m_conditionText = kConditionHead + FindFormDialog->GetConditionText();
    // A search asks for the order again.
    m_lastBuiltNode.clear();
    m_sortText.clear();
    BuildQuery();
}

void TEmployeeForm::FindFormDialogPopupWindow(QString& value, TSqlCondition& id, QString& fieldName) {
    if (!fieldName.startsWith(QLatin1String("EMPLOYEE_TEXT_FIELD"))) return;
    bool ok = false;
    const int n = fieldName.mid(19).toInt(&ok);
    if (!ok || n < 1 || n > kTextFieldCount) return;
    QXFun::SelectTextField(TTextFieldKind::Employee, n, value, id, StaffCaptions::TextCaption(n));
}

void TEmployeeForm::DBGrid1MouseDown(Qt::MouseButton button) {
    if (button == Qt::RightButton) DBGrid1->RestoreUserDefaults();
}

void TEmployeeForm::Panel6Resize() {
    Panel7->move(static_cast<int>(std::lround((Panel6->width() - Panel7->width()) / 2.0)), 0);
}
