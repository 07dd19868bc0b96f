#pragma once

#include "FormUnit.h"
#include "QXRightsUnit.h"

#include "framework/controls/QXLookUnit.h"

#include "core/RunContext.h"

#include <QColor>
#include <QEvent>
#include <QFlags>
#include <QFont>
#include <QPointer>
#include <QString>

#include <functional>

// ---- the messages module windows post to the main window ---------------------

// Registered by name, so every window that registers the same name gets the
// same event type.
namespace FormMessages {
inline constexpr const char* kHide = "TQXHideFormMessage";
inline constexpr const char* kShow = "TQXShowFormMessage";
inline constexpr const char* kClose = "TQXCloseFormMessage";
int Register(const QString& name);
}  // namespace FormMessages

// A module window's notice to the main window, carrying its window key.
class TQXFormMessage : public QEvent {
public:
    TQXFormMessage(int type, WId key) : QEvent(static_cast<QEvent::Type>(type)), m_key(key) {}
    WId Key() const { return m_key; }

private:
    WId m_key;
};

// The window the notices go to and module windows are placed over; the
// child-window manager names it. nullptr until then.
QWidget* ApplicationMainForm();
void SetApplicationMainForm(QWidget* form);

// Shows or hides the main window's tool bars (and, with mainPanelToo, the
// widget named "MainPanel"), and its panels.
void SetMainBarsVisible(QWidget* mainForm, bool visible, bool mainPanelToo);
void SetMainPanelsVisible(QWidget* mainForm, bool visible);

// ---- look ----------------------------------------------------------------------

// "GB": "宋体" at 9 points; any other language the traditional-Chinese font
// at 10 points.
QFont LanguageFont(const QString& language);

// ---- placement ---------------------------------------------------------------

// Where a module window goes over the main window: vertically centred and
// 5 pixels lower, at most 90 from the top; horizontally centred and 1 pixel
// to the left, at least 2 from the left. Halves round to even.
struct TChildPlacement {
    int Top = 0;
    int Left = 0;
};
TChildPlacement ChildPlacement(int mainHeight, int mainClientWidth, int height, int width);

// ---- the per-form component -------------------------------------------------------

enum TMoveOption { moEnter = 0x1, moUpDn = 0x2 };
Q_DECLARE_FLAGS(TMoveOptions, TMoveOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMoveOptions)

// Placed once on every module and picker window. Once attached it keeps the
// window's look, moves the focus with Enter and the arrows, refuses to close
// while one of the window's datasets is being edited, reports the window's
// showing, minimising and closing to the main window, places it over the
// main window, and reads and writes rights.
class TQXChild : public QObject {
    Q_OBJECT
public:
    static constexpr WId kNoKey = WId(-1);

    // A second one on the same window raises EInvalidOperation.
    explicit TQXChild(TForm* owner);

    // ---- published properties -------------------------------------------------
    bool EnterMove = true;
    TMoveOptions Options = TMoveOptions(moEnter) | moUpDn;
    bool EditNoBeep = true;  // kept with the window; nothing reads it
    bool NotTopShow = false;
    bool MainMenuChange = false;
    QString DataBaseName;
    QColor Color;
    QColor LabelColor;
    QColor EditColor;
    QColor ColorOnFocus;
    QString Language;
    TSqlType SqlType = urStandard;

    // When not 0, every restore of the window puts its top edge here.
    int RestoreTop = 0;

    TForm* Owner() const { return m_owner; }
    // The key the window's notices carry; kNoKey before attachment and after
    // the close notice.
    WId WindowKey() const { return m_key; }

    // Takes the window key, puts the component's handlers in front of the
    // window's and applies the look.
    void Attach();
    // Places and shows the window over the main window (stay-on-top unless
    // showMode is 1 or NotTopShow is set); the window key, 0 on failure.
    WId ShowChild(int showMode);
    // The window's colours, fonts, dialect and database name on its controls.
    void ApplyLook();
    TQXLook Look() const;

    TQXRights GetRights(const QString& groupCaption, const QString& programCaption, const QString& userId);
    QString GetRight(const QString& userId, int groupId, int index, int programId);
    void SetRight(const QString& userId, int groupId, const QString& value, int index, int programId);

    // The window's state changes (minimise, maximise, restore), handed on by
    // the base form while its hook is on.
    void FormWndProc(QEvent* event);
    // Shows the main window's tool bars and "MainPanel".
    void ShowMainBars();

    // The handlers put in front of the window's own.
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift);
    void FormKeyPress(QChar& key);
    void FormCloseQuery(bool& canClose);
    void FormDestroy();
    void FormShow();

private:
    void Post(const char* message);

    TForm* m_owner;
    WId m_key = kNoKey;
    bool m_shown = false;
    std::function<void(int&, Qt::KeyboardModifiers)> m_ownKeyDown;
    std::function<void(QChar&)> m_ownKeyPress;
    std::function<void(bool&)> m_ownCloseQuery;
    std::function<void()> m_ownDestroy;
    std::function<void()> m_ownShow;
};

// The components of a window in creation order: its widgets and other
// objects, leaving out the parts a control builds inside itself and other
// windows.
QList<QObject*> FormComponents(QWidget* form);
