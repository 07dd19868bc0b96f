#include "QXEditUnit.h"

#include "ImesFormUnit.h"

#include "core/AppExceptionUnit.h"
#include "core/RunContext.h"
#include "platform/CodePage.h"

#include <QApplication>
#include <QBitmap>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QValidator>
#include <QWheelEvent>

bool IsFigureKind(TEditTypes type) { return type == etInteger || type == etFloat || type == etDate; }

QChar FilterEditKey(TEditTypes type, QChar key, const QString& text, bool selectedFromStart, int& maxLength) {
    const QChar minus = QLatin1Char('-');
    const bool digit = key >= QLatin1Char('0') && key <= QLatin1Char('9');
    const bool always = digit || key == QChar(8) || key == QChar(13);
    switch (type) {
    case etInteger:
        if (selectedFromStart) return key;
        // Room for a sign and ten digits.
        if ((text.contains(minus) || key == minus) && maxLength == 0) maxLength = 11;
        if (!always && key != minus) return kRejectedKey;
        if (key == minus && text.contains(minus)) return kRejectedKey;
        return key;
    case etFloat:
        if (selectedFromStart) return key;
        if (!always && key != minus && key != QLatin1Char(',') && key != QLatin1Char('.')) return kRejectedKey;
        if (key == minus && text.contains(minus)) return kRejectedKey;
        if (key == QLatin1Char(',') || key == QLatin1Char('.')) {
            if (text.contains(QLatin1Char(','))) return kRejectedKey;
            if (!text.contains(QLatin1Char('.'))) return QLatin1Char('.');
            return kRejectedKey;
        }
        return key;
    case etDate:
        if (always || key == minus || key == QLatin1Char('/')) return key;
        return kRejectedKey;
    case etString:
    case etTime:
    case etPhone:
        break;
    }
    return key;
}

QImage EllipsisGlyph(int buttonWidth) {
    const int w = qMax(1, buttonWidth - 6);
    QImage img(w, 4, QImage::Format_Mono);
    img.setColor(0, qRgb(255, 255, 255));
    img.setColor(1, qRgb(0, 0, 0));
    img.fill(0);
    const int gap = qBound(1, (w - 6) / 2, 3);
    const int first = (w - 6 - 2 * gap) / 2;
    for (int x0 : {first, first + gap + 2, first + 2 * gap + 4})
        for (int dx = 0; dx < 2; ++dx)
            for (int dy = 0; dy < 2; ++dy)
                if (x0 + dx >= 0 && x0 + dx < w) img.setPixel(x0 + dx, 1 + dy, 1);
    return img;
}

QColor ControlColor(const QWidget* control) { return control->palette().color(QPalette::Base); }

void SetControlColor(QWidget* control, const QColor& color) {
    QPalette p = control->palette();
    p.setColor(QPalette::Base, color);
    // A drop-down list paints its face with the button role.
    if (qobject_cast<QComboBox*>(control)) p.setColor(QPalette::Button, color);
    control->setPalette(p);
}

void SwitchControlColors(QWidget* control, TFocusColour& focus, const QColor& color, const QColor& focusColor) {
    SetControlColor(control, color);
    focus.SetSaved(color);
    focus.ColorOnFocus = focusColor;
}

void TFocusColour::Enter(QWidget* control) {
    m_painted = FocusColorChange;
    if (!m_painted) return;
    m_saved = ControlColor(control);
    SetControlColor(control, ColorOnFocus);
}

void TFocusColour::Exit(QWidget* control) {
    if (m_painted) SetControlColor(control, m_saved);
    m_painted = false;
}

