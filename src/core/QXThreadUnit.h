#pragma once

#include <QDialog>
#include <QObject>
#include <QProgressBar>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QPushButton;
class QTimer;

// Which animation the progress window plays.
enum class TOptionKind { crCopy, crDelete, crFind };

// A progress bar whose maximum may be 0 (an empty bar, not Qt's busy
// indicator) and whose position is clamped into the range, as callers set
// positions past the end on their last step.
class TQXProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit TQXProgressBar(QWidget* parent = nullptr);
    void SetMax(int n);
    int Max() const { return m_max; }
    void SetPosition(int n);
    int Position() const { return value(); }

private:
    int m_max = 0;
};

// The copy, delete and find animations, painted on a timer: twenty frames
// that repeat while the window is shown.
class TProgressAnimation : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFrameCount = 20;

    explicit TProgressAnimation(QWidget* parent = nullptr);
    void SetKind(TOptionKind kind);
    TOptionKind Kind() const { return m_kind; }
    void Play();
    void Halt();
    bool Playing() const;
    int Frame() const { return m_frame; }
    // One step; the timer calls it, tests call it to see the frames change.
    void Advance();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TOptionKind m_kind = TOptionKind::crCopy;
    int m_frame = 0;
    QTimer* m_timer;
};

// The small stay-on-top window of a long operation. It is application-modal
// while shown, so the pending events the work loop processes cannot start a
// second operation or close the window the loop works on; only the stop
// button stays live.
class TThreadForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 355;
    static constexpr int kStoppableHeight = 169;
    // Without the stop button the window ends above it.
    static constexpr int kPlainHeight = 129;

    explicit TThreadForm(QWidget* parent = nullptr);

    bool StopRequested() const { return m_stop; }
    void SetStoppable(bool stoppable);
    // Bars 1 to 3.
    TQXProgressBar* Bar(int index) const;

    TProgressAnimation* Animate1;
    TQXProgressBar* ProgressBar1;
    TQXProgressBar* ProgressBar2;
    TQXProgressBar* ProgressBar3;
    QPushButton* StopButton;

    void StopButtonClick();

public slots:
    // Esc must not hide the window in the middle of the work.
    void reject() override {}

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_stop = false;
};

// Owns the progress window of a work loop that runs on the user-interface
// thread: the loop sets the bars and calls IsCancelled, which processes the
// pending events (repaint, animation, the stop button).
class TQXThread : public QObject {
    Q_OBJECT
public:
    explicit TQXThread(QObject* parent = nullptr);
    ~TQXThread() override;

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }
    TOptionKind Kind() const { return m_kind; }
    void setKind(TOptionKind kind) { m_kind = kind; }
    bool Stoppable() const { return m_stoppable; }
    void setStoppable(bool stoppable) { m_stoppable = stoppable; }
    bool Active() const { return m_active; }

    void Start();
    void Stop();

    // Open window: the bar's maximum, position 0 (the stored value is kept
    // for the next start). No window: stored for the next start.
    void SetMax1(int n);
    void SetMax2(int n);
    // Open window only; the second also reads the stop flag.
    void SetPosition1(int n);
    void SetPosition2(int n);

    // Whether each bar is visible (false without a window); reading also
    // reads the stop flag.
    bool ProgressBar1();
    bool ProgressBar2();
    bool ProgressBar3();
    // Stored for the next start and applied to an open window at once.
    void SetProgressBar1(bool show);
    void SetProgressBar2(bool show);
    void SetProgressBar3(bool show);

    // Processes all pending events, then answers whether the stop button was
    // clicked since the window was shown; false without a window.
    bool IsCancelled();
    // The stop state last read from the window.
    bool Cancelled() const { return m_cancelled; }
    // Runs in IsCancelled after the pending events, before the stop flag is
    // read: where a test presses the stop button from inside a work loop.
    // Empty in the program.
    static inline std::function<void(TQXThread&)> PollHook;

    TThreadForm* Window() const { return m_window.get(); }

private:
    bool ReadBar(int index);
    void ApplyBar(int index, bool show);
    void ReadStopFlag();

    QString m_caption;
    TOptionKind m_kind = TOptionKind::crCopy;
    bool m_stoppable = false;
    bool m_active = false;
    bool m_showBar[3] = {false, false, false};
    int m_max1 = 0;
    int m_max2 = 0;
    bool m_cancelled = false;
    bool m_cursorSet = false;
    std::unique_ptr<TThreadForm> m_window;
};
