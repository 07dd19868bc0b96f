#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QString>
#include <QStringList>

class QButtonGroup;
class QKeyEvent;
class QPushButton;
class QRadioButton;
class QShowEvent;
class QVBoxLayout;

// A group box of radio buttons, one per item, with the index of the checked
// one (-1: none).
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TRadioGroup(QWidget* parent = nullptr);

    void AddItem(const QString& text);
    QStringList Items() const { return m_items; }
    int Count() const { return int(m_items.size()); }
    int ItemIndex() const;
    // -1 (or less) checks nothing; an index past the last item checks the
    // last.
    void setItemIndex(int index);
    QRadioButton* Button(int index) const;

    // What the choice windows do on showing: the height follows the number
    // of options (2: 89, 3: 113, 4: 129; other counts keep theirs), the first
    // option is checked when none is and there is one, and the group takes
    // the focus.
    void PrepareForShow();

private:
    QStringList m_items;
    QButtonGroup* m_buttons;
    QVBoxLayout* m_layout;
};

// The choice window with one button: the caller fills RadioGroup, may set
// its index, sets the caption and shows it modally; after OK it reads
// ChosenNumber(). "确定" is also the cancel button, so Esc confirms.
class TSelectItemForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectItemForm(QWidget* parent = nullptr);

    // The chosen option, 1-based; valid after the modal result OK.
    int ChosenNumber() const { return m_chosenNumber; }

    void FormShow();
    void Button_okClick();

    TRadioGroup* RadioGroup;
    QPushButton* Button_ok;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_chosenNumber = 0;
};

// Shared by the choice windows: centres the window on the screen.
void CentreOnScreen(QWidget* window);
