/*
 * Edits and prints the accessory lines of one sale. The AdjunctLines functions describe the
 * columns, the select, the insert and uniqueness rules and the write statements; FormCreate
 * installs them, and LoadSaleAdjuncts binds them to the sale whose identifier was set before.
 * Typing in the number, price or amount box goes to m_rules, whose answers are written back as
 * field values, while the pickers fill the type and accessory fields. OpenSaleAdjuncts creates the
 * window, hands over the sale and runs it modally.
 */
#include "SelectEndproductAdjunctFormUnit.h"

#include "SaleFormParts.h"

#include "catalogue/CatalogueServices.h"
#include "core/AppExceptionUnit.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RecordRulesUnit.h"
#include "core/RunContext.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/forms/FormServicesUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/lists/ConfiguredListUnit.h"
#include "framework/lists/RecordPickersUnit.h"
#include "framework/trees/TreeFilterUnit.h"
#include "platform/db/DataSet.h"
#include "reports/chooser/PrintTableRequest.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace AdjunctLines {

const char* const kTable = "QX_CLIENT_BUY_ADJUNCT_TABLE";

namespace {

// The line grid's columns in their order.
const TSaleColumn kColumns[] = {
    {"ADJUNCT_ORDER", "序号", "C", true, false, "", false},
    {"ADJUNCT_TYPE_NAME", "配件类别", "C", true, true, "合计:", false},
    {"ADJUNCT_NAME", "配件名称", "C", true, true, "@Count", false},
    {"ADJUNCT_NUMBER", "数量", "C", true, true, "@Sum", false},
    {"ADJUNCT_PRICE", "单价", "C", false, true, "", false},
    {"ADJUNCT_SELL_MONEY", "金额", "N", false, true, "@Sum", true},
    {"ADJUNCT_SERIAL_ID", "配件序号", "C", false, true, "", false},
    {"ADJUNCT_REPAIR_DATE", "保修期限", "C", false, true, "", false},
    {"NOTE", "备注", "C", false, true, "", false},
    {"CREATE_NAME", "建档人员", "C", false, true, "", false},
    {"CREATE_DATE", "建档日期", "D", false, true, "", false},
    {"EDIT_NAME", "修改人员", "C", false, true, "", false},
    {"EDIT_DATE", "修改日期", "D", false, true, "", false},
    {"SELL_RECORD_ID", "SELL_RECORD_ID", "C", true, false, "", false},
};

QString Table() { return QString::fromLatin1(kTable); }

// The columns of the table itself. ADJUNCT_TYPE_NAME is absent because it comes from the join in
// SaleLines; what a line stores is ADJUNCT_TYPE_ID, so a change of type must write the identifier
// as well as the name shown.
QStringList StoredColumns() {
    return {QStringLiteral("SELL_RECORD_ID"),      QStringLiteral("ADJUNCT_ORDER"),
            QStringLiteral("ADJUNCT_TYPE_ID"),     QStringLiteral("ADJUNCT_NAME"),
            QStringLiteral("ADJUNCT_NUMBER"),      QStringLiteral("ADJUNCT_PRICE"),
            QStringLiteral("ADJUNCT_SELL_MONEY"),  QStringLiteral("ADJUNCT_SERIAL_ID"),
            QStringLiteral("ADJUNCT_REPAIR_DATE"), QStringLiteral("NOTE"),
            QStringLiteral("EDIT_NAME"),           QStringLiteral("EDIT_DATE"),
            QStringLiteral("CREATE_NAME"),         QStringLiteral("CREATE_DATE")};
}

}  // namespace

TFieldsDataArray Fields() { return DescribeColumns(kColumns); }

