/*
 * Builds edits, combo boxes, list boxes and button edits that filter input by edit type, bound
 * text in GBK bytes and change colour while focused, then ties such controls to database fields. A
 * typed key or an input method commit runs through FilterKeyEvent or FilterCommit, which leave the
 * event to the base handler or forward a changed copy to it. TEntryState pairs one entry with one
 * leave, so that colour and similar entry work is not repeated when a popup borrows the focus. The
 * data-aware controls ask TDBFieldLink for edit mode before a change goes through, and take the
 * focus back when the field refuses its value on leaving. The look-up controls fill their rows
 * from a list source and write the chosen key, with flags that keep their own filling from
 * counting as a user's choice.
 */
#include "QXEditUnit.h"

#include "ImesFormUnit.h"

#include "core/AppExceptionUnit.h"
#include "core/RunContext.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"

#include <QApplication>
#include <QBitmap>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QValidator>
#include <QWheelEvent>

// These kinds get no input method: ApplyImeRule switches it off for them, and the focus handlers
// give them an empty input method name and skip RecordActiveImeName.
bool IsFigureKind(TEditTypes type) { return type == etInteger || type == etFloat || type == etDate; }

// Answers the key itself, another key to insert in its place, or kRejectedKey. text is the content
// before the key goes in. maxLength is in and out: a sign in an integer field without a bound
// raises it, and the caller has to store the new value.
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
        // A comma is turned into a point, and one separator is the limit. With "12" in the box a
        // comma yields ".", while with "1.5" both a comma and a point are rejected.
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

// Draws three dots of 2 by 2 pixels on an image four rows high and six pixels narrower than the
// button. BuildGlyph uses the same image as picture and as mask, so the colour table must keep
// index 0 white and index 1 black.
QImage EllipsisGlyph(int buttonWidth) {
    const int w = qMax(1, buttonWidth - 6);
    QImage img(w, 4, QImage::Format_Mono);
    img.setColor(0, qRgb(255, 255, 255));
    img.setColor(1, qRgb(0, 0, 0));
    img.fill(0);
    // The gap between dots shrinks from 3 to 1 as the button narrows. A button of 21 gives w = 15,
    // gap = 3 and first = 1, so the dots start at x = 1, 6 and 11.
    const int gap = qBound(1, (w - 6) / 2, 3);
    const int first = (w - 6 - 2 * gap) / 2;
    // In a very narrow image first goes negative, so pixels outside are skipped. With w = 1 the
    // starts are -3, 0 and 3, and one column of the middle dot remains.
    for (int x0 : {first, first + gap + 2, first + 2 * gap + 4})
        for (int dx = 0; dx < 2; ++dx)
            for (int dy = 0; dy < 2; ++dy)
                if (x0 + dx >= 0 && x0 + dx < w) img.setPixel(x0 + dx, 1 + dy, 1);
    return img;
}

// Reads the same palette role that SetControlColor writes, so a colour saved here can be put back
// unchanged.
QColor ControlColor(const QWidget* control) { return control->palette().color(QPalette::Base); }

void SetControlColor(QWidget* control, const QColor& color) {
    QPalette p = control->palette();
    p.setColor(QPalette::Base, color);
    // A drop-down list paints its face with the button role.
    if (qobject_cast<QComboBox*>(control)) p.setColor(QPalette::Button, color);
    control->setPalette(p);
}

// The new colour is painted at once, while focusColor waits for the next Enter, which is where
// ColorOnFocus gets painted.
void SwitchControlColors(QWidget* control, TFocusColour& focus, const QColor& color, const QColor& focusColor) {
    // The colour saved on entry stays the one a focused control returns to.
    SetControlColor(control, color);
    focus.ColorOnFocus = focusColor;
}

void SetPasswordEcho(QLineEdit* edit) {
    edit->setEchoMode(QLineEdit::Password);
    // The style sheet property takes the character's code as a number, 42 for the asterisk.
    // Setting it replaces a style sheet the edit already had.
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: %1").arg(int(u'*')));
}

// Whether this entry painted is kept in m_painted, so that Exit undoes what was really done even
// if FocusColorChange is switched while the control has the focus.
void TFocusColour::Enter(QWidget* control) {
    m_painted = FocusColorChange;
    if (!m_painted) return;
    m_saved = ControlColor(control);
    SetControlColor(control, ColorOnFocus);
}

// Clearing m_painted makes a second Exit harmless; otherwise it would paint an old saved colour
// over one set in the meantime.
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
    // Zero means no bound.
    int MaxBytes = 0;
    // Answering Invalid is what makes the line edit take a change back. A Chinese character counts
    // two bytes in GBK, so a bound of 10 holds five of them and refuses the sixth at 12 bytes.
    State validate(QString& input, int&) const override {
        return MaxBytes > 0 && CodePage::GbkLength(input) > MaxBytes ? Invalid : Acceptable;
    }
};

// A masked edit with nothing typed into it shows only the mask's separators
// and blanks.
bool ShowsBlankMask(const QLineEdit* edit) {
    if (edit->inputMask().isEmpty()) return false;
    // A fresh edit with the same mask shows what "empty" looks like, which saves parsing the mask.
    // For the mask "0000-00-00" both texts are "--" until a digit is typed.
    QLineEdit blank;
    blank.setInputMask(edit->inputMask());
    return edit->text() == blank.text();
}

// A click into an empty masked box puts the cursor at its first position:
// where the click would put it, past the blanks, typing finds no room.
void StartBlankMaskAtFirst(QLineEdit* edit) {
    // This must run after the base class has handled the press, since that is what moves the
    // cursor. A selection is left alone, because moving the cursor would drop it.
    if (!edit->hasSelectedText() && ShowsBlankMask(edit)) edit->setCursorPosition(0);
}

