#pragma once

#include "framework/slots/SlotFieldDialogUnit.h"
#include "framework/slots/SlotLayoutUnit.h"

#include <QList>
#include <QString>

// The employee edit window's field panel as data: its profile, the controls
// it carries per column, which control a column takes under which input
// kind, and its layout pass without widgets. Against the client windows:
// no address row, no money row, a 146-pixel panel with the note row at 110,
// the name never widened, and the note row lifted only while it lies lower
// than the row it would take.
namespace EmployeeLayout {

inline constexpr int kNoteRow = 0;  // the one full-width row
inline constexpr int kTextColumns = 12;
inline constexpr const char* kNumberEdit = "QXDBEdit_EMPLOYEE_ID";
inline constexpr const char* kNameEdit = "QXDBEdit_EMPLOYEE_NAME";
inline constexpr const char* kNoteEdit = "QXDBEdit_EMPLOYEE_TEXT_NOTE";

enum class TControlKind { Text, Number, DateButton, PickListButton };
struct TControlSpec {
    QString Name;  // object name
    QString Field;
    TControlKind Kind;
};
// Number, name and note edits; four date button edits; per text column a
// plain edit and a pick-list button edit; six number edits.
const QList<TControlSpec>& FieldControls();

const SlotLayout::TFieldCatalogue& Catalogue();
const SlotLayout::TSlotProfile& EditProfile();
// The settings window's preview: slots at 63/264/466/668 under buttons,
// the note at top 109, 740 wide; placed, never tidied.
const SlotLayout::TSlotProfile& PreviewProfile();

// The 25 kinds of the field dialog in their order, with what each writes,
// and the dialog's rules.
const QList<SlotFieldDialog::TFieldKind>& FieldKinds();
const SlotFieldDialog::TSlotFieldRules& SlotRules();

// A configuration row as the layout reads it.
struct TLayoutRow {
    QString FieldName;
    QString DisplayName;
    QString FindType;
    double Order = 0;  // FIELD_ORDER through the money parser
};

// Placed by name: the number and name in slots 1 and 2 ("资料编号" and
// "资料名称" until a row names them), the note in its row; the minimal
// layout of an empty configuration: the three under "资料编号", "资料名称"
// and "备注".
const SlotLayout::TNamedPlaces& NamedPlaces();
// The whole pass, placed but not laid out.
SlotLayout::TPlacedRows PlaceRows(const QList<TLayoutRow>& rows);

}  // namespace EmployeeLayout