TSqlCondition SaleLines(const QString& saleRecordId) {
    // The columns in the order of their descriptions, the type's id last
    // (it has none: hidden); the type's name by a join.
    QStringList columns;
    // The 14 described columns come first and the type's id makes 15, so column and description
    // share the same position. A new entry in kColumns therefore has to be a column the subquery
    // below delivers.
    for (const TSaleColumn& c : kColumns) columns << QLatin1String(c.name);
    columns << QStringLiteral("ADJUNCT_TYPE_ID");
    // The subquery yields the line's columns and the one joined name under the table's own name,
    // so the outer query can use bare column names although both tables have ADJUNCT_TYPE_ID. The
    // left join keeps a line whose type no longer exists, with a null type name.
    return {QStringLiteral("SELECT %1 FROM (SELECT L.*, T.ADJUNCT_TYPE_NAME AS ADJUNCT_TYPE_NAME FROM "
                           "QX_CLIENT_BUY_ADJUNCT_TABLE L LEFT JOIN QX_ADJUNCT_TYPE_TABLE T ON T.ADJUNCT_TYPE_ID = "
                           "L.ADJUNCT_TYPE_ID) QX_CLIENT_BUY_ADJUNCT_TABLE WHERE SELL_RECORD_ID = ? ORDER BY "
                           "ADJUNCT_ORDER")
                .arg(columns.join(QLatin1Char(','))),
            {saleRecordId}};
}

TInsertDataArray Inserts(const QString& saleRecordId) {
    TInsertDataArray inserts(4);
    inserts[0] = RecordRules::Rule(QStringLiteral("SELL_RECORD_ID"), QStringLiteral("A"), saleRecordId);
    inserts[1] = RecordRules::Rule(QStringLiteral("CREATE_NAME"), QStringLiteral("A"), RunContext.UserName);
    inserts[2] = RecordRules::Rule(QStringLiteral("CREATE_DATE"), QStringLiteral("A"), RunContext.Today);
    inserts[3] = RecordRules::Rule(QStringLiteral("ADJUNCT_ORDER"), QStringLiteral("C"));
    inserts[3].Condition = {QStringLiteral("SELL_RECORD_ID = ?"), {saleRecordId}};
    return inserts;
}

TCheckDataArray Checks() {
    TCheckDataArray checks(1);
    // Unique over the pair: order 3 may occur in two sales, but not twice in one. The same pair is
    // the key in SetStatements, so a duplicate would let one update or delete reach two lines.
    // FormCreate relies on this check being at index 0.
    checks[0] = RecordRules::Unique(Table(), QStringLiteral("ADJUNCT_ORDER"),
                                    {QStringLiteral("SELL_RECORD_ID"), QStringLiteral("ADJUNCT_ORDER")},
                                    QStringLiteral("已有该序号,序号重复"));
    // The number may be typed: a taken one is refused, not counted anew
    // behind the user's back.
    checks[0].KeepValue = true;
    return checks;
}

// The row is found by its key as it was before the edit, since the order number can itself be
// changed: a line renumbered from 2 to 5 must still be looked up as 2.
void SetStatements(db::UpdateSql* update) {
    RecordRules::SetWriteStatements(
        update, Table(), StoredColumns(),
        QStringLiteral("where SELL_RECORD_ID = :OLD_SELL_RECORD_ID AND ADJUNCT_ORDER = :OLD_ADJUNCT_ORDER"));
}

}  // namespace AdjunctLines

namespace {

// Maps a box of the money rules to the field its result is written to. Amount leaves the switch
// and takes the final return; with no default label, a compiler can warn when the enumeration
// grows. BoxOf is the matching map to the widgets, and both must agree.
const char* ColumnOf(TAdjunctBox box) {
    switch (box) {
    case TAdjunctBox::Number: return "ADJUNCT_NUMBER";
    case TAdjunctBox::Price: return "ADJUNCT_PRICE";
    case TAdjunctBox::Amount: break;
    }
    return "ADJUNCT_SELL_MONEY";
}

const QColor kTypeBoxColour(Qt::blue);

}  // namespace

