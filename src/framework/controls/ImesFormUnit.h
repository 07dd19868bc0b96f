#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class QKeyEvent;
class QLabel;
class QPushButton;
class TQXComboBox;

// The input methods the platform reports. Qt names none, so the list is
// empty here; the setting is still kept and carried, and tests put in a list.
class InputMethodList {
public:
    struct Entry {
        QString Name;
        quintptr Layout;  // the keyboard layout the input method runs on
    };
    virtual ~InputMethodList() = default;
    // The installed input methods in the order the platform gives them.
    virtual QList<Entry> Installed() const { return {}; }
    // The keyboard layout active now; 0 when unknown.
    virtual quintptr ActiveLayout() const { return 0; }
};

const InputMethodList& InputMethods();
// Installs a list (nullptr: the platform's) and returns the one it replaces.
std::unique_ptr<InputMethodList> SetInputMethodList(std::unique_ptr<InputMethodList> list);

// Leaving a text field: the input method running on the active layout
// becomes the program's (RunContext.ImeName); none found leaves it as it is.
void RecordActiveImeName();

// Gives every input-method carrying control of the form the name.
void SetFormImeName(QWidget* form, const QString& name);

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
