#include "ShowFormUnit.h"

#include "core/RunContext.h"
#include "framework/controls/QX3DLABELUnit.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

namespace {

int& SplashTime() {
    static int milliseconds = 3000;
    return milliseconds;
}

// The picture behind the texts: a deep blue sky over light rings, in the
// format of an opaque pixmap.
QImage SplashPicture(const QSize& size) {
    QImage picture(size, QImage::Format_RGB32);
    QPainter p(&picture);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(0x0f, 0x3d, 0x8c));
    sky.setColorAt(1, QColor(0xe8, 0xf0, 0xff));
    p.fillRect(picture.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 5; ++i) {
        p.setPen(QPen(QColor(255, 255, 255, 60 - i * 10), 10));
        p.drawEllipse(QPoint(size.width() - 60, size.height() - 40), 40 + i * 28, 40 + i * 28);
    }
    return picture;
}

QLabel* RedLine(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    // A palette, not a style sheet, which would bring the style-sheet
    // machinery into the start; a label paints no background of its own.
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(pal);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

void TShowForm::SetDisplayTime(int milliseconds) { SplashTime() = qMax(0, milliseconds); }
int TShowForm::DisplayTime() { return SplashTime(); }

TShowForm::TShowForm(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("ShowForm"));
    setFixedSize(370, 229);
    ImagePanel = new QFrame(this);
    ImagePanel->setObjectName(QStringLiteral("ImagePanel"));
    ImagePanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    ImagePanel->setLineWidth(2);
    ImagePanel->setGeometry(rect());
    Image2 = new QLabel(ImagePanel);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(ImagePanel->contentsRect());
    // The picture is drawn on a thread of the global pool while the texts
    // are laid out. Drawn here, its large fills would each be split over
    // that pool and waited for, which on a busy machine takes several times
    // the drawing itself; a pool thread fills in one go.
    QImage picture;
    QSemaphore drawn;
    QThreadPool::globalInstance()->start([&picture, &drawn, size = Image2->size()] {
        picture = SplashPicture(size);
        drawn.release();
    });

    TitleLabel = new TQX3DLabel(ImagePanel);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    // The type first: the label measures itself at every change.
    QFont title = TitleLabel->font();
    title.setBold(true);
    title.setPointSize(18);
    TitleLabel->setFont(title);
    TitleLabel->setCaption(QStringLiteral("dozarizi 客户服务管理系统"));
    TitleLabel->setTransparent(true);
    TitleLabel->setDrawType(dtHeavyRaised);
    // Red type: the label's own colour is its background, unseen here.
    QPalette titlePalette = TitleLabel->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::red);
    TitleLabel->setPalette(titlePalette);
    TitleLabel->setAutoSize(true);
    TitleLabel->move((width() - TitleLabel->width()) / 2, 60);

    Line1 = RedLine(QStringLiteral("客户资料、服务记录、产品销售、礼品与事务提醒"), ImagePanel);
    Line1->setGeometry(10, 130, width() - 20, 22);
    Line2 = RedLine(QStringLiteral("正在启动，请稍候……"), ImagePanel);
    Line2->setGeometry(10, 160, width() - 20, 22);

    drawn.acquire();
    Image2->setPixmap(QPixmap::fromImage(std::move(picture)));

    tmMainTimer = new QTimer(this);
    tmMainTimer->setObjectName(QStringLiteral("tmMainTimer"));
    tmMainTimer->setSingleShot(true);
    connect(tmMainTimer, &QTimer::timeout, this, &TShowForm::tmMainTimerTimer);

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    FormCreate();
}

void TShowForm::FormCreate() {
    SetTodayFromClock();
    m_timerEnabled = true;
    tmMainTimer->start(SplashTime());
}

void TShowForm::tmMainTimerTimer() {
    tmMainTimer->stop();
    m_timerEnabled = false;
}
