#pragma once

#include <QHash>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

// The layout of configured record fields: numbered slots in a grid of rows
// of controls, full-width rows below it (an address, a note) and a fixed row
// (money totals). No widgets and no database: a window puts its configured
// rows into TPlacedRows, LayOut answers where every control and caption
// goes, and the window moves its widgets there.
//
// What differs between the windows that lay out configured fields (the
// client edit window and its preview, the employee editor, the service
// record editors and their previews) is data: a profile (grid, lefts,
// tops, widths, captions, full rows, widening caps, the rules that tidy the
// layout) and a catalogue of which control a column takes under which input
// kind. The windows keep their own profile and catalogue beside this.
namespace SlotLayout {

// The caption of a slot no row has taken. A row captioned so counts as
// empty too: the test compares the text.
inline constexpr const char* kEmptyCaption = "未定义";
bool IsEmptyCaption(const QString& caption);

// FIELD_ORDER read as a number names a slot only when it is a whole number.
bool WholeSlot(double value, int& slot);

enum class TCaptionKind {
    Label,   // a right-aligned label with a fixed right edge, a little below its control
    Button,  // a button of its own rectangle beside the control (the settings preview)
};

// A row as wide as the grid below it (address, note), or a slot of its own
// outside the grid in the windows that number it.
struct TFullRowSpec {
    int Top = 0;
    int Left = 0;
    int Width = 0;
    int Tab = 0;
    int CaptionRight = 0;  // label captions
    QRect CaptionButton;   // button captions
};

// How a full-width row moves up into the empty rows of the grid once the
// slots are placed. A grid row from the second on is empty when all its
// captions are; the tests run from the last row up:
//   row R empty and row R-1 used ... row 3 empty and row 2 used: into the
//   empty row; rows 2 and 3 both empty: into row 2.
// The first test that holds ends the step, whether or not it moved anything.
// A row whose caption is empty never moves.
struct TLiftRule {
    int Row = 0;  // index into TSlotProfile::FullRows
    // The caption goes to the first slot of the target row (which then
    // counts as used) and the row's own caption is emptied; otherwise the
    // caption moves along with the control.
    bool IntoSlotCaption = false;
    // The moves into rows below row 2 are made only while the caption lies
    // lower than the target's caption.
    bool OnlyWhenLower = false;
    // Tried first: when this full row's caption is empty and the last grid
    // row is used, take that full row's place. -1: no such test.
    int IntoRowWhenLastUsed = -1;
};

// A control of the fixed row (money totals): its place and caption never
// change.
struct TFixedControl {
    QString Control;
    QRect Rect;
    QString Caption;
    int CaptionRight = 0;
};

struct TSlotProfile {
    int Columns = 4;
    int Rows = 5;
    QVector<int> Lefts;  // per column
    QVector<int> Tops;   // per row
    int Width = 135;     // of a control in one slot
    int Pitch = 201;     // what each slot a control widens over adds
    int Height = 20;
    int ParkTop = 1000;  // out of view, below the field panel

    TCaptionKind Captions = TCaptionKind::Label;
    QVector<QVector<int>> CaptionRights;  // [row][column], exclusive right edges
    int CaptionDrop = 4;                  // a label lies this far below its control's top
    int CaptionHeight = 12;
    QVector<int> ButtonLefts;   // per column
    QVector<int> ButtonWidths;  // per column
    // Captions of the slots before this one are never hidden.
    int FirstHidableSlot = 3;

    QList<TFullRowSpec> FullRows;
    QList<TFixedControl> FixedRow;
    // The most slots a widening control in this slot may take to its right;
    // slots not listed may go to the end of their row.
    QHash<int, int> WidenCap;

    // Hide empty captions, widen, lift full rows (in this order); off for a
    // preview, which places only.
    bool Tidy = true;
    QList<TLiftRule> Lifts;

    int SlotCount() const { return Columns * Rows; }
    int RowOf(int slot) const { return (slot - 1) / Columns; }     // 0-based
    int ColumnOf(int slot) const { return (slot - 1) % Columns; }  // 0-based
    // The control of one slot, 135 wide.
    QRect SlotRect(int slot) const;
    // A label caption's right edge and top, or a button caption's rectangle.
    int CaptionRightOf(int slot) const;
    int CaptionTopOf(int slot) const { return SlotRect(slot).top() + CaptionDrop; }
    QRect CaptionButtonOf(int slot) const;
};

// The record windows' grid: 4 columns by 5 rows of 135 × 20 controls at
// lefts 63, 264, 465, 666 and tops 10 to 90, label captions ending at
// 61/262/463/664 and, in rows 4 and 5, at 60/262/462/663; no full rows yet.
TSlotProfile RecordGridProfile();
// That grid with one note row below it (top 110, 738 wide, tab 21, its
// caption ending at 61), lifted into empty rows only upwards: the editors
// of employees and of service records.
TSlotProfile NoteRowEditProfile();
// The settings windows' preview of such an editor: slots at 63/264/466/668
// under buttons, the note row at 109, 740 wide, at tab `noteTab` under its
// own button; placed, never tidied.
TSlotProfile NoteRowPreviewProfile(int noteTab);

// What a row puts into a slot.
struct TSlotEntry {
    QString Control;
    QString Caption = QString::fromUtf8(kEmptyCaption);
    bool Widens = false;  // a text control, widened over empty slots to its right
    int Width = 0;        // 0: the profile's width
    // A second control standing directly right of this one (a time box
    // after its date box), with its width.
    QString Follower;
    int FollowerWidth = 0;
};

struct TFullRowEntry {
    QString Control;  // empty: the row has no control
    QString Caption = QString::fromUtf8(kEmptyCaption);
};

// The placed rows of one window: what its layout pass put where. A slot
// holds one control: a later row placed into a taken slot takes it over,
// and the control it replaces goes out of view. A control stands in one
// place only: placing it again moves it.
class TPlacedRows {
public:
    explicit TPlacedRows(const TSlotProfile& profile);

