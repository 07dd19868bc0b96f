/*
 * Shows a small modal window with up to three bars and a painted animation while a long loop runs
 * on the user-interface thread. TQXThread copies its settings into a new TThreadForm in Start and
 * destroys the form in Stop, so a null m_window tells the other methods that nothing is shown. The
 * loop keeps Qt from handling events, so repaints, animation ticks and clicks get through when it
 * calls IsCancelled. The stop button merely raises a flag; the loop has to ask for it and end by
 * itself.
 */
#include "QXThreadUnit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <numbers>

// ---- TQXProgressBar --------------------------------------------------------

TQXProgressBar::TQXProgressBar(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(false);
    SetMax(0);
}

// A negative maximum counts as 0. With 0 the range becomes 0..1 while m_max stays 0, so
// SetPosition can set nothing but 0 and the bar stays empty.
void TQXProgressBar::SetMax(int n) {
    m_max = std::max(n, 0);
    // QProgressBar reads a range of 0..0 as "busy" and animates it.
    setRange(0, std::max(m_max, 1));
    setValue(0);
}

// The clamp relies on SetMax keeping m_max at 0 or above, since std::clamp needs a lower bound
// that does not exceed the upper. With a maximum of 10, position 11 shows as 10.
void TQXProgressBar::SetPosition(int n) { setValue(std::clamp(n, 0, m_max)); }

// ---- TProgressAnimation ----------------------------------------------------

namespace {

constexpr int kFrameMs = 60;

void DrawFolder(QPainter& p, const QRectF& r) {
    p.setPen(QPen(QColor(150, 110, 20), 1));
    p.setBrush(QColor(240, 200, 80));
    QRectF tab(r.left(), r.top(), r.width() * 0.4, r.height() * 0.2);
    p.drawRoundedRect(tab, 2, 2);
    p.setBrush(QColor(250, 215, 100));
    p.drawRect(QRectF(r.left(), r.top() + r.height() * 0.15, r.width(), r.height() * 0.85));
}

void DrawSheet(QPainter& p, const QPointF& centre, double scale) {
    const double w = 14 * scale, h = 18 * scale;
    QRectF r(centre.x() - w / 2, centre.y() - h / 2, w, h);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setPen(QPen(QColor(90, 120, 200), 1));
    for (int i = 1; i <= 3; ++i) {
        const double y = r.top() + i * h / 4.5;
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
    }
}

void DrawBin(QPainter& p, const QRectF& r) {
    p.setPen(QPen(QColor(70, 70, 70), 1));
    p.setBrush(QColor(170, 175, 180));
    QPainterPath body;
    body.moveTo(r.left() + 3, r.top() + 6);
    body.lineTo(r.right() - 3, r.top() + 6);
    body.lineTo(r.right() - 6, r.bottom());
    body.lineTo(r.left() + 6, r.bottom());
    body.closeSubpath();
    p.drawPath(body);
    p.drawRect(QRectF(r.left(), r.top() + 2, r.width(), 4));
    for (int i = 1; i <= 3; ++i) {
        const double x = r.left() + i * r.width() / 4;
        p.drawLine(QPointF(x, r.top() + 10), QPointF(x, r.bottom() - 4));
    }
}

void DrawMagnifier(QPainter& p, const QPointF& centre) {
    p.setPen(QPen(QColor(60, 60, 60), 3));
    p.drawLine(centre + QPointF(7, 7), centre + QPointF(15, 15));
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.setBrush(QColor(200, 230, 255, 160));
    p.drawEllipse(centre, 9, 9);
}

}  // namespace

TProgressAnimation::TProgressAnimation(QWidget* parent) : QWidget(parent), m_timer(new QTimer(this)) {
    m_timer->setInterval(kFrameMs);
    connect(m_timer, &QTimer::timeout, this, &TProgressAnimation::Advance);
}

void TProgressAnimation::SetKind(TOptionKind kind) {
    m_kind = kind;
    m_frame = 0;
    update();
}

void TProgressAnimation::Play() { m_timer->start(); }

void TProgressAnimation::Halt() { m_timer->stop(); }

bool TProgressAnimation::Playing() const { return m_timer->isActive(); }

void TProgressAnimation::Advance() {
    m_frame = (m_frame + 1) % kFrameCount;
    update();
}

