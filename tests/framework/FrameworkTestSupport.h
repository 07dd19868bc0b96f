#pragma once

#include "TestSupport.h"

#include "core/QXDataSourceUnit.h"
#include "core/QXQueryUnit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// Types text as key presses; Chinese characters have no key of their own.
inline void Type(QWidget* w, const QString& text) {
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClicks(w, QString(c));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// A data window on a temporary database: a query with its update statement
// and the data source that switches the window's controls, as in every data
// window.
class DataWindowTest : public ::testing::Test {
protected:
    void Exec(const QString& sql) { ASSERT_TRUE(QXFun::ExecSql(t.Name(), sql, {})) << sql.toStdString(); }
    QString Get(const QString& sql) { return QXFun::GetString(t.Name(), sql, {}); }

    // Binds the query to a table, its statement and its update statement.
    void BindQuery(const QString& table, const QString& sql, const QStringList& modifySql) {
        upd.ModifySQL = modifySql;
        q.SetTableName(table);
        q.SetSQLText(sql);
        q.SetUpdateObject(&upd);
        ds.SetDataSet(&q);
        q.QXDS = &ds;
        ds.ActiveColor = true;
        window.setLayout(new QVBoxLayout);
    }
    // Opens the query, activates the switching and shows the window.
    void Open() {
        q.OpenQuery();
        ds.Activate();
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    TestDatabase t;
    QWidget window;
    TQXQuery q{&window};
    TQXDataSource ds{&window};
    db::UpdateSql upd;
};
