#pragma once

#include "SlotFieldDialogUnit.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QKeyEvent;
class QPushButton;
class QShowEvent;
class TQXComboBox;
class TQXEdit;

// "字段选择窗口" over a field table's rules: the slot dialog of the employee
// and service-record settings windows. The caller sets the slot's current
// row in the values (and the sort box), shows the dialog modally and reads
// the values back after OK. SlotNumber: "1" .. "21".
class TSlotFieldForm : public QDialog, public SlotFieldDialog::TSlotFieldValues {
    Q_OBJECT
public:
    // `escConfirms`: Esc presses "确定", as some of the dialogs were drawn.
    TSlotFieldForm(QWidget* parent, const QString& name, SlotFieldDialog::TSlotFieldRules rules, bool escConfirms);

    TQXEdit* QXEdit1;          // caption
    TQXComboBox* QXComboBox1;  // kind
    TQXComboBox* QXComboBox2;  // input mode
    QCheckBox* CheckBox1;
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    const SlotFieldDialog::TSlotFieldRules& Rules() const { return m_rules; }

    void FormShow();
    void QXComboBox1Change();
    void Button_okClick();
    void Button_CloseClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    SlotFieldDialog::TSlotFieldControls Controls() const;

    SlotFieldDialog::TSlotFieldRules m_rules;
    bool m_escConfirms;
};
