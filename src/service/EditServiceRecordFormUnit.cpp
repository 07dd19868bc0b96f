/*
 * Edits the service records of the opener's dataset one at a time, for whichever kind the profile
 * describes. The constructor creates the controls the profile calls for; LayoutFields, run at each
 * show, places and binds them as the field table says. FormShow then starts an add or an edit if
 * the opener asked for one. The command overrides let the base class change or move the row and
 * afterwards bring the header and status line in step with it. A record's client is copied as one
 * group, through ClientOf and WriteClient.
 */
#include "EditServiceRecordFormUnit.h"

#include "clients/ClientCaptionsUnit.h"
#include "clients/ClientServices.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/QXFunTrees.h"
#include "core/QXQueryUnit.h"
#include "core/RunContext.h"
#include "framework/controls/QX3DLABELUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/controls/QXPanelUnit.h"
#include "framework/lists/RecordPickersUnit.h"
#include "framework/search/SetStatusFormUnit.h"
#include "framework/slots/SlotPanelUnit.h"

#include "platform/db/DataSet.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

constexpr int kButtonHeight = 72;
constexpr int kStatusHeight = 24;
// These texts are data as well as captions: ShowStatus compares STATUS with the first, and
// VerifyServiceRecord hands the chosen one to VerifyRecord. Rewording them would stop existing
// rows from matching.
const char* const kUnverified = "未审核";
const char* const kVerified = "已审核";

// A time box is an ordinary text box to the panel; the constructor gives it its time format
// afterwards. The switch has no default, so a compiler can warn about a kind that was added but
// not handled, and the last return covers a value outside the enumeration.
TSlotPanel::TKind PanelKind(ServiceLayout::TControlKind kind) {
    using K = ServiceLayout::TControlKind;
    switch (kind) {
    case K::Text:
    case K::Time: return TSlotPanel::TKind::Text;
    case K::Number: return TSlotPanel::TKind::Number;
    case K::DateButton: return TSlotPanel::TKind::DateButton;
    case K::PickListButton: return TSlotPanel::TKind::PickList;
    }
    return TSlotPanel::TKind::Text;
}

// Answers an empty text for a null, closed or empty dataset and for a missing column, so callers
// need no tests of their own but cannot tell a missing column from a blank one.
QString Text(db::DataSet* data, const char* column) {
    if (!data || !data->Active() || data->IsEmpty()) return {};
    const db::Field* f = data->FindField(QLatin1String(column));
    return f ? f->AsString() : QString();
}

}  // namespace

// The eight client columns a record carries along.
struct TEditServiceRecordForm::TClientColumns {
    // The order counts: ClientOf and Button_ClientClick fill the members by position, and since
    // all are strings a swapped pair would still compile.
    QString RecordId, ClientId, Name, Relation, Phone, Address, RegionId, RegionName;
};

