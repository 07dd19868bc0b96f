/*
 * Enters, edits, verifies and steps through sales in a pop-up that works directly on the list's
 * own query, so a move or change here is also one in the list. OpenSaleEditor fills in the form's
 * fields and shows it modally; FormShow then binds the editor and may start a new sale at once.
 * The commands run the base's action and afterwards reread the client and status labels, which are
 * not bound to the data. State changes arrive through OnStateChange and switch the client button
 * between viewing and choosing. RegisterSaleEditor makes all this reachable from the sales list.
 */
#include "ShowClientEndproductNameEditFormUnit.h"

#include "ClientEndproductFormUnit.h"
#include "SaleDocumentsUnit.h"
#include "SaleEditorUnit.h"
#include "SaleFormParts.h"
#include "SaleVerification.h"
#include "SelectClientSellEndProductFormUnit.h"
#include "SelectClientSellMneyEditFormUnit.h"
#include "clients/ClientCaptionsUnit.h"

#include "clients/ClientServices.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/StatusRules.h"
#include "framework/controls/QXEditUnit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <memory>

namespace {

const char* const kNoSale = "没有没有客户购买产品记录";

// A button off while its command runs, on again after, also after a failure.
auto DisabledWhileRunning(QPushButton* button) {
    // The caller must keep the returned guard in a named variable: the button comes back on when
    // the guard is destroyed, and a discarded guard would do that before the command had started.
    button->setEnabled(false);
    return qScopeGuard([button] { button->setEnabled(true); });
}

}  // namespace

TShowClientEndproductNameEditForm::TShowClientEndproductNameEditForm(QWidget* owner)
    : TQXBasePopEditShowForm(owner) {
    setObjectName(QStringLiteral("ShowClientEndproductNameEditForm"));
    setWindowTitle(QStringLiteral("客户购买产品资料录入编辑窗口"));
    setFixedSize(900, 250);

    auto* column = new QVBoxLayout(Panel1);
    column->setContentsMargins(0, 0, 0, 0);
    const TSaleHead head = NewSaleHead(Panel1);
    Label_ClientId = head.Client.ClientId;
    Label_ClientName = head.Client.ClientName;
    Editor = head.Editor;
    column->addWidget(head.Top);
    column->addWidget(Editor);

    // The status line, with the sale's own buttons beside it.
    auto* bottom = new QHBoxLayout;
    Panel_Status = new QLabel(Panel1);
    Panel_Status->setObjectName(QStringLiteral("Panel_Status"));
    Panel_Status->setAlignment(Qt::AlignCenter);
    Panel_Status->setFrameShape(QFrame::Panel);
    Panel_Status->setFrameShadow(QFrame::Sunken);
    bottom->addWidget(Panel_Status, 1);
    Button_Client = AddBitButton(Panel1, bottom, QStringLiteral("Button_Client"), QStringLiteral("购买产品客户资料"));
    Button_Adjunct = AddBitButton(Panel1, bottom, QStringLiteral("Button_Adjunct"), QStringLiteral("配件资料"));
    Button_Pay = AddBitButton(Panel1, bottom, QStringLiteral("Button_Pay"), QStringLiteral("收款记录"));
    Button_File = AddBitButton(Panel1, bottom, QStringLiteral("Button_File"), QStringLiteral("相关电子文档"));
    column->addLayout(bottom);
    column->addStretch(1);
    ConnectHandlers<TShowClientEndproductNameEditForm, QPushButton>(this, &QPushButton::clicked, {
        {Button_Client, &TShowClientEndproductNameEditForm::Button_ClientClick},
        {Button_Adjunct, &TShowClientEndproductNameEditForm::Button_AdjunctClick},
        {Button_Pay, &TShowClientEndproductNameEditForm::Button_PayClick},
        {Button_File, &TShowClientEndproductNameEditForm::Button_FileClick},
    });

    // The base's OK button serves as the verify button here, so button_OkClick changes the status
    // of the sale and does not close the window.
    button_Ok->setText(QStringLiteral("审核[F3]"));
    Button_Print->setVisible(false);
    Button_Print->setEnabled(false);
    // The data source is left without a print button, so it has none to turn on again when the
    // state changes.
    DS->Button_Print = nullptr;
    // The verify button goes by the verify right and works while browsing;
    // the sale's own buttons only while browsing.
    DS->Button_Check = button_Ok;
    DS->SpeedButton1 = Button_Adjunct;
    DS->SpeedButton2 = Button_Pay;
    DS->SpeedButton3 = Button_File;
    DS->OnStateChange = [this](db::DataSource&) { StateChanged(); };
}

// The handler captures this window. Once this destructor is through, a state change raised while
// the bases are torn down would otherwise call StateChanged on an object whose own part is gone.
TShowClientEndproductNameEditForm::~TShowClientEndproductNameEditForm() {
    // The bases let go of the list's query after this part of the window.
    DS->OnStateChange = nullptr;
}

