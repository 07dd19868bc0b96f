/*
 * Lists accessory sale lines one by one below the type node selected in the tree. A node change or
 * a new search leads to BuildQuery, which asks State whether the open list still fits and
 * otherwise opens a statement made of the node's filter, the search and the chosen order. The
 * record buttons work on the current line of Query. FormShow hands the column descriptions to
 * Query and the grid before it opens a list.
 */
#include "AdjunctSellQueryFormUnit.h"

#include "AdjunctSellSumFormUnit.h"
#include "SaleFormParts.h"

#include "core/DMUnit.h"
#include "core/RunContext.h"
#include "framework/forms/FormServicesUnit.h"
#include "framework/forms/LaunchTableUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/lists/ConfiguredListUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "reports/chooser/PrintTableRequest.h"

#include <QPushButton>

using AdjunctSales::TSalesState;

TAdjunctSellQueryForm::TAdjunctSellQueryForm(QWidget* owner)
    : TAdjunctSalesForm(QStringLiteral("AdjunctSellQueryForm"), QStringLiteral("产品配件销售数据查询窗口"),
                        QStringLiteral("产品配件销售数据查询管理"), owner) {
    QList<QPair<QString, QString>> names;
    for (const AdjunctSales::TRecordButtonData& d : AdjunctSales::RecordButtons())
        names << qMakePair(QLatin1String(d.Name), QString::fromUtf8(d.Caption));
    const TStatisticsBody body = BuildBody(names, {{QStringLiteral("DBGrid"), DS}});
    DBGrid = body.Grids[0];
    const QList<QPushButton*>& buttons = body.Buttons;
    // Positions follow RecordButtons(), here and in the loop below, so a reordering of that list
    // has to be matched in these three assignments.
    SpeedButton3 = buttons[0];
    SpeedButton4 = buttons[1];
    SpeedButton1 = buttons[2];
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton* b = buttons[i];
        const AdjunctSales::TRecordButton which = AdjunctSales::RecordButtons()[i].Button;
        connect(b, &QPushButton::clicked, this, [this, b, which] {
            RunGuarded(this, [this, b, which] {
                // Worked out at the click, so the rights held at that moment count, not those at
                // construction.
                const bool mayChange =
                    AdjunctSales::DocumentsMayChange(AdjunctSales::TDocumentsRight::Edit, {Rights.Add, Rights.Edit});
                RunLineRecordButton(which, b, {this, Query, Rights, EmployeePicker(), mayChange, QyClientField});
            });
        });
    }
    m_hooks << RightClickRestoresLayout(this, DBGrid);
}

TAdjunctSellQueryForm::~TAdjunctSellQueryForm() { qDeleteAll(m_hooks); }

void TAdjunctSellQueryForm::FormCreate() {
    TAdjunctSalesForm::FormCreate();
    DBGrid->FormName = QStringLiteral("AdjunctSellQueryForm");
    DBGrid->LayoutTable = QStringLiteral("SYS_CLIENT_SELL_DBGRID_SUM1_TABLE");
    DBGrid->DataBaseName = QString::fromLatin1(kDatabaseName);
    DBGrid->UserId = RunContext.UserId;
}

void TAdjunctSellQueryForm::FormShow() {
    TAdjunctSalesForm::FormShow();
    const TFieldsDataArray columns = AdjunctSales::LineColumns();
    Query->SetFieldsData(columns);
    DBGrid->SetFieldsData(columns);
    // After a cancelled search the query is still opened, on a statement without lines, and is not
    // noted as built, so a later node selection can build it.
    if (FirstSearch()) BuildQuery();
    else ConfiguredList::OpenList(Query, AdjunctSales::NoLinesStatement());
    State.Quiet = false;
}

void TAdjunctSellQueryForm::BuildQuery() {
    State.Quiet = false;
    if (!State.NeedsBuild(TSalesState::Lines, Query->Active())) return;
    // The filter belongs to the current node. A cancelled order question gives 0 and so an empty
    // order: this build goes on without one and the next build asks again.
    const TSqlCondition& filter = State.Filter();
    // Asked until answered; then kept for the window's life.
    if (State.LinesOrder.isEmpty())
        State.LinesOrder = AdjunctSales::LinesOrder(AskOrder(AdjunctSales::LinesOrderCaptions()));
    // Cleared before the select runs: if OpenList throws, Built is not reached and the next
    // selection of the node tries again.
    State.Forget(TSalesState::Lines);
    ConfiguredList::OpenList(Query, AdjunctSales::LinesStatement(filter, State.Search, State.LinesOrder));
    State.Built(TSalesState::Lines);
}

void TAdjunctSellQueryForm::NodeChanged() {
    if (!QXTreeView->currentItem()) {
        Query->CloseQuery();
        return;
    }
    BuildQuery();
}

void TAdjunctSellQueryForm::button_findClick() {
    if (!Search()) return;
    // The node has not changed, so a list built for G001 would still pass as current; Force
    // replaces the noted node with a marker no node has.
    State.Force(TSalesState::Lines);
    BuildQuery();
}

void TAdjunctSellQueryForm::button_printClick() {
    if (!Query->Active() || Query->IsEmpty()) return;
    // The footer texts go by column position, with empty strings for columns without one, so they
    // must be kept in step with LinesPrintColumns.
    const TPrintTableRequest request = AdjunctPrintRequest(
        QStringLiteral("AdjunctSellQueryForm"), QStringLiteral("设置产品配件销售资料(单表报表模版)"), Query,
        AdjunctSales::LinesPrintColumns(), QStringLiteral("产品配件销售资料"),
        {QString(), QStringLiteral("合计:"), FooterSum(DBGrid, QStringLiteral("ADJUNCT_NUMBER")), QString(),
         FooterSum(DBGrid, QStringLiteral("ADJUNCT_SELL_MONEY"))});
    ShowAdjunctPrint(this, Query, request);
}

void RegisterAdjunctSales(TLaunchTable& table) {
    table.Register(QStringLiteral("AdjunctSellSumForm"), &MakeLaunchedWindow<TAdjunctSellSumForm>);
    table.Register(QStringLiteral("AdjunctSellQueryForm"), &MakeLaunchedWindow<TAdjunctSellQueryForm>);
}