TEditServiceRecordForm::TEditServiceRecordForm(const TRecordKindProfile& profile, QWidget* owner)
    : TQXBasePopEditShowForm(owner), m_profile(profile), m_catalogue(ServiceLayout::EditorCatalogue(profile)) {
    const int gridHeight = m_profile.EditorPanelHeight;
    // The height follows the profile: an EditorPanelHeight of 400 would give 32 + 400 + 72 = 504.
    setFixedSize(807, 32 + gridHeight + kButtonHeight);
    Label_Header = AddRecordBand(this, static_cast<QVBoxLayout*>(layout()), Panel_Top);
    Label_Header->setObjectName(QStringLiteral("Label_Header"));
    Panel1->setFixedHeight(gridHeight);
    Panel2->setFixedHeight(kButtonHeight);

    m_panel = std::make_unique<TSlotPanel>(Panel1, DS, ServiceLayout::EditProfile());
    for (const ServiceLayout::TControlSpec& s : ServiceLayout::EditorControls(m_profile)) {
        QWidget* w = m_panel->AddControl(s.Name, s.Field, PanelKind(s.Kind));
        if (s.Kind == ServiceLayout::TControlKind::Time) {
            // Valid because PanelKind turns Time into a text control, which the panel makes as a
            // TQXDBEdit. Five characters hold a time such as 09:30.
            auto* e = static_cast<TQXDBEdit*>(w);
            e->setEditType(etTime);
            e->setMaxLength(5);
        }
    }
    // The record number is bound whatever the field table says: the first
    // save check reads it.
    m_panel->Bind(ServiceLayout::NumberEdit(m_profile));

    Label_Status = new QLabel(Panel1);
    Label_Status->setObjectName(QStringLiteral("Label_Status"));
    // Lies over the lowest 24 pixels of the field panel: with a panel height of 400 it starts at
    // 376.
    Label_Status->setGeometry(0, gridHeight - kStatusHeight, 807, kStatusHeight);
    Label_Status->setAlignment(Qt::AlignCenter);

    Button_Client = new QPushButton(QStringLiteral("客户资料"), Panel2);
    Button_Client->setObjectName(QStringLiteral("Button_Client"));
    Button_Check = new QPushButton(QStringLiteral("审核"), Panel2);
    Button_Check->setObjectName(QStringLiteral("Button_Check"));
    PlaceButtons(Panel2,
                 {{Button_add, 24, 35}, {button_edit, 100, 35}, {button_delete, 176, 35}, {button_save, 252, 35},
                  {button_cancel, 328, 35}, {button1_first, 404, 35}, {button1_prior, 480, 35},
                  {button1_next, 556, 35}, {button1_last, 632, 35}, {button_close, 708, 35}},
                 76);
    // The two buttons touch, 314 + 90 = 404, and together run from 314 to 494, which centres them
    // in the 807 wide window.
    Button_Client->setGeometry(314, 8, 90, 27);
    Button_Check->setGeometry(404, 8, 90, 27);
    // Hidden, not deleted: they are the base class's buttons, and its code may still refer to
    // them.
    for (QPushButton* b : {Button_Print, button_Ok}) b->hide();
    DS->Button_Print = nullptr;
    DS->Button_Check = Button_Check;
    DS->OnStateChange = [this](db::DataSource&) { DSStateChange(); };
    connect(Button_Client, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { Button_ClientClick(); }); });
    connect(Button_Check, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { Button_CheckClick(); }); });

    const QStringList dates{m_profile.StartDate, m_profile.EndDate, m_profile.DateColumn(1), m_profile.DateColumn(2)};
    for (const QString& column : dates) {
        auto* e = static_cast<TQXDBComboEdit*>(FieldControl(SlotLayout::ButtonEditName(column)));
        // The column is captured by value, since these handlers run long after the loop and its
        // list of dates are gone.
        e->OnButtonClick = [this, column](QObject*) { RunGuarded(this, [this, column] { DateBoxButtonClick(column); }); };
        e->OnSelect = [this, column](QObject*, bool& keep) {
            RunGuarded(this, [&] { DateBoxSelect(column, keep); });
        };
    }
    // Only the text columns have pick lists to open. The index is copied for the handlers; on a
    // selection the pick's result also decides whether the box keeps the focus, while a button
    // click ignores it.
    for (const TKindColumn& k : m_profile.Columns) {
        if (k.Role != TKindColumnRole::Text) continue;
        const int n = k.Index;
        auto* e = static_cast<TQXDBComboEdit*>(FieldControl(SlotLayout::ButtonEditName(k.Column)));
        e->OnButtonClick = [this, n](QObject*) { RunGuarded(this, [this, n] { PickTextFieldValue(n); }); };
        e->OnSelect = [this, n](QObject*, bool& keep) { RunGuarded(this, [&] { keep = PickTextFieldValue(n); }); };
    }
}

TEditServiceRecordForm::~TEditServiceRecordForm() { WithdrawFocusControl(); }

QWidget* TEditServiceRecordForm::FieldControl(const QString& name) const { return m_panel->Control(name); }
QWidget* TEditServiceRecordForm::SlotControl(int slot) const { return m_panel->SlotControl(slot); }
QLabel* TEditServiceRecordForm::SlotLabel(int slot) const { return m_panel->Label(slot); }
const SlotLayout::TLayoutResult& TEditServiceRecordForm::Layout() const { return m_panel->Layout(); }
TQXDBEdit* TEditServiceRecordForm::NumberEdit() const {
    return static_cast<TQXDBEdit*>(FieldControl(ServiceLayout::NumberEdit(m_profile)));
}
TQXDBComboEdit* TEditServiceRecordForm::StartDateBox() const {
    return static_cast<TQXDBComboEdit*>(FieldControl(ServiceLayout::StartDateBox(m_profile)));
}