    // Puts the control into slot k; false, and nothing placed, when k is no
    // slot of the grid.
    bool Place(int slot, const TSlotEntry& entry);
    void SetCaption(int slot, const QString& caption);
    // The full row's control (may be empty) and caption.
    void SetFullRow(int row, const QString& control, const QString& caption);
    void SetFullRowCaption(int row, const QString& caption);
    // A control bound but out of view.
    void Park(const QString& control);

    const TSlotProfile& Profile() const { return *m_profile; }
    const TSlotEntry& Slot(int slot) const { return m_slots[slot]; }
    const TFullRowEntry& FullRow(int row) const { return m_fullRows[row]; }
    const QStringList& Parked() const { return m_parked; }
    // The slot holding the control, 0 when none does.
    int SlotOf(const QString& control) const;

private:
    void Remove(const QString& control);

    const TSlotProfile* m_profile;
    QVector<TSlotEntry> m_slots;  // 1-based; [0] unused
    QVector<TFullRowEntry> m_fullRows;
    QStringList m_parked;
};

struct TControlPlace {
    QString Control;
    QRect Rect;
    bool Visible = false;
    // Position in the focus chain; -1 for none (out of view, fixed row).
    int Tab = -1;
};

struct TCaptionPlace {
    QString Text;
    bool Visible = false;
    // Labels: the exclusive right edge and the top; buttons: the rectangle.
    int Right = 0;
    int Top = 0;
    QRect Button;
};

struct TLayoutResult {
    // Every control placed or parked; those with a tab position first, in
    // focus order.
    QList<TControlPlace> Controls;
    QVector<TCaptionPlace> SlotCaptions;  // 1-based; [0] unused
    QVector<TCaptionPlace> FullRowCaptions;
    // Per full row: the slot whose caption took the row's caption when the
    // row moved up, 0 when it kept its own.
    QVector<int> CaptionMovedTo;

    const TControlPlace* Find(const QString& control) const;
};

TLayoutResult LayOut(const TPlacedRows& rows);

// ---- the column catalogue ------------------------------------------------------------

// The four placements a layout pass tries for each configured row, in this
// order; each takes its own input kind ("D", "DT", "T", "T").
enum class TPlacer { Date, PickList, Typed, Number };
QString PlacerFindType(TPlacer placer);

// Which control a column takes under one input kind.
struct TFieldPlacement {
    QString Column;
    QString FindType;
    TPlacer Placer = TPlacer::Typed;
    QString Control;
    QString Twin;  // the column's other control, parked when this one is placed
    int FirstSlot = 3;
    int LastSlot = 20;
    bool Widens = false;  // entered in the window's slot-control list
    // Placed into this full row whatever the slot (-1: into the slot).
    int FullRow = -1;
    int Width = 0;  // 0: the profile's width
    QString Follower;
    int FollowerWidth = 0;
};
using TFieldCatalogue = QList<TFieldPlacement>;

// The entry of the placer for the column under the input kind (compared
// exactly, letter case included); nullptr when the placer does not take it.
const TFieldPlacement* FindPlacement(const TFieldCatalogue& catalogue, TPlacer placer, const QString& column,
                                     const QString& findType);
// The first of the four placers, in their order, that takes the row.
const TFieldPlacement* DispatchPlacement(const TFieldCatalogue& catalogue, const QString& column,
                                         const QString& findType);

// A catalogue entry taking the placer's own input kind.
TFieldPlacement MakePlacement(const QString& column, TPlacer placer, const QString& control,
                              const QString& twin = QString(), bool widens = false);
// The control names the windows give a column: "QXDBEdit_" or
// "QXDBComboEdit_" and the column.
inline QString EditName(const QString& column) { return QStringLiteral("QXDBEdit_") + column; }
inline QString ButtonEditName(const QString& column) { return QStringLiteral("QXDBComboEdit_") + column; }

// Places one row as its catalogue entry says: the twin out of view, the
// control into its full row or, when the slot is one the entry accepts,
// into the slot under the caption; otherwise bound but out of view. True
// when the control went into view.
bool PlaceByCatalogue(TPlacedRows& rows, const TFieldPlacement& entry, double slot, const QString& caption);

// ---- a window's layout pass --------------------------------------------------------------

// A column a layout pass places by its name, whatever its slot: the record's
// number and name into their slots under the row's caption, the note (and
// the address) into its full row. A pass starts with the slot entries in
// place under their design captions; an empty configuration gives the
// entries with a minimal caption that caption.
struct TNamedPlace {
    QString Column;
    QString Control;
    int Slot = 0;      // 1 or 2; 0: a full row
    int FullRow = -1;
    QString DesignCaption;
    QString MinimalCaption;  // empty: not in the minimal layout
    bool Widens = false;
};
using TNamedPlaces = QList<TNamedPlace>;

void StartLayout(TPlacedRows& rows, const TNamedPlaces& places);
// The by-name step of one row; the control it placed, or empty.
QString PlaceByName(TPlacedRows& rows, const TNamedPlaces& places, const QString& column, const QString& caption);
void PlaceMinimal(TPlacedRows& rows, const TNamedPlaces& places);
// One configured row: the by-name step, then the first placer that takes it.
void PlaceRow(TPlacedRows& rows, const TNamedPlaces& places, const TFieldCatalogue& catalogue, const QString& column,
              const QString& findType, double slot, const QString& caption);

}  // namespace SlotLayout
