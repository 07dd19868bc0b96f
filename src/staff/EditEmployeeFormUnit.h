#pragma once

#include "framework/FieldPlacersUnit.h"
#include "framework/QXBasePopEditShowFormUnit.h"
#include "framework/SlotLayoutUnit.h"

#include <QPointer>
#include <QString>

#include <memory>

class QLabel;
class TCustomExtLabel;
class TQXDBEdit;
class TQXPanel;
class TSlotPanel;

namespace db {
class DataSet;
}

// "员工资料录入编辑窗口": the modal editor of one employee on the register's
// employee query. The field panel shows the configured employee columns in
// the layout slots of SYS_EMPLOYEE_FIELD_TABLE (LayoutFields places each
// row, TidyLayout hides empty captions, widens text controls and moves the
// note row up); the button panel carries the order number.
class TEditEmployeeForm : public TQXBasePopEditShowForm, public TFieldPlacers {
    Q_OBJECT
public:
    explicit TEditEmployeeForm(QWidget* owner = nullptr);
    ~TEditEmployeeForm() override;

    // ---- set by the opener ---------------------------------------------------
    // Its open dataset over SYS_EMPLOYEE_FIELD_TABLE, ordered by FIELD_ORDER.
    QPointer<db::DataSet> FieldsQuery;

    // ---- the form ---------------------------------------------------------------
    TQXPanel* Panel_Top;
    TCustomExtLabel* Label_Dept;
    TQXDBEdit* QXDBEdit_EMPLOYEE_ID;
    TQXDBEdit* QXDBEdit_EMPLOYEE_NAME;
    TQXDBEdit* QXDBEdit_EMPLOYEE_TEXT_NOTE;
    TQXDBEdit* QXDBEdit_EMPLOYEE_ORDER_ID;
    QLabel* Label_Order;

    void FormCreate() override;
    void FormShow() override;

    void LayoutFields();
    void TidyLayout();

    QWidget* SlotControl(int slot) const;
    QWidget* FieldControl(const QString& name) const;
    QLabel* SlotLabel(int slot) const;  // 1 .. 20, 21 the note
    const SlotLayout::TLayoutResult& Layout() const;

protected:
    QWidget* PlaceWith(SlotLayout::TPlacer placer, const QString& column, const QString& findType, double slot,
                       const QString& caption) override;

private:
    std::unique_ptr<TSlotPanel> m_panel;
};