// Qt gives this reason when a popup such as a context menu takes the focus or hands it back; the
// user has not left the field then.
bool IsPopupFocus(const QFocusEvent* event) { return event->reason() == Qt::PopupFocusReason; }

// Characters typed without Ctrl or Meta: what the key filter looks at. Enter,
// backspace and Esc pass unfiltered, so the base control and the form see them.
bool TypesCharacters(const QKeyEvent* event) {
    const QString t = event->text();
    if (t.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) return false;
    // One control character lets the whole text through unfiltered, since the event then stands
    // for a command key and not for typing.
    for (QChar c : t)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    return true;
}

// Runs the filter over typed text; answers what may be inserted. After the
// first accepted character the selection is gone.
QString FilterTyped(TEditKeyFilter filter, TEditTypes type, const QString& typed, const QLineEdit* edit,
                    int& maxLength) {
    // The filter judges one character at a time, but an event can carry several. Each is tested
    // against the text as it would stand after the ones accepted before it, and a bound raised for
    // one character stays raised for the next.
    const QString text = edit->text();
    const bool fromStart = edit->hasSelectedText() && edit->selectionStart() == 0;
    QString rest = text;
    // What remains once the selection is replaced. The accepted characters are appended to it for
    // testing, which ignores the cursor position; the filter asks just whether a character occurs
    // in the text.
    if (edit->hasSelectedText()) rest.remove(edit->selectionStart(), edit->selectedText().size());
    QString out;
    for (QChar c : typed) {
        const bool first = out.isEmpty();
        // Typing "1.5." into a float field holding "12" tests the last point against "121.5",
        // finds a point there and drops it, so "1.5" is inserted.
        const QChar r = filter(type, c, first ? text : rest + out, fromStart && first, maxLength);
        if (r != kRejectedKey) out += r;
    }
    return out;
}

// A key event carrying other text; printable ASCII has its own key code.
QKeyEvent Retyped(const QKeyEvent* event, const QString& text) {
    // Upper case gives Qt's key code: "a" becomes 65, which is Qt::Key_A. Several characters or
    // one outside ASCII have no such code and are sent as Key_unknown, with the text carrying the
    // input.
    int key = text.size() == 1 && text[0].unicode() < 0x80 ? text[0].toUpper().unicode() : int(Qt::Key_unknown);
    return QKeyEvent(event->type(), key, event->modifiers(), text, event->isAutoRepeat(), ushort(text.size()));
}

// Text fields take the input method; figure fields name none.
void ApplyImeRule(QWidget* control, TEditTypes type, bool readOnly, QLineEdit::EchoMode echo) {
    // Has to be called again whenever the type, the read-only state or the echo mode changes,
    // since nothing here watches them. A read-only field gets no input method whatever its type.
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
    // The input method asks the focused control for its settings and does not notice changes by
    // itself. The call comes last so that it reads the new attribute and the new hints.
    if (control->hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
}

}  // namespace

// True means the event is used up and the caller must not pass it to its base class; false means
// the caller passes on the original. forward must call the base class's handler, because the
// control's own handler would filter the text a second time.
bool FilterKeyEvent(TEditKeyFilter filter, TEditTypes type, QKeyEvent* event, const QLineEdit* edit, int maxLength,
                    const std::function<void(int)>& setBound, const std::function<void(QKeyEvent*)>& forward) {
    if (!edit || !TypesCharacters(event)) return false;
    int bound = maxLength;
    const QString out = FilterTyped(filter, type, event->text(), edit, bound);
    // The new bound is stored before the text is inserted, since the validator checks the
    // insertion against it.
    if (bound != maxLength) setBound(bound);
    if (out == event->text()) return false;
    // With nothing left to insert there is no event to forward, but the key is still accepted, so
    // that it does not travel on to the parent widget.
    if (!out.isEmpty()) {
        QKeyEvent changed = Retyped(event, out);
        forward(&changed);
    }
    event->accept();
    return true;
}

// The counterpart of FilterKeyEvent for text an input method delivers, with the same meaning of
// the answer and of the callbacks. Preedit text is not filtered; an event without a commit string
// goes on as it is.
bool FilterCommit(TEditKeyFilter filter, TEditTypes type, QInputMethodEvent* event, const QLineEdit* edit,
                  int maxLength, const std::function<void(int)>& setBound,
                  const std::function<void(QInputMethodEvent*)>& forward) {
    if (!edit || event->commitString().isEmpty()) return false;
    int bound = maxLength;
    const QString out = FilterTyped(filter, type, event->commitString(), edit, bound);
    if (bound != maxLength) setBound(bound);
    if (out == event->commitString()) return false;
    // The changed event is forwarded even when no character was accepted, because it also carries
    // the new preedit state. Without it the composition would stay on screen. The replacement
    // range is kept so that the commit lands where it was meant to.
    QInputMethodEvent changed(event->preeditString(), event->attributes());
    changed.setCommitString(out, event->replacementStart(), event->replacementLength());
    forward(&changed);
    event->accept();
    return true;
}

// The cast is unchecked, so bound must be a TGbkBound. The controls hold theirs as the base type,
// and the class is visible in this unit alone.
void SetGbkBound(QValidator* bound, int bytes) { static_cast<TGbkBound*>(bound)->MaxBytes = bytes; }

// The bound a field works with from its first entry. A float field without one gets 16, a date
// field gets 10 even if another was set, and other kinds keep theirs. Callers store the answer
// back; applying it again changes nothing.
int EntryBound(TEditTypes type, int maxLength) {
    if (type == etFloat && maxLength == 0) return 16;
    if (type == etDate) return 10;
    return maxLength;
}

