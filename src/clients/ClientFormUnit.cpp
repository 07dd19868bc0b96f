#include "ClientFormUnit.h"

#include "ClientQueryUnit.h"
#include "ClientRegionTreeUnit.h"
#include "ClientServices.h"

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
#include "platform/FailureReason.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace ClientList;

namespace {

const QString kConditionHead = QStringLiteral("查找条件：");
const QString kNumberingKey = QStringLiteral("客户资料编号");
constexpr int kButtonWidth = 120;
// Light pink, RGB(255, 215, 215): the rows of clients who still owe money.
const QColor kOwingColour(255, 215, 215);

QString TitleOr(const QString& title, const char* fallback) {
    return title.isEmpty() ? QString::fromUtf8(fallback) : title;
}

}  // namespace

TClientForm::TClientForm(QWidget* owner) : TQXDForm(owner) {
    setObjectName(QStringLiteral("ClientForm"));
    setWindowTitle(QStringLiteral("客户资料录入编辑窗口"));
    button_save->setText(QStringLiteral("批处理"));
    button_cancel->setText(QStringLiteral("移动"));
    for (QAction* a : {button_First, button_Prior, button_next, button_Last}) a->setVisible(true);
    Button_Other->setText(QStringLiteral("设 置"));
    Button_Other->setVisible(true);
    button_check->setVisible(false);

    auto* body = new QHBoxLayout(Panel1);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(2);
    Panel_Tree = TreeWindow::AddTreePanel(Panel1, body, QXTreeView);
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

    Panel_Right = new QFrame(Panel1);
    Panel_Right->setObjectName(QStringLiteral("Panel_Right"));
    auto* right = new QVBoxLayout(Panel_Right);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    body->addWidget(Panel_Right, 1);
    Label_Condition = new QLabel(kConditionHead, Panel_Right);
    Label_Condition->setObjectName(QStringLiteral("Label_Condition"));
    Label_Condition->setAlignment(Qt::AlignCenter);
    right->addWidget(Label_Condition, 0, Qt::AlignHCenter);

    Panel_Grid = new QStackedWidget(Panel_Right);
    Panel_Grid->setObjectName(QStringLiteral("Panel_Grid"));
    DBGrid1 = new TQXNDBGrid(Panel_Grid);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->SetDataSource(DS);
    Query->DBNGride = DBGrid1;
    Panel_Wait = new QLabel(QStringLiteral("正在处理数据......"), Panel_Grid);
    Panel_Wait->setObjectName(QStringLiteral("Panel_Wait"));
    Panel_Wait->setAlignment(Qt::AlignCenter);
    Panel_Grid->addWidget(DBGrid1);
    Panel_Grid->addWidget(Panel_Wait);
    Panel_Grid->setCurrentWidget(DBGrid1);
    right->addWidget(Panel_Grid, 1);

    Panel6 = new QFrame(Panel_Right);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setFixedHeight(24);
    Panel7 = new QFrame(Panel6);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    const struct {
        QPushButton** button;
        const char* name;
        QString caption;
    } buttons[] = {
        {&SpeedButton1, "SpeedButton1", QStringLiteral("相关电子文档资料")},
        {&SpeedButton2, "SpeedButton2", QStringLiteral("客户购买商品资料")},
        {&SpeedButton3, "SpeedButton3", QStringLiteral("客户付款资料")},
        {&SpeedButton5, "SpeedButton5", QStringLiteral("客户礼品赠送")},
        {&SpeedButton6, "SpeedButton6", QString()},
        {&SpeedButton7, "SpeedButton7", QString()},
        {&SpeedButton8, "SpeedButton8", QStringLiteral("事务提醒资料")},
    };
    int left = 0;
    for (const auto& b : buttons) {
        *b.button = new QPushButton(b.caption, Panel7);
        (*b.button)->setObjectName(QLatin1String(b.name));
        (*b.button)->setGeometry(left, 0, kButtonWidth, 24);
        left += kButtonWidth;
    }
    Panel7->setFixedSize(left, 24);
    right->addWidget(Panel6);
    m_hooks << new TEventHook(Panel6, [this](QEvent* e) {
        if (e->type() == QEvent::Resize) Panel6Resize();
    });
    m_hooks << new TEventHook(Panel_Right, [this](QEvent* e) {
        if (e->type() == QEvent::Resize) ShowConditionLabel();
    });
    m_hooks << new TEventHook(DBGrid1->viewport(), [this](QEvent* e) {
        if (e->type() == QEvent::MouseButtonPress)
            RunGuarded(this, [&] { DBGrid1MouseDown(static_cast<QMouseEvent*>(e)->button()); });
    });
    DBGrid1->OnApplyCellAttr = [this](TQXNDBGrid*, db::Field*, QPainter* canvas, TGridDrawState state) {
        DBGrid1ApplyCellAttr(canvas, state);
    };

    QyFieldName = new db::DataSet(this);
    QyFieldName->setObjectName(QStringLiteral("QyFieldName"));
    QyFieldName->SetDatabaseName(QString::fromLatin1(kDatabaseName));
    QyFieldName->SetCachedUpdates(true);
    QyClientRegion = new TQXQuery(this, this);
    QyClientRegion->setObjectName(QStringLiteral("QyClientRegion"));
    FindFormDialog = new TFindFormDialog(this);
    // The commands on clients, the region menu, the batch and move
    // commands, the settings and the print button stay out of the data
    // source's switching: they are present but not offered yet.
    DS->ButtonAdd = nullptr;
    DS->ButtonEdit = nullptr;
    DS->ButtonDelete = nullptr;
    DS->ButtonSave = nullptr;
    DS->ButtonCancel = nullptr;
    DS->ButtonCheck = nullptr;
    DS->ButtonOther = nullptr;
    DS->ButtonPrint = nullptr;
}

