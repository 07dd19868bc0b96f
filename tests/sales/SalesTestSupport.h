#pragma once

#include "TestSupport.h"

#include "core/QXFun.h"
#include "core/RunContext.h"
#include "framework/forms/FormUnit.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QMap>
#include <QString>
#include <QVariantList>
#include <gtest/gtest.h>

#include <functional>

// The fixture of the sale record: a fresh database, the user "张三", the
// clock at 2026-05-06 10:20:30 and the product type "T01" 电脑.
class SalesTest : public ::testing::Test {
protected:
    SalesTest() {
        RunContext.UserName = QStringLiteral("张三");
        SetClock([] { return QDateTime(QDate(2026, 5, 6), QTime(10, 20, 30)); });
        RefreshToday();
        Exec("INSERT INTO BOM_ENDPRODUCT_TYPE_TABLE (ENDPRODUCT_TYPE_ID, ENDPRODUCT_TYPE_NAME, PRIOR_ID, ORDER_ID) "
             "VALUES ('T01', '电脑', 'G001', 1)");
    }
    ~SalesTest() override { SetClock(nullptr); }

    void Exec(const QString& sql, const QVariantList& params = {}) {
        ASSERT_TRUE(QXFun::ExecSql(t.Name(), sql, params)) << sql.toStdString();
    }
    QString Get(const QString& sql, const QVariantList& params = {}) { return QXFun::GetString(t.Name(), sql, params); }
    // A stored column of a sale.
    QString Column(const QString& id, const QString& column) {
        return Get(QStringLiteral("SELECT %1 FROM QX_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = ?").arg(column), {id});
    }
    // A sale of client "K1" with the given columns (the rest empty).
    void AddSale(const QString& id, const QMap<QString, QVariant>& columns) {
        QStringList names{QStringLiteral("SELL_RECORD_ID"), QStringLiteral("CLIENT_RECORD_ID")};
        QVariantList values{id, QStringLiteral("K1")};
        for (auto it = columns.begin(); it != columns.end(); ++it) {
            names << it.key();
            values << it.value();
        }
        QStringList marks;
        for (int i = 0; i < names.size(); ++i) marks << QStringLiteral("?");
        Exec(QStringLiteral("INSERT INTO QX_CLIENT_BUY_TABLE (%1) VALUES (%2)")
                 .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
             values);
    }

    // The user "0001" gets `rights` in a program of "客户服务管理".
    void Grant(const char* program, const QString& rights) {
        GrantProgramRights(t.Name(), QStringLiteral("客户服务管理"), QString::fromUtf8(program), rights);
    }

    TestDatabase t;
    ScopedRecorder rec;
};

// Runs `step` on the first modal window once it is up (a test fails when
// none comes), then closes it when it is still shown.
inline void WhenModalUp(std::function<void(QWidget*)> step, int tries = 200) {
    QTimer::singleShot(5, [step, tries] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) {
            if (tries > 0) WhenModalUp(step, tries - 1);
            else ADD_FAILURE() << "no modal window";
            return;
        }
        step(w);
        if (!w->isVisible()) return;
        if (auto* d = qobject_cast<QDialog*>(w)) d->done(QDialog::Rejected);
        else if (auto* f = qobject_cast<TForm*>(w)) f->setModalResult(mrCancel);
    });
}

// Clicks `button`; the class name of the modal window that came up (it
// is closed again), empty when none came; `inspect` sees it first.
inline QString ModalOf(QPushButton* button, const std::function<void(QWidget*)>& inspect = {}) {
    QString seen;
    QTimer::singleShot(20, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            seen = QString::fromLatin1(w->metaObject()->className());
            if (inspect) inspect(w);
            if (auto* f = qobject_cast<TForm*>(w)) f->setModalResult(mrCancel);
            else if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
        }
    });
    button->click();
    QTest::qWait(40);
    return seen;
}
