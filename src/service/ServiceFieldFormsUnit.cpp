/*
 * Lets the user define the layout slots of a record kind. The settings window draws the kind's
 * editor as a preview, fills it from FieldQuery when shown, and opens a field dialog for the slot
 * whose button is pressed. KindSlotRules turns the kind's profile into the rules that dialog works
 * by. After an accepted dialog the preview is updated from the dialog's fields, not by reading all
 * rows again. The classes per kind only fix the profile, the object name and the dialog class.
 */
#include "ServiceFieldFormsUnit.h"

#include "ServiceLayoutUnit.h"
#include "ServiceListUnit.h"
#include "SetTitleNameFormUnit.h"

#include "core/QXFun.h"
#include "core/RunContext.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/forms/FormUnit.h"
#include "framework/search/SelectItemFormUnit.h"

#include "platform/db/DataSet.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QToolButton>

using SlotLayout::TPlacer;

namespace {

// The note's slot number, also written as the text "21" in KindSlotRules; the button and the rules
// must name the same slot.
constexpr int kNoteButton = 21;

// The dialog's order of the catalogue.
int ItemRank(TKindColumnRole role) {
    switch (role) {
    case TKindColumnRole::Text: return 0;
    case TKindColumnRole::Date: return 1;
    case TKindColumnRole::Number: return 2;
    case TKindColumnRole::StartMoment: return 3;
    case TKindColumnRole::EndMoment: return 4;
    case TKindColumnRole::RecordNumber: return 5;
    case TKindColumnRole::Note: return 6;
    }
    // Reached only by a value outside the cases above, which then sorts behind all known roles.
    return 7;
}

}  // namespace

SlotFieldDialog::TSlotFieldRules KindSlotRules(const TRecordKindProfile& p) {
    SlotFieldDialog::TSlotFieldRules r;
    r.Table = p.FieldTable;
    // A copy is sorted, so the profile keeps its own column order.
    QList<TKindColumn> columns = p.Columns;
    // Stable, so columns of one role keep the profile's order: number N, text A, text B becomes A,
    // B, N.
    std::stable_sort(columns.begin(), columns.end(),
                     [](const TKindColumn& a, const TKindColumn& b) { return ItemRank(a.Role) < ItemRank(b.Role); });
    for (const TKindColumn& k : columns)
        r.Kinds << SlotFieldDialog::TFieldKind{k.DialogItem, k.Column, k.FieldType, k.Width, k.DisplayWidth, k.FindType};
    r.NumberColumn = p.NumberColumn;
    r.NoteColumn = p.NoteColumn;
    r.NoteSlot = QStringLiteral("21");
    r.TypedKinds = {QStringLiteral("编号字段"), QStringLiteral("备注字段")};
    for (const TKindColumn& k : p.Columns)
        if (k.Role == TKindColumnRole::StartMoment || k.Role == TKindColumnRole::EndMoment) {
            // Column and dialog item are added in pairs, so equal positions in the two lists
            // belong to the same moment.
            r.ChosenColumns << k.Column;
            r.ChosenKinds << k.DialogItem;
        }
    // Slots 1 and 21 find their row by name: its slot number is theirs.
    r.OwnColumnSlots = {QStringLiteral("1"), QStringLiteral("21")};
    r.LineBreak = QStringLiteral("\r\n");
    return r;
}

// ---- the field dialog ------------------------------------------------------------------

TServiceFieldDialog::TServiceFieldDialog(const TRecordKindProfile& profile, QWidget* parent)
    : TSlotFieldForm(parent, QStringLiteral("ServiceFieldDialog"), KindSlotRules(profile),
                     profile.FieldDialogEscConfirms) {}

TSelectClientDemandFieldForm::TSelectClientDemandFieldForm(QWidget* parent)
    : TServiceFieldDialog(FirstKindProfile(), parent) {
    setObjectName(QStringLiteral("SelectClientDemandFieldForm"));
}

TSelectClientTruckFieldForm::TSelectClientTruckFieldForm(QWidget* parent)
    : TServiceFieldDialog(SecondKindProfile(), parent) {
    setObjectName(QStringLiteral("SelectClientTruckFieldForm"));
}

// ---- the settings window ---------------------------------------------------------------