namespace {

// The bound of an edit in GBK bytes; a change that would pass it is undone
// by the line edit, typed or pasted alike.
class TGbkBound : public QValidator {
public:
    explicit TGbkBound(QObject* parent) : QValidator(parent) {}
    int MaxBytes = 0;
    State validate(QString& input, int&) const override {
        return MaxBytes > 0 && CodePage::GbkLength(input) > MaxBytes ? Invalid : Acceptable;
    }
};

bool IsPopupFocus(const QFocusEvent* event) { return event->reason() == Qt::PopupFocusReason; }

// Characters typed without Ctrl or Meta: what the key filter looks at. Enter,
// backspace and Esc pass unfiltered, so the base control and the form see them.
bool TypesCharacters(const QKeyEvent* event) {
    const QString t = event->text();
    if (t.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) return false;
    for (QChar c : t)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    return true;
}

// Runs the filter over typed text; answers what may be inserted. After the
// first accepted character the selection is gone.
QString FilterTyped(TEditKeyFilter filter, TEditTypes type, const QString& typed, const QLineEdit* edit,
                    int& maxLength) {
    const QString text = edit->text();
    const bool fromStart = edit->hasSelectedText() && edit->selectionStart() == 0;
    QString rest = text;
    if (edit->hasSelectedText()) rest.remove(edit->selectionStart(), edit->selectedText().size());
    QString out;
    for (QChar c : typed) {
        const bool first = out.isEmpty();
        const QChar r = filter(type, c, first ? text : rest + out, fromStart && first, maxLength);
        if (r != kRejectedKey) out += r;
    }
    return out;
}

// A key event carrying other text; printable ASCII has its own key code.
QKeyEvent Retyped(const QKeyEvent* event, const QString& text) {
    int key = text.size() == 1 && text[0].unicode() < 0x80 ? text[0].toUpper().unicode() : int(Qt::Key_unknown);
    return QKeyEvent(event->type(), key, event->modifiers(), text, event->isAutoRepeat(), ushort(text.size()));
}

// Text fields take the input method; figure fields name none.
void ApplyImeRule(QWidget* control, TEditTypes type, bool readOnly, QLineEdit::EchoMode echo) {
    control->setAttribute(Qt::WA_InputMethodEnabled, !IsFigureKind(type) && !readOnly);
    Qt::InputMethodHints hints = Qt::ImhNone;
    if (type == etInteger || type == etFloat)
        hints = Qt::ImhFormattedNumbersOnly;
    else if (type == etDate)
        hints = Qt::ImhPreferNumbers | Qt::ImhDate;
    // A password field keeps its text away from the input method's memory.
    if (echo != QLineEdit::Normal)
        hints |= Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText;
    control->setInputMethodHints(hints);
    if (control->hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
}

}  // namespace

bool FilterKeyEvent(TEditKeyFilter filter, TEditTypes type, QKeyEvent* event, const QLineEdit* edit, int maxLength,
                    const std::function<void(int)>& setBound, const std::function<void(QKeyEvent*)>& forward) {
    if (!edit || !TypesCharacters(event)) return false;
    int bound = maxLength;
    const QString out = FilterTyped(filter, type, event->text(), edit, bound);
    if (bound != maxLength) setBound(bound);
    if (out == event->text()) return false;
    if (!out.isEmpty()) {
        QKeyEvent changed = Retyped(event, out);
        forward(&changed);
    }
    event->accept();
    return true;
}

bool FilterCommit(TEditKeyFilter filter, TEditTypes type, QInputMethodEvent* event, const QLineEdit* edit,
                  int maxLength, const std::function<void(int)>& setBound,
                  const std::function<void(QInputMethodEvent*)>& forward) {
    if (!edit || event->commitString().isEmpty()) return false;
    int bound = maxLength;
    const QString out = FilterTyped(filter, type, event->commitString(), edit, bound);
    if (bound != maxLength) setBound(bound);
    if (out == event->commitString()) return false;
    QInputMethodEvent changed(event->preeditString(), event->attributes());
    changed.setCommitString(out, event->replacementStart(), event->replacementLength());
    forward(&changed);
    event->accept();
    return true;
}

QValidator* NewGbkBound(QObject* parent) { return new TGbkBound(parent); }

void SetGbkBound(QValidator* bound, int bytes) { static_cast<TGbkBound*>(bound)->MaxBytes = bytes; }

int EntryBound(TEditTypes type, int maxLength) {
    if (type == etFloat && maxLength == 0) return 16;
    if (type == etDate) return 10;
    return maxLength;
}

bool SelectsOnEntry(const QFocusEvent* event) {
    return event->reason() != Qt::MouseFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
}

bool TEntryState::Enters(const QFocusEvent* event) {
    if (m_entered || IsPopupFocus(event)) return false;
    m_entered = true;
    return true;
}

bool TEntryState::Leaves(const QFocusEvent* event) {
    if (!m_entered || IsPopupFocus(event)) return false;
    m_entered = false;
    return true;
}

// ---- TQXEdit ---------------------------------------------------------------

TQXEdit::TQXEdit(QWidget* parent) : QLineEdit(parent), m_bound(new TGbkBound(this)) {
    setValidator(m_bound);
    setImeName(QString());
    ApplyImeRule(this, m_editType, isReadOnly(), echoMode());
}

void TQXEdit::setEditType(TEditTypes type) {
    m_editType = type;
    ApplyImeRule(this, m_editType, isReadOnly(), echoMode());
}

void TQXEdit::setMaxLength(int bytes) {
    m_maxLength = qMax(0, bytes);
    SetGbkBound(m_bound, m_maxLength);
}

void TQXEdit::focusInEvent(QFocusEvent* event) {
    if (!m_entry.Enters(event)) {
        QLineEdit::focusInEvent(event);
        return;
    }
    setMaxLength(EntryBound(m_editType, m_maxLength));
    m_focus.Enter(this);
    setImeName(IsFigureKind(m_editType) ? QString() : RunContext.ImeName);
    ApplyImeRule(this, m_editType, isReadOnly(), echoMode());
    QLineEdit::focusInEvent(event);
    if (m_autoSelect && SelectsOnEntry(event)) selectAll();
}

void TQXEdit::focusOutEvent(QFocusEvent* event) {
    if (m_entry.Leaves(event)) {
        m_focus.Exit(this);
        if (!IsFigureKind(m_editType)) RecordActiveImeName();
    }
    QLineEdit::focusOutEvent(event);
}

void TQXEdit::keyPressEvent(QKeyEvent* event) {
    if (FilterKeyEvent(FilterEditKey, m_editType, event, this, m_maxLength, [this](int b) { setMaxLength(b); },
                       [this](QKeyEvent* e) { QLineEdit::keyPressEvent(e); }))
        return;
    QLineEdit::keyPressEvent(event);
}

void TQXEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (FilterCommit(FilterEditKey, m_editType, event, this, m_maxLength, [this](int b) { setMaxLength(b); },
                     [this](QInputMethodEvent* e) { QLineEdit::inputMethodEvent(e); }))
        return;
    QLineEdit::inputMethodEvent(event);
}

void TQXEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    // The line edit turns its input method back on when it becomes writable.
    if (event->type() == QEvent::ReadOnlyChange) ApplyImeRule(this, m_editType, isReadOnly(), echoMode());
}

// ---- TQXMEdit ----------------------------------------------------------------

TQXMEdit::TQXMEdit(QWidget* parent) : QLineEdit(parent) {}

void TQXMEdit::focusInEvent(QFocusEvent* event) {
    if (!m_entry.Enters(event)) {
        QLineEdit::focusInEvent(event);
        return;
    }
    m_focus.Enter(this);
    m_imeName = RunContext.ImeName;
    QLineEdit::focusInEvent(event);
    if (m_autoSelect && SelectsOnEntry(event)) selectAll();
}

void TQXMEdit::focusOutEvent(QFocusEvent* event) {
    if (m_entry.Leaves(event)) {
        m_focus.Exit(this);
        RecordActiveImeName();
    }
    QLineEdit::focusOutEvent(event);
}

// ---- TQXComboBox -----------------------------------------------------------

TQXComboBox::TQXComboBox(QWidget* parent) : QComboBox(parent), m_bound(new TGbkBound(this)) {
    setEditable(true);
    AttachBound();
    ApplyInputMethodRule();
}

void TQXComboBox::setEditType(TEditTypes type) {
    m_editType = type;
    ApplyInputMethodRule();
}

void TQXComboBox::setMaxLength(int bytes) {
    m_maxLength = qMax(0, bytes);
    SetGbkBound(m_bound, m_maxLength);
    AttachBound();
}

void TQXComboBox::AttachBound() {
    if (lineEdit() && lineEdit()->validator() != m_bound) lineEdit()->setValidator(m_bound);
}

void TQXComboBox::ApplyInputMethodRule() {
    ApplyImeRule(this, m_editType, false, QLineEdit::Normal);
    if (lineEdit()) ApplyImeRule(lineEdit(), m_editType, lineEdit()->isReadOnly(), lineEdit()->echoMode());
}

void TQXComboBox::focusInEvent(QFocusEvent* event) {
    if (!m_entry.Enters(event)) {
        QComboBox::focusInEvent(event);
        return;
    }
    setMaxLength(EntryBound(m_editType, m_maxLength));
    m_focus.Enter(this);
    setImeName(IsFigureKind(m_editType) ? QString() : RunContext.ImeName);
    ApplyInputMethodRule();
    QComboBox::focusInEvent(event);
}

void TQXComboBox::focusOutEvent(QFocusEvent* event) {
    if (m_entry.Leaves(event)) {
        m_focus.Exit(this);
        if (!IsFigureKind(m_editType)) RecordActiveImeName();
    }
    QComboBox::focusOutEvent(event);
}

void TQXComboBox::keyPressEvent(QKeyEvent* event) {
    AttachBound();
    if (FilterKeyEvent(FilterEditKey, m_editType, event, lineEdit(), m_maxLength, [this](int b) { setMaxLength(b); },
                       [this](QKeyEvent* e) { QComboBox::keyPressEvent(e); }))
        return;
    QComboBox::keyPressEvent(event);
}

void TQXComboBox::inputMethodEvent(QInputMethodEvent* event) {
    AttachBound();
    if (FilterCommit(FilterEditKey, m_editType, event, lineEdit(), m_maxLength, [this](int b) { setMaxLength(b); },
                     [this](QInputMethodEvent* e) { QComboBox::inputMethodEvent(e); }))
        return;
    QComboBox::inputMethodEvent(event);
}

// ---- TQXListBox --------------------------------------------------------------

TQXListBox::TQXListBox(QWidget* parent) : QListWidget(parent) {}

void TQXListBox::focusInEvent(QFocusEvent* event) {
    if (m_entry.Enters(event)) {
        m_focus.Enter(this);
    }
    QListWidget::focusInEvent(event);
}

void TQXListBox::focusOutEvent(QFocusEvent* event) {
    if (m_entry.Leaves(event)) {
        m_focus.Exit(this);
        RecordActiveImeName();
    }
    QListWidget::focusOutEvent(event);
}

// ---- TEditButton -------------------------------------------------------------

TEditButton::TEditButton(QWidget* parent) : QToolButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void TEditButton::paintEvent(QPaintEvent* event) {
    QToolButton::paintEvent(event);
    QPainter p(this);
    p.setPen(palette().color(QPalette::Button));
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(1, 1, 1, height() - 2);
}

// ---- TQXCustomComboEdit ------------------------------------------------------

TQXCustomComboEdit::TQXCustomComboEdit(QWidget* parent)
    : QLineEdit(parent),
      m_container(new QWidget(this)),
      m_button(new TEditButton(m_container)),
      m_clickKey(QKeyCombination(Qt::AltModifier, Qt::Key_Down)),
      m_bound(new TGbkBound(this)) {
    m_container->setObjectName(QStringLiteral("ButtonContainer"));
    m_button->setObjectName(QStringLiteral("Button"));
    m_container->resize(21, 17);
    m_button->resize(21, 17);
    m_savedButtonWidth = m_button->width();
    m_buttonWidth = m_savedButtonWidth;
    connect(m_button, &QToolButton::clicked, this, [this] { ButtonClick(); });
    connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
    setValidator(m_bound);
    setImeName(QString());
    setMinimumHeight(MinimumEditHeight());
    resize(121, qMax(21, MinimumEditHeight()));
    ApplyInputMethodRule();
    UpdateButtonBounds();
}

