#pragma once

#include "SelectItemFormUnit.h"

#include <QDialog>

class QKeyEvent;
class QPushButton;
class QShowEvent;

// The choice window with a way out: "确定" confirms the checked option,
// "关闭" closes without a choice. Stays on top of other windows.
class TSelectItemQueryForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectItemQueryForm(QWidget* parent = nullptr);

    // The chosen option, 1-based; valid after the modal result OK.
    int ChosenNumber() const { return m_chosenNumber; }

    void FormShow();
    void Button_okClick();
    void Button_CloseClick();

    TRadioGroup* RadioGroup;
    QPushButton* Button_ok;
    QPushButton* Button_Close;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_chosenNumber = 0;
};