TSelectEndproductAdjunctForm::TSelectEndproductAdjunctForm(QWidget* owner) : TQXAppPopForm(owner) {
    setObjectName(QStringLiteral("SelectEndproductAdjunctForm"));
    setWindowTitle(QStringLiteral("产品配件资料录入编辑窗口"));
    resize(760, 440);

    auto* top = new QFrame(this);
    top->setObjectName(QStringLiteral("Panel_Top"));
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(6, 2, 6, 2);
    Label_ProductName = new QLabel(top);
    Label_ProductName->setObjectName(QStringLiteral("Label_ProductName"));
    row->addWidget(Label_ProductName);
    row->addStretch(1);

    auto* entry = new QFrame(this);
    entry->setObjectName(QStringLiteral("Panel_Entry"));
    auto* grid = new QGridLayout(entry);
    grid->setContentsMargins(6, 2, 6, 2);
    grid->setVerticalSpacing(2);
    QXDBComboEdit1 = PlaceBox<TQXDBComboEdit>(entry, grid, "QXDBComboEdit1", "配件类别", "ADJUNCT_TYPE_NAME", 0, 0);
    QXDBComboEdit2 = PlaceBox<TQXDBComboEdit>(entry, grid, "QXDBComboEdit2", "配件名称", "ADJUNCT_NAME", 0, 1, 2);
    QXDBEdit1 = PlaceBox<TQXDBEdit>(entry, grid, "QXDBEdit1", "数量", "ADJUNCT_NUMBER", 1, 0);
    QXDBEdit2 = PlaceBox<TQXDBEdit>(entry, grid, "QXDBEdit2", "单价", "ADJUNCT_PRICE", 1, 1);
    QXDBEdit3 = PlaceBox<TQXDBEdit>(entry, grid, "QXDBEdit3", "金额", "ADJUNCT_SELL_MONEY", 1, 2);
    QXDBEdit4 = PlaceBox<TQXDBEdit>(entry, grid, "QXDBEdit4", "配件序号", "ADJUNCT_SERIAL_ID", 2, 0);
    QXDBComboEdit3 = PlaceBox<TQXDBComboEdit>(entry, grid, "QXDBComboEdit3", "保修期限", "ADJUNCT_REPAIR_DATE", 2, 1);
    QXDBEdit5 = PlaceBox<TQXDBEdit>(entry, grid, "QXDBEdit5", "序号", "ADJUNCT_ORDER", 2, 2);
    QXDBEdit6 = PlaceBox<TQXDBEdit>(entry, grid, "QXDBEdit6", "备注", "NOTE", 3, 0, 3);
    QXDBComboEdit1->setColor(kTypeBoxColour);
    // The type is chosen, not typed: free text would change the joined name without the
    // ADJUNCT_TYPE_ID that is stored. The pickers write the two together.
    QXDBComboEdit1->setDirectInput(false);
    for (TQXDBEdit* e : {QXDBEdit1, QXDBEdit2, QXDBEdit3}) {
        e->setEditType(etFloat);
        e->setMaxLength(12);
    }
    QXDBEdit5->setEditType(etFloat);
    QXDBEdit5->setMaxLength(9);
    QXDBComboEdit3->setMaxLength(10);
    // 13 Chinese characters, narrower than the column.
    QXDBEdit6->setMaxLength(26);
    QWidget* order[] = {QXDBComboEdit1, QXDBComboEdit2, QXDBEdit1, QXDBEdit2, QXDBEdit3,
                        QXDBEdit4,      QXDBComboEdit3, QXDBEdit5, QXDBEdit6};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    for (TQXDBComboEdit* box : {QXDBComboEdit1, QXDBComboEdit2, QXDBComboEdit3}) box->setDataSource(DS);
    for (TQXDBEdit* box : {QXDBEdit1, QXDBEdit2, QXDBEdit3, QXDBEdit4, QXDBEdit5, QXDBEdit6}) box->setDataSource(DS);

    // The cast is unchecked, so the base must have a QVBoxLayout as its layout. Inserting at 0 and
    // 1 puts the product name first and the entry boxes second, above what the base placed there.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->insertWidget(0, top);
    layout->insertWidget(1, entry);

    for (TAdjunctBox box : {TAdjunctBox::Number, TAdjunctBox::Price, TAdjunctBox::Amount}) {
        QLineEdit* edit = BoxOf(box);
        // textChanged fires for program changes as well as typing, so BoxChanged has to tell them
        // apart by m_writing. The hooks below report focus to the rules, which lets them know the
        // box the user is in.
        connect(edit, &QLineEdit::textChanged, this, [this, box](const QString& text) { BoxChanged(box, text); });
        m_hooks << new TEventHook(edit, [this, box](QEvent* e) {
            if (e->type() == QEvent::FocusIn) m_rules.Enter(box);
            else if (e->type() == QEvent::FocusOut) m_rules.Leave(box);
        });
    }
    connect(DS, &db::DataSource::StateChanged, this, [this] { LoadRules(); });

    auto guarded = [this](void (TSelectEndproductAdjunctForm::*handler)()) {
        return [this, handler](QObject*) { RunGuarded(this, [this, handler] { (this->*handler)(); }); };
    };
    // The inner lambda captures the caller's keep flag by reference, so it must have run before
    // RunGuarded returns; the handler's answer then reaches the box directly.
    auto guardedSelect = [this](void (TSelectEndproductAdjunctForm::*handler)(bool&)) {
        return [this, handler](QObject*, bool& keep) { RunGuarded(this, [&] { (this->*handler)(keep); }); };
    };
    QXDBComboEdit1->OnButtonClick = guarded(&TSelectEndproductAdjunctForm::QXDBComboEdit1ButtonClick);
    QXDBComboEdit2->OnButtonClick = guarded(&TSelectEndproductAdjunctForm::QXDBComboEdit2ButtonClick);
    QXDBComboEdit2->OnSelect = guardedSelect(&TSelectEndproductAdjunctForm::QXDBComboEdit2Select);
    QXDBComboEdit3->OnButtonClick = guarded(&TSelectEndproductAdjunctForm::QXDBComboEdit3ButtonClick);
    QXDBComboEdit3->OnSelect = guardedSelect(&TSelectEndproductAdjunctForm::QXDBComboEdit3Select);

    button_find->setVisible(false);
    button_find->setEnabled(false);
    // Taken from the data source as well, so that its state changes cannot reach the hidden button
    // through this pointer.
    DS->Button_Find = nullptr;
    button_Ok->setVisible(false);
    button_Ok->setEnabled(false);
    // The box is named by its object name, which has to match the one given to PlaceBox above.
    Query->ActiveControl = QStringLiteral("QXDBComboEdit1");
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
}