// After a click the cursor should stay where the user put it, and when the window becomes active
// again the earlier cursor and selection should still be there.
bool SelectsOnEntry(const QFocusEvent* event) {
    return event->reason() != Qt::MouseFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
}

// True once per visit. Opening a context menu sends a focus-out and later a focus-in, both with
// the popup reason, and m_entered stays true across them, so the entry work does not run twice.
bool TEntryState::Enters(const QFocusEvent* event) {
    if (m_entered || IsPopupFocus(event)) return false;
    m_entered = true;
    return true;
}

// True only after an Enters that answered true, which keeps the colour saved on entry and its
// restoring in pairs.
bool TEntryState::Leaves(const QFocusEvent* event) {
    if (!m_entered || IsPopupFocus(event)) return false;
    m_entered = false;
    return true;
}

// ---- TQXEdit ---------------------------------------------------------------

TQXEdit::TQXEdit(QWidget* parent) : QLineEdit(parent), m_bound(new TGbkBound(this)) {
    // The validator stays installed for the life of the edit; a change of the bound just alters
    // its MaxBytes. It is a child of the edit, which deletes it.
    setValidator(m_bound);
    setImeName(QString());
    ApplyImeRule(this, m_editType, isReadOnly(), echoMode());
}

void TQXEdit::setEditType(TEditTypes type) {
    m_editType = type;
    ApplyImeRule(this, m_editType, isReadOnly(), echoMode());
}

// Hides QLineEdit's own limit, which counts characters and is still what a call through a
// QLineEdit pointer sets. A negative value becomes 0, no bound. Text already in the box is not
// cut.
void TQXEdit::setMaxLength(int bytes) {
    m_maxLength = qMax(0, bytes);
    SetGbkBound(m_bound, m_maxLength);
}

// The entry work runs for a real entry; a focus returning from a popup goes straight to the base
// class. The bound from EntryBound is in place before any key arrives.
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
    // The base handler sets cursor and selection for itself, so the selection made here has to
    // follow it.
    if (m_autoSelect && SelectsOnEntry(event)) selectAll();
}

// The saved colour comes back on a real leave, not when a popup takes the focus, so the field
// still looks focused under its own context menu.
void TQXEdit::focusOutEvent(QFocusEvent* event) {
    if (m_entry.Leaves(event)) {
        m_focus.Exit(this);
        if (!IsFigureKind(m_editType)) RecordActiveImeName();
    }
    QLineEdit::focusOutEvent(event);
}

void TQXEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    StartBlankMaskAtFirst(this);
}

// The forwarding callback names QLineEdit's handler outright, so filtered text is inserted without
// passing this method again. Raised bounds go through setMaxLength, which keeps m_maxLength and
// the validator in step.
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

// setReadOnly is not virtual, so this event is where a change made through a QLineEdit pointer is
// noticed as well.
void TQXEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    // The line edit turns its input method back on when it becomes writable.
    if (event->type() == QEvent::ReadOnlyChange) ApplyImeRule(this, m_editType, isReadOnly(), echoMode());
}

// ---- TQXMEdit ----------------------------------------------------------------

TQXMEdit::TQXMEdit(QWidget* parent) : QLineEdit(parent) {}

// Follows the entry sequence of TQXEdit without a byte bound, and takes the input method name
// without asking for an edit type.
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

void TQXMEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    StartBlankMaskAtFirst(this);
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
    // Making the box editable creates the line edit, so it has to come before the bound is
    // attached and the input rule applied to that line edit.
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

// A combo box gets a new line edit when it is made editable again, and the new one lacks the
// bound. That is why the key and input method handlers call this before they filter. Without a
// line edit nothing happens.
void TQXComboBox::AttachBound() {
    if (lineEdit() && lineEdit()->validator() != m_bound) lineEdit()->setValidator(m_bound);
}

// An editable combo box holds the focus itself and hands input to its line edit, so both need the
// same rule. The box has no read-only state or echo mode of its own and is given fixed values.
void TQXComboBox::ApplyInputMethodRule() {
    ApplyImeRule(this, m_editType, false, QLineEdit::Normal);
    if (lineEdit()) ApplyImeRule(lineEdit(), m_editType, lineEdit()->isReadOnly(), lineEdit()->echoMode());
}

