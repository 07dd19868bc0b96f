/*
 * Shows gift totals grouped by gift or by client, each grouping with a query and grid of its own
 * that keep their result while the other is shown. The tree, the radio buttons and the search
 * change the region, the grouping or the condition and lead to RefreshTotals, which runs a
 * statement only when the chosen grouping has no open result for the selected region. FormCreate
 * must run before FormShow, since it sets up the columns, the search dialog and the loading flag
 * that FormShow relies on. The detail list and the print preview read the query of the chosen
 * grouping.
 */
#include "CardGiftQueryFormUnit.h"
#include "CareListUnit.h"

#include "ClientGiftFormUnit.h"
#include "GiftEntryUnit.h"
#include "GiftTotalsReportUnit.h"
#include "SelectClientGiftShowFormUnit.h"

#include "clients/ClientRegionTreeUnit.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RunContext.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/lists/ConfiguredListUnit.h"
#include "framework/search/ChoiceUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "reports/fixed/PrevFormUnit.h"
#include "staff/StaffServices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

using GiftTotals::TGrouping;

// Also serves as the mark for "no search made": button_printClick compares ConditionText with it
// and then prints no condition line.
const QString kConditionHead = QStringLiteral("查找条件：");

// Gives the slot in m_builtFor: 0 for by gift, 1 for by client.
int IndexOf(TGrouping grouping) { return grouping == TGrouping::ByGift ? 0 : 1; }

}  // namespace

TCardGiftQueryForm::TCardGiftQueryForm(QWidget* owner) : TQXAnalyzeForm(owner) {
    setObjectName(QStringLiteral("CardGiftQueryForm"));
    setWindowTitle(QStringLiteral("客户礼品赠送统计报表窗口"));
    SelectedRegion = QString::fromLatin1(GiftRules::kTopRegion);
    button_analyze->setVisible(false);
    for (QAction* a : {button_First, button_Prior, button_next, button_Last}) a->setVisible(true);

    // The by-client grouping gets this second query and source; the inherited Query and DS serve
    // the by-gift one.
    QueryClient = new TQXQuery(this, this);
    QueryClient->setObjectName(QStringLiteral("QueryClient"));
    DSClient = new TQXDataSource(this, this);
    DSClient->setObjectName(QStringLiteral("DSClient"));
    DSClient->SetDataSet(QueryClient);
    QueryClient->QXDS = DSClient;

    auto* body = new QFrame(this);
    body->setObjectName(QStringLiteral("Panel1"));
    ClientLayout()->addWidget(body, 1);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    TreeView1 = AddRegionTree(body, row);

    // The two groupings' grids stand in one place; one shows at a time.
    const ConfiguredList::TRightColumnParts parts =
        CareList::RightColumn({{QStringLiteral("Button1"), QStringLiteral("赠送明细资料")}});
    // The callback has to run inside this call, because the connections and the event hook further
    // down already use both grids.
    const ConfiguredList::TRightColumn column = ConfiguredList::AddRightColumn(body, row, parts, [this](QWidget* at) {
        auto* grids = new QWidget(at);
        auto* stack = new QVBoxLayout(grids);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        DBGrid1 = new TQXNDBGrid(grids);
        DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
        DBGrid1->SetDataSource(DS);
        Query->DBNGride = DBGrid1;
        DBGrid2 = new TQXNDBGrid(grids);
        DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
        DBGrid2->SetDataSource(DSClient);
        QueryClient->DBNGride = DBGrid2;
        DBGrid2->hide();
        for (TQXNDBGrid* g : {DBGrid1, DBGrid2}) {
            g->setSelectionBehavior(QAbstractItemView::SelectRows);
            stack->addWidget(g, 1);
        }
        return grids;
    });
    QX3DLabel1 = column.Label;
    Button1 = column.Buttons[0];
    QFrame* right = column.Panel;
    auto* choices = new QHBoxLayout();
    choices->setContentsMargins(0, 2, 0, 4);
    choices->addStretch(1);
    RadioButton1 = new QRadioButton(QStringLiteral("按礼品名称汇总"), right);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    // Makes by gift the starting answer of Grouping(). A checked state set from code does not emit
    // clicked, so this never starts a query.
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("按客户名称汇总"), right);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    choices->addWidget(RadioButton1);
    choices->addSpacing(40);
    choices->addWidget(RadioButton2);
    choices->addStretch(1);
    // The cast is unchecked, so the right panel must keep a QVBoxLayout as its layout.
    static_cast<QVBoxLayout*>(right->layout())->addLayout(choices);

    FindFormDialog = new TFindFormDialog(this);

    connect(Button1, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { Button1Click(); }); });
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { RunGuarded(this, [this] { RadioButton1Click(); }); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { RunGuarded(this, [this] { RadioButton2Click(); }); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { RunGuarded(this, [this] { Button1Click(); }); });
    connect(DBGrid2, &QAbstractItemView::doubleClicked, this, [this] { RunGuarded(this, [this] { Button1Click(); }); });
    // The right mouse button drops the user's stored layout of the by-gift
    // grid; the by-client grid keeps none.
    m_rightClick = new TEventHook(DBGrid1->viewport(), [this](QEvent* e) {
        if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton)
            RunGuarded(this, [this] { DBGrid1->RestoreUserDefaults(); });
    });
    TreeView1->OnChange = [this](TQXTreeView*, QTreeWidgetItem* node) { TreeView1Change(node); };
}

