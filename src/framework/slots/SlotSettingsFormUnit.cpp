/*
 * Previews a record window's field area with one clickable button per slot and inert copies of its
 * controls. A derived window adds its copies with AddPreview, fills the slots from FormShow by way
 * of PlaceEntry, and reacts to the buttons in SpeedButtonClick. Copies not in use wait at the
 * profile's ParkTop, and the slot rectangle itself serves as the record of what stands where.
 */
#include "SlotSettingsFormUnit.h"

#include "framework/forms/FormUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/search/SelectItemFormUnit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

// The profile is held by reference and must outlive the form.
TSlotSettingsForm::TSlotSettingsForm(QWidget* parent, const SlotLayout::TSlotProfile& profile, const TLook& look)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_profile(profile) {
    setObjectName(look.Name);
    setWindowTitle(look.Caption);
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(9);
    setFont(f);
    setFixedSize(809, look.Height);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, 809, look.PanelHeight);

    const int gridSlots = profile.SlotCount();
    for (int i = 1; i <= look.Buttons; ++i) {
        auto* b = new QToolButton(Panel1);
        b->setObjectName(QStringLiteral("SpeedButton%1").arg(i));
        b->setText(QString::fromUtf8(SlotLayout::kEmptyCaption));
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        // Buttons past the grid take their rectangle from the full rows: with 20 slots, button 21
        // reads FullRows[0]. look.Buttons must therefore not exceed the slots plus the full rows.
        b->setGeometry(i <= gridSlots ? profile.CaptionButtonOf(i) : profile.FullRows[i - gridSlots - 1].CaptionButton);
        connect(b, &QToolButton::clicked, this, [this, i] { RunGuarded(this, [this, i] { SpeedButtonClick(i); }); });
        SpeedButtons << b;
    }

    Label_Hint = new QLabel(look.Hint, Panel1);
    Label_Hint->setObjectName(QStringLiteral("Label_Hint"));
    Label_Hint->setStyleSheet(QStringLiteral("color: red"));
    Label_Hint->move(look.HintAt);
    Label_Hint->adjustSize();

    auto* bottom = new QWidget(this);
    bottom->setGeometry(0, look.PanelHeight, 809, look.Height - look.PanelHeight);
    Button_Close = new QPushButton(QStringLiteral("关闭"), bottom);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setAutoDefault(false);
    Button_Close->setGeometry(367, 22, 75, 25);
    connect(Button_Close, &QPushButton::clicked, this, &TSlotSettingsForm::Button_CloseClick);
}

QWidget* TSlotSettingsForm::AddPreview(const QString& name, TPreview kind) {
    QWidget* w = nullptr;
    if (kind == TPreview::Text || kind == TPreview::Number) {
        auto* e = new TQXEdit(Panel1);
        e->setReadOnly(true);
        if (kind == TPreview::Number) e->setEditType(etFloat);
        w = e;
    } else {
        auto* e = new TQXComboEdit(Panel1);
        e->setEnabled(false);
        e->setButtonEnabled(false);
        if (kind == TPreview::DateButton) e->setEditType(etDate);
        w = e;
    }
    w->setObjectName(name);
    w->setGeometry(m_profile.Lefts[0], m_profile.ParkTop, m_profile.Width, m_profile.Height);
    m_controls.insert(name, w);
    return w;
}

QWidget* TSlotSettingsForm::PlaceEntry(const SlotLayout::TFieldPlacement* e, double slot, const QString& caption) {
    if (!e) return nullptr;
    // The twin is parked even when the slot is refused below, so a column does not show both of
    // its controls.
    if (QWidget* twin = m_controls.value(e->Twin)) twin->move(twin->x(), m_profile.ParkTop);
    QWidget* w = m_controls.value(e->Control);
    int k = 0;
    // A fractional slot, or one outside the entry's range, leaves the control and the button
    // caption as they were; the control is returned all the same.
    if (w && SlotLayout::WholeSlot(slot, k) && k >= e->FirstSlot && k <= e->LastSlot) {
        w->setGeometry(m_profile.SlotRect(k));
        // Covers what stood in the slot before; that stays until covered.
        w->raise();
        SlotButton(k)->setText(caption);
    }
    return w;
}

void TSlotSettingsForm::ClearSlot(int slot) {
    const QRect r = m_profile.SlotRect(slot);
    for (QWidget* w : std::as_const(m_controls))
        if (w->geometry() == r) w->move(w->x(), m_profile.ParkTop);
}

void TSlotSettingsForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window; they must not centre the form or load the rows again.
    if (event->spontaneous()) return;
    CentreOnScreen(this);
    RunGuarded(this, [this] { FormShow(); });
}

void TSlotSettingsForm::keyPressEvent(QKeyEvent* event) {
    // Swallowed before QDialog sees them, as it would reject on Esc and press a default button on
    // Enter.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The result is Rejected on this path whatever was edited, so it cannot tell whether fields
// changed; FieldsChanged is there for that.
void TSlotSettingsForm::Button_CloseClick() { done(QDialog::Rejected); }
