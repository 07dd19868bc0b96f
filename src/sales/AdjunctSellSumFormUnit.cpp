/*
 * Sums accessory sales below the selected tree node, either per type or per accessory name, with
 * one grid and one query for each mode. The radio buttons choose the mode; a node change calls
 * both SumByType and SumByName, and the one that does not match the mode returns at once. State
 * remembers for each list the node, filter and search it was built with, so switching modes can
 * show a kept list without a new select. The drill-down uses those remembered values, while
 * printing and navigation go through the list that is shown.
 */
#include "AdjunctSellSumFormUnit.h"

#include "SaleFormParts.h"
#include "ShowClientAdjunctFormUnit.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/QXThreadUnit.h"
#include "core/RecordRulesUnit.h"
#include "core/RunContext.h"
#include "framework/forms/FormServicesUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/lists/ConfiguredListUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "reports/chooser/PrintTableRequest.h"
#include "staff/StaffServices.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

using AdjunctSales::TSalesState;

namespace {

// Describes one sum column. The footer text also decides the kind: "@Sum" starts with '@' and
// gives "N", a plain label such as "合计" gives "C", and a money column is "N" whatever its footer.
// An empty footer leaves FooterField unset.
TFieldsData SumColumn(const char* name, const char* caption, const char* footer, bool money) {
    TFieldsData d = RecordRules::Described(QLatin1String(name), QString::fromUtf8(caption),
                                           QLatin1String(money || *footer == '@' ? "N" : "C"));
    d.FooterKind = QString::fromUtf8(footer);
    if (!d.FooterKind.isEmpty()) d.FooterField = d.FieldName;
    if (money) {
        d.IsMoney = 1;
        d.Width = 39;
        d.MinDigits = 16;
    }
    return d;
}

TFieldsDataArray SumColumns(bool types) {
    TFieldsDataArray out(types ? 4 : 3);
    out[0] = types ? SumColumn("ADJUNCT_TYPE_NAME", "配件类别", "合计", false)
                   : SumColumn("ADJUNCT_NAME", "配件名称", "合计:", false);
    out[1] = SumColumn("ADJUNCT_NUMBER", "数量", "@Sum", false);
    out[2] = SumColumn("ADJUNCT_SELL_MONEY", "金额", "@Sum", true);
    // Only the type list carries the identifier: SpeedButton1Click reads it from the row to select
    // the lines behind the sum.
    if (types) {
        out[3] = RecordRules::Described(QStringLiteral("ADJUNCT_TYPE_ID"), QStringLiteral("ADJUNCT_TYPE_ID"),
                                        QStringLiteral("C"), false, false);
        out[3].Width = -2;
    }
    return out;
}

}  // namespace

TAdjunctSellSumForm::TAdjunctSellSumForm(QWidget* owner)
    : TAdjunctSalesForm(QStringLiteral("AdjunctSellSumForm"), QStringLiteral("产品配件销售数据统计报表窗口"),
                        QStringLiteral("产品配件销售数据统计报表"), owner) {
    // The name list needs its own query and data source, made before BuildBody because DBGrid2 is
    // bound to DSName there.
    QueryName = new TQXQuery(this, this);
    QueryName->setObjectName(QStringLiteral("QueryName"));
    DSName = new TQXDataSource(this, this);
    DSName->setObjectName(QStringLiteral("DSName"));
    DSName->SetDataSet(QueryName);
    QueryName->QXDS = DSName;

    const TStatisticsBody body = BuildBody({{QStringLiteral("SpeedButton1"), QStringLiteral("配件明细资料")}},
                                           {{QStringLiteral("DBGrid1"), DS}, {QStringLiteral("DBGrid2"), DSName}},
                                           {{QStringLiteral("RadioButton1"), QStringLiteral("按配件类别汇总")},
                                            {QStringLiteral("RadioButton2"), QStringLiteral("按配件名称汇总")}});
    SpeedButton1 = body.Buttons[0];
    DBGrid1 = body.Grids[0];
    DBGrid2 = body.Grids[1];
    RadioButton1 = body.Radios[0];
    RadioButton2 = body.Radios[1];
    // QRadioButton emits clicked on a user's click but not on setChecked, so changing the mode
    // from code builds nothing by itself.
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { RunGuarded(this, [this] { SumByType(); }); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { RunGuarded(this, [this] { SumByName(); }); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { SpeedButton1Click(); }); });
    for (TQXNDBGrid* g : {DBGrid1, DBGrid2}) m_hooks << RightClickRestoresLayout(this, g);
}

// The hooks are deleted while the grids still exist, since child widgets go only in the QWidget
// destructor. A hook that is also a child of this window leaves its parent when deleted, so it is
// not deleted twice.
TAdjunctSellSumForm::~TAdjunctSellSumForm() { qDeleteAll(m_hooks); }

