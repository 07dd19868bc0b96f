/*
 * Lays out the entry panel of one sale and keeps its money boxes consistent while the user types.
 * The boxes are bound to the query's current row; a changed money box goes to m_rules, which
 * answers with the columns to write, and the row shows those values in the boxes again. A flag
 * keeps these writes from starting the rules anew, and LoadRules then sets the rules to what the
 * boxes show. Buttons fill the row from pickers the owner hands in. Bind must come first: without
 * a query a typed change is ignored.
 */
#include "SaleEditorUnit.h"

#include "catalogue/CatalogueServices.h"
#include "core/AppExceptionUnit.h"
#include "core/QXDataSourceUnit.h"
#include "core/QXFun.h"
#include "core/QXQueryUnit.h"
#include "core/RunContext.h"
#include "framework/controls/CaptionedBoxUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/controls/QXLEditUnit.h"
#include "framework/forms/FormUnit.h"
#include "framework/lists/ConfiguredListUnit.h"
#include "framework/lists/RecordPickersUnit.h"
#include "framework/trees/TreeFilterUnit.h"
#include "platform/Tag.h"
#include "platform/db/DataSet.h"
#include "staff/StaffServices.h"

#include <QEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QScopedValueRollback>

namespace {

// A captioned box bound to `field`, the caption right-aligned before it.
template <class Box>
Box* Place(QFrame* panel, const char* name, const char* caption, const char* field, int left, int top, int width) {
    // The caption alone is decoded as UTF-8, being Chinese; object names and columns are ASCII.
    return PlaceCaptionedBox<Box>(panel, QLatin1String(name), QString::fromUtf8(caption), QLatin1String(field), left,
                                  top, width, {54, 4, 21});
}

const QString kCostNoRecord = QStringLiteral("没有销售纪录，不能显示成本价格");
const QString kCostCaption = QStringLiteral("产品成本价格输入、编辑、显示窗口");

}  // namespace

