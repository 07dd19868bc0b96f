#pragma once

#include "core/QXFunRecords.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

class QWidget;

// What the main window hands the birthday window it opens at its first
// show: the condition its list query puts after "WHERE" with the values it
// binds, the description of its birthday search and the heading over the
// list.
struct TBirthdayStart {
    TSqlCondition Filter;
    QString SearchDescription;
    QString Heading;
};

// What the main window hands the reminder window it opens at its first
// show: the start-up filter, the period to select and the start-up flag.
struct TAwakeStart {
    QString Filter;
    int PeriodIndex = 0;
    bool StartFlag = true;
};

// The module windows the main window can open, by form name. Each module
// library fills it in its one registration function
// (RegisterClientWindows(TLaunchTable&), ...) before the main window
// shows, so the main window knows the windows by these names alone and a
// module never links the shell.
//
// A factory builds its window with the owner it is given, its creation
// handler run (TForm::Create), and hands it over unshown; the main window
// sets its per-form component, hands it the menu where its entry says so,
// shows it and lists it. A form name nobody registered keeps its menu
// entry, tool button and shortcuts disabled.
class TLaunchTable {
public:
    using TFactory = std::function<QWidget*(QWidget* owner)>;
    using TBirthdayFactory = std::function<QWidget*(QWidget* owner, const TBirthdayStart& start)>;
    using TAwakeFactory = std::function<QWidget*(QWidget* owner, const TAwakeStart& start)>;

    // A later registration of the same name replaces the earlier one.
    void Register(const QString& formName, TFactory factory) { m_factories.insert(formName, std::move(factory)); }
    bool Has(const QString& formName) const { return m_factories.contains(formName); }
    QStringList FormNames() const { return m_factories.keys(); }
    // The new window; nullptr when no window of that name is registered.
    QWidget* Create(const QString& formName, QWidget* owner) const {
        auto it = m_factories.find(formName);
        return it == m_factories.end() || !*it ? nullptr : (*it)(owner);
    }

    // The start-up offers of the main window: the birthday window
    // ("ClientBirthdayQueryForm") and the reminder window ("ClientAwakeForm")
    // made with what the offer found. Without them the offer is not made.
    void RegisterBirthdayStart(TBirthdayFactory factory) { m_birthday = std::move(factory); }
    void RegisterAwakeStart(TAwakeFactory factory) { m_awake = std::move(factory); }
    const TBirthdayFactory& BirthdayStart() const { return m_birthday; }
    const TAwakeFactory& AwakeStart() const { return m_awake; }

private:
    QHash<QString, TFactory> m_factories;
    TBirthdayFactory m_birthday;
    TAwakeFactory m_awake;
};

// The factory the module libraries register for a window: Form built with
// its owner and its creation handler run; a creation that fails (a
// configuration that cannot be seeded, say) leaves no window behind.
template <class Form>
QWidget* MakeLaunchedWindow(QWidget* owner) {
    std::unique_ptr<Form> form(new Form(owner));
    form->DoCreate();
    return form.release();
}
