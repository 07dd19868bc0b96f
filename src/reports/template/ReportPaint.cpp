/*
 * Paints a template page in page pixels, from the bottom layer up: the white sheet with its margin
 * marks, the cells that meet the update area, then the selection inverted over them. For an
 * ordinary cell DrawPage lays down background, picture, borders, diagonals and text in that order,
 * while a slave cell contributes only its picture. Cell colours go through ColorOf, which looks
 * system-colour numbers up in the application palette. MapPage scales the painter beforehand when
 * the target is not measured in page pixels.
 */
#include "ReportPaint.h"

#include "ReportTextLayout.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace {

// Right and Bottom lie outside the result: Left 10 and Right 30 give a width of 20, which covers
// columns 10 to 29.
QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top); }

// The palette role that stands for each Windows system colour (COLOR_*).
QPalette::ColorRole RoleOf(unsigned index) {
    switch (index) {
    case 5: return QPalette::Base;               // window
    case 1: case 4: case 10: case 11: case 30: return QPalette::Window;  // desktop, menu, borders, menu bar
    case 6: case 7: return QPalette::WindowText;  // window frame, menu text
    case 2: case 13: case 27: case 28: case 29: return QPalette::Highlight;  // captions, highlight
    case 9: case 14: return QPalette::HighlightedText;
    case 0: case 15: return QPalette::Button;   // scroll bar, button face
    case 3: case 16: return QPalette::Mid;      // inactive caption, button shadow
    case 12: return QPalette::Dark;             // application workspace
    case 17: return QPalette::PlaceholderText;  // grey text
    case 18: return QPalette::ButtonText;
    case 20: return QPalette::Light;            // button highlight
    case 21: return QPalette::Shadow;           // 3-D dark shadow
    case 22: return QPalette::Midlight;         // 3-D light
    case 23: return QPalette::ToolTipText;      // info text
    case 24: return QPalette::ToolTipBase;      // info background
    case 26: return QPalette::Link;             // hot light
    default: return QPalette::Text;             // window text and anything unknown
    }
}

void Line(QPainter& p, const QColor& color, int width, int x1, int y1, int x2, int y2) {
    QPen pen(color, width);
    // A pen that is not cosmetic grows with the painter's scale, so borders keep their proportion
    // to the page on a printer sheet.
    pen.setCosmetic(false);
    // Square caps run half a pen width past the end points, which fills the corner where two thick
    // borders meet.
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    p.drawLine(x1, y1, x2, y2);
}

}  // namespace