TQXCustomComboEdit::~TQXCustomComboEdit() { disconnect(m_button, nullptr, this, nullptr); }

QString TQXCustomComboEdit::ButtonCaption() const { return m_button->text(); }
void TQXCustomComboEdit::setButtonCaption(const QString& caption) { m_button->setText(caption); }
QString TQXCustomComboEdit::ButtonHint() const { return m_button->toolTip(); }
void TQXCustomComboEdit::setButtonHint(const QString& hint) { m_button->setToolTip(hint); }

void TQXCustomComboEdit::setButtonWidth(int width) {
    if (width == m_buttonWidth) return;
    // A shown control keeps its edit area: the button may not cover it all.
    if (isVisible() && width >= this->width()) return;
    m_buttonWidth = width;
    BuildGlyph();
    UpdateButtonBounds();
}

void TQXCustomComboEdit::setGlyph(const QPixmap& glyph) {
    m_glyph = glyph;
    m_glyphKind = gkCustom;
    BuildGlyph();
}

int TQXCustomComboEdit::NumGlyphs() const {
    switch (m_glyphKind) {
    case gkDropDown:
    case gkEllipsis: return 1;
    case gkDefault: return m_defaultNumGlyphs;
    case gkCustom: break;
    }
    return m_numGlyphs;
}

void TQXCustomComboEdit::setNumGlyphs(int count) {
    m_numGlyphs = qBound(1, count, 4);
    BuildGlyph();
}

void TQXCustomComboEdit::setGlyphKind(TGlyphKind kind) {
    m_glyphKind = kind;
    BuildGlyph();
    if (kind == gkDefault) {
        const QPixmap p = GetDefaultGlyph();
        if (!p.isNull()) setButtonWidth(qMax(p.width() / m_defaultNumGlyphs + 6, m_buttonWidth));
    } else if (kind == gkDropDown) {
        setButtonWidth(style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    }
}

void TQXCustomComboEdit::BuildGlyph() {
    // The first of the side-by-side states is the picture of the up button.
    auto firstState = [](const QPixmap& p, int states) {
        return p.isNull() ? QPixmap() : p.copy(0, 0, p.width() / qMax(1, states), p.height());
    };
    m_button->setArrowType(Qt::NoArrow);
    switch (m_glyphKind) {
    case gkCustom: m_button->setIcon(QIcon(firstState(m_glyph, m_numGlyphs))); break;
    case gkDefault: m_button->setIcon(QIcon(firstState(GetDefaultGlyph(), m_defaultNumGlyphs))); break;
    case gkDropDown:
        m_button->setIcon(QIcon());
        m_button->setArrowType(Qt::DownArrow);
        break;
    case gkEllipsis: {
        const QImage img = EllipsisGlyph(m_buttonWidth);
        QPixmap pm = QPixmap::fromImage(img);
        pm.setMask(QBitmap::fromImage(img));
        m_button->setIcon(QIcon(pm));
        m_button->setIconSize(img.size());
        break;
    }
    }
}

bool TQXCustomComboEdit::ButtonEnabled() const { return m_button->isEnabledTo(this); }

void TQXCustomComboEdit::setButtonEnabled(bool enabled) {
    m_button->setEnabled(enabled);
    if (!m_buttonVisible) {
        // The button stays in place, greyed while disabled.
        m_buttonWidth = m_savedButtonWidth;
    } else if (enabled) {
        m_button->setHidden(false);
        m_buttonWidth = m_savedButtonWidth;
    } else {
        m_button->setHidden(true);
        m_buttonWidth = 0;
    }
    BuildGlyph();
    UpdateButtonBounds();
}

void TQXCustomComboEdit::setDirectInput(bool on) {
    m_directInput = on;
    UpdateReadOnly();
}

void TQXCustomComboEdit::setReadOnly(bool on) {
    m_readOnly = on;
    UpdateReadOnly();
}

void TQXCustomComboEdit::UpdateReadOnly() {
    QLineEdit::setReadOnly(m_readOnly || !m_directInput);
    ApplyInputMethodRule();
}

void TQXCustomComboEdit::setMaxLength(int bytes) {
    m_maxLength = qMax(0, bytes);
    SetGbkBound(m_bound, m_maxLength);
}

void TQXCustomComboEdit::setEditType(TEditTypes type) {
    m_editType = type;
    ApplyInputMethodRule();
}

void TQXCustomComboEdit::ApplyInputMethodRule() { ApplyImeRule(this, m_editType, isReadOnly(), echoMode()); }

int TQXCustomComboEdit::MinimumEditHeight() const {
    const int textHeight = qMin(QFontMetrics(QApplication::font()).height(), fontMetrics().height());
    const int borderHeight = 1;
    return textHeight + 4 * borderHeight + 1;
}

bool TQXCustomComboEdit::CanAcceptValue(const QVariant&) const { return true; }

void TQXCustomComboEdit::ApplyValue(const QVariant& value) {
    const QString t = value.toString();
    if (text() != t) setText(t);
    setModified(true);
}

void TQXCustomComboEdit::ButtonClick() {
    if (OnButtonClick) OnButtonClick(this);
}

void TQXCustomComboEdit::UpdateButtonBounds() {
    const int frame = hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) : 0;
    const int w = qMax(0, m_buttonWidth);
    const QRect r(width() - w - frame, frame, w, qMax(0, height() - 2 * frame));
    m_container->setGeometry(r);
    m_button->setGeometry(0, 0, w, r.height());
    const bool shown = !m_button->isHidden() && w > 1;
    m_container->setVisible(shown);
    setTextMargins(0, 0, (shown ? w : 0) + 2, 0);
}

