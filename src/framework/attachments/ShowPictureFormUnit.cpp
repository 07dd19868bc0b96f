/*
 * Shows a single picture in a modal window, scaled down to fit and movable with the mouse.
 * LoadPicture decodes the file and keeps the decoded size in m_pictureSize; showing the window
 * then runs FormShow, which places Image1 where FitPictureRect says. The empty Label1 lies over
 * the picture and takes the mouse, and eventFilter hands its events to the Label1Mouse methods. A
 * resize of Panel1 fits the picture again until a press on it sets m_moved.
 */
#include "ShowPictureFormUnit.h"

#include "framework/controls/JpegLoader.h"

#include "core/QXFun.h"

#include <QFileInfo>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Half-way values go to the even neighbour (the default rounding mode).
int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

// Fits the width first, then the height, each step scaling the other side to keep the proportions.
// A 2000x1000 picture in a 1000x630 panel becomes 1000x500, which is within the 600 pixels of
// usable height, and lands at (0, 50).
QRect FitPictureRect(const QSize& picture, const QSize& panel) {
    int w = picture.width(), h = picture.height();
    const int P = panel.width(), Q = panel.height();
    if (w > 0 && h > 0 && (P < w || Q - 30 < h)) {
        // This test starts 30 pixels early, so a picture slightly narrower than the panel can be
        // widened here, but only when it is too tall, and the height step then shrinks it. In a
        // 1000x630 panel, 980x700 becomes 1000x714 and then 840x600.
        if (P - 30 < w && P != 0) {
            const int h2 = RoundEven(double(P) / w * h);
            // A very flat picture can round to no height: 5000x1 in a 1000 wide panel gives 0.2,
            // so 0. It then keeps its size instead of vanishing.
            if (h2 != 0) {
                w = P;
                h = h2;
            }
        }
        if (Q - 30 < h) {
            const int w2 = RoundEven(double(Q - 30) / h * w);
            // A panel not taller than the kept 30 pixels leaves no room;
            // the picture keeps its width rather than getting a negative one.
            if (w2 > 0 && Q > 30) {
                w = w2;
                h = Q - 30;
            }
        }
    }
    const int left = P - w > 0 ? RoundEven((P - w) / 2.0) : 0;
    // The kept 30 pixels end up below the picture: one that fills the usable height starts at 0, a
    // shorter one is centred in the height above them.
    const int top = Q - h > 30 ? RoundEven((Q - h - 30) / 2.0) : 0;
    return QRect(left, top, w, h);
}

TShowPictureForm::TShowPictureForm(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("ShowPictureForm"));
    setWindowTitle(QStringLiteral("图片浏览"));
    // The size it gets maximised to, for platforms that maximise late or
    // not at all.
    if (const QScreen* s = screen()) setGeometry(s->availableGeometry());
    setWindowState(Qt::WindowMaximized);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setAutoFillBackground(true);
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(white);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel1);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The pixmap stretches to the label's geometry, so fitting only has to set a rectangle and
    // never rescales the pixmap itself.
    Image1->setScaledContents(true);
    Image1->hide();

    Label1 = new QLabel(Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setMouseTracking(true);
    // Label1 has to stay above Image1, or presses on the picture would not reach the filter that
    // handles dragging.
    Label1->raise();

    Label1->installEventFilter(this);
    Panel1->installEventFilter(this);
}