void TQXComboBox::focusInEvent(QFocusEvent* event) {
    if (!m_entry.Enters(event)) {
        QComboBox::focusInEvent(event);
        return;
    }
    // The bound, the colour and the input rule are set first because the base handler passes the
    // focus on to the line edit.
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

// Forwarding goes to QComboBox and not to the line edit, so changed text still gets the box's own
// treatment of keys. Arrow keys and others without text are left to it unfiltered.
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
    // The button must not take the focus: a click on it would otherwise count as leaving the edit
    // and run the exit work.
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

// The two lines at the left edge are drawn after the base class so that they lie on top of the
// button's face. At a height of 17 the first covers rows 0 to 15 and 16, and the lighter one
// beside it rows 1 to 15.
void TEditButton::paintEvent(QPaintEvent* event) {
    QToolButton::paintEvent(event);
    QPainter p(this);
    p.setPen(palette().color(QPalette::Button));
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(1, 1, 1, height() - 2);
}

// ---- TButtonEditBase ---------------------------------------------------------

TButtonEditBase::TButtonEditBase(QWidget* parent, TEditKeyFilter filter)
    : QLineEdit(parent), m_keyFilter(filter), m_container(new QWidget(this)), m_bound(new TGbkBound(this)) {
    m_container->setObjectName(QStringLiteral("ButtonContainer"));
    m_container->resize(21, 17);
    // textChanged also fires for text set by the program, so Change runs for both typed and
    // assigned values.
    connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
    setValidator(m_bound);
}

// The wanted width is stored here; the button on screen can be wider, since UpdateButtonBounds
// stretches it to its content.
void TButtonEditBase::setButtonWidth(int width) {
    if (width == m_buttonWidth) return;
    // A shown control keeps its edit area: the button may not cover it all.
    if (isVisible() && width >= this->width()) return;
    m_buttonWidth = width;
    ButtonWidthChanged();
    UpdateButtonBounds();
}

void TButtonEditBase::setDirectInput(bool on) {
    m_directInput = on;
    UpdateReadOnly();
}

void TButtonEditBase::setReadOnly(bool on) {
    m_readOnly = on;
    UpdateReadOnly();
}

// The line edit is writable when direct input is on and the control is not read-only. The two
// wishes are kept apart in their own flags, so lifting one does not lose the other.
void TButtonEditBase::UpdateReadOnly() {
    QLineEdit::setReadOnly(m_readOnly || !m_directInput);
    ApplyInputMethodRule();
}

void TButtonEditBase::setMaxLength(int bytes) {
    m_maxLength = qMax(0, bytes);
    SetGbkBound(m_bound, m_maxLength);
}

void TButtonEditBase::setEditType(TEditTypes type) {
    m_editType = type;
    ApplyInputMethodRule();
}

bool TButtonEditBase::CanAcceptValue(const QVariant&) const { return true; }

// An equal text is not set again, which spares the cursor and a change signal. setText clears the
// modified mark, so the mark is set afterwards. A null value gives an empty text.
void TButtonEditBase::ApplyValue(const QVariant& value) {
    const QString t = value.toString();
    if (text() != t) setText(t);
    setModified(true);
}

void TButtonEditBase::UpdateButtonBounds() {
    const int frame = hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) : 0;
    // Widths of 0 and 1 hide the button; a shown one fits what it shows.
    const int w = m_buttonWidth > 1 ? qMax(m_buttonWidth, ContentWidth()) : qMax(0, m_buttonWidth);
    // The button's area sits inside the frame at the right end. A control of 121 by 21 with a
    // frame of 1 and a button of 21 gives x = 99, y = 1, width 21 and height 19.
    const QRect r(width() - w - frame, frame, w, qMax(0, height() - 2 * frame));
    m_container->setGeometry(r);
    const bool shown = PlaceButton(r);
    m_container->setVisible(shown);
    // The right margin keeps text from running under the button: 23 pixels for a shown button of
    // 21, and 2 when it is hidden.
    setTextMargins(0, 0, (shown ? w : 0) + 2, 0);
}

// DoEnter and DoExit are the steps a derived control extends; the focus handlers call them on a
// real entry and a real leave. DoEnter runs before the base focus handler.
void TButtonEditBase::DoEnter() {
    setMaxLength(EntryBound(m_editType, m_maxLength));
    m_focus.Enter(this);
}

void TButtonEditBase::DoExit() { m_focus.Exit(this); }

void TButtonEditBase::focusInEvent(QFocusEvent* event) {
    if (!m_entry.Enters(event)) {
        QLineEdit::focusInEvent(event);
        return;
    }
    UpdateButtonBounds();
    DoEnter();
    QLineEdit::focusInEvent(event);
    // The base handler can select the text when the focus comes by Tab. A control that takes no
    // typing drops that selection again.
    if (!m_directInput)
        deselect();
    else if (m_autoSelect && SelectsOnEntry(event))
        selectAll();
}

void TButtonEditBase::focusOutEvent(QFocusEvent* event) {
    if (m_entry.Leaves(event)) {
        DoExit();
    }
    QLineEdit::focusOutEvent(event);
}

void TButtonEditBase::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    StartBlankMaskAtFirst(this);
}

void TButtonEditBase::keyPressEvent(QKeyEvent* event) {
    // Cut and paste come with Ctrl and so escape the key filter; they are stopped here by their
    // own test. Accepting the event keeps it from reaching the parent.
    if ((event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Paste)) &&
        (!m_directInput || !EditCanModify())) {
        event->accept();
        return;
    }
    // Enter and Esc pass to the line edit, which hands them on to the form
    // (its default and cancel buttons); a single-line edit takes no line break.
    if (FilterKeyEvent(m_keyFilter, m_editType, event, this, m_maxLength, [this](int b) { setMaxLength(b); },
                       [this](QKeyEvent* e) { QLineEdit::keyPressEvent(e); }))
        return;
    QLineEdit::keyPressEvent(event);
}

void TButtonEditBase::inputMethodEvent(QInputMethodEvent* event) {
    if (FilterCommit(m_keyFilter, m_editType, event, this, m_maxLength, [this](int b) { setMaxLength(b); },
                     [this](QInputMethodEvent* e) { QLineEdit::inputMethodEvent(e); }))
        return;
    QLineEdit::inputMethodEvent(event);
}

// The button's container is in no layout, so it would stay at its old place when the control
// grows.
void TButtonEditBase::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    UpdateButtonBounds();
}

// ---- TQXCustomComboEdit ------------------------------------------------------

TQXCustomComboEdit::TQXCustomComboEdit(QWidget* parent)
    : TButtonEditBase(parent, FilterEditKey), m_button(new TEditButton(ButtonContainer())) {
    // Alt+Down acts as a click on the button unless another click key is set.
    setClickKey(QKeyCombination(Qt::AltModifier, Qt::Key_Down));
    m_button->setObjectName(QStringLiteral("Button"));
    m_button->resize(21, 17);
    // BuildGlyph changes the icon size for the arrow and the dots and needs this value to return
    // to the normal size.
    m_defaultIconSize = m_button->iconSize();
    m_savedButtonWidth = m_button->width();
    SetButtonWidthValue(m_savedButtonWidth);
    connect(m_button, &QToolButton::clicked, this, [this] { ButtonClick(); });
    setImeName(QString());
    setMinimumHeight(MinimumEditHeight());
    resize(121, qMax(21, MinimumEditHeight()));
    ApplyInputMethodRule();
    UpdateButtonBounds();
}