TCardGiftQueryForm::~TCardGiftQueryForm() {
    // The hook calls into this window, which is going.
    delete m_rightClick;
}

TGrouping TCardGiftQueryForm::Grouping() const {
    return RadioButton2->isChecked() ? TGrouping::ByClient : TGrouping::ByGift;
}

TQXQuery* TCardGiftQueryForm::QueryOf(TGrouping grouping) const {
    return grouping == TGrouping::ByGift ? Query : QueryClient;
}

void TCardGiftQueryForm::FormCreate() {
    // A main client area of 1280 by 900 gives a window of 1270 by 865; where the sizes are not
    // known yet, it is 1014 by 700.
    const int width = RunContext.MainClientWidth > 0 ? RunContext.MainClientWidth - 10 : 1014;
    const int height = RunContext.MainClientHeight > 0 ? RunContext.MainClientHeight - 35 : 700;
    setFixedSize(width, height);
    TQXAnalyzeForm::FormCreate();
    GroupCaption = QString::fromUtf8(GiftTotals::kGroup);
    ProgramCaption = QString::fromUtf8(GiftTotals::kProgram);

    // The client captions as configured now, for this window and the
    // detail list.
    const auto caption = &TClientGiftForm::ClientFieldCaption;
    // These go into the shared run context, and they must be set before the by-client columns are
    // built from them below.
    RunContext.ClientIdCaption = caption(QStringLiteral("CLIENT_ID"));
    RunContext.ClientNameCaption = caption(QStringLiteral("CLIENT_NAME"));
    for (const char* column : {"CLIENT_RELATION_NAME", "CLIENT_PHONE", "CLIENT_ADD"}) {
        const QString text = caption(QLatin1String(column));
        // An empty caption is not stored, so an entry already in the map stays.
        if (!text.isEmpty()) RunContext.ClientCaptions.insert(QLatin1String(column), text);
    }

    const TFieldsDataArray gift = GiftTotals::GiftGridColumns();
    Query->SetFieldsData(gift);
    DBGrid1->SetFieldsData(gift);
    DBGrid1->FormName = QStringLiteral("CardGiftQueryForm");
    DBGrid1->LayoutTable = QStringLiteral("SYS_CLIENT_GIFT_TABLE");
    DBGrid1->DataBaseName = QString::fromLatin1(kDatabaseName);
    DBGrid1->UserId = RunContext.UserId;
    const TFieldsDataArray client =
        GiftTotals::ClientGridColumns(RunContext.ClientIdCaption, RunContext.ClientNameCaption);
    QueryClient->SetFieldsData(client);
    DBGrid2->SetFieldsData(client);

    const TFieldsDataArray search = GiftTotals::SearchColumns(caption);
    // The picker is passed as a function, so it is not made until something asks for it.
    PrepareGiftSearch(FindFormDialog, search, QStringLiteral("礼品赠送数据"), [this] { return EmployeePicker(); });
    // Holds back the totals while the tree is filled and its first node selected. RefreshTotals
    // clears it, and so does the cancelled search in FormShow.
    m_loading = true;
    ClientRegionTree::Prepare(TreeView1);
}