TSelectEndproductAdjunctForm::~TSelectEndproductAdjunctForm() {
    // The base's teardown moves the data: no rule of this window runs then.
    qDeleteAll(m_hooks);
    // Qt would cut these connections only in the QObject destructor, when m_rules and the other
    // members of this class are already gone. The wildcard form drops whatever links the sender to
    // this window, so the base gets no signal from DS through such a connection during its
    // teardown either.
    for (TAdjunctBox box : {TAdjunctBox::Number, TAdjunctBox::Price, TAdjunctBox::Amount})
        disconnect(BoxOf(box), nullptr, this, nullptr);
    disconnect(DS, nullptr, this, nullptr);
}

void TSelectEndproductAdjunctForm::FormCreate() {
    TQXAppPopForm::FormCreate();
    // Printing starts switched off. OpenSaleAdjuncts sets the right from the hand-over after
    // creating the window, and FormShow withdraws it when there is no sale dataset.
    Rights.Print = 0;
    Query->SetDatabaseName(QString::fromLatin1(kDatabaseName));
    Query->SetTableName(QString::fromLatin1(AdjunctLines::kTable));
    Query->SetFieldsData(AdjunctLines::Fields());
    Query->SetEditData(RecordRules::AuditEdits());
    TCheckDataArray checks = AdjunctLines::Checks();
    // AdjunctLines knows columns but no widgets, so the box that shows the order number is
    // attached to the check here.
    checks[0].FocusControl = QXDBEdit5;
    Query->SetCheckData(checks);
    AdjunctLines::SetStatements(UpdateSQL1);
    Query->SetUpdateObject(UpdateSQL1);
    DBGrid->SetFieldsData(Query->FieldsData());
}

