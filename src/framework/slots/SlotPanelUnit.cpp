/*
 * Turns the answers of the layout engine into real widgets on a field panel. Controls are first
 * added by name and stay parked; a pass then runs Start, a Place per configured row, and Tidy,
 * which asks LayOut for positions and applies them to labels, controls and the focus chain. The
 * control map, the field map and the order list share the control names as keys, and the names in
 * the catalogue and the profile must match them. The free functions dress the band and the button
 * panel around the field panel.
 */
#include "SlotPanelUnit.h"

#include "framework/controls/QX3DLABELUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/controls/QXPanelUnit.h"

#include "core/QXFun.h"

#include "core/QXDataSourceUnit.h"

#include "platform/Tag.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using SlotLayout::TCaptionPlace;

// Hands back two widgets: the label as the result and the band through the reference parameter.
// Index 0 puts the band above whatever the layout already holds.
TCustomExtLabel* AddRecordBand(QWidget* window, QVBoxLayout* layout, TQXPanel*& band) {
    constexpr unsigned kFace = 16761414;
    band = new TQXPanel(window);
    band->setObjectName(QStringLiteral("Panel_Top"));
    band->setFaceColor(QXFun::ColorFromRef(kFace));
    band->setColor(QXFun::ColorFromRef(kFace));
    band->setBorderLine(blNone);
    band->setShadowWidth(0);
    band->setFixedHeight(32);
    auto* label = new TQX3DLabel(band);
    label->setObjectName(QStringLiteral("Label_Region"));
    label->setDrawType(dtLightInsert);
    label->setLightColor(Qt::white);
    label->setDarkColor(Qt::black);
    label->setTransparent(true);
    label->move(3, 9);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->insertWidget(0, band);
    return label;
}

void SetBandText(TCustomExtLabel* label, const QString& text) {
    label->setCaption(text);
    label->setAlignment(Qt::AlignHCenter);
    label->setAutoSize(false);
    label->resize(777, label->height());
}

void PlaceButtons(QWidget* panel, std::initializer_list<TButtonPlace> places, int width) {
    // A live layout would set the buttons' geometry again at its next pass and undo the places
    // given below. Deleting it leaves the buttons themselves alive, and a panel without a layout
    // is fine, since deleting null does nothing.
    delete panel->layout();
    for (const TButtonPlace& p : places) p.Button->setGeometry(p.Left, p.Top, width, 27);
}

// Keeps a pointer to the profile, not a copy, so the profile must outlive the panel.
TSlotPanel::TSlotPanel(QWidget* panel, TQXDataSource* source, const SlotLayout::TSlotProfile& profile)
    : m_panel(panel), m_source(source), m_profile(&profile) {
    // One label per caption, in the order Tidy relies on: a grid of 4 by 5 with one full row and
    // no fixed row gives Label1 to Label20 for the slots and Label21 for the full row.
    const int labels = profile.SlotCount() + int(profile.FullRows.size()) + int(profile.FixedRow.size());
    for (int i = 1; i <= labels; ++i) {
        auto* l = new QLabel(QString::fromUtf8(SlotLayout::kEmptyCaption), panel);
        l->setObjectName(QStringLiteral("Label%1").arg(i));
        l->setAlignment(Qt::AlignRight | Qt::AlignTop);
        m_labels << l;
    }
    Start();
}

TSlotPanel::~TSlotPanel() = default;

QWidget* TSlotPanel::Make(TKind kind) {
    switch (kind) {
    case TKind::Text:
    case TKind::Number:
    case TKind::Integer:
    case TKind::Date: {
        auto* e = new TQXDBEdit(m_panel);
        if (kind == TKind::Number) {
            e->setEditType(etFloat);
            e->setMaxLength(12);
        } else if (kind == TKind::Integer) {
            e->setEditType(etInteger);
            e->setMaxLength(8);
        } else if (kind == TKind::Date) {
            e->setEditType(etDate);
            e->setMaxLength(10);
        }
        return e;
    }
    case TKind::DateButton:
    case TKind::PickList:
    case TKind::Button: {
        auto* e = new TQXDBComboEdit(m_panel);
        if (kind == TKind::DateButton) {
            e->setEditType(etDate);
            e->setMaxLength(10);
        } else if (kind == TKind::PickList) {
            e->setButtonWidth(19);
        }
        return e;
    }
    }
    return nullptr;
}

// The control gets its name and field here but no data source; Bind does that once a row takes it.
QWidget* TSlotPanel::AddControl(const QString& name, const QString& field, TKind kind) {
    QWidget* w = Make(kind);
    w->setObjectName(name);
    w->setGeometry(m_profile->Lefts.value(0), m_profile->ParkTop, m_profile->Width, m_profile->Height);
    w->setFocusPolicy(Qt::NoFocus);
    w->hide();
    m_controls.insert(name, w);
    m_order << name;
    m_fieldOf.insert(name, field);
    return w;
}