TServiceFieldSettingsForm::TServiceFieldSettingsForm(const TRecordKindProfile& profile, QWidget* parent)
    : TSlotSettingsForm(parent, ServiceLayout::PreviewProfile(),
                        {QStringLiteral("ServiceFieldSettingsForm"),
                         RecordKind::Title(profile) + QStringLiteral("资料字段设置窗口"), 227, 157, kNoteButton,
                         profile.SettingsHint, QPoint(profile.SettingsHintLeft, 138)}),
      m_kind(profile),
      m_catalogue(ServiceLayout::PreviewCatalogue(profile)) {
    using K = ServiceLayout::TControlKind;
    for (const ServiceLayout::TControlSpec& s : ServiceLayout::EditorControls(m_kind)) {
        // The preview shows the start as one box and has no time edits.
        if (s.Kind == K::Time || s.Name == ServiceLayout::StartDateBox(m_kind)) continue;
        // The last branch takes the pick-list buttons, the one kind left once times have been
        // skipped.
        AddPreview(s.Name, s.Kind == K::Text         ? TPreview::Text
                           : s.Kind == K::Number     ? TPreview::Number
                           : s.Kind == K::DateButton ? TPreview::DateButton
                                                     : TPreview::Button);
    }
    // The placing below has to follow the loop, since PreviewControl is asked for controls that
    // AddPreview made there.
    const SlotLayout::TSlotProfile& p = ServiceLayout::PreviewProfile();
    // What no row places stands at its design place.
    PreviewControl(ServiceLayout::NumberEdit(m_kind))->setGeometry(p.SlotRect(1));
    PreviewControl(ServiceLayout::EndDateBox(m_kind))->setGeometry(p.SlotRect(6));
    // The start box comes from here: the loop left out the editor's start box, and the preview's
    // has a name and rectangle of its own in the fixed row.
    for (const SlotLayout::TFixedControl& f : p.FixedRow) AddPreview(f.Control, TPreview::DateButton)->setGeometry(f.Rect);
    const SlotLayout::TFullRowSpec& note = p.FullRows[ServiceLayout::kNoteRow];
    PreviewControl(ServiceLayout::NoteEdit(m_kind))->setGeometry(note.Left, note.Top, note.Width, p.Height);

    // Makes room for the title button: it starts at 329 and is 75 wide, so it ends at 404, where
    // the close button now begins.
    Button_Close->move(404, Button_Close->y());
    BitBtn1 = new QPushButton(QStringLiteral("修改标题"), Button_Close->parentWidget());
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Keeps Enter in the window from pressing this button by way of Qt's auto-default.
    BitBtn1->setAutoDefault(false);
    BitBtn1->setGeometry(329, Button_Close->y(), 75, 25);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { BitBtn1Click(); }); });
}

TServiceFieldDialog* TServiceFieldSettingsForm::NewFieldDialog() { return new TServiceFieldDialog(m_kind, this); }

// The rows are read on showing, not in the constructor, because the opener sets FieldQuery in
// between.
void TServiceFieldSettingsForm::FormShow() { LoadPreview(); }

void TServiceFieldSettingsForm::LoadPreview() {
    const QList<ServiceList::TFieldRow> rows = ServiceList::ReadFieldRows(FieldQuery);
    // Without rows the preview keeps its design places and m_hasRows stays false, which makes
    // SpeedButtonClick use the defaults meant for an empty table.
    if (rows.isEmpty()) return;
    m_hasRows = true;
    for (const ServiceList::TFieldRow& r : rows) {
        // The number and the start moment get only a caption on a fixed button, whatever slot
        // number their row holds; the catalogue has no entry for either role.
        if (r.FieldName == m_kind.NumberColumn) SlotButton(1)->setText(r.DisplayName);
        if (r.FieldName == m_kind.StartMoment) SlotButton(2)->setText(r.DisplayName);
        PlaceFieldControl(r.FieldName, r.FindType, r.Order, r.DisplayName);
    }
}

QWidget* TServiceFieldSettingsForm::PlaceWith(TPlacer placer, const QString& column, const QString& findType,
                                              double slot, const QString& caption) {
    const SlotLayout::TFieldPlacement* entry = SlotLayout::FindPlacement(m_catalogue, placer, column, findType);
    // Only the note's entry is given a full row in the preview catalogue. A null entry, for a
    // column the catalogue does not place, goes on to PlaceEntry.
    if (entry && entry->FullRow >= 0) {
        // The note keeps its own row whatever its slot number.
        QWidget* note = PreviewControl(entry->Control);
        // Brings the note in front of sibling controls that overlap it.
        note->raise();
        SlotButton(kNoteButton)->setText(caption);
        return note;
    }
    return PlaceEntry(entry, slot, caption);
}

