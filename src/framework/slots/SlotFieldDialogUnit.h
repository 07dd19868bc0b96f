#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QCheckBox;
class QWidget;
class TQXComboBox;
class TQXEdit;

// The slot dialogs of the field configuration windows (clients, employees):
// one layout slot's column, caption, input mode and sort offer, checked and
// written into the window's field table at once. What differs between the
// two is data (TSlotFieldRules); the dialogs hold the values and controls
// and run these steps.
namespace SlotFieldDialog {

inline constexpr const char* kTyped = "直接输入";
inline constexpr const char* kChosen = "选择输入";

// One kind of the dialog's list and the catalogue values it writes.
struct TFieldKind {
    QString Kind;  // the list text, "1字符字段" ...
    QString Column;
    QString FieldType;  // "String", "Float", "Date"
    int FieldWidth = 0;
    int DisplayWidth = 0;
    QString FindType;  // the base input kind; a text column chosen from a list writes "DT"
};

struct TSlotFieldRules {
    QString Table;  // the field table, checked against the schema's names
    QList<TFieldKind> Kinds;
    // The columns of the number, name and note slots: the kind list is
    // locked on them and they are never cleared.
    QString NumberColumn, NameColumn, NoteColumn;
    // The slot ("1" .. ) the number, name and note kinds belong in.
    QString NoteSlot;
    // Columns and kinds whose input mode is fixed at typed, beside the three.
    QStringList TypedColumns;
    QStringList TypedKinds;
    // Columns and kinds whose input mode is fixed at chosen (the moments).
    QStringList ChosenColumns;
    QStringList ChosenKinds;
    // Slots that keep their own column: a row of it standing in another
    // slot number is rewritten, not refused.
    QStringList OwnColumnSlots;
    // Between the two lines of the "already in another slot" refusal.
    QString LineBreak = QStringLiteral("\n");

    const TFieldKind* KindOfColumn(const QString& column) const;
    // The column of a kind text; empty for any other text.
    QString KindToColumn(const QString& kind) const;
    QStringList KindTexts() const;
    bool IsKeyColumn(const QString& column) const;
    // The catalogue's type, widths and input kind of a column; false for a
    // column no kind names.
    bool ColumnDefaults(const QString& column, QString& fieldType, int& fieldWidth, int& displayWidth,
                        QString& findType) const;
};

// What the opener hands in and reads back after OK.
struct TSlotFieldValues {
    QString FieldName;
    QString DisplayName;
    QString FieldType;
    QString FindType;
    QString FieldWidth;
    QString DisplayWidth;
    QString SlotNumber;
};

struct TSlotFieldControls {
    TQXEdit* Caption;
    TQXComboBox* Kind;
    TQXComboBox* Mode;
    QCheckBox* Sort;
};

// The dialog's controls at their places (369 wide): the three captions,
// the caption edit (12 bytes of the system code page), the kind list with
// `kinds`, the input-mode list and the sort box, in the run context's
// colours. The buttons are the dialog's own.
TSlotFieldControls AddDialogControls(QWidget* dialog, const QStringList& kinds);

// Reads a slot's row afresh from the field table, by FIELD_NAME = `key`
// (a text) or FIELD_ORDER = `key` (a number), into the values and the sort
// box; false when the slot has no row. A database error goes on.
bool ReadSlotRow(const TSlotFieldRules& rules, const QVariant& key, TSlotFieldValues& values, QCheckBox* sort);

// Fills the controls from the values, the caption focused; no kind change
// runs.
void Show(const TSlotFieldRules& rules, const TSlotFieldValues& values, const TSlotFieldControls& c);
// The mode list follows a new kind.
void KindChange(const TSlotFieldRules& rules, const TSlotFieldControls& c);
// Checks, then writes or clears the slot's row (the old column's row going
// with the write in one transaction); true when the dialog is to close with
// OK, the values then handed back. A refusal shows its prompt and writes
// nothing.
bool Confirm(const TSlotFieldRules& rules, TSlotFieldValues& values, const TSlotFieldControls& c);

}  // namespace SlotFieldDialog