namespace ReportPaint {

QColor ColorOf(TColor color) {
    if (color & 0x80000000u) {
        // The low 24 bits are the system-colour number: 0x80000005 gives 5 and so the Base role.
        const QPalette::ColorRole role = RoleOf(color & 0xFFFFFFu);
        // The palette needs a QGuiApplication. Without one, the two background roles become white
        // and the others black.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return QGuiApplication::palette().color(role);
        return role == QPalette::Base || role == QPalette::Window ? QColor(Qt::white) : QColor(Qt::black);
    }
    // Red sits in the lowest byte, so 0x000000FF is pure red.
    return QColor(int(color & 0xFF), int(color >> 8 & 0xFF), int(color >> 16 & 0xFF));
}

void MapPage(QPainter& painter, int pageWidth, int pageHeight, const QSize& device) {
    if (pageWidth <= 0 || pageHeight <= 0) return;
    // The smaller factor keeps the whole page inside the area. A page of 800 by 1000 on 1600 by
    // 1500 could grow by 2 across but only 1.5 down, so 1.5 is used for both.
    const qreal scale = std::min(qreal(device.width()) / pageWidth, qreal(device.height()) / pageHeight);
    painter.scale(scale, scale);
}

void DrawCellPicture(QPainter& painter, const TReportCell& cell) {
    if (cell.Picture().isNull()) return;
    const TRect& r = cell.CellRect();
    const QRect target(r.Left + 3, r.Top + 3, r.Right - r.Left - 6, r.Bottom - r.Top - 6);
    // Three pixels go on each side, so a cell 6 pixels wide or high, or less, shows no picture.
    if (target.width() <= 0 || target.height() <= 0) return;
    painter.drawImage(target, cell.Picture());
}

namespace {

void DrawBackground(QPainter& p, const TReportCell& cell) {
    // A plain white cell needs no fill on the page, which DrawPage has already painted white.
    if (cell.BackColor() == 0xFFFFFF) return;
    const TRect& r = cell.CellRect();
    // Covers rows Top + 1 to Bottom - 1, leaving the horizontal border rows alone, and columns
    // Left to Right inclusive. The vertical borders are drawn over it afterwards by DrawFrame.
    p.fillRect(QRect(r.Left, r.Top + 1, r.Right - r.Left + 1, r.Bottom - r.Top - 1), ColorOf(cell.BackColor()));
}

void DrawFrame(QPainter& p, const TReportCell& cell, bool asPrinted) {
    const TRect& r = cell.CellRect();
    static const QColor kGuide(0xC0, 0xC0, 0xC0);
    // In design mode the edges without a line show as grey guides; the
    // left and top ones only where no neighbour draws them.
    const bool firstCell = cell.CellIndex() == 0;
    const bool firstLine = cell.OwnerLine() && cell.OwnerLine()->LineIndex() == 0;
    // A set flag draws black at the edge's own width in both modes. An unset one draws at most a
    // grey guide, and nothing when drawing as printed.
    const auto edge = [&](quint8 flag, int width, bool guide, int x1, int y1, int x2, int y2) {
        if (flag) Line(p, Qt::black, width, x1, y1, x2, y2);
        else if (!asPrinted && guide) Line(p, kGuide, 1, x1, y1, x2, y2);
    };
    edge(cell.LeftLine(), cell.LeftLineWidth(), firstCell, r.Left, r.Top, r.Left, r.Bottom);
    edge(cell.TopLine(), cell.TopLineWidth(), firstLine, r.Left, r.Top, r.Right, r.Top);
    edge(cell.RightLine(), cell.RightLineWidth(), true, r.Right, r.Top, r.Right, r.Bottom);
    edge(cell.BottomLine(), cell.BottomLineWidth(), true, r.Left, r.Bottom, r.Right, r.Bottom);

    const int d = cell.Diagonal();
    // The mask joins the six bits of the table below: the low three start at the top left corner,
    // the high three at the top right. A value of 0x101 draws both full diagonals, a cross.
    if (d & 0x707) {
        const int midY = RoundUp((r.Top + r.Bottom) / 2.0);
        const int midX = RoundUp((r.Left + r.Right) / 2.0);
        const QPoint topLeft(r.Left + 1, r.Top + 1), topRight(r.Right - 1, r.Top + 1);
        struct Diagonal {
            int bit;
            QPoint from, to;
        };
        const Diagonal diagonals[] = {
            {0x001, topLeft, {r.Right - 1, r.Bottom - 1}}, {0x002, topLeft, {r.Right - 1, midY}},
            {0x004, topLeft, {midX, r.Bottom - 1}},       {0x100, topRight, {r.Left + 1, r.Bottom - 1}},
            {0x200, topRight, {r.Left + 1, midY}},        {0x400, topRight, {midX, r.Bottom - 1}},
        };
        for (const Diagonal& g : diagonals)
            if (d & g.bit) Line(p, Qt::black, 1, g.from.x(), g.from.y(), g.to.x(), g.to.y());
    }

    if (cell.CellText().isEmpty()) return;
    const int left = cell.CellLeft() + cell.TextMargin();
    // The margin is taken off on both sides: a cell 80 wide with a margin of 5 leaves 70 for the
    // text.
    ReportText::DrawText(p, cell.CellText(), cell.CellFont(), left, cell.TextRect().Top,
                         cell.CellWidth() - 2 * cell.TextMargin(), cell.HorzAlign(), ColorOf(cell.TextColor()));
}

}  // namespace

void DrawCell(QPainter& painter, const TReportCell& cell, bool asPrinted) {
    DrawBackground(painter, cell);
    DrawFrame(painter, cell, asPrinted);
}

void DrawPage(QPainter& painter, const TReportModel& model, const TRect& update) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int pw = model.PageWidth();
    const int ph = model.PageHeight();
    // Width 0 is a cosmetic pen, one device pixel at whatever scale the painter has.
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::white);
    painter.drawRect(0, 0, pw - 1, ph - 1);
    painter.setBrush(Qt::NoBrush);

    static const QColor kMark(0x80, 0x80, 0x80);
    const int l = model.LeftMarginPx(), t = model.TopMarginPx();
    const int r = pw - model.RightMarginPx(), b = ph - model.BottomMarginPx();
    // Each corner mark has two arms of 25 pixels that point away from the printable area. The top
    // left one runs from (l, t) up to t - 25 and left to l - 25.
    for (const auto& [x, y, dx, dy] : {std::array{l, t, -25, -25}, std::array{r, t, 25, -25},
                                       std::array{l, b, -25, 25}, std::array{r, b, 25, 25}}) {
        Line(painter, kMark, 1, x, y, x, y + dy);
        Line(painter, kMark, 1, x, y, x + dx, y);
    }

    const bool asPrinted = model.PreviewDraw();
    for (const auto& line : model.Lines()) {
        for (const auto& c : line->Cells()) {
            // A cell beside the area still reaches into it with its borders;
            // the cells right of this one and the lines below lie beyond it
            // even with the widest.
            const TRect& raw = c->CellRect();
            // This first test uses the widest pen possible, not this cell's own, because it ends
            // the loop for the rest of the line. The 64-bit subtraction cannot overflow for
            // coordinates near the lower int limit. The next line is still tested afresh.
            if (qint64(raw.Left) - ReportLimits::kMaxPen > update.Right ||
                qint64(raw.Top) - ReportLimits::kMaxPen > update.Bottom)
                break;
            // The exact test uses the cell's own widest border. It skips only this cell, since a
            // later one in the line may still meet the area.
            const TRect cr = PenWidened(raw, c->WidestPen());
            if (cr.Left > update.Right || cr.Top > update.Bottom || cr.Right < update.Left || cr.Bottom < update.Top)
                continue;
            // Background first, so that a coloured cell still shows its
            // picture; a slave leaves its look to the merge owner.
            if (!c->IsSlave()) DrawBackground(painter, *c);
            DrawCellPicture(painter, *c);
            if (!c->IsSlave()) DrawFrame(painter, *c, asPrinted);
        }
    }

    if (!asPrinted) {
        // Difference with white turns each channel v into 255 - v, so black text on white shows as
        // white on black. The restore below puts the normal mode back.
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        for (const TReportCell* c : model.SelectedCells())
            if (c->CellRect().Intersects(update)) painter.fillRect(ToQRect(c->CellRect()), Qt::white);
    }
    painter.restore();
}

}  // namespace ReportPaint