// SaleRecordId and ProductName must be set before this call. The insert rules are renewed along
// with the select because both carry the sale's identifier: with only one of them changed, new
// lines would go to a sale other than the one listed.
void TSelectEndproductAdjunctForm::LoadSaleAdjuncts() {
    Label_ProductName->setText(QStringLiteral("产品名称:") + ProductName);
    Query->CloseQuery();
    Query->SetInsertData(AdjunctLines::Inserts(SaleRecordId));
    const TSqlCondition select = AdjunctLines::SaleLines(SaleRecordId);
    Query->SetSQLText(select.text);
    Query->SetParams(select.params);
    Query->OpenQuery();
}

void TSelectEndproductAdjunctForm::FormShow() {
    // Printing reads the sale's header values from its dataset: none, no
    // printing.
    if (!SaleDataSet) Rights.Print = 0;
    // Called after the right is settled, so the base starts from its final value.
    TQXAppPopForm::FormShow();
}

bool TSelectEndproductAdjunctForm::Editing() const { return RecordPickers::Editing(Query); }

void TSelectEndproductAdjunctForm::button_addClick() {
    // Must precede Inserts, which copies RunContext.Today into its rule at the moment it is
    // called; rules left from LoadSaleAdjuncts would carry the day the window was loaded.
    RefreshToday();
    // The creation date is the day the line is added.
    Query->SetInsertData(AdjunctLines::Inserts(SaleRecordId));
    TQXAppPopForm::button_addClick();
    QXDBComboEdit1->setFocus(Qt::OtherFocusReason);
}

void TSelectEndproductAdjunctForm::button_editClick() {
    RefreshToday();
    // Rebuilt at each edit instead of kept from FormCreate, since the window can stay open past
    // midnight.
    Query->SetEditData(RecordRules::AuditEdits());
    TQXAppPopForm::button_editClick();
    QXDBComboEdit1->setFocus(Qt::OtherFocusReason);
}

QLineEdit* TSelectEndproductAdjunctForm::BoxOf(TAdjunctBox box) const {
    switch (box) {
    case TAdjunctBox::Number: return QXDBEdit1;
    case TAdjunctBox::Price: return QXDBEdit2;
    case TAdjunctBox::Amount: break;
    }
    return QXDBEdit3;
}

// Sets the rules to the texts the boxes show now, without asking them for results. It runs when
// the dataset's state changes, after BoxChanged has written results, and when the rules fail.
void TSelectEndproductAdjunctForm::LoadRules() {
    m_rules.SetEditing(Editing());
    m_rules.Load({QXDBEdit1->text(), QXDBEdit2->text(), QXDBEdit3->text()});
}

void TSelectEndproductAdjunctForm::BoxChanged(TAdjunctBox box, const QString& text) {
    // The boxes showing the rules' own writes start no rule.
    if (m_writing) return;
    RunGuarded(this, [&] {
        m_rules.SetEditing(Editing());
        // If Changed throws, the rules may have taken in only part of the change, so the guard
        // reloads them from the boxes. After a normal return it is dismissed, and a change without
        // writes needs no reload.
        auto resync = qScopeGuard([this] { LoadRules(); });
        const QList<TAdjunctMoneyRules::TWrite> writes = m_rules.Changed(box, text);
        resync.dismiss();
        if (writes.isEmpty()) return;
        {
            // Setting a field changes the text of its box, which calls BoxChanged again while this
            // loop is still running; the flag makes that inner call return at once. The rollback
            // clears it even when a field refuses its value.
            const QScopedValueRollback<bool> writing(m_writing, true);
            for (const TAdjunctMoneyRules::TWrite& w : writes)
                Query->FieldByName(QLatin1String(ColumnOf(w.Box)))->SetAsString(w.Text);
        }
        // Outside the block, when the flag is back to false: the rules continue from the texts the
        // boxes now show, not from the strings that were written.
        LoadRules();
    });
}

