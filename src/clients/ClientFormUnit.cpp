#include "ClientFormUnit.h"

#include "ClientDelete.h"
#include "ClientQueryUnit.h"
#include "ClientRegionTreeUnit.h"

#include "core/DMUnit.h"
#include "core/PickListTables.h"
#include "core/QXFun.h"
#include "core/RecordRulesUnit.h"
#include "core/SettingTablesUnit.h"
#include "framework/ConfiguredListUnit.h"
#include "framework/FindFormDialogUnit.h"
#include "framework/PickListUnit.h"
#include "framework/QXNDBGridUnit.h"
#include "framework/QXTreeViewUnit.h"
#include "staff/StaffServices.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QLayout>
#include <QPushButton>

using namespace ClientList;

namespace {

const QString kNumberingKey = QStringLiteral("客户资料编号");
constexpr int kButtonWidth = 120;
// Light pink, RGB(255, 215, 215): the rows of clients who still owe money.
const QColor kOwingColour(255, 215, 215);

QString TitleOr(const QString& title, const char* fallback) {
    return title.isEmpty() ? QString::fromUtf8(fallback) : title;
}

}  // namespace

TClientForm::TClientForm(QWidget* owner)
    : TConfiguredListForm(owner,
                          {{QStringLiteral("SpeedButton1"), QStringLiteral("相关电子文档资料")},
                           {QStringLiteral("SpeedButton2"), QStringLiteral("客户购买商品资料")},
                           {QStringLiteral("SpeedButton3"), QStringLiteral("客户付款资料")},
                           {QStringLiteral("SpeedButton5"), QStringLiteral("客户礼品赠送")},
                           {QStringLiteral("SpeedButton6"), QString()},
                           {QStringLiteral("SpeedButton7"), QString()},
                           {QStringLiteral("SpeedButton8"), QStringLiteral("事务提醒资料")}},
                          kButtonWidth, 24) {
    setObjectName(QStringLiteral("ClientForm"));
    setWindowTitle(QStringLiteral("客户资料录入编辑窗口"));
    button_save->setText(QStringLiteral("批处理"));
    button_cancel->setText(QStringLiteral("移动"));
    for (QAction* a : {button_First, button_Prior, button_next, button_Last}) a->setVisible(true);
    Button_Other->setText(QStringLiteral("设 置"));
    Button_Other->setVisible(true);
    button_check->setVisible(false);
    QPushButton** strip[] = {&SpeedButton1, &SpeedButton2, &SpeedButton3, &SpeedButton5,
                             &SpeedButton6, &SpeedButton7, &SpeedButton8};
    for (int i = 0; i < int(std::size(strip)); ++i) *strip[i] = StripButtons()[i];

    SpeedButton4 = new QPushButton(QStringLiteral("客户区域录入编辑"), Panel_Tree);
    SpeedButton4->setObjectName(QStringLiteral("SpeedButton4"));
    Panel_Tree->layout()->addWidget(SpeedButton4);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const struct {
        const char* name;
        const char* caption;
    } items[] = {{"MenuItem1", "增加客户区域"}, {"MenuItem20", "修改客户区域"}, {"MenuItem3", "删除客户区域"}};
    for (const auto& i : items) PopupMenu1->addAction(QString::fromUtf8(i.caption))->setObjectName(QLatin1String(i.name));

    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->OnApplyCellAttr = [this](TQXNDBGrid*, db::Field*, QPainter* canvas, TGridDrawState state) {
        DBGrid1ApplyCellAttr(canvas, state);
    };
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { RunGuarded(this, [this] { DBGrid1DblClick(); }); });
    QyClientRegion = new TQXQuery(this, this);
    QyClientRegion->setObjectName(QStringLiteral("QyClientRegion"));
    // The region menu, the batch and move commands, the settings and the
    // print button stay out of the data source's switching: they are
    // present but not offered yet.
    DS->ButtonSave = nullptr;
    DS->ButtonCancel = nullptr;
    DS->ButtonCheck = nullptr;
    DS->ButtonOther = nullptr;
    DS->ButtonPrint = nullptr;
}

TClientForm::~TClientForm() {
    Query->BeforePost = nullptr;
    Query->BeforeDelete = nullptr;
}

