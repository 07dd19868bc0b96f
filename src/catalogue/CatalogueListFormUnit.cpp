/*
 * Drives the catalogue window: a type tree beside a list of products or accessories, with commands
 * to edit, move, delete, import and print. A profile supplies the table, column names and prompts,
 * so the same code serves both catalogues. The CatalogueList functions build the statement,
 * columns, checks and query hooks; the form connects them to its controls. The node selected in
 * the tree is shared state: it filters the list and gives new records their type. FormCreate
 * prepares everything with the cost columns hidden, and FormShow then applies the rights and reads
 * the first list.
 */
#include "CatalogueListFormUnit.h"

#include "CatalogueDelete.h"
#include "CatalogueReportUnit.h"
#include "EditCatalogueFormUnit.h"
#include "SelectEndproductExcelIntoFormUnit.h"

#include "core/AppExceptionUnit.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RecordRulesUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/lists/ConfiguredListUnit.h"
#include "framework/search/ChoiceUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "framework/trees/TreeFilterUnit.h"
#include "platform/Exceptions.h"
#include "platform/Money.h"
#include "platform/db/Database.h"

#include <QAction>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include <memory>

namespace {
constexpr int kButtonWidth = 137;
}  // namespace

namespace CatalogueList {

// Builds the SELECT without its conditions. The inner query joins the type's name and computes the
// two stock values; wrapping it under the table's own name lets later conditions and sorting use
// those computed columns like stored ones. The left join keeps records whose type is not found.
// The text ends in a space so that more SQL can follow.
QString ListSource(const TCatalogueProfile& p) {
    // The columns in the order of their descriptions, which the grid shows.
    QStringList columns;
    // The right passed here makes no difference, since it changes only visibility and width, not
    // the names.
    for (const TFieldsData& d : Fields(p, true)) columns << d.FieldName;
    // Undescribed, so shown after the described ones.
    if (!p.WarrantyColumn.isEmpty()) columns << p.WarrantyColumn;
    return QStringLiteral(
               "SELECT %6 FROM (SELECT P.*, T.%1 AS %1, QX_MONEY_TIMES(P.COST_PRICE, P.%2) AS COST_MONEY_STOREROOM, "
               "QX_MONEY_TIMES(P.SELL_PRICE, P.%2) AS SELL_MONEY_STOREROOM FROM %3 P LEFT JOIN %4 T ON T.%5 = P.%5) %3 ")
        .arg(p.TypeNameColumn, p.StoreColumn, p.Table, p.Types->Table, p.TypeIdColumn, columns.join(QLatin1Char(',')));
}

// No node or the top node gives an empty condition, so the whole catalogue is listed. Another node
// selects its own records and those of the types below it.
TSqlCondition TypeFilter(const TCatalogueProfile& p, const QString& nodeId) {
    if (nodeId.isEmpty() || nodeId == QLatin1String(TreeWindow::kTopId)) return {};
    return QXFun::GetTreeNodeAndSubIds(p.TreeKind, nodeId, QString());
}

TSqlCondition Statement(const TCatalogueProfile& p, const QString& nodeId, const TSqlCondition& search) {
    return ConfiguredList::ListStatement(ListSource(p), search, TypeFilter(p, nodeId), p.ListOrder());
}

TFieldsDataArray Fields(const TCatalogueProfile& p, bool costRight) {
    using RecordRules::Described;
    // The positions are fixed: the loops below address the value columns as 5 and 6 and the cost
    // columns as 2 and 5. A column inserted in between means renumbering them and the array's
    // size.
    TFieldsDataArray a(14);
    a[0] = Described(p.TypeNameColumn, p.TypeCaption(), QStringLiteral("C"), true);
    a[0].FooterKind = QStringLiteral("合计");
    a[1] = Described(p.NameColumn, p.NameCaption(), QStringLiteral("C"), true, true, QStringLiteral("T"));
    a[1].FooterKind = QStringLiteral("@Count");
    // Narrower than its 50 characters, so the values and their sums show
    // beside it.
    a[1].Width = 26;
    a[2] = Described(QStringLiteral("COST_PRICE"), QStringLiteral("成本价格"), QStringLiteral("N"));
    a[3] = Described(QStringLiteral("SELL_PRICE"), QStringLiteral("销售价格"), QStringLiteral("N"), false, true,
                     QStringLiteral("T"));
    a[4] = Described(p.StoreColumn, QStringLiteral("库存数量"), QStringLiteral("N"), false, true, QStringLiteral("T"));
    a[4].FooterKind = QStringLiteral("@Sum");
    // Both stock values share one format; index 5 is the cost value and 6 the sales value.
    for (int i : {5, 6}) {
        a[i] = Described(i == 5 ? QStringLiteral("COST_MONEY_STOREROOM") : QStringLiteral("SELL_MONEY_STOREROOM"),
                         i == 5 ? QStringLiteral("成本金额") : QStringLiteral("售价金额"), QStringLiteral("N"));
        a[i].IsMoney = 1;
        a[i].Width = 19;
        a[i].MinDigits = 11;
        a[i].FooterKind = QStringLiteral("@Sum");
    }
    a[7] = Described(QStringLiteral("NOTE"), QStringLiteral("备注"), QStringLiteral("C"), false, true, QStringLiteral("T"));
    a[8] = Described(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), QStringLiteral("C"), false, true,
                     QStringLiteral("T"));
    a[9] = Described(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), QStringLiteral("D"), false, true,
                     QStringLiteral("D"));
    a[10] = Described(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), QStringLiteral("C"), false, true,
                      QStringLiteral("T"));
    a[11] = Described(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), QStringLiteral("D"), false, true,
                      QStringLiteral("D"));
    a[12] = Described(p.TypeIdColumn, p.TypeIdColumn, QStringLiteral("C"), true, false);
    a[13] = Described(p.IdColumn, QStringLiteral("记录编号"), QStringLiteral("C"), true, false);
    // Without the cost right the cost columns stay hidden even where a
    // stored layout names them.
    for (int i : {2, 5}) {
        // The stock value is hidden together with the cost price, because a value of 50 beside a
        // stock of 10 would still reveal a price of 5.
        a[i].Visible = costRight;
        if (!costRight) a[i].Width = -2;
    }
    return a;
}