TSaleEditPanel::TSaleEditPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Panel_Sale"));
    setFixedHeight(122);
    // Left edges of four box columns 190 apart; rows follow every 24 from 4. Wide boxes end flush
    // with a column: the product name at 442 + 314 = 756, the same as 632 + 124, and the note at
    // 62 + 694 = 756.
    constexpr int c1 = 62, c2 = 252, c3 = 442, c4 = 632, w = 124;
    QXDBComboEdit8 = Place<TQXDBComboEdit>(this, "QXDBComboEdit8", "销售日期", "SELL_DATE", c1, 4, w);
    QXDBComboEdit9 = Place<TQXDBComboEdit>(this, "QXDBComboEdit9", "产品类别", "ENDPRODUCT_TYPE_NAME", c2, 4, w);
    QXDBComboEdit4 = Place<TQXDBComboEdit>(this, "QXDBComboEdit4", "产品名称", "ENDPRODUCT_NAME", c3, 4, 314);
    QXDBComboEdit11 = Place<TQXDBComboEdit>(this, "QXDBComboEdit11", "销售价格", "ENDPRODUCT_SELL_PRICE", c1, 28, w);
    QXDBEdit3 = Place<TQXDBEdit>(this, "QXDBEdit3", "产品数量", "ENDPRODUCT_SELL_NUMBER", c2, 28, w);
    QXDBEdit10 = Place<TQXDBEdit>(this, "QXDBEdit10", "产品金额", "ENDPRODUCT_SELL_MONEY", c3, 28, w);
    QXDBEdit14 = Place<TQXLDBComboEdit>(this, "QXDBEdit14", "优惠扣率", "ENDPRODUCT_KICKBACK_PER", c4, 28, w);
    QXDBEdit2 = Place<TQXDBEdit>(this, "QXDBEdit2", "优惠金额", "ENDPRODUCT_KICKBACK_MONEY", c1, 52, w);
    QXDBEdit1 = Place<TQXDBEdit>(this, "QXDBEdit1", "实售金额", "ENDPRODUCT_REAL_MONEY", c2, 52, w);
    QXDBEdit4 = Place<TQXDBEdit>(this, "QXDBEdit4", "已付金额", "ENDPRODUCT_PAY_MONEY", c3, 52, w);
    QXDBEdit5 = Place<TQXDBEdit>(this, "QXDBEdit5", "未付金额", "ENDPRODUCT_OWE_MONEY", c4, 52, w);
    QXDBEdit7 = Place<TQXDBEdit>(this, "QXDBEdit7", "产品序号", "ENDPRODUCT_SERIAL_ID", c1, 76, 314);
    QXDBEdit6 = Place<TQXDBEdit>(this, "QXDBEdit6", "单据编号", "SELL_ID", c3, 76, w);
    QXDBComboEdit12 = Place<TQXDBComboEdit>(this, "QXDBComboEdit12", "销售人员", "SELL_EMPLOYEE_NAME", c4, 76, w);
    QXDBEdit15 = Place<TQXDBEdit>(this, "QXDBEdit15", "备注", "NOTE", c1, 100, 694);

    QXDBComboEdit8->setEditType(etDate);
    QXDBComboEdit8->setMaxLength(10);
    QXDBComboEdit11->setMaxLength(10);
    QXDBComboEdit11->setButtonHint(QStringLiteral("按按钮显示编辑产品的成本价格"));
    // These are plain edits; the price and rate boxes are of other types and get their float type
    // separately below.
    for (TQXDBEdit* e : {QXDBEdit3, QXDBEdit10, QXDBEdit2, QXDBEdit1, QXDBEdit4, QXDBEdit5}) {
        e->setEditType(etFloat);
        e->setMaxLength(12);
    }
    QXDBComboEdit11->setEditType(etFloat);
    QXDBEdit14->setEditType(etFloat);
    QXDBEdit14->setMaxLength(6);
    QXDBEdit14->setButtonCaption(QStringLiteral("%"));
    QXDBEdit14->setButtonWidth(6);
    // Filled by the picks and the payments only; the tab key passes the
    // two amounts by.
    for (QWidget* fixed : std::initializer_list<QWidget*>{QXDBComboEdit9, QXDBEdit4, QXDBEdit5})
        SetTag(fixed, SwitchTag::kFixed);
    QXDBEdit4->setFocusPolicy(Qt::ClickFocus);
    QXDBEdit5->setFocusPolicy(Qt::ClickFocus);

    // Reading order, row by row from the left, which the member names do not reveal. A box added
    // to the panel needs its place here as well.
    QWidget* order[] = {QXDBComboEdit8, QXDBComboEdit9, QXDBComboEdit4, QXDBComboEdit11, QXDBEdit3,
                        QXDBEdit10,     QXDBEdit14,     QXDBEdit2,      QXDBEdit1,       QXDBEdit4,
                        QXDBEdit5,      QXDBEdit7,      QXDBEdit6,      QXDBComboEdit12, QXDBEdit15};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    // Each money box reports two things to m_rules: its text, through BoxChanged, and whether the
    // user is in it, through the focus hook. The box is captured by value because the loop
    // variable is gone when the events arrive.
    for (TSaleBox box : {TSaleBox::Price, TSaleBox::Number, TSaleBox::Gross, TSaleBox::Rate, TSaleBox::Discount,
                         TSaleBox::Net, TSaleBox::Paid, TSaleBox::Owed}) {
        QLineEdit* edit = BoxOf(box);
        connect(edit, &QLineEdit::textChanged, this, [this, box](const QString& text) { BoxChanged(box, text); });
        m_hooks << new TEventHook(edit, [this, box](QEvent* e) {
            if (e->type() == QEvent::FocusIn) m_rules.Enter(box);
            else if (e->type() == QEvent::FocusOut) m_rules.Leave(box);
        });
    }

    QXDBComboEdit4->OnButtonClick = [this](QObject*) { RunGuarded(this, [this] { QXDBComboEdit4ButtonClick(); }); };
    QXDBComboEdit9->OnButtonClick = [this](QObject*) { RunGuarded(this, [this] { QXDBComboEdit9ButtonClick(); }); };
    QXDBComboEdit8->OnButtonClick = [this](QObject*) { RunGuarded(this, [this] { QXDBComboEdit8ButtonClick(); }); };
    // The flag is captured by reference, so the handler's decision to keep the focus reaches the
    // box that asked.
    QXDBComboEdit8->OnSelect = [this](QObject*, bool& keep) { RunGuarded(this, [&] { QXDBComboEdit8Select(keep); }); };
    QXDBComboEdit11->OnButtonClick = [this](QObject*) { RunGuarded(this, [this] { QXDBComboEdit11ButtonClick(); }); };
    QXDBComboEdit12->OnButtonClick = [this](QObject*) { RunGuarded(this, [this] { QXDBComboEdit12ButtonClick(); }); };
    ApplyCostRight();
}