void TClientForm::FormCreate() {
    const int width = RunContext.MainClientWidth > 0 ? RunContext.MainClientWidth - 10 : 1014;
    const int height = RunContext.MainClientHeight > 0 ? RunContext.MainClientHeight - 35 : 700;
    setFixedSize(width, height);
    GroupCaption = QStringLiteral("客户服务管理");
    ProgramCaption = QStringLiteral("客户资料录入编辑");
    TQXDForm::FormCreate();
    SetClientStatements(Query, UpdateSQL1);
    Query->BeforePost = [this](db::DataSet&) { QueryBeforePost(); };
    Query->BeforeDelete = ClientDelete::BeforeClientRowDelete;
    PrepareRegionQuery();
    SpeedButton6->setText(TitleOr(RunContext.SecondKindTitle, "客户投诉") + QStringLiteral("资料"));
    SpeedButton7->setText(TitleOr(RunContext.FirstKindTitle, "客户回访") + QStringLiteral("资料"));

    DBGrid1->FormName = QStringLiteral("ClientForm");
    DBGrid1->LayoutTable = QStringLiteral("SYS_CLIENT_DBGRID_TABLE");
    DBGrid1->DataBaseName = QString::fromLatin1(kDatabaseName);
    DBGrid1->UserId = RunContext.UserId;

    const QString table = QString::fromLatin1(kTable);
    TCheckDataArray checks(3);
    checks[0] = RecordRules::Unique(table, QStringLiteral("CLIENT_ID"), {QStringLiteral("CLIENT_ID")},
                                    QStringLiteral("客户编号重复"));
    checks[1] = RecordRules::Unique(table, QStringLiteral("CLIENT_NAME"), {QStringLiteral("CLIENT_NAME")},
                                    QStringLiteral("客户名称重复,是否保存"));
    checks[1].AskUser = true;
    checks[2] = RecordRules::Unique(table, QStringLiteral("CLIENT_RECORD_ID"), {QStringLiteral("CLIENT_RECORD_ID")},
                                    QStringLiteral("纪录编号重复"));
    Query->SetCheckData(checks);
    // The tree's first selection builds no list; the show builds it.
    m_suspended = true;

    // The table's own columns decide what a configuration row may name.
    m_tableColumns = RecordRules::TableColumns(QString::fromLatin1(kDatabaseName), table);
    OpenFieldTable(QStringLiteral("SELECT  *  FROM  SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_ORDER"), [] {
        SeedOrAbort([] { ClientFields::SeedDefaultRows(QString::fromLatin1(kDatabaseName)); });
    });
    PrepareFindDialog(QStringLiteral("客户资料"), QStringLiteral("SELECT * FROM QX_CLIENT_TABLE"));
    m_autoNumber = IsSettingOn(kNumberingKey);
    OrderQueryFields();
    SetupFixedColumns();

    QXTreeView->OnChange = [this](TQXTreeView*, QTreeWidgetItem* node) { QXTreeViewChange(node); };
    QXTreeView->OnExpanding = [this](TQXTreeView*, QTreeWidgetItem* node, bool&) { QXTreeViewExpanding(node); };
    ClientRegionTree::Prepare(QXTreeView);
}

void TClientForm::PrepareRegionQuery() {
    QyClientRegion->SetStatusEditValue(QStringLiteral("未审核"));
    QyClientRegion->SetDatabaseName(QString::fromLatin1(kDatabaseName));
    QyClientRegion->SetTableName(QStringLiteral("QX_CLIENT_REGION_TABLE"));
    using RecordRules::Described;
    TFieldsDataArray fields(8);
    fields[0] = Described(QStringLiteral("ORDER_ID"), QStringLiteral("记录编号"), QStringLiteral("C"), true);
    fields[1] = Described(QStringLiteral("CLIENT_REGION_ID"), QStringLiteral("记录编号"));
    fields[2] = Described(QStringLiteral("CLIENT_REGION_NAME"), QStringLiteral("客户区域"), QStringLiteral("C"), true,
                          true, QStringLiteral("T"));
    fields[3] = Described(QStringLiteral("NOTE"), QStringLiteral("备注"));
    fields[4] = Described(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"));
    fields[5] = Described(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), QStringLiteral("D"));
    fields[6] = Described(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"));
    fields[7] = Described(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), QStringLiteral("D"));
    QyClientRegion->SetFieldsData(fields);
    const QString table = QStringLiteral("QX_CLIENT_REGION_TABLE"), key = QStringLiteral("CLIENT_REGION_ID");
    TCheckDataArray checks(2);
    checks[0] = RecordRules::Unique(table, key, {QStringLiteral("PRIOR_ID"), QStringLiteral("ORDER_ID")},
                                    QStringLiteral("序号重复"));
    // A typed order number that a sibling holds is refused, not replaced.
    checks[0].KeepValue = true;
    checks[1] = RecordRules::Unique(table, key, {key}, QStringLiteral("纪录编号重复"));
    QyClientRegion->SetCheckData(checks);
    // The counter has no condition: a region added from this window is
    // proposed the largest ORDER_ID of all regions plus one.
    TInsertDataArray inserts = RecordRules::RecordInserts(key, 1);
    inserts[3] = RecordRules::Rule(QStringLiteral("ORDER_ID"), QStringLiteral("C"));
    QyClientRegion->SetInsertData(inserts);
    QyClientRegion->OpenQuery();
}