// Fills the line from an accessory chosen in the picker. keepFocus is left alone when the line is
// not being edited, is true when the picker closes without a usable choice, and goes back to false
// once the fields are copied and the focus moves to the number.
void TSelectEndproductAdjunctForm::PickAdjunct(bool& keepFocus) {
    if (!Editing()) return;
    keepFocus = true;
    // Created at the first use and kept for later ones, with this window passed as its owner.
    if (!m_adjunctPicker) m_adjunctPicker = CreateAdjunctPicker(this);
    QXFun::ForceFocus(m_adjunctPicker);
    // Editing is asked again because the modal window runs its own event loop, in which the line's
    // state can change; writing the fields needs an edit still in progress.
    if (m_adjunctPicker->ShowModal() != mrOk || !Editing()) return;
    // The chosen row is read from the picker's child named Query, so renaming that object there
    // would end every pick here without a message. An inactive or empty dataset counts as no
    // choice.
    const db::DataSet* adjunct = m_adjunctPicker->findChild<db::DataSet*>(QStringLiteral("Query"));
    if (!adjunct || !adjunct->Active() || adjunct->IsEmpty()) return;
    auto copy = [&](const char* from, const char* to) {
        Query->FieldByName(QLatin1String(to))->SetAsString(adjunct->FieldByName(QLatin1String(from))->AsString());
    };
    copy("ADJUNCT_NAME", "ADJUNCT_NAME");
    copy("ADJUNCT_TYPE_ID", "ADJUNCT_TYPE_ID");
    copy("ADJUNCT_TYPE_NAME", "ADJUNCT_TYPE_NAME");
    // Written without the price's focus: the amount stays as it was.
    copy("SELL_PRICE", "ADJUNCT_PRICE");
    copy("ADJUNCT_REPAIR_DATE", "ADJUNCT_REPAIR_DATE");
    keepFocus = false;
    QXDBEdit1->setFocus(Qt::OtherFocusReason);
}

void TSelectEndproductAdjunctForm::QXDBComboEdit1ButtonClick() {
    if (!Editing()) return;
    bool keep = false;
    // With no accessory name yet, the accessory picker is opened, as it supplies the type along
    // with the name, price and warranty. With a name present, only the type is replaced and the
    // rest of the line stays.
    if (QXDBComboEdit2->text().trimmed().isEmpty()) {
        PickAdjunct(keep);
        return;
    }
    if (!m_typePicker) m_typePicker = CreateAdjunctTypePicker(this);
    TForm* window = m_typePicker->PickerWindow();
    if (!window) return;
    QXFun::ForceFocus(window);
    if (window->ShowModal() != mrOk || !Editing()) return;
    // The identifier is what gets stored and the name is what the box shows. Writing one alone
    // would show a type that differs from the saved one after the next load.
    Query->FieldByName(QStringLiteral("ADJUNCT_TYPE_ID"))->SetAsString(m_typePicker->ChosenNodeId());
    Query->FieldByName(QStringLiteral("ADJUNCT_TYPE_NAME"))->SetAsString(m_typePicker->ChosenNodeName());
    QXDBComboEdit2->setFocus(Qt::OtherFocusReason);
}

void TSelectEndproductAdjunctForm::QXDBComboEdit2ButtonClick() {
    bool keep = false;
    PickAdjunct(keep);
}

void TSelectEndproductAdjunctForm::QXDBComboEdit2Select(bool& keepFocus) { PickAdjunct(keepFocus); }

// A true result from PickListValue leaves the focus where it is. After a false one the focus goes
// on to the note, provided the line is still being edited.
void TSelectEndproductAdjunctForm::QXDBComboEdit3ButtonClick() {
    if (RecordPickers::PickListValue(Query, QStringLiteral("ADJUNCT_REPAIR_DATE"), QStringLiteral("保修期限"),
                                     QStringLiteral("QX_ADJUNCT_REPAIR_DATE_TABLE")) ||
        !Editing())
        return;
    QXDBEdit6->setFocus(Qt::OtherFocusReason);
}

void TSelectEndproductAdjunctForm::QXDBComboEdit3Select(bool& keepFocus) {
    // Enter opens the phrases only in an empty box; a filled one moves on.
    if (!Editing() || !QXDBComboEdit3->text().trimmed().isEmpty()) return;
    // Set before the call because QXDBComboEdit3ButtonClick places the focus itself; the box must
    // not move it a second time.
    keepFocus = true;
    QXDBComboEdit3ButtonClick();
}