// False for a missing, closed or empty dataset alike, so callers need no separate null check
// before they read the row.
bool TShowClientEndproductNameEditForm::HasRows() const { return DataSet && DataSet->Active() && !DataSet->IsEmpty(); }

bool TShowClientEndproductNameEditForm::Editing() const { return DataSet && DataSet->Active() && DataSet->Editing(); }

// Gives an empty string when there is no row or no such column. A list that still counts as empty
// is read while editing, so that the first sale being added shows its client and status before it
// is saved.
QString TShowClientEndproductNameEditForm::Text(const char* column) const {
    if (!DataSet || !DataSet->Active() || (DataSet->IsEmpty() && !DataSet->Editing())) return QString();
    const db::Field* f = DataSet->FindField(QLatin1String(column));
    return f ? f->AsString() : QString();
}

void TShowClientEndproductNameEditForm::FormShow() {
    // Bound before the base hands the data source the list's query, so the
    // boxes load the current sale when it does.
    Editor->Bind(DataSet, DS);
    TQXBasePopEditShowForm::FormShow();
    Editor->SetProductPicker(ProductPicker);
    Editor->SetTypePicker(TypePicker);
    Editor->SetEmployeePicker(EmployeePicker);
    Editor->SetCostRight(Rights.Currency);
    // The add comes after the rights and pickers are in place. It runs guarded, and whether it
    // took effect is judged by the dataset being in edit state, not by a return value.
    if (AddOnShow) {
        RunGuarded(this, [this] { Button_addClick(); });
        if (Editing()) Editor->QXDBComboEdit8->setFocus(Qt::OtherFocusReason);
    }
    // Called directly so that the caption and status are right even if no state change was raised
    // while the window was opening.
    StateChanged();
    ShowHeader();
}

// The caption must match the branch Button_ClientClick takes: choosing a client while editing,
// viewing the client otherwise. The client labels are not refreshed here, so a method that changes
// the row or its client calls ShowHeader itself.
void TShowClientEndproductNameEditForm::StateChanged() {
    Button_Client->setText(Editing() ? QStringLiteral("购买产品客户选择") : QStringLiteral("购买产品客户资料"));
    ShowStatus();
}

void TShowClientEndproductNameEditForm::ShowHeader() {
    Label_ClientId->setText(Text("CLIENT_ID"));
    Label_ClientName->setText(Text("CLIENT_NAME"));
}

// The text turns red for the unverified status alone. Any other status, or none, clears the style
// again, since the same label serves one sale after another.
void TShowClientEndproductNameEditForm::ShowStatus() {
    const QString status = Text("STATUS");
    Panel_Status->setText(status);
    Panel_Status->setStyleSheet(status == QString::fromUtf8(SaleRecord::kUnverified) ? QStringLiteral("color: red")
                                                                                      : QString());
}

void TShowClientEndproductNameEditForm::Button_addClick() {
    if (!DataSet || !DataSet->Active()) return;
    // A new sale is the shown sale's client's; on an empty list it has none
    // until one is chosen.
    const TChosenClient client = HasRows() ? ChosenClientOf(*DataSet) : TChosenClient();
    // The client was read above because the base call makes the new row current. With the list on
    // a sale of client 7, the new sale starts out with client 7.
    TQXBasePopEditShowForm::Button_addClick();
    // The base may not have started a new row. Stopping here keeps the remembered client from
    // being written into a sale that is not being edited.
    if (!Editing()) return;
    WriteChosenClient(*DataSet, client);
    ShowHeader();
    // The state changed before the new row took its insert values.
    ShowStatus();
    Editor->QXDBComboEdit8->setFocus(Qt::OtherFocusReason);
}

void TShowClientEndproductNameEditForm::button_editClick() {
    if (!HasRows() || Editing()) return;
    // The list may be older than the sale: one verified in another seat
    // meanwhile is refused now, by its stored status, not at the save.
    const QString stored = QXFun::GetString(DataSet->DatabaseName(),
                                            QStringLiteral("SELECT STATUS FROM QX_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = ?"),
                                            {Text("SELL_RECORD_ID")});
    // The check is skipped when the stored status is empty or equals the one shown. If the list
    // shows a sale as unverified but the table holds it as verified, the rules are asked again
    // with the stored status, and a non-empty answer is shown and stops the edit. An empty answer
    // lets the edit go on even though the two differ.
    if (!stored.isEmpty() && stored != Text("STATUS")) {
        const QString refusal = StatusRules::OwnRefusal(
            StatusRules::TOperation::Edit,
            {DataSet->ActiveStatus, stored, DataSet->StatusEditList(), DataSet->StatusEditEndList()});
        if (!refusal.isEmpty()) {
            QXFun::ShowPrompt(refusal);
            return;
        }
    }
    TQXBasePopEditShowForm::button_editClick();
}

