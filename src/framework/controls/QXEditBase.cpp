/*
 * Supplies the rules edit controls apply to typing, colour and focus. Typed keys and input method
 * commits both pass through FilterTyped, which asks a filter such as FilterEditKey about each
 * character; a changed result is forwarded as a new event in place of the original. TFocusColour
 * swaps the background on entry and restores it on exit, while TEntryState tells real entries and
 * exits from focus changes caused by popups. The remaining helpers set length limits, input method
 * hints and the handling of blank masks.
 */
#include "QXEditBase.h"

#include "platform/CodePage.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QValidator>

using namespace QXEditUnit;

bool QXEditUnit::IsFigureKind(TEditTypes type) { return type == etInteger || type == etFloat || type == etDate; }

namespace QXEditUnit {

// Answers the character to insert, which may differ from the one typed, or kRejectedKey.
// `maxLength` is in and out: an integer with a sign can turn "no limit" (0) into a limit.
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
        // A comma is turned into a point, and just one separator is allowed: "," after "12" gives
        // ".", while in "12.5" both are refused.
        if (key == QLatin1Char(',') || key == QLatin1Char('.')) {
            if (text.contains(QLatin1Char(','))) return kRejectedKey;
            if (!text.contains(QLatin1Char('.'))) return QLatin1Char('.');
            return kRejectedKey;
        }
        return key;
    case etDate:
        // Only the characters are checked here, not their order or whether they form a date.
        if (always || key == minus || key == QLatin1Char('/')) return key;
        return kRejectedKey;
    case etString:
    case etTime:
    case etPhone:
        break;
    }
    return key;
}

}  // namespace QXEditUnit

QImage EllipsisGlyph(int buttonWidth) {
    const int w = qMax(1, buttonWidth - 6);
    QImage img(w, 4, QImage::Format_Mono);
    img.setColor(0, qRgb(255, 255, 255));
    img.setColor(1, qRgb(0, 0, 0));
    img.fill(0);
    const int gap = qBound(1, (w - 6) / 2, 3);
    // Three dots of 2 pixels and two gaps share the width. A button of 20 gives w = 14, gap 3 and
    // first 1, so the dots start at 1, 6 and 11 with one pixel left on each side.
    const int first = (w - 6 - 2 * gap) / 2;
    // On a narrow button `first` is negative, so pixels outside the image are skipped: a button of
    // 10 gives w = 4 and starts at -2, 1 and 4, of which only the middle dot shows.
    for (int x0 : {first, first + gap + 2, first + 2 * gap + 4})
        for (int dx = 0; dx < 2; ++dx)
            for (int dy = 0; dy < 2; ++dy)
                if (x0 + dx >= 0 && x0 + dx < w) img.setPixel(x0 + dx, 1 + dy, 1);
    return img;
}

QColor QXEditUnit::ControlColor(const QWidget* control) { return control->palette().color(QPalette::Base); }

void QXEditUnit::SetControlColor(QWidget* control, const QColor& color) {
    QPalette p = control->palette();
    p.setColor(QPalette::Base, color);
    // A drop-down list paints its face with the button role.
    if (qobject_cast<QComboBox*>(control)) p.setColor(QPalette::Button, color);
    control->setPalette(p);
}

void QXEditUnit::SwitchControlColors(QWidget* control, TFocusColour& focus, const QColor& color, const QColor& focusColor) {
    // The colour saved on entry stays the one a focused control returns to.
    SetControlColor(control, color);
    // Read by the next Enter; a control that already has the focus is not repainted with it here.
    focus.ColorOnFocus = focusColor;
}

void SetPasswordEcho(QLineEdit* edit) {
    edit->setEchoMode(QLineEdit::Password);
    // The style property takes the character's code as a number, 42 for the asterisk.
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: %1").arg(int(u'*')));
}

bool QXEditUnit::ShowsBlankMask(const QLineEdit* edit) {
    if (edit->inputMask().isEmpty()) return false;
    // A scratch edit with the same mask shows what its text looks like with nothing entered, so
    // separators in the mask need no special treatment.
    QLineEdit blank;
    blank.setInputMask(edit->inputMask());
    return edit->text() == blank.text();
}

void QXEditUnit::StartBlankMaskAtFirst(QLineEdit* edit) {
    // An existing selection is left alone, because moving the cursor would drop it.
    if (!edit->hasSelectedText() && ShowsBlankMask(edit)) edit->setCursorPosition(0);
}