void TEditServiceRecordForm::FormCreate() {
    TQXBasePopEditShowForm::FormCreate();
    setWindowTitle(RecordKind::Title(m_profile) + QStringLiteral("资料录入编辑窗口"));
    QXChild->RestoreTop = 160;
}

void TEditServiceRecordForm::FormShow() {
    TQXBasePopEditShowForm::FormShow();
    move(x(), 50);
    // The opener's checks take precedence; the dataset's own are used only when none were given.
    // This has to come before an add, which points the first check at the number box.
    if (CheckData.empty() && DataSet) CheckData = DataSet->CheckData();
    // Comes before the add or edit below, because these put the focus into the number box, which
    // should be in its place by then.
    LayoutFields();
    if (!ClientButtonShown) {
        Button_Client->hide();
        // Alone, the check button moves to the middle: 359 + 90 / 2 = 404, the same centre the
        // pair had.
        Button_Check->move(359, Button_Check->y());
    }
    // Either runs whether or not its button is enabled.
    if (AddOnShow)
        Button_addClick();
    else if (EditOnShow)
        button_editClick();
    // A client handed in separately goes before the record's own columns at the opening; once the
    // user pages or deletes, ShowRow reads the record instead.
    ShowHeader(ClientData ? ClientData.data() : DataSet.data());
    ShowStatus();
    DSStateChange();
    if (Editing()) NumberEdit()->setFocus(Qt::OtherFocusReason);
}

void TEditServiceRecordForm::FormClose(TCloseAction& action) {
    TQXBasePopEditShowForm::FormClose(action);
    WithdrawFocusControl();
}

// The check data can hold a pointer to the number box, which Button_addClick puts there. It is
// taken out on closing and again in the destructor, while the box still exists, so that no check
// is left pointing at a deleted control.
void TEditServiceRecordForm::WithdrawFocusControl() { RecordPickers::WithdrawFocusControl(CheckData, NumberEdit()); }

bool TEditServiceRecordForm::Editing() const { return RecordPickers::Editing(DataSet); }
bool TEditServiceRecordForm::HasRows() const { return DataSet && DataSet->Active() && !DataSet->IsEmpty(); }

// ---- header and status ---------------------------------------------------------------------

TEditServiceRecordForm::TClientColumns TEditServiceRecordForm::ClientOf(db::DataSet* data) const {
    return {Text(data, "CLIENT_RECORD_ID"),     Text(data, "CLIENT_ID"),    Text(data, "CLIENT_NAME"),
            Text(data, "CLIENT_RELATION_NAME"), Text(data, "CLIENT_PHONE"), Text(data, "CLIENT_ADD"),
            Text(data, "CLIENT_REGION_ID"),     Text(data, "CLIENT_REGION_NAME")};
}

void TEditServiceRecordForm::WriteClient(const TClientColumns& c) {
    const std::pair<const char*, const QString*> columns[] = {
        {"CLIENT_RECORD_ID", &c.RecordId}, {"CLIENT_ID", &c.ClientId},     {"CLIENT_NAME", &c.Name},
        {"CLIENT_RELATION_NAME", &c.Relation}, {"CLIENT_PHONE", &c.Phone}, {"CLIENT_ADD", &c.Address},
        {"CLIENT_REGION_ID", &c.RegionId}, {"CLIENT_REGION_NAME", &c.RegionName}};
    // Columns the dataset lacks are passed over. The row must already be in edit or insert state;
    // both callers test Editing first.
    for (const auto& [column, value] : columns)
        if (db::Field* f = DataSet->FindField(QLatin1String(column))) f->SetAsString(*value);
}

QString TEditServiceRecordForm::RegionPath(const QString& regionId) {
    // Paging runs through many records of few regions: one look-up a region
    // while the editor is open.
    auto at = m_regionPaths.constFind(regionId);
    // An empty path is remembered like any other. Nothing here drops an entry, so a region renamed
    // meanwhile keeps its old path in this editor.
    if (at == m_regionPaths.constEnd()) at = m_regionPaths.insert(regionId, QXFun::GetRegionPath(regionId));
    return *at;
}

