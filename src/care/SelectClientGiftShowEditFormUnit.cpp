/*
 * Edits one gift record at a time on a dataset that belongs to the opener. FormShow binds the
 * entry boxes to that dataset and may start a new record at once. The overrides for moving,
 * deleting and cancelling let the base act first and then rewrite the client header, which is made
 * of plain labels that do not follow the dataset. Saving checks the required entries before the
 * base stores anything. The client button either chooses or shows a client, depending on whether
 * the record is being edited.
 */
#include "SelectClientGiftShowEditFormUnit.h"

#include "GiftEntryUnit.h"
#include "GiftRules.h"
#include "ReminderEntryUnit.h"

#include "clients/ClientServices.h"
#include "core/QXFun.h"
#include "core/QXQueryUnit.h"
#include "framework/controls/QXEditUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

TSelectClientGiftShowEditForm::TSelectClientGiftShowEditForm(QWidget* owner) : TQXBasePopEditShowForm(owner) {
    setObjectName(QStringLiteral("SelectClientGiftShowEditForm"));
    setWindowTitle(QStringLiteral("客户礼品赠送资料编辑显示窗口"));
    setFixedSize(689, 170);

    auto* column = new QVBoxLayout(Panel1);
    column->setContentsMargins(0, 0, 0, 0);
    const TClientBar bar = AddClientBar(Panel1, column);
    Label_ClientId = bar.ClientId;
    Label_ClientName = bar.ClientName;
    Entry = new TGiftEntryPanel(Panel1);
    // No dataset is known yet; FormShow binds the boxes again once the opener has handed one over.
    Entry->Bind(nullptr, DS);
    column->addWidget(Entry);

    // Neither printing nor a visible confirm here; F3 still confirms.
    Button_Print->setVisible(false);
    button_Ok->setVisible(false);
    Button_Client = new QPushButton(QStringLiteral("客户资料"), Panel2);
    Button_Client->setObjectName(QStringLiteral("Button_Client"));
    static_cast<QHBoxLayout*>(Panel2->layout())->addWidget(Button_Client);
    connect(Button_Client, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { Button_ClientClick(); }); });
    DS->OnStateChange = [this](db::DataSource&) { StateChanged(); };
}

TSelectClientGiftShowEditForm::~TSelectClientGiftShowEditForm() {
    // The bases close the data as they go, after this part of the window.
    DS->OnStateChange = nullptr;
}

void TSelectClientGiftShowEditForm::FormShow() {
    TQXBasePopEditShowForm::FormShow();
    Entry->Bind(DataSet, DS);
    Entry->SetEmployeePicker(EmployeePicker);
    RefreshHeader();
    // Comes last because adding reads the current record and moves the focus into boxes that must
    // already be bound.
    if (StartWithAdd) Button_addClick();
}

void TSelectClientGiftShowEditForm::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    // F3 confirms though the confirm button is not shown: it closes the
    // editor while a record is browsed.
    if (key == Qt::Key_F3) {
        // F3 does not reach the base's key handling. The call is guarded in the same way as a
        // click on the client button.
        RunGuarded(this, [this] { button_OkClick(); });
        return;
    }
    TQXBasePopEditShowForm::FormKeyDown(key, shift);
}

void TSelectClientGiftShowEditForm::StateChanged() {
    // The same condition decides in Button_ClientClick what the button does, so caption and action
    // have to change together.
    const bool editing = DataSet && DataSet->Active() && DataSet->Editing();
    Button_Client->setText(editing ? QStringLiteral("客户选择") : QStringLiteral("客户资料"));
}

void TSelectClientGiftShowEditForm::RefreshHeader() {
    // With no dataset, a closed one or no records, both labels are emptied, so no earlier client
    // remains in view.
    const bool any = DataSet && DataSet->Active() && !DataSet->IsEmpty();
    Label_ClientId->setText(any ? DataSet->FieldByName(QStringLiteral("CLIENT_ID"))->AsString() : QString());
    Label_ClientName->setText(any ? DataSet->FieldByName(QStringLiteral("CLIENT_NAME"))->AsString() : QString());
}

