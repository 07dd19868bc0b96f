#pragma once

#include "RecordKindProfileUnit.h"

#include "framework/slots/SlotFieldDialogUnit.h"
#include "framework/slots/SlotFieldFormUnit.h"
#include "framework/slots/SlotSettingsFormUnit.h"

#include <QPointer>
#include <QString>

class QPushButton;

namespace db {
class DataSet;
}

// The field dialog's rules of a kind: its catalogue items in the dialog's
// order (texts, dates, numbers, the two moments, the number, the note),
// the number fixed in slot 1 and the note in slot 21, the moments always
// chosen from the date picker.
SlotFieldDialog::TSlotFieldRules KindSlotRules(const TRecordKindProfile& profile);

// "字段选择窗口" of a kind: defines one layout slot of the kind's records and
// writes the slot's row of the kind's field table (TSlotFieldForm).
class TServiceFieldDialog : public TSlotFieldForm {
    Q_OBJECT
public:
    TServiceFieldDialog(const TRecordKindProfile& profile, QWidget* parent = nullptr);
};

// The first kind's dialog.
class TSelectClientDemandFieldForm : public TServiceFieldDialog {
    Q_OBJECT
public:
    explicit TSelectClientDemandFieldForm(QWidget* parent = nullptr);
};

// The second kind's dialog.
class TSelectClientTruckFieldForm : public TServiceFieldDialog {
    Q_OBJECT
public:
    explicit TSelectClientTruckFieldForm(QWidget* parent = nullptr);
};

// title + "资料字段设置窗口": the editor's slot grid of a kind as an inert
// preview in which every caption is a button; a slot's button opens the
// field dialog for that slot, which writes the slot's row, and the preview
// shows the result; "修改标题" opens the title dialog. The opener sets
// FieldQuery (its open dataset over the kind's field table ordered by
// FIELD_ORDER), shows the window modally and reads FieldsChanged (set by
// any slot button, also when its dialog was cancelled; never by the title).
class TServiceFieldSettingsForm : public TSlotSettingsForm {
    Q_OBJECT
public:
    TServiceFieldSettingsForm(const TRecordKindProfile& profile, QWidget* parent = nullptr);

    QPointer<db::DataSet> FieldQuery;
    QPushButton* BitBtn1;  // 修改标题

    void FormShow() override;
    void LoadPreview();
    void SpeedButtonClick(int index) override;
    void BitBtn1Click();
    // Runs just before a slot's dialog is shown, for tests.
    std::function<void(TServiceFieldDialog*)> OnFieldDialog;

protected:
    QWidget* PlaceWith(SlotLayout::TPlacer placer, const QString& column, const QString& findType, double slot,
                       const QString& caption) override;
    virtual TServiceFieldDialog* NewFieldDialog();

    TRecordKindProfile m_kind;
    SlotLayout::TFieldCatalogue m_catalogue;
    bool m_hasRows = false;
};

// The first kind's settings window.
class TSetClientDemandFieldForm : public TServiceFieldSettingsForm {
    Q_OBJECT
public:
    explicit TSetClientDemandFieldForm(QWidget* parent = nullptr);

protected:
    TServiceFieldDialog* NewFieldDialog() override { return new TSelectClientDemandFieldForm(this); }
};

// The second kind's settings window.
class TSetClientTruckFieldForm : public TServiceFieldSettingsForm {
    Q_OBJECT
public:
    explicit TSetClientTruckFieldForm(QWidget* parent = nullptr);

protected:
    TServiceFieldDialog* NewFieldDialog() override { return new TSelectClientTruckFieldForm(this); }
};