// Blank parts are left out together with their captions: with number 12, no name and a region, the
// band shows the number part, two spaces and the region part, without a gap for the name.
void TEditServiceRecordForm::ShowHeader(db::DataSet* data) {
    const TClientColumns c = ClientOf(data);
    QStringList parts;
    if (!c.ClientId.isEmpty()) parts << RunContext.ClientIdCaption + QStringLiteral(":") + c.ClientId;
    if (!c.Name.isEmpty()) parts << RunContext.ClientNameCaption + QStringLiteral(":") + c.Name;
    if (!c.RegionId.isEmpty()) parts << QStringLiteral("客户区域:") + RegionPath(c.RegionId);
    m_header = parts.join(QStringLiteral("  "));
    SetBandText(Label_Header, m_header);
}

void TEditServiceRecordForm::ShowStatus() {
    const QString status = Text(DataSet, "STATUS");
    Label_Status->setText(status);
    // The window's look sets the labels' palettes; a style of its own
    // keeps the red. Set only on a change: a new style polishes the label
    // again.
    const bool red = status == QString::fromUtf8(kUnverified);
    if (red != m_statusRed) {
        m_statusRed = red;
        Label_Status->setStyleSheet(red ? QStringLiteral("color: rgb(255, 0, 0);") : QString());
    }
}

// Run after the base has moved or deleted. When no row is left, Text yields blanks and both lines
// are emptied rather than keeping the last record's values.
void TEditServiceRecordForm::ShowRow() {
    ShowStatus();
    ShowHeader(DataSet);
}

void TEditServiceRecordForm::DSStateChange() {
    ShowStatus();
    // The caption follows what Button_ClientClick will do: choose a client while the record is
    // being edited, otherwise show the record's client.
    Button_Client->setText(Editing() ? QStringLiteral("客户选择") : QStringLiteral("客户资料"));
}

// ---- commands ------------------------------------------------------------------------------

void TEditServiceRecordForm::Button_addClick() {
    if (!DataSet || !DataSet->Active()) return;
    // Read before the base adds the row: afterwards the dataset stands on the new, blank record,
    // and the client of the record shown before would be lost.
    const TClientColumns client = ClientOf(ClientData ? ClientData.data() : DataSet.data());
    TQXBasePopEditShowForm::Button_addClick();
    // The base may end without starting an add; in that case nothing may be written into the row
    // that is still current.
    if (!Editing()) return;
    // The start is the moment of the add (the base add refreshed the clock).
    DataSet->FieldByName(m_profile.StartDate)->SetAsString(RunContext.Today);
    DataSet->FieldByName(m_profile.StartTime)->SetAsString(RunContext.NowTime);
    WriteClient(client);
    ShowHeader(DataSet);
    // A failing first check can then send the focus to the number box. WithdrawFocusControl takes
    // this pointer back.
    if (!CheckData.empty()) CheckData[0].FocusControl = NumberEdit();
    NumberEdit()->setFocus(Qt::OtherFocusReason);
}

void TEditServiceRecordForm::button_editClick() {
    TQXBasePopEditShowForm::button_editClick();
    if (Editing()) NumberEdit()->setFocus(Qt::OtherFocusReason);
}

// Checks the number, the start date and the client in this order. The first one missing shows its
// prompt and returns with the edit still open; only a record that passes all three reaches the
// base's save.
void TEditServiceRecordForm::button_saveClick() {
    if (!Editing()) return;
    // The control being edited hands its text to the row first.
    Panel2->setFocus(Qt::OtherFocusReason);
    if (RecordPickers::RefuseBlank({{NumberEdit(), SlotLabel(1)->text()}})) return;
    // The row's start date, not the box: the box is bound only when the
    // field table places the start.
    if (DataSet->FieldByName(m_profile.StartDate)->AsString().trimmed().isEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("必须输入") + SlotLabel(2)->text());
        // An unbound box has no place in the current layout, so it gets no focus; the prompt alone
        // has to tell the user.
        if (!StartDateBox()->DataField().isEmpty()) StartDateBox()->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (Text(DataSet, "CLIENT_ID").trimmed().isEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("必须选择一个客户"));
        return;
    }
    TQXBasePopEditShowForm::button_saveClick();
}

