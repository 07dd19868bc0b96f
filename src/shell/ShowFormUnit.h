#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QTimer;
class TQX3DLabel;

// The splash window of the start-up: borderless, 370 by 229, centred on
// the screen. Its timer runs out once, after the display time; the start-up
// waits for that while it processes events. It never closes itself.
class TShowForm : public QWidget {
    Q_OBJECT
public:
    // The display time of every splash window made afterwards (3000 ms
    // unless changed); tests and benchmarks set 0.
    static void SetDisplayTime(int milliseconds);
    static int DisplayTime();

    explicit TShowForm(QWidget* parent = nullptr);

    QFrame* ImagePanel;
    QLabel* Image2;
    TQX3DLabel* TitleLabel;
    QLabel* Line1;
    QLabel* Line2;
    QTimer* tmMainTimer;

    // Still counting down the display time.
    bool TimerEnabled() const { return m_timerEnabled; }

    void FormCreate();
    void tmMainTimerTimer();

private:
    bool m_timerEnabled = true;
};
