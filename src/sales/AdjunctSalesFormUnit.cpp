/*
 * Shared base of the accessory sales windows, with helpers for their record buttons and printing.
 * A tree selection and a search both end in State: the first writes the node, the second the
 * condition and the banner text. A derived window then builds its lists from State in NodeChanged.
 * BuildBody has to run before FormCreate and before a banner is shown, because these use the tree
 * and the label it sets. The free functions take what they need as arguments, so they work on a
 * list without knowing its window.
 */
#include "AdjunctSalesFormUnit.h"

#include "SaleDocumentsUnit.h"
#include "SaleFormParts.h"
#include "ShowClientEndproductNameFormUnit.h"

#include "catalogue/CatalogueServices.h"
#include "catalogue/TypeProfileUnit.h"
#include "clients/ClientServices.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RunContext.h"
#include "framework/forms/FormServicesUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/lists/ConfiguredListUnit.h"
#include "framework/search/ChoiceUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/search/PickListUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "framework/trees/TreeWindowUnit.h"
#include "platform/db/DataSet.h"
#include "reports/chooser/PrintTableRequest.h"
#include "staff/StaffServices.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

using AdjunctSales::TPicker;

// The search pickers receive a function instead of an employee picker, so that picker is created
// only when the function is first called.
TAdjunctSalesForm::TAdjunctSalesForm(const QString& formName, const QString& caption, const QString& program,
                                     QWidget* owner)
    : TQXAnalyzeForm(owner),
      Runner(AdjunctSales::DatabaseRunner(QString::fromLatin1(kDatabaseName))),
      m_pickers(std::make_unique<TSaleSearchPickers>(this, [this] { return EmployeePicker(); })) {
    setObjectName(formName);
    setWindowTitle(caption);
    GroupCaption = QStringLiteral("数据统计报表");
    ProgramCaption = program;
    button_analyze->setVisible(false);
    for (QAction* a : {button_First, button_Prior, button_next, button_Last}) a->setVisible(true);
    FindFormDialog = new TFindFormDialog(this);
    QyClientField = new db::DataSet(this);
    QyClientField->setObjectName(QStringLiteral("QyClientField"));
    ClientCaptions::PrepareFieldQuery(*QyClientField);
}

TAdjunctSalesForm::~TAdjunctSalesForm() = default;

TStatisticsBody TAdjunctSalesForm::BuildBody(const QList<QPair<QString, QString>>& buttons,
                                             const QList<QPair<QString, TQXDataSource*>>& grids,
                                             const QList<QPair<QString, QString>>& radios) {
    // AddStatisticsBody has to set QXTreeView, since the next line already hangs a handler on it.
    const TStatisticsBody body = AddStatisticsBody(this, QXTreeView, buttons, grids, radios);
    QXTreeView->OnChange = [this](TQXTreeView*, QTreeWidgetItem* node) { QXTreeViewChange(node); };
    QX3DLabel1 = body.Label;
    return body;
}

void TAdjunctSalesForm::FormCreate() {
    FixStatisticsSize(this);
    TQXAnalyzeForm::FormCreate();
    // The client captions as configured now, for this window, its lists and
    // the windows that read them from the run context.
    ClientFields = ShareClientCaptions();
    // The statement names the line table A, the alias that the accessory conditions of
    // SearchFields and SubtreeFilter are written with.
    PrepareStatisticsSearch(FindFormDialog, QStringLiteral("产品配件销售数据"),
                            QStringLiteral("SELECT * FROM QX_CLIENT_BUY_ADJUNCT_TABLE A"),
                            AdjunctSales::SearchFields(ClientFields),
                            [this](QString& value, TSqlCondition& id, QString& fieldName) {
                                FindFormDialogPopupWindow(value, id, fieldName);
                            });

    const TreeWindow::TLevelTable types = TypeProfiles::Adjunct().Tree();
    // The level table is captured by value because the handler runs long after FormCreate has
    // returned.
    QXTreeView->OnExpanding = [this, types](TQXTreeView*, QTreeWidgetItem* node, bool&) {
        TreeWindow::SetLevelStatements(QXTreeView, node, types);
    };
    TreeWindow::PrepareLevelTree(QXTreeView, types);
}

