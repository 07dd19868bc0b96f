/*
 * Works out where the controls and captions of a slot grid go, as plain rectangles and names that
 * a window can apply afterwards. A profile gives the geometry, TPlacedRows records which control
 * and caption stand in which slot or full row, and LayOut turns both into a sorted result. A
 * window's pass runs StartLayout first, then PlaceRow for its field rows or PlaceMinimal, and
 * LayOut last. Captions equal to kEmptyCaption mark free slots, and these steer the hiding,
 * widening and lifting. Slots count from 1, grid rows and columns from 0.
 */
#include "SlotLayoutUnit.h"

#include <algorithm>
#include <cmath>

namespace SlotLayout {

bool IsEmptyCaption(const QString& caption) { return caption == QString::fromUtf8(kEmptyCaption); }

bool WholeSlot(double value, int& slot) {
    // The limit keeps the cast within int, and NaN and infinities fail first. 3.0 gives 3; 3.5
    // returns false and leaves `slot` as it was.
    if (!std::isfinite(value) || value != std::floor(value) || std::fabs(value) > 1e6) return false;
    slot = static_cast<int>(value);
    return true;
}

QRect TSlotProfile::SlotRect(int slot) const {
    // In a four-column grid slot 6 is row 1, column 1, so the record grid puts it at left 264, top
    // 30. A position the lists lack reads as 0.
    return {Lefts.value(ColumnOf(slot)), Tops.value(RowOf(slot)), Width, Height};
}

int TSlotProfile::CaptionRightOf(int slot) const { return CaptionRights.value(RowOf(slot)).value(ColumnOf(slot)); }

QRect TSlotProfile::CaptionButtonOf(int slot) const {
    return {ButtonLefts.value(ColumnOf(slot)), Tops.value(RowOf(slot)), ButtonWidths.value(ColumnOf(slot)), Height};
}

TSlotProfile RecordGridProfile() {
    TSlotProfile p;
    p.Lefts = {63, 264, 465, 666};
    p.Tops = {10, 30, 50, 70, 90};
    // The labels of the lower two rows end a pixel further left in columns
    // 1, 3 and 4, as the windows were drawn.
    p.CaptionRights = {{61, 262, 463, 664}, {61, 262, 463, 664}, {61, 262, 463, 664},
                       {60, 262, 462, 663}, {60, 262, 462, 663}};
    return p;
}

TSlotProfile NoteRowEditProfile() {
    TSlotProfile p = RecordGridProfile();
    // The note row stands one row step below the last grid row (90 + 20), and tab 21 puts it
    // behind the twenty slots.
    p.FullRows = {{110, 63, 738, 21, 61, {}}};
    TLiftRule note;
    note.Row = 0;
    note.OnlyWhenLower = true;
    p.Lifts = {note};
    return p;
}

TSlotProfile NoteRowPreviewProfile(int noteTab) {
    TSlotProfile p;
    p.Lefts = {63, 264, 466, 668};
    p.Tops = {10, 30, 50, 70, 90};
    p.Captions = TCaptionKind::Button;
    p.ButtonLefts = {0, 196, 398, 600};
    p.ButtonWidths = {65, 70, 70, 70};
    p.FullRows = {{109, 63, 740, noteTab, 0, QRect(0, 110, 65, 20)}};
    // Hiding, widening and lifting are all skipped, so each caption and control keeps its drawn
    // place.
    p.Tidy = false;
    return p;
}

// ---- placed rows --------------------------------------------------------------------

TPlacedRows::TPlacedRows(const TSlotProfile& profile)
    : m_profile(&profile), m_slots(profile.SlotCount() + 1), m_fullRows(profile.FullRows.size()) {}

// Takes a control out of every place it may stand in, while the captions stay. The owner of a slot
// takes its follower and widening flag with it, but the follower is not parked here.
void TPlacedRows::Remove(const QString& control) {
    // An empty name would match every free slot.
    if (control.isEmpty()) return;
    m_parked.removeAll(control);
    for (TSlotEntry& s : m_slots) {
        if (s.Follower == control) s.Follower.clear();
        if (s.Control == control) {
            s.Control.clear();
            s.Follower.clear();
            s.Widens = false;
        }
    }
    for (TFullRowEntry& r : m_fullRows)
        if (r.Control == control) r.Control.clear();
}

bool TPlacedRows::Place(int slot, const TSlotEntry& entry) {
    if (slot < 1 || slot > m_profile->SlotCount()) return false;
    // The slot's former control leaves the view: one control a slot.
    const TSlotEntry before = m_slots[slot];
    // Both new controls leave their old places first, so neither stands in two slots. With A in
    // slot 1 and B in slot 2, placing A in slot 2 empties slot 1 and parks B.
    Remove(entry.Control);
    Remove(entry.Follower);
    if (!before.Control.isEmpty() && before.Control != entry.Control) Park(before.Control);
    // A former follower that now becomes the slot's main control must not be parked, or it would
    // be both placed and parked.
    if (!before.Follower.isEmpty() && before.Follower != entry.Follower && before.Follower != entry.Control)
        Park(before.Follower);
    m_slots[slot] = entry;
    return true;
}

void TPlacedRows::SetCaption(int slot, const QString& caption) {
    if (slot >= 1 && slot <= m_profile->SlotCount()) m_slots[slot].Caption = caption;
}

void TPlacedRows::SetFullRow(int row, const QString& control, const QString& caption) {
    if (row < 0 || row >= m_fullRows.size()) return;
    Remove(control);
    m_fullRows[row].Control = control;
    m_fullRows[row].Caption = caption;
}

void TPlacedRows::SetFullRowCaption(int row, const QString& caption) {
    if (row >= 0 && row < m_fullRows.size()) m_fullRows[row].Caption = caption;
}

void TPlacedRows::Park(const QString& control) {
    if (control.isEmpty()) return;
    // Removing it first also drops an earlier parked entry, so a name is parked once at most.
    Remove(control);
    m_parked << control;
}

// Finds main controls only, not followers or full-row controls; 0 means none, as slots start at 1.
int TPlacedRows::SlotOf(const QString& control) const {
    for (int k = 1; k < m_slots.size(); ++k)
        if (!control.isEmpty() && m_slots[k].Control == control) return k;
    return 0;
}

// ---- the layout ------------------------------------------------------------------------

const TControlPlace* TLayoutResult::Find(const QString& control) const {
    for (const TControlPlace& c : Controls)
        if (c.Control == control) return &c;
    return nullptr;
}

namespace {

struct Placing {
    TControlPlace place;
    int order = 0;  // within one tab position: the order the controls were met
};

class Layout {
public:
    explicit Layout(const TPlacedRows& rows) : m_rows(rows), m_p(rows.Profile()) {}

