#pragma once

#include "ClientRecordFormUnit.h"

#include "core/QXFunRecords.h"

#include <QPointer>
#include <QString>

class TEmployeeChooser;
class TSelectClientRegionForm;

namespace db {
class DataSet;
}

// "客户资料录入编辑窗口": the modal editor of one client record on the
// opener's client query. Its field panel shows the configured client columns
// in the layout slots of the field table (LayoutFields, TidyLayout); its
// commands add a client in the current client's region (or the handed one,
// or one chosen at once), edit, refuse a blank number or name, move through
// the opener's list with the region band following, change the region, pick
// dates, pick-list values and the responsible employee.
class TEditClientForm : public TClientRecordForm {
    Q_OBJECT
public:
    explicit TEditClientForm(QWidget* owner = nullptr);
    ~TEditClientForm() override;

    // ---- set by the opener ---------------------------------------------------
    // Its open dataset over SYS_CLIENT_FIELD_TABLE, ordered by FIELD_ORDER.
    QPointer<db::DataSet> FieldsQuery;
    // The region node selected in the opener; empty from the client chooser.
    // Follows the region chosen with the region button.
    QString DefaultRegionId;
    bool AddOnShow = false;
    bool EditOnShow = false;
    // The client query's own check list (shared, not a copy); its first
    // entry is the client-number uniqueness check.
    TCheckDataArray CheckData;
    QPointer<TSelectClientRegionForm> RegionPicker;
    // None from the client chooser: the employee button then does nothing.
    TEmployeeChooser* EmployeePicker = nullptr;

    void FormShow() override;
    void FormClose(TCloseAction& action) override;

    using TClientRecordForm::LayoutFields;
    void LayoutFields();

    void Button_addClick() override;
    void button_editClick() override;
    void button_saveClick() override;
    void button1_firstClick() override;
    void button1_priorClick() override;
    void button1_nextClick() override;
    void button1_lastClick() override;
    void Button_PrintClick() override;
    void DSStateChange();

    // The button and the Enter key of the date control of DATE_FIELDn.
    void DateFieldButtonClick(int n);
    void DateFieldSelect(int n, bool& keepFocus);
    // The button and the Enter key of the pick-list control of TEXT_FIELDn.
    void TextFieldButtonClick(int n);
    void TextFieldSelect(int n, bool& keepFocus);
    void QXDBComboEdit_CLIENT_EMPLOYEE_NAMEButtonClick();

    // True when the focus is to stay on the control (the list was closed
    // without a choice), false when it may move on.
    bool PickTextFieldValue(int n);
    void PickEmployee();
    void PickRegion();

    void ShowRegionPath(const QString& regionId);

private:
    bool Editing() const;
    QString RowRegion() const;
    void ShowRowRegion();
    void WithdrawFocusControl();
};
