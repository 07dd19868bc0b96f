/*
 * Shows sums of sales or of payments under three groupings, each with its own query, data source,
 * grid and radio button, held at the same index. The tree node, the search condition and the sort
 * orders are kept in Sums; the tree, the search dialog and the radio buttons lead to RunSums,
 * which shows the grid of the checked grouping and runs its sums. FormCreate prepares the dialog
 * and the tree, and FormShow, which must follow it, sets the columns and asks for the first
 * search. Drilling and printing work on the grouping checked at that moment.
 */
#include "SaleStatisticsFormUnit.h"

#include "SaleFormParts.h"
#include "SaleStatisticsReportUnit.h"

#include "catalogue/TypeProfileUnit.h"
#include "clients/ClientRegionTreeUnit.h"
#include "clients/ClientServices.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RunContext.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/lists/ConfiguredListUnit.h"
#include "framework/search/ChoiceUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/search/PickListUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "framework/trees/TreeWindowUnit.h"
#include "reports/fixed/PrevFormUnit.h"
#include "staff/StaffServices.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

using SaleStatistics::TGrouping;
using SaleStatistics::TSubject;

// Also compared by button_printClick, where a text of this head alone prints no condition line.
const QString kConditionHead = QStringLiteral("查找条件：");

// Relies on the values of TGrouping running 0, 1, 2 in the order of the arrays.
TGrouping GroupingAt(int i) { return static_cast<TGrouping>(i); }

// First row for sales, second for payments; within a row the order is that of TGrouping.
const char* const kRadioCaptions[2][3] = {{"按商品名称汇总", "按客户名称汇总", "按销售人员汇总"},
                                          {"按收款日期汇总", "按客户名称汇总", "按销售人员汇总"}};

}  // namespace

// The employee picker is passed as a function, so it is made only when it is first asked for.
TSaleStatisticsForm::TSaleStatisticsForm(TSubject subject, QWidget* owner)
    : TQXAnalyzeForm(owner),
      Sums(subject),
      m_subject(subject),
      m_pickers(std::make_unique<TSaleSearchPickers>(this, [this] { return EmployeePicker(); })) {
    const SaleStatistics::TWindowTexts& texts = SaleStatistics::Texts(subject);
    setObjectName(QLatin1String(texts.FormName));
    setWindowTitle(QString::fromUtf8(texts.Caption));
    button_analyze->setVisible(false);
    for (QAction* a : {button_First, button_Prior, button_next, button_Last}) a->setVisible(true);

    // The first grouping takes the query and data source of the base class; the loop below makes
    // the other two, named Query2, DS2 and Query3, DS3.
    Queries[0] = Query;
    std::array<TQXDataSource*, SaleStatistics::kGroupings> sources{DS, nullptr, nullptr};
    for (int i = 1; i < SaleStatistics::kGroupings; ++i) {
        Queries[i] = new TQXQuery(this, this);
        Queries[i]->setObjectName(QStringLiteral("Query%1").arg(i + 1));
        sources[i] = new TQXDataSource(this, this);
        sources[i]->setObjectName(QStringLiteral("DS%1").arg(i + 1));
        sources[i]->SetDataSet(Queries[i]);
        // The link back lets FormShow reach the data source from the query; the cast there relies
        // on a TQXDataSource being stored.
        Queries[i]->QXDS = sources[i];
    }
    for (int i = 0; i < SaleStatistics::kGroupings; ++i) Sums.Queries[i] = Queries[i];

    QList<QPair<QString, TQXDataSource*>> grids;
    QList<QPair<QString, QString>> radios;
    for (int i = 0; i < SaleStatistics::kGroupings; ++i) {
        grids << qMakePair(QStringLiteral("DBGrid%1").arg(i + 1), sources[i]);
        radios << qMakePair(QStringLiteral("RadioButton%1").arg(i + 3),
                            QString::fromUtf8(kRadioCaptions[subject == TSubject::Sales ? 0 : 1][i]));
    }
    const TStatisticsBody body = AddStatisticsBody(
        this, QXTreeView, {{QStringLiteral("SpeedButton4"), QString::fromUtf8(texts.DrillButton)}}, grids, radios);
    QX3DLabel1 = body.Label;
    SpeedButton4 = body.Buttons[0];
    for (int i = 0; i < SaleStatistics::kGroupings; ++i) {
        Grids[i] = body.Grids[i];
        RadioButtons[i] = body.Radios[i];
        // Qt does not emit clicked on setChecked, so checking a button from code runs no sums.
        connect(RadioButtons[i], &QRadioButton::clicked, this,
                [this, i] { RunGuarded(this, [this, i] { RadioButtonClick(GroupingAt(i)); }); });
    }

    FindFormDialog = new TFindFormDialog(this);
    connect(SpeedButton4, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { SpeedButton4Click(); }); });
    for (TQXNDBGrid* g : Grids) m_hooks << RightClickRestoresLayout(this, g);
    QXTreeView->OnChange = [this](TQXTreeView*, QTreeWidgetItem* node) { QXTreeViewChange(node); };
}