void TClientForm::FormShow() {
    TQXDForm::FormShow();
    TInsertDataArray inserts = RecordRules::RecordInserts(QStringLiteral("CLIENT_RECORD_ID"), m_autoNumber ? 1 : 0);
    if (m_autoNumber) inserts[3] = RecordRules::Rule(QStringLiteral("CLIENT_ID"), QStringLiteral("Y"), QString(), 10);
    Query->SetInsertData(inserts);
    Query->SetEditData(RecordRules::AuditEdits());
    QyClientRegion->SetEditData(Query->EditData());
    Button_Other->setVisible(RunContext.IsAdministrator);
    SetupQuery(QyClientRegion);
    const TQXRights regions = QXChild->GetRights(QStringLiteral("基本数据录入编辑"),
                                                 QStringLiteral("客户区域资料录入编辑"), RunContext.UserId);
    SpeedButton4->setVisible(regions.Add);
    QXTreeView->setContextMenuPolicy(regions.Add ? Qt::CustomContextMenu : Qt::NoContextMenu);
    if (regions.Add)
        connect(QXTreeView, &QWidget::customContextMenuRequested, PopupMenu1,
                [this](const QPoint& at) { PopupMenu1->popup(QXTreeView->viewport()->mapToGlobal(at)); });
    DisableLaterCommands();

    LoadTreeTop();
    BuildQuery();
}

void TClientForm::DisableLaterCommands() {
    for (QAction* a : {button_save, button_cancel, Button_Other, button_print})
        a->setEnabled(false);
    for (QAction* a : PopupMenu1->actions()) a->setEnabled(false);
    SpeedButton4->setEnabled(false);
    for (QPushButton* b : RelatedButtons()) b->setEnabled(false);
}

void TClientForm::FormActivate() { RunContext.HelpContext = 19; }

// ---- configuration -----------------------------------------------------------

void TClientForm::OrderQueryFields() {
    Query->CloseQuery();
    m_columns = BuildColumns(ClientFields::ReadFieldRows(QyFieldName), m_tableColumns, RunContext.DateDescending);
    m_source = ClientList::ListSource(m_columns.SelectColumns);
}

void TClientForm::SetupGridColumns() {
    m_columns = BuildColumns(ClientFields::ReadFieldRows(QyFieldName), m_tableColumns, RunContext.DateDescending);
    for (const auto& [column, caption] : m_columns.Captions) StoreFieldCaption(column, caption);
    m_printRequest = ClientList::PrintRequest(m_columns.PrintFields);
}

void TClientForm::SetupFixedColumns() {
    SetupGridColumns();
    Query->SetFieldsData(m_columns.Descriptions);
    DBGrid1->SetFieldsData(m_columns.Descriptions);
    FindFormDialog->SetFields(m_columns.Descriptions);
}

QString TClientForm::FieldTypeLetter(const QString& type) { return ConfiguredList::FieldTypeLetter(type); }

void TClientForm::StoreFieldCaption(const QString& column, const QString& caption) {
    if (!IsCaptionColumn(column)) return;
    RunContext.ClientCaptions.insert(column, caption);
    if (column == u"CLIENT_ID") RunContext.ClientIdCaption = caption;
    else if (column == u"CLIENT_NAME") RunContext.ClientNameCaption = caption;
}

// ---- the list ------------------------------------------------------------------

// As wide as its panel, less 10.
int TClientForm::ConditionLabelWidth() const { return qMax(0, Panel_Right->width() - 10); }