// The button is a child and is deleted later, by the base class. Cutting its connections here
// keeps a late signal from reaching a control that is partly destroyed.
TQXCustomComboEdit::~TQXCustomComboEdit() { disconnect(m_button, nullptr, this, nullptr); }

QString TQXCustomComboEdit::ButtonCaption() const { return m_button->text(); }
// A longer caption can need a wider button, so the bounds are computed anew.
void TQXCustomComboEdit::setButtonCaption(const QString& caption) {
    m_button->setText(caption);
    UpdateButtonBounds();
}
QString TQXCustomComboEdit::ButtonHint() const { return m_button->toolTip(); }
void TQXCustomComboEdit::setButtonHint(const QString& hint) { m_button->setToolTip(hint); }

// The kind must be switched before BuildGlyph, which picks the picture by kind.
void TQXCustomComboEdit::setGlyph(const QPixmap& glyph) {
    m_glyph = glyph;
    m_glyphKind = gkCustom;
    BuildGlyph();
}

// Answers the count that belongs to the picture in use. The count set for a custom picture is kept
// in m_numGlyphs while another kind is shown.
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
    // Kept within 1 to 4, so a count of 0 becomes 1 and the picture is used whole.
    m_numGlyphs = qBound(1, count, 4);
    BuildGlyph();
}

// The default picture can widen the button but not narrow it: with states 32 wide, a button of 21
// grows to 38 and one of 50 stays. The drop-down kind asks for the width of a scroll bar, whatever
// the width was.
void TQXCustomComboEdit::setGlyphKind(TGlyphKind kind) {
    m_glyphKind = kind;
    BuildGlyph();
    if (kind == gkDefault) {
        const QPixmap p = GetDefaultGlyph();
        if (!p.isNull()) setButtonWidth(qMax(p.width() / m_defaultNumGlyphs + 6, ButtonWidth()));
    } else if (kind == gkDropDown) {
        setButtonWidth(style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    }
}

void TQXCustomComboEdit::BuildGlyph() {
    // The first of the side-by-side states is the picture of the up button.
    auto firstState = [](const QPixmap& p, int states) {
        // A picture 32 wide with two states yields its left 16 pixels. A null picture stays null.
        return p.isNull() ? QPixmap() : p.copy(0, 0, p.width() / qMax(1, states), p.height());
    };
    // The traces of the previous kind go first: while an arrow type is set, the tool button draws
    // the arrow and not its icon.
    m_button->setArrowType(Qt::NoArrow);
    m_button->setIconSize(m_defaultIconSize);
    switch (m_glyphKind) {
    case gkCustom: m_button->setIcon(QIcon(firstState(m_glyph, m_numGlyphs))); break;
    case gkDefault: m_button->setIcon(QIcon(firstState(GetDefaultGlyph(), m_defaultNumGlyphs))); break;
    case gkDropDown: {
        // The arrow is drawn in its icon's square: half the text height.
        const int side = qMax(5, QFontMetrics(m_button->font()).height() / 2);
        m_button->setIcon(QIcon());
        m_button->setIconSize(QSize(side, side));
        m_button->setArrowType(Qt::DownArrow);
        break;
    }
    case gkEllipsis: {
        const QImage img = EllipsisGlyph(ButtonWidth());
        QPixmap pm = QPixmap::fromImage(img);
        // Black pixels of the mask are opaque and white ones transparent, so the dots show on the
        // button's own face without a white box around them.
        pm.setMask(QBitmap::fromImage(img));
        m_button->setIcon(QIcon(pm));
        m_button->setIconSize(img.size());
        break;
    }
    }
}

// Asks for the button's own state and not the effective one: it still answers true when the whole
// control is disabled.
bool TQXCustomComboEdit::ButtonEnabled() const { return m_button->isEnabledTo(this); }

// m_buttonVisible decides what disabling looks like. When it is set, a disabled button is hidden,
// its width goes to 0 and the text gets the room; when it is clear, the button keeps its place.
// Enabling brings back the saved width in both cases.
void TQXCustomComboEdit::setButtonEnabled(bool enabled) {
    m_button->setEnabled(enabled);
    if (!m_buttonVisible) {
        // The button stays in place, greyed while disabled.
        SetButtonWidthValue(m_savedButtonWidth);
    } else if (enabled) {
        m_button->setHidden(false);
        SetButtonWidthValue(m_savedButtonWidth);
    } else {
        m_button->setHidden(true);
        SetButtonWidthValue(0);
    }
    BuildGlyph();
    UpdateButtonBounds();
}

void TQXCustomComboEdit::ApplyInputMethodRule() { ApplyImeRule(this, EditType(), isReadOnly(), echoMode()); }

// The smaller of the application's and the control's text height plus 5. Heights of 15 and 18 give
// 20, so a large font in one control does not raise its minimum by itself.
int TQXCustomComboEdit::MinimumEditHeight() const {
    const int textHeight = qMin(QFontMetrics(QApplication::font()).height(), fontMetrics().height());
    const int borderHeight = 1;
    return textHeight + 4 * borderHeight + 1;
}

// Reached by a click and by the click key alike. Without a handler nothing happens.
void TQXCustomComboEdit::ButtonClick() {
    if (OnButtonClick) OnButtonClick(this);
}

// The least width the content needs. A caption 30 pixels wide asks for 36, so a button set to 21
// is drawn at 36. With neither caption nor arrow the answer is 0 and the set width stands.
int TQXCustomComboEdit::ContentWidth() const {
    // Room around a caption and an arrow for the button's frame.
    constexpr int kCaptionRoom = 6;
    constexpr int kArrowRoom = 8;
    int w = 0;
    if (!m_button->text().isEmpty())
        w = QFontMetrics(m_button->font()).horizontalAdvance(m_button->text()) + kCaptionRoom;
    if (m_glyphKind == gkDropDown) w = qMax(w, m_button->iconSize().width() + kArrowRoom);
    return w;
}

// The button fills its container, so its position is 0, 0 and not the area's corner. isHidden asks
// whether the button itself was hidden; isVisible would be false until the form is shown, and the
// text margin would be wrong till then.
bool TQXCustomComboEdit::PlaceButton(const QRect& area) {
    m_button->setGeometry(0, 0, area.width(), area.height());
    return !m_button->isHidden() && area.width() > 1;
}

void TQXCustomComboEdit::DoEnter() {
    TButtonEditBase::DoEnter();
    setImeName(IsFigureKind(EditType()) ? QString() : RunContext.ImeName);
    ApplyInputMethodRule();
}

void TQXCustomComboEdit::DoExit() {
    TButtonEditBase::DoExit();
    if (!IsFigureKind(EditType())) RecordActiveImeName();
}

void TQXCustomComboEdit::keyPressEvent(QKeyEvent* event) {
    UpdateButtonBounds();
    // Arrow keys can carry the keypad modifier, which would make Alt+Down differ from the stored
    // click key, so it is removed before comparing.
    const QKeyCombination pressed(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key()));
    // A button of width 0 has been taken away, and its key must not work either.
    if (!ClickKey().isEmpty() && QKeySequence(pressed) == ClickKey() && ButtonWidth() > 0) {
        ButtonClick();
        event->accept();
        return;
    }
    TButtonEditBase::keyPressEvent(event);
}

void TQXCustomComboEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    switch (event->type()) {
    // Minimum height, arrow size and caption width all follow the font. The glyph is rebuilt
    // before the bounds are computed, because ContentWidth reads the icon size it sets.
    case QEvent::FontChange:
        setMinimumHeight(MinimumEditHeight());
        BuildGlyph();
        UpdateButtonBounds();
        break;
    case QEvent::ReadOnlyChange: ApplyInputMethodRule(); break;
    default: break;
    }
}

// ---- data-aware controls -------------------------------------------------------

TDBFieldLink::TDBFieldLink(QObject* control) : m_link(new db::FieldDataLink(control)) {
    // While the control is being filled from the field, m_showing is true, so the text change this
    // causes is not reported back as an edit by Modified.
    m_link->OnDataChange = [this] {
        if (!OnDataChange) return;
        // The earlier value is restored instead of false, so that a nested change does not end the
        // outer one's protection.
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
    // Opening or closing the data changes whether the control may be edited, so it takes the same
    // path as a change of the editing state.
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

// Whether the control can be edited depends on the source, the field and the read-only flag, so
// the three setters each let the control adjust itself afterwards.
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

// Without a field the answer is false, which leaves an unbound control uneditable.
bool TDBFieldLink::CanModify() const {
    const db::Field* f = Field();
    return !m_readOnly && f && !f->ReadOnly();
}

// The link can be in edit mode while this control is read-only or its field is, hence the second
// condition.
bool TDBFieldLink::Editing() const { return m_link->Editing() && CanModify(); }

// Callers must ask this before they let a change through, and stop it on false. An error raised on
// the way is shown here and then counts as a plain refusal.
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

// Text changes from typing and from display arrive here alike; the test lets through the ones made
// while editing and not during a refresh.
void TDBFieldLink::Modified() {
    if (m_showing || !Editing()) return;
    m_link->Modified();
}

// Errors are caught and handed over, because the caller is a focus handler that can show them only
// once the focus change is over. error may be null when the reason is not wanted.
bool TDBFieldLink::UpdateRecord(std::exception_ptr* error) {
    try {
        m_link->UpdateRecord();
        return true;
    } catch (...) {
        if (error) *error = std::current_exception();
        return false;
    }
}

// Reduces an event to one character for the field tests: Esc becomes 27, keys without printable
// text such as Enter and Backspace give a null character, and longer text is judged by its first
// character.
QChar TypedChar(const QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) return QChar(27);
    return TypesCharacters(event) ? event->text().at(0) : QChar();
}

// Looks at the character alone and not at its position: "e" passes for a float field because of
// values such as 1e5. Whether the whole text is a number shows when the value is stored.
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

// True means the key has been dealt with and the control must not see it; false lets it go on.
// filtered is what FilteredChar made of the event, so a rejected character does not start an edit
// here.
bool DBEditKeyStep(TDBFieldLink& data, QLineEdit* edit, const QKeyEvent* event, QChar filtered, bool directInput) {
    const int key = event->key();
    // Deleting, cutting and pasting carry no typed character but still change the text. Edit comes
    // before the key is passed on, so that the line edit is already writable when it arrives.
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
        // The test comes before Edit, so a letter typed into an integer field beeps and leaves the
        // record out of edit mode.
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
        edit->setInputMask(QString());
        edit->clear();
        return;
    }
    const Qt::Alignment a = (f->IsNumeric() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    if (edit->alignment() != a) {
        edit->clear();
        edit->setAlignment(a);
    }
    // The mask goes in before the text, since the edit fits its text to the mask in force.
    if (edit->inputMask() != f->EditMask()) edit->setInputMask(f->EditMask());
    // The field's size serves as the bound when none was set; a bound given to the control wins.
    if (f->DataType() == db::FieldType::String && f->Size() > 0 && maxLength() == 0) setMaxLength(f->Size());
    // The plain value is shown while the user can work on it, and the formatted text otherwise.
    const QString t = data.Focused() && data.CanModify() ? f->AsString() : f->DisplayText();
    if (edit->text() != t) edit->setText(t);
}

// The text to store. A mask with nothing typed counts as empty, so its separators do not reach the
// field. A half-filled one, such as "2024" in the mask "0000-00-00", raises an error.
QString BoundEditText(const QLineEdit* edit) {
    if (edit->inputMask().isEmpty()) return edit->text();
    if (ShowsBlankMask(edit)) return QString();
    if (!edit->hasAcceptableInput()) throw EDatabaseError(QStringLiteral("输入的值与格式不符,按Esc键放弃修改"));
    return edit->text();
}

// maxLength is a copy, so a bound the filter raises is lost here on purpose of the call: it only
// classifies the key, and FilterKeyEvent filters again when the text is inserted.
QChar FilteredChar(TEditKeyFilter filter, TEditTypes type, const QKeyEvent* event, const QLineEdit* edit,
                   int maxLength) {
    const QChar c = TypedChar(event);
    if (c.isNull()) return c;
    const bool fromStart = edit->hasSelectedText() && edit->selectionStart() == 0;
    return filter(type, c, edit->text(), fromStart, maxLength);
}

void RefocusAfterRefusal(QLineEdit* edit, std::function<void()> report) {
    QPointer<QLineEdit> p(edit);
    // Queued, because this is called while the focus is still moving to another control, and a
    // setFocus now would be undone by the rest of that move.
    QMetaObject::invokeMethod(
        edit,
        [p, report] {
            // The report comes before the focus is set, since a message box would take the focus
            // away again. It can also run an event loop in which the edit is deleted, hence the
            // test of p after it.
            if (report) report();
            if (!p) return;
            // The focus is not pulled back when the user has gone to another window.
            if (p->isVisible() && p->isEnabled() && p->window()->isActiveWindow()) p->setFocus(Qt::OtherFocusReason);
            p->selectAll();
        },
        Qt::QueuedConnection);
}

namespace {

// HandleCurrentException works on the exception being handled, so the stored one is thrown again
// at the moment it is shown. The exception pointer keeps it alive until then.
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

// Keys that move through a list or open it. They carry no text, so TypedChar does not report them
// and they need a test of their own.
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
    // Starts read-only; the callback handed over next turns typing on and off later. Both name
    // QLineEdit's setReadOnly outright.
    QLineEdit::setReadOnly(true);
    BindLineEdit([this](bool on) { QLineEdit::setReadOnly(on); });
    connect(this, &QLineEdit::textChanged, this, [this] { m_data.Modified(); });
}

void TQXDBEdit::focusInEvent(QFocusEvent* event) {
    // m_dbEntry is separate from the base class's own state, because Enters answers true just
    // once: with a shared one TQXEdit would miss the entry and skip its colour and bound.
    if (m_dbEntry.Enters(event)) EnterField();
    TQXEdit::focusInEvent(event);
}

void TQXDBEdit::focusOutEvent(QFocusEvent* event) {
    if (m_dbEntry.Leaves(event)) {
        std::exception_ptr error;
        // When the field refuses the value, the focus is still let go and the base handler still
        // runs; the queued report then shows the error and brings the focus back.
        if (!LeaveField(&error)) {
            m_refocus = true;
            selectAll();
            ReportLater(this, error);
        }
    }
    TQXEdit::focusOutEvent(event);
}

void TQXDBEdit::keyPressEvent(QKeyEvent* event) {
    // The field step comes before the edit's own handling because it opens the record for editing.
    // If it has used the key up, nothing is inserted.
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
    // currentTextChanged fires for a chosen row and for typed text, so both count as a change of
    // the field.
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
    // A value missing from the list gives -1 and clears the row. The text is set after the index,
    // because a change of index replaces the text in the box.
    const int i = findText(t);
    if (i != currentIndex()) setCurrentIndex(i);
    if (isEditable() && currentText() != t) setEditText(t);
}

// The text becomes writable once the record is in edit mode; the key handler starts that mode
// before it passes a typed character on.
void TQXDBComboBox::UpdateEditReadOnly() {
    if (lineEdit()) lineEdit()->setReadOnly(!m_data.Editing());
}

// A list that opens would let the user choose a value the field cannot take, so a refused edit
// keeps it closed.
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
        // The refocus works through the line edit, so a box without one lets the focus go and
        // reports nothing.
        if (!LeaveField(&error) && lineEdit()) {
            m_refocus = true;
            ReportLater(lineEdit(), error);
        }
    }
    TQXComboBox::focusOutEvent(event);
}