void TFocusColour::Enter(QWidget* control) {
    // Remembers whether this entry painted, so Exit undoes exactly that even if FocusColorChange
    // is switched in between. A second Enter without an Exit would save the focus colour as the
    // control's own.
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

bool IsPopupFocus(const QFocusEvent* event) { return event->reason() == Qt::PopupFocusReason; }

// Runs the filter over typed text; answers what may be inserted. After the
// first accepted character the selection is gone.
QString FilterTyped(TEditKeyFilter filter, TEditTypes type, const QString& typed, const QLineEdit* edit,
                    int& maxLength) {
    const QString text = edit->text();
    const bool fromStart = edit->hasSelectedText() && edit->selectionStart() == 0;
    QString rest = text;
    // What remains once the selection has been replaced.
    if (edit->hasSelectedText()) rest.remove(edit->selectionStart(), edit->selectedText().size());
    QString out;
    for (QChar c : typed) {
        const bool first = out.isEmpty();
        // With "12" in the field, "2" selected and "34" typed, the 3 is judged against "12" and
        // the 4 against "13". Appending at the end ignores the cursor, which is enough for
        // FilterEditKey, as it only asks what the text contains.
        const QChar r = filter(type, c, first ? text : rest + out, fromStart && first, maxLength);
        if (r != kRejectedKey) out += r;
    }
    return out;
}

// A key event carrying other text; printable ASCII has its own key code.
QKeyEvent Retyped(const QKeyEvent* event, const QString& text) {
    // Uses the upper-case form because Qt's key codes for letters are those of the capitals.
    int key = text.size() == 1 && text[0].unicode() < 0x80 ? text[0].toUpper().unicode() : int(Qt::Key_unknown);
    return QKeyEvent(event->type(), key, event->modifiers(), text, event->isAutoRepeat(), ushort(text.size()));
}

}  // namespace

namespace QXEditUnit {

TGbkBound::State TGbkBound::validate(QString& input, int&) const {
    // A MaxBytes of 0 or less means no limit. Invalid makes the line edit refuse the change, so
    // the text stays as it was.
    return MaxBytes > 0 && CodePage::GbkLength(input) > MaxBytes ? Invalid : Acceptable;
}

bool TypesCharacters(const QKeyEvent* event) {
    const QString t = event->text();
    // Ctrl and Meta combinations are commands, and keys such as Tab, Enter and Backspace carry
    // control characters as text; neither goes through the filter.
    if (t.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) return false;
    for (QChar c : t)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    return true;
}

void ApplyImeRule(QWidget* control, TEditTypes type, bool readOnly, QLineEdit::EchoMode echo) {
    // Figures are typed directly, so composing is switched off for them, as it is for read-only
    // fields.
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
    // The input method asks the focused object for its settings, so it needs telling only when
    // this control has the focus; otherwise it asks on entry.
    if (control->hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
}

}  // namespace QXEditUnit

bool QXEditUnit::FilterKeyEvent(TEditKeyFilter filter, TEditTypes type, QKeyEvent* event, const QLineEdit* edit, int maxLength,
                    const std::function<void(int)>& setBound, const std::function<void(QKeyEvent*)>& forward) {
    // False means the caller handles the event as usual; true means it is finished with and must
    // not be processed again.
    if (!edit || !TypesCharacters(event)) return false;
    int bound = maxLength;
    const QString out = FilterTyped(filter, type, event->text(), edit, bound);
    // The new limit is set before any text goes in, so that it already holds for this character.
    if (bound != maxLength) setBound(bound);
    if (out == event->text()) return false;
    if (!out.isEmpty()) {
        // The replacement lives on the stack, so `forward` has to deliver it at once and not queue
        // it.
        QKeyEvent changed = Retyped(event, out);
        forward(&changed);
    }
    event->accept();
    return true;
}

bool QXEditUnit::FilterCommit(TEditKeyFilter filter, TEditTypes type, QInputMethodEvent* event, const QLineEdit* edit,
                  int maxLength, const std::function<void(int)>& setBound,
                  const std::function<void(QInputMethodEvent*)>& forward) {
    // An event that only updates the composition commits nothing and passes unfiltered.
    if (!edit || event->commitString().isEmpty()) return false;
    int bound = maxLength;
    const QString out = FilterTyped(filter, type, event->commitString(), edit, bound);
    if (bound != maxLength) setBound(bound);
    if (out == event->commitString()) return false;
    QInputMethodEvent changed(event->preeditString(), event->attributes());
    changed.setCommitString(out, event->replacementStart(), event->replacementLength());
    // Forwarded even when nothing is left to commit, unlike a key, because the event also carries
    // the state of the composition and the range to replace.
    forward(&changed);
    event->accept();
    return true;
}

// The cast is unchecked: `bound` must really be a TGbkBound.
void QXEditUnit::SetGbkBound(QValidator* bound, int bytes) { static_cast<TGbkBound*>(bound)->MaxBytes = bytes; }

int QXEditUnit::EntryBound(TEditTypes type, int maxLength) {
    // A float with no limit gets 16 but keeps a limit of its own, such as 8; a date gets 10
    // whatever was set.
    if (type == etFloat && maxLength == 0) return 16;
    if (type == etDate) return 10;
    return maxLength;
}

bool QXEditUnit::SelectsOnEntry(const QFocusEvent* event) {
    // A click places the cursor itself, and coming back to the window should leave cursor and
    // selection as they were.
    return event->reason() != Qt::MouseFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
}

bool TEntryState::Enters(const QFocusEvent* event) {
    // A popup, such as a context menu, borrows the focus without ending the stay. Its opening is
    // no exit and its closing no entry, so each true from Enters is followed by one from Leaves
    // before the next.
    if (m_entered || IsPopupFocus(event)) return false;
    m_entered = true;
    return true;
}

bool TEntryState::Leaves(const QFocusEvent* event) {
    if (!m_entered || IsPopupFocus(event)) return false;
    m_entered = false;
    return true;
}
