#pragma once

#include "FieldPlacersUnit.h"
#include "SlotLayoutUnit.h"

#include <QDialog>
#include <QHash>
#include <QVector>

class QKeyEvent;
class QLabel;
class QPushButton;
class QShowEvent;
class QToolButton;

// What the field configuration windows (clients, employees) share: a field
// panel previewing the edit window's field area, a button per slot (the
// slots of the grid, then one per full row), inert copies of the edit
// window's controls out of view until a slot takes them, and "关闭". A
// window says which controls it carries, what its buttons open and how its
// rows are placed.
class TSlotSettingsForm : public QDialog, public TFieldPlacers {
    Q_OBJECT
public:
    struct TLook {
        QString Name, Caption;
        int Height = 0, PanelHeight = 0;
        int Buttons = 0;  // the grid's, then one per full row of the profile
        QString Hint;
        QPoint HintAt;
    };
    TSlotSettingsForm(QWidget* parent, const SlotLayout::TSlotProfile& profile, const TLook& look);

    // Set by every slot button, whether or not its dialog ended with OK.
    bool FieldsChanged = false;

    QWidget* Panel1;  // the field panel
    QVector<QToolButton*> SpeedButtons;
    QLabel* Label_Hint;
    QPushButton* Button_Close;

    virtual void FormShow() = 0;
    // The handler of slot button `index` (1 ..).
    virtual void SpeedButtonClick(int index) = 0;
    void Button_CloseClick();

    QToolButton* SlotButton(int index) const { return SpeedButtons.value(index - 1); }
    QWidget* PreviewControl(const QString& name) const { return m_controls.value(name); }

protected:
    enum class TPreview { Text, Number, Button, DateButton };
    // An inert control out of view.
    QWidget* AddPreview(const QString& name, TPreview kind);
    // The catalogue entry's control into slot `slot` (when the entry takes
    // it) in front, the slot's button captioned; its twin out of view. The
    // control, or none for no entry.
    QWidget* PlaceEntry(const SlotLayout::TFieldPlacement* entry, double slot, const QString& caption);
    // Moves out of view whatever stands in the slot.
    void ClearSlot(int slot);

    void showEvent(QShowEvent* event) override;
    // Neither Enter nor Esc does anything here: only "关闭" closes.
    void keyPressEvent(QKeyEvent* event) override;

    const SlotLayout::TSlotProfile& m_profile;
    QHash<QString, QWidget*> m_controls;
};