// m_hooks holds plain pointers that this window has to delete itself.
TSaleStatisticsForm::~TSaleStatisticsForm() { qDeleteAll(m_hooks); }

TGrouping TSaleStatisticsForm::Grouping() const {
    for (int i = 0; i < SaleStatistics::kGroupings; ++i)
        if (RadioButtons[i]->isChecked()) return GroupingAt(i);
    return TGrouping::First;
}

void TSaleStatisticsForm::FormCreate() {
    FixStatisticsSize(this);
    TQXAnalyzeForm::FormCreate();
    const SaleStatistics::TWindowTexts& texts = SaleStatistics::Texts(m_subject);
    GroupCaption = QStringLiteral("数据统计报表");
    ProgramCaption = QString::fromUtf8(texts.Program);

    // The client captions as configured now, for this window and its lists.
    ClientFields = ShareClientCaptions();
    PrepareStatisticsSearch(FindFormDialog, QString::fromUtf8(texts.SearchCaption),
                            m_subject == TSubject::Sales ? QStringLiteral("SELECT * FROM QX_CLIENT_BUY_TABLE A")
                                                         : QStringLiteral("SELECT * FROM QX_CLIENT_PAY_MONEY_TABLE A"),
                            SaleStatistics::SearchFields(m_subject, ClientFields),
                            [this](QString& value, TSqlCondition& id, QString& fieldName) {
                                FindFormDialogPopupWindow(value, id, fieldName);
                            });

    if (m_subject == TSubject::Sales) {
        const TreeWindow::TLevelTable types = TypeProfiles::Endproduct().Tree();
        // The table is captured by value, since the local is gone when a node is expanded later.
        QXTreeView->OnExpanding = [this, types](TQXTreeView*, QTreeWidgetItem* node, bool&) {
            TreeWindow::SetLevelStatements(QXTreeView, node, types);
        };
        TreeWindow::PrepareLevelTree(QXTreeView, types);
        // Each sales grid gets a layout table of its own, numbered SUM1 to SUM3; the payments
        // grids are given none here.
        for (int i = 0; i < SaleStatistics::kGroupings; ++i) {
            Grids[i]->FormName = QLatin1String(texts.FormName);
            Grids[i]->LayoutTable = QStringLiteral("SYS_CLIENT_SELL_DBGRID_SUM%1_TABLE").arg(i + 1);
            Grids[i]->DataBaseName = QString::fromLatin1(kDatabaseName);
            Grids[i]->UserId = RunContext.UserId;
        }
    } else {
        QXTreeView->OnExpanding = [this](TQXTreeView*, QTreeWidgetItem* node, bool&) {
            ClientRegionTree::SetLoadingStatements(QXTreeView, node);
        };
        ClientRegionTree::Prepare(QXTreeView);
    }
}