namespace {
// Shared by the full checks and the import's reduced checks, so a repeated identifier is reported
// alike in both.
TCheckData IdentifierUnique(const TCatalogueProfile& p) {
    return RecordRules::Unique(p.Table, p.IdColumn, {p.IdColumn}, QStringLiteral("纪录编号重复"));
}
}  // namespace

TCheckDataArray Checks(const TCatalogueProfile& p, const QString& nameDuplicate) {
    TCheckDataArray checks(2);
    checks[0] = RecordRules::Unique(p.Table, p.IdColumn, {p.NameColumn}, nameDuplicate);
    checks[1] = IdentifierUnique(p);
    return checks;
}

TCheckDataArray IdentifierCheck(const TCatalogueProfile& p) {
    TCheckDataArray checks(1);
    checks[0] = IdentifierUnique(p);
    return checks;
}

// The hooks keep the pointers p and selected, not copies, so both must outlive the query's use of
// them. The form passes the addresses of its own members.
void PrepareQuery(TQXQuery* query, db::UpdateSql* update, const TCatalogueProfile* p, const QString& nameDuplicate,
                  const TreeWindow::TNodeChoice* selected) {
    query->SetTableName(p->Table);
    query->SetCheckData(Checks(*p, nameDuplicate));
    // Nothing checks sales: the attachments go with the row.
    query->BeforeDelete = [p](db::DataSet& rows) { CatalogueDelete::BeforeRowDelete(rows, *p); };
    // The node is read when a record is inserted, not when the hook is set, so a new record gets
    // the type selected at that moment. The name is filled in too, because the joined column would
    // otherwise stay blank until the list is read again.
    query->AfterInsert = [p, selected](db::DataSet& rows) {
        rows.FieldByName(p->TypeIdColumn)->SetAsString(selected->Id);
        rows.FieldByName(p->TypeNameColumn)->SetAsString(selected->Name);
    };
    // Rows are found by the identifier they were loaded with. The column list is taken from the
    // table itself, as the joined name and the computed values must not be written.
    RecordRules::SetWriteStatements(update, p->Table,
                                    RecordRules::TableColumns(QString::fromLatin1(kDatabaseName), p->Table),
                                    QStringLiteral("where %1 = :OLD_%1").arg(p->IdColumn));
}

