#pragma once

#include "../clients/ClientTestSupport.h"  // WhenUp, WhenModal
#include "../framework/FrameworkTestSupport.h"  // Type
#include "TestSupport.h"
#include "WindowTestSupport.h"

#include "core/RunContext.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariantList>
#include <gtest/gtest.h>

// The fixture of the care windows: a fresh database, the user "张三"
// (number "0001") with every right of the reminder module (manage
// included), the company "示例公司" and a clock set to 2026-01-31 09:30,
// which a test may move.
class CareTest : public ::testing::Test {
protected:
    CareTest();
    ~CareTest() override;

    void Exec(const QString& sql, const QVariantList& params = {});
    QString Get(const QString& sql, const QVariantList& params = {});
    // The clock's date (and the run context's) from now on.
    void SetToday(const QDate& today, const QTime& time = QTime(9, 30));
    // The user's rights of the reminder module, one "是"/"否" each for
    // add, edit, delete, browse, print, verify and manage; "" drops the row.
    void Grant(const QString& rights);
    // The same for another program, by its group's and its own caption.
    void GrantProgram(const QString& group, const QString& program, const QString& rights);
    void AddClient(const QString& recordId, const QString& number, const QString& name);
    void AddReminder(const QString& id, const QString& client, const QString& date, const QString& name,
                     const QString& status = QStringLiteral("有效提醒"), const QString& creator = QStringLiteral("张三"),
                     const QString& result = QString());
    void AddEmployee(const QString& name);
    // One row's column, by reminder number.
    QString Column(const QString& id, const QString& column);

    TestDatabase t;
    ScopedRecorder rec;
    QDate today;
};

class TPrevForm;

// The texts of each page of the preview's document as PDF, blanks removed.
QStringList PdfPageTexts(TPrevForm* form);

// A text of `bytes` GBK bytes: Chinese characters, one ASCII letter when odd.
QString OfBytes(int bytes, QChar c = QChar(0x4E00));

// Runs `step` on the first modal window of type T once it is up (polling
// past others), then `close` on it when it is still shown, so a test never
// hangs; a test fails when none comes.
template <class T>
void WhenShown(std::function<void(T*)> step, std::function<void(T*)> close, int tries = 200) {
    QTimer::singleShot(5, [step, close, tries] {
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!w) {
            if (tries > 0) WhenShown<T>(step, close, tries - 1);
            else ADD_FAILURE() << "no " << T::staticMetaObject.className();
            return;
        }
        step(w);
        if (w->isVisible()) close(w);
    });
}
