/*
 * Supplies the entry boxes of a gift record and the helpers that gift windows share: the status
 * change, the search dialog's setup and the region tree. In the panel, typing in the price,
 * quantity or value box goes through m_values, and the results are written to the query's fields,
 * from which the boxes are filled again. The date, gift and employee pickers write to the same
 * query, and only while it is being edited. Bind must therefore be given a query and a source that
 * belong together, since writes use the one and display uses the other.
 */
#include "GiftEntryUnit.h"

#include "SelectGiftNameFormUnit.h"

#include "clients/ClientRegionTreeUnit.h"
#include "clients/ClientServices.h"
#include "core/QXDataSourceUnit.h"
#include "core/QXFun.h"
#include "core/QXQueryUnit.h"
#include "core/RunContext.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/forms/FormUnit.h"
#include "framework/lists/ConfiguredListUnit.h"
#include "framework/lists/EmployeeChooserUnit.h"
#include "framework/lists/RecordPickersUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/search/PickListUnit.h"
#include "framework/search/SetStatusFormUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "framework/trees/TreeWindowUnit.h"
#include "staff/StaffServices.h"

#include "platform/db/DataSet.h"

#include <QComboBox>
#include <QScopeGuard>

#include <QEvent>
#include <QHBoxLayout>

using GiftRules::TValueBox;

namespace {

const QString kPrice = QStringLiteral("GIFT_PRICE");
const QString kMoney = QStringLiteral("GIFT_MONEY");

}  // namespace

TGiftEntryPanel::TGiftEntryPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Panel_Entry"));
    setFixedHeight(72);
    QXDBEdit1 = PlaceGiftBox<TQXDBEdit>(this, "QXDBEdit1", QStringLiteral("赠送编号"), "GIFT_ID", 60, 4, 110);
    QXDBComboEdit1 =
        PlaceGiftBox<TQXDBComboEdit>(this, "QXDBComboEdit1", QStringLiteral("赠送日期"), "GIFT_DATE", 232, 4, 110);
    QXDBComboEdit2 =
        PlaceGiftBox<TQXDBComboEdit>(this, "QXDBComboEdit2", QStringLiteral("礼品名称"), "GIFT_NAME", 404, 4, 270);
    QXDBEdit2 = PlaceGiftBox<TQXDBEdit>(this, "QXDBEdit2", QStringLiteral("礼品单价"), "GIFT_PRICE", 60, 26, 110);
    QXDBEdit3 = PlaceGiftBox<TQXDBEdit>(this, "QXDBEdit3", QStringLiteral("赠送数量"), "GIFT_NUMBER", 232, 26, 110);
    QXDBEdit4 = PlaceGiftBox<TQXDBEdit>(this, "QXDBEdit4", QStringLiteral("礼品价值"), "GIFT_MONEY", 404, 26, 110);
    QXDBComboEdit3 = PlaceGiftBox<TQXDBComboEdit>(this, "QXDBComboEdit3", QStringLiteral("经办人员"),
                                                  "GIFT_EMPLOYEE_NAME", 574, 26, 100);
    QXDBEdit5 = PlaceGiftBox<TQXDBEdit>(this, "QXDBEdit5", QStringLiteral("备注"), "NOTE", 60, 48, 614);
    QXDBEdit1->setMaxLength(12);
    QXDBComboEdit1->setMaxLength(10);
    for (TQXDBEdit* number : {QXDBEdit2, QXDBEdit3, QXDBEdit4}) {
        number->setMaxLength(9);
        number->setEditType(etFloat);
    }
    QWidget* order[] = {QXDBEdit1, QXDBComboEdit1, QXDBComboEdit2, QXDBEdit2,
                        QXDBEdit3, QXDBEdit4,      QXDBComboEdit3, QXDBEdit5};
    // Each box is linked to the one before it, so the loop starts at 1: the first pass puts the
    // date box after the number box, and eight boxes take seven links.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    // Each of the three number boxes reports twice to the arithmetic: its text changes go through
    // BoxTextChanged, and its focus events tell m_values which box the user is in. The box is
    // captured by value because the loop variable is gone when the handlers run.
    for (TValueBox box : {TValueBox::Price, TValueBox::Number, TValueBox::Money}) {
        TQXDBEdit* edit = BoxOf(box);
        connect(edit, &QLineEdit::textChanged, this, [this, box](const QString& text) { BoxTextChanged(box, text); });
        m_hooks << new TEventHook(edit, [this, box](QEvent* e) {
            if (e->type() == QEvent::FocusIn) m_values.Enter(box);
            else if (e->type() == QEvent::FocusOut) m_values.Leave(box);
        });
    }

    QXDBComboEdit1->OnButtonClick = [this](QObject*) {
        RunGuarded(this, [this] {
            if (!Editing()) return;
            const QString date = QXFun::PickDate(QXDBComboEdit1->text(), RunContext.Today);
            // A cancelled picker gives an empty date, and the stored one is then left as it is.
            if (!date.isEmpty()) m_query->FieldByName(QStringLiteral("GIFT_DATE"))->SetAsString(date);
            QXDBComboEdit1->setFocus(Qt::OtherFocusReason);
        });
    };
    QXDBComboEdit1->OnSelect = [this](QObject*, bool& keep) {
        RunGuarded(this, [&] {
            if (!Editing()) return;
            // Set before the picker opens, so a cancelled choice leaves the user in the date box;
            // a chosen date moves the focus to the gift name.
            keep = true;
            const QString date = QXFun::PickDate(QXDBComboEdit1->text(), RunContext.Today);
            if (date.isEmpty()) return;
            m_query->FieldByName(QStringLiteral("GIFT_DATE"))->SetAsString(date);
            QXDBComboEdit2->setFocus(Qt::OtherFocusReason);
        });
    };
    QXDBComboEdit2->OnButtonClick = [this](QObject*) { RunGuarded(this, [this] { PickGiftName(true); }); };
    QXDBComboEdit2->OnSelect = [this](QObject*, bool& keep) {
        RunGuarded(this, [&] {
            // A typed name moves on as Enter does elsewhere.
            if (!Editing() || !QXDBComboEdit2->text().trimmed().isEmpty()) return;
            keep = true;
            PickGiftName(false);
        });
    };
    QXDBComboEdit3->OnButtonClick = [this](QObject*) {
        RunGuarded(this, [this] {
            // The employee picker is optional; until SetEmployeePicker has been called the button
            // does nothing.
            if (!Editing() || !m_employeePicker) return;
            QString name;
            if (!m_employeePicker->ChooseEmployee(name)) return;
            m_query->FieldByName(QStringLiteral("GIFT_EMPLOYEE_NAME"))->SetAsString(name);
            QXDBEdit5->setFocus(Qt::OtherFocusReason);
        });
    };
}