void StartRecords(TQXQuery* query, const TCatalogueProfile& p) {
    TInsertDataArray inserts = RecordRules::RecordInserts(p.IdColumn);
    // Relies on RecordInserts returning at least one entry, with the one to be prefixed in first
    // place.
    inserts[0].Prefix = QStringLiteral("C");
    query->SetInsertData(inserts);
    query->SetEditData(RecordRules::AuditEdits());
}

}  // namespace CatalogueList

TCatalogueListForm::TCatalogueListForm(const TCatalogueProfile& profile, QWidget* owner)
    : TConfiguredListForm(owner,
                          {{QStringLiteral("SpeedButton1"), profile.PictureButton},
                           {QStringLiteral("SpeedButton2"), QStringLiteral("相关电子文档资料")}},
                          kButtonWidth, 22),
      m_profile(profile) {
    setObjectName(m_profile.FormName);
    setWindowTitle(m_profile.Caption);
    for (QAction* a : {button_First, button_Prior, button_next, button_Last}) a->setVisible(true);
    Button_Other->setText(QStringLiteral("移动"));
    Button_Other->setVisible(true);
    button_check->setVisible(false);
    // The batch follows the add button and "移动" needs the add right and
    // browsing: the data source switches them as it switches add. Without
    // batches the save button follows the record's state.
    if (m_profile.Batch) {
        button_save->setText(QStringLiteral("批处理"));
        DS->ButtonSave = nullptr;
        DS->ButtonNew = button_save;
    }
    DS->ButtonOther = nullptr;
    DS->Button_Add = Button_Other;
    DS->ButtonCheck = nullptr;
    // The strip buttons come back in the order passed to the base constructor: pictures first,
    // documents second.
    SpeedButton1 = StripButtons()[0];
    SpeedButton2 = StripButtons()[1];
    ConnectHandlers<TCatalogueListForm, QPushButton>(this, &QPushButton::clicked, {
        {SpeedButton1, &TCatalogueListForm::SpeedButton1Click},
        {SpeedButton2, &TCatalogueListForm::SpeedButton2Click},
    });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { RunGuarded(this, [this] { DBGrid1DblClick(); }); });
}

TCatalogueListForm::~TCatalogueListForm() = default;

void TCatalogueListForm::FormCreate() {
    // Fits the window into the main window's client area less a margin, so a client width of 1280
    // gives 1270. While the size is not known, that is zero, the fixed fallback is used.
    const int width = RunContext.MainClientWidth > 0 ? RunContext.MainClientWidth - 10 : 1014;
    const int height = RunContext.MainClientHeight > 0 ? RunContext.MainClientHeight - 35 : 700;
    setFixedSize(width, height);
    GroupCaption = QStringLiteral("基本数据录入编辑");
    ProgramCaption = m_profile.RightsProgram;
    TQXDForm::FormCreate();
    Query->SetTableName(m_profile.Table);

    DBGrid1->FormName = m_profile.FormName;
    DBGrid1->LayoutTable = m_profile.LayoutTable;
    DBGrid1->DataBaseName = QString::fromLatin1(kDatabaseName);
    DBGrid1->UserId = RunContext.UserId;

    CatalogueList::PrepareQuery(Query, UpdateSQL1, &m_profile, m_profile.NameDuplicate, &m_selected);
    connect(Query, &db::DataSet::RecordChanged, this, [this](db::Field* f) { RecomputeStockValues(f); });

    // Built as if without the cost right, so cost columns stay hidden until FormShow has looked at
    // the rights.
    m_fields = CatalogueList::Fields(m_profile, false);
    Query->SetFieldsData(m_fields);
    DBGrid1->SetFieldsData(m_fields);
    FindFormDialog->SetFields(m_fields);
    PrepareFindDialog(m_profile.FindCaption, QStringLiteral("SELECT * FROM ") + m_profile.Table);

    QXTreeView->OnChange = [this](TQXTreeView*, QTreeWidgetItem* node) { QXTreeViewChange(node); };
    // Each level gets its statements only when its parent is expanded, so an unexpanded node may
    // have children that are not in the tree yet.
    QXTreeView->OnExpanding = [this](TQXTreeView*, QTreeWidgetItem* node, bool&) {
        TreeWindow::SetLevelStatements(QXTreeView, node, m_profile.Types->Tree());
    };
    TreeWindow::PrepareLevelTree(QXTreeView, m_profile.Types->Tree());
    // The first list is read when the window shows.
    m_suspended = true;
    // Runs after the flag is set, because filling the tree can change the current node and so call
    // QXTreeViewChange.
    LoadTreeTop();
}

