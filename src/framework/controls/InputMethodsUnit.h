#pragma once

#include <QList>
#include <QString>

#include <memory>

class QWidget;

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

// The controls that take a window's input-method name (SetFormImeName finds
// them through this base). The name is the platform's input method to select
// on entry; empty selects none.
class TImeNameCarrier {
public:
    virtual ~TImeNameCarrier() = default;
    QString ImeName() const { return m_imeName; }
    void setImeName(const QString& name) { m_imeName = name; }

private:
    QString m_imeName;
};

// Gives every input-method carrying control of the form the name.
void SetFormImeName(QWidget* form, const QString& name);