void TCardGiftQueryForm::FormShow() {
    TQXAnalyzeForm::FormShow();
    SetupQuery(QueryClient);
    SetupDataSource(DSClient);
    TreeView1->LoadRoot();
    // m_loading is still true here, so a change reported by this selection only records the
    // region; no totals run before the user has answered the search.
    if (TreeView1->topLevelItemCount() > 0) TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    if (FindFormDialog->Execute()) {
        // Choosing all data gives an empty condition, which leaves the region as the only
        // narrowing.
        FindCondition = FindFormDialog->GetAllData() ? TSqlCondition() : FindFormDialog->GetCondition();
        ConditionText = kConditionHead + FindFormDialog->GetConditionText();
        ShowCondition();
        AskOrder(TGrouping::ByGift);
        RefreshTotals();
        return;
    }
    // Opens empty; the next region change or search builds real totals.
    FindCondition = {};
    ConditionText = kConditionHead;
    ShowCondition();
    m_loading = false;
    ConfiguredList::OpenList(Query, GiftTotals::EmptyStatement(TGrouping::ByGift, GiftOrder));
    // The empty result counts as built for this region, so clicking the by-gift button again keeps
    // it. The by-client query is not opened here and runs real totals when it is chosen.
    m_builtFor[IndexOf(TGrouping::ByGift)] = SelectedRegion;
    ShowGrid(TGrouping::ByGift);
}

void TCardGiftQueryForm::FormActivate() { RunContext.HelpContext = 35; }

void TCardGiftQueryForm::ShowCondition() {
    // The label gets its panel's width less 10, but at least 100: a panel 600 wide gives 590, one
    // 80 wide gives 100.
    ConfiguredList::ShowConditionLabel(QX3DLabel1, ConditionText,
                                       std::max(100, QX3DLabel1->parentWidget()->width() - 10));
}

// Asks for the sort order of one grouping and stores it in that grouping's own member, without
// running a query. Entries 0 to 3 are read by index, so OrderEntries must give at least four.
void TCardGiftQueryForm::AskOrder(TGrouping grouping) {
    const QList<GiftTotals::TOrderEntry> entries = GiftTotals::OrderEntries(grouping);
    const int chosen = ChooseOneOf4(1, entries[0].Caption, entries[1].Caption, entries[2].Caption, entries[3].Caption,
                                    QStringLiteral("排序选择窗口"));
    QString& order = grouping == TGrouping::ByGift ? GiftOrder : ClientOrder;
    // The order in force is passed along with the answer, so the rules can take it into account
    // when they choose the new one.
    order = GiftTotals::ChosenOrder(grouping, chosen, order);
}

// Returns a reference to the cached member, whose contents are replaced by the first call after
// the region has changed. RefreshTotals therefore takes a copy.
const TSqlCondition& TCardGiftQueryForm::CurrentRegionFilter() {
    if (RegionFilterFor != SelectedRegion) {
        RegionFilter = GiftTotals::RegionFilter(SelectedRegion);
        RegionFilterFor = SelectedRegion;
    }
    return RegionFilter;
}

void TCardGiftQueryForm::ShowGrid(TGrouping grouping) {
    DBGrid1->setVisible(grouping == TGrouping::ByGift);
    DBGrid2->setVisible(grouping == TGrouping::ByClient);
}

// Brings the chosen grouping's grid up to date. The test for reuse looks at the region alone; a
// new search condition takes effect because button_findClick closes both queries first.
void TCardGiftQueryForm::RefreshTotals() {
    m_loading = false;
    const TGrouping grouping = Grouping();
    TQXQuery* query = QueryOf(grouping);
    QString& builtFor = m_builtFor[IndexOf(grouping)];
    // After totals for region A in both groupings, moving to B rebuilds only the grouping on show.
    // Going back to A then finds the other one still built for A and merely shows it.
    if (query->Active() && builtFor == SelectedRegion) {
        ShowGrid(grouping);
        return;
    }
    const TSqlCondition region = CurrentRegionFilter();
    const QString& order = grouping == TGrouping::ByGift ? GiftOrder : ClientOrder;
    ShowGrid(grouping);
    // Cleared before the statement runs and set again only after the rows are read. If either step
    // throws, the old region name cannot pass a half-built result off as current.
    builtFor.clear();
    ConfiguredList::OpenList(query, GiftTotals::TotalsStatement(grouping, region, FindCondition, order));
    // A totals result is read whole: the footers then sum the rows at hand
    // instead of running the grouping a second time.
    query->RecordCount();
    builtFor = SelectedRegion;
}

