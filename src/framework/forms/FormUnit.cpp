#include "FormUnit.h"

#include "core/AppExceptionUnit.h"

#include "platform/Exceptions.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QShowEvent>

QObject* CheckOnlyOne(QObject* owner, bool alreadyThere, const char* message) {
    if (alreadyThere) throw EInvalidOperation(QString::fromUtf8(message));
    return owner;
}

bool IsLiveWindow(const QWidget* w) { return w && w->isWindow() && !w->isHidden(); }

Qt::WindowFlags OwnedWindowType(const QWidget* owner) { return owner ? Qt::Dialog : Qt::Window; }

// An owned form keeps the buttons of an ordinary window.
TForm::TForm(QWidget* owner)
    : QWidget(owner, owner ? OwnedWindowType(owner) | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint
                           : OwnedWindowType(owner)) {
    OnShow = [this] { FormShow(); };
    OnActivate = [this] { FormActivate(); };
    OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
    OnClose = [this](TCloseAction& action) { FormClose(action); };
    OnKeyDown = [this](int& key, Qt::KeyboardModifiers shift) { FormKeyDown(key, shift); };
    OnKeyPress = [this](QChar& key) { FormKeyPress(key); };
    OnDestroy = [this] { FormDestroy(); };
}

TForm::~TForm() {
    DoDestroy();
    // Nothing the handlers reach may run once the form is being taken apart.
    OnShow = nullptr;
    OnActivate = nullptr;
    OnCloseQuery = nullptr;
    OnClose = nullptr;
    OnKeyDown = nullptr;
    OnKeyPress = nullptr;
    OnDestroy = nullptr;
    if (m_keyPreview) qApp->removeEventFilter(this);
}

void TForm::DoCreate() {
    if (m_created) return;
    m_created = true;
    FormCreate();
}

void TForm::DoDestroy() {
    if (m_destroyed) return;
    m_destroyed = true;
    // A destructor must not throw; what fails here is reported and ends here.
    RunGuarded(this, [this] {
        if (OnDestroy) OnDestroy();
    });
}

void TForm::setKeyPreview(bool on) {
    if (on == m_keyPreview) return;
    m_keyPreview = on;
    if (on) qApp->installEventFilter(this);
    else qApp->removeEventFilter(this);
}

bool TForm::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress || !watched->isWidgetType()) return QWidget::eventFilter(watched, e);
    // The form's own delivery of a key it has seen, to the control and on to
    // its parents.
    if (e == m_delivering) return false;
    // A key goes to the focused control first (to the form itself when none
    // of its controls has the focus).
    QWidget* focus = QApplication::focusWidget();
    const bool focusHere = focus && focus->window() == this;
    if (focusHere ? watched != focus : watched != this) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    QPointer<TForm> self(this);
    QPointer<QObject> receiver(watched);
    int key = k->key();
    RunGuarded(this, [&] {
        if (OnKeyDown) OnKeyDown(key, k->modifiers());
    });
    if (!self || !receiver || key == 0) return true;
    if (!k->text().isEmpty()) {
        QChar c = k->text().at(0);
        RunGuarded(this, [&] {
            if (OnKeyPress) OnKeyPress(c);
        });
        if (!self || !receiver || c.isNull()) return true;
    }
    // The key goes on to the control that had it, whatever has the focus
    // now, and from there to its parents as usual; the form delivers it
    // itself, so that it does not see the key a second time on the way.
    m_delivering = e;
    QCoreApplication::sendEvent(receiver, e);
    if (self) m_delivering = nullptr;
    e->accept();
    return true;
}

int TForm::ShowModal() {
    if (m_loop || isVisible()) throw EInvalidOperation(QStringLiteral("Cannot make a visible window modal"));
    setWindowModality(Qt::ApplicationModal);
    m_modalResult = mrNone;
    QEventLoop loop;
    m_loop = &loop;
    QPointer<TForm> self(this);
    show();
    if (self && isVisible()) loop.exec(QEventLoop::DialogExec);
    if (!self) return mrCancel;
    m_loop = nullptr;
    if (isHidden()) setWindowModality(Qt::NonModal);
    return m_modalResult;
}

void TForm::setModalResult(int result) {
    m_modalResult = result;
    // A refused close keeps the form up and takes the result back.
    if (m_loop && result != mrNone && !close()) m_modalResult = mrNone;
}

void TForm::CentreOver(const QWidget* window) {
    const QRect over = window->frameGeometry();
    move(over.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
}

void TForm::SelectNext(bool forward) { focusNextPrevChild(forward); }

bool TForm::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::WindowActivate:
        RunGuarded(this, [this] {
            if (OnActivate) OnActivate();
        });
        break;
    case QEvent::Hide:
        if (m_loop && isHidden()) {
            if (m_modalResult == mrNone) m_modalResult = mrCancel;
            m_loop->exit();
        }
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void TForm::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (e->spontaneous()) return;
    if (CentreOnOwner && !m_placed && parentWidget()) {
        m_placed = true;
        CentreOver(parentWidget()->window());
    }
    RunGuarded(this, [this] {
        DoCreate();
        if (OnShow) OnShow();
    });
}

void TForm::closeEvent(QCloseEvent* e) {
    bool canClose = true;
    if (!RunGuarded(this, [&] {
            if (OnCloseQuery) OnCloseQuery(canClose);
        }))
        canClose = false;
    if (!canClose) {
        e->ignore();
        return;
    }
    TCloseAction action = caHide;
    if (!RunGuarded(this, [&] {
            if (OnClose) OnClose(action);
        }))
        action = caNone;
    switch (action) {
    case caNone:
        e->ignore();
        return;
    case caMinimize:
        e->ignore();
        showMinimized();
        return;
    case caFree:
        setAttribute(Qt::WA_DeleteOnClose);
        break;
    case caHide:
        break;
    }
    e->accept();
}
