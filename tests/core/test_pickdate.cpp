/*
 * Exercises the date picking dialog in two ways: by building the form directly, and by calling the
 * blocking QXFun::PickDate. The clock is pinned to one day, so a fallback to today has a known
 * answer. For the blocking call, PickWith queues a callback that runs inside the dialog's event
 * loop and closes the form by button, key or signal. What PickDate returns is then compared.
 * RunContext and the clock are shared program state, so the fixture resets both around each test.
 */
#include "TestSupport.h"

#include "core/QXFun.h"
#include "core/RunContext.h"
#include "core/SelectDateUnit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Differs from the parsed dates and the defaults used below, so a fallback to today cannot pass
// for either of them.
const QDate kToday(2023, 6, 15);

class PickDateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The context is global: without this reset and the one in TearDown, a separator changed
        // by one test would alter parsing in the next.
        RunContext = TRunContext();
        SetClock([] { return QDateTime(kToday, QTime(9, 0)); });
    }
    void TearDown() override {
        SetClock(nullptr);
        RunContext = TRunContext();
    }

    // Runs PickDate while `act` drives the shown dialog; a dialog left open
    // by `act` is closed so the test cannot hang.
    QString PickWith(const QString& text, const QString& defaultDate, const std::function<void(TDateForm*)>& act) {
        // Set inside the callback and checked after the call, so a PickDate that returns without
        // running an event loop fails instead of passing unnoticed.
        bool ran = false;
        // Must be queued before PickDate, which blocks until the dialog closes. The captured
        // references stay valid because the locals outlive that call.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TDateForm*>(QApplication::activeModalWidget());
            ran = true;
            if (!form) {
                ADD_FAILURE() << "no modal date dialog";
                return;
            }
            EXPECT_TRUE(QTest::qWaitForWindowActive(form));
            act(form);
            // The code -1 is neither QDialog::Accepted (1) nor Rejected (0), so this forced close
            // cannot be mistaken for a confirmation.
            if (form->isVisible()) form->done(-1);
        });
        QString result = QXFun::PickDate(text, defaultDate);
        EXPECT_TRUE(ran);
        return result;
    }

    // Looks the button up by object name; the base class QAbstractButton matches push buttons and
    // tool buttons alike. The assertion leaves only this helper, so the calling test carries on
    // after a failure.
    static void Click(TDateForm* form, const char* name) {
        auto* b = form->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }
};

TEST_F(PickDateTest, StartDateFromTheFieldText) {
    // The default counts only when no text remains once a time is removed: "10:30" gives
    // 2022-05-01. Text that is present but unreadable, such as "2024-13-01", gives today and
    // ignores the default.
    const struct { const char* text; const char* defaultDate; QDate expected; } cases[] = {
        {"2024-02-29 10:30", "2000-01-01", QDate(2024, 2, 29)},
        {"2024-02-29 9:30", "2000-01-01", QDate(2024, 2, 29)},
        {"2024-02-29", "2000-01-01", QDate(2024, 2, 29)},
        {" 2024-3-5 ", "2000-01-01", QDate(2024, 3, 5)},
        {"not a date", "2000-01-01", kToday},
        {"2024-13-01", "2000-01-01", kToday},
        {"2024/02/29", "2000-01-01", kToday},  // not the date format in force
        {"", "2022-05-01", QDate(2022, 5, 1)},
        {"10:30", "2022-05-01", QDate(2022, 5, 1)},  // nothing is left before the time
        {"", "", kToday},
        {"", "garbage", kToday},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PickDateStart(c.text, c.defaultDate), c.expected) << c.text << " | " << c.defaultDate;
}

TEST_F(PickDateTest, DialogStartsOnTodayAndShowsTheDateInTheTitle) {
    TDateForm form;
    EXPECT_EQ(form.windowTitle(), "日期选择窗口");
    EXPECT_EQ(form.Date(), kToday);
    EXPECT_EQ(form.TitleLabel()->text(), "2023-06-15");
    // Changes the calendar itself instead of calling SetDate, so the label has to follow the
    // selection.
    form.Calendar()->setSelectedDate(QDate(2021, 11, 3));
    EXPECT_EQ(form.TitleLabel()->text(), "2021-11-03");
}