void TCatalogueListForm::FormShow() {
    TQXDForm::FormShow();
    CatalogueList::StartRecords(Query, m_profile);
    // The same shared descriptions, the cost columns now by the right.
    const TFieldsDataArray shown = CatalogueList::Fields(m_profile, Rights.Currency != 0);
    for (int i = 0; i < m_fields.size(); ++i) m_fields[i] = shown[i];
    Button_Other->setEnabled(Rights.Add != 0);
    // Cleared before BuildQuery wherever the list has to be read again although the selected node
    // is the same.
    m_lastBuiltNode.clear();
    BuildQuery();
}

void TCatalogueListForm::FormActivate() { RunContext.HelpContext = 17; }

// Keeps the two stock values in step while a price or the stock is being edited. Setting a value
// field may report a change again, but its name is not among the three tested, so the work does
// not repeat itself.
void TCatalogueListForm::RecomputeStockValues(db::Field* changed) {
    if (!Query->Editing() || !changed) return;
    const QString name = changed->FieldName();
    if (name != u"COST_PRICE" && name != u"SELL_PRICE" && name != m_profile.StoreColumn) return;
    const db::Field* stock = Query->FieldByName(m_profile.StoreColumn);
    // Both values are recomputed whichever field changed, since the stock enters into both.
    for (const auto& [price, value] : {std::pair{"COST_PRICE", "COST_MONEY_STOREROOM"},
                                       std::pair{"SELL_PRICE", "SELL_MONEY_STOREROOM"}}) {
        const db::Field* p = Query->FieldByName(QString::fromLatin1(price));
        db::Field* v = Query->FieldByName(QString::fromLatin1(value));
        // An unknown price or stock gives an empty value, not zero, which would read as a real
        // amount.
        if (p->IsNull() || stock->IsNull()) {
            v->SetValue(QVariant());
            continue;
        }
        try {
            // Multiplied as Money and not as floating point, so 12.35 times 3 gives 37.05. A
            // product out of range leaves the value empty and does not interrupt the edit.
            v->SetValue(Money::FromDouble(p->AsFloat()).Times(Money::FromDouble(stock->AsFloat()), 2).ToDouble());
        } catch (const ERangeError&) {
            v->SetValue(QVariant());
        }
    }
}

// ---- commands ------------------------------------------------------------------------

bool TCatalogueListForm::TreeHasOnlyRoot() const {
    const QTreeWidgetItem* top = QXTreeView->topLevelItemCount() > 0 ? QXTreeView->topLevelItem(0) : nullptr;
    // An empty tree counts as having no types. A root without loaded children but with the expand
    // indicator does have types: they are read only on expansion.
    return !top || (top->childCount() == 0 && top->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator);
}

// A closed query counts as empty, and is not asked for its rows.
bool TCatalogueListForm::ListEmpty() const { return !Query->Active() || Query->IsEmpty(); }

TTreeNodePicker* TCatalogueListForm::TypePicker() {
    // Created at first use and then kept, so the edit window, the moves and the find dialog share
    // one picker.
    if (!m_picker) m_picker = m_profile.CreatePicker(this);
    return m_picker;
}

// Shows the editor modally on the list's own query, so what it saves lands in this list. With both
// flags false it opens without starting an add or an edit. The rights must be handed over before
// ApplyCostRight, which depends on them.
void TCatalogueListForm::OpenEditWindow(bool add, bool edit) {
    if (m_editorOpen) return;
    // Blocks a second editor while this one is open, and is put back even if the window throws.
    const QScopedValueRollback<bool> open(m_editorOpen, true);
    std::unique_ptr<TEditCatalogueForm> window(NewEditForm());
    window->DataSet = Query;
    window->TypePicker = TypePicker();
    window->Rights = Rights;
    window->ApplyCostRight();
    window->AddOnShow = add;
    window->EditOnShow = edit;
    // Runs when the window is fully set up but not yet shown.
    if (OnEditWindow) OnEditWindow(window.get());
    QXFun::ForceFocus(window.get());
    window->ShowModal();
}