// The body runs before m_rules and the child boxes are destroyed, so the hooks, which call into
// m_rules, go first.
TSaleEditPanel::~TSaleEditPanel() { qDeleteAll(m_hooks); }

// The query is what the handlers write to, the source is what the boxes show; both have to stand
// for the same row, or a computed amount would land where no box displays it.
void TSaleEditPanel::Bind(TQXQuery* query, TQXDataSource* source) {
    m_query = query;
    m_source = source;
    for (TQXDBEdit* e : {QXDBEdit3, QXDBEdit10, QXDBEdit2, QXDBEdit1, QXDBEdit4, QXDBEdit5, QXDBEdit7, QXDBEdit6,
                         QXDBEdit15})
        e->setDataSource(source);
    for (TQXDBComboEdit* e : {QXDBComboEdit8, QXDBComboEdit9, QXDBComboEdit4, QXDBComboEdit11, QXDBComboEdit12})
        e->setDataSource(source);
    QXDBEdit14->setDataSource(source);
    // The data source enables every button edit's button while editing;
    // the cost button follows the right after that.
    connect(source, &db::DataSource::StateChanged, this, [this] {
        // Starting or ending an edit changes whether the rules may act, so they are loaded again
        // on a state change too.
        ApplyCostRight();
        LoadRules();
    });
    LoadRules();
}

void TSaleEditPanel::SetProductPicker(TForm* picker) { m_productPicker = picker; }

void TSaleEditPanel::SetEmployeePicker(TEmployeePicker* picker) { m_employeePicker = picker; }

// The picker is an interface, so its object is looked up by a cast. One that is no QObject gives
// null here, and the type button then opens no window.
void TSaleEditPanel::SetTypePicker(TTreeNodePicker* picker) {
    m_typePicker = picker;
    m_typePickerObject = dynamic_cast<QObject*>(picker);
}

void TSaleEditPanel::SetCostRight(bool on) {
    m_costRight = on;
    ApplyCostRight();
}

// Without the right the button has no width and is disabled, while the price itself stays
// editable. The click handler tests the right again.
void TSaleEditPanel::ApplyCostRight() {
    QXDBComboEdit11->setButtonWidth(m_costRight ? 21 : 0);
    QXDBComboEdit11->setButtonEnabled(m_costRight);
}

bool TSaleEditPanel::Editing() const { return RecordPickers::Editing(m_query); }

// Has to agree with ColumnOf and with the columns bound in the constructor. If they part, a rule
// reads one amount and writes another. Owed takes the final return, so there is a box for any
// value.
QLineEdit* TSaleEditPanel::BoxOf(TSaleBox box) const {
    switch (box) {
    case TSaleBox::Price: return QXDBComboEdit11;
    case TSaleBox::Number: return QXDBEdit3;
    case TSaleBox::Gross: return QXDBEdit10;
    case TSaleBox::Rate: return QXDBEdit14;
    case TSaleBox::Discount: return QXDBEdit2;
    case TSaleBox::Net: return QXDBEdit1;
    case TSaleBox::Paid: return QXDBEdit4;
    case TSaleBox::Owed: break;
    }
    return QXDBEdit5;
}

