/*
 * Shows a fixed caption in the button area of an edit, using a QLabel as the button. Changes of
 * text or font are followed by UpdateButtonBounds, because ContentWidth measures the caption in
 * the label's own font; a change of colour needs no new layout.
 */
#include "QXLEditUnit.h"

#include <QFontMetrics>

QChar FilterCaptionEditKey(TEditTypes type, QChar key, const QString& text, bool selectedFromStart, int& maxLength) {
    if (type != etTime) return QXEditUnit::FilterEditKey(type, key, text, selectedFromStart, maxLength);
    // For times each character is judged alone, without looking at the text or the bound: "5" and
    // ":" pass, "a" and a full-width digit are rejected.
    const bool digit = key >= QLatin1Char('0') && key <= QLatin1Char('9');
    if (digit || key == QChar(8) || key == QChar(13) || key == QLatin1Char(':')) return key;
    return kRejectedKey;
}

// ---- TQXLCustomComboEdit -------------------------------------------------------

TQXLCustomComboEdit::TQXLCustomComboEdit(QWidget* parent)
    : TButtonEditBase(parent, FilterCaptionEditKey), m_label(new QLabel(ButtonContainer())) {
    m_label->setObjectName(QStringLiteral("Button"));
    m_label->move(0, 2);
    m_label->setFont(font());
    QPalette p = m_label->palette();
    p.setColor(QPalette::WindowText, palette().color(QPalette::Text));
    m_label->setPalette(p);
    // Without this the label would not paint the colour set by setButtonColor.
    m_label->setAutoFillBackground(true);
    resize(121, 21);
    UpdateButtonBounds();
}

void TQXLCustomComboEdit::setButtonCaption(const QString& caption) {
    m_label->move(m_label->x(), 2);
    m_label->setText(caption);
    UpdateButtonBounds();
}

void TQXLCustomComboEdit::setButtonFont(const QFont& font) {
    m_label->setFont(font);
    UpdateButtonBounds();
}

void TQXLCustomComboEdit::setButtonColor(const QColor& color) {
    QPalette p = m_label->palette();
    p.setColor(QPalette::Window, color);
    m_label->setPalette(p);
}

bool TQXLCustomComboEdit::PlaceButton(const QRect& area) {
    // The label starts 2 pixels down, so an area 21 pixels high leaves it 19; an area lower than
    // that offset gives 0, not a negative height.
    m_label->resize(area.width(), qMax(0, area.height() - m_label->y()));
    return area.width() > 1;
}

int TQXLCustomComboEdit::ContentWidth() const {
    // A pixel clear of the frame on either side of the caption.
    const QString caption = m_label->text();
    return caption.isEmpty() ? 0 : QFontMetrics(m_label->font()).horizontalAdvance(caption) + 2;
}
