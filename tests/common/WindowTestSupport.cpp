#include "WindowTestSupport.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

void KeyTo(QWidget* window, int key, Qt::KeyboardModifiers modifiers) {
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != window) target = window;
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

int RunModal(TForm* form, const std::function<void()>& step) {
    QTimer::singleShot(0, form, [form, step] {
        form->activateWindow();
        // An inactive window still takes the step's keys and clicks.
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(form);
        step();
        // A step that leaves the window up ends it here, so the test goes on.
        if (form->Modal() && form->isVisible()) form->hide();
    });
    return form->ShowModal();
}