    TLayoutResult Run() {
        PlaceCaptions();
        PlaceControls();
        if (m_p.Tidy) {
            HideEmptyCaptions();
            Widen();
            // Lifting comes after widening, so a caption moved into a slot cannot narrow a
            // control. The rules run in order, each seeing the captions the earlier ones left.
            for (const TLiftRule& rule : m_p.Lifts) Lift(rule);
        }
        return Finish();
    }

private:
    void PlaceCaptions() {
        const int n = m_p.SlotCount();
        // Entry 0 is unused, so the index is the slot number.
        m_result.SlotCaptions.resize(n + 1);
        for (int k = 1; k <= n; ++k) {
            TCaptionPlace& c = m_result.SlotCaptions[k];
            c.Text = m_rows.Slot(k).Caption;
            c.Visible = true;
            c.Right = m_p.CaptionRightOf(k);
            c.Top = m_p.CaptionTopOf(k);
            c.Button = m_p.CaptionButtonOf(k);
        }
        for (int r = 0; r < m_p.FullRows.size(); ++r) {
            const TFullRowSpec& spec = m_p.FullRows[r];
            TCaptionPlace c;
            c.Text = m_rows.FullRow(r).Caption;
            c.Visible = true;
            c.Right = spec.CaptionRight;
            c.Top = spec.Top + m_p.CaptionDrop;
            c.Button = spec.CaptionButton;
            m_result.FullRowCaptions << c;
            m_result.CaptionMovedTo << 0;
        }
    }