void TEditServiceRecordForm::button_cancelClick() {
    TQXBasePopEditShowForm::button_cancelClick();
    ShowStatus();
}

void TEditServiceRecordForm::button_deleteClick() {
    TQXBasePopEditShowForm::button_deleteClick();
    ShowRow();
}

void TEditServiceRecordForm::button1_firstClick() {
    TQXBasePopEditShowForm::button1_firstClick();
    ShowRow();
}

void TEditServiceRecordForm::button1_priorClick() {
    TQXBasePopEditShowForm::button1_priorClick();
    ShowRow();
}

void TEditServiceRecordForm::button1_nextClick() {
    TQXBasePopEditShowForm::button1_nextClick();
    ShowRow();
}

void TEditServiceRecordForm::button1_lastClick() {
    TQXBasePopEditShowForm::button1_lastClick();
    ShowRow();
}

// The result is never null, and it belongs to the opener or to this editor, so callers must not
// free it. The editor's own set is prepared at the first need and kept for later calls.
db::DataSet* TEditServiceRecordForm::ClientFields() {
    if (ClientFieldsQuery) return ClientFieldsQuery;
    // An opener without one (the read-only list): the view still needs the
    // client columns' layout.
    if (!m_ownClientFields) {
        m_ownClientFields = std::make_unique<db::DataSet>();
        ClientCaptions::PrepareFieldQuery(*m_ownClientFields);
    }
    return m_ownClientFields.get();
}

void TEditServiceRecordForm::Button_ClientClick() {
    // One button, two tasks: outside an edit it opens the client of the current record, during an
    // edit it chooses another client for it.
    if (!Editing()) {
        if (!HasRows()) {
            QXFun::ShowPrompt(QStringLiteral("没有") + RecordKind::Title(m_profile) + QStringLiteral("记录"));
            return;
        }
        Button_Client->setEnabled(false);
        const auto enable = qScopeGuard([this] { Button_Client->setEnabled(true); });
        ShowClientRecord(this, Text(DataSet, "CLIENT_RECORD_ID"), ClientFields());
        return;
    }
    Button_Client->setEnabled(false);
    const auto enable = qScopeGuard([this] { Button_Client->setEnabled(true); });
    TChosenClient chosen;
    // The edit state is tested again because the choice runs in a window of its own, and the edit
    // may have ended by the time it closes. A cancelled choice leaves the client columns as they
    // were.
    if (!ChooseClient(this, chosen) || !Editing()) return;
    WriteClient({chosen.RecordId, chosen.ClientId, chosen.ClientName, chosen.RelationName, chosen.Phone,
                 chosen.Address, chosen.RegionId, chosen.RegionName});
    ShowHeader(DataSet);
}

void TEditServiceRecordForm::Button_CheckClick() {
    // A record is verified only as it stands in the dataset, never in the middle of an edit.
    if (!HasRows() || Editing()) return;
    if (VerifyServiceRecord(this, DataSet)) ShowStatus();
}

// Returns true only when a different status was chosen and passed to VerifyRecord. Cancelling, or
// accepting the status the record already has, returns false and writes nothing, so the caller can
// skip its refresh. The caller makes sure that there is a current record.
bool VerifyServiceRecord(QWidget* owner, TQXQuery* records) {
    TSetStatusForm picker(owner);
    picker.QXComboBox1->addItems({QString::fromUtf8(kUnverified), QString::fromUtf8(kVerified)});
    const QString current = Text(records, "STATUS");
    picker.CurrentStatus = current;
    if (picker.exec() != QDialog::Accepted) return false;
    const QString chosen = picker.QXComboBox1->currentText();
    if (chosen == current) return false;
    records->VerifyRecord(chosen);
    return true;
}

// ---- pickers -------------------------------------------------------------------------------

void TEditServiceRecordForm::DateBoxButtonClick(const QString& column) {
    RecordPickers::PickDateByButton(DataSet, static_cast<QLineEdit*>(FieldControl(SlotLayout::ButtonEditName(column))),
                                    column, RunContext.Today);
}