// Without a node the region falls back to the top one and no totals run. Closing Query makes the
// next by-gift refresh run its statement even if the region is the same.
void TCardGiftQueryForm::TreeView1Change(QTreeWidgetItem* node) {
    if (!node) {
        SelectedRegion = QString::fromLatin1(GiftRules::kTopRegion);
        Query->CloseQuery();
        return;
    }
    SelectedRegion = TreeView1->GetNodeId(node);
    if (!m_loading) RefreshTotals();
}

// Coming back to by gift with region and condition unchanged shows the kept result without a new
// statement.
void TCardGiftQueryForm::RadioButton1Click() { RefreshTotals(); }

void TCardGiftQueryForm::RadioButton2Click() {
    // The order is asked first because it becomes part of the statement that RefreshTotals builds.
    // The button is already checked when clicked arrives, so Grouping() answers by client.
    if (GiftTotals::ShowingAsksOrder(TGrouping::ByClient, ClientOrder)) AskOrder(TGrouping::ByClient);
    RefreshTotals();
}

void TCardGiftQueryForm::button_findClick() {
    // Cancelling leaves the condition, its text and both results as they were.
    if (!FindFormDialog->Execute()) return;
    FindCondition = FindFormDialog->GetAllData() ? TSqlCondition() : FindFormDialog->GetCondition();
    const TGrouping grouping = Grouping();
    if (GiftTotals::SearchAsksOrder(grouping, grouping == TGrouping::ByGift ? GiftOrder : ClientOrder))
        AskOrder(grouping);
    // Both results belong to the old condition: each is built again when it
    // is next shown.
    Query->CloseQuery();
    QueryClient->CloseQuery();
    ConditionText = kConditionHead + FindFormDialog->GetConditionText();
    ShowCondition();
    RefreshTotals();
}

// ---- commands ----------------------------------------------------------------------

TEmployeePicker* TCardGiftQueryForm::EmployeePicker() {
    // One picker is made at first use and then shared by the search dialog and the detail list.
    if (!m_employeePicker) m_employeePicker = new TEmployeePicker(this);
    return m_employeePicker;
}

// Opens the records behind the current total row. It does nothing when the query is closed, being
// edited or empty, as there is then no settled row to take a key from.
void TCardGiftQueryForm::Button1Click() {
    const TGrouping grouping = Grouping();
    TQXQuery* query = QueryOf(grouping);
    if (!query->Active() || query->Editing() || query->IsEmpty()) return;
    Button1->setEnabled(false);
    // Enables the button again on every way out, after the modal window closes as well as after an
    // exception.
    const auto enableAgain = qScopeGuard([this] { Button1->setEnabled(true); });
    // The detail window is made once and used again, so its header and statement are set anew on
    // each call, before LoadGifts.
    if (!m_detail) {
        m_detail = TForm::Create<TSelectClientGiftShowForm>(this);
        m_detail->EmployeePicker = EmployeePicker();
    }
    // Only the members belonging to the grouping are filled. A client row is identified by both id
    // and name, a gift row by name alone.
    GiftTotals::TRowKey key;
    if (grouping == TGrouping::ByGift) {
        key.GiftName = query->FieldByName(QStringLiteral("GIFT_NAME"))->Value();
    } else {
        key.ClientId = query->FieldByName(QStringLiteral("CLIENT_ID"))->Value();
        key.ClientName = query->FieldByName(QStringLiteral("CLIENT_NAME"))->Value();
    }
    m_detail->HeaderText = GiftTotals::DetailHeader(grouping, key);
    // Uses the same region filter and search condition as the totals, so the list is narrowed in
    // the same way as the row it explains.
    m_detail->ListSql = GiftTotals::DetailStatement(grouping, CurrentRegionFilter(), FindCondition, key);
    m_detail->LoadGifts();
    if (OnDetailList) OnDetailList(m_detail);
    QXFun::ForceFocus(m_detail);
    m_detail->ShowModal();
}

void TCardGiftQueryForm::button_printClick() {
    const TGrouping grouping = Grouping();
    TQXQuery* query = QueryOf(grouping);
    if (!query->Active() || query->IsEmpty()) return;
    const QString line = ConditionText == kConditionHead ? QString() : ConditionText;
    // The callback captures locals by reference, so it must run before PrintRecords returns. The
    // preview is modal and is freed when the callback ends.
    query->PrintRecords([&] {
        std::unique_ptr<TPrevForm> preview = GiftTotalsPrevForm(this, *query, grouping, RunContext.Company, line);
        if (OnPreview) OnPreview(preview.get());
        preview->ShowModal();
    });
}
