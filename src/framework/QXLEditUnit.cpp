#include "QXLEditUnit.h"

#include "platform/CodePage.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QValidator>

#include <algorithm>

namespace {

// The bound in GBK bytes; a change that would pass it is undone.
class TCaptionBound : public QValidator {
public:
    explicit TCaptionBound(QObject* parent) : QValidator(parent) {}
    int MaxBytes = 0;
    State validate(QString& input, int&) const override {
        return MaxBytes > 0 && CodePage::GbkLength(input) > MaxBytes ? Invalid : Acceptable;
    }
};

bool Filtered(TEditTypes type) { return IsFigureKind(type) || type == etTime; }

// Runs the filter over typed text; what may be inserted.
QString FilterText(TEditTypes type, const QString& typed, const QLineEdit* edit, int& maxLength) {
    const QString text = edit->text();
    const bool fromStart = edit->hasSelectedText() && edit->selectionStart() == 0;
    QString rest = text;
    if (edit->hasSelectedText()) rest.remove(edit->selectionStart(), edit->selectedText().size());
    QString out;
    for (QChar c : typed) {
        const bool first = out.isEmpty();
        const QChar r = FilterCaptionEditKey(type, c, first ? text : rest + out, fromStart && first, maxLength);
        if (r != kRejectedKey) out += r;
    }
    return out;
}

QKeyEvent Retyped(const QKeyEvent* event, const QString& text) {
    const int key =
        text.size() == 1 && text[0].unicode() < 0x80 ? text[0].toUpper().unicode() : int(Qt::Key_unknown);
    return QKeyEvent(event->type(), key, event->modifiers(), text, event->isAutoRepeat(), ushort(text.size()));
}

bool IsPopupFocus(const QFocusEvent* event) { return event->reason() == Qt::PopupFocusReason; }

bool SelectsOnEntry(const QFocusEvent* event) {
    return event->reason() != Qt::MouseFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
}

int EntryBound(TEditTypes type, int maxLength) {
    if (type == etFloat && maxLength == 0) return 16;
    if (type == etDate) return 10;
    return maxLength;
}

}  // namespace

QChar FilterCaptionEditKey(TEditTypes type, QChar key, const QString& text, bool selectedFromStart, int& maxLength) {
    if (type != etTime) return FilterEditKey(type, key, text, selectedFromStart, maxLength);
    const bool digit = key >= QLatin1Char('0') && key <= QLatin1Char('9');
    if (digit || key == QChar(8) || key == QChar(13) || key == QLatin1Char(':')) return key;
    return kRejectedKey;
}

// ---- TQXLCustomComboEdit -------------------------------------------------------

TQXLCustomComboEdit::TQXLCustomComboEdit(QWidget* parent)
    : QLineEdit(parent), m_container(new QWidget(this)), m_label(new QLabel(m_container)),
      m_bound(new TCaptionBound(this)) {
    m_container->setObjectName(QStringLiteral("ButtonContainer"));
    m_label->setObjectName(QStringLiteral("Button"));
    m_container->resize(21, 17);
    m_label->move(0, 2);
    m_label->setFont(font());
    QPalette p = m_label->palette();
    p.setColor(QPalette::WindowText, palette().color(QPalette::Text));
    m_label->setPalette(p);
    m_label->setAutoFillBackground(true);
    connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
    setValidator(m_bound);
    resize(121, 21);
    UpdateButtonBounds();
}

void TQXLCustomComboEdit::setButtonWidth(int width) {
    if (width == m_buttonWidth) return;
    if (isVisible() && width >= this->width()) return;
    m_buttonWidth = width;
    UpdateButtonBounds();
}

void TQXLCustomComboEdit::setButtonCaption(const QString& caption) {
    m_label->move(m_label->x(), 2);
    m_label->setText(caption);
    UpdateButtonBounds();
}

QColor TQXLCustomComboEdit::ButtonColor() const { return m_label->palette().color(QPalette::Window); }

void TQXLCustomComboEdit::setButtonColor(const QColor& color) {
    QPalette p = m_label->palette();
    p.setColor(QPalette::Window, color);
    m_label->setPalette(p);
}

void TQXLCustomComboEdit::setDirectInput(bool on) {
    m_directInput = on;
    UpdateReadOnly();
}

void TQXLCustomComboEdit::setReadOnly(bool on) {
    m_readOnly = on;
    UpdateReadOnly();
}

void TQXLCustomComboEdit::UpdateReadOnly() { QLineEdit::setReadOnly(m_readOnly || !m_directInput); }

void TQXLCustomComboEdit::setMaxLength(int bytes) {
    m_maxLength = qMax(0, bytes);
    static_cast<TCaptionBound*>(m_bound)->MaxBytes = m_maxLength;
}

bool TQXLCustomComboEdit::CanAcceptValue(const QVariant&) const { return true; }

void TQXLCustomComboEdit::ApplyValue(const QVariant& value) {
    const QString t = value.toString();
    if (text() != t) setText(t);
    setModified(true);
}

