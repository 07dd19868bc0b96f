/*
 * Works out which control of a record kind goes into which slot, for the editor and for its
 * preview in the settings window. A catalogue built from the kind's columns says how each column
 * may be placed and in which slots. The two Place functions first put down the controls that need
 * no row, then go through the layout rows in the given order and place each known column by its
 * catalogue entry. Control names are derived from column names, and these names link control
 * lists, catalogues and placed rows.
 */
#include "ServiceLayoutUnit.h"

namespace ServiceLayout {

using SlotLayout::ButtonEditName;
using SlotLayout::EditName;
using SlotLayout::MakePlacement;
using SlotLayout::TFieldCatalogue;
using SlotLayout::TFieldPlacement;
using SlotLayout::TPlacedRows;
using SlotLayout::TPlacer;
using SlotLayout::TSlotEntry;
using R = TKindColumnRole;

// These six helpers are the one source of the names of the fixed controls; the control list, the
// catalogue and the settings window call them, so a name changed here stays the same everywhere.
QString NumberEdit(const TRecordKindProfile& p) { return EditName(p.NumberColumn); }
QString StartDateBox(const TRecordKindProfile& p) { return ButtonEditName(p.StartDate); }
QString StartTimeEdit(const TRecordKindProfile& p) { return EditName(p.StartTime); }
QString EndDateBox(const TRecordKindProfile& p) { return ButtonEditName(p.EndDate); }
QString EndTimeEdit(const TRecordKindProfile& p) { return EditName(p.EndTime); }
QString NoteEdit(const TRecordKindProfile& p) { return EditName(p.NoteColumn); }

// The fixed controls are taken from the profile's named columns, the rest from its column list.
QList<TControlSpec> EditorControls(const TRecordKindProfile& p) {
    QList<TControlSpec> c;
    c.append({NumberEdit(p), p.NumberColumn, TControlKind::Text});
    c.append({StartDateBox(p), p.StartDate, TControlKind::DateButton});
    c.append({StartTimeEdit(p), p.StartTime, TControlKind::Time});
    c.append({EndDateBox(p), p.EndDate, TControlKind::DateButton});
    c.append({EndTimeEdit(p), p.EndTime, TControlKind::Time});
    for (const TKindColumn& k : p.Columns) {
        switch (k.Role) {
        case R::Date: c.append({ButtonEditName(k.Column), k.Column, TControlKind::DateButton}); break;
        case R::Text:
            // A text column gets both an edit and a pick-list button; the catalogue has an entry
            // for each, which also names the other.
            c.append({EditName(k.Column), k.Column, TControlKind::Text});
            c.append({ButtonEditName(k.Column), k.Column, TControlKind::PickListButton});
            break;
        case R::Number: c.append({EditName(k.Column), k.Column, TControlKind::Number}); break;
        // The number, the moments and the note are added outside the loop; adding them here would
        // create them twice.
        default: break;
        }
    }
    c.append({NoteEdit(p), p.NoteColumn, TControlKind::Text});
    return c;
}

const SlotLayout::TSlotProfile& EditProfile() {
    // Tests 1 to 3 move the note only up; test 4 (rows 2 and 3 empty)
    // moves it whatever its place.
    static const SlotLayout::TSlotProfile profile = SlotLayout::NoteRowEditProfile();
    return profile;
}

const SlotLayout::TSlotProfile& PreviewProfile() {
    // Built once, on the first call, and shared by reference afterwards; the lambda adds the fixed
    // row before the profile becomes const.
    static const SlotLayout::TSlotProfile profile = [] {
        SlotLayout::TSlotProfile p = SlotLayout::NoteRowPreviewProfile(21);
        // Drawn a pixel right of slot 2; no row moves it.
        p.FixedRow = {{QLatin1String(kPreviewStartBox), QRect(265, 10, 135, 20), QString(), 0}};
        return p;
    }();
    return profile;
}

namespace {

// Both ends belong to the range, which is how KeepsDesignPlace tests it.
void SetSlots(TFieldPlacement& e, int first, int last) {
    e.FirstSlot = first;
    e.LastSlot = last;
}

// One builder serves both layouts, so they differ only where preview is tested: slot ranges, the
// end moment's width and follower, and the note.
TFieldCatalogue Catalogue(const TRecordKindProfile& p, bool preview) {
    TFieldCatalogue c;
    for (const TKindColumn& k : p.Columns) {
        const int first = preview ? k.PreviewFirstSlot : k.FirstSlot;
        const int last = preview ? k.PreviewLastSlot : k.LastSlot;
        switch (k.Role) {
        case R::EndMoment: {
            TFieldPlacement e = MakePlacement(k.Column, TPlacer::Date, EndDateBox(p));
            // The preview shows the end as one box, the editor as date and time.
            if (!preview) {
                // In the editor the end moment fills its slot with two controls, a date box and
                // the time edit that follows it.
                e.Width = kDateBoxWidth;
                e.Follower = EndTimeEdit(p);
                e.FollowerWidth = kTimeEditWidth;
            }
            SetSlots(e, first, last);
            c << e;
            break;
        }
        case R::Date: {
            TFieldPlacement e = MakePlacement(k.Column, TPlacer::Date, ButtonEditName(k.Column));
            SetSlots(e, first, last);
            c << e;
            break;
        }
        case R::Text: {
            // One text column yields two entries with the same slots. The column name alone fits
            // both, so the lookups also pass the row's find type.
            TFieldPlacement pick =
                MakePlacement(k.Column, TPlacer::PickList, ButtonEditName(k.Column), EditName(k.Column), true);
            TFieldPlacement typed =
                MakePlacement(k.Column, TPlacer::Typed, EditName(k.Column), ButtonEditName(k.Column), true);
            SetSlots(pick, first, last);
            SetSlots(typed, first, last);
            c << pick << typed;
            break;
        }
        case R::Number: {
            TFieldPlacement e = MakePlacement(k.Column, TPlacer::Number, EditName(k.Column));
            SetSlots(e, first, last);
            c << e;
            break;
        }
        case R::Note: {
            TFieldPlacement e = MakePlacement(k.Column, TPlacer::Typed, NoteEdit(p));
            // The preview's note has a full row and no slot range; the editor's note has a range
            // that KeepsDesignPlace checks.
            if (preview)
                e.FullRow = kNoteRow;
            else
                SetSlots(e, first, last);
            c << e;
            break;
        }
        case R::RecordNumber:
        case R::StartMoment: break;  // placed by name only
        }
    }
    return c;
}

}  // namespace

TFieldCatalogue EditorCatalogue(const TRecordKindProfile& profile) { return Catalogue(profile, false); }
TFieldCatalogue PreviewCatalogue(const TRecordKindProfile& profile) { return Catalogue(profile, true); }

// True only for the editor's note when its slot is not a whole number or lies outside its range.
// With a range of 3 to 19, slot 5 gives false, while 2.5 and 25 give true. k is read only after
// WholeSlot has succeeded.
bool KeepsDesignPlace(const TRecordKindProfile& profile, const TFieldPlacement& entry, double slot) {
    if (entry.Column != profile.NoteColumn || entry.FullRow >= 0) return false;
    int k = 0;
    return !SlotLayout::WholeSlot(slot, k) || k < entry.FirstSlot || k > entry.LastSlot;
}

// Puts the number in slot 1 and the start in slot 2 before any row is read; their captions stay if
// no row for these columns replaces them.
void StartEditor(TPlacedRows& rows, const TRecordKindProfile& p) {
    TSlotEntry number;
    number.Control = NumberEdit(p);
    number.Caption = QStringLiteral("档案编号");
    rows.Place(1, number);
    TSlotEntry start;
    start.Control = StartDateBox(p);
    start.Caption = QStringLiteral("档案名称");
    start.Width = kDateBoxWidth;
    start.Follower = StartTimeEdit(p);
    start.FollowerWidth = kTimeEditWidth;
    rows.Place(2, start);
}

// Matches on the column name and ignores the row's slot number. Returns the name of the control
// concerned, or an empty string for a column that is not placed by name.
QString PlaceEditorByName(TPlacedRows& rows, const TRecordKindProfile& p, const TLayoutRow& row) {
    if (row.FieldName == p.NumberColumn) {
        rows.SetCaption(1, row.DisplayName);
        return NumberEdit(p);
    }
    if (row.FieldName == p.StartMoment) {
        rows.SetCaption(2, row.DisplayName);
        return StartDateBox(p);
    }
    if (row.FieldName == p.NoteColumn) {
        rows.SetFullRow(kNoteRow, NoteEdit(p), row.DisplayName);
        return NoteEdit(p);
    }
    return {};
}

TPlacedRows PlaceEditorRows(const TRecordKindProfile& p, const QList<TLayoutRow>& rows) {
    const TFieldCatalogue catalogue = EditorCatalogue(p);
    TPlacedRows placed(EditProfile());
    StartEditor(placed, p);
    for (const TLayoutRow& r : rows) {
        // Rows for columns the kind does not have are skipped, so they cannot take a slot.
        if (!p.IsColumn(r.FieldName)) continue;
        // Comes before the catalogue step: the note first gets its full row and caption, and may
        // then be moved into a slot by its number.
        PlaceEditorByName(placed, p, r);
        // No entry is found for the number and the start moment, which the catalogue leaves out;
        // they stay in slots 1 and 2.
        if (const TFieldPlacement* e = SlotLayout::DispatchPlacement(catalogue, r.FieldName, r.FindType))
            if (!KeepsDesignPlace(p, *e, r.Order)) SlotLayout::PlaceByCatalogue(placed, *e, r.Order, r.DisplayName);
    }
    return placed;
}

TPlacedRows PlacePreviewRows(const TRecordKindProfile& p, const QList<TLayoutRow>& rows) {
    const TFieldCatalogue catalogue = PreviewCatalogue(p);
    TPlacedRows placed(PreviewProfile());
    TSlotEntry number;
    number.Control = NumberEdit(p);
    placed.Place(1, number);
    TSlotEntry end;
    end.Control = EndDateBox(p);
    // The end box begins in slot 6, the place the settings window also gives it before reading
    // rows.
    placed.Place(6, end);
    placed.SetFullRow(kNoteRow, NoteEdit(p), QString::fromUtf8(SlotLayout::kEmptyCaption));
    for (const TLayoutRow& r : rows) {
        if (!p.IsColumn(r.FieldName)) continue;
        if (r.FieldName == p.NumberColumn) placed.SetCaption(1, r.DisplayName);
        // Only the caption is set, since the start box stands in the profile's fixed row and is
        // not placed in slot 2 here.
        if (r.FieldName == p.StartMoment) placed.SetCaption(2, r.DisplayName);
        // KeepsDesignPlace is not asked, as it is false for any entry with a full row, which the
        // preview's note has.
        if (const TFieldPlacement* e = SlotLayout::DispatchPlacement(catalogue, r.FieldName, r.FindType))
            SlotLayout::PlaceByCatalogue(placed, *e, r.Order, r.DisplayName);
    }
    return placed;
}

}  // namespace ServiceLayout
