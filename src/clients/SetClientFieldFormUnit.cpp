/*
 * Shows the client field configuration as a preview and lets each slot be set through its button.
 * The constructor puts the four fixed controls at their places in the preview profile; FormShow
 * then reads the rows of FieldsQuery, fills the captions and moves the other controls into their
 * slots. LoadSlots also sets HasFieldRows, which decides where SpeedButtonClick takes the dialog's
 * starting values from: the stored row, or kFixedDefaults while the table is empty. FieldsQuery
 * therefore has to be set before the window is shown.
 */
#include "SetClientFieldFormUnit.h"

#include "ClientFieldsUnit.h"
#include "SelectClientFieldFormUnit.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "framework/forms/FormUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/search/SelectItemFormUnit.h"

#include "platform/db/DataSet.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

using ClientFields::TControlKind;
using SlotLayout::TPlacer;

namespace {

// Button numbers, not slot numbers: the note's button is 22, while SpeedButtonClick gives its
// dialog the slot number 26.
constexpr int kAddressButton = 21;
constexpr int kNoteButton = 22;

// The defaults the fixed buttons offer while the field table is empty.
struct TFixedDefault {
    int button;
    const char* fieldName;
    const char* displayName;
    const char* fieldWidth;
    const char* displayWidth;
};
const TFixedDefault kFixedDefaults[] = {
    {1, "CLIENT_ID", "客户编号", "20", "13"},
    {2, "CLIENT_NAME", "客户名称", "50", "40"},
    {kAddressButton, "CLIENT_ADD", "客户地址", "120", "80"},
    {kNoteButton, "TEXT_NOTE", "备注", "160", "80"},
};

// Gives 0 for a column without a fixed button, which LoadSlots can test as false because button
// numbers start at 1. The comparison is case-sensitive, so the column must be spelled as in the
// table above.
int FixedButtonOf(const QString& column) {
    for (const TFixedDefault& d : kFixedDefaults)
        if (column == QLatin1String(d.fieldName)) return d.button;
    return 0;
}

}  // namespace

TSetClientFieldForm::TSetClientFieldForm(QWidget* parent)
    : TSlotSettingsForm(parent, ClientFields::PreviewProfile(),
                        {QStringLiteral("SetClientFieldForm"), QStringLiteral("客户资料字段设置窗口"), 288, 218,
                         kNoteButton,
                         QStringLiteral("地址字段、备注字段、字符字段9 可以输入160英文字符,其他字符字段可以输入50个英文字符"),
                         QPoint(158, 156)}) {
    // The fixed four at their places, the others out of view until a slot
    // takes them.
    for (const ClientFields::TControlSpec& s : ClientFields::FieldControls())
        AddPreview(s.Name, s.Kind == TControlKind::Text         ? TPreview::Text
                           : s.Kind == TControlKind::Number     ? TPreview::Number
                           : s.Kind == TControlKind::DateButton ? TPreview::DateButton
                                                                : TPreview::Button);
    const SlotLayout::TSlotProfile& p = ClientFields::PreviewProfile();
    PreviewControl(QLatin1String(ClientFields::kNumberEdit))->setGeometry(p.SlotRect(1));
    PreviewControl(QLatin1String(ClientFields::kNameEdit))->setGeometry(p.SlotRect(2));
    for (int row : {ClientFields::kAddressRow, ClientFields::kNoteRow}) {
        // A full row has its own left, top and width but shares the profile's one control height.
        const SlotLayout::TFullRowSpec& r = p.FullRows[row];
        const char* name = row == ClientFields::kAddressRow ? ClientFields::kAddressEdit : ClientFields::kNoteEdit;
        PreviewControl(QLatin1String(name))->setGeometry(r.Left, r.Top, r.Width, p.Height);
    }
}

void TSetClientFieldForm::FormShow() { LoadSlots(); }

void TSetClientFieldForm::LoadSlots() {
    const QList<ClientFields::TFieldRow> rows = ClientFields::ReadFieldRows(FieldsQuery);
    HasFieldRows = !rows.isEmpty();
    // With no rows, the preview controls stay where the constructor left them and only the four
    // fixed captions are filled, from the same defaults their buttons offer.
    if (!HasFieldRows) {
        for (const TFixedDefault& d : kFixedDefaults) SlotButton(d.button)->setText(QString::fromUtf8(d.displayName));
        return;
    }
    for (const ClientFields::TFieldRow& r : rows) {
        // A fixed column is captioned by its name, whatever its order number; the order number
        // only matters to PlaceFieldControl below.
        if (const int button = FixedButtonOf(r.FieldName)) SlotButton(button)->setText(r.DisplayName);
        PlaceFieldControl(r.FieldName, r.FindType, r.Order, r.DisplayName);
    }
}

// Gives null when the catalogue has no entry for this placer, column and find type, or when the
// entry is a full row; such a row keeps the geometry from the constructor.
QWidget* TSetClientFieldForm::PlaceWith(TPlacer placer, const QString& column, const QString& findType, double slot,
                                    const QString& caption) {
    const SlotLayout::TFieldPlacement* e = SlotLayout::FindPlacement(ClientFields::Catalogue(), placer, column, findType);
    // The preview's note stands in its own row from the start.
    if (!e || e->FullRow >= 0) return nullptr;
    return PlaceEntry(e, slot, caption);
}

void TSetClientFieldForm::SpeedButtonClick(int index) {
    // Marked first: a dialog cancelled or refused still counts as a change.
    FieldsChanged = true;
    TSelectClientFieldForm dialog(this);
    if (HasFieldRows) {
        // The four fixed columns are looked up by field name, the slots between them by number:
        // index 5 leaves the key invalid, so QVariant(5) is passed on.
        QVariant key;
        switch (index) {
        case 1: key = QStringLiteral("CLIENT_ID"); break;
        case 2: key = QStringLiteral("CLIENT_NAME"); break;
        case kAddressButton: key = QStringLiteral("CLIENT_ADD"); break;
        case kNoteButton: key = QStringLiteral("TEXT_NOTE"); break;
        default: break;
        }
        SlotFieldDialog::ReadSlotRow(ClientFields::SlotRules(), key.isValid() ? key : QVariant(index), dialog,
                                     dialog.CheckBox1);
    } else {
        // Buttons 3 to 20 match no default, so on an empty table their dialog opens with its own
        // initial values.
        for (const TFixedDefault& d : kFixedDefaults) {
            if (d.button != index) continue;
            dialog.FieldName = QLatin1String(d.fieldName);
            dialog.DisplayName = QString::fromUtf8(d.displayName);
            dialog.FieldType = QStringLiteral("String");
            dialog.FindType = QStringLiteral("T");
            dialog.FieldWidth = QLatin1String(d.fieldWidth);
            dialog.DisplayWidth = QLatin1String(d.displayWidth);
        }
    }
    // Set in both cases and before exec. The address uses 21 as button and slot alike; only the
    // note's two numbers differ.
    dialog.SlotNumber = index == kAddressButton ? QStringLiteral("21")
                        : index == kNoteButton  ? QStringLiteral("26")
                                                : QString::number(index);
    if (dialog.exec() != QDialog::Accepted) return;
    SlotButton(index)->setText(dialog.DisplayName);
    // Only slots 3 to 20 take changing controls. Buttons 1, 2, 21 and 22 belong to controls with
    // fixed places, so a new caption is enough for them.
    if (index >= 3 && index <= 20) PlaceFieldControl(dialog.FieldName, dialog.FindType, index, dialog.DisplayName);
}