bool TShowPictureForm::LoadPicture(const QString& path, const QString& name) {
    const QString ext = QFileInfo(name).suffix().toUpper();
    Image1->hide();
    Image1->clear();
    // Reset before decoding, so a failed load or an unhandled extension leaves an empty size, on
    // which FitPicture does nothing.
    m_pictureSize = QSize();
    QImage image;
    if (ext == QLatin1String("BMP") || ext == QLatin1String("PNG")) {
        QImageReader reader(path, ext.toLower().toLatin1());
        image = reader.read();
    } else if (ext == QLatin1String("JPG") || ext == QLatin1String("JPEG")) {
        // Large photographs are shrunk while decoding, never below the size
        // the maximised window can show.
        const QScreen* s = screen();
        try {
            image = JpegLoader::LoadJpegFile(path, s ? s->availableSize() : QSize());
        } catch (const EJpegError&) {
            // A decoding error becomes a null image, so both decoders share the failure exit
            // below.
            image = QImage();
        }
    } else {
        return true;
    }
    if (image.isNull()) {
        QXFun::ShowPrompt(QStringLiteral("图形文件装载过程发生错误"));
        return false;
    }
    Image1->setPixmap(QPixmap::fromImage(image));
    // The size as decoded, which for a shrunken JPEG is less than the file's own. Each fit starts
    // from it, so repeated resizes do not add up rounding errors.
    m_pictureSize = image.size();
    Image1->resize(m_pictureSize);
    Image1->show();
    return true;
}

void TShowPictureForm::FormShow() {
    raise();
    activateWindow();
    FitPicture();
}

void TShowPictureForm::FitPicture() {
    if (m_pictureSize.isEmpty()) return;
    Image1->setGeometry(FitPictureRect(m_pictureSize, Panel1->size()));
}

bool TShowPictureForm::OverPicture(const QPoint& pos) const {
    // isHidden tells whether the label itself was hidden, which is its state while no picture is
    // loaded.
    if (Image1->isHidden()) return false;
    const QRect r = Image1->geometry();
    return pos.x() >= r.left() && pos.x() <= r.left() + r.width() && pos.y() >= r.top() &&
           pos.y() <= r.top() + r.height();
}

void TShowPictureForm::Label1MouseDown(Qt::MouseButton button, const QPoint& pos) {
    if (button != Qt::LeftButton || !OverPicture(pos)) return;
    m_dragging = true;
    // Set by the press itself, so even a click without movement ends the refitting on resize.
    m_moved = true;
    m_dragStart = pos;
    m_pictureStart = Image1->pos();
}

void TShowPictureForm::Label1MouseMove(const QPoint& pos) {
    Label1->setCursor(OverPicture(pos) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The offset is taken from the press and not from the last move, so it cannot drift. A picture
    // at (50, 50) pressed at (200, 100) and dragged to (230, 90) goes to (80, 40).
    if (m_dragging) Image1->move(pos + m_pictureStart - m_dragStart);
}

// Releasing any button ends the drag, not just the left one.
void TShowPictureForm::Label1MouseUp(Qt::MouseButton, const QPoint&) { m_dragging = false; }

void TShowPictureForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

bool TShowPictureForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label1) {
        // The label covers the panel at its origin, so its coordinates are
        // the panel's.
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            Label1MouseDown(e->button(), e->position().toPoint());
            return true;
        }
        case QEvent::MouseMove:
            Label1MouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
            return true;
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            Label1MouseUp(e->button(), e->position().toPoint());
            return true;
        }
        default:
            break;
        }
    } else if (watched == Panel1 && event->type() == QEvent::Resize) {
        // Label1 is in no layout, so this is what keeps it covering the whole panel.
        Label1->setGeometry(Panel1->rect());
        // The window manager may maximise the window only after it is shown.
        if (isVisible() && !m_moved) FitPicture();
    }
    return QDialog::eventFilter(watched, event);
}

bool LoadPictureFile(const QString& caption, const QString& path, const QString& name) {
    TShowPictureForm viewer;
    viewer.setWindowTitle(caption);
    // The type and decoding are settled before the window is shown, so a failure returns without
    // it ever appearing.
    if (!viewer.LoadPicture(path, name)) {
        QXFun::ShowPrompt(QStringLiteral("图片文件打开错误"));
        return false;
    }
    QXFun::ForceFocus(&viewer);
    viewer.exec();
    return true;
}
