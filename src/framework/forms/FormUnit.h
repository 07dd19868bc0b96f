#pragma once

#include "core/AppExceptionUnit.h"  // RunGuarded

#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>

class QEventLoop;
class QKeyEvent;

// What happens to a form once its close is agreed.
enum TCloseAction { caNone, caHide, caFree, caMinimize };

// The results of a modal form; a non-zero result set while the form runs
// modally closes it.
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

// The window type of a form with this owner. An owned form is of the dialog
// type: X11 window managers are told the owner of dialog-type windows only,
// and only then keep the form above its owner. Without an owner it is an
// ordinary window.
Qt::WindowFlags OwnedWindowType(const QWidget* owner);

// The window every form of the program is built on: a top-level window
// (owned by its owner window, so it stays above it) with the events of a
// form description. Each event is a slot bound to the handler of the same
// name (OnShow -> FormShow, ...); a component such as the per-form
// component may put its own handler in front and call the one it replaced.
//
// Creation runs FormCreate once the whole window is built: Create<T>() does
// it at once, otherwise the first show does. Destruction runs OnDestroy
// once; a form class with destroying work calls DoDestroy() from its own
// destructor, where its members still live.
class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(QWidget* owner = nullptr);
    ~TForm() override;

    // Builds a form and runs its creation handler.
    template <class T, class... Args>
    static T* Create(Args&&... args) {
        T* form = new T(std::forward<Args>(args)...);
        form->DoCreate();
        return form;
    }
    // Runs FormCreate unless it ran already.
    void DoCreate();
    bool Created() const { return m_created; }
    // Runs OnDestroy unless it ran already.
    void DoDestroy();

    // ---- the events of the form description --------------------------------
    std::function<void()> OnShow;
    std::function<void()> OnActivate;
    std::function<void(bool& canClose)> OnCloseQuery;
    std::function<void(TCloseAction& action)> OnClose;
    // Setting key to 0 consumes the key; otherwise it goes on to the control.
    std::function<void(int& key, Qt::KeyboardModifiers shift)> OnKeyDown;
    std::function<void(QChar& key)> OnKeyPress;
    std::function<void()> OnDestroy;

    // With key preview on, the form sees every key typed into one of its
    // controls before the control does.
    bool KeyPreview() const { return m_keyPreview; }
    void setKeyPreview(bool on);

    // Shows the form modally and returns its modal result.
    int ShowModal();
    bool Modal() const { return m_loop != nullptr; }
    int ModalResult() const { return m_modalResult; }
    void setModalResult(int result);

    // Centred over the owner's window when first shown.
    bool CentreOnOwner = false;
    // Moves the form so that its centre is that of the window.
    void CentreOver(const QWidget* window);

    // Moves the focus to the next (previous) control in tab order.
    void SelectNext(bool forward);

    // ---- the handlers ------------------------------------------------------------
    virtual void FormCreate() {}
    virtual void FormShow() {}
    virtual void FormActivate() {}
    virtual void FormCloseQuery(bool& canClose) { Q_UNUSED(canClose); }
    virtual void FormClose(TCloseAction& action) { Q_UNUSED(action); }
    virtual void FormKeyDown(int& key, Qt::KeyboardModifiers shift) { Q_UNUSED(key); Q_UNUSED(shift); }
    virtual void FormKeyPress(QChar& key) { Q_UNUSED(key); }
    virtual void FormDestroy() {}

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool m_created = false;
    bool m_destroyed = false;
    bool m_keyPreview = false;
    bool m_placed = false;
    int m_modalResult = mrNone;
    QEventLoop* m_loop = nullptr;
    const QEvent* m_delivering = nullptr;
};


// The owner of a component of which a window holds one only; a second one
// raises EInvalidOperation with the message.
QObject* CheckOnlyOne(QObject* owner, bool alreadyThere, const char* message);
template <class Component>
QObject* OnlyOneOn(QObject* owner, const char* message) {
    return CheckOnlyOne(owner, owner && owner->findChild<Component*>(QString(), Qt::FindDirectChildrenOnly), message);
}

// True for a widget that is a window of the program still on screen (shown
// and not closed).
bool IsLiveWindow(const QWidget* w);
