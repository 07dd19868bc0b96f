#pragma once

#include "framework/slots/SlotFieldDialogUnit.h"
#include "framework/slots/SlotLayoutUnit.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class DataSet;
}

// The configurable client columns: the kinds the slot dialog offers with
// what each writes into SYS_CLIENT_FIELD_TABLE, the controls the edit window
// and the settings preview carry per column, which control a column takes
// under which input kind, the two layout profiles and the default rows.
namespace ClientFields {

inline constexpr const char* kTable = "SYS_CLIENT_FIELD_TABLE";
inline constexpr const char* kTyped = "直接输入";
inline constexpr const char* kChosen = "选择输入";

// One kind of the slot dialog's list and the catalogue values it writes.
using TFieldKind = SlotFieldDialog::TFieldKind;

// The 22 kinds in the order the slot dialog lists them.
const QList<TFieldKind>& FieldKinds();
QStringList KindTexts();
// The column of a kind text; empty for any other text.
QString KindToFieldName(const QString& kind);
// The kind of a column; nullptr for a column no kind names.
const TFieldKind* KindOfColumn(const QString& column);
// What the slot dialog checks and writes with.
const SlotFieldDialog::TSlotFieldRules& SlotRules();
// "1字符字段" .. "9字符字段": a free choice of the input mode.
bool IsTextColumn(const QString& column);

// The controls per column.
enum class TControlKind { Text, Number, Date, DateButton, PickListButton, EmployeeButton };
struct TControlSpec {
    QString Name;  // object name
    QString Field;
    TControlKind Kind;
};
// Number, name, address and note edits; per text column a plain edit and a
// button edit; date button edits; number edits; phone and contact edits;
// the employee button edit.
const QList<TControlSpec>& FieldControls();
// The view window keeps the same controls by the same names, every one a
// plain edit: a date edit for a date, a text edit for the button edits.
TControlKind ViewKind(TControlKind kind);
// The four money total edits of the fixed row.
const QList<TControlSpec>& MoneyControls();

inline constexpr int kAddressRow = 0;  // full-width rows of the profiles
inline constexpr int kNoteRow = 1;
inline constexpr const char* kNumberEdit = "QXDBEdit_CLIENT_ID";
inline constexpr const char* kNameEdit = "QXDBEdit_CLIENT_NAME";
inline constexpr const char* kAddressEdit = "QXDBEdit_CLIENT_ADD";
inline constexpr const char* kNoteEdit = "QXDBEdit_TEXT_NOTE";

// (column, input kind) -> control, for the edit window and the preview.
const SlotLayout::TFieldCatalogue& Catalogue();
// The edit window's field panel: slots at 63/264/465/666, labels, address
// and note rows, the money row; captions hidden, widened, rows lifted.
const SlotLayout::TSlotProfile& EditProfile();
// The view window's field panel: the edit window's, with the money row
// three pixels lower (its panel is two pixels taller).
const SlotLayout::TSlotProfile& ViewProfile();
// The settings window's preview: slots at 63/264/466/668 under buttons, no
// tidying.
const SlotLayout::TSlotProfile& PreviewProfile();

// The layout pass of the edit window without its widgets. A pass starts
// with the number and name in slots 1 and 2 under their design captions;
// the rows then come in FIELD_ORDER order, each first by its column name
// (the number, the name, the address and the note take their fixed places
// and captions) and then through the four placers of the catalogue.
void StartLayout(SlotLayout::TPlacedRows& rows);
// The columns placed by name: number, name, address, note.
const SlotLayout::TNamedPlaces& NamedPlaces();
// The step by column name; the control it placed, or empty.
QString PlaceByName(SlotLayout::TPlacedRows& rows, const QString& column, const QString& caption);
// What an empty field table leaves: number, name and note under "客户编号",
// "客户名称" and "备注".
void PlaceMinimal(SlotLayout::TPlacedRows& rows);

// A row of the field table.
struct TFieldRow {
    QString FieldName;
    QString DisplayName;
    QString FieldType;
    QString FindType;
    int FieldWidth = 0;
    int DisplayWidth = 0;
    // FIELD_ORDER read through the money parser: text that is no number
    // is 0, a fraction stays one (and names no slot).
    double Order = 0;
    QString OrderType;  // "是", or empty
};
// The rows of an open dataset over the field table, in its order; the
// dataset's current row is kept.
QList<TFieldRow> ReadFieldRows(db::DataSet* fields);
// The 14 rows a fresh field table is given.
const QList<TFieldRow>& DefaultRows();
// Writes the default rows, in one transaction, when the field table holds
// no row; true when it wrote them. The database error goes to the caller.
bool SeedDefaultRows(const QString& databaseName);
// The whole pass over the rows (in their order), placed but not laid out.
SlotLayout::TPlacedRows PlaceRows(const QList<TFieldRow>& rows,
                                  const SlotLayout::TSlotProfile& profile = EditProfile());

}  // namespace ClientFields
