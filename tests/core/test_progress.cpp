/*
 * Checks the progress window that TQXThread opens with Start and drops with Stop, plus its bars
 * and animation. Caption, bar choices and maxima set beforehand are held by the TQXThread and
 * applied when the window opens. The stop button leaves a request that the working code must poll
 * for, and polling also lets pending events run. Modality is therefore tested with real window
 * events, which must reach the stop button but not another window.
 */
#include "TestSupport.h"

#include "core/QXThreadUnit.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Clicks through the window system, the path a real click takes, so that a
// window blocked by a modal one does not get it.
void ClickThroughWindow(QWidget* target) {
    QWidget* top = target->window();
    // A widget has no window handle before its native window exists, so the target's window must
    // have been shown.
    ASSERT_NE(top->windowHandle(), nullptr);
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, target->mapTo(top, target->rect().center()));
}

// Another window of the program with a command button and a text field.
struct OtherWindow {
    OtherWindow() {
        // The layout and both widgets are children of the window, which deletes them; the raw
        // pointers are valid only as long as this struct.
        auto* layout = new QVBoxLayout(&window);
        button = new QPushButton(QStringLiteral("备份"), &window);
        edit = new QLineEdit(&window);
        layout->addWidget(button);
        layout->addWidget(edit);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        window.show();
        // Activation and one round of events come first, so that later clicks and keys find a
        // window ready for input.
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
    }
    QWidget window;
    QPushButton* button;
    QLineEdit* edit;
    int clicks = 0;
};

}  // namespace

TEST(ProgressWindow, WithoutWindowNothingIsCancelledOrShown) {
    TQXThread t;
    EXPECT_FALSE(t.IsCancelled());
    EXPECT_FALSE(t.Active());
    t.SetPosition1(5);
    t.SetPosition2(5);
    // The choice is stored, yet the query below answers false because there is no window with a
    // visible bar.
    t.SetProgressBar1(true);
    EXPECT_FALSE(t.ProgressBar1());
    t.Stop();  // safe with nothing open

    t.setStoppable(true);
    t.Start();
    EXPECT_TRUE(t.Active());
    t.Window()->StopButton->click();
    EXPECT_TRUE(t.IsCancelled());
    t.Stop();
    EXPECT_FALSE(t.Active());
    EXPECT_EQ(t.Window(), nullptr);
    // The request disappears with the window, so a caller has to read it before calling Stop.
    EXPECT_FALSE(t.IsCancelled());
}

TEST(ProgressWindow, StartAppliesCaptionBarsAndMaxima) {
    TQXThread t;
    t.setCaption(QStringLiteral("正在备份数据....."));
    t.SetProgressBar1(true);
    t.SetProgressBar3(true);
    t.SetMax1(40);
    // Bar 2 is never switched on here, yet its maximum and position still reach the hidden bar,
    // while bar 3, given no maximum, reports 0.
    t.SetMax2(7);
    t.Start();
    TThreadForm* w = t.Window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("正在备份数据....."));
    EXPECT_TRUE(t.ProgressBar1());
    EXPECT_FALSE(t.ProgressBar2());
    EXPECT_TRUE(t.ProgressBar3());
    EXPECT_EQ(w->ProgressBar1->Max(), 40);
    EXPECT_EQ(w->ProgressBar2->Max(), 7);
    EXPECT_EQ(w->ProgressBar3->Max(), 0);
    EXPECT_EQ(w->ProgressBar1->Position(), 0);
    t.SetPosition1(12);
    t.SetPosition2(3);
    EXPECT_EQ(w->ProgressBar1->Position(), 12);
    EXPECT_EQ(w->ProgressBar2->Position(), 3);
    t.Stop();

    // A fresh object without a caption gets an empty title, not the one used by the window before
    // it.
    TQXThread untitled;
    untitled.Start();
    EXPECT_EQ(untitled.Window()->windowTitle(), QString());
    untitled.Stop();
}

TEST(ProgressWindow, StopButtonOnlyInStoppableWindow) {
    // The same click is made in both rounds, so the differing outcome comes from the stoppable
    // setting alone.
    for (bool stoppable : {true, false}) {
        TQXThread t;
        t.setStoppable(stoppable);
        t.Start();
        TThreadForm* w = t.Window();
        EXPECT_EQ(w->StopButton->isVisible(), stoppable) << stoppable;
        EXPECT_EQ(w->StopButton->text(), QStringLiteral("停止"));
        EXPECT_EQ(w->height(), stoppable ? TThreadForm::kStoppableHeight : TThreadForm::kPlainHeight);
        // A click where the button would be reaches it only when shown.
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, w->StopButton->geometry().center());
        EXPECT_EQ(t.IsCancelled(), stoppable) << stoppable;
        t.Stop();
    }
}