// Builds one request for both the report templates and the Excel export: the sale is the master,
// marked M, and the lines are the detail, marked D. Without a sale dataset or an open line query
// it does nothing.
void TSelectEndproductAdjunctForm::Button_PrintClick() {
    if (!SaleDataSet || !Query->Active()) return;
    db::DataSet& sale = *SaleDataSet;
    auto master = [&](const char* field, const QString& caption) {
        return TPrintFields{QLatin1String(field), caption, QStringLiteral("M"), true, false};
    };
    auto detail = [](const char* field, const char* caption) {
        return TPrintFields{QLatin1String(field), QString::fromUtf8(caption), QStringLiteral("D"), false, true};
    };
    struct TCaption {
        const char* field;
        const char* caption;
    };
    const TCaption heading[] = {
        {"STATUS", "状态"},
        {"SELL_DATE", "销售日期"},
        {"ENDPRODUCT_TYPE_NAME", "产品类别"},
        {"ENDPRODUCT_NAME", "产品名称"},
        {"ENDPRODUCT_SELL_NUMBER", "产品数量"},
        {"ENDPRODUCT_SELL_PRICE", "销售价格"},
        {"ENDPRODUCT_SELL_MONEY", "产品金额"},
        {"ENDPRODUCT_KICKBACK_PER", "优惠扣率"},
        {"ENDPRODUCT_KICKBACK_MONEY", "优惠金额"},
        {"ENDPRODUCT_REAL_MONEY", "实售金额"},
        {"ENDPRODUCT_PAY_MONEY", "已付金额"},
        {"ENDPRODUCT_OWE_MONEY", "未付金额"},
        {"ENDPRODUCT_SERIAL_ID", "产品序号"},
        {"SELL_ID", "单据编号"},
        {"SELL_EMPLOYEE_NAME", "销售人员"},
        {"NOTE", "备注"},
    };
    const TCaption audit[] = {{"VERIFY_NAME", "审核人员"}, {"VERIFY_DATE", "审核日期"}, {"CREATE_NAME", "建档人员"},
                              {"CREATE_DATE", "建档日期"}, {"EDIT_NAME", "修改人员"},   {"EDIT_DATE", "修改日期"}};
    const TCaption lines[] = {{"ADJUNCT_NAME", "配件名称"},
                              {"ADJUNCT_NUMBER", "数量"},
                              {"ADJUNCT_PRICE", "单价"},
                              {"ADJUNCT_SELL_MONEY", "金额"},
                              {"ADJUNCT_SERIAL_ID", "配件序号"},
                              {"ADJUNCT_REPAIR_DATE", "保修期限"},
                              {"NOTE", "备注"}};

    // The sale's 24 fields: the heading's 16 with the client's two after
    // the date, then the audit columns.
    QList<TPrintFields> fields;
    for (const TCaption& h : heading) {
        fields << master(h.field, QString::fromUtf8(h.caption));
        // The client's captions come from RunContext and so cannot stand in the constant table.
        // They are added right after the sale date, as the third and fourth field.
        if (QLatin1String(h.field) == QLatin1String("SELL_DATE")) {
            fields << master("CLIENT_ID", RunContext.ClientIdCaption)
                   << master("CLIENT_NAME", RunContext.ClientNameCaption);
        }
    }
    for (const TCaption& a : audit) fields << master(a.field, QString::fromUtf8(a.caption));
    // With these 7 the request has 31 fields, 24 of the sale and 7 of the line.
    for (const TCaption& l : lines) fields << detail(l.field, l.caption);

    TPrintTableRequest request;
    request.PrintIndex = QStringLiteral("SelectEndproductAdjunctForm");
    request.PrintFieldsM = PrintFieldsArray(fields);
    request.NewTemplateType = 1;
    request.NewTemplateCaption = QStringLiteral("设置产品及配件销售资料(单表报表模版)");
    request.MasterDataSet = SaleDataSetLine;
    request.DetailDataSet = QStringLiteral("D,SelectEndproductAdjunctForm.Query");
    request.MasterQuery = Query;
    // The dataset's name is what follows the first comma of SaleDataSetLine: a line of the form
    // "D,Form.Query" gives "Form.Query". Without a comma the name would be empty, so the caller
    // has to pass the prefixed form, as DetailDataSet above does.
    request.DataSets = {{SaleDataSetLine.section(QLatin1Char(','), 1), SaleDataSet},
                        {QStringLiteral("SelectEndproductAdjunctForm.Query"), Query}};
    request.ExcelEnabled = true;
    request.ExcelDataSet = Query;
    request.ExcelReportName = QStringLiteral("产品及配件销售资料");
    request.ExcelSerial = true;
    request.ExcelColumns = TExcelFieldArray(int(std::size(lines)));
    for (int i = 0; i < int(std::size(lines)); ++i)
        request.ExcelColumns[i] = {QLatin1String(lines[i].field), QString(), QString::fromUtf8(lines[i].caption)};
    request.ExcelHeader = TExcelFieldArray(int(std::size(heading)));
    for (int i = 0; i < int(std::size(heading)); ++i) {
        // FindField allows for a sale dataset that lacks one of the 16 heading columns: its
        // caption is kept with an empty value instead of the export failing.
        const db::Field* f = sale.FindField(QLatin1String(heading[i].field));
        request.ExcelHeader[i] = {f ? f->AsString() : QString(), QString(), QString::fromUtf8(heading[i].caption)};
    }
    // The footer follows the first four Excel columns: the label under the name, the sums under
    // number and amount. Index 2, the price, stays blank because adding up unit prices means
    // nothing. Reordering the lines table means moving these indexes too.
    request.ExcelFooter = TExcelFieldArray(4);
    request.ExcelFooter[0].FieldName = QStringLiteral("合计:");
    request.ExcelFooter[1].FieldName = GetGridFooterValue(DBGrid, QStringLiteral("ADJUNCT_NUMBER"));
    request.ExcelFooter[3].FieldName = GetGridFooterValue(DBGrid, QStringLiteral("ADJUNCT_SELL_MONEY"));

    Query->PrintRecords([&] {
        // Controls are off while the chooser is open, so grid and boxes do not follow the query
        // when its rows are walked for output. The guard turns them on again after an exception
        // too. The footer sums were read from the grid before this point.
        Query->DisableControls();
        const auto enable = qScopeGuard([this] { Query->EnableControls(); });
        ShowPrintTableChooser(this, request);
    });
}