bool TAdjunctSellSumForm::TypeMode() const { return RadioButton1->isChecked(); }

TQXQuery* TAdjunctSellSumForm::ShownList() const { return TypeMode() ? Query : QueryName; }

void TAdjunctSellSumForm::FormCreate() {
    TAdjunctSalesForm::FormCreate();
    // Both grids carry the same FormName and user, so the layout table is what tells their
    // settings apart.
    DBGrid1->LayoutTable = QStringLiteral("SYS_CLIENT_SELL_DBGRID_SUM1_TABLE");
    DBGrid2->LayoutTable = QStringLiteral("SYS_CLIENT_SELL_DBGRID_SUM2_TABLE");
    for (TQXNDBGrid* g : {DBGrid1, DBGrid2}) {
        g->FormName = QStringLiteral("AdjunctSellSumForm");
        g->DataBaseName = QString::fromLatin1(kDatabaseName);
        g->UserId = RunContext.UserId;
    }
}

void TAdjunctSellSumForm::FormShow() {
    TAdjunctSalesForm::FormShow();
    SetupQuery(QueryName);
    SetupDataSource(DSName);
    const TFieldsDataArray types = SumColumns(true);
    const TFieldsDataArray names = SumColumns(false);
    Query->SetFieldsData(types);
    DBGrid1->SetFieldsData(types);
    QueryName->SetFieldsData(names);
    DBGrid2->SetFieldsData(names);
    // Only the type list is filled on showing; the name list waits until its mode is chosen. After
    // a cancelled search the type list is opened without rows, so that the grid has its columns.
    if (FirstSearch()) {
        SumByType();
    } else {
        OpenTypeList();
        ShowGrid(true);
    }
    State.Quiet = false;
}

// The caption belongs to the list, not to the latest search. Example: search X in type mode,
// switch to names and search Y, then switch back on the same node: the type list is kept, and its
// caption reads X again.
void TAdjunctSellSumForm::ShowGrid(bool types) {
    DBGrid1->setVisible(types);
    DBGrid2->setVisible(!types);
    // A list kept from an older search is captioned by that search.
    ShowBanner(State.BannerOf(types ? TSalesState::Types : TSalesState::Names));
}

// Closes the list and opens it on a select of no row, which drops the rows of the previous sums
// before new ones are appended.
void TAdjunctSellSumForm::OpenTypeList() {
    AdjunctSales::PrepareTypeList(*Query, QString::fromLatin1(kDatabaseName));
    Query->OpenQuery();
}

void TAdjunctSellSumForm::SumByType() {
    if (!TypeMode()) return;
    if (!State.NeedsBuild(TSalesState::Types, Query->Active())) {
        ShowGrid(true);
        return;
    }
    // Counted as built only once every batch is in: after a failure the
    // next selection of the node sums it again.
    State.Forget(TSalesState::Types);
    // The list is emptied first because the rows are appended one at a time as the sums arrive.
    OpenTypeList();
    TQXThread progress(this);
    progress.setCaption(QStringLiteral("正在统计配件销售数据..."));
    progress.SetProgressBar1(false);
    progress.SetProgressBar2(false);
    progress.Start();
    const auto stop = qScopeGuard([&progress] { progress.Stop(); });
    // Runs only when the sums throw, as it is dismissed after the last row; it brings this window
    // back to the front.
    auto failed = qScopeGuard([this] {
        raise();
        activateWindow();
    });
    int at1 = 0, at2 = 0;
    AdjunctSales::TSumProgress bars;
    // A new maximum restarts the count, and the steps count up before they report: after Bar1(3)
    // the positions shown are 1, 2 and 3.
    bars.Bar1 = [&](int max) {
        progress.SetProgressBar1(true);
        progress.SetMax1(max);
        at1 = 0;
    };
    bars.Step1 = [&] {
        progress.SetPosition1(++at1);
        // The sums run inside this call, so pending events are handled at each step to let the
        // progress window repaint.
        QApplication::processEvents();
    };
    bars.Bar2 = [&](int max) {
        progress.SetMax2(max);
        progress.SetProgressBar2(true);
        at2 = 0;
    };
    bars.Step2 = [&] {
        progress.SetPosition2(++at2);
        QApplication::processEvents();
    };
    {
        // The grid does not follow the appended rows one by one. The block ends before First(), so
        // the controls are on again when the cursor moves to the top.
        Query->DisableControls();
        const auto enable = qScopeGuard([this] { Query->EnableControls(); });
        AdjunctSales::SumByType(
            State.Node, State.Search, Runner,
            [this](const AdjunctSales::TTypeSum& row) { AdjunctSales::AppendTypeRow(*Query, row); }, bars);
    }
    failed.dismiss();
    State.Built(TSalesState::Types);
    Query->First();
    ShowGrid(true);
}

