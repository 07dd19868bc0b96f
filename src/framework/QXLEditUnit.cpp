/*
 * Implements a line edit with a fixed caption label at its right edge, and a variant of it bound
 * to a database field. Typed keys and input-method text go through one character filter before
 * QLineEdit handles them. Focus changes run the DoEnter and DoExit hooks, which the bound variant
 * extends with its field steps.
 */
#include "QXLEditUnit.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QValidator>

// For etTime each character is checked alone, not the shape of the text, and maxLength stays
// untouched: "7" and ":" pass, "a" gives kRejectedKey.
QChar FilterCaptionEditKey(TEditTypes type, QChar key, const QString& text, bool selectedFromStart, int& maxLength) {
    if (type != etTime) return FilterEditKey(type, key, text, selectedFromStart, maxLength);
    const bool digit = key >= QLatin1Char('0') && key <= QLatin1Char('9');
    if (digit || key == QChar(8) || key == QChar(13) || key == QLatin1Char(':')) return key;
    return kRejectedKey;
}

// ---- TQXLCustomComboEdit -------------------------------------------------------

TQXLCustomComboEdit::TQXLCustomComboEdit(QWidget* parent)
    : QLineEdit(parent), m_container(new QWidget(this)), m_label(new QLabel(m_container)),
      m_bound(NewGbkBound(this)) {
    m_container->setObjectName(QStringLiteral("ButtonContainer"));
    m_label->setObjectName(QStringLiteral("Button"));
    m_container->resize(21, 17);
    m_label->move(0, 2);
    m_label->setFont(font());
    QPalette p = m_label->palette();
    p.setColor(QPalette::WindowText, palette().color(QPalette::Text));
    m_label->setPalette(p);
    m_label->setAutoFillBackground(true);
    // Change is virtual and looked up when the signal fires, so after construction a derived
    // override receives it.
    connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
    setValidator(m_bound);
    resize(121, 21);
    // A hidden widget gets its resize event only when shown, so the caption is placed here
    // explicitly.
    UpdateButtonBounds();
}

void TQXLCustomComboEdit::setButtonWidth(int width) {
    if (width == m_buttonWidth) return;
    // A visible edit 121 wide accepts 120 but ignores 121; a hidden one stores any width.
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

// The qualified call is needed: plain setReadOnly would come back here without end.
void TQXLCustomComboEdit::UpdateReadOnly() { QLineEdit::setReadOnly(m_readOnly || !m_directInput); }

void TQXLCustomComboEdit::setMaxLength(int bytes) {
    m_maxLength = qMax(0, bytes);
    SetGbkBound(m_bound, m_maxLength);
}

bool TQXLCustomComboEdit::CanAcceptValue(const QVariant&) const { return true; }

void TQXLCustomComboEdit::ApplyValue(const QVariant& value) {
    const QString t = value.toString();
    // setText clears the modified flag, so the flag is set afterwards.
    if (text() != t) setText(t);
    setModified(true);
}

void TQXLCustomComboEdit::UpdateButtonBounds() {
    const int frame = hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) : 0;
    const int w = qMax(0, m_buttonWidth);
    // With width 121, height 21, frame 2 and button width 21, the container is 21 by 17 at x 98,
    // and the right text margin becomes 23. A width of 1 or less hides it and leaves a margin of
    // 2.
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
    if (!m_entry.Enters(event)) {
        QLineEdit::focusInEvent(event);
        return;
    }
    UpdateButtonBounds();
    DoEnter();
    QLineEdit::focusInEvent(event);
    // Runs after the base handler, which may itself select all the text on Tab entry.
    if (!m_directInput)
        deselect();
    else if (m_autoSelect && SelectsOnEntry(event))
        selectAll();
}

void TQXLCustomComboEdit::focusOutEvent(QFocusEvent* event) {
    if (m_entry.Leaves(event)) {
        DoExit();
    }
    QLineEdit::focusOutEvent(event);
}

void TQXLCustomComboEdit::keyPressEvent(QKeyEvent* event) {
    // EditCanModify is asked only with direct input on; in the bound edit it calls m_data.Edit().
    if ((event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Paste)) &&
        (!m_directInput || !EditCanModify())) {
        event->accept();
        return;
    }
    if (FilterKeyEvent(FilterCaptionEditKey, m_editType, event, this, m_maxLength, [this](int b) { setMaxLength(b); },
                       [this](QKeyEvent* e) { QLineEdit::keyPressEvent(e); }))
        return;
    QLineEdit::keyPressEvent(event);
}

void TQXLCustomComboEdit::inputMethodEvent(QInputMethodEvent* event) {
    // Committed text does not arrive as key presses, so it needs its own pass through the filter.
    if (FilterCommit(FilterCaptionEditKey, m_editType, event, this, m_maxLength, [this](int b) { setMaxLength(b); },
                     [this](QInputMethodEvent* e) { QLineEdit::inputMethodEvent(e); }))
        return;
    QLineEdit::inputMethodEvent(event);
}

void TQXLCustomComboEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    UpdateButtonBounds();
}

// ---- TQXLDBComboEdit ---------------------------------------------------------------

TQXLDBComboEdit::TQXLDBComboEdit(QWidget* parent) : TQXLCustomComboEdit(parent), TDataAware(this) {
    // The base is named because plain setReadOnly means the link's setting here.
    TQXLCustomComboEdit::setReadOnly(true);
    BindLineEdit([this](bool on) { TQXLCustomComboEdit::setReadOnly(on); });
}

void TQXLDBComboEdit::DoEnter() {
    EnterField();
    TQXLCustomComboEdit::DoEnter();
}

void TQXLDBComboEdit::DoExit() {
    // The base exit step still runs when the field refuses to be left.
    if (!LeaveField()) RefocusSilently();
    TQXLCustomComboEdit::DoExit();
}

void TQXLDBComboEdit::keyPressEvent(QKeyEvent* event) {
    // The field step comes first; if it returns true, the base key handling is skipped.
    if (FieldKeyStep(event, FilteredChar(FilterCaptionEditKey, EditType(), event, this, MaxLength()), DirectInput()))
        return;
    TQXLCustomComboEdit::keyPressEvent(event);
}