    void Add(const QString& control, const QRect& rect, bool visible, int tab) {
        if (control.isEmpty()) return;
        // The list size before the append serves as the order number, which later settles ties
        // within a tab position.
        m_places.append({{control, rect, visible, tab}, int(m_places.size())});
    }

    // The pointer goes into m_places and holds only until the next Add, so widening and lifting
    // wait until all controls are in.
    Placing* Find(const QString& control) {
        for (Placing& p : m_places)
            if (p.place.Control == control) return &p;
        return nullptr;
    }

    void PlaceControls() {
        for (int k = 1; k <= m_p.SlotCount(); ++k) {
            const TSlotEntry& e = m_rows.Slot(k);
            if (e.Control.isEmpty()) continue;
            QRect r = m_p.SlotRect(k);
            if (e.Width > 0) r.setWidth(e.Width);
            Add(e.Control, r, true, k);
            // The follower starts at the control's right edge and shares its tab position; being
            // added second, it sorts right behind it.
            if (!e.Follower.isEmpty()) Add(e.Follower, QRect(r.left() + r.width(), r.top(), e.FollowerWidth, r.height()), true, k);
        }
        for (int row = 0; row < m_p.FullRows.size(); ++row) {
            const TFullRowSpec& spec = m_p.FullRows[row];
            Add(m_rows.FullRow(row).Control, QRect(spec.Left, spec.Top, spec.Width, m_p.Height), true, spec.Tab);
        }
        // Tab -1 marks controls outside the tab order.
        for (const TFixedControl& f : m_p.FixedRow) Add(f.Control, f.Rect, true, -1);
        const int left = m_p.Lefts.value(0);
        for (const QString& c : m_rows.Parked())
            if (!Find(c)) Add(c, QRect(left, m_p.ParkTop, m_p.Width, m_p.Height), false, -1);
    }

    bool SlotEmpty(int k) const { return IsEmptyCaption(m_result.SlotCaptions[k].Text); }

    // Grid row `row` (0-based) with all its captions empty.
    bool RowEmpty(int row) const {
        for (int c = 0; c < m_p.Columns; ++c)
            if (!SlotEmpty(row * m_p.Columns + c + 1)) return false;
        return true;
    }

    void HideEmptyCaptions() {
        // Slots before FirstHidableSlot keep their captions visible even when empty.
        for (int k = m_p.FirstHidableSlot; k <= m_p.SlotCount(); ++k)
            if (SlotEmpty(k)) m_result.SlotCaptions[k].Visible = false;
        for (TCaptionPlace& c : m_result.FullRowCaptions)
            if (IsEmptyCaption(c.Text)) c.Visible = false;
    }

    void Widen() {
        for (int k = 1; k <= m_p.SlotCount(); ++k) {
            const TSlotEntry& e = m_rows.Slot(k);
            if (e.Control.isEmpty() || !e.Widens) continue;
            int n = 0;
            // Only the columns to the right in the same row count, so the scan never runs into the
            // next row or past the last slot. WidenCap can lower the limit further. In a
            // four-column grid slot 5 has room 3; with 6 and 7 empty and 8 used, n is 2 and the
            // control grows by two pitches.
            const int room = m_p.Columns - 1 - m_p.ColumnOf(k);
            const int most = m_p.WidenCap.contains(k) ? std::min(room, m_p.WidenCap.value(k)) : room;
            while (n < most && SlotEmpty(k + n + 1)) ++n;
            if (n == 0) continue;
            if (Placing* p = Find(e.Control)) p->place.Rect.setWidth(p->place.Rect.width() + m_p.Pitch * n);
        }
    }

    // The grid row (0-based) a full row moves into, -1 when no test holds.
    int LiftTarget() const {
        // Searches upwards for an empty row directly below a used one. With rows 0 to 2 used and 3
        // and 4 empty, row 4 fails because row 3 is empty too, and row 3 is returned.
        for (int row = m_p.Rows - 1; row >= 2; --row)
            if (RowEmpty(row) && !RowEmpty(row - 1)) return row;
        // Row 1 is taken only when row 2 is empty as well; a lone gap at row 1 gives no target.
        if (m_p.Rows > 2 && RowEmpty(1) && RowEmpty(2)) return 1;
        return -1;
    }