void TAdjunctSalesForm::FormActivate() {
    RunContext.HelpContext = 35;
    // Ends the quiet time begun by FirstSearch: from here on, selecting a node rebuilds the lists.
    State.Quiet = false;
}

bool TAdjunctSalesForm::TakeSearch() {
    // A cancelled dialog returns before State is touched, so the previous search and its banner
    // stay in force.
    if (!FindFormDialog->Execute()) return false;
    State.TakeSearch(FindFormDialog->GetAllData(), FindFormDialog->GetCondition(), FindFormDialog->GetConditionText());
    ShowBanner();
    return true;
}

bool TAdjunctSalesForm::FirstSearch() {
    // Quiet is set before the root is loaded, so selecting it below records the node in State
    // without building lists for a search not yet asked for. It stays set on return; FormActivate
    // clears it.
    State.Quiet = true;
    QXTreeView->LoadRoot();
    if (QXTreeView->topLevelItemCount() > 0) QXTreeView->setCurrentItem(QXTreeView->topLevelItem(0));
    if (TakeSearch()) return true;
    // Without a first search there is no earlier condition to keep, so State gets an empty one and
    // the banner that says nothing is shown.
    State.CancelFirstSearch();
    ShowBanner();
    return false;
}

bool TAdjunctSalesForm::Search() { return TakeSearch(); }

void TAdjunctSalesForm::ShowBanner() { ShowBanner(State.BannerText); }

void TAdjunctSalesForm::ShowBanner(const QString& text) {
    // The text gets the parent's width less 10, but at least 100: a parent 800 wide gives 790, one
    // 60 wide gives 100 and not 50.
    ConfiguredList::ShowConditionLabel(QX3DLabel1, text, std::max(100, QX3DLabel1->parentWidget()->width() - 10));
}

void TAdjunctSalesForm::QXTreeViewChange(QTreeWidgetItem* node) {
    // With nothing selected the top node stands in, which SubtreeFilter turns into no restriction
    // by type. This branch calls NodeChanged whatever Quiet says.
    if (!node) {
        State.Node = QString::fromLatin1(AdjunctSales::kTopNode);
        State.NodeName.clear();
        RunGuarded(this, [this] { NodeChanged(); });
        return;
    }
    State.Node = QXTreeView->GetNodeId(node);
    State.NodeName = QXTreeView->GetNodeName(node);
    // The node is recorded above even while quiet, so a later build finds the right one.
    if (!State.Quiet) RunGuarded(this, [this] { NodeChanged(); });
}

// Takes three or four options; a list of any other size is indexed as if it had four. The answer
// counts from 1, as NameOrder and LinesOrder expect, and their captions must be passed in
// unchanged order.
int TAdjunctSalesForm::AskOrder(const QStringList& options) {
    const QString caption = QStringLiteral("排序选择窗口");
    if (options.size() == 3) return ChooseOneOf3(1, options[0], options[1], options[2], caption);
    return ChooseOneOf4(1, options[0], options[1], options[2], options[3], caption);
}

TEmployeePicker* TAdjunctSalesForm::EmployeePicker() {
    // Created on the first request and kept, so the search pickers and other callers share one.
    if (!m_employeePicker) m_employeePicker = new TEmployeePicker(this);
    return m_employeePicker;
}

void TAdjunctSalesForm::FindFormDialogPopupWindow(QString& value, TSqlCondition& id, QString& fieldName) {
    const TPicker picker = AdjunctSales::PickerFor(fieldName);
    // The shared sale pickers get the first chance; only a kind they do not take reaches the
    // accessory and warranty pickers below.
    if (m_pickers->Run(picker, value, id)) return;
    if (picker == TPicker::Adjunct) {
        // Kept between calls, so the accessory window is built once at most.
        if (!m_adjunctPicker) m_adjunctPicker = CreateAdjunctPicker(this);
        QXFun::SelectAdjunctNames(m_adjunctPicker, value, id);
    } else if (picker == TPicker::RepairPeriod) {
        QXFun::SelectRepairPeriod(value, id);
    }
}