void OpenSaleAdjuncts(QWidget* owner, QWidget* caller, const TSaleAdjunctsHandOver& handOver) {
    TQXQuery* sales = handOver.Sales;
    // Lines hang on the identifier of the sale's current row, so there must be one and it must not
    // be in the middle of an edit. Otherwise the call returns without a message.
    if (!sales || !sales->Active() || sales->IsEmpty() || sales->Editing()) return;
    if (caller) caller->setEnabled(false);
    // The caller may be destroyed while the modal window is open, hence the QPointer. The form is
    // declared after this guard and so is destroyed before it: the caller becomes usable only when
    // the window is gone.
    const auto enable = qScopeGuard([caller = QPointer<QWidget>(caller)] {
        if (caller) caller->setEnabled(true);
    });
    std::unique_ptr<TSelectEndproductAdjunctForm> form(TForm::Create<TSelectEndproductAdjunctForm>(owner));
    form->Rights.Add = handOver.MayChange ? 1 : 0;
    form->Rights.Print = handOver.MayPrint ? 1 : 0;
    form->SaleRecordId = sales->FieldByName(QStringLiteral("SELL_RECORD_ID"))->AsString();
    form->ProductName = sales->FieldByName(QStringLiteral("ENDPRODUCT_NAME"))->AsString();
    form->Query->QyMaster = sales;
    form->SaleDataSet = handOver.SaleDataSet;
    form->SaleDataSetLine = handOver.SaleDataSetLine;
    // Comes after the identifier and the product name are set, as it reads both, and before
    // ShowModal, so the window opens with its lines.
    form->LoadSaleAdjuncts();
    QXFun::ForceFocus(form.get());
    form->ShowModal();
}
