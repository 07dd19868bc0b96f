#pragma once

#include "ClientDialogUnit.h"

#include "framework/slots/SlotFieldDialogUnit.h"

#include <QString>

class QCheckBox;
class TQXComboBox;
class TQXEdit;

// "字段选择窗口": defines one layout slot of the client edit window, its
// caption, column, input mode and sort offer, and writes the slot's row of
// SYS_CLIENT_FIELD_TABLE itself. The caller sets the slot's current row in
// the properties (and the check box), shows the dialog modally and reads
// DisplayName, FieldName and FindType after OK.
// SlotNumber: "1" .. "20", "21" for the address row, "26" for the note.
class TSelectClientFieldForm : public TClientDialog, public SlotFieldDialog::TSlotFieldValues {
    Q_OBJECT
public:
    explicit TSelectClientFieldForm(QWidget* parent = nullptr);

    TQXEdit* QXEdit1;          // caption
    TQXComboBox* QXComboBox1;  // kind
    TQXComboBox* QXComboBox2;  // input mode
    QCheckBox* CheckBox1;
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    void FormCreate();
    void FormShow() override;
    void QXComboBox1Change();
    void Button_okClick();
    void Button_CloseClick();

    // The column of a kind text; empty for the empty item or a typed text.
    static QString KindToFieldName(const QString& kind);
    // The catalogue's type, widths and input kind of a column; false for a
    // column no kind names.
    static bool LookupFieldSpec(const QString& column, QString& fieldType, int& fieldWidth, int& displayWidth,
                                QString& findType);

private:
    SlotFieldDialog::TSlotFieldControls Controls() const;
};
