/*
 * Line edits that carry a button inside their right edge, with the text kept clear of it. A base
 * class over QLineEdit handles layout, byte bound, read-only state, key filtering and focus steps;
 * the combo edit adds the button, its picture and the input method. Changes of width, caption or
 * font end in UpdateButtonBounds, which asks the derived class through ContentWidth and
 * PlaceButton and then sets the text margin. In the combo edit a key meets the ClickKey test
 * first, then the cut and paste check, then the key filter.
 */
#include "QXEditButtons.h"

#include "InputMethodsUnit.h"

#include "core/RunContext.h"

#include <QApplication>
#include <QBitmap>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

using namespace QXEditUnit;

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

// ---- TButtonEditBase ---------------------------------------------------------

TButtonEditBase::TButtonEditBase(QWidget* parent, TEditKeyFilter filter)
    : QLineEdit(parent), m_keyFilter(filter), m_container(new QWidget(this)), m_bound(new TGbkBound(this)) {
    // No layout happens here: PlaceButton is still pure virtual, so the derived constructor must
    // call UpdateButtonBounds once its button exists.
    m_container->setObjectName(QStringLiteral("ButtonContainer"));
    m_container->resize(21, 17);
    connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
    setValidator(m_bound);
}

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

void TButtonEditBase::UpdateReadOnly() {
    // Typing is possible only with DirectInput on and the control's own flag off. The call names
    // QLineEdit because the plain name is this class's setReadOnly, which would come back here
    // without end.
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

void TButtonEditBase::ApplyValue(const QVariant& value) {
    const QString t = value.toString();
    // Equal text is left alone, which spares a textChanged signal. The modified flag is set last
    // because setText clears it.
    if (text() != t) setText(t);
    setModified(true);
}

void TButtonEditBase::UpdateButtonBounds() {
    const int frame = hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) : 0;
    // Widths of 0 and 1 hide the button; a shown one fits what it shows.
    const int w = m_buttonWidth > 1 ? qMax(m_buttonWidth, ContentWidth()) : qMax(0, m_buttonWidth);
    // With a frame of 2, a 121 by 21 edit and a 21 wide button, the container lies at x 98, y 2
    // and measures 21 by 17. The text margin becomes 23, or 2 when the button is hidden.
    const QRect r(width() - w - frame, frame, w, qMax(0, height() - 2 * frame));
    m_container->setGeometry(r);
    const bool shown = PlaceButton(r);
    m_container->setVisible(shown);
    setTextMargins(0, 0, (shown ? w : 0) + 2, 0);
}

void TButtonEditBase::DoEnter() {
    // The entry bound is stored, not just used for this visit: an amount field with bound 0
    // reports MaxLength 16 from here on.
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
    // QLineEdit may select the whole text itself when the focus comes by Tab, so the selection is
    // settled after its handler has run.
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
    // The base handler has just put the cursor where the click fell, so moving it back has to come
    // second.
    StartBlankMaskAtFirst(this);
}

void TButtonEditBase::keyPressEvent(QKeyEvent* event) {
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
    // Text composed by an input method arrives as a commit, not as key presses, so it needs the
    // same filter. What is left of it goes to QLineEdit's handler by name, which avoids filtering
    // it twice.
    if (FilterCommit(m_keyFilter, m_editType, event, this, m_maxLength, [this](int b) { setMaxLength(b); },
                     [this](QInputMethodEvent* e) { QLineEdit::inputMethodEvent(e); }))
        return;
    QLineEdit::inputMethodEvent(event);
}

void TButtonEditBase::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    UpdateButtonBounds();
}

// ---- TQXCustomComboEdit ------------------------------------------------------

TQXCustomComboEdit::TQXCustomComboEdit(QWidget* parent)
    : TButtonEditBase(parent, FilterEditKey), m_button(new TEditButton(ButtonContainer())) {
    setClickKey(QKeyCombination(Qt::AltModifier, Qt::Key_Down));
    m_button->setObjectName(QStringLiteral("Button"));
    m_button->resize(21, 17);
    m_defaultIconSize = m_button->iconSize();
    m_savedButtonWidth = m_button->width();
    SetButtonWidthValue(m_savedButtonWidth);
    connect(m_button, &QToolButton::clicked, this, [this] { ButtonClick(); });
    setImeName(QString());
    setMinimumHeight(MinimumEditHeight());
    resize(121, qMax(21, MinimumEditHeight()));
    ApplyInputMethodRule();
    // An edit not yet shown gets its resize event only on showing, so the first placing is done by
    // hand.
    UpdateButtonBounds();
}