// ---- the record buttons -------------------------------------------------------------------

void RunLineRecordButton(AdjunctSales::TRecordButton button, QPushButton* caller, const TLineRecordCall& call) {
    TQXQuery* lines = call.Lines;
    const AdjunctSales::TRecordButtonData* data = nullptr;
    // The pointer stays null for a button missing from RecordButtons, and the prompt below
    // dereferences it; a new button therefore needs an entry there too.
    for (const AdjunctSales::TRecordButtonData& d : AdjunctSales::RecordButtons())
        if (d.Button == button) data = &d;
    // A missing or closed query is treated like an empty one, so the fields below are read only
    // from a current row.
    if (!lines || !lines->Active() || lines->IsEmpty()) {
        QXFun::ShowPrompt(QString::fromUtf8(data->EmptyPrompt));
        return;
    }
    // Columns are read by name from the current row, so the query must carry the sale, client and
    // product columns that LinesSelect puts in.
    const auto text = [lines](const char* column) { return lines->FieldByName(QLatin1String(column))->AsString(); };
    const QString clientRecordId = text("CLIENT_RECORD_ID");
    switch (button) {
    case AdjunctSales::TRecordButton::Sale: {
        const TClientNumberName client = ReadClientNumberName(clientRecordId);
        OpenSaleView({call.Owner, text("SELL_RECORD_ID"), client.ClientId, client.ClientName, call.Rights,
                      call.EmployeePicker, caller});
        break;
    }
    case AdjunctSales::TRecordButton::Documents: {
        const TClientNumberName client = ReadClientNumberName(clientRecordId);
        WhileOpen(caller, [&] {
            OpenSaleFiles(call.Owner, {text("SELL_RECORD_ID"),
                                       SaleFileHeader(client.ClientId, client.ClientName, text("ENDPRODUCT_NAME")),
                                       call.DocumentsMayChange});
        });
        break;
    }
    case AdjunctSales::TRecordButton::Client:
        WhileOpen(caller, [&] { ShowClientRecord(call.Owner, clientRecordId, call.ClientFields); });
        break;
    }
}

// ---- printing ------------------------------------------------------------------------------

TPrintTableRequest AdjunctPrintRequest(const QString& key, const QString& caption, db::DataSet* list,
                                       const QList<AdjunctSales::TPrintColumn>& columns, const QString& exportTitle,
                                       const QStringList& totals) {
    TPrintTableRequest r;
    r.PrintIndex = key;
    r.PrintFieldsM = PrintFieldsArray(AdjunctSales::PrintFields(columns));
    r.NewTemplateType = 1;
    r.NewTemplateCaption = caption;
    r.MasterQuery = list;
    r.ExcelEnabled = true;
    r.ExcelDataSet = list;
    r.ExcelReportName = exportTitle;
    r.ExcelSerial = true;
    // Both worksheet arrays are sized first and then filled by index. The footer has its own
    // length, that of totals, and holds its texts in FieldName.
    r.ExcelColumns = TExcelFieldArray(int(columns.size()));
    for (int i = 0; i < int(columns.size()); ++i)
        r.ExcelColumns[i] = {QLatin1String(columns[i].Field), QString(), QString::fromUtf8(columns[i].Caption)};
    r.ExcelFooter = TExcelFieldArray(int(totals.size()));
    for (int i = 0; i < int(totals.size()); ++i) r.ExcelFooter[i].FieldName = totals[i];
    return r;
}

QString FooterSum(TQXNDBGrid* grid, const QString& field) {
    if (!grid->FooterSumsCurrent()) grid->RecalculateFooterSums();
    return GetGridFooterValue(grid, field);
}

void ShowAdjunctPrint(QWidget* caller, TQXQuery* list, const TPrintTableRequest& request) {
    list->PrintRecords([&] {
        list->DisableControls();
        // The guard turns the controls on again however the chooser is left, by return or by
        // exception.
        const auto enable = qScopeGuard([list] { list->EnableControls(); });
        ShowPrintTableChooser(caller, request);
    });
}