void TClientForm::QXTreeViewExpanding(QTreeWidgetItem* node) { ClientRegionTree::SetLoadingStatements(QXTreeView, node); }

void TClientForm::FindFormDialogPopupWindow(QString& value, TSqlCondition& id, QString& fieldName) {
    if (fieldName == u"CLIENT_PHONE") {
        BuildPhoneFilter(value, id, QString());
        return;
    }
    if (!fieldName.startsWith(QLatin1String("TEXT_FIELD"))) return;
    bool ok = false;
    const int n = fieldName.mid(10).toInt(&ok);
    if (!ok || n < 1 || n > TextFieldCount(TTextFieldKind::Client)) return;
    QXFun::SelectTextField(TTextFieldKind::Client, n, value, id, RunContext.ClientCaptions.value(fieldName));
}

void TClientForm::DBGrid1ApplyCellAttr(QPainter* canvas, int state) {
    const int row = DBGrid1->PaintingRow();
    const db::Field* owed = Query->FindField(QStringLiteral("CLIENT_OWE_MONEY"));
    if (row < 0 || !owed) return;
    if (QXFun::MoneyTextToFloat(Query->ValueAt(row, owed->Index()).toString()) <= 0) return;
    if (state & gdSelected) {
        canvas->setPen(kOwingColour);
    } else {
        canvas->setBrush(kOwingColour);
        canvas->setPen(DBGrid1->palette().color(QPalette::WindowText));
    }
}

void TClientForm::QueryBeforePost() {
    // The phone search looks for a number between blanks.
    Query->FieldByName(QStringLiteral("CLIENT_PHONE_NEW"))
        ->SetAsString(QLatin1Char(' ') + Query->FieldByName(QStringLiteral("CLIENT_PHONE"))->AsString() +
                      QLatin1Char(' '));
}

// ---- add, edit and delete ----------------------------------------------------------

void TClientForm::button_addClick() {
    if (!RegionChosen(QStringLiteral("必须先关闭这个窗口，然后打开“客户区域录入编辑”窗口输入客户区域资料"))) return;
    OpenEditWindow(TClientEditRequest::Add);
}

void TClientForm::button_editClick() {
    if (!RegionChosen(QStringLiteral("必须先在“客户区域录入编辑”按钮下打开“客户区域录入编辑”窗口输入客户区域资料")))
        return;
    if (!Query->Active() || Query->IsEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有客户资料"));
        return;
    }
    OpenEditWindow(TClientEditRequest::Edit);
}

void TClientForm::DBGrid1DblClick() {
    if (!RegionChosen(QStringLiteral("必须先在“基本数据录入编辑”菜单下打开“客户区域录入编辑”窗口输入客户区域资料")))
        return;
    // Without the right to change clients the window opens to look at one.
    OpenEditWindow(Rights.Add ? TClientEditRequest::Edit : TClientEditRequest::Browse);
}

bool TClientForm::RegionChosen(const QString& noRegion) {
    const QTreeWidgetItem* top = QXTreeView->topLevelItemCount() > 0 ? QXTreeView->topLevelItem(0) : nullptr;
    if (!top || (QXTreeView->topLevelItemCount() == 1 && top->childCount() == 0)) {
        QXFun::ShowPrompt(noRegion);
        return false;
    }
    if (!m_selected.Node) {
        QXFun::ShowPrompt(QStringLiteral("必须选择一个客户区域节点"));
        return false;
    }
    return true;
}

void TClientForm::OpenEditWindow(TClientEditRequest::TOpening opening) {
    // Reached by key as well as by button: the right is checked here too.
    if (opening != TClientEditRequest::Browse && !Rights.Add) {
        QXFun::ShowPrompt(QStringLiteral("您没有该项操作的权限"));
        return;
    }
    if (!m_regionPicker) m_regionPicker = CreateClientRegionPicker(this);
    if (!m_employeePicker) m_employeePicker = TEmployeePicker::Of(this);
    if (m_editRegionNode != m_selected.Id) {
        m_editRegionNode = m_selected.Id;
        m_editRegion = m_selected.Id;
    }
    m_editRegion = EditClientRecord(this, {.Clients = Query,
                                           .Fields = QyFieldName,
                                           .Rights = Rights,
                                           .RegionId = m_editRegion,
                                           .Opening = opening,
                                           .Checks = Query->CheckData(),
                                           .RegionPicker = m_regionPicker,
                                           .EmployeePicker = m_employeePicker});
}