namespace {

// The column a rule's write goes to, in the same pairing as BoxOf: Rate is the percentage,
// Discount the amount taken off.
const char* ColumnOf(TSaleBox box) {
    switch (box) {
    case TSaleBox::Price: return "ENDPRODUCT_SELL_PRICE";
    case TSaleBox::Number: return "ENDPRODUCT_SELL_NUMBER";
    case TSaleBox::Gross: return "ENDPRODUCT_SELL_MONEY";
    case TSaleBox::Rate: return "ENDPRODUCT_KICKBACK_PER";
    case TSaleBox::Discount: return "ENDPRODUCT_KICKBACK_MONEY";
    case TSaleBox::Net: return "ENDPRODUCT_REAL_MONEY";
    case TSaleBox::Paid: return "ENDPRODUCT_PAY_MONEY";
    case TSaleBox::Owed: break;
    }
    return "ENDPRODUCT_OWE_MONEY";
}

}  // namespace

// Takes the texts from the boxes and not from the row, so the rules start from exactly what the
// user sees. The edit state is set before the texts are loaded.
void TSaleEditPanel::LoadRules() {
    m_rules.SetEditing(Editing());
    TSaleMoneyRules::TTexts t;
    t.Price = BoxOf(TSaleBox::Price)->text();
    t.Number = BoxOf(TSaleBox::Number)->text();
    t.Gross = BoxOf(TSaleBox::Gross)->text();
    t.Rate = BoxOf(TSaleBox::Rate)->text();
    t.Discount = BoxOf(TSaleBox::Discount)->text();
    t.Net = BoxOf(TSaleBox::Net)->text();
    t.Paid = BoxOf(TSaleBox::Paid)->text();
    t.Owed = BoxOf(TSaleBox::Owed)->text();
    m_rules.Load(t);
}

void TSaleEditPanel::BoxChanged(TSaleBox box, const QString& text) {
    // The boxes showing the rules' own writes start no rule: the rules
    // followed their chain already.
    if (m_writing || !m_query) return;
    RunGuarded(this, [&] {
        m_rules.SetEditing(Editing());
        // A chain broken by an amount out of range writes nothing into the
        // row; the rules go back to what the boxes show.
        auto resync = qScopeGuard([this] { LoadRules(); });
        // If this throws, the guard above reloads the rules on the way out; if it returns, the
        // guard is dismissed, as the reload then belongs after the writes.
        const QList<TSaleMoneyRules::TWrite> writes = m_rules.Changed(box, text);
        resync.dismiss();
        if (writes.isEmpty()) return;
        {
            // Writing a field changes the text of its bound box, which calls BoxChanged again; the
            // flag makes that call return at once. It is restored even if a write throws, since
            // otherwise later typing would be ignored.
            const QScopedValueRollback<bool> writing(m_writing, true);
            for (const TSaleMoneyRules::TWrite& w : writes)
                m_query->FieldByName(QLatin1String(ColumnOf(w.Box)))->SetAsString(w.Text);
        }
        // What the boxes show now is what the next change starts from.
        LoadRules();
    });
}

// Copies the chosen product into the sale, so later changes to the product do not alter the row.
// Cancelling, or a picker without a current product, leaves the sale untouched.
void TSaleEditPanel::PickProduct() {
    if (!Editing() || !m_productPicker) return;
    QXFun::ForceFocus(m_productPicker);
    if (m_productPicker->ShowModal() != mrOk) return;
    // The picker is known only as a form, so its data set is found by the object name Query; a
    // picker without one is treated like a cancelled choice.
    const db::DataSet* product = m_productPicker->findChild<db::DataSet*>(QStringLiteral("Query"));
    // Tested again because events run while the modal window is open and the edit may have ended
    // meanwhile.
    if (!product || !product->Active() || product->IsEmpty() || !Editing()) return;
    auto copy = [&](const char* from, const char* to) {
        m_query->FieldByName(QLatin1String(to))->SetAsString(product->FieldByName(QLatin1String(from))->AsString());
    };
    copy("ENDPRODUCT_NAME", "ENDPRODUCT_NAME");
    copy("ENDPRODUCT_TYPE_ID", "ENDPRODUCT_TYPE_ID");
    copy("ENDPRODUCT_TYPE_NAME", "ENDPRODUCT_TYPE_NAME");
    // Copied whether or not the user has the cost right; the panel has no box for it, and the cost
    // button is the way to see it here.
    copy("COST_PRICE", "ENDPRODUCT_COST_PRICE");
    // The price's box runs the price rule: gross and net follow.
    copy("SELL_PRICE", "ENDPRODUCT_SELL_PRICE");
    QXDBComboEdit11->setFocus(Qt::OtherFocusReason);
}