void TProgressAnimation::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width(), h = height();
    // Dividing by kFrameCount - 1 lets the last frame reach the end: frame 0 gives t = 0 and frame
    // 19 gives t = 1.
    const double t = double(m_frame) / (kFrameCount - 1);
    const QRectF leftBox(20, h * 0.25, 40, h * 0.65);
    const QRectF rightBox(w - 60, h * 0.25, 40, h * 0.65);

    switch (m_kind) {
    case TOptionKind::crCopy:
    case TOptionKind::crDelete: {
        DrawFolder(p, leftBox);
        if (m_kind == TOptionKind::crCopy)
            DrawFolder(p, rightBox);
        else
            DrawBin(p, rightBox);
        // The sheet flies on an arc from one box to the other; into the bin
        // it shrinks away.
        const double x0 = leftBox.center().x(), x1 = rightBox.center().x();
        const double x = x0 + (x1 - x0) * t;
        // The sine is 0 at both ends and 1 halfway, so the sheet starts and lands at 0.55 of the
        // height and peaks at 0.15 for t = 0.5.
        const double y = h * 0.55 - std::sin(t * std::numbers::pi) * h * 0.4;
        // For a delete the scale falls in the last fifth, from 1.0 at t = 0.8 through 0.6 at 0.9
        // to 0.2 at t = 1.
        const double scale = m_kind == TOptionKind::crDelete && t > 0.8 ? 1.0 - (t - 0.8) * 4 : 1.0;
        if (scale > 0.05) DrawSheet(p, QPointF(x, y), scale);
        break;
    }
    case TOptionKind::crFind: {
        DrawFolder(p, QRectF(w / 2 - 30, h * 0.2, 60, h * 0.7));
        // The glass sweeps over the folder and back.
        const double angle = t * 2 * std::numbers::pi;
        // t = 0 and t = 1 give the same point, so the animation repeats without a jump; the glass
        // is 45 pixels to the right at t = 0.25.
        DrawMagnifier(p, QPointF(w / 2 + std::sin(angle) * 45, h * 0.45 + std::cos(angle) * 6));
        break;
    }
    }
}

// ---- TThreadForm -----------------------------------------------------------

TThreadForm::TThreadForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("ThreadForm"));
    setWindowTitle(QStringLiteral("提示窗口"));
    setFont(QFont(QStringLiteral("宋体"), 9));
    setAutoFillBackground(true);
    setPalette(QApplication::palette());
    setWindowModality(Qt::ApplicationModal);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setGeometry(0, 0, kClientWidth, kPlainHeight);

    Animate1 = new TProgressAnimation(panel);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    Animate1->setGeometry(8, 12, 337, 45);

    const struct { TQXProgressBar** bar; const char* name; int top; } bars[] = {
        {&ProgressBar3, "ProgressBar3", 66},
        {&ProgressBar2, "ProgressBar2", 86},
        {&ProgressBar1, "ProgressBar1", 106},
    };
    for (const auto& b : bars) {
        *b.bar = new TQXProgressBar(panel);
        (*b.bar)->setObjectName(QString::fromLatin1(b.name));
        (*b.bar)->setGeometry(8, b.top, 337, 18);
        (*b.bar)->hide();
    }

    StopButton = new QPushButton(QStringLiteral("停止"), this);
    StopButton->setObjectName(QStringLiteral("StopButton"));
    StopButton->setGeometry(139, 129, 76, 27);
    StopButton->setCursor(Qt::PointingHandCursor);
    StopButton->setAutoDefault(false);
    connect(StopButton, &QPushButton::clicked, this, &TThreadForm::StopButtonClick);

    SetStoppable(true);
}

void TThreadForm::SetStoppable(bool stoppable) {
    StopButton->setHidden(!stoppable);
    setFixedSize(kClientWidth, stoppable ? kStoppableHeight : kPlainHeight);
}

// ReadBar, ApplyBar and Start use the result without a null test, so their index has to be 1 to 3.
TQXProgressBar* TThreadForm::Bar(int index) const {
    switch (index) {
    case 1: return ProgressBar1;
    case 2: return ProgressBar2;
    case 3: return ProgressBar3;
    default: return nullptr;
    }
}

void TThreadForm::StopButtonClick() { m_stop = true; }

// Clearing the flag on each showing keeps an earlier click from cancelling the next operation.
void TThreadForm::showEvent(QShowEvent* event) {
    m_stop = false;
    QDialog::showEvent(event);
}