void TServiceFieldSettingsForm::SpeedButtonClick(int index) {
    // The dialog has this window as parent, but the pointer deletes it on each way out, so dialogs
    // do not pile up while the window stays open.
    std::unique_ptr<TServiceFieldDialog> dialog(NewFieldDialog());
    // Slots 2 to 20 look up their row by slot number; 1 and 21 replace the key by a column name,
    // in line with OwnColumnSlots.
    QVariant key = index;
    if (index == 1) key = m_kind.NumberColumn;
    if (index == kNoteButton) key = m_kind.NoteColumn;
    // Read afresh: earlier dialogs of this opening may have written.
    const bool found = m_hasRows && SlotFieldDialog::ReadSlotRow(dialog->Rules(), key, *dialog, dialog->CheckBox1);
    if (!found) {
        const TSlotDefaultWhen now = m_hasRows ? TSlotDefaultWhen::WithRows : TSlotDefaultWhen::WithoutRows;
        // The first fitting default wins. For slot 3 of an empty table, an entry for slot 3 marked
        // WithRows is passed over, and one marked WithoutRows or Always is taken. If none fits,
        // the dialog keeps its initial fields.
        for (const TKindSlotDefault& d : m_kind.SettingsDefaults) {
            if (d.Slot != index || (d.When != TSlotDefaultWhen::Always && d.When != now)) continue;
            dialog->FieldName = d.Row.FieldName;
            dialog->DisplayName = d.Row.DisplayName;
            dialog->FieldType = d.Row.FieldType;
            dialog->FindType = d.Row.FindType;
            dialog->FieldWidth = QString::number(d.Row.Width);
            dialog->DisplayWidth = QString::number(d.Row.DisplayWidth);
            break;
        }
    }
    // Set after the row or default was filled in, so the dialog carries the number of the pressed
    // button in either case.
    dialog->SlotNumber = QString::number(index);
    if (OnFieldDialog) OnFieldDialog(dialog.get());
    QXFun::ForceFocus(dialog.get());
    const bool ok = dialog->exec() == QDialog::Accepted;
    // Marked whether or not the dialog ended with OK.
    FieldsChanged = true;
    if (!ok) return;
    SlotButton(index)->setText(dialog->DisplayName);
    // Slots 1 and 21 stop after the caption, because the number and the note do not move. Slots 2
    // to 20 go on to place the chosen column, unless the field name was cleared.
    if (index < 2 || index > 20 || dialog->FieldName.isEmpty()) return;
    // A cleared slot's control stays where it was until the next opening.
    PlaceFieldControl(dialog->FieldName, dialog->FindType, index, dialog->DisplayName);
}

void TServiceFieldSettingsForm::BitBtn1Click() {
    BitBtn1->setEnabled(false);
    // The guard enables the button again on every way out, also when the dialog throws.
    const auto enableAgain = qScopeGuard([this] { BitBtn1->setEnabled(true); });
    TSetTitleNameForm dialog(this);
    // Only this kind's title is handed to the dialog; the other kind's is left unset here.
    if (m_kind.Kind == TServiceKind::First) dialog.FirstTitle = RecordKind::Title(m_kind);
    else dialog.SecondTitle = RecordKind::Title(m_kind);
    QXFun::ForceFocus(&dialog);
    dialog.exec();
    // Closes the window however the title dialog ended. The window's caption was made from the
    // title in the constructor, and nothing here renews it.
    if (m_kind.TitleButtonClosesSettings) reject();
}

TSetClientDemandFieldForm::TSetClientDemandFieldForm(QWidget* parent)
    : TServiceFieldSettingsForm(FirstKindProfile(), parent) {
    setObjectName(QStringLiteral("SetClientDemandFieldForm"));
}

TSetClientTruckFieldForm::TSetClientTruckFieldForm(QWidget* parent)
    : TServiceFieldSettingsForm(SecondKindProfile(), parent) {
    setObjectName(QStringLiteral("SetClientTruckFieldForm"));
}
