#pragma once

#include "TestSupport.h"
#include "WindowTestSupport.h"
#include "XlsxReadBack.h"  // WriteWorkbook

#include "clients/ClientFieldsUnit.h"
#include "core/RunContext.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A temporary database with the full schema, the field table seeded with
// its default rows, and the message recorder.
class ClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock([] { return QDateTime(QDate(2024, 3, 10), QTime(9, 30)); });
        RunContext.UserName = QStringLiteral("张三");
        ASSERT_TRUE(ClientFields::SeedDefaultRows(t.Name()));
    }
    void Exec(const QString& sql, const QVariantList& params = {}) {
        ASSERT_TRUE(QXFun::ExecSql(t.Name(), sql, params)) << sql.toStdString();
    }
    QString Get(const QString& sql, const QVariantList& params = {}) { return QXFun::GetString(t.Name(), sql, params); }
    // "FIELD_NAME FIELD_ORDER FIELD_DISPLAY_NAME FIELD_FIND_TYPE" of the row
    // in the slot, or of the column; empty when there is none.
    QString RowOfSlot(int slot) {
        return Get("SELECT FIELD_NAME || ' ' || FIELD_ORDER || ' ' || FIELD_DISPLAY_NAME || ' ' || FIELD_FIND_TYPE "
                   "FROM SYS_CLIENT_FIELD_TABLE WHERE FIELD_ORDER = ?",
                   {slot});
    }
    QString RowOf(const QString& column) {
        return Get("SELECT FIELD_NAME || ' ' || FIELD_ORDER || ' ' || FIELD_DISPLAY_NAME || ' ' || FIELD_FIND_TYPE "
                   "FROM SYS_CLIENT_FIELD_TABLE WHERE FIELD_NAME = ?",
                   {column});
    }

    TestDatabase t;
    ScopedRecorder rec;
};

// Runs `step` once a modal dialog is up (the active modal widget) and
// closes it should the step leave it open, so that the test goes on. The
// flag tells afterwards whether a dialog came up.
inline std::shared_ptr<bool> WhenModal(const std::function<void(QWidget*)>& step) {
    auto ran = std::make_shared<bool>(false);
    QTimer::singleShot(0, [ran, step] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) return;
        *ran = true;
        step(w);
        if (auto* d = qobject_cast<QDialog*>(w); d && QApplication::activeModalWidget() == d && d->isVisible())
            d->done(-1);
    });
    return ran;
}

// Runs `step` on the first modal window of type T once it is up (polling
// past other modal windows that come first), then closes it if still open.
template <class T>
void WhenUp(std::function<void(T*)> step, int tries = 200) {
    QTimer::singleShot(5, [step, tries] {
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!w) {
            if (tries > 0) WhenUp<T>(step, tries - 1);
            else ADD_FAILURE() << "no " << T::staticMetaObject.className();
            return;
        }
        step(w);
        if (w->isVisible()) w->done(QDialog::Rejected);
    });
}


// Types text as key presses; Chinese characters have no key of their own.
inline void TypeText(QWidget* w, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}