void TAdjunctSellSumForm::SumByName() {
    if (TypeMode()) return;
    State.Quiet = false;
    if (!State.NeedsBuild(TSalesState::Names, QueryName->Active())) {
        ShowGrid(false);
        return;
    }
    // The order is asked only when a build is really needed, and an order once chosen is reused
    // for other nodes until the next name search.
    const TSqlCondition& filter = State.Filter();
    if (State.NameOrder.isEmpty())
        State.NameOrder = AdjunctSales::NameOrder(AskOrder(AdjunctSales::NameOrderCaptions()));
    State.Forget(TSalesState::Names);
    ConfiguredList::OpenList(QueryName, AdjunctSales::NameSumStatement(filter, State.Search, State.NameOrder));
    State.Built(TSalesState::Names);
    ShowGrid(false);
}

void TAdjunctSellSumForm::NodeChanged() {
    if (!QXTreeView->currentItem()) {
        QueryName->CloseQuery();
        return;
    }
    // Both are called without a test because each checks the mode itself.
    SumByType();
    SumByName();
}

void TAdjunctSellSumForm::button_findClick() {
    if (!Search()) return;
    if (TypeMode()) {
        // Only the shown list is forced; the other keeps its rows and search until its node no
        // longer matches or it is searched itself.
        State.Force(TSalesState::Types);
        SumByType();
    } else {
        // The order is asked again after each name search.
        State.NameOrder.clear();
        State.Force(TSalesState::Names);
        SumByName();
    }
}

// The four buttons move the query under the visible grid, so in name mode they act on QueryName
// and not on Query.
void TAdjunctSellSumForm::button_FirstClick() { Navigate(ShownList(), TNavigation::First, QString()); }
void TAdjunctSellSumForm::button_PriorClick() { Navigate(ShownList(), TNavigation::Prior, QString()); }
void TAdjunctSellSumForm::button_nextClick() { Navigate(ShownList(), TNavigation::Next, QString()); }
void TAdjunctSellSumForm::button_LastClick() { Navigate(ShownList(), TNavigation::Last, QString()); }

void TAdjunctSellSumForm::SpeedButton1Click() {
    TQXQuery* list = ShownList();
    if (!list->Active() || list->IsEmpty()) return;
    WhileOpen(SpeedButton1, [&] {
        std::unique_ptr<TShowClientAdjunctForm> lines(TForm::Create<TShowClientAdjunctForm>(this));
        if (TypeMode()) {
            // A type row holds only that type's own lines, so the identifier and the search are
            // enough. A name row sums a whole subtree and needs the filter as well. Both take the
            // values the list was built with, so the lines agree with the sum even if a newer
            // search was made in the other mode.
            lines->LinesSelect = AdjunctSales::TypeRowLines(
                Query->FieldByName(QStringLiteral("ADJUNCT_TYPE_ID"))->AsString(), State.SearchOf(TSalesState::Types));
            lines->LinesHeading =
                AdjunctSales::TypeRowHeading(Query->FieldByName(QStringLiteral("ADJUNCT_TYPE_NAME"))->AsString());
            lines->EmployeePicker = EmployeePicker();
        } else {
            const QString name = QueryName->FieldByName(QStringLiteral("ADJUNCT_NAME"))->AsString();
            lines->LinesSelect = AdjunctSales::NameRowLines(State.FilterOf(TSalesState::Names), name,
                                                            State.SearchOf(TSalesState::Names));
            lines->LinesHeading = AdjunctSales::NameRowHeading(name);
        }
        lines->ClientFieldQuery = QyClientField;
        // Loads by the select and heading set above, so it has to come after them.
        lines->LoadAdjuncts();
        QXFun::ForceFocus(lines.get());
        lines->ShowModal();
    });
}

void TAdjunctSellSumForm::button_printClick() {
    TQXQuery* list = ShownList();
    if (!list->Active()) return;
    const bool types = TypeMode();
    TQXNDBGrid* grid = types ? DBGrid1 : DBGrid2;
    // Each mode has its own template name, ending in 1 or 2, and its own columns. The three footer
    // texts are the label, the quantity and the money.
    const TPrintTableRequest request = AdjunctPrintRequest(
        types ? QStringLiteral("AdjunctSellSumForm1") : QStringLiteral("AdjunctSellSumForm2"),
        QStringLiteral("设置产品配件销售数据统计报表(单表报表模版)"), list,
        types ? AdjunctSales::TypePrintColumns() : AdjunctSales::NamePrintColumns(),
        types ? QStringLiteral("产品配件销售分类统计报表") : QStringLiteral("产品配件销售数据统计报表"),
        {QStringLiteral("合计:"), FooterSum(grid, QStringLiteral("ADJUNCT_NUMBER")),
         FooterSum(grid, QStringLiteral("ADJUNCT_SELL_MONEY"))});
    ShowAdjunctPrint(this, list, request);
}