void TSelectClientGiftShowEditForm::Button_addClick() {
    if (!DataSet || !DataSet->Active()) return;
    // A new gift belongs to the client of the record that was current.
    const TChosenClient client = DataSet->IsEmpty() ? TChosenClient() : ChosenClientOf(*DataSet);
    TQXBasePopEditShowForm::Button_addClick();
    // If the base did not begin a new record, writing the client would touch the record being
    // browsed.
    if (!DataSet->Editing()) return;
    WriteChosenClient(*DataSet, client);
    RefreshHeader();
    // With automatic numbering the user starts at the date, otherwise at the gift number.
    if (AutoNumbering) Entry->QXDBComboEdit1->setFocus(Qt::OtherFocusReason);
    else Entry->QXDBEdit1->setFocus(Qt::OtherFocusReason);
}

void TSelectClientGiftShowEditForm::button_deleteClick() {
    TQXBasePopEditShowForm::button_deleteClick();
    RefreshHeader();
}

void TSelectClientGiftShowEditForm::button_saveClick() {
    if (!DataSet || !DataSet->Active() || !DataSet->Editing()) return;
    // Checked in this order, and the first empty box ends the save with the focus in it.
    const QList<QPair<QWidget*, QString>> required = {{Entry->QXDBEdit1, QStringLiteral("赠送编号")},
                                                      {Entry->QXDBComboEdit1, QStringLiteral("赠送日期")}};
    for (const auto& [box, caption] : required) {
        // The list holds plain widgets, so the text is fetched by comparing pointers. A third
        // entry would read the date box unless it gets a branch of its own.
        const QString text = box == Entry->QXDBEdit1 ? Entry->QXDBEdit1->text() : Entry->QXDBComboEdit1->text();
        // An entry of blanks alone counts as empty.
        if (text.trimmed().isEmpty()) {
            QXFun::ShowPrompt(QStringLiteral("必须输入") + caption);
            box->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // The client has no entry box, so the field itself is tested.
    if (DataSet->FieldByName(QStringLiteral("CLIENT_ID"))->AsString().isEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("必须选择一个客户"));
        return;
    }
    TQXBasePopEditShowForm::button_saveClick();
}

void TSelectClientGiftShowEditForm::button_cancelClick() {
    // Cancelling can take back a client chosen during the edit, so the header is read again
    // afterwards.
    TQXBasePopEditShowForm::button_cancelClick();
    RefreshHeader();
}

// This and the three moves below share one order: the base moves first, since the header is read
// from whichever record is then current.
void TSelectClientGiftShowEditForm::button1_firstClick() {
    TQXBasePopEditShowForm::button1_firstClick();
    RefreshHeader();
}
void TSelectClientGiftShowEditForm::button1_priorClick() {
    TQXBasePopEditShowForm::button1_priorClick();
    RefreshHeader();
}
void TSelectClientGiftShowEditForm::button1_nextClick() {
    TQXBasePopEditShowForm::button1_nextClick();
    RefreshHeader();
}
void TSelectClientGiftShowEditForm::button1_lastClick() {
    TQXBasePopEditShowForm::button1_lastClick();
    RefreshHeader();
}

void TSelectClientGiftShowEditForm::Button_ClientClick() {
    if (!DataSet || !DataSet->Active()) return;
    Button_Client->setEnabled(false);
    // Turns the button on again on every way out, including a cancelled choice and an exception.
    const auto enable = qScopeGuard([this] { Button_Client->setEnabled(true); });
    if (DataSet->Editing()) {
        TChosenClient chosen;
        // A cancelled choice leaves the record's client as it was.
        if (!ChooseClient(this, chosen)) return;
        WriteChosenClient(*DataSet, chosen);
        RefreshHeader();
        return;
    }
    if (DataSet->IsEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有客户礼品赠送记录"));
        return;
    }
    ShowClientRecord(this, DataSet->FieldByName(QStringLiteral("CLIENT_RECORD_ID"))->AsString(), ClientFieldQuery);
}