QWidget* TSlotPanel::AddFixed(const QString& name, const QString& field, TKind kind) {
    QWidget* w = Make(kind);
    w->setObjectName(name);
    m_controls.insert(name, w);
    m_order << name;
    m_fieldOf.insert(name, field);
    // Bind looks the name up in both maps, so it has to come after the two inserts.
    Bind(name);
    SetTag(w, SwitchTag::kFixed);
    w->setFocusPolicy(Qt::ClickFocus);
    return w;
}

// Drops the placements of the last pass, so references taken from Rows() before are dead. The
// widgets stay where they are until the next Tidy.
void TSlotPanel::Start() { m_rows = std::make_unique<SlotLayout::TPlacedRows>(*m_profile); }

// An unknown name yields a null widget; both casts then fail and nothing happens.
void TSlotPanel::Bind(const QString& control) {
    QWidget* w = m_controls.value(control);
    const QString field = m_fieldOf.value(control);
    if (auto* e = qobject_cast<TQXDBEdit*>(w)) {
        e->setDataSource(m_source);
        e->setDataField(field);
    } else if (auto* b = qobject_cast<TQXDBComboEdit*>(w)) {
        b->setDataSource(m_source);
        b->setDataField(field);
    }
}

QWidget* TSlotPanel::Place(const SlotLayout::TFieldCatalogue& catalogue, SlotLayout::TPlacer placer,
                           const QString& column, const QString& findType, double slot, const QString& caption) {
    const SlotLayout::TFieldPlacement* e = SlotLayout::FindPlacement(catalogue, placer, column, findType);
    if (!e) return nullptr;
    // Binding comes before the slot is judged, so a row with a slot such as 2.5 still gets a bound
    // control. A non-null result therefore does not mean that the control is in view.
    Bind(e->Control);
    SlotLayout::PlaceByCatalogue(*m_rows, *e, slot, caption);
    return m_controls.value(e->Control);
}

QWidget* TSlotPanel::SlotControl(int slot) const {
    // The rows are indexed without a check of their own, so the range is tested here. With the
    // default profile, slots 3 to 20 pass, while 1 and 2 answer none.
    if (slot < m_profile->FirstHidableSlot || slot > m_profile->SlotCount()) return nullptr;
    const SlotLayout::TSlotEntry& e = m_rows->Slot(slot);
    return e.Widens ? m_controls.value(e.Control) : nullptr;
}

void TSlotPanel::ApplyCaption(QLabel* label, const TCaptionPlace& place) {
    label->setText(place.Text);
    // Right-aligned against its control: the label grows to the left.
    const int width = label->fontMetrics().horizontalAdvance(place.Text) + 2;
    const int height = qMax(m_profile->CaptionHeight, label->fontMetrics().height());
    label->setGeometry(place.Right - width, place.Top, width, height);
    label->setVisible(place.Visible);
}

QWidget* TSlotPanel::Tidy() {
    m_layout = SlotLayout::LayOut(*m_rows);
    const SlotLayout::TSlotProfile& p = *m_profile;
    const int slotCount = p.SlotCount();
    for (int k = 1; k <= slotCount; ++k) ApplyCaption(Label(k), m_layout.SlotCaptions[k]);
    for (int r = 0; r < m_layout.FullRowCaptions.size(); ++r) ApplyCaption(Label(slotCount + 1 + r), m_layout.FullRowCaptions[r]);
    // Label numbers of the fixed row follow those of the slots and full rows: 20 slots and 1 full
    // row make 22 the first.
    const int fixedFirst = slotCount + int(p.FullRows.size()) + 1;
    for (int i = 0; i < p.FixedRow.size(); ++i) {
        const SlotLayout::TFixedControl& f = p.FixedRow[i];
        ApplyCaption(Label(fixedFirst + i), {f.Caption, true, f.CaptionRight, f.Rect.top() + p.CaptionDrop, {}});
    }
    // Covers the controls that the layout result does not mention, perhaps still standing where an
    // earlier pass put them.
    for (const QString& name : m_order) {
        if (m_layout.Find(name)) continue;
        // Left alone by every row: out of view, out of the focus chain.
        QWidget* w = m_controls.value(name);
        w->move(w->x(), p.ParkTop);
        w->setFocusPolicy(Qt::NoFocus);
        w->hide();
    }
    QWidget* previous = nullptr;
    // The result lists controls with a tab position first and in focus order, so linking each one
    // to its predecessor builds the chain in a single run.
    for (const SlotLayout::TControlPlace& c : m_layout.Controls) {
        QWidget* w = m_controls.value(c.Control);
        if (!w) continue;
        w->setGeometry(c.Rect);
        w->setVisible(c.Visible);
        // A visible control without a tab position can still be clicked into, but the Tab key
        // passes it by.
        if (!c.Visible || c.Tab < 0) {
            w->setFocusPolicy(c.Visible ? Qt::ClickFocus : Qt::NoFocus);
            continue;
        }
        w->setFocusPolicy(Qt::StrongFocus);
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    }
    return previous;
}