void TQXLCustomComboEdit::UpdateButtonBounds() {
    const int frame = hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) : 0;
    const int w = qMax(0, m_buttonWidth);
    const QRect r(width() - w - frame, frame, w, qMax(0, height() - 2 * frame));
    m_container->setGeometry(r);
    m_label->resize(w, qMax(0, r.height() - m_label->y()));
    m_container->setVisible(w > 1);
    setTextMargins(0, 0, (w > 1 ? w : 0) + 2, 0);
}

void TQXLCustomComboEdit::DoEnter() {
    setMaxLength(EntryBound(m_editType, m_maxLength));
    m_focus.Enter(this);
}

void TQXLCustomComboEdit::DoExit() { m_focus.Exit(this); }

void TQXLCustomComboEdit::focusInEvent(QFocusEvent* event) {
    if (m_entered || IsPopupFocus(event)) {
        QLineEdit::focusInEvent(event);
        return;
    }
    m_entered = true;
    UpdateButtonBounds();
    DoEnter();
    QLineEdit::focusInEvent(event);
    if (!m_directInput)
        deselect();
    else if (m_autoSelect && SelectsOnEntry(event))
        selectAll();
}

void TQXLCustomComboEdit::focusOutEvent(QFocusEvent* event) {
    if (m_entered && !IsPopupFocus(event)) {
        m_entered = false;
        DoExit();
    }
    QLineEdit::focusOutEvent(event);
}

void TQXLCustomComboEdit::keyPressEvent(QKeyEvent* event) {
    if ((event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Paste)) &&
        (!m_directInput || !EditCanModify())) {
        event->accept();
        return;
    }
    const QString typed = event->text();
    const bool characters = !typed.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) &&
                            std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() != 0x7F; });
    if (Filtered(m_editType) && characters) {
        int bound = m_maxLength;
        const QString out = FilterText(m_editType, typed, this, bound);
        if (bound != m_maxLength) setMaxLength(bound);
        if (out != typed) {
            if (!out.isEmpty()) {
                QKeyEvent changed = Retyped(event, out);
                QLineEdit::keyPressEvent(&changed);
            }
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TQXLCustomComboEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (Filtered(m_editType) && !event->commitString().isEmpty()) {
        int bound = m_maxLength;
        const QString out = FilterText(m_editType, event->commitString(), this, bound);
        if (bound != m_maxLength) setMaxLength(bound);
        if (out != event->commitString()) {
            QInputMethodEvent changed(event->preeditString(), event->attributes());
            changed.setCommitString(out, event->replacementStart(), event->replacementLength());
            QLineEdit::inputMethodEvent(&changed);
            event->accept();
            return;
        }
    }
    QLineEdit::inputMethodEvent(event);
}

void TQXLCustomComboEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    UpdateButtonBounds();
}

// ---- TQXLDBComboEdit ---------------------------------------------------------------

TQXLDBComboEdit::TQXLDBComboEdit(QWidget* parent) : TQXLCustomComboEdit(parent), m_data(this) {
    TQXLCustomComboEdit::setReadOnly(true);
    m_data.OnDataChange = [this] {
        ShowFieldInEdit(m_data, this, [this] { return MaxLength(); }, [this](int b) { setMaxLength(b); });
    };
    m_data.OnEditingChange = [this] { TQXLCustomComboEdit::setReadOnly(!m_data.Editing()); };
    m_data.OnUpdateData = [this] {
        if (db::Field* f = m_data.Field()) f->SetAsString(text());
    };
}

void TQXLDBComboEdit::setDataField(const QString& name) {
    const db::Field* f = m_data.Field();
    if (f && f->DataType() == db::FieldType::String && f->Size() > 0 && MaxLength() == f->Size()) setMaxLength(0);
    m_data.SetDataField(name);
}

void TQXLDBComboEdit::DoEnter() {
    m_data.SetFocused(true);
    if (m_refocus)
        m_refocus = false;
    else
        m_data.Reset();
    TQXLCustomComboEdit::DoEnter();
}

void TQXLDBComboEdit::DoExit() {
    if (m_data.UpdateRecord()) {
        m_data.SetFocused(false);
        m_data.Reset();
    } else {
        m_refocus = true;
        selectAll();
        RefocusAfterRefusal(this, {});
    }
    TQXLCustomComboEdit::DoExit();
}

void TQXLDBComboEdit::keyPressEvent(QKeyEvent* event) {
    QChar c = TypedChar(event);
    if (!c.isNull() && Filtered(EditType())) {
        int bound = MaxLength();
        c = FilterCaptionEditKey(EditType(), c, text(), hasSelectedText() && selectionStart() == 0, bound);
    }
    if (DBEditKeyStep(m_data, this, event, c, DirectInput())) {
        event->accept();
        return;
    }
    TQXLCustomComboEdit::keyPressEvent(event);
}
