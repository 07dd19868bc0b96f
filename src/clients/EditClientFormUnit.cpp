/*
 * Drives the edit window of one client record, working directly on the opener's dataset. On
 * showing, it takes over the check rules, lays out the configured fields and then presses add or
 * edit if the opener asked for it. The region label and the region fields are kept in step by the
 * add, navigation and region picking handlers, which fall back on DefaultRegionId when the row has
 * no region. Pickers write into the open row, and the save handler first refuses a blank client
 * number or name.
 */
#include "EditClientFormUnit.h"

#include "SelectClientRegionFormUnit.h"

#include "core/PickListTables.h"
#include "core/QXFun.h"
#include "core/QXFunTrees.h"
#include "core/QXQueryUnit.h"
#include "framework/lists/EmployeeChooserUnit.h"
#include "framework/controls/QX3DLABELUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/lists/RecordPickersUnit.h"
#include "framework/slots/SlotPanelUnit.h"

#include <QFrame>
#include <QLayout>
#include <QPushButton>

#include <memory>

namespace {

// The region treated like no region at all: its path is not shown, and a client added under it
// makes the region picker open.
constexpr const char* kTopRegion = "G001";

// The result serves both as the column name and as the end of the control's name: 3 gives
// TEXT_FIELD3, edited in QXDBComboEdit_TEXT_FIELD3.
QString TextColumn(int n) { return QStringLiteral("TEXT_FIELD%1").arg(n); }

}  // namespace

TEditClientForm::TEditClientForm(QWidget* owner)
    : TClientRecordForm(owner, ClientFields::EditProfile(), 189, false) {
    setObjectName(QStringLiteral("EditClientForm"));
    setWindowTitle(QStringLiteral("客户资料录入编辑窗口"));

    PlaceButtons(Panel2,
                 {{Button_add, 175, 9}, {button_edit, 251, 9}, {button_delete, 327, 9}, {button_save, 403, 9},
                  {button_cancel, 479, 9}, {Button_Print, 555, 9}, {button1_first, 213, 36},
                  {button1_prior, 289, 36}, {button1_next, 365, 36}, {button1_last, 441, 36},
                  {button_close, 517, 36}, {button_Ok, 631, 9}},
                 76);

    // The controls looked up here must already be registered under these exact names, since the
    // result is used without a null check. The handlers capture n by value because they run long
    // after the loop has ended.
    for (int n = 1; n <= 3; ++n) {
        auto* e = static_cast<TQXDBComboEdit*>(FieldControl(QStringLiteral("QXDBComboEdit_DATE_FIELD%1").arg(n)));
        e->OnButtonClick = [this, n](QObject*) { RunGuarded(this, [this, n] { DateFieldButtonClick(n); }); };
        e->OnSelect = [this, n](QObject*, bool& keep) { DateFieldSelect(n, keep); };
    }
    for (int n = 1; n <= 9; ++n) {
        auto* e = static_cast<TQXDBComboEdit*>(FieldControl(QLatin1String("QXDBComboEdit_") + TextColumn(n)));
        e->OnButtonClick = [this, n](QObject*) { RunGuarded(this, [this, n] { TextFieldButtonClick(n); }); };
        e->OnSelect = [this, n](QObject*, bool& keep) { TextFieldSelect(n, keep); };
    }
    static_cast<TQXDBComboEdit*>(FieldControl(QStringLiteral("QXDBComboEdit_CLIENT_EMPLOYEE_NAME")))->OnButtonClick =
        [this](QObject*) { RunGuarded(this, [this] { QXDBComboEdit_CLIENT_EMPLOYEE_NAMEButtonClick(); }); };

    // The region button stands where the print button was; the confirm
    // button is never shown.
    Button_Print->setText(QStringLiteral("客户区域"));
    button_Ok->setText(QStringLiteral("审核[F3]"));
    button_Ok->hide();
    DS->Button_New = Button_Print;
    DS->Button_Check = button_Ok;
    DS->Button_Print = nullptr;
    DS->OnStateChange = [this](db::DataSource&) { DSStateChange(); };
}

// Covers a form destroyed without passing through FormClose, so that the check rules do not go on
// naming a field of this window.
TEditClientForm::~TEditClientForm() { WithdrawFocusControl(); }