TEST_F(PickDateTest, YearAndMonthButtons) {
    // A day missing in the target month falls back to that month's last day: 2024-01-31 plus a
    // month is 2024-02-29. A month end is not sticky, as 2023-02-28 plus a year is 2024-02-28.
    const struct { QDate start; const char* button; QDate expected; } cases[] = {
        {QDate(2024, 2, 29), "SpeedButton2", QDate(2025, 2, 28)},
        {QDate(2024, 2, 29), "SpeedButton1", QDate(2023, 2, 28)},
        {QDate(2023, 2, 28), "SpeedButton2", QDate(2024, 2, 28)},
        {QDate(2024, 1, 31), "NextMonthBtn", QDate(2024, 2, 29)},
        {QDate(2024, 3, 31), "PrevMonthBtn", QDate(2024, 2, 29)},
        {QDate(2024, 12, 15), "NextMonthBtn", QDate(2025, 1, 15)},
        {QDate(2024, 1, 15), "PrevMonthBtn", QDate(2023, 12, 15)},
    };
    for (const auto& c : cases) {
        TDateForm form;
        form.SetDate(c.start);
        Click(&form, c.button);
        EXPECT_EQ(form.Date(), c.expected) << c.button << " from " << c.start.toString().toStdString();
        EXPECT_EQ(form.TitleLabel()->text(), c.expected.toString("yyyy-MM-dd"));
        // QCalendarWidget keeps the page shown apart from the selected date, so both are compared.
        EXPECT_EQ(form.Calendar()->yearShown(), c.expected.year());
        EXPECT_EQ(form.Calendar()->monthShown(), c.expected.month());
    }
}

TEST_F(PickDateTest, LeapDayWithTimeStepsToTheLastDayOfFebruary) {
    QString shown;
    QString result = PickWith("2024-02-29 10:30", RunContext.Today, [&](TDateForm* form) {
        shown = form->TitleLabel()->text();
        Click(form, "SpeedButton2");
        Click(form, "button_ok");
    });
    EXPECT_EQ(shown, "2024-02-29");
    EXPECT_EQ(result, "2025-02-28");
}

TEST_F(PickDateTest, ResultUsesTheDateSeparatorInForce) {
    // Has to precede the call, since the separator governs reading the field as well as writing
    // the result. Were the text not read, the result would be today's date.
    RunContext.DateSeparator = "/";
    QString result = PickWith("2024/02/09", "2000/01/01", [](TDateForm* form) { Click(form, "button_ok"); });
    EXPECT_EQ(result, "2024/02/09");
}

TEST_F(PickDateTest, EmptyFieldOpensOnTheDefaultAndTextThatIsNoDateOnToday) {
    QDate onEmpty, onGarbage;
    // The callback only reads the date; PickWith then closes the dialog.
    PickWith("", "2022-05-01", [&](TDateForm* form) { onEmpty = form->Date(); });
    PickWith("xyz", "2022-05-01", [&](TDateForm* form) { onGarbage = form->Date(); });
    EXPECT_EQ(onEmpty, QDate(2022, 5, 1));
    EXPECT_EQ(onGarbage, kToday);
}

TEST_F(PickDateTest, F3ConfirmsAndDoubleClickConfirms) {
    QString byKey = PickWith("2024-05-06", "", [](TDateForm* form) {
        QTest::keyClick(form->Calendar(), Qt::Key_F3);
    });
    EXPECT_EQ(byKey, "2024-05-06");
    QString byDoubleClick = PickWith("2024-05-06", "", [](TDateForm* form) {
        // Emitting the signal stands in for the double click and avoids depending on where a day
        // cell is drawn.
        emit form->Calendar()->activated(form->Calendar()->selectedDate());
    });
    EXPECT_EQ(byDoubleClick, "2024-05-06");
}

TEST_F(PickDateTest, ClosingOtherwiseReturnsEmptyText) {
    const std::function<void(TDateForm*)> closers[] = {
        [](TDateForm* form) { Click(form, "button_close"); },
        [](TDateForm* form) { QTest::keyClick(form->Calendar(), Qt::Key_F4); },
        [](TDateForm* form) { form->close(); },
    };
    for (const auto& close : closers) EXPECT_EQ(PickWith("2024-05-06", "", close), "");
}

TEST_F(PickDateTest, EscapeDoesNotCloseTheDialog) {
    bool stillOpen = false;
    QString result = PickWith("2024-05-06", "", [&](TDateForm* form) {
        QTest::keyClick(form->button_ok(), Qt::Key_Escape);
        // Read while the callback runs, because the dialog is closed by the time PickWith returns.
        stillOpen = form->isVisible();
        Click(form, "button_ok");
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, "2024-05-06");
}

}  // namespace