// The button is deleted by QWidget's destructor, after this class's members are gone; a signal
// from it must not reach ButtonClick by then.
TQXCustomComboEdit::~TQXCustomComboEdit() { disconnect(m_button, nullptr, this, nullptr); }

QString TQXCustomComboEdit::ButtonCaption() const { return m_button->text(); }
void TQXCustomComboEdit::setButtonCaption(const QString& caption) {
    m_button->setText(caption);
    UpdateButtonBounds();
}
QString TQXCustomComboEdit::ButtonHint() const { return m_button->toolTip(); }
void TQXCustomComboEdit::setButtonHint(const QString& hint) { m_button->setToolTip(hint); }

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
        // The width only grows here: a single-state picture 32 wide asks for 38 and replaces 21,
        // while one 12 wide asks for 18 and changes nothing.
        if (!p.isNull()) setButtonWidth(qMax(p.width() / m_defaultNumGlyphs + 6, ButtonWidth()));
    } else if (kind == gkDropDown) {
        setButtonWidth(style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    }
}

void TQXCustomComboEdit::BuildGlyph() {
    // The first of the side-by-side states is the picture of the up button.
    auto firstState = [](const QPixmap& p, int states) {
        // A strip 64 wide with 4 states yields its left 16 pixels.
        return p.isNull() ? QPixmap() : p.copy(0, 0, p.width() / qMax(1, states), p.height());
    };
    // The drop-down and ellipsis kinds alter the arrow type or the icon size, so both are reset
    // before the new kind is applied.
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
        // The picture serves as its own mask: one of its two tones turns transparent and the
        // button shows through there.
        pm.setMask(QBitmap::fromImage(img));
        m_button->setIcon(QIcon(pm));
        m_button->setIconSize(img.size());
        break;
    }
    }
}

// Asked relative to the edit, the answer does not turn false just because the edit or its form is
// disabled.
bool TQXCustomComboEdit::ButtonEnabled() const { return m_button->isEnabledTo(this); }

void TQXCustomComboEdit::setButtonEnabled(bool enabled) {
    m_button->setEnabled(enabled);
    if (!m_buttonVisible) {
        // The button stays in place, greyed while disabled.
        SetButtonWidthValue(m_savedButtonWidth);
    } else if (enabled) {
        m_button->setHidden(false);
        SetButtonWidthValue(m_savedButtonWidth);
    } else {
        // Width 0 gives the space back to the text and also switches off ClickKey, which needs a
        // width above 0.
        m_button->setHidden(true);
        SetButtonWidthValue(0);
    }
    BuildGlyph();
    UpdateButtonBounds();
}

// isReadOnly is the line edit's state, so a field with DirectInput off counts as read-only here
// even when its own flag is off.
void TQXCustomComboEdit::ApplyInputMethodRule() { ApplyImeRule(this, EditType(), isReadOnly(), echoMode()); }

int TQXCustomComboEdit::MinimumEditHeight() const {
    // The smaller of the two fonts counts: heights 16 and 20 give 16 + 4 + 1 = 21, so a large font
    // of its own does not raise the least height.
    const int textHeight = qMin(QFontMetrics(QApplication::font()).height(), fontMetrics().height());
    const int borderHeight = 1;
    return textHeight + 4 * borderHeight + 1;
}

void TQXCustomComboEdit::ButtonClick() {
    if (OnButtonClick) OnButtonClick(this);
}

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

bool TQXCustomComboEdit::PlaceButton(const QRect& area) {
    m_button->setGeometry(0, 0, area.width(), area.height());
    // isHidden tells the button's own state, where isVisible would also be false while the form is
    // not yet shown.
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
    // Keypad keys, and on macOS the arrow keys, carry the keypad modifier; with it left in,
    // Alt+Down would not equal the stored key.
    const QKeyCombination pressed(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key()));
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
    case QEvent::FontChange:
        setMinimumHeight(MinimumEditHeight());
        // The arrow's icon size follows the font and feeds ContentWidth, so the picture is rebuilt
        // before the button is placed.
        BuildGlyph();
        UpdateButtonBounds();
        break;
    case QEvent::ReadOnlyChange: ApplyInputMethodRule(); break;
    default: break;
    }
}
