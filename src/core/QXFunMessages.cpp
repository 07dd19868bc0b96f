/*
 * Shows the program's modal message boxes and lets a hold postpone those that need no answer. Most
 * free functions meet in the inner Show, which either queues the message in Holds() or settles the
 * owner window and hands the box to the presenter in Current(); AskYesNoCancel goes to the
 * presenter directly. Presenter, hold depth and queue are shared by the whole process, so these
 * functions belong on the GUI thread, as Qt widgets do.
 */
#include "QXFun.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace QXFun {

namespace {

// The real presenter: topmost modal boxes with the fixed captions and icons.
class BoxPresenter : public MessagePresenter {
public:
    bool Show(MessageKind kind, QWidget* owner, const QString& caption, const QString& text) override {
        QMessageBox box(owner);
        box.setWindowTitle(caption);
        // Shown exactly as given: a text that looks like markup stays text.
        box.setTextFormat(Qt::PlainText);
        box.setText(text);
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        box.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
        switch (kind) {
        case MessageKind::Prompt:
            box.setIcon(QMessageBox::Warning);
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MessageKind::Error:
            box.setIcon(QMessageBox::Critical);
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MessageKind::Question:
            box.setIcon(QMessageBox::Question);
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            break;
        case MessageKind::Confirm:
            box.setIcon(QMessageBox::Information);
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Ok);
            break;
        case MessageKind::YesNoCancel:
            box.setIcon(QMessageBox::Warning);
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Yes);
            break;
        }
        // exec() returns the value of the button pressed; it is kept because the bool returned
        // below cannot tell No from Cancel.
        m_last = box.exec();
        return m_last == QMessageBox::Yes || (kind == MessageKind::Confirm && m_last == QMessageBox::Ok);
    }
    Answer AskThreeWay(QWidget* owner, const QString& caption, const QString& text) override {
        if (Show(MessageKind::YesNoCancel, owner, caption, text)) return Answer::Yes;
        // Reads the answer Show has just stored; anything but No, such as Escape, counts as
        // Cancel.
        return m_last == QMessageBox::No ? Answer::No : Answer::Cancel;
    }

private:
    int m_last = 0;
};

std::unique_ptr<MessagePresenter>& Current() {
    static std::unique_ptr<MessagePresenter> p = std::make_unique<BoxPresenter>();
    return p;
}

// The active window, focused first; nullptr stands for the application
// window (no focus step).
QWidget* ActiveOwner() {
    QWidget* active = QApplication::activeWindow();
    if (!active) return nullptr;
    ForceFocus(active);
    // Focusing may have changed which window is active, so it is asked again; the first answer
    // serves when none is active now.
    QWidget* again = QApplication::activeWindow();
    return again ? again : active;
}

QWidget* GivenOwner(QWidget* window) {
    if (!window) return nullptr;
    ForceFocus(window);
    return window;
}

// What a hold keeps back: the owner given (or the window active when it is
// shown), the caption and the text.
struct THeld {
    MessageKind kind;
    bool ownerGiven;
    // Tells an owner destroyed while the message waited, which leaves the QPointer null, from one
    // that was null from the start.
    bool hadOwner;
    QPointer<QWidget> owner;
    QString caption;
    QString text;
};

struct THolds {
    int depth = 0;
    QList<THeld> held;
};

THolds& Holds() {
    static THolds h;
    return h;
}

bool Show(MessageKind kind, bool ownerGiven, QWidget* owner, const QString& caption, const QString& text) {
    // A question skips the queue, so it can appear before prompts that were raised earlier and are
    // still held.
    if (Holds().depth > 0 && !IsQuestion(kind)) {
        Holds().held.append({kind, ownerGiven, owner != nullptr, owner, caption, text});
        return false;
    }
    return Current()->Show(kind, ownerGiven ? GivenOwner(owner) : ActiveOwner(), caption, text);
}

bool Present(MessageKind kind, const char* caption, const QString& text) {
    return Show(kind, false, nullptr, QString::fromUtf8(caption), text);
}

bool PresentFor(QWidget* owner, MessageKind kind, const char* caption, const QString& text) {
    return Show(kind, true, owner, QString::fromUtf8(caption), text);
}

}  // namespace

std::unique_ptr<MessagePresenter> SetMessagePresenter(std::unique_ptr<MessagePresenter> presenter) {
    auto old = std::move(Current());
    Current() = presenter ? std::move(presenter) : std::make_unique<BoxPresenter>();
    // The built-in presenter is reported as nullptr, and passing nullptr back in builds a new one,
    // so a caller can restore the earlier state with whatever it received.
    if (dynamic_cast<BoxPresenter*>(old.get())) return nullptr;
    return old;
}

THeldMessages::THeldMessages() { ++Holds().depth; }

THeldMessages::~THeldMessages() {
    if (!m_released) Finish(false);
}

void THeldMessages::Release() {
    if (!m_released) Finish(true);
}

void THeldMessages::Finish(bool show) {
    // Set before any box opens, so that the destructor does not lower the depth a second time.
    m_released = true;
    THolds& h = Holds();
    // With two holds nested, ending the inner one takes depth from 2 to 1 and leaves the queue
    // untouched, released or not; the outermost hold alone decides between showing and dropping.
    if (--h.depth > 0) return;  // an outer hold shows them
    // The queue is emptied before the first box, because a box runs its own event loop in which
    // new messages or holds may arrive.
    const QList<THeld> held = std::exchange(h.held, {});
    if (!show) return;
    for (const THeld& m : held) {
        // An owner closed meanwhile leaves the box to the active window.
        QWidget* owner = !m.ownerGiven ? ActiveOwner() : m.owner ? GivenOwner(m.owner) : m.hadOwner ? ActiveOwner() : nullptr;
        Current()->Show(m.kind, owner, m.caption, m.text);
    }
}

void ShowPrompt(const QString& text) { Present(MessageKind::Prompt, kPromptCaption, text); }

void ShowError(const QString& text) { Present(MessageKind::Error, kErrorCaption, text); }

bool AskYesNo(const QString& text) { return Present(MessageKind::Question, kPromptCaption, text + QStringLiteral(" ?")); }

bool AskOkCancel(const QString& text) { return Present(MessageKind::Confirm, kPromptCaption, text); }

Answer AskYesNoCancel(const QString& caption, const QString& text) {
    return Current()->AskThreeWay(ActiveOwner(), caption, text);
}

void ShowWarning(const QString& caption, const QString& text) { Show(MessageKind::Prompt, false, nullptr, caption, text); }

void ShowPromptFor(QWidget* owner, const QString& text) { PresentFor(owner, MessageKind::Prompt, kPromptCaption, text); }

void ShowErrorFor(QWidget* owner, const QString& text) { PresentFor(owner, MessageKind::Error, kErrorCaption, text); }

QWidget* ForceFocus(QWidget* window) {
    if (!window) return nullptr;
    QWidget* before = QApplication::focusWidget();
    // Raising and activating work on the top-level window, while the focus goes to the widget
    // itself, which may be a child of it.
    QWidget* top = window->window();
    top->raise();
    top->activateWindow();
    window->setFocus(Qt::OtherFocusReason);
    return before;
}

}  // namespace QXFun