void TSaleStatisticsForm::FormShow() {
    TQXAnalyzeForm::FormShow();
    for (int i = 1; i < SaleStatistics::kGroupings; ++i) {
        SetupQuery(Queries[i]);
        SetupDataSource(static_cast<TQXDataSource*>(Queries[i]->QXDS));
    }
    // The cost and profit columns by the right the show asked for.
    for (int i = 0; i < SaleStatistics::kGroupings; ++i) {
        const TFieldsDataArray columns =
            SaleStatistics::GridColumns(m_subject, GroupingAt(i), ClientFields, CurrencyRight());
        Queries[i]->SetFieldsData(columns);
        Grids[i]->SetFieldsData(columns);
    }
    // Must be set before the first node is selected: that fires QXTreeViewChange, which would
    // otherwise run sums before a search was made. The node itself is still noted in Sums.
    Sums.Suppress = true;
    QXTreeView->LoadRoot();
    if (QXTreeView->topLevelItemCount() == 0) return;
    QXTreeView->setCurrentItem(QXTreeView->topLevelItem(0));
    if (TakeSearch()) {
        AskOrder(TGrouping::First);
        RunSums();
        return;
    }
    Sums.Search = {};
    ConditionText = kConditionHead + QStringLiteral("不显示资料");
    ShowCondition();
    Sums.OpenNoRows();
    ShowGrid(TGrouping::First);
    // The sales tree stays inert until a search or a grouping runs; a
    // region chosen in the payments tree runs over all its payments.
    Sums.Suppress = m_subject == TSubject::Sales;
}

void TSaleStatisticsForm::FormActivate() { RunContext.HelpContext = 35; }

// On cancel it returns before touching anything, so the old condition and its text stay in force
// together. Choosing all data stores an empty condition.
bool TSaleStatisticsForm::TakeSearch() {
    if (!FindFormDialog->Execute()) return false;
    Sums.Search = FindFormDialog->GetAllData() ? TSqlCondition() : FindFormDialog->GetCondition();
    ConditionText = kConditionHead + FindFormDialog->GetConditionText();
    ShowCondition();
    return true;
}

void TSaleStatisticsForm::ShowCondition() {
    // At least 100 wide, so a parent not yet laid out does not give a tiny or negative width.
    ConfiguredList::ShowConditionLabel(QX3DLabel1, ConditionText,
                                       std::max(100, QX3DLabel1->parentWidget()->width() - 10));
}

// The caller must keep the result in a named variable; a discarded one would switch painting on
// again at once. Calls may nest: button_findClick holds a guard while AskOrder takes another,
// which finds painting off and puts back off, so the window repaints only when the outer one ends.
QScopeGuard<std::function<void()>> TSaleStatisticsForm::PaintOnceAfter() {
    const bool painting = updatesEnabled();
    setUpdatesEnabled(false);
    return qScopeGuard(std::function<void()>([this, painting] { setUpdatesEnabled(painting); }));
}

void TSaleStatisticsForm::AskOrder(TGrouping grouping) {
    const auto paintOnce = PaintOnceAfter();
    const QStringList options = SaleStatistics::SortCaptions(m_subject, grouping, CurrencyRight());
    const QString caption = QStringLiteral("排序选择窗口");
    const int preset = SaleStatistics::SortPreselect(m_subject, CurrencyRight());
    // The number of captions picks the dialog: six, five, otherwise two, so SortCaptions must give
    // at least two. The dialog of six takes no preset.
    int chosen = 0;
    if (options.size() == 6)
        chosen = ChooseOneOf6(options[0], options[1], options[2], options[3], options[4], options[5], caption);
    else if (options.size() == 5)
        chosen = ChooseOneOf5(preset, options[0], options[1], options[2], options[3], options[4], caption);
    else chosen = ChooseOneOf2(preset, options[0], options[1], caption);
    // A reference into Sums, so the choice is kept per grouping and RadioButtonClick does not ask
    // again once it is filled. The order held so far is passed along with the new choice.
    QString& order = Sums.OrderOf(grouping);
    order =
        SaleStatistics::ChosenOrder(m_subject, grouping, chosen, CurrencyRight(), !RunContext.DateDescending, order);
}

void TSaleStatisticsForm::ShowGrid(TGrouping grouping) {
    for (int i = 0; i < SaleStatistics::kGroupings; ++i) Grids[i]->setVisible(GroupingAt(i) == grouping);
}

