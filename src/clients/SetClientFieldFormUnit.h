#pragma once

#include "framework/slots/SlotSettingsFormUnit.h"

#include <QPointer>

namespace db {
class DataSet;
}

// "客户资料字段设置窗口": a preview of the client edit window's field area
// in which every caption is a button; a slot's button opens the slot dialog
// for that slot and shows the result in the preview. The opener sets
// FieldsQuery (its open dataset over SYS_CLIENT_FIELD_TABLE ordered by
// FIELD_ORDER), shows the window modally and reads FieldsChanged.
// SpeedButton1 .. SpeedButton22: slots 1 to 20, the address and the note.
class TSetClientFieldForm : public TSlotSettingsForm {
    Q_OBJECT
public:
    explicit TSetClientFieldForm(QWidget* parent = nullptr);

    QPointer<db::DataSet> FieldsQuery;
    bool HasFieldRows = false;

    void FormShow() override;
    // Shows the rows of FieldsQuery: the fixed buttons' captions, and every
    // row through PlaceFieldControl, which moves the column's preview
    // control into its slot (3 to 20) in front and captions the slot's button.
    void LoadSlots();
    // The handler of slot button `index` (1 to 22).
    void SpeedButtonClick(int index) override;

protected:
    QWidget* PlaceWith(SlotLayout::TPlacer placer, const QString& column, const QString& findType, double slot,
                       const QString& caption) override;
};
