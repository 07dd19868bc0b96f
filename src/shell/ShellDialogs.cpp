/*
 * Shared parts for the small dialogs: key handling ahead of the focused widget, a dialog base
 * class, layout helpers and two painted pictures. In a TShellDialog a key press goes first to
 * FormKeyDown, then to the dialog's own field handler, and reaches the focused widget only if both
 * decline it. InstallKeys belongs at the end of a dialog's construction, because the key filter is
 * attached only to the child widgets that exist when it is called.
 */
#include "ShellDialogs.h"

#include "framework/controls/QXEditUnit.h"
#include "framework/search/SelectItemFormUnit.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QWidget>

namespace {

// Event filter that offers each key press to a handler and swallows it when the handler returns
// true. One object serves the form and its children.
class KeyPreview : public QObject {
public:
    KeyPreview(QObject* parent, std::function<bool(QKeyEvent*)> handler)
        : QObject(parent), m_handler(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A key that the handler declines and the focused widget ignores travels up to the parent,
        // where this filter runs again. The handler can thus see one press several times and
        // should change nothing when it returns false.
        if (event->type() == QEvent::KeyPress && m_handler(static_cast<QKeyEvent*>(event))) return true;
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(QKeyEvent*)> m_handler;
};

}  // namespace

void InstallKeyPreview(QWidget* form, std::function<bool(QKeyEvent*)> handler) {
    // The form is the filter's parent, so the filter and everything the handler captured are freed
    // with it.
    auto* preview = new KeyPreview(form, std::move(handler));
    form->installEventFilter(preview);
    // The search covers nested children too, but a widget added later gets no filter.
    for (QWidget* w : form->findChildren<QWidget*>()) w->installEventFilter(preview);
}

bool PressByFunctionKey(QKeyEvent* event, QPushButton* ok, QPushButton* close) {
    // Leaves combinations such as Alt+F4 to the system, so that one does not press the close
    // button.
    if (event->modifiers() != Qt::NoModifier) return false;
    // Another key, or a null button for F3 or F4, gives null and the key passes on unhandled.
    QPushButton* button = event->key() == Qt::Key_F3 ? ok : event->key() == Qt::Key_F4 ? close : nullptr;
    if (!button) return false;
    button->click();
    return true;
}

TShellDialog::TShellDialog(QWidget* parent, const char* name, const QString& title) : QDialog(parent) {
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(title);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
}

QPushButton* TShellDialog::AddButton(const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(true);
    return b;
}

bool TShellDialog::FormKeyDown(QKeyEvent* event) { return PressByFunctionKey(event, m_ok, m_close); }

// `fieldKeyDown` must hold a function, since calling an empty std::function throws. Its `sender`
// is the window's focus widget, which is null when nothing has the focus.
void TShellDialog::InstallKeys(QPushButton* ok, QPushButton* close,
                               std::function<bool(QObject* sender, QKeyEvent* event)> fieldKeyDown) {
    m_ok = ok;
    m_close = close;
    InstallKeyPreview(this, [this, fieldKeyDown = std::move(fieldKeyDown)](QKeyEvent* e) {
        return FormKeyDown(e) || fieldKeyDown(focusWidget(), e);
    });
}

bool TShellDialog::MoveOnEnter(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
    focusNextChild();
    return true;
}

void TShellDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CentreOnScreen(this);
    FormShow();
}

// The row has no parent yet; the caller hands it over by adding it to a layout. The leading
// stretch pushes the buttons to the right.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons) row->addWidget(b);
    return row;
}

TQXEdit* AddCaptionedEdit(QWidget* window, QGridLayout* grid, const char* name, const QString& caption) {
    auto* edit = new TQXEdit(window);
    edit->setObjectName(QString::fromLatin1(name));
    auto* label = new QLabel(caption, window);
    label->setBuddy(edit);
    // An empty grid still counts one row.
    const int row = grid->count() == 0 ? 0 : grid->rowCount();
    // The first pair goes to row 0; rowCount is then still 1, so the second pair goes to row 1 and
    // the third to row 2.
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

void KeepUpperCase(QLineEdit* edit) {
    // textEdited reports only the user's typing, not setText, so the correction below does not
    // call this handler again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text) return;
        // setText moves the cursor to the end. Typing b between A and C leaves it at 2 in "AbC";
        // without restoring it, the next letter would land after the C.
        const int cursor = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(cursor);
    });
}

QPixmap KeyPicture(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // All coordinates are on a 16-unit grid, so a size of 32 makes u = 2 and the picture scales as
    // a whole.
    const qreal u = size / 16.0;
    QPainterPath key;
    key.addEllipse(QPointF(5 * u, 5 * u), 4 * u, 4 * u);
    // Lies wholly inside the first circle, so the path's default odd-even filling leaves it open
    // as the hole in the key's head.
    key.addEllipse(QPointF(4.2 * u, 4.2 * u), 1.3 * u, 1.3 * u);
    QPainterPath shaft;
    shaft.moveTo(7.5 * u, 7.5 * u);
    shaft.lineTo(15 * u, 15 * u);
    shaft.moveTo(11.5 * u, 11.5 * u);
    shaft.lineTo(13.5 * u, 9.5 * u);
    shaft.moveTo(13.3 * u, 13.3 * u);
    shaft.lineTo(15 * u, 11.6 * u);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(218, 165, 32));
    p.drawPath(key.simplified());
    p.setPen(QPen(QColor(218, 165, 32), 1.8 * u, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(shaft);
    p.setPen(QPen(QColor(120, 85, 10), 0.6 * u));
    // Without this the outline's circle would be filled and would cover the hole.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(5 * u, 5 * u), 4 * u, 4 * u);
    return pixmap;
}

QPixmap EnrolPicture(const QSize& size) {
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(32, 78, 150));
    sky.setColorAt(1, QColor(150, 200, 240));
    p.fillRect(pixmap.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // A few office blocks against the sky.
    const int base = size.height() * 3 / 4;
    const int w = size.width();
    // Each block's top is the ground line minus its own height, so all stand on the ground. At 160
    // x 120 the base is 90 and the first block is 40 x 40 at (16, 50).
    const QRect blocks[] = {{w / 10, base - size.height() / 3, w / 4, size.height() / 3},
                            {w * 4 / 10, base - size.height() / 2, w / 4, size.height() / 2},
                            {w * 7 / 10, base - size.height() / 4, w / 5, size.height() / 4}};
    for (const QRect& b : blocks) {
        p.setBrush(QColor(230, 236, 245));
        p.drawRect(b);
        p.setBrush(QColor(90, 130, 190));
        // Windows are 6 x 7, spaced 12 across and 14 down, and one is drawn only if it ends short
        // of the block's edge. The 40 x 40 block above gets rows at y = 58 and 72 and columns at x
        // = 22, 34 and 46.
        for (int y = b.top() + 8; y + 6 < b.bottom(); y += 14)
            for (int x = b.left() + 6; x + 6 < b.right(); x += 12) p.drawRect(x, y, 6, 7);
    }
    p.fillRect(QRect(0, base, w, size.height() - base), QColor(70, 120, 70));
    return pixmap;
}
