/*
 * Switches a window's controls and buttons between browsing and editing as the dataset's state
 * changes. The first Activate opens the gate; from then on each DoStateChange runs StateChanged.
 * That locks and recolours the owner's controls through SwitchControls, then sets the buttons, and
 * finally takes away those the user has no right to. SwitchOne decides for one control from its
 * tag, its kind and the master and detail flags.
 */
#include "QXDataSourceUnit.h"

#include "QXFun.h"

#include "platform/Tag.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPalette>

// Without a parent the owner window takes that place and deletes this object with itself. The
// owner is also the root under which controls are searched.
TQXDataSource::TQXDataSource(QWidget* owner, QObject* parent)
    : db::DataSource(parent ? parent : owner), BrowseColor(QXFun::ColorFromRef(0xE2FCF8)), m_owner(owner) {
    // Editing starts only through the query's edit command.
    SetAutoEdit(false);
}

// A button slot may hold an action or a widget; null and other objects are passed over.
void TQXDataSource::SetObjectEnabled(QObject* o, bool on) {
    if (auto* a = qobject_cast<QAction*>(o)) a->setEnabled(on);
    else if (auto* w = qobject_cast<QWidget*>(o)) w->setEnabled(on);
}

void TQXDataSource::Activate() {
    if (m_activated) return;
    m_activated = true;
    // Applies the present state at once, since the dataset may have changed state before the gate
    // opened.
    StateChanged();
}

void TQXDataSource::DoStateChange() {
    // Switching starts with the first Activate; the window's handler runs
    // either way.
    if (m_activated) StateChanged();
    db::DataSource::DoStateChange();
}

// Only disables, never enables, so it has to run after the buttons were set for the state. A right
// granted later shows at the next StateChanged.
void TQXDataSource::ApplyRights() {
    auto keep = [](QObject* o, bool right) {
        if (o && !right) SetObjectEnabled(o, false);
    };
    for (QObject* o : {ButtonNew.data(), ButtonAdd.data(), Button_Add.data(), Button_New.data()}) keep(o, RightAdd);
    for (QObject* o : {ButtonEdit.data(), Button_Edit.data()}) keep(o, RightEdit);
    for (QObject* o : {ButtonPrint.data(), Button_Print.data()}) keep(o, RightPrint);
    for (QObject* o : {ButtonCheck.data(), Button_Check.data()}) keep(o, RightCheck);
    for (QObject* o : {ButtonDelete.data(), Button_Delete.data()}) keep(o, RightDelete);
}

void TQXDataSource::StateChanged() {
    // With ActiveColor off, nothing is switched: neither controls, nor buttons, nor rights.
    if (!ActiveColor) return;
    SwitchControls();
    // No dataset counts as browsing.
    const bool browsing = !(GetDataSet() && GetDataSet()->Editing());
    const QObject* browseButtons[] = {
        Button_Add, Button_New, Button_Edit, Button_Delete, Button_Prior, Button_Next, Button_First, Button_Last,
        Button_Print, Button_Find, Button_Check, Button_Close, ButtonNew, ButtonAdd, ButtonEdit, ButtonPrint,
        ButtonCheck, ButtonFind, ButtonOther, ButtonDelete, ButtonPrior, ButtonNext, ButtonFirst, ButtonLast,
        SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5};
    for (const QObject* o : browseButtons)
        if (o) SetObjectEnabled(const_cast<QObject*>(o), browsing);
    for (const QObject* o : {Button_Save.data(), Button_Cancel.data(), ButtonCancel.data(), ButtonSave.data()})
        if (o) SetObjectEnabled(const_cast<QObject*>(o), !browsing);
    ApplyRights();
}

// A control that names its own kind goes first. For a plain Qt control, a field data link among
// its direct children marks it as bound to a field.
TQXControlKind ControlKindOf(QWidget* w) {
    if (auto* s = dynamic_cast<TQXSwitchable*>(w)) return s->ControlKind();
    bool bound = !w->findChildren<db::FieldDataLink*>(QString(), Qt::FindDirectChildrenOnly).isEmpty();
    if (qobject_cast<QLineEdit*>(w)) return bound ? TQXControlKind::DBEdit : TQXControlKind::Edit;
    if (qobject_cast<QComboBox*>(w)) return bound ? TQXControlKind::DBComboBox : TQXControlKind::ComboBox;
    // Has to come before the item view test: a QListView is a QAbstractItemView too and would be
    // taken for a grid.
    if (qobject_cast<QListView*>(w)) return bound ? TQXControlKind::DBLookupList : TQXControlKind::ListBox;
    if (qobject_cast<QAbstractItemView*>(w)) return TQXControlKind::Grid;
    return TQXControlKind::None;
}

void SetPaletteColor(QWidget* w, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, color);
    w->setPalette(p);
}

namespace {

// Qt's combo box has no read-only mode, so it is disabled instead, as is a widget of any other
// type.
void SetReadOnly(QWidget* w, bool readOnly) {
    if (auto* s = dynamic_cast<TQXSwitchable*>(w)) s->SetSwitchReadOnly(readOnly);
    else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(readOnly);
    else if (auto* c = qobject_cast<QComboBox*>(w)) c->setEnabled(!readOnly);
    else w->setEnabled(!readOnly);
}

// The focus colour reaches switchable controls only; others get the one base colour.
void SetColors(QWidget* w, const QColor& color, const QColor& focus) {
    if (auto* s = dynamic_cast<TQXSwitchable*>(w)) s->SetSwitchColors(color, focus);
    else SetPaletteColor(w, color);
}

void SetButton(QWidget* w, bool on) {
    if (auto* s = dynamic_cast<TQXSwitchable*>(w)) s->SetSwitchButtonEnabled(on);
}

}  // namespace