TEditCatalogueForm* TCatalogueListForm::NewEditForm() { return TForm::Create<TEditCatalogueForm>(m_profile, this); }

// A catalogue without types is reported before a missing selection, since selecting could not help
// there. The top node is refused as well, because AfterInsert would store its identifier as the
// record's type.
void TCatalogueListForm::button_addClick() {
    if (m_editorOpen) return;
    if (TreeHasOnlyRoot()) {
        QXFun::ShowPrompt(m_profile.NoTypes());
        return;
    }
    if (!m_selected.Node || m_selected.Id == QLatin1String(TreeWindow::kTopId)) {
        QXFun::ShowPrompt(m_profile.NodeRequired());
        return;
    }
    OpenEditWindow(true, false);
}

// Unlike adding, this accepts the top node: the record already has a type of its own.
void TCatalogueListForm::button_editClick() {
    if (m_editorOpen) return;
    if (!m_selected.Node) {
        QXFun::ShowPrompt(m_profile.NodeRequired());
        return;
    }
    if (ListEmpty()) return;
    OpenEditWindow(false, true);
}

// Makes the same checks as button_editClick, but shows the record without starting an edit.
void TCatalogueListForm::DBGrid1DblClick() {
    if (m_editorOpen) return;
    if (!m_selected.Node) {
        QXFun::ShowPrompt(m_profile.NodeRequired());
        return;
    }
    if (ListEmpty()) return;
    OpenEditWindow(false, false);
}

// Gives the current record and the sales of its name a new type in one transaction. Returns true
// only after the commit; a failure has already been reported when it returns false, so callers
// need show nothing.
bool TCatalogueListForm::MoveCurrent(const QString& typeId, const QString& typeName) {
    db::Database& database = db::Database::Require(Query->DatabaseName());
    const QString name = Query->FieldByName(m_profile.NameColumn)->AsString();
    // Holds back prompts raised during the save, so that none waits for the user while the
    // transaction is open.
    QXFun::THeldMessages held;
    bool moved = false;
    try {
        db::Transaction t(database);
        // The sales first: a save refused after them takes them back.
        CatalogueDelete::RetypeSales(database, m_profile, name, typeId);
        Query->InternalChange = true;
        // Resets the flag on a throw as well, before the handler below runs.
        const auto internal = qScopeGuard([this] { Query->InternalChange = false; });
        Query->EditRecord();
        Query->FieldByName(m_profile.TypeIdColumn)->SetAsString(typeId);
        Query->FieldByName(m_profile.TypeNameColumn)->SetAsString(typeName);
        Query->SaveRecord();
        // A refused save can leave the record in edit mode without throwing. Abort turns that into
        // an exception, so the commit is skipped and the sales keep their old type.
        if (Query->Editing()) Abort();
        t.commit();
        moved = true;
    } catch (...) {  // by hand: the messages wait for the rollback, not for the unwinding
        // The transaction object is already gone when the handler is entered. The edit is
        // cancelled first, then the held prompts are released, and the list is read again before
        // the error itself is handled.
        if (Query->Editing()) Query->CancelRecord();
        held.Release();
        if (!moved) {
            // The row may show the new type though the transaction took it
            // back: read it again.
            Query->CloseQuery();
            m_lastBuiltNode.clear();
            BuildQuery();
        }
        AppException::HandleCurrentException(this);
        return false;
    }
    held.Release();
    return true;
}