void TQXCustomComboEdit::DoEnter() {
    setMaxLength(EntryBound(m_editType, m_maxLength));
    m_focus.Enter(this);
    setImeName(IsFigureKind(m_editType) ? QString() : RunContext.ImeName);
    ApplyInputMethodRule();
}

void TQXCustomComboEdit::DoExit() {
    m_focus.Exit(this);
    if (!IsFigureKind(m_editType)) RecordActiveImeName();
}

void TQXCustomComboEdit::focusInEvent(QFocusEvent* event) {
    if (!m_entry.Enters(event)) {
        QLineEdit::focusInEvent(event);
        return;
    }
    UpdateButtonBounds();
    DoEnter();
    QLineEdit::focusInEvent(event);
    if (!m_directInput)
        deselect();
    else if (m_autoSelect && SelectsOnEntry(event))
        selectAll();
}

void TQXCustomComboEdit::focusOutEvent(QFocusEvent* event) {
    if (m_entry.Leaves(event)) {
        DoExit();
    }
    QLineEdit::focusOutEvent(event);
}

void TQXCustomComboEdit::keyPressEvent(QKeyEvent* event) {
    UpdateButtonBounds();
    const QKeyCombination pressed(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key()));
    if (!m_clickKey.isEmpty() && QKeySequence(pressed) == m_clickKey && m_buttonWidth > 0) {
        ButtonClick();
        event->accept();
        return;
    }
    if ((event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Paste)) &&
        (!m_directInput || !EditCanModify())) {
        event->accept();
        return;
    }
    // Enter and Esc pass to the line edit, which hands them on to the form
    // (its default and cancel buttons); a single-line edit takes no line break.
    if (FilterKeyEvent(FilterEditKey, m_editType, event, this, m_maxLength, [this](int b) { setMaxLength(b); },
                       [this](QKeyEvent* e) { QLineEdit::keyPressEvent(e); }))
        return;
    QLineEdit::keyPressEvent(event);
}

void TQXCustomComboEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (FilterCommit(FilterEditKey, m_editType, event, this, m_maxLength, [this](int b) { setMaxLength(b); },
                     [this](QInputMethodEvent* e) { QLineEdit::inputMethodEvent(e); }))
        return;
    QLineEdit::inputMethodEvent(event);
}

void TQXCustomComboEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    UpdateButtonBounds();
}

void TQXCustomComboEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
        setMinimumHeight(MinimumEditHeight());
        UpdateButtonBounds();
        break;
    case QEvent::ReadOnlyChange: ApplyInputMethodRule(); break;
    default: break;
    }
}

// ---- data-aware controls -------------------------------------------------------

TDBFieldLink::TDBFieldLink(QObject* control) : m_link(new db::FieldDataLink(control)) {
    m_link->OnDataChange = [this] {
        if (!OnDataChange) return;
        const bool was = m_showing;
        m_showing = true;
        try {
            OnDataChange();
        } catch (...) {
            m_showing = was;
            throw;
        }
        m_showing = was;
    };
    m_link->OnEditingChange = [this] {
        if (OnEditingChange) OnEditingChange();
    };
    m_link->OnActiveChange = [this] {
        if (OnEditingChange) OnEditingChange();
    };
    m_link->OnUpdateData = [this] {
        if (OnUpdateData) OnUpdateData();
    };
}

// The link is a child of the control; it must not call back into a control
// whose members are already gone.
TDBFieldLink::~TDBFieldLink() { delete m_link; }

void TDBFieldLink::SetDataSource(db::DataSource* source) {
    m_link->SetDataSource(source);
    if (OnEditingChange) OnEditingChange();
}

void TDBFieldLink::SetDataField(const QString& name) {
    m_link->SetFieldName(name);
    if (OnEditingChange) OnEditingChange();
}

void TDBFieldLink::SetReadOnly(bool on) {
    m_readOnly = on;
    if (OnEditingChange) OnEditingChange();
}

bool TDBFieldLink::CanModify() const {
    const db::Field* f = Field();
    return !m_readOnly && f && !f->ReadOnly();
}

bool TDBFieldLink::Editing() const { return m_link->Editing() && CanModify(); }

bool TDBFieldLink::Edit() {
    if (!CanModify()) return false;
    try {
        const bool was = m_link->Editing();
        const bool editing = m_link->Edit();
        // The link keeps quiet about an edit its own control started.
        if (editing && !was && OnEditingChange) OnEditingChange();
        return editing;
    } catch (...) {
        // Key and mouse handlers end here; the refusal is shown, not thrown
        // through the event loop.
        AppException::HandleCurrentException(m_link->parent());
        return false;
    }
}