void TSaleEditPanel::QXDBComboEdit4ButtonClick() { PickProduct(); }

// While the product name is empty this opens the product picker, which brings the type along. With
// a name present, the type alone is replaced.
void TSaleEditPanel::QXDBComboEdit9ButtonClick() {
    if (!Editing()) return;
    if (QXDBComboEdit4->text().trimmed().isEmpty()) {
        PickProduct();
        return;
    }
    TForm* window = m_typePickerObject ? m_typePicker->PickerWindow() : nullptr;
    if (!window) return;
    QXFun::ForceFocus(window);
    if (window->ShowModal() != mrOk || !Editing()) return;
    // Id and name are written as a pair, both from the same chosen node, so the stored id keeps
    // matching the type shown.
    m_query->FieldByName(QStringLiteral("ENDPRODUCT_TYPE_ID"))->SetAsString(m_typePicker->ChosenNodeId());
    m_query->FieldByName(QStringLiteral("ENDPRODUCT_TYPE_NAME"))->SetAsString(m_typePicker->ChosenNodeName());
    QXDBComboEdit4->setFocus(Qt::OtherFocusReason);
}

void TSaleEditPanel::QXDBComboEdit8ButtonClick() {
    if (!Editing()) return;
    const QString date = QXFun::PickDate(QXDBComboEdit8->text(), RunContext.Today);
    // An empty result leaves the old date in place; the focus moves on to the product name either
    // way.
    if (!date.isEmpty()) m_query->FieldByName(QStringLiteral("SELL_DATE"))->SetAsString(date);
    QXDBComboEdit4->setFocus(Qt::OtherFocusReason);
}

// Settles a typed date. Valid text passes without a write here; otherwise a picked date replaces
// it, and without a pick the focus stays in the box.
void TSaleEditPanel::QXDBComboEdit8Select(bool& keepFocus) {
    if (!Editing()) return;
    if (QXFun::CheckDateText(QXDBComboEdit8->text().trimmed(), QStringLiteral("错误的日期格式"))) return;
    const QString date = QXFun::PickDate(QString(), RunContext.Today);
    if (date.isEmpty()) {
        // The typed text stays refused until a date is picked.
        keepFocus = true;
        return;
    }
    m_query->FieldByName(QStringLiteral("SELL_DATE"))->SetAsString(date);
}

// Asks for the right and a query but not for a running edit, unlike the other buttons; what
// happens without a sale row is left to EditCostPrice, which gets the message for it.
void TSaleEditPanel::QXDBComboEdit11ButtonClick() {
    if (!m_costRight || !m_query) return;
    EditCostPrice(window(), *m_query, kCostCaption, kCostNoRecord, QStringLiteral("ENDPRODUCT_COST_PRICE"));
}

// A cancelled pick keeps the present name. The edit is tested before and after the picker, as it
// may end while the picker is open, and the name is the one value written.
void TSaleEditPanel::QXDBComboEdit12ButtonClick() {
    if (!Editing() || !m_employeePicker) return;
    if (!m_employeePicker->Execute(true)) return;
    if (!Editing()) return;
    m_query->FieldByName(QStringLiteral("SELL_EMPLOYEE_NAME"))->SetAsString(m_employeePicker->EmployeeName());
    QXDBEdit15->setFocus(Qt::OtherFocusReason);
}