void TCatalogueListForm::Button_OtherClick() {
    // Reached by its key too: the right is checked here.
    if (!Rights.Add || Query->Editing()) return;
    if (!m_selected.Node) {
        QXFun::ShowPrompt(m_profile.NodeRequiredFind());
        return;
    }
    // An empty name is refused because sales are matched by name: the move would re-type the sales
    // that have an empty one.
    if (ListEmpty() || Query->FieldByName(m_profile.NameColumn)->AsString().isEmpty()) {
        QXFun::ShowPrompt(m_profile.NoRecord());
        return;
    }
    TTreeNodePicker* picker = TypePicker();
    QXFun::ForceFocus(picker->PickerWindow());
    if (picker->PickerWindow()->ShowModal() != mrOk) return;
    MoveCurrent(picker->ChosenNodeId(), picker->ChosenNodeName());
}

void TCatalogueListForm::FindFormDialogPopupWindow(QString& value, TSqlCondition& id, QString& fieldName) {
    // Only the type name is chosen from the tree; for other fields the arguments are left as they
    // came.
    if (fieldName != m_profile.TypeNameColumn) return;
    QXFun::SelectTreeFilter(m_profile.TreeKind, TypePicker(), value, id, QString());
}

void TCatalogueListForm::button_printClick() {
    if (ListEmpty()) return;
    // The cost right goes along to the report, as the printout has cost columns to decide on too.
    Query->PrintRecords([this] { ShowCatalogueReport(this, m_profile, *Query, Rights.Currency != 0, OnPreview); });
}

void TCatalogueListForm::OpenAttachments(QPushButton* button, const QString& emptyPrompt,
                                         void (*open)(QWidget*, const TAttachmentHandOver&)) {
    if (ListEmpty()) {
        QXFun::ShowPrompt(emptyPrompt);
        return;
    }
    TAttachmentHandOver handOver;
    handOver.OwnerId = Query->FieldByName(m_profile.IdColumn)->AsString();
    // One text, matching the single header label of the attachment profiles.
    handOver.HeaderTexts = {Query->FieldByName(m_profile.NameColumn)->AsString()};
    // The attachment windows do not look up a right of their own here; the right to edit the
    // record decides.
    handOver.MayChange = Rights.Edit != 0;
    // Stops a second click from opening the same list again while the first is still up.
    button->setEnabled(false);
    // Enabled again however the list ends.
    const auto enableAgain = qScopeGuard([button] { button->setEnabled(true); });
    open(this, handOver);
}

void TCatalogueListForm::SpeedButton1Click() {
    OpenAttachments(SpeedButton1, m_profile.NoRecordPictures(), m_profile.OpenPictures);
}

void TCatalogueListForm::SpeedButton2Click() {
    OpenAttachments(SpeedButton2, m_profile.NoRecordFiles(), m_profile.OpenFiles);
}

// ---- batches -----------------------------------------------------------------------------

void TCatalogueListForm::button_saveClick() {
    if (!m_profile.Batch) {
        TConfiguredListForm::button_saveClick();
        return;
    }
    // A batch steps through the query's records, so it must not start over an unfinished edit.
    if (Query->Editing()) return;
    // Reached by key as well as by button: the right is checked there.
    switch (ConfiguredList::ChooseBatch(Rights.Currency != 0,
                                        QStringLiteral("有管理权限才能批处理%1资料").arg(m_profile.Word))) {
    case 1: BatchMove(); break;
    case 2: BatchDelete(); break;
    case 3: BatchImport(); break;
    default: break;
    }
}

void TCatalogueListForm::BatchMove() {
    if (ListEmpty()) {
        QXFun::ShowPrompt(m_profile.NoRecord());
        return;
    }
    TTreeNodePicker* picker = TypePicker();
    QXFun::ForceFocus(picker->PickerWindow());
    if (picker->PickerWindow()->ShowModal() != mrOk) return;
    const QString typeId = picker->ChosenNodeId();
    const QString typeName = picker->ChosenNodeName();
    // Taken before the loop, as moved records stay in the loaded list until it is read again
    // below.
    const int count = Query->RecordCount();
    ConfiguredList::RunBatch(Query, QStringLiteral("正在移动....."), TOptionKind::crCopy, count,
                             [&](ConfiguredList::TBatchRun& run) {
                                 // With three records and a failure on the second, the first stays
                                 // moved and the third is not tried.
                                 for (int i = 1; i <= count; ++i) {
                                     if (run.StopAt(i)) return false;
                                     // Each product moves whole, in its own
                                     // transaction; a failure ends the batch
                                     // with those before it moved.
                                     if (!MoveCurrent(typeId, typeName)) return false;
                                     Query->Next();
                                 }
                                 return true;
                             });
    // Records moved out of the selected types leave the list.
    Query->CloseQuery();
    m_lastBuiltNode.clear();
    BuildQuery();
}

