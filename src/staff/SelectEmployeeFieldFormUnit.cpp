/*
 * Binds the shared slot field dialog to the employee register: the constructor and both static
 * lookups use the same SlotRules(), so the lookups give the dialog's own answers without a dialog
 * being created.
 */
#include "SelectEmployeeFieldFormUnit.h"

#include "EmployeeLayoutUnit.h"

TSelectEmployeeFieldForm::TSelectEmployeeFieldForm(QWidget* parent)
    : TSlotFieldForm(parent, QStringLiteral("SelectEmployeeFieldForm"), EmployeeLayout::SlotRules(), true) {}

QString TSelectEmployeeFieldForm::KindToColumn(const QString& kind) {
    return EmployeeLayout::SlotRules().KindToColumn(kind);
}

bool TSelectEmployeeFieldForm::ColumnDefaults(const QString& column, QString& fieldType, int& fieldWidth,
                                              int& displayWidth, QString& findType) {
    return EmployeeLayout::SlotRules().ColumnDefaults(column, fieldType, fieldWidth, displayWidth, findType);
}