// Cancelled() returns what the last poll recorded and does not look at the button itself.
// SetPosition2, the bar queries and IsCancelled() do the polling, so a loop that only calls
// SetPosition1 would not notice the request through Cancelled().
TEST(ProgressWindow, StopFlagIsReadByPositionAndBarQueriesAndClearedByStart) {
    TQXThread t;
    t.setStoppable(true);
    t.SetProgressBar1(true);
    t.Start();
    EXPECT_FALSE(t.Cancelled());
    t.Window()->StopButton->click();
    t.SetPosition1(1);
    EXPECT_FALSE(t.Cancelled());  // only the second bar's position reads it
    t.SetPosition2(1);
    EXPECT_TRUE(t.Cancelled());
    t.Stop();

    // Starting again discards the request left over from the previous run.
    t.Start();
    EXPECT_FALSE(t.IsCancelled());
    t.Window()->StopButton->click();
    // This query has a side effect: besides reporting the bar's visibility it records the pending
    // stop, as the next line shows.
    EXPECT_TRUE(t.ProgressBar1());
    EXPECT_TRUE(t.Cancelled());
    t.Stop();
}

TEST(ProgressWindow, SecondStartChangesNothing) {
    TQXThread t;
    t.setCaption(QStringLiteral("正在查找数据....."));
    t.setStoppable(true);
    t.Start();
    TThreadForm* first = t.Window();
    first->StopButton->click();
    // The new caption is set while the window is open and must not appear in it. The second Start
    // must also keep the earlier stop request, although a Start after a Stop clears it.
    t.setCaption(QStringLiteral("正在统计......"));
    t.Start();
    EXPECT_EQ(t.Window(), first);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("正在查找数据....."));
    EXPECT_TRUE(t.IsCancelled());
    t.Stop();
}

TEST(ProgressWindow, MaximumSetWhileOpenIsNotKeptForTheNextStart) {
    TQXThread t;
    t.SetProgressBar1(true);
    t.SetMax1(5);
    t.Start();
    t.SetPosition1(3);
    // With a window open the new maximum goes to the bar only and puts its position back from 3 to
    // 0. The stored 5 is untouched and returns with the next Start.
    t.SetMax1(50);
    EXPECT_EQ(t.Window()->ProgressBar1->Max(), 50);
    EXPECT_EQ(t.Window()->ProgressBar1->Position(), 0);
    t.Stop();
    t.Start();
    EXPECT_EQ(t.Window()->ProgressBar1->Max(), 5);
    t.Stop();
}

TEST(ProgressWindow, BarShownWhileOpenKeepsItsStartMaximum) {
    TQXThread t;
    t.SetMax2(9);
    t.Start();
    EXPECT_FALSE(t.ProgressBar2());
    // Unlike a maximum, visibility changed while the window is open is remembered for later
    // starts. The bar already holds 9, because Start fills hidden bars too.
    t.SetProgressBar2(true);
    EXPECT_TRUE(t.ProgressBar2());
    EXPECT_EQ(t.Window()->ProgressBar2->Max(), 9);
    t.Stop();
    t.Start();
    EXPECT_TRUE(t.ProgressBar2());  // the choice is kept
    t.Stop();
}

TEST(ProgressWindow, BarsClampPositionsAndShowNoBusyIndicator) {
    TQXProgressBar bar;
    // Max() and Qt's maximum() part ways here: the bar reports 0 but keeps a non-empty Qt range
    // underneath, and a position of 3 is clamped to 0.
    bar.SetMax(0);
    EXPECT_GT(bar.maximum(), bar.minimum());  // 0..0 would be Qt's busy bar
    bar.SetPosition(3);
    EXPECT_EQ(bar.Position(), 0);
    bar.SetMax(10);
    bar.SetPosition(11);
    EXPECT_EQ(bar.Position(), 10);
    bar.SetPosition(-2);
    EXPECT_EQ(bar.Position(), 0);
    // A negative maximum counts as 0.
    bar.SetMax(-4);
    EXPECT_EQ(bar.Max(), 0);
}