void TDBFieldLink::Modified() {
    if (m_showing || !Editing()) return;
    m_link->Modified();
}

bool TDBFieldLink::UpdateRecord(std::exception_ptr* error) {
    try {
        m_link->UpdateRecord();
        return true;
    } catch (...) {
        if (error) *error = std::current_exception();
        return false;
    }
}

QChar TypedChar(const QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) return QChar(27);
    return TypesCharacters(event) ? event->text().at(0) : QChar();
}

bool FieldAcceptsChar(const db::Field* field, QChar c) {
    if (!field) return true;
    const bool digitOrSign = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') ||
                             c == QLatin1Char('-');
    switch (field->DataType()) {
    case db::FieldType::Integer: return digitOrSign;
    case db::FieldType::Float:
        return digitOrSign || c == QLatin1Char('.') || c == QLatin1Char('e') || c == QLatin1Char('E');
    default: return true;
    }
}

bool DBEditKeyStep(TDBFieldLink& data, QLineEdit* edit, const QKeyEvent* event, QChar filtered, bool directInput) {
    const int key = event->key();
    if (key == Qt::Key_Delete || (key == Qt::Key_Insert && (event->modifiers() & Qt::ShiftModifier)) ||
        key == Qt::Key_Backspace || event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)) {
        data.Edit();
        return false;
    }
    if (filtered.isNull() || filtered == kRejectedKey) return false;
    if (filtered == QChar(27)) {
        // Esc still reaches the form afterwards (its cancel button).
        data.Reset();
        if (directInput) edit->selectAll();
        return false;
    }
    if (filtered.unicode() >= 0x20) {
        if (!FieldAcceptsChar(data.Field(), filtered)) {
            QApplication::beep();
            return true;
        }
        data.Edit();
    }
    return false;
}

void ShowFieldInEdit(TDBFieldLink& data, QLineEdit* edit, const std::function<int()>& maxLength,
                     const std::function<void(int)>& setMaxLength) {
    const db::Field* f = data.Field();
    if (!f) {
        edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        edit->clear();
        return;
    }
    const Qt::Alignment a = (f->IsNumeric() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    if (edit->alignment() != a) {
        edit->clear();
        edit->setAlignment(a);
    }
    if (f->DataType() == db::FieldType::String && f->Size() > 0 && maxLength() == 0) setMaxLength(f->Size());
    const QString t = data.Focused() && data.CanModify() ? f->AsString() : f->DisplayText();
    if (edit->text() != t) edit->setText(t);
}

QChar FilteredChar(TEditKeyFilter filter, TEditTypes type, const QKeyEvent* event, const QLineEdit* edit,
                   int maxLength) {
    const QChar c = TypedChar(event);
    if (c.isNull()) return c;
    const bool fromStart = edit->hasSelectedText() && edit->selectionStart() == 0;
    return filter(type, c, edit->text(), fromStart, maxLength);
}

void RefocusAfterRefusal(QLineEdit* edit, std::function<void()> report) {
    QPointer<QLineEdit> p(edit);
    QMetaObject::invokeMethod(
        edit,
        [p, report] {
            if (report) report();
            if (!p) return;
            if (p->isVisible() && p->isEnabled() && p->window()->isActiveWindow()) p->setFocus(Qt::OtherFocusReason);
            p->selectAll();
        },
        Qt::QueuedConnection);
}

namespace {

void ReportLater(QLineEdit* edit, std::exception_ptr error) {
    QPointer<QLineEdit> p(edit);
    RefocusAfterRefusal(edit, [p, error] {
        try {
            std::rethrow_exception(error);
        } catch (...) {
            AppException::HandleCurrentException(p);
        }
    });
}

bool IsListStepKey(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_F4: return true;
    default: return false;
    }
}

}  // namespace

// ---- TQXDBEdit ------------------------------------------------------------------

TQXDBEdit::TQXDBEdit(QWidget* parent) : TQXEdit(parent), TDataAware(this) {
    QLineEdit::setReadOnly(true);
    BindLineEdit([this](bool on) { QLineEdit::setReadOnly(on); });
    connect(this, &QLineEdit::textChanged, this, [this] { m_data.Modified(); });
}

void TQXDBEdit::focusInEvent(QFocusEvent* event) {
    if (m_dbEntry.Enters(event)) EnterField();
    TQXEdit::focusInEvent(event);
}

void TQXDBEdit::focusOutEvent(QFocusEvent* event) {
    if (m_dbEntry.Leaves(event)) {
        std::exception_ptr error;
        if (!LeaveField(&error)) {
            m_refocus = true;
            selectAll();
            ReportLater(this, error);
        }
    }
    TQXEdit::focusOutEvent(event);
}

void TQXDBEdit::keyPressEvent(QKeyEvent* event) {
    if (FieldKeyStep(event, FilteredChar(FilterEditKey, EditType(), event, this, MaxLength()), true)) return;
    TQXEdit::keyPressEvent(event);
}

// ---- TQXDBComboBox ------------------------------------------------------------------