void TEditClientForm::FormShow() {
    TQXBasePopEditShowForm::FormShow();
    move(x(), 50);
    // An opener that hands no list of its own works on its query's.
    if (CheckData.empty() && DataSet) CheckData = DataSet->CheckData();
    LayoutFields();
    if (AddOnShow) {
        Button_add->click();
    } else {
        // Only needed without an add, as Button_addClick settles the region of the new row itself.
        ShowRowRegion();
    }
    if (Button_add->isHidden()) {
        // Without the add button the remaining five close the gap: each moves 38 pixels left, half
        // the 76 pixel pitch, so edit goes from 251 to 213 and the row stays centred.
        const std::pair<QPushButton*, int> lefts[] = {
            {button_edit, 213}, {button_delete, 289}, {button_save, 365}, {button_cancel, 441}, {Button_Print, 517}};
        for (const auto& [b, left] : lefts) b->move(left, b->y());
    }
    // Pressed only after the check rules and the field layout are in place; the state and focus
    // steps below then see the row already in editing.
    if (EditOnShow) button_edit->click();
    DSStateChange();
    if (Editing()) QXDBEdit_CLIENT_ID->setFocus(Qt::OtherFocusReason);
}

void TEditClientForm::FormClose(TCloseAction& action) {
    TQXBasePopEditShowForm::FormClose(action);
    WithdrawFocusControl();
}

void TEditClientForm::WithdrawFocusControl() { RecordPickers::WithdrawFocusControl(CheckData, QXDBEdit_CLIENT_ID); }

void TEditClientForm::LayoutFields() {
    TClientRecordForm::LayoutFields(FieldsQuery);
    // The buttons follow the last field in the focus chain.
    QWidget* previous = LastField();
    // Each button is chained to the one before it, so the order of this list is the tab order. The
    // hidden button_Ok is left out.
    for (QPushButton* b : {Button_add, button_edit, button_delete, button_save, button_cancel, Button_Print,
                           button1_first, button1_prior, button1_next, button1_last, button_close}) {
        if (previous) QWidget::setTabOrder(previous, b);
        previous = b;
    }
}

bool TEditClientForm::Editing() const { return RecordPickers::Editing(DataSet); }

// Empty when there is no dataset, it is closed, it has no rows, or the query does not carry the
// column; callers then turn to DefaultRegionId.
QString TEditClientForm::RowRegion() const {
    if (!DataSet || !DataSet->Active() || DataSet->IsEmpty()) return {};
    const db::Field* f = DataSet->FindField(QStringLiteral("CLIENT_REGION_ID"));
    return f ? f->AsString() : QString();
}

void TEditClientForm::ShowRegionPath(const QString& regionId) { SetBandText(Label_Region, QXFun::GetRegionPath(regionId)); }

void TEditClientForm::ShowRowRegion() {
    QString region = RowRegion();
    if (region.isEmpty()) region = DefaultRegionId;
    if (region.isEmpty() || region == QLatin1String(kTopRegion))
        Label_Region->setCaption(QString());
    else
        ShowRegionPath(region);
}

// The region button follows the save button, so a region can be picked just when there is
// something to save.
void TEditClientForm::DSStateChange() { Button_Print->setEnabled(button_save->isEnabled()); }

// ---- commands ------------------------------------------------------------------------

void TEditClientForm::Button_addClick() {
    // The client shown before the add gives the new one its region.
    QString region = RowRegion();
    if (region.isEmpty()) region = DefaultRegionId;
    // The region has to be read before this call, because afterwards the current row is the new
    // one and no longer the client shown before.
    TQXBasePopEditShowForm::Button_addClick();
    if (!region.isEmpty() && region != QLatin1String(kTopRegion)) {
        ShowRegionPath(region);
        DataSet->FieldByName(QStringLiteral("CLIENT_REGION_ID"))->SetAsString(region);
        // The opener's list shows the name from a join; the new row carries
        // it now, so it does not show blank until the list is read again.
        if (db::Field* name = DataSet->FindField(QStringLiteral("CLIENT_REGION_NAME")))
            name->SetAsString(QXFun::GetString(
                DataSet->DatabaseName(),
                QStringLiteral("SELECT CLIENT_REGION_NAME FROM QX_CLIENT_REGION_TABLE WHERE CLIENT_REGION_ID = ?"),
                {region}));
    } else {
        // With no region, or only the top one, the user is asked. Cancelling the picker leaves the
        // new row open with its region as it was.
        PickRegion();
    }
    // Only the first check rule gets the client number field as its focus control;
    // WithdrawFocusControl takes it back when the window closes.
    if (!CheckData.empty()) CheckData[0].FocusControl = QXDBEdit_CLIENT_ID;
    QXDBEdit_CLIENT_ID->setFocus(Qt::OtherFocusReason);
}