void TThreadForm::closeEvent(QCloseEvent* event) {
    // The owner closes the window through TQXThread::Stop; the user cannot.
    if (event->spontaneous())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

// ---- TQXThread -------------------------------------------------------------

TQXThread::TQXThread(QObject* parent) : QObject(parent) {}

// Covers a loop left early, by return or exception: the window goes and the override cursor is
// taken back. After an explicit Stop it changes nothing.
TQXThread::~TQXThread() { Stop(); }

// A second call while active is ignored, so the open window and its bars are kept. The caption,
// kind and stoppable state are copied here once; a later change waits for the next start.
void TQXThread::Start() {
    if (m_active) return;
    m_window = std::make_unique<TThreadForm>();
    for (int i = 1; i <= 3; ++i) m_window->Bar(i)->setHidden(!m_showBar[i - 1]);
    m_window->ProgressBar1->SetMax(m_max1);
    m_window->ProgressBar2->SetMax(m_max2);
    m_window->ProgressBar3->SetMax(0);
    m_window->setWindowTitle(m_caption);
    m_window->SetStoppable(m_stoppable);

    m_window->Animate1->SetKind(m_kind);
    m_window->Animate1->Play();
    m_window->setCursor(Qt::ArrowCursor);
    // Shown before any pending event is processed: from here on the window is
    // modal, so a queued click cannot start the same operation again.
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    m_cancelled = false;
    m_active = true;
    // Qt keeps override cursors on a stack. m_cursorSet records that this object pushed one, so
    // Stop pops just that one and a cursor set earlier by the caller stays.
    if (!m_cursorSet) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursorSet = true;
    }
    // Gives the window a chance to be painted before the loop takes over the thread. A handler run
    // here may call Stop, so code added after this line must not count on m_window.
    QCoreApplication::processEvents();
}

// May be called repeatedly or without a start. m_cancelled is left alone, so Cancelled() still
// gives the last state read once the window is gone.
void TQXThread::Stop() {
    if (m_window) {
        m_window->Animate1->Halt();
        m_window->hide();
        m_window.reset();
    }
    m_active = false;
    if (m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
}

void TQXThread::SetMax1(int n) {
    if (m_window)
        m_window->ProgressBar1->SetMax(n);
    else
        m_max1 = n;
}

void TQXThread::SetMax2(int n) {
    if (m_window)
        m_window->ProgressBar2->SetMax(n);
    else
        m_max2 = n;
}

void TQXThread::SetPosition1(int n) {
    if (m_window) m_window->ProgressBar1->SetPosition(n);
}

// No events are processed here, so a click still waiting in the queue is noticed only after
// something like IsCancelled has delivered it.
void TQXThread::SetPosition2(int n) {
    if (!m_window) return;
    m_window->ProgressBar2->SetPosition(n);
    ReadStopFlag();
}

bool TQXThread::ReadBar(int index) {
    if (!m_window) return false;
    ReadStopFlag();
    // isHidden tells the bar's own state; isVisible would also depend on the window being shown.
    return !m_window->Bar(index)->isHidden();
}

void TQXThread::ApplyBar(int index, bool show) {
    m_showBar[index - 1] = show;
    if (m_window) m_window->Bar(index)->setHidden(!show);
}

bool TQXThread::ProgressBar1() { return ReadBar(1); }
bool TQXThread::ProgressBar2() { return ReadBar(2); }
bool TQXThread::ProgressBar3() { return ReadBar(3); }
void TQXThread::SetProgressBar1(bool show) { ApplyBar(1, show); }
void TQXThread::SetProgressBar2(bool show) { ApplyBar(2, show); }
void TQXThread::SetProgressBar3(bool show) { ApplyBar(3, show); }

void TQXThread::ReadStopFlag() {
    if (m_window) m_cancelled = m_window->StopRequested();
}

// m_window is tested again after each step that runs outside code, since Stop may have destroyed
// the form. The answer is then false, even if an earlier read had found a click.
bool TQXThread::IsCancelled() {
    if (!m_window) return false;
    QCoreApplication::processEvents();
    // An event handler may have stopped the operation meanwhile.
    if (!m_window) return false;
    if (PollHook) PollHook(*this);
    if (!m_window) return false;
    ReadStopFlag();
    return m_cancelled;
}