// Deletes the listed records except those whose name appears in a sale. A profile without sales
// has none to pass over.
void TCatalogueListForm::BatchDelete() {
    if (ListEmpty()) {
        QXFun::ShowPrompt(m_profile.NoRecord());
        return;
    }
    if (!QXFun::AskYesNo(QStringLiteral("%1资料删除时，%1的电子文件记录也同时被删除，是否开始删除(有购买记录的%1不删除)")
                             .arg(m_profile.Word)))
        return;
    db::Database& database = db::Database::Require(Query->DatabaseName());
    const int count = Query->RecordCount();
    ConfiguredList::RunBatch(Query, QStringLiteral("正在删除....."), TOptionKind::crDelete, count,
                             [&](ConfiguredList::TBatchRun& run) {
                                 // Only a skipped record calls Next, since a delete itself brings
                                 // the following row up. With A, B and C, where B has sales, the
                                 // first pass deletes A, the second steps from B to C and the
                                 // third deletes C.
                                 for (int i = 1; i <= count; ++i) {
                                     if (run.StopAt(i)) return false;
                                     if (ListEmpty()) return true;
                                     const QString name = Query->FieldByName(m_profile.NameColumn)->AsString();
                                     if (CatalogueDelete::HasSales(database, m_profile, name)) {
                                         Query->Next();
                                         continue;
                                     }
                                     // The query's delete, without its
                                     // question: the record with its
                                     // attachments in one transaction, its
                                     // failure shown once rolled back.
                                     Query->InternalChange = true;
                                     Query->SkipDeleteQuestion = true;
                                     Query->DeleteRecord();
                                     Query->InternalChange = false;
                                 }
                                 return true;
                             });
}

// Makes the same demands as adding a record, since the imported rows need a real type to go into.
void TCatalogueListForm::BatchImport() {
    if (TreeHasOnlyRoot()) {
        QXFun::ShowPrompt(QStringLiteral("必须先关闭这个窗口，然后打开“%1录入编辑”窗口输入%1资料").arg(m_profile.TypeCaption()));
        return;
    }
    if (!m_selected.Node || m_selected.Id == QLatin1String(TreeWindow::kTopId)) {
        QXFun::ShowPrompt(m_profile.NodeRequired());
        return;
    }
    // Names already in the catalogue come in too: only the identifier is
    // checked while importing, the name again afterwards.
    Query->SetCheckData(CatalogueList::IdentifierCheck(m_profile));
    // Brings the name check back on each way out, an exception included, so later edits are
    // checked in full again.
    const auto checksAfter = qScopeGuard([this] { Query->SetCheckData(CatalogueList::Checks(m_profile, m_profile.NameDuplicate)); });
    // Works on the list's own query and gets the selected type's identifier, not its name; the
    // names appear only after the list is read again below.
    TSelectEndproductExcelIntoForm import(this, *Query, m_selected.Id);
    QXFun::ForceFocus(&import);
    const bool accepted = import.exec() == QDialog::Accepted;
    // Imported products show their type's name once the list is read
    // again; a failed import has closed it.
    if (!accepted && Query->Active()) return;
    Query->CloseQuery();
    m_lastBuiltNode.clear();
    BuildQuery();
}

// Chooses the profile for products; the override below adds the matching editor, and everything
// else comes from the base class.
TEndProductForm::TEndProductForm(QWidget* owner) : TCatalogueListForm(CatalogueProfiles::Endproduct(), owner) {}

TEditCatalogueForm* TEndProductForm::NewEditForm() { return TForm::Create<TEditEndProductForm>(this); }

TAdjunctForm::TAdjunctForm(QWidget* owner) : TCatalogueListForm(CatalogueProfiles::Adjunct(), owner) {}

// Must return an editor for accessories, as the base would create the general one from the profile
// alone.
TEditCatalogueForm* TAdjunctForm::NewEditForm() { return TForm::Create<TEditAdjunctForm>(this); }