void TEditServiceRecordForm::DateBoxSelect(const QString& column, bool& keepFocus) {
    RecordPickers::PickDateBySelect(DataSet, static_cast<QLineEdit*>(FieldControl(SlotLayout::ButtonEditName(column))),
                                    column, RunContext.Today, keepFocus);
}

bool TEditServiceRecordForm::PickTextFieldValue(int n) {
    // Pick lists are counted from 1: with three of them, 1 to 3 are accepted, while 0 and 4 answer
    // false without opening anything.
    if (n < 1 || n > TextFieldCount(m_profile.PickLists)) return false;
    const QString column = m_profile.TextColumn(n);
    // The caption is the one LayoutFields last read from the field table; a column the table does
    // not name has an empty one.
    return RecordPickers::PickListValue(DataSet, column, m_captions.value(column),
                                        TextFieldPickList(m_profile.PickLists, n).Table);
}

// ---- layout --------------------------------------------------------------------------------

void TEditServiceRecordForm::LayoutFields() {
    // Starts from scratch at each show, so placements and captions of an earlier field table do
    // not linger. Without an open FieldsQuery the loop is skipped and the fields stay as
    // StartEditor set them.
    m_panel->Start();
    ServiceLayout::StartEditor(m_panel->Rows(), m_profile);
    m_captions.clear();
    db::DataSet* q = FieldsQuery;
    if (q && q->Active()) {
        auto text = [q](const char* column) {
            const db::Field* f = q->FindField(QLatin1String(column));
            return f ? f->AsString() : QString();
        };
        // Walks the opener's own dataset and leaves it behind its last row, so a user of
        // FieldsQuery must not count on its position after a show.
        for (q->First(); !q->Eof(); q->Next()) {
            ServiceLayout::TLayoutRow row{text("FIELD_NAME"), text("FIELD_DISPLAY_NAME"), text("FIELD_FIND_TYPE"),
                                          QXFun::MoneyTextToFloat(text("FIELD_ORDER"))};
            // The field table may name columns this kind does not have; they get neither a caption
            // nor a control.
            if (!m_profile.IsColumn(row.FieldName)) continue;
            m_captions.insert(row.FieldName, row.DisplayName);
            const QString named = ServiceLayout::PlaceEditorByName(m_panel->Rows(), m_profile, row);
            m_panel->Bind(named);
            // The start time goes with the start date: the row that places the date box also binds
            // the time box, which would otherwise show no value.
            if (named == ServiceLayout::StartDateBox(m_profile))
                m_panel->Bind(ServiceLayout::StartTimeEdit(m_profile));
            PlaceFieldControl(row.FieldName, row.FindType, row.Order, row.DisplayName);
        }
    }
    TidyLayout();
}

QWidget* TEditServiceRecordForm::PlaceWith(SlotLayout::TPlacer placer, const QString& column, const QString& findType,
                                           double slot, const QString& caption) {
    // Null tells the caller that the catalogue has no control for this column, find type and
    // placer.
    const SlotLayout::TFieldPlacement* e = SlotLayout::FindPlacement(m_catalogue, placer, column, findType);
    if (!e) return nullptr;
    // A control that keeps its design place is only bound, not moved. Any other is put into its
    // slot with its caption, and the control that follows it is bound as well.
    if (ServiceLayout::KeepsDesignPlace(m_profile, *e, slot)) {
        m_panel->Bind(e->Control);
        return FieldControl(e->Control);
    }
    QWidget* placed = m_panel->Place(m_catalogue, placer, column, findType, slot, caption);
    m_panel->Bind(e->Follower);
    return placed;
}

void TEditServiceRecordForm::TidyLayout() {
    QWidget* previous = m_panel->Tidy();
    // The buttons follow the last field in the focus chain.
    for (QPushButton* b : {Button_Client, Button_Check, Button_add, button_edit, button_delete, button_save,
                           button_cancel, button1_first, button1_prior, button1_next, button1_last, button_close}) {
        // setTabOrder links two widgets at a time, so each button becomes the predecessor of the
        // next. If the panel reports no last field, the first link is left out and the chain
        // starts at the client button.
        if (previous) QWidget::setTabOrder(previous, b);
        previous = b;
    }
}
