/*
 * Decodes blob bytes into pictures, shows a text or blob field in a data-bound memo or image
 * control, and keeps one shared window that holds both controls. Each control works through a
 * TDBFieldLink, whose callbacks load the field into the control and, for the memo, write the typed
 * text back. The window is created on the first call of Instance() and deleted when the
 * application is about to quit, so its pointer must not be used after that.
 */
#include "QXDBGridMemo.h"

#include "framework/controls/JpegLoader.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

QImage PictureFromBytes(const QByteArray& bytes) {
    if (bytes.isEmpty()) return {};
    // The two bytes are the marker a JPEG stream begins with. A JPEG that cannot be decoded ends
    // as a null image instead of an exception, because the grids call this while painting.
    if (bytes.startsWith("\xFF\xD8")) {
        try {
            return JpegLoader::DecodeJpeg(bytes);
        } catch (const EJpegError&) {
            return {};
        }
    }
    return QImage::fromData(bytes);
}

// ---- TDBMemo -------------------------------------------------------------------

TDBMemo::TDBMemo(QWidget* parent) : QPlainTextEdit(parent), m_data(this) {
    setReadOnly(true);
    m_data.OnDataChange = [this] {
        const db::Field* f = m_data.Field();
        const QString t = f ? f->AsString() : QString();
        // setPlainText emits textChanged, which calls Modified(), and it also resets the cursor
        // and the undo history. Text that is already equal is therefore left alone.
        if (toPlainText() != t) setPlainText(t);
    };
    m_data.OnEditingChange = [this] { setReadOnly(!m_data.Editing()); };
    m_data.OnUpdateData = [this] {
        if (db::Field* f = m_data.Field()) f->SetAsString(toPlainText());
    };
    connect(this, &QPlainTextEdit::textChanged, this, [this] { m_data.Modified(); });
}

void TDBMemo::keyPressEvent(QKeyEvent* event) {
    // Edit() comes before the base handler: the memo is read-only until OnEditingChange clears the
    // flag, and a key handled in that state would insert nothing.
    if (!event->text().isEmpty() || event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)
        m_data.Edit();
    if (event->key() == Qt::Key_Escape) {
        m_data.Reset();
        // An ignored key event goes on to the parent widget, so Escape still reaches the dialog
        // after the text is reset.
        event->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TDBMemo::focusOutEvent(QFocusEvent* event) {
    // A text field takes any text; nothing is refused here.
    if (event->reason() != Qt::PopupFocusReason) m_data.UpdateRecord();
    QPlainTextEdit::focusOutEvent(event);
}

// ---- TDBImage ------------------------------------------------------------------

TDBImage::TDBImage(QWidget* parent) : QLabel(parent), m_data(this) {
    setAlignment(Qt::AlignCenter);
    // Without an explicit minimum the label would not shrink below the size of the pixmap it
    // holds.
    setMinimumSize(1, 1);
    m_data.OnDataChange = [this] {
        const db::Field* f = m_data.Field();
        // The unscaled picture is kept, so each resize scales from the original and quality is not
        // lost step by step.
        m_picture = f && !f->IsNull() ? PictureFromBytes(f->Value().toByteArray()) : QImage();
        ShowPicture();
    };
}

void TDBImage::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    ShowPicture();
}

void TDBImage::ShowPicture() {
    if (m_picture.isNull()) {
        clear();
        return;
    }
    // The picture keeps its proportions: 400 x 200 in a 100 x 100 label is drawn as 100 x 50.
    setPixmap(QPixmap::fromImage(m_picture.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// ---- TFormMemo -----------------------------------------------------------------

namespace {
TFormMemo* g_formMemo = nullptr;
}

TFormMemo* TFormMemo::Instance() {
    if (!g_formMemo) {
        g_formMemo = new TFormMemo;
        // Freed with the program, before the application object goes.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            delete g_formMemo;
            // Clearing the pointer keeps Instance() from handing out the deleted window.
            g_formMemo = nullptr;
        });
    }
    return g_formMemo;
}

TFormMemo::TFormMemo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      DBMemo1(new TDBMemo(this)), DBImage1(new TDBImage(this)) {
    setObjectName(QStringLiteral("FormMemo"));
    setWindowTitle(QStringLiteral("Memofield"));
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBImage1->setObjectName(QStringLiteral("DBImage1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBMemo1);
    layout->addWidget(DBImage1);
    DBImage1->hide();
    resize(461, 161);
    // The window must have its size by now, since the offset comes from its own centre. At 461 x
    // 161 that is (230, 80), so a screen centre of (959, 519) puts the corner at (729, 439).
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}