// After a deletion another sale is current or the list is empty; in the second case the labels go
// blank, because Text returns empty strings.
void TShowClientEndproductNameEditForm::button_deleteClick() {
    TQXBasePopEditShowForm::button_deleteClick();
    ShowHeader();
    ShowStatus();
}

void TShowClientEndproductNameEditForm::button_saveClick() {
    // Both the visible client number and the client's record id must be present. The test comes
    // before the base's save, so a refused sale stays in edit with its entries intact.
    if (Editing() && (Text("CLIENT_ID").isEmpty() || Text("CLIENT_RECORD_ID").isEmpty())) {
        QXFun::ShowPrompt(QStringLiteral("必须选择一个客户"));
        return;
    }
    TQXBasePopEditShowForm::button_saveClick();
    ShowHeader();
}

// A client chosen during the edit is already on the labels, so they are read again from the row as
// it stands after the cancel.
void TShowClientEndproductNameEditForm::button_cancelClick() {
    TQXBasePopEditShowForm::button_cancelClick();
    ShowHeader();
    ShowStatus();
}

// Works on an existing sale that is not being edited. An empty choice means nothing was picked and
// nothing is stored; the status label is reread either way, so it shows what the row holds and not
// what was chosen.
void TShowClientEndproductNameEditForm::button_OkClick() {
    if (!HasRows() || Editing()) return;
    const QString chosen = SaleVerification::ChooseStatus(this, Text("STATUS"), OnStatusDialog);
    // Without a client dataset the totals go by statement; a failure is
    // shown and rolled back there.
    if (!chosen.isEmpty()) SaleVerification::ChangeSaleStatus(this, {DataSet, Updates.UpStatus, {}}, chosen);
    ShowStatus();
}

// The four moves follow one pattern: the base moves the row, then the labels are reread.
// StateChanged does not cover this, as it leaves the client labels alone.
void TShowClientEndproductNameEditForm::button1_firstClick() {
    TQXBasePopEditShowForm::button1_firstClick();
    ShowHeader();
    ShowStatus();
}
void TShowClientEndproductNameEditForm::button1_priorClick() {
    TQXBasePopEditShowForm::button1_priorClick();
    ShowHeader();
    ShowStatus();
}
void TShowClientEndproductNameEditForm::button1_nextClick() {
    TQXBasePopEditShowForm::button1_nextClick();
    ShowHeader();
    ShowStatus();
}
void TShowClientEndproductNameEditForm::button1_lastClick() {
    TQXBasePopEditShowForm::button1_lastClick();
    ShowHeader();
    ShowStatus();
}

void TShowClientEndproductNameEditForm::Button_ClientClick() {
    if (!DataSet || !DataSet->Active()) return;
    if (!Editing()) {
        if (DataSet->IsEmpty()) {
            QXFun::ShowPrompt(QString::fromUtf8(kNoSale));
            return;
        }
        const auto enable = DisabledWhileRunning(Button_Client);
        // Without the list's field dataset the view lays itself out by one
        // of its own.
        std::unique_ptr<db::DataSet> own;
        // The list's dataset is borrowed, while one made here belongs to the local pointer and
        // lasts until the view has returned.
        db::DataSet* fields = QyClientFieldName;
        if (!fields) {
            own = std::make_unique<db::DataSet>();
            ClientCaptions::PrepareFieldQuery(*own);
            fields = own.get();
        }
        ShowClientRecord(this, Text("CLIENT_RECORD_ID"), fields);
        return;
    }
    const auto enable = DisabledWhileRunning(Button_Client);
    TChosenClient chosen;
    // The edit state is tested again because it may have ended while the chooser was open; writing
    // the client needs a row in edit.
    if (!ChooseClient(this, chosen) || !Editing()) return;
    // The sale moves with its client columns; its payments follow it when
    // it is saved.
    WriteChosenClient(*DataSet, chosen);
    ShowHeader();
}

void TShowClientEndproductNameEditForm::Button_PayClick() {
    if (!HasRows()) {
        QXFun::ShowPrompt(QStringLiteral("没有客户购买的产品记录，不能有产品销售收款记录"));
        return;
    }
    if (Editing()) return;
    const auto enable = DisabledWhileRunning(Button_Pay);
    // Made anew for each click and destroyed on return. As it is declared after the guard, it is
    // gone before the button comes back on.
    std::unique_ptr<TSelectClientSellMneyEditForm> payments(TForm::Create<TSelectClientSellMneyEditForm>(this));
    // No client dataset: the payments store the client totals by statement.
    ShowSalePayments(*payments,
                     {Text("CLIENT_ID"), Text("CLIENT_NAME"), DataSet, Updates.UpMoney,
                      EmployeePicker, nullptr, nullptr},
                     OnPayments);
}