// The hooks are deleted here, while the boxes and m_values they use still exist; the child boxes
// go later, in the QWidget destructor.
TGiftEntryPanel::~TGiftEntryPanel() { qDeleteAll(m_hooks); }

// The panel owns neither object. The query is held in a QPointer, which turns null if the query is
// destroyed first.
void TGiftEntryPanel::Bind(TQXQuery* query, TQXDataSource* source) {
    m_query = query;
    for (TQXDBEdit* e : {QXDBEdit1, QXDBEdit2, QXDBEdit3, QXDBEdit4, QXDBEdit5}) e->setDataSource(source);
    for (TQXDBComboEdit* e : {QXDBComboEdit1, QXDBComboEdit2, QXDBComboEdit3}) e->setDataSource(source);
}

bool TGiftEntryPanel::Editing() const { return RecordPickers::Editing(m_query); }

// Money leaves the switch for the final return, so every path gives a box. Without a default case,
// a compiler can warn when a new TValueBox value is not handled.
TQXDBEdit* TGiftEntryPanel::BoxOf(TValueBox box) const {
    switch (box) {
    case TValueBox::Price: return QXDBEdit2;
    case TValueBox::Number: return QXDBEdit3;
    case TValueBox::Money: break;
    }
    return QXDBEdit4;
}

// Takes a changed text of one number box, lets m_values work out the matching price and value, and
// writes back what differs. For example, when only after.Money differs from its box, GIFT_MONEY
// alone is written. The quantity is read but never written here.
void TGiftEntryPanel::BoxTextChanged(TValueBox box, const QString& text) {
    // Writing a field changes the text of its bound box, which emits textChanged and comes back
    // here. The flag stops that inner call from starting a new calculation.
    if (m_writing) return;
    const bool editing = Editing();
    m_values.SetEditing(editing);
    const GiftRules::TGiftValueArithmetic::TTexts after = m_values.Changed(box, text);
    // Outside editing, as when another record is loaded, m_values has still been told of the new
    // text, but the record must not be written.
    if (!editing) return;
    // The rules' writes go into the record; the boxes show them.
    m_writing = true;
    if (QXDBEdit2->text() != after.Price) m_query->FieldByName(kPrice)->SetAsString(after.Price);
    if (QXDBEdit4->text() != after.Money) m_query->FieldByName(kMoney)->SetAsString(after.Money);
    m_writing = false;
    // What the boxes show now is what the next change starts from.
    m_values.Load({QXDBEdit2->text(), QXDBEdit3->text(), QXDBEdit4->text()});
}

