/*
 * Builds the client record window at a fixed size and lays the configured fields out on it. The
 * constructor makes the controls once on a slot panel, which the lookup methods then ask.
 * LayoutFields restarts that panel, binds and places a control for each configuration row, and
 * finishes with TidyLayout. It also remembers the captions it used, which ColumnCaption reads
 * back.
 */
#include "ClientRecordFormUnit.h"

#include "framework/controls/QX3DLABELUnit.h"
#include "framework/forms/QXChildUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/controls/QXPanelUnit.h"
#include "framework/slots/SlotPanelUnit.h"

#include <QLabel>
#include <QVBoxLayout>

using ClientFields::TControlKind;

namespace {

// The switch has no default, so a compiler can warn when a new control kind is not mapped; a value
// outside the enumeration falls back to a text control.
TSlotPanel::TKind PanelKind(TControlKind kind) {
    switch (kind) {
    case TControlKind::Text: return TSlotPanel::TKind::Text;
    case TControlKind::Number: return TSlotPanel::TKind::Number;
    case TControlKind::Date: return TSlotPanel::TKind::Date;
    case TControlKind::DateButton: return TSlotPanel::TKind::DateButton;
    case TControlKind::PickListButton: return TSlotPanel::TKind::PickList;
    case TControlKind::EmployeeButton: return TSlotPanel::TKind::Button;
    }
    return TSlotPanel::TKind::Text;
}

}  // namespace

TClientRecordForm::TClientRecordForm(QWidget* owner, const SlotLayout::TSlotProfile& profile, int fieldPanelHeight,
                                     bool plain)
    : TQXBasePopEditShowForm(owner) {
    setWindowFlags(OwnedWindowType(owner) | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    constexpr int kBandHeight = 32;
    constexpr int kButtonHeight = 72;
    // The height is the sum of the three parts: a field panel of 400 gives 32 + 400 + 72 = 504. A
    // changed part must enter this sum as well.
    setFixedSize(807, kBandHeight + fieldPanelHeight + kButtonHeight);
    // The cast is unchecked and relies on the base class having installed a QVBoxLayout.
    Label_Region = AddRecordBand(this, static_cast<QVBoxLayout*>(layout()), Panel_Top);
    Panel1->setFixedHeight(fieldPanelHeight);
    Panel2->setFixedHeight(kButtonHeight);

    // The panel must exist before any lookup below, since FieldControl and SlotLabel go straight
    // through it.
    m_panel = std::make_unique<TSlotPanel>(Panel1, DS, profile);
    // `plain` changes only the configurable controls; the money controls keep their own kind in
    // either window.
    for (const ClientFields::TControlSpec& s : ClientFields::FieldControls())
        m_panel->AddControl(s.Name, s.Field, PanelKind(plain ? ClientFields::ViewKind(s.Kind) : s.Kind));
    for (const ClientFields::TControlSpec& s : ClientFields::MoneyControls())
        m_panel->AddFixed(s.Name, s.Field, PanelKind(s.Kind));
    // These lookups work only after the loops above have made the controls. The casts are
    // unchecked, so the four names must stay with TQXDBEdit controls.
    QXDBEdit_CLIENT_ID = static_cast<TQXDBEdit*>(FieldControl(QLatin1String(ClientFields::kNumberEdit)));
    QXDBEdit_CLIENT_NAME = static_cast<TQXDBEdit*>(FieldControl(QLatin1String(ClientFields::kNameEdit)));
    QXDBEdit_CLIENT_ADD = static_cast<TQXDBEdit*>(FieldControl(QLatin1String(ClientFields::kAddressEdit)));
    QXDBEdit_TEXT_NOTE = static_cast<TQXDBEdit*>(FieldControl(QLatin1String(ClientFields::kNoteEdit)));
    // The number and name are bound from the start.
    m_panel->Bind(QLatin1String(ClientFields::kNumberEdit));
    m_panel->Bind(QLatin1String(ClientFields::kNameEdit));
    SlotLabel(1)->setText(QStringLiteral("档案编号"));
    SlotLabel(2)->setText(QStringLiteral("档案名称"));
}

// Defined here because the unique_ptr needs the full TSlotPanel type to delete it, and the header
// only declares that class.
TClientRecordForm::~TClientRecordForm() = default;

void TClientRecordForm::FormCreate() {
    TQXBasePopEditShowForm::FormCreate();
    QXChild->RestoreTop = 160;
}

QWidget* TClientRecordForm::FieldControl(const QString& name) const { return m_panel->Control(name); }
QLabel* TClientRecordForm::SlotLabel(int slot) const { return m_panel->Label(slot); }
QWidget* TClientRecordForm::SlotControl(int slot) const { return m_panel->SlotControl(slot); }
const SlotLayout::TLayoutResult& TClientRecordForm::Layout() const { return m_panel->Layout(); }

QString TClientRecordForm::ColumnCaption(const QString& column) const {
    // Testing for the key rather than for an empty text lets a blank configured caption stand.
    // Columns other than the number and name have no fallback and give an empty string.
    if (m_captions.contains(column)) return m_captions.value(column);
    if (column == QLatin1String("CLIENT_ID")) return QStringLiteral("客户编号");
    if (column == QLatin1String("CLIENT_NAME")) return QStringLiteral("客户名称");
    return {};
}

void TClientRecordForm::LayoutFields(db::DataSet* fields) {
    // Panel and captions are reset first, so a repeated call does not mix in columns from the
    // previous layout.
    m_panel->Start();
    m_captions.clear();
    ClientFields::StartLayout(m_panel->Rows());
    const QList<ClientFields::TFieldRow> rows = ClientFields::ReadFieldRows(fields);
    for (const ClientFields::TFieldRow& r : rows) {
        // A column named twice: the later row's caption, as in the layout.
        m_captions.insert(r.FieldName, r.DisplayName);
        m_panel->Bind(ClientFields::PlaceByName(m_panel->Rows(), r.FieldName, r.DisplayName));
        // Runs for every row, including those PlaceByName has already handled.
        PlaceFieldControl(r.FieldName, r.FindType, r.Order, r.DisplayName);
    }
    // Without any row the loop has bound nothing, so the note is bound here by hand; the number
    // and name were bound in the constructor.
    if (rows.isEmpty()) {
        ClientFields::PlaceMinimal(m_panel->Rows());
        m_panel->Bind(QLatin1String(ClientFields::kNoteEdit));
    }
    TidyLayout();
}

// The inherited placers reach the panel through this override, which adds the client's own control
// catalogue to their arguments.
QWidget* TClientRecordForm::PlaceWith(SlotLayout::TPlacer placer, const QString& column, const QString& findType,
                                      double slot, const QString& caption) {
    return m_panel->Place(ClientFields::Catalogue(), placer, column, findType, slot, caption);
}

// LastField gives null until this has run once, and afterwards the result of the latest pass.
void TClientRecordForm::TidyLayout() { m_lastField = m_panel->Tidy(); }
