#pragma once

#include "FormUnit.h"
#include "QXChildUnit.h"
#include "QXRightsUnit.h"
#include "QXSetFormUnit.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>

class QMenuBar;
class QToolBar;
class TQXDataSource;
class TQXQuery;

namespace db {
class DataSet;
class UpdateSql;
}

// The base of every module window: hands the run context's settings to its
// per-form component and input-method pass, hooks the window's state
// changes for the component, locks the main window's entries tagged 100 and
// 300 while it is open (when it was handed the main menu), and sets up
// queries and data sources from the run context. Closing frees it.
class TQXBaseForm : public TForm {
    Q_OBJECT
public:
    explicit TQXBaseForm(QWidget* owner = nullptr);
    ~TQXBaseForm() override;

    // The captions of the window's rights look-up; empty unless the window
    // sets them.
    QString GroupCaption;
    QString ProgramCaption;
    TQXRights Rights;
    // The main window's tool bar and menu, when the main window hands them.
    QPointer<QToolBar> MainToolBar;
    QPointer<QMenuBar> MainMenuRef;

    TQXChild* QXChild;
    TQXSetForm* QXSetForm;

    bool Hooked() const { return m_hooked; }
    bool Closed() const { return m_closed; }

    void FormCreate() override;
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    void FormDestroy() override;

    void SetupQuery(TQXQuery* query);
    void SetupDataSource(TQXDataSource* source);

protected:
    void changeEvent(QEvent* event) override;

private:
    bool m_hooked = false;
    bool m_closed = false;
    bool m_fontSet = false;
    // The show counted the window in to the main window's lock.
    bool m_lockCounted = false;
};

// ---- shared by the base forms ----------------------------------------------------

// The process-wide date format of the windows: "-", "yyyy-mm-dd", 70.
void SetWindowDateFormat();
// The per-form component's settings from the run context.
void SetupChildFromRunContext(TQXChild* child);
// The query's run values from the run context: year and month, user, today,
// focus colour and dialect; with withDayAndDatabase also today's day key
// and the program's database.
void SetupQueryFromRunContext(TQXQuery* query, bool withDayAndDatabase);
// Activates the data source and gives it the rights (adding, editing and
// deleting all follow the add byte) and the run context's colours.
void SetupDataSourceRights(TQXDataSource* source, const TQXRights& rights);

// The query, its update object and its data source of a data window, named
// as the windows name them ("Query", "UpdateSQL1", "DS"); the data source
// switches the window's look by state.
void CreateDataParts(QWidget* form, TQXQuery*& query, db::UpdateSql*& update, TQXDataSource*& source);

// Runs each button's handler on its signal, guarded: what a handler throws
// goes to the application's handler.
template <class Form, class Button, class Signal>
void ConnectHandlers(Form* form, Signal signal, std::initializer_list<QPair<Button*, void (Form::*)()>> handlers) {
    for (const auto& [button, handler] : handlers)
        QObject::connect(button, signal, form, [form, handler = handler] { RunGuarded(form, [&] { (form->*handler)(); }); });
}

// For a function key: the button bound to it is clicked when it is enabled
// and visible. The buttons are actions or push buttons.
void PressButtonForKey(int key, const QList<QPair<int, QObject*>>& keys);

// The command buttons of a data window by their role, actions or push
// buttons; a window leaves out the roles it has none for.
struct TCommandButtons {
    QObject* Add = nullptr;
    QObject* Edit = nullptr;
    QObject* Delete = nullptr;
    QObject* Save = nullptr;
    QObject* Cancel = nullptr;
    QObject* Find = nullptr;
    QObject* Print = nullptr;
    QObject* Ok = nullptr;
    QObject* Close = nullptr;
    QObject* First = nullptr;
    QObject* Prior = nullptr;
    QObject* Next = nullptr;
    QObject* Last = nullptr;
};
// The function keys of every data window, pressed as PressButtonForKey
// presses: F5 add, F6 edit, F7 delete, F8 save, F9 cancel, F10 find, F11
// print, F3 OK, F12 close.
void PressCommandKey(int key, const TCommandButtons& buttons);
// Hands the buttons to the data source (its Button_ members), which switches
// them by state and rights.
void BindCommandButtons(TQXDataSource* source, const TCommandButtons& buttons);

// Record navigation of the windows; `onEmpty` is shown on an empty dataset
// (nothing when empty), the edge prompts "已到第一个纪录" and
// "已到最后一个纪录" when a step goes past either end.
enum class TNavigation { First, Prior, Next, Last };
void Navigate(db::DataSet* data, TNavigation step, const QString& onEmpty);