void TQXDataSource::SwitchOne(QWidget* w, bool browsing, const QColor& color, const QColor& focus) {
    using namespace SwitchTag;
    int tag = Tag(w);
    const TQXControlKind kind = ControlKindOf(w);
    // Grids are settled before the master and detail filter, so they follow the state in every
    // mode.
    if (kind == TQXControlKind::Grid) {
        if (tag != kGridStaysEnabled) w->setEnabled(browsing);
        return;
    }
    // When both flags are set, master wins.
    const bool detail = IS_DETAIL_CHANGE && !IS_MASTER_CHANGE;
    const bool master = IS_MASTER_CHANGE;
    if (detail) {
        // Detail mode touches only tags from kDetailBase up. Taking the base off lets the rest
        // compare plain tags: kDetailBase + kFixed is handled as kFixed.
        if (tag < kDetailBase) return;
        tag -= kDetailBase;
    } else if (master) {
        if (tag >= kDetailBase) return;
    }
    // These act in the normal mode only.
    if (!detail && !master) {
        if (tag == kCommandWhileBrowsing || tag == kBrowsingOnly) {
            w->setEnabled(browsing);
            return;
        }
        if (tag == kLeftAlone) return;
    }
    if (tag == kDisplayOnly || tag == kDisplayOnlyToo) {
        if (kind == TQXControlKind::DBEdit || kind == TQXControlKind::DBComboEdit) {
            SetReadOnly(w, true);
            // Nothing here gives the focus policy back, so the control stays out of the tab order
            // from then on.
            w->setFocusPolicy(Qt::NoFocus);
        }
        return;
    }
    const bool fixed = tag == kFixed;
    switch (kind) {
    case TQXControlKind::Edit:
    case TQXControlKind::DBEdit:
    case TQXControlKind::DBComboBox:
        // A fixed control stays read-only while editing too.
        SetReadOnly(w, browsing || fixed);
        SetColors(w, color, focus);
        break;
    case TQXControlKind::ComboEdit:
    case TQXControlKind::DBComboEdit:
        // Reached in master mode because the normal mode has already dealt with this tag above.
        if (master && tag == kBrowsingOnly) return;
        SetReadOnly(w, browsing || fixed || tag == kPickOnly);
        SetColors(w, color, focus);
        // The button normally works while editing; for these two tags it works while browsing
        // instead.
        SetButton(w, (tag == kButtonWhileBrowsing || tag == kPickOnly) ? browsing : !browsing);
        break;
    case TQXControlKind::CaptionComboEdit:
        if (master && tag == kBrowsingOnly) return;
        SetReadOnly(w, browsing || fixed || tag == kPickOnly);
        SetColors(w, color, focus);
        break;
    // For the look-up kinds, outside detail mode, kFixed works the other way round from the edits:
    // the control stays writable even while browsing.
    case TQXControlKind::DBLookupList:
        if (detail && fixed) SetReadOnly(w, true);
        else SetReadOnly(w, browsing && !fixed && tag != kLookupWritable);
        SetColors(w, color, focus);
        break;
    case TQXControlKind::DBLookupCombo:
        if (detail && fixed) SetReadOnly(w, false);
        else SetReadOnly(w, browsing && !fixed && tag != kLookupWritable);
        SetColors(w, color, focus);
        break;
    case TQXControlKind::ListBox:
    case TQXControlKind::ComboBox:
        // Unbound lists and combo boxes work while browsing and are disabled during an edit,
        // unless fixed.
        w->setEnabled(browsing || fixed);
        SetColors(w, color, focus);
        break;
    case TQXControlKind::Grid:
    case TQXControlKind::None:
        break;
    }
}

// The window's own controls, not the parts Qt builds inside a control (a
// combo box's list and line edit, a spin box's editor) nor pop-up windows.
bool TQXDataSource::IsWindowControl(QWidget* w) const {
    if (w->isWindow()) return false;
    // Climbs to the owner. Plain containers such as group boxes are passed through, while a parent
    // that is itself a control, or a window of its own, rules the widget out.
    for (QWidget* p = w->parentWidget(); p && p != m_owner; p = p->parentWidget()) {
        if (p->isWindow()) return false;
        if (ControlKindOf(p) != TQXControlKind::None || qobject_cast<QComboBox*>(p) ||
            qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QAbstractItemView*>(p))
            return false;
    }
    return true;
}

void TQXDataSource::SwitchControls() {
    if (!m_owner) return;
    const bool browsing = !(GetDataSet() && GetDataSet()->Editing());
    const QColor color = browsing ? BrowseColor : EditColor;
    // While browsing the focus colour equals the browse colour, so a focused control does not
    // stand out.
    const QColor focus = browsing ? BrowseColor : ColorOnFocus;
    // Searched anew at each switch, at any depth, so controls created since the last one are
    // included.
    const QList<QWidget*> all = m_owner->findChildren<QWidget*>();
    for (QWidget* w : all)
        if (IsWindowControl(w)) SwitchOne(w, browsing, color, focus);
}
