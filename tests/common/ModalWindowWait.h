#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

// Runs `act` on the modal window of type T once it is up, also when it
// opens inside another one's modal loop. A window that never comes closes
// every modal one, so that a failing test ends.
template <class T>
void WhenModal(std::function<void(T*)> act, int tries = 400) {
    QTimer::singleShot(tries == 400 ? 0 : 5, [act, tries] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            act(w);
            return;
        }
        if (tries > 0) {
            WhenModal<T>(act, tries - 1);
            return;
        }
        ADD_FAILURE() << "no modal " << T::staticMetaObject.className();
        while (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
    });
}