    // Only the vertical position changes. The caption moves even when the full row has no control.
    void MoveRow(int fullRow, int top, int captionTop) {
        if (Placing* p = Find(m_rows.FullRow(fullRow).Control)) p->place.Rect.moveTop(top);
        m_result.FullRowCaptions[fullRow].Top = captionTop;
    }

    void Lift(const TLiftRule& rule) {
        if (rule.Row < 0 || rule.Row >= m_result.FullRowCaptions.size()) return;
        TCaptionPlace& caption = m_result.FullRowCaptions[rule.Row];
        if (IsEmptyCaption(caption.Text)) return;
        const int other = rule.IntoRowWhenLastUsed;
        // While the last grid row is in use, the rule's row takes the place of the other full row
        // if that one's caption is empty. Otherwise the search for a free grid row decides.
        if (other >= 0 && other < m_p.FullRows.size() && IsEmptyCaption(m_result.FullRowCaptions[other].Text) &&
            !RowEmpty(m_p.Rows - 1)) {
            const int top = m_p.FullRows[other].Top;
            MoveRow(rule.Row, top, top + m_p.CaptionDrop);
            return;
        }
        const int row = LiftTarget();
        if (row < 0) return;
        const int top = m_p.Tops.value(row);
        if (rule.IntoSlotCaption) {
            const int slot = row * m_p.Columns + 1;
            TCaptionPlace& into = m_result.SlotCaptions[slot];
            // The text is copied before the full row's own caption is blanked. The slot now counts
            // as used, so a later rule will not pick this grid row as empty.
            into.Text = caption.Text;
            into.Visible = true;
            caption.Text = QString::fromUtf8(kEmptyCaption);
            caption.Visible = false;
            // Slot numbers start at 1, so the initial 0 means the caption stayed in its full row.
            m_result.CaptionMovedTo[rule.Row] = slot;
            MoveRow(rule.Row, top, caption.Top);
            return;
        }
        const int captionTop = top + m_p.CaptionDrop;
        // From row 2 down, the move must go upwards. Both tops include CaptionDrop, so a note row
        // at 110 moves to row 4 at 90, but one already at 90 would stay. Row 1 is exempt from the
        // test.
        if (rule.OnlyWhenLower && row > 1 && caption.Top <= captionTop) return;
        MoveRow(rule.Row, top, captionTop);
    }

    TLayoutResult Finish() {
        // Controls with a tab position come first, by that position; those with -1 follow. Ties
        // keep the order in which the controls were added.
        std::stable_sort(m_places.begin(), m_places.end(), [](const Placing& a, const Placing& b) {
            const bool at = a.place.Tab >= 0, bt = b.place.Tab >= 0;
            if (at != bt) return at;
            if (at && a.place.Tab != b.place.Tab) return a.place.Tab < b.place.Tab;
            return a.order < b.order;
        });
        for (const Placing& p : m_places) m_result.Controls << p.place;
        return m_result;
    }

