#pragma once

#include "InputMethodsUnit.h"

#include <QDialog>
#include <QString>

class QKeyEvent;
class QLabel;
class QPushButton;
class TQXComboBox;

// The input-method choice window: the installed input methods followed by
// three empty entries (choosing one means no input method).
class TSelectImesForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectImesForm(QWidget* parent = nullptr);

    TQXComboBox* QXComboBox1() const { return m_comboBox; }

    void FormCreate();
    void Button_okClick();
    void Button_CloseClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_label;
    TQXComboBox* m_comboBox;
    QPushButton* m_buttonOk;
    QPushButton* m_buttonClose;
};

// The "设置输入法" command: shows the choice window modally; on OK the choice
// becomes RunContext.ImeName and the setting NorvelImes. True on OK.
bool ChooseImeName(QWidget* owner);
