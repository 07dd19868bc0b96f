#include "ReportTextLayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Control characters other than the breaks show as blanks. Left to the
// toolkit they take their width from whichever fallback font happens to be
// loaded, so the same text would measure differently in one run.
QString Printable(QString text) {
    for (QChar& c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QLatin1Char(' ');
    return text;
}

// Calls `f` with each paragraph of the text: the runs between CR LF (or a
// lone CR or LF). A final break starts no paragraph, as in an edit control.
template <typename F>
void ForEachParagraph(const QString& text, F f) {
    qsizetype start = 0;
    bool broke = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
        f(Printable(text.mid(start, i - start)));
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
        start = i + 1;
        broke = true;
    }
    if (!broke) f(Printable(text));
    else if (start < text.size()) f(Printable(text.mid(start)));
}

Qt::Alignment AlignmentOf(int horzAlign) {
    if (horzAlign == 1) return Qt::AlignHCenter;
    if (horzAlign == 2) return Qt::AlignRight;
    return Qt::AlignLeft;
}

// Lays the paragraph out in lines `width` wide and answers its height.
qreal LayOut(QTextLayout& layout, int width, Qt::Alignment alignment) {
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(width, 1));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

}  // namespace

namespace ReportText {

QFont FontOf(const TLogFont& logFont) {
    QFont font;
    const QString face = logFont.FaceName();
    if (!face.isEmpty()) font.setFamilies({face});
    font.setPixelSize(logFont.PixelHeight());
    font.setWeight(logFont.lfWeight <= 0 ? QFont::Normal : QFont::Weight(std::min(logFont.lfWeight, 1000)));
    font.setItalic(logFont.lfItalic != 0);
    font.setUnderline(logFont.lfUnderline != 0);
    font.setStrikeOut(logFont.lfStrikeOut != 0);
    return font;
}

const QFont& TLayoutMeasurer::Font(const TLogFont& font) const {
    if (!m_haveFont || !(font == m_lastFont)) {
        m_lastFont = font;
        m_font = FontOf(font);
        m_lineHeight = int(std::ceil(QFontMetricsF(m_font).height()));
        m_haveFont = true;
    }
    return m_font;
}

int TLayoutMeasurer::TextHeight(const QString& text, const TLogFont& font, int width) const {
    const QFont& f = Font(font);
    qreal height = 0;
    ForEachParagraph(text, [&](const QString& paragraph) {
        QTextLayout layout(paragraph, f);
        height += LayOut(layout, width, Qt::AlignLeft);
    });
    return int(std::ceil(height));
}

int TLayoutMeasurer::LineHeight(const TLogFont& font) const {
    Font(font);
    return m_lineHeight;
}

void DrawText(QPainter& painter, const QString& text, const TLogFont& font, int left, int top, int width,
              int horzAlign, const QColor& color) {
    const QFont f = FontOf(font);
    painter.save();
    painter.setPen(color);
    qreal y = top;
    ForEachParagraph(text, [&](const QString& paragraph) {
        QTextLayout layout(paragraph, f);
        const qreal h = LayOut(layout, width, AlignmentOf(horzAlign));
        layout.draw(&painter, QPointF(left, y));
        y += h;
    });
    painter.restore();
}

}  // namespace ReportText

namespace {

const TTextMeasurer*& Replacement() {
    static const TTextMeasurer* measurer = nullptr;
    return measurer;
}

}  // namespace

const TTextMeasurer& TextMeasurer() {
    static const ReportText::TLayoutMeasurer real;
    const TTextMeasurer* replacement = Replacement();
    return replacement ? *replacement : real;
}

const TTextMeasurer* SetTextMeasurer(const TTextMeasurer* measurer) { return std::exchange(Replacement(), measurer); }
