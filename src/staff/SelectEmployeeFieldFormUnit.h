#pragma once

#include "framework/slots/SlotFieldFormUnit.h"

#include <QString>

// "字段选择窗口": defines one layout slot of the employee edit window, its
// caption, column, input mode and sort offer, and writes the slot's row of
// SYS_EMPLOYEE_FIELD_TABLE itself. The caller sets the slot's current row in
// the values (and the sort box), shows the dialog modally and reads the
// values back after OK. SlotNumber: "1" .. "21". Esc presses "确定", as the
// dialog was drawn.
class TSelectEmployeeFieldForm : public TSlotFieldForm {
    Q_OBJECT
public:
    explicit TSelectEmployeeFieldForm(QWidget* parent = nullptr);

    // The column of a kind text; empty for any other text.
    static QString KindToColumn(const QString& kind);
    // The catalogue's type, widths and input kind of a column; false for a
    // column no kind names.
    static bool ColumnDefaults(const QString& column, QString& fieldType, int& fieldWidth, int& displayWidth,
                               QString& findType);
};