TClientForm::~TClientForm() {
    // The hooks call into this window, which is going.
    qDeleteAll(m_hooks);
    Query->BeforePost = nullptr;
}

QList<QPushButton*> TClientForm::RelatedButtons() const {
    return {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton5, SpeedButton6, SpeedButton7, SpeedButton8};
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
    m_suspended = true;

    // The table's own columns decide what a configuration row may name.
    m_tableColumns = RecordRules::TableColumns(QString::fromLatin1(kDatabaseName), table);
    QyFieldName->SetSQLText(QStringLiteral("SELECT  *  FROM  SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_ORDER"));
    QyFieldName->Open();
    if (QyFieldName->IsEmpty()) {
        QyFieldName->Close();
        SeedFieldTable();
        QyFieldName->Open();
    }

    m_conditionText = kConditionHead;
    FindFormDialog->Caption = QStringLiteral("客户资料");
    // Offers the all-data choice.
    FindFormDialog->AllDataSQL = QStringLiteral("SELECT * FROM QX_CLIENT_TABLE");
    FindFormDialog->Color = QXFun::ColorFromRef(RunContext.WindowColor);
    FindFormDialog->ColorNotOnFocus = QXFun::ColorFromRef(RunContext.EditColor);
    FindFormDialog->ColorOnFocus = QXFun::ColorFromRef(RunContext.FocusColor);
    FindFormDialog->PopupWindow = [this](QString& value, TSqlCondition& id, QString& fieldName) {
        FindFormDialogPopupWindow(value, id, fieldName);
    };
    m_autoNumber = IsSettingOn(kNumberingKey);
    OrderQueryFields();
    SetupFixedColumns();

    QXTreeView->OnChange = [this](TQXTreeView*, QTreeWidgetItem* node) { QXTreeViewChange(node); };
    QXTreeView->OnExpanding = [this](TQXTreeView*, QTreeWidgetItem* node, bool&) { QXTreeViewExpanding(node); };
    m_selected.Id = QLatin1String(ClientRegionTree::kTopId);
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

    QXTreeView->LoadRoot();
    if (QXTreeView->topLevelItemCount() > 0) {
        QXTreeView->setCurrentItem(QXTreeView->topLevelItem(0));
        m_selected.Take(QXTreeView, QXTreeView->currentItem());
    }
    BuildQuery();
}

void TClientForm::DisableLaterCommands() {
    for (QAction* a : {button_add, button_edit, button_delete, button_save, button_cancel, Button_Other, button_print})
        a->setEnabled(false);
    for (QAction* a : PopupMenu1->actions()) a->setEnabled(false);
    SpeedButton4->setEnabled(false);
    for (QPushButton* b : RelatedButtons()) b->setEnabled(false);
}

void TClientForm::FormActivate() { RunContext.HelpContext = 19; }

// ---- configuration -----------------------------------------------------------

void TClientForm::SeedFieldTable() {
    try {
        // All rows or none: a half-written configuration would never be
        // seeded again.
        ClientFields::SeedDefaultRows(QString::fromLatin1(kDatabaseName));
    } catch (const db::EDBEngineError& e) {
        QXFun::ShowPrompt(FailureReason::With(QStringLiteral("数据保存过程发生错误"), e.Reason()));
        Abort();
    }
}

void TClientForm::OrderQueryFields() {
    Query->CloseQuery();
    m_columns = BuildColumns(ClientFields::ReadFieldRows(QyFieldName), m_tableColumns, RunContext.DateDescending);
    m_source = ListSource(m_columns.SelectColumns);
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

void TClientForm::ShowConditionLabel() {
    ConfiguredList::ShowConditionLabel(Label_Condition, m_conditionText, qMax(0, Panel_Right->width() - 10));
}

void TClientForm::BuildQuery() {
    // The suspension ends and the label is shown whatever happens to the
    // statement.
    struct Finally {
        TClientForm* form;
        ~Finally() {
            form->m_suspended = false;
            form->ShowConditionLabel();
        }
    } finally{this};
    if (Query->Active() && m_selected.Id == m_lastBuiltNode) return;
    const TSqlCondition filter = RegionFilter(m_selected.Id);
    m_lastBuiltNode = m_selected.Id;
    ConfiguredList::ChooseOrder(m_sortText, m_columns.SortCaptions, m_columns.SortTerms,
                                QString::fromLatin1(kDefaultOrder));
    ConfiguredList::OpenList(Query, ConfiguredList::ListStatement(m_source, m_search, filter, m_sortText));
}

void TClientForm::QXTreeViewChange(QTreeWidgetItem* node) {
    if (!m_selected.Take(QXTreeView, node)) {
        Query->CloseQuery();
        return;
    }
    if (!m_suspended) BuildQuery();
}

void TClientForm::QXTreeViewExpanding(QTreeWidgetItem* node) { ClientRegionTree::SetLoadingStatements(QXTreeView, node); }

void TClientForm::button_findClick() {
    if (!FindFormDialog->Execute()) return;
    m_search = FindFormDialog->GetAllData() ? TSqlCondition() : FindFormDialog->GetCondition();
    m_conditionText = kConditionHead + FindFormDialog->GetConditionText();
    // A search asks for the order again.
    m_lastBuiltNode.clear();
    m_sortText.clear();
    BuildQuery();
}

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

void TClientForm::DBGrid1MouseDown(Qt::MouseButton button) {
    if (button == Qt::RightButton) DBGrid1->RestoreUserDefaults();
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

void TClientForm::Panel6Resize() { ConfiguredList::CentreInStrip(Panel6, Panel7); }
