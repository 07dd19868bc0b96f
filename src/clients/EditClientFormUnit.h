#pragma once

#include "framework/QXBasePopEditShowFormUnit.h"
#include "framework/FieldPlacersUnit.h"
#include "framework/SlotLayoutUnit.h"

#include "core/QXFunRecords.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class TCustomExtLabel;
class TQXDBComboEdit;
class TQXDBEdit;
class TQXPanel;
class TSelectClientRegionForm;

namespace db {
class DataSet;
}

// "客户资料录入编辑窗口": the modal editor of one client record on the
// opener's client query. Its field panel shows the configured client columns
// in the layout slots of the field table: LayoutFields puts one control per
// row into its slot, TidyLayout hides empty captions, widens text controls
// over empty slots and moves the address and note rows up into empty rows.
class TEditClientForm : public TQXBasePopEditShowForm, public TFieldPlacers {
    Q_OBJECT
public:
    // Shows the employee picker the opener keeps and gives the chosen
    // employee's name; false when nothing was chosen.
    using TEmployeePicker = std::function<bool(QString& employeeName)>;

    explicit TEditClientForm(QWidget* owner = nullptr);
    ~TEditClientForm() override;

    // ---- set by the opener ---------------------------------------------------
    // Its open dataset over SYS_CLIENT_FIELD_TABLE, ordered by FIELD_ORDER.
    QPointer<db::DataSet> FieldsQuery;
    // The region node selected in the opener; empty from the client chooser.
    QString DefaultRegionId;
    bool AddOnShow = false;
    bool EditOnShow = false;
    TCheckDataArray CheckData;
    QPointer<TSelectClientRegionForm> RegionPicker;
    // None from the client chooser: the employee button then does nothing.
    TEmployeePicker EmployeePicker;

    // ---- the form ---------------------------------------------------------------
    TQXPanel* Panel_Top;
    TCustomExtLabel* Label_Region;
    TQXDBEdit* QXDBEdit_CLIENT_ID;
    TQXDBEdit* QXDBEdit_CLIENT_NAME;
    TQXDBEdit* QXDBEdit_CLIENT_ADD;
    TQXDBEdit* QXDBEdit_TEXT_NOTE;

    void FormCreate() override;
    void FormShow() override;

    // Places every row of FieldsQuery (PlaceFieldControl binds the row's
    // control and puts it into its slot, 3 to 20), then runs TidyLayout.
    void LayoutFields();
    void TidyLayout();

    void DSStateChange();
    // The button and the Enter key of the date control of DATE_FIELDn.
    void DateFieldButtonClick(int n);
    void DateFieldSelect(int n, bool& keepFocus);
    void QXDBComboEdit_CLIENT_EMPLOYEE_NAMEButtonClick();

    // The text control that slot k (3 to 20) widens, or none.
    QWidget* SlotControl(int slot) const;
    // The control and caption label by name ("QXDBEdit_TEXT_FIELD1", "Label5").
    QWidget* FieldControl(const QString& name) const { return m_controls.value(name); }
    QLabel* SlotLabel(int slot) const;  // 1 .. 20, 21 the address, 22 the note
    // What the last layout pass computed.
    const SlotLayout::TLayoutResult& Layout() const { return m_layout; }
    void ShowRegionPath(const QString& regionId);

protected:
    QWidget* PlaceWith(SlotLayout::TPlacer placer, const QString& column, const QString& findType, double slot,
                       const QString& caption) override;

private:
    void Bind(const QString& control);
    void PlaceButtons();
    void ApplyCaption(QLabel* label, const SlotLayout::TCaptionPlace& place);

    QHash<QString, QWidget*> m_controls;
    QHash<QString, QString> m_fieldOf;
    QList<QLabel*> m_labels;  // slots 1..20, address, note, then the money captions
    std::unique_ptr<SlotLayout::TPlacedRows> m_rows;
    SlotLayout::TLayoutResult m_layout;
};