TQXDBComboBox::TQXDBComboBox(QWidget* parent) : TQXComboBox(parent), TDataAware(this) {
    m_data.OnDataChange = [this] { Show(); };
    m_data.OnEditingChange = [this] { UpdateEditReadOnly(); };
    m_data.OnUpdateData = [this] {
        if (db::Field* f = m_data.Field()) f->SetAsString(currentText());
    };
    connect(this, &QComboBox::currentTextChanged, this, [this] { m_data.Modified(); });
    UpdateEditReadOnly();
}

void TQXDBComboBox::Show() {
    const db::Field* f = m_data.Field();
    QString t;
    if (f) {
        if (f->DataType() == db::FieldType::String && f->Size() > 0 && MaxLength() == 0) setMaxLength(f->Size());
        t = m_data.Focused() && m_data.CanModify() ? f->AsString() : f->DisplayText();
    }
    const int i = findText(t);
    if (i != currentIndex()) setCurrentIndex(i);
    if (isEditable() && currentText() != t) setEditText(t);
}

void TQXDBComboBox::UpdateEditReadOnly() {
    if (lineEdit()) lineEdit()->setReadOnly(!m_data.Editing());
}

void TQXDBComboBox::showPopup() {
    if (!m_data.Edit()) return;
    TQXComboBox::showPopup();
}

void TQXDBComboBox::focusInEvent(QFocusEvent* event) {
    if (m_dbEntry.Enters(event)) EnterField();
    TQXComboBox::focusInEvent(event);
}

void TQXDBComboBox::focusOutEvent(QFocusEvent* event) {
    if (m_dbEntry.Leaves(event)) {
        std::exception_ptr error;
        if (!LeaveField(&error) && lineEdit()) {
            m_refocus = true;
            ReportLater(lineEdit(), error);
        }
    }
    TQXComboBox::focusOutEvent(event);
}

void TQXDBComboBox::keyPressEvent(QKeyEvent* event) {
    if (IsListStepKey(event) && !m_data.Edit()) {
        event->accept();
        return;
    }
    if (lineEdit() &&
        DBEditKeyStep(m_data, lineEdit(), event,
                      FilteredChar(FilterEditKey, EditType(), event, lineEdit(), MaxLength()), true)) {
        event->accept();
        return;
    }
    TQXComboBox::keyPressEvent(event);
}

void TQXDBComboBox::wheelEvent(QWheelEvent* event) {
    if (!m_data.Editing()) {
        event->ignore();
        return;
    }
    TQXComboBox::wheelEvent(event);
}

// ---- look-up controls ------------------------------------------------------------------

TLookupList::TLookupList(QObject* control, std::function<void()> changed)
    : m_control(control), m_changed(std::move(changed)) {}

void TLookupList::SetListSource(db::DataSource* source) {
    for (const auto& c : m_connections) QObject::disconnect(c);
    m_connections.clear();
    m_source = source;
    if (source) {
        auto changed = [this] {
            if (!m_reading && m_changed) m_changed();
        };
        m_connections << QObject::connect(source, &db::DataSource::DataChanged, m_control, [changed](db::Field* f) {
            // A value of the list's current row changes no key or text of
            // the list but through a post, which repaints the whole row.
            if (!f) changed();
        });
        m_connections << QObject::connect(source, &db::DataSource::ActiveChanged, m_control, changed);
    }
    if (m_changed) m_changed();
}

QList<TLookupRow> TLookupList::Rows() const {
    QList<TLookupRow> rows;
    db::DataSet* ds = m_source ? m_source->GetDataSet() : nullptr;
    if (!ds || !ds->Active()) return rows;
    const db::Field* key = ds->FindField(KeyField);
    const db::Field* list = ListField.isEmpty() ? key : ds->FindField(ListField);
    if (!key || !list) return rows;
    auto* self = const_cast<TLookupList*>(this);
    self->m_reading = true;
    try {
        ds->RecordCount();
    } catch (...) {
        self->m_reading = false;
        throw;
    }
    self->m_reading = false;
    for (int r = 0; r < ds->FetchedCount(); ++r) {
        const QVariant k = ds->ValueAt(r, key->Index());
        rows.append({k, key->TextOf(k, false), list->TextOf(ds->ValueAt(r, list->Index()), true)});
    }
    return rows;
}

namespace {
constexpr int kKeyTextRole = Qt::UserRole + 1;

QString BoundKeyText(const TDBFieldLink& data) {
    const db::Field* f = data.Field();
    return f ? f->TextOf(f->Value(), false) : QString();
}

// Writes a chosen key; answers false when the field cannot take it now.
bool WriteKey(TDBFieldLink& data, QObject* control, const QVariant& key) {
    if (!data.Edit()) return false;
    try {
        data.Field()->SetValue(key);
    } catch (...) {
        AppException::HandleCurrentException(control);
        return false;
    }
    return true;
}
}  // namespace

TQXDBLookupComboBox::TQXDBLookupComboBox(QWidget* parent)
    : QComboBox(parent), TDataAware(this), m_list(this, [this] { Fill(); }) {
    setEditable(false);
    m_data.OnDataChange = [this] { ShowKey(); };
    connect(this, &QComboBox::activated, this, [this](int i) { Choose(i); });
}

void TQXDBLookupComboBox::setListField(const QString& name) {
    m_list.ListField = name;
    Fill();
}