void TQXDBComboBox::keyPressEvent(QKeyEvent* event) {
    // Stepping changes the row at once, so permission is asked first. A refused key is accepted to
    // end it here.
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

// The wheel does not start an edit by itself. An ignored event goes to the parent, so a form can
// scroll while the pointer crosses the box.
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

// The connections to the old source are cut first, or its changes would go on refilling the list.
// The callback runs at the end even for a null source, which empties the control.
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

// Answers no rows when the source, the data set, the key field or the list field is missing or the
// data is closed. Without a list field the key itself serves as the text shown.
QList<TLookupRow> TLookupList::Rows() const {
    QList<TLookupRow> rows;
    db::DataSet* ds = m_source ? m_source->GetDataSet() : nullptr;
    if (!ds || !ds->Active()) return rows;
    const db::Field* key = ds->FindField(KeyField);
    const db::Field* list = ListField.isEmpty() ? key : ds->FindField(ListField);
    if (!key || !list) return rows;
    auto* self = const_cast<TLookupList*>(this);
    // Reading the records can itself report a data change, which would fill the list again from
    // within its own filling. m_reading mutes those reports, and the flag is cleared on an error
    // too, or later changes would go unseen.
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
        // The key's text is made the same way as in BoundKeyText, since ShowLookupKey compares the
        // two; the list text is the formatted one.
        rows.append({k, key->TextOf(k, false), list->TextOf(ds->ValueAt(r, list->Index()), true)});
    }
    return rows;
}

