#pragma once

#include "framework/slots/SlotSettingsFormUnit.h"

#include <QPointer>

namespace db {
class DataSet;
}

// "员工资料字段设置窗口": a preview of the employee edit window's field area
// in which every caption is a button; a slot's button opens the field
// dialog for that slot, which writes the slot's row, and the preview shows
// the result. The opener sets FieldQuery (its open dataset over
// SYS_EMPLOYEE_FIELD_TABLE ordered by FIELD_ORDER), shows the window
// modally and reads FieldsChanged. SpeedButton1 .. SpeedButton21: slots 1
// to 20 and the note.
class TSetEmployeeFieldForm : public TSlotSettingsForm {
    Q_OBJECT
public:
    explicit TSetEmployeeFieldForm(QWidget* parent = nullptr);

    QPointer<db::DataSet> FieldQuery;

    void FormShow() override;
    // The fixed buttons' captions, and every row through PlaceFieldControl.
    void LoadSlots();
    void SpeedButtonClick(int index) override;

    QWidget* PlacePickListTextField(const QString& column, const QString& findType, double slot,
                                    const QString& caption) {
        return PlacePickListField(column, findType, slot, caption);
    }
    QWidget* PlaceTextField(const QString& column, const QString& findType, double slot, const QString& caption) {
        return PlaceTypedField(column, findType, slot, caption);
    }

protected:
    QWidget* PlaceWith(SlotLayout::TPlacer placer, const QString& column, const QString& findType, double slot,
                       const QString& caption) override;
};
