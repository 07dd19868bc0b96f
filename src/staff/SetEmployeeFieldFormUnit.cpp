/*
 * Previews the employee field slots and lets a click on a caption button edit one of them.
 * LoadSlots fills the preview from the dataset's rows, and SpeedButtonClick updates a single slot
 * after its dialog; both pass field, find type, slot and caption to PlaceFieldControl. PlaceWith
 * maps a column to its catalogue entry, except for the note, which has a row of its own.
 * FieldQuery has to be set and open before FormShow, or the preview keeps the constructor's
 * layout.
 */
#include "SetEmployeeFieldFormUnit.h"

#include "EmployeeLayoutUnit.h"
#include "SelectEmployeeFieldFormUnit.h"

#include "core/QXFun.h"

#include "platform/db/DataSet.h"

#include <QCheckBox>
#include <QToolButton>

using EmployeeLayout::TControlKind;
using SlotLayout::TPlacer;

namespace {

// One past the twenty numbered slots, so the range check in SpeedButtonClick keeps the note out of
// slot placement.
constexpr int kNoteButton = 21;

// The slots that find their row by name, with what they offer while the
// table has none.
struct TFixedSlot {
    int button;
    const char* column;
    const char* caption;
};
const TFixedSlot kFixedSlots[] = {
    {1, "EMPLOYEE_ID", "员工编号"},
    {2, "EMPLOYEE_NAME", "员工姓名"},
    {kNoteButton, "EMPLOYEE_TEXT_NOTE", "备注"},
};

// Null for slots 3 to 20, which tells SpeedButtonClick to look the row up by slot number instead
// of column name.
const TFixedSlot* FixedSlotOf(int button) {
    for (const TFixedSlot& f : kFixedSlots)
        if (f.button == button) return &f;
    return nullptr;
}

}  // namespace

TSetEmployeeFieldForm::TSetEmployeeFieldForm(QWidget* parent)
    : TSlotSettingsForm(parent, EmployeeLayout::PreviewProfile(),
                        {QStringLiteral("SetEmployeeFieldForm"), QStringLiteral("员工资料字段设置窗口"), 230, 160,
                         kNoteButton,
                         QStringLiteral("备注字段和字符字段12可以输入160英文字符,其他字符字段可以输入50个英文字符"),
                         QPoint(188, 138)}) {
    // Number, name and note at their places, the others out of view until a
    // slot takes them.
    for (const EmployeeLayout::TControlSpec& s : EmployeeLayout::FieldControls())
        AddPreview(s.Name, s.Kind == TControlKind::Text         ? TPreview::Text
                           : s.Kind == TControlKind::Number     ? TPreview::Number
                           : s.Kind == TControlKind::DateButton ? TPreview::DateButton
                                                                : TPreview::Button);
    const SlotLayout::TSlotProfile& p = EmployeeLayout::PreviewProfile();
    PreviewControl(QLatin1String(EmployeeLayout::kNumberEdit))->setGeometry(p.SlotRect(1));
    PreviewControl(QLatin1String(EmployeeLayout::kNameEdit))->setGeometry(p.SlotRect(2));
    const SlotLayout::TFullRowSpec& note = p.FullRows[EmployeeLayout::kNoteRow];
    PreviewControl(QLatin1String(EmployeeLayout::kNoteEdit))->setGeometry(note.Left, note.Top, note.Width, p.Height);
}

void TSetEmployeeFieldForm::FormShow() { LoadSlots(); }

void TSetEmployeeFieldForm::LoadSlots() {
    db::DataSet* q = FieldQuery;
    if (!q || !q->Active()) return;
    // A column the dataset lacks reads as empty text.
    auto text = [q](const char* column) {
        const db::Field* f = q->FindField(QLatin1String(column));
        return f ? f->AsString() : QString();
    };
    for (q->First(); !q->Eof(); q->Next()) {
        const QString column = text("FIELD_NAME");
        const QString caption = text("FIELD_DISPLAY_NAME");
        // Matched by column name, not by FIELD_ORDER: a row for EMPLOYEE_NAME captions button 2
        // even if its order says 5.
        for (const TFixedSlot& f : kFixedSlots)
            if (column == QLatin1String(f.column)) SlotButton(f.button)->setText(caption);
        PlaceFieldControl(column, text("FIELD_FIND_TYPE"), QXFun::MoneyTextToFloat(text("FIELD_ORDER")), caption);
    }
}

QWidget* TSetEmployeeFieldForm::PlaceWith(TPlacer placer, const QString& column, const QString& findType, double slot,
                                          const QString& caption) {
    // The note keeps its own row whatever its slot number.
    if (placer == TPlacer::Typed && findType == QLatin1String("T") &&
        column == QLatin1String("EMPLOYEE_TEXT_NOTE")) {
        // The constructor already gave the note its geometry, so it is raised and captioned here
        // and the slot is ignored.
        QWidget* note = PreviewControl(QLatin1String(EmployeeLayout::kNoteEdit));
        note->raise();
        SlotButton(kNoteButton)->setText(caption);
        return note;
    }
    return PlaceEntry(SlotLayout::FindPlacement(EmployeeLayout::Catalogue(), placer, column, findType), slot, caption);
}

void TSetEmployeeFieldForm::SpeedButtonClick(int index) {
    TSelectEmployeeFieldForm dialog(this);
    const TFixedSlot* fixed = FixedSlotOf(index);
    // Read afresh: earlier dialogs of this opening may have written.
    const QVariant key = fixed ? QVariant(QLatin1String(fixed->column)) : QVariant(index);
    // The read must stay first in this condition, because it also fills the dialog. The defaults
    // apply just to a fixed slot without a row; slot 7 without one opens with the dialog's own
    // initial values.
    if (!SlotFieldDialog::ReadSlotRow(EmployeeLayout::SlotRules(), key, dialog, dialog.CheckBox1) && fixed) {
        dialog.FieldName = QLatin1String(fixed->column);
        dialog.DisplayName = QString::fromUtf8(fixed->caption);
        dialog.FieldType = QStringLiteral("String");
        dialog.FindType = QStringLiteral("T");
    }
    dialog.SlotNumber = QString::number(index);
    QXFun::ForceFocus(&dialog);
    const bool ok = dialog.exec() == QDialog::Accepted;
    // Marked whether or not the dialog ended with OK.
    FieldsChanged = true;
    if (!ok) return;
    SlotButton(index)->setText(dialog.DisplayName);
    // Slots 1, 2 and 21 are done once their caption is set, since their controls never move; 3 to
    // 20 go on to be cleared or placed.
    if (index < 3 || index > 20) return;
    // A cleared slot's control leaves the view.
    if (dialog.FieldName.isEmpty()) return ClearSlot(index);
    PlaceFieldControl(dialog.FieldName, dialog.FindType, index, dialog.DisplayName);
}