namespace {
// Qt::UserRole holds the key's value, and this role holds its text for comparing.
constexpr int kKeyTextRole = Qt::UserRole + 1;

QString BoundKeyText(const TDBFieldLink& data) {
    const db::Field* f = data.Field();
    return f ? f->TextOf(f->Value(), false) : QString();
}

// Writes a chosen key; answers false when the field cannot take it now.
bool WriteKey(TDBFieldLink& data, QObject* control, const QVariant& key) {
    if (!data.Edit()) return false;
    try {
        // Field() is not null here: Edit answers false when there is none.
        data.Field()->SetValue(key);
    } catch (...) {
        AppException::HandleCurrentException(control);
        return false;
    }
    return true;
}
}  // namespace

// The callback is only stored at this point and runs later, when the derived control it casts to
// has been built.
template <class Control>
TLookupControl<Control>::TLookupControl(Control* control)
    : TDataAware<Control>(control), m_list(control, [this] { Fill(); }) {
    this->m_data.OnDataChange = [this] { ShowKey(); };
}

template <class Control>
void TLookupControl<Control>::setListField(const QString& name) {
    m_list.ListField = name;
    Fill();
}

template <class Control>
void TLookupControl<Control>::setKeyField(const QString& name) {
    m_list.KeyField = name;
    Fill();
}

// Rebuilds the rows from the list source and then selects the bound key again. Clearing and adding
// can move the current row, and m_syncing keeps such moves from being written to the field.
template <class Control>
void TLookupControl<Control>::Fill() {
    Control* c = static_cast<Control*>(this);
    m_syncing = true;
    c->clear();
    for (const TLookupRow& r : m_list.Rows()) c->AddLookupRow(r);
    m_syncing = false;
    // ShowKey sets and clears m_syncing itself, so it comes after the filling has ended.
    ShowKey();
}

template <class Control>
void TLookupControl<Control>::ShowKey() {
    m_syncing = true;
    static_cast<Control*>(this)->ShowLookupKey(BoundKeyText(this->m_data));
    m_syncing = false;
}

// True when a row was chosen and could not be written. A move made while syncing, or the absence
// of a row, is no choice and gives false, so the caller has nothing to undo.
template <class Control>
bool TLookupControl<Control>::Refused(int row) {
    if (m_syncing || row < 0) return false;
    Control* c = static_cast<Control*>(this);
    return !WriteKey(this->m_data, c, c->LookupKeyAt(row));
}

TQXDBLookupComboBox::TQXDBLookupComboBox(QWidget* parent) : QComboBox(parent), TLookupControl(this) {
    setEditable(false);
    // activated fires for the user's choices and not for setCurrentIndex, so showing a key does
    // not come back as a choice.
    connect(this, &QComboBox::activated, this, [this](int i) { Choose(i); });
}

void TQXDBLookupComboBox::AddLookupRow(const TLookupRow& row) {
    addItem(row.text, row.key);
    setItemData(count() - 1, row.keyText, kKeyTextRole);
}

// An empty key and a key that no row has both give -1, and the box shows no row.
void TQXDBLookupComboBox::ShowLookupKey(const QString& keyText) {
    setCurrentIndex(keyText.isEmpty() ? -1 : findData(keyText, kKeyTextRole));
}

// The box already shows the chosen row when this runs. After a refusal it goes back to the key the
// field still holds.
void TQXDBLookupComboBox::Choose(int index) {
    if (Refused(index)) ShowKey();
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

TQXDBLookupListBox::TQXDBLookupListBox(QWidget* parent) : QListWidget(parent), TLookupControl(this) {
    // Unlike a combo box's activated, this signal also fires when the program moves the row, which
    // is why Refused has to test m_syncing.
    connect(this, &QListWidget::currentRowChanged, this, [this](int r) { Choose(r); });
}

// Without a current row the answer is an invalid variant.
QVariant TQXDBLookupListBox::KeyValue() const {
    const QListWidgetItem* i = currentItem();
    return i ? i->data(Qt::UserRole) : QVariant();
}

void TQXDBLookupListBox::AddLookupRow(const TLookupRow& row) {
    // Given the list as parent, the item appends itself and belongs to the list, which deletes it
    // on clear.
    auto* item = new QListWidgetItem(row.text, this);
    item->setData(Qt::UserRole, row.key);
    item->setData(kKeyTextRole, row.keyText);
}

void TQXDBLookupListBox::ShowLookupKey(const QString& keyText) {
    int row = -1;
    // The search runs to the end, so of several rows with the same key the last one is chosen. An
    // empty key matches no row.
    for (int i = 0; !keyText.isEmpty() && i < count(); ++i)
        if (item(i)->data(kKeyTextRole).toString() == keyText) row = i;
    setCurrentRow(row);
    // Current row and selection are separate states in a Qt view, so the selection is cleared as
    // well.
    if (row < 0) clearSelection();
}

// A choice that was written needs nothing more, since the row is already current; a refused one
// puts the old row back.
void TQXDBLookupListBox::Choose(int row) {
    if (!Refused(row)) return;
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

// The template's method bodies stand in this unit, so other units can link to the two versions
// made here. A further look-up control needs a line of its own.
template class TLookupControl<TQXDBLookupComboBox>;
template class TLookupControl<TQXDBLookupListBox>;