TEST(ProgressWindow, EscDoesNotCloseItAndCursorIsBusyWhileActive) {
    // Qt stacks override cursors, so the stack must be empty at first for the later null checks to
    // prove that this window removed its own.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    TQXThread t;
    t.Start();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    TThreadForm* w = t.Window();
    QTest::keyClick(w, Qt::Key_Escape);
    // Called for its side effect: it processes pending events, so a close triggered by Escape
    // would have happened before the visibility check.
    t.IsCancelled();
    EXPECT_TRUE(w->isVisible());
    t.Stop();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    {
        TQXThread dropped;
        dropped.Start();
    }  // destroyed without a stop: window and cursor still go
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The work loop processes pending events; clicks and keys meant for other
// windows must not run there, while the stop button still ends the loop.
TEST(ProgressWindow, WorkLoopLetsOnlyTheStopButtonThrough) {
    // Clicks and a key are first shown to arrive without a modal window, so their absence later
    // means they were blocked and not that the helper failed.
    OtherWindow other;
    ClickThroughWindow(other.button);
    // Clicking the field gives it the focus, so the key sent to the window is typed there.
    ClickThroughWindow(other.edit);
    QTest::keyClick(other.window.windowHandle(), Qt::Key_A);
    ASSERT_EQ(other.clicks, 1) << "clicks must reach an unblocked window";
    ASSERT_EQ(other.edit->text(), QStringLiteral("a"));

    TQXThread t;
    t.setCaption(QStringLiteral("正在备份数据....."));
    t.setStoppable(true);
    t.SetProgressBar1(true);
    t.SetMax1(100);
    t.Start();
    TThreadForm* w = t.Window();
    EXPECT_TRUE(w->isModal());

    int stoppedAt = -1;
    for (int i = 0; i < 100; ++i) {
        t.SetPosition1(i);
        // Queued after SetPosition1, the timer fires in the IsCancelled call of the same pass,
        // while the progress window is modal. Neither the key nor the click may get through.
        if (i == 3)
            QTimer::singleShot(0, [&] {
                QTest::keyClick(other.window.windowHandle(), Qt::Key_B);
                ClickThroughWindow(other.button);
            });
        // Queued the same way, this click is seen by IsCancelled in the same pass, hence the exact
        // 6 expected below.
        if (i == 6) QTimer::singleShot(0, [&] { ClickThroughWindow(w->StopButton); });
        if (t.IsCancelled()) {
            stoppedAt = i;
            break;
        }
    }
    t.Stop();
    EXPECT_EQ(stoppedAt, 6);
    EXPECT_EQ(other.clicks, 1);
    EXPECT_EQ(other.edit->text(), QStringLiteral("a"));

    ClickThroughWindow(other.button);
    EXPECT_EQ(other.clicks, 2) << "the window is usable again after the stop";
}

TEST(ProgressAnimation, KindsAndFramesDrawDifferentPictures) {
    auto draw = [](TProgressAnimation& a) {
        QImage img(a.size(), QImage::Format_RGB32);
        // A new QImage has undefined pixels; filling it makes two drawings comparable even where
        // nothing is painted.
        img.fill(Qt::white);
        a.render(&img);
        return img;
    };
    TProgressAnimation a;
    a.resize(337, 45);
    QList<QImage> kinds;
    for (TOptionKind k : {TOptionKind::crCopy, TOptionKind::crDelete, TOptionKind::crFind}) {
        a.SetKind(k);
        // Kept from before the steps, so the kinds are compared at the same frame and only the
        // artwork can differ.
        const QImage first = draw(a);
        a.Advance();
        a.Advance();
        EXPECT_NE(draw(a), first) << int(k);
        kinds << first;
    }
    EXPECT_NE(kinds[0], kinds[1]);
    EXPECT_NE(kinds[0], kinds[2]);
    EXPECT_NE(kinds[1], kinds[2]);

    // Two steps were taken since the last SetKind, so kFrameCount - 2 more complete one cycle and
    // must wrap to frame 0.
    for (int i = 0; i < TProgressAnimation::kFrameCount - 2; ++i) a.Advance();
    EXPECT_EQ(a.Frame(), 0);
}

TEST(ProgressAnimation, WindowPlaysTheChosenKind) {
    TQXThread t;
    t.setKind(TOptionKind::crFind);
    t.Start();
    // Found by object name, so renaming that object breaks this lookup and nothing else here would
    // explain why.
    TProgressAnimation* a = t.Window()->findChild<TProgressAnimation*>(QStringLiteral("Animate1"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Kind(), TOptionKind::crFind);
    EXPECT_TRUE(a->Playing());
    t.Stop();
}