void TSaleStatisticsForm::RunSums() {
    const TGrouping grouping = Grouping();
    ShowGrid(grouping);
    Sums.RunSums(grouping);
}

void TSaleStatisticsForm::QXTreeViewChange(QTreeWidgetItem* node) {
    if (!node) {
        Sums.Node = QString::fromLatin1(SaleStatistics::kTopNode);
        Sums.Close(TGrouping::First);
        return;
    }
    // Noted even while Suppress is set, so the next sums started by a search or a radio button use
    // the chosen node.
    Sums.Node = QXTreeView->GetNodeId(node);
    if (!Sums.Suppress) RunSums();
}

void TSaleStatisticsForm::RadioButtonClick(TGrouping grouping) {
    if (Sums.OrderOf(grouping).isEmpty()) AskOrder(grouping);
    RunSums();
}

void TSaleStatisticsForm::button_findClick() {
    const auto paintOnce = PaintOnceAfter();
    if (!TakeSearch()) return;
    const TGrouping grouping = Grouping();
    if (SaleStatistics::SearchAsksSort(m_subject, grouping, Sums.OrderOf(grouping), CurrencyRight()))
        AskOrder(grouping);
    Sums.Close(grouping);
    RunSums();
}

// ---- commands ----------------------------------------------------------------------

TEmployeePicker* TSaleStatisticsForm::EmployeePicker() {
    if (!m_employeePicker) m_employeePicker = new TEmployeePicker(this);
    return m_employeePicker;
}

void TSaleStatisticsForm::FindFormDialogPopupWindow(QString& value, TSqlCondition& id, QString& fieldName) {
    // The payments search reads the phone from the client joined as B.
    if (fieldName == u"CLIENT_PHONE") {
        BuildPhoneFilter(value, id, QStringLiteral("B"));
        return;
    }
    // A true answer means a picker took the field. The two payment fields are tried only after
    // that, and other fields leave value and id as they are.
    if (m_pickers->Run(SaleSearch::PickerFor(fieldName, SaleStatistics::kSaleAlias), value, id)) return;
    if (fieldName == u"PAY_MODEL") QXFun::SelectPayModel(value, id);
    else if (fieldName == u"PAY_MONEY_NAME") QXFun::SelectPayMoneyName(value, id);
}

void TSaleStatisticsForm::ShowListModally(TForm* list) {
    QXFun::ForceFocus(list);
    list->ShowModal();
}

void TSaleStatisticsForm::SpeedButton4Click() {
    const TGrouping grouping = Grouping();
    if (!Sums.MayDrill(grouping)) return;
    // Off until ShowRows is done, so a second click cannot start another drill; the guard turns it
    // on again even when an error leaves the function.
    SpeedButton4->setEnabled(false);
    const auto enableAgain = qScopeGuard([this] { SpeedButton4->setEnabled(true); });
    // Taken once, so header and statement speak of the same row.
    const QVariantList keys = Sums.CurrentKeys(grouping);
    ShowRows(SaleStatistics::DrillHeader(m_subject, grouping, keys),
             SaleStatistics::DrillStatement(m_subject, grouping, Sums.Filter(), Sums.Search, keys));
}

void TSaleStatisticsForm::button_printClick() {
    const TGrouping grouping = Grouping();
    if (!Sums.MayPrint(grouping)) return;
    TQXQuery* query = Sums.QueryOf(grouping);
    const QString line = ConditionText == kConditionHead ? QString() : ConditionText;
    // The function captures locals by reference, so it must be run before PrintRecords returns.
    query->PrintRecords([&] {
        std::unique_ptr<TPrevForm> preview = SaleStatisticsPrevForm(
            this, *query, {m_subject, grouping, ClientFields, CurrencyRight(), RunContext.Company, line});
        // The hook gets the preview before it is shown; the pointer is good only until this
        // function ends, when the unique_ptr deletes the window.
        if (OnPreview) OnPreview(preview.get());
        preview->ShowModal();
    });
}
