#pragma once

#include "RecordKindProfileUnit.h"

#include "framework/slots/SlotLayoutUnit.h"

#include <QList>
#include <QString>

// The service-record editor's field panel and the settings window's preview
// of it, as data over the layout engine: the controls a kind's columns get,
// which control a column takes under which input kind and in which slots,
// and the layout passes without widgets. Against the record windows of
// clients and employees: the start date and time stand fixed in slot 2,
// the end time follows its date box, numbers may take slot 1, the note row
// lies at 110 (109 in the preview) and a typed note may also take a slot.
namespace ServiceLayout {

inline constexpr int kNoteRow = 0;  // the one full-width row
inline constexpr int kDateBoxWidth = 96;
inline constexpr int kTimeEditWidth = 39;
// The preview's one box for the start, whatever the kind.
inline constexpr const char* kPreviewStartBox = "QXDBEdit_StartMoment";

// The controls by object name.
QString NumberEdit(const TRecordKindProfile& profile);
QString StartDateBox(const TRecordKindProfile& profile);
QString StartTimeEdit(const TRecordKindProfile& profile);
QString EndDateBox(const TRecordKindProfile& profile);
QString EndTimeEdit(const TRecordKindProfile& profile);
QString NoteEdit(const TRecordKindProfile& profile);

enum class TControlKind { Text, Number, Time, DateButton, PickListButton };
struct TControlSpec {
    QString Name;
    QString Field;
    TControlKind Kind;
};
// Number, start date and time, end date and time, two date boxes, per text
// column a plain edit and a pick-list box, four number edits and the note.
QList<TControlSpec> EditorControls(const TRecordKindProfile& profile);

const SlotLayout::TSlotProfile& EditProfile();
// Lefts 63/264/466/668 under slot buttons, the note at 109, 740 wide;
// the start box fixed at 265; placed, never tidied.
const SlotLayout::TSlotProfile& PreviewProfile();

// Which control each configurable column takes under its input kind.
SlotLayout::TFieldCatalogue EditorCatalogue(const TRecordKindProfile& profile);
SlotLayout::TFieldCatalogue PreviewCatalogue(const TRecordKindProfile& profile);

// A field-table row as the layout reads it.
struct TLayoutRow {
    QString FieldName;
    QString DisplayName;
    QString FindType;
    double Order = 0;  // FIELD_ORDER through the money parser
};

// The editor's note keeps the note row unless its row names a slot its
// entry accepts.
bool KeepsDesignPlace(const TRecordKindProfile& profile, const SlotLayout::TFieldPlacement& entry, double slot);

// The editor's pass: the number in slot 1 and the start date and time in
// slot 2 under their design captions ("档案编号", "档案名称"), then every
// row of a column of the kind by name (slots 1 and 2 captioned, the note
// into its row) and through the first placer that takes it.
void StartEditor(SlotLayout::TPlacedRows& rows, const TRecordKindProfile& profile);
// The by-name step of one row: the control it bound, or empty.
QString PlaceEditorByName(SlotLayout::TPlacedRows& rows, const TRecordKindProfile& profile, const TLayoutRow& row);
SlotLayout::TPlacedRows PlaceEditorRows(const TRecordKindProfile& profile, const QList<TLayoutRow>& rows);

// The preview's pass: what no row places stays at its design place (the
// number box in slot 1, the start box at 265, the end box in slot 6, the
// note in its row); slots 1 and 2 are captioned by name.
SlotLayout::TPlacedRows PlacePreviewRows(const TRecordKindProfile& profile, const QList<TLayoutRow>& rows);

}  // namespace ServiceLayout