// Whether the documents can be changed follows the user's edit right on sales. The sale has to be
// out of editing, so the header is built from the row as it stands in the list.
void TShowClientEndproductNameEditForm::Button_FileClick() {
    if (!HasRows()) {
        QXFun::ShowPrompt(QStringLiteral("没有客户购买产品记录,不能有相关电子文档"));
        return;
    }
    if (Editing()) return;
    const auto enable = DisabledWhileRunning(Button_File);
    OpenSaleFiles(this, {Text("SELL_RECORD_ID"),
                         SaleFileHeader(Text("CLIENT_ID"), Text("CLIENT_NAME"), Text("ENDPRODUCT_NAME")),
                         bool(Rights.Edit)});
}

void TShowClientEndproductNameEditForm::Button_AdjunctClick() {
    if (!HasRows()) {
        QXFun::ShowPrompt(QString::fromUtf8(kNoSale));
        return;
    }
    // The accessory window is reached through a registered function. If none is registered the
    // click does nothing, which also avoids calling an empty function.
    const TSaleAdjunctOpener& open = SaleAdjunctOpener();
    if (Editing() || !open) return;
    const auto enable = DisabledWhileRunning(Button_Adjunct);
    // The dataset goes in twice, as the sale query and as the source for printing. The line names
    // the query of ClientEndproductForm and not this window, since that is the query
    // RegisterSaleEditor hands in.
    open({this, Rights, Text("SELL_RECORD_ID"), Text("ENDPRODUCT_NAME"), DataSet, DataSet,
          QStringLiteral("M,ClientEndproductForm.Query")});
}

void OpenSaleEditor(const TSaleEditorCall& call) {
    std::unique_ptr<TShowClientEndproductNameEditForm> form(
        TForm::Create<TShowClientEndproductNameEditForm>(call.Owner));
    // The fields must be set between creation and ShowModal, because FormShow binds the editor and
    // passes the pickers and rights on.
    form->DataSet = call.Sales;
    form->Updates = call.Updates;
    form->Rights = call.Rights;
    form->EmployeePicker = call.EmployeePicker;
    form->ProductPicker = call.ProductPicker;
    form->TypePicker = call.TypePicker;
    form->QyClientFieldName = call.ClientFields;
    form->AddOnShow = call.AddOnShow;
    // The list's own data source turns its commands on at each state change
    // of the query the pop-up works on: they are turned off again after it.
    QList<std::pair<QPointer<QObject>, bool>> kept;
    for (QObject* o : call.Disabled) {
        // Remembers each command's state at opening; objects that are neither actions nor widgets
        // are passed over. With add on and edit off beforehand, exactly that comes back
        // afterwards, whatever the data source did in between. The guarded pointers let a command
        // destroyed meanwhile be skipped.
        if (auto* a = qobject_cast<QAction*>(o)) kept.append({o, a->isEnabled()});
        else if (auto* w = qobject_cast<QWidget*>(o)) kept.append({o, w->isEnabled()});
    }
    auto keepOff = [&kept] {
        for (const auto& [o, enabled] : kept)
            if (o) TQXDataSource::SetObjectEnabled(o, false);
    };
    keepOff();
    QMetaObject::Connection watch;
    // Qt calls slots in the order they were connected, so this one runs after those connected
    // before the pop-up opened. With the form as context, the connection also ends if the form is
    // destroyed.
    if (call.Sales) watch = QObject::connect(call.Sales, &db::DataSet::StateChanged, form.get(), keepOff);
    // Runs before the form is destroyed, since it was declared later, and also when ShowModal
    // throws. The watch is cut first, so that a late state change cannot turn the restored
    // commands off again.
    const auto restore = qScopeGuard([&] {
        QObject::disconnect(watch);
        for (const auto& [o, enabled] : kept)
            if (o) TQXDataSource::SetObjectEnabled(o, enabled);
    });
    QXFun::ForceFocus(form.get());
    form->ShowModal();
}

// Must run before the sales list can open this editor. The registered function takes the query,
// updates, rights and pickers from the list at each call, and names the list's add and edit
// buttons as the commands to hold off. The values are matched to TSaleEditorCall by position, so a
// change in its member order must be followed here.
void RegisterSaleEditor() {
    RegisterSalePopup([](const TSalePopupCall& call) {
        TClientEndproductForm* list = call.List;
        if (!list) return;
        OpenSaleEditor({list, list->Query, list->Updates, list->Rights, list->EmployeePicker(), list->ProductPicker(),
                        list->TypePicker(), list->QyClientFieldName, call.Add,
                        {list->button_add, list->button_edit}});
    });
}