// Returns true only after a gift was written. The empty-box test is repeated here for callers
// other than the Enter handler.
bool TGiftEntryPanel::PickGiftName(bool fromButton) {
    if (!Editing()) return false;
    if (!fromButton && !QXDBComboEdit2->text().trimmed().isEmpty()) return false;
    std::unique_ptr<TSelectGiftNameForm> picker(TForm::Create<TSelectGiftNameForm>(window()));
    // The filter has to be in place before RefreshGiftNames reads the list.
    picker->NameFilter = QXDBComboEdit2->text().trimmed();
    picker->RefreshGiftNames();
    if (OnGiftPicker) OnGiftPicker(picker.get());
    QXFun::ForceFocus(picker.get());
    if (picker->ShowModal() != mrOk) return false;
    m_query->FieldByName(QStringLiteral("GIFT_NAME"))->SetAsString(picker->ChosenName());
    // m_writing is not set here, so the new text in the price box reaches BoxTextChanged and the
    // gift's value can follow the new price.
    m_query->FieldByName(kPrice)->SetAsString(picker->ChosenPrice());
    QXDBEdit2->setFocus(Qt::OtherFocusReason);
    return true;
}

void ChangeGiftStatus(QWidget* owner, TQXQuery* gifts, db::UpdateSql* statusUpdate, bool preselectOther,
                      const std::function<void(TSetStatusForm*)>& beforeShow) {
    if (!gifts || !gifts->Active() || gifts->IsEmpty()) return;
    // The status is read before the dialog opens, both to preselect the other one and to let
    // StatusChange compare it with the choice. An empty result from StatusChange means nothing is
    // to be written.
    const QString current = gifts->FieldByName(QStringLiteral("STATUS"))->AsString();
    TSetStatusForm dialog(owner);
    dialog.QXComboBox1->addItems({QString::fromUtf8(GiftRules::kNotGiven), QString::fromUtf8(GiftRules::kGiven)});
    if (preselectOther) dialog.QXComboBox1->setCurrentText(GiftRules::OtherStatus(current));
    else dialog.QXComboBox1->setCurrentIndex(-1);
    if (beforeShow) beforeShow(&dialog);
    QXFun::ForceFocus(&dialog);
    if (dialog.exec() != QDialog::Accepted) return;
    const std::optional<QString> write = GiftRules::StatusChange(current, dialog.QXComboBox1->currentText().trimmed());
    if (!write) return;
    RefreshToday();
    db::UpdateSql* full = gifts->UpdateObject();
    if (statusUpdate) gifts->SetUpdateObject(statusUpdate);
    // The query's own update object is put back even when VerifyRecord throws. If the status
    // statements stayed in place, later edits of the whole record would be saved through them.
    const auto restore = qScopeGuard([gifts, full] { gifts->SetUpdateObject(full); });
    // One write: a failure rolls the row back as stored, its message shown once.
    gifts->VerifyRecord(*write);
}

void PrepareGiftSearch(TFindFormDialog* dialog, const TFieldsDataArray& fields, const QString& caption,
                       std::function<TEmployeePicker*()> picker) {
    dialog->SetFields(fields);
    dialog->Caption = caption;
    dialog->AllDataSQL = QStringLiteral("SELECT * FROM QX_CLIENT_GIFT_TABLE  ");
    dialog->Color = QXFun::ColorFromRef(RunContext.WindowColor);
    dialog->ColorNotOnFocus = QXFun::ColorFromRef(RunContext.EditColor);
    dialog->ColorOnFocus = QXFun::ColorFromRef(RunContext.FocusColor);
    // The picker function is copied into the handler, because the dialog calls it after this
    // function has returned. It is called only when the employee field is asked for, so no
    // employee window is made before that. Other field names leave the value and condition
    // untouched.
    dialog->PopupWindow = [picker](QString& value, TSqlCondition& id, QString& fieldName) {
        if (fieldName == u"GIFT_NAME") QXFun::SelectGiftName(value, id);
        else if (fieldName == u"CLIENT_PHONE") BuildPhoneFilter(value, id, QStringLiteral("B"));
        else if (fieldName == u"GIFT_EMPLOYEE_NAME") QXFun::SelectEmployeeNames(picker()->Window(), value, id);
    };
}

TQXTreeView* AddRegionTree(QWidget* body, QBoxLayout* row) {
    TQXTreeView* tree = nullptr;
    TreeWindow::AddTreePanel(body, row, tree);
    tree->setObjectName(QStringLiteral("TreeView1"));
    // The handler copies the tree pointer, so it can be set only after AddTreePanel has filled it
    // in; captured earlier, it would be null.
    tree->OnExpanding = [tree](TQXTreeView*, QTreeWidgetItem* node, bool&) {
        ClientRegionTree::SetLoadingStatements(tree, node);
    };
    return tree;
}
