#pragma once

#include "ReportModel.h"

#include <QColor>
#include <QFont>
#include <QString>

class QPainter;

// Cell text laid out with the toolkit, one way for measuring and drawing so
// that drawn text takes the height it was measured at.
namespace ReportText {

// The toolkit font of a LOGFONTA: pixel size |lfHeight| (16 for 0), weight,
// italic, underline, strike-out, GBK face name (the font configuration
// stands in a font it has for a face it lacks, "宋体" among them).
QFont FontOf(const TLogFont& font);

// The measurer of the layout: wraps at CR LF, at word boundaries, and a
// longer word anywhere; a final CR LF starts no line.
class TLayoutMeasurer : public TTextMeasurer {
public:
    int TextHeight(const QString& text, const TLogFont& font, int width) const override;
    int LineHeight(const TLogFont& font) const override;

private:
    const QFont& Font(const TLogFont& font) const;

    // The font of the last call: cells of a template mostly share one.
    mutable TLogFont m_lastFont;
    mutable QFont m_font;
    mutable int m_lineHeight = 0;
    mutable bool m_haveFont = false;
};

// Draws the text laid out as it was measured, `width` pixels wide from
// `left`, from `top` down, aligned 0 left, 1 centre, 2 right.
void DrawText(QPainter& painter, const QString& text, const TLogFont& font, int left, int top, int width,
              int horzAlign, const QColor& color);

}  // namespace ReportText