void TQXDBLookupComboBox::setKeyField(const QString& name) {
    m_list.KeyField = name;
    Fill();
}

void TQXDBLookupComboBox::Fill() {
    m_syncing = true;
    clear();
    for (const TLookupRow& r : m_list.Rows()) {
        addItem(r.text, r.key);
        setItemData(count() - 1, r.keyText, kKeyTextRole);
    }
    m_syncing = false;
    ShowKey();
}

void TQXDBLookupComboBox::ShowKey() {
    m_syncing = true;
    const QString key = BoundKeyText(m_data);
    setCurrentIndex(key.isEmpty() ? -1 : findData(key, kKeyTextRole));
    m_syncing = false;
}

void TQXDBLookupComboBox::Choose(int index) {
    if (m_syncing || index < 0) return;
    if (!WriteKey(m_data, this, itemData(index))) ShowKey();
}

void TQXDBLookupComboBox::showPopup() {
    if (!m_data.Edit()) return;
    QComboBox::showPopup();
}

void TQXDBLookupComboBox::keyPressEvent(QKeyEvent* event) {
    // Stepping and typing choose a row: only while the field can change.
    if ((IsListStepKey(event) || !TypedChar(event).isNull()) && TypedChar(event) != QChar(27) && !m_data.Edit()) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TQXDBLookupComboBox::wheelEvent(QWheelEvent* event) {
    if (!m_data.Editing()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

void TQXDBLookupComboBox::focusInEvent(QFocusEvent* event) {
    if (m_entry.Enters(event)) {
        m_focus.Enter(this);
        setImeName(RunContext.ImeName);
    }
    QComboBox::focusInEvent(event);
}

void TQXDBLookupComboBox::focusOutEvent(QFocusEvent* event) {
    if (m_entry.Leaves(event)) {
        m_focus.Exit(this);
        RecordActiveImeName();
    }
    QComboBox::focusOutEvent(event);
}

TQXDBLookupListBox::TQXDBLookupListBox(QWidget* parent)
    : QListWidget(parent), TDataAware(this), m_list(this, [this] { Fill(); }) {
    m_data.OnDataChange = [this] { ShowKey(); };
    connect(this, &QListWidget::currentRowChanged, this, [this](int r) { Choose(r); });
}

void TQXDBLookupListBox::setListField(const QString& name) {
    m_list.ListField = name;
    Fill();
}

void TQXDBLookupListBox::setKeyField(const QString& name) {
    m_list.KeyField = name;
    Fill();
}

QVariant TQXDBLookupListBox::KeyValue() const {
    const QListWidgetItem* i = currentItem();
    return i ? i->data(Qt::UserRole) : QVariant();
}

void TQXDBLookupListBox::Fill() {
    m_syncing = true;
    clear();
    for (const TLookupRow& r : m_list.Rows()) {
        auto* item = new QListWidgetItem(r.text, this);
        item->setData(Qt::UserRole, r.key);
        item->setData(kKeyTextRole, r.keyText);
    }
    m_syncing = false;
    ShowKey();
}

void TQXDBLookupListBox::ShowKey() {
    m_syncing = true;
    const QString key = BoundKeyText(m_data);
    int row = -1;
    for (int i = 0; !key.isEmpty() && i < count(); ++i)
        if (item(i)->data(kKeyTextRole).toString() == key) row = i;
    setCurrentRow(row);
    if (row < 0) clearSelection();
    m_syncing = false;
}

void TQXDBLookupListBox::Choose(int row) {
    if (m_syncing || row < 0) return;
    if (WriteKey(m_data, this, item(row)->data(Qt::UserRole))) return;
    // The view is still handling the click or key that moved the row.
    QPointer<TQXDBLookupListBox> self(this);
    QMetaObject::invokeMethod(this, [self] { if (self) self->ShowKey(); }, Qt::QueuedConnection);
}

void TQXDBLookupListBox::focusInEvent(QFocusEvent* event) {
    if (m_entry.Enters(event)) {
        m_focus.Enter(this);
    }
    QListWidget::focusInEvent(event);
}

void TQXDBLookupListBox::focusOutEvent(QFocusEvent* event) {
    if (m_entry.Leaves(event)) {
        m_focus.Exit(this);
        RecordActiveImeName();
    }
    QListWidget::focusOutEvent(event);
}

// ---- TQXDBComboEdit ---------------------------------------------------------------

TQXDBComboEdit::TQXDBComboEdit(QWidget* parent) : TQXCustomComboEdit(parent), TDataAware(this) {
    TQXCustomComboEdit::setReadOnly(true);
    BindLineEdit([this](bool on) { TQXCustomComboEdit::setReadOnly(on); });
}

void TQXDBComboEdit::DoEnter() {
    EnterField();
    TQXCustomComboEdit::DoEnter();
}

void TQXDBComboEdit::DoExit() {
    if (!LeaveField()) RefocusSilently();
    TQXCustomComboEdit::DoExit();
}

void TQXDBComboEdit::keyPressEvent(QKeyEvent* event) {
    if (FieldKeyStep(event, FilteredChar(FilterEditKey, EditType(), event, this, MaxLength()), DirectInput())) return;
    TQXCustomComboEdit::keyPressEvent(event);
}