void TEditClientForm::button_editClick() {
    TQXBasePopEditShowForm::button_editClick();
    QXDBEdit_CLIENT_ID->setFocus(Qt::OtherFocusReason);
}

void TEditClientForm::button_saveClick() {
    // The captions are the configured ones, which the client windows also
    // keep in the run context.
    if (Editing() && RecordPickers::RefuseBlank({{QXDBEdit_CLIENT_ID, ColumnCaption(QStringLiteral("CLIENT_ID"))},
                                                 {QXDBEdit_CLIENT_NAME, ColumnCaption(QStringLiteral("CLIENT_NAME"))}}))
        return;
    // Also reached when nothing is being edited; the blank check applies to an open row only.
    TQXBasePopEditShowForm::button_saveClick();
}

// In all four navigation handlers the base moves the row first, so that the label is read from the
// row arrived at.
void TEditClientForm::button1_firstClick() {
    TQXBasePopEditShowForm::button1_firstClick();
    ShowRowRegion();
}

void TEditClientForm::button1_priorClick() {
    TQXBasePopEditShowForm::button1_priorClick();
    ShowRowRegion();
}

void TEditClientForm::button1_nextClick() {
    TQXBasePopEditShowForm::button1_nextClick();
    ShowRowRegion();
}

void TEditClientForm::button1_lastClick() {
    TQXBasePopEditShowForm::button1_lastClick();
    ShowRowRegion();
}

void TEditClientForm::Button_PrintClick() { PickRegion(); }

void TEditClientForm::PickRegion() {
    // Without a picker from the opener, or outside editing, the button does nothing, so the field
    // writes below always meet an open row.
    if (!RegionPicker || !Editing()) return;
    QXFun::ForceFocus(RegionPicker);
    if (RegionPicker->exec() != QDialog::Accepted) return;
    const QString id = RegionPicker->RegionId;
    // Choosing the region the row already has writes nothing to the row.
    if (id == RowRegion()) return;
    DataSet->FieldByName(QStringLiteral("CLIENT_REGION_ID"))->SetAsString(id);
    if (db::Field* name = DataSet->FindField(QStringLiteral("CLIENT_REGION_NAME")))
        name->SetAsString(RegionPicker->RegionName);
    // The choice becomes the fallback for later rows that have no region of their own.
    DefaultRegionId = id;
    ShowRegionPath(id);
}

// ---- pickers ---------------------------------------------------------------------------

void TEditClientForm::DateFieldButtonClick(int n) {
    RecordPickers::PickDateByButton(
        DataSet, static_cast<QLineEdit*>(FieldControl(QStringLiteral("QXDBComboEdit_DATE_FIELD%1").arg(n))),
        QStringLiteral("DATE_FIELD%1").arg(n), RunContext.Today);
}

void TEditClientForm::DateFieldSelect(int n, bool& keepFocus) {
    RecordPickers::PickDateBySelect(
        DataSet, static_cast<QLineEdit*>(FieldControl(QStringLiteral("QXDBComboEdit_DATE_FIELD%1").arg(n))),
        QStringLiteral("DATE_FIELD%1").arg(n), RunContext.Today, keepFocus);
}

void TEditClientForm::TextFieldButtonClick(int n) { PickTextFieldValue(n); }

void TEditClientForm::TextFieldSelect(int n, bool& keepFocus) {
    // keepFocus is assigned only once the pick has returned; if it throws, the caller's value
    // stands.
    RunGuarded(this, [&] { keepFocus = PickTextFieldValue(n); });
}

// Answers whether the pick list gave a value. Numbers outside 1 to 9 have no text column and are
// refused; 4 works on TEXT_FIELD4, under its configured caption and with the pick list table set
// for client field 4.
bool TEditClientForm::PickTextFieldValue(int n) {
    if (n < 1 || n > 9) return false;
    const QString column = TextColumn(n);
    return RecordPickers::PickListValue(DataSet, column, ColumnCaption(column),
                                        TextFieldPickList(TTextFieldKind::Client, n).Table);
}

void TEditClientForm::QXDBComboEdit_CLIENT_EMPLOYEE_NAMEButtonClick() { PickEmployee(); }

void TEditClientForm::PickEmployee() {
    // The name is written only when the picker reports a choice, so cancelling keeps the employee
    // already in the row.
    if (!EmployeePicker || !Editing()) return;
    QString name;
    if (EmployeePicker->ChooseEmployee(name)) DataSet->FieldByName(QStringLiteral("CLIENT_EMPLOYEE_NAME"))->SetAsString(name);
}