    const TPlacedRows& m_rows;
    const TSlotProfile& m_p;
    QList<Placing> m_places;
    TLayoutResult m_result;
};

}  // namespace

TLayoutResult LayOut(const TPlacedRows& rows) { return Layout(rows).Run(); }

// ---- the catalogue ---------------------------------------------------------------------

QString PlacerFindType(TPlacer placer) {
    switch (placer) {
    case TPlacer::Date: return QStringLiteral("D");
    case TPlacer::PickList: return QStringLiteral("DT");
    case TPlacer::Typed:
    case TPlacer::Number: return QStringLiteral("T");
    }
    return {};
}

// Returns the first match as a pointer into the catalogue, which must stay unchanged while it is
// used. A find type that does not belong to the placer ends the search at once.
const TFieldPlacement* FindPlacement(const TFieldCatalogue& catalogue, TPlacer placer, const QString& column,
                                     const QString& findType) {
    if (findType != PlacerFindType(placer)) return nullptr;
    for (const TFieldPlacement& e : catalogue)
        if (e.Placer == placer && e.Column == column && e.FindType == findType) return &e;
    return nullptr;
}

const TFieldPlacement* DispatchPlacement(const TFieldCatalogue& catalogue, const QString& column,
                                         const QString& findType) {
    // Typed and Number both answer to "T", so a column listed under both goes to Typed.
    for (TPlacer p : {TPlacer::Date, TPlacer::PickList, TPlacer::Typed, TPlacer::Number})
        if (const TFieldPlacement* e = FindPlacement(catalogue, p, column, findType)) return e;
    return nullptr;
}

TFieldPlacement MakePlacement(const QString& column, TPlacer placer, const QString& control, const QString& twin,
                              bool widens) {
    TFieldPlacement p;
    p.Column = column;
    // Derived from the placer, so the entry always passes the find type test in FindPlacement.
    p.FindType = PlacerFindType(placer);
    p.Placer = placer;
    p.Control = control;
    p.Twin = twin;
    p.Widens = widens;
    return p;
}

bool PlaceByCatalogue(TPlacedRows& rows, const TFieldPlacement& entry, double slot, const QString& caption) {
    // The twin goes first, whether or not the placing succeeds, so the two do not show together.
    rows.Park(entry.Twin);
    // A full-row entry ignores the slot number altogether.
    if (entry.FullRow >= 0) {
        rows.SetFullRow(entry.FullRow, entry.Control, caption);
        return true;
    }
    int k = 0;
    // A slot such as 2.5, or one outside FirstSlot to LastSlot, ends with the control and its
    // follower parked and false returned.
    if (WholeSlot(slot, k) && k >= entry.FirstSlot && k <= entry.LastSlot) {
        TSlotEntry e;
        e.Control = entry.Control;
        e.Caption = caption;
        e.Widens = entry.Widens;
        e.Width = entry.Width;
        e.Follower = entry.Follower;
        e.FollowerWidth = entry.FollowerWidth;
        return rows.Place(k, e);
    }
    rows.Park(entry.Control);
    rows.Park(entry.Follower);
    return false;
}

// ---- a window's layout pass --------------------------------------------------------------

void StartLayout(TPlacedRows& rows, const TNamedPlaces& places) {
    for (const TNamedPlace& p : places) {
        // Full-row places are left out here; PlaceByName or PlaceMinimal fills them.
        if (p.Slot <= 0) continue;
        TSlotEntry e;
        e.Control = p.Control;
        e.Caption = p.DesignCaption;
        e.Widens = p.Widens;
        rows.Place(p.Slot, e);
    }
}

QString PlaceByName(TPlacedRows& rows, const TNamedPlaces& places, const QString& column, const QString& caption) {
    for (const TNamedPlace& p : places) {
        if (p.Column != column) continue;
        // A slot place has its control from StartLayout already, so only the caption changes. The
        // first place with this column wins, and an empty result means none has it.
        if (p.Slot > 0)
            rows.SetCaption(p.Slot, caption);
        else
            rows.SetFullRow(p.FullRow, p.Control, caption);
        return p.Control;
    }
    return {};
}

void PlaceMinimal(TPlacedRows& rows, const TNamedPlaces& places) {
    for (const TNamedPlace& p : places) {
        // Places without a minimal caption keep what they had.
        if (p.MinimalCaption.isEmpty()) continue;
        if (p.Slot > 0)
            rows.SetCaption(p.Slot, p.MinimalCaption);
        else
            rows.SetFullRow(p.FullRow, p.Control, p.MinimalCaption);
    }
}

void PlaceRow(TPlacedRows& rows, const TNamedPlaces& places, const TFieldCatalogue& catalogue, const QString& column,
              const QString& findType, double slot, const QString& caption) {
    PlaceByName(rows, places, column, caption);
    // The catalogue runs second, so its placing wins when a column is known to both.
    if (const TFieldPlacement* e = DispatchPlacement(catalogue, column, findType)) PlaceByCatalogue(rows, *e, slot, caption);
}

}  // namespace SlotLayout
