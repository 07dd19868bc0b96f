/*
 * Gives four Qt input controls shared behaviour around focus and typing. A focus event is first
 * put to m_entry: one that does not count as entering or leaving goes straight to the Qt base
 * class. Entering switches on the focus colour and, in the text fields, picks up the input method
 * name from RunContext; leaving undoes the colour and records the active input method. In TQXEdit
 * and TQXComboBox, typed keys and input method commits also pass through FilterEditKey, and a
 * validator bounds the text in GBK bytes.
 */
#include "QXEditTexts.h"

#include "InputMethodsUnit.h"

#include "core/RunContext.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

using namespace QXEditUnit;

// ---- TQXEdit ---------------------------------------------------------------

TQXEdit::TQXEdit(QWidget* parent) : QLineEdit(parent), m_bound(new TGbkBound(this)) {
    // The validator stays attached for the life of the edit; later changes of the bound only alter
    // its limit through SetGbkBound.
    setValidator(m_bound);
    setImeName(QString());
    ApplyImeRule(this, m_editType, isReadOnly(), echoMode());
}

void TQXEdit::setEditType(TEditTypes type) {
    m_editType = type;
    // The rule depends on the input kind, so it is applied again whenever the kind changes.
    ApplyImeRule(this, m_editType, isReadOnly(), echoMode());
}

void TQXEdit::setMaxLength(int bytes) {
    // A negative bound becomes 0, which means none. The validator does the bounding because
    // QLineEdit's own limit counts characters: 10 bytes of GBK hold ten ASCII letters but only
    // five Chinese characters.
    m_maxLength = qMax(0, bytes);
    SetGbkBound(m_bound, m_maxLength);
}

void TQXEdit::focusInEvent(QFocusEvent* event) {
    if (!m_entry.Enters(event)) {
        QLineEdit::focusInEvent(event);
        return;
    }
    // Goes through the setter so that the validator follows m_maxLength if EntryBound returns
    // another value.
    setMaxLength(EntryBound(m_editType, m_maxLength));
    m_focus.Enter(this);
    setImeName(IsFigureKind(m_editType) ? QString() : RunContext.ImeName);
    // Read-only state and echo mode are read afresh here, so an echo mode set since the last visit
    // counts from this entry on.
    ApplyImeRule(this, m_editType, isReadOnly(), echoMode());
    QLineEdit::focusInEvent(event);
    // Selecting comes after the base handler, which may move the cursor or change the selection
    // itself.
    if (m_autoSelect && SelectsOnEntry(event)) selectAll();
}

void TQXEdit::focusOutEvent(QFocusEvent* event) {
    if (m_entry.Leaves(event)) {
        m_focus.Exit(this);
        // A figure field records nothing, so passing through one does not replace the name noted
        // by the last text field.
        if (!IsFigureKind(m_editType)) RecordActiveImeName();
    }
    QLineEdit::focusOutEvent(event);
}

void TQXEdit::mousePressEvent(QMouseEvent* event) {
    // The base class places the cursor at the click, so StartBlankMaskAtFirst has to run after it.
    QLineEdit::mousePressEvent(event);
    StartBlankMaskAtFirst(this);
}

void TQXEdit::keyPressEvent(QKeyEvent* event) {
    // A true result means the event has been dealt with and must not reach the base class again.
    // The first callback takes a new bound through setMaxLength, keeping field and validator in
    // step; the second calls QLineEdit directly, since calling this override would filter the key
    // twice.
    if (FilterKeyEvent(FilterEditKey, m_editType, event, this, m_maxLength, [this](int b) { setMaxLength(b); },
                       [this](QKeyEvent* e) { QLineEdit::keyPressEvent(e); }))
        return;
    QLineEdit::keyPressEvent(event);
}

void TQXEdit::inputMethodEvent(QInputMethodEvent* event) {
    // Text composed in an input method arrives here and not as key presses, so it needs the same
    // filter and bound as typed keys.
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
    // With no input kind to consult, the shared name is taken on each entry, without the figure
    // field exception of TQXEdit.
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
    // Must come before AttachBound: a combo box has no line edit until it is editable.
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
    // Does nothing without an edit part or when the validator is already in place, so it can be
    // called before every key.
    if (lineEdit() && lineEdit()->validator() != m_bound) lineEdit()->setValidator(m_bound);
}

void TQXComboBox::ApplyInputMethodRule() {
    // The edit part hands its focus to the box, so the rule is set on both. The box has no
    // read-only state or echo mode of its own, hence the fixed arguments.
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
    // QComboBox::setEditable is not virtual and gives no notice of a new edit part, so the
    // validator is checked before each key is handled.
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
        // The list takes no name on entry but still records the active input method when it is
        // left.
        RecordActiveImeName();
    }
    QListWidget::focusOutEvent(event);
}
