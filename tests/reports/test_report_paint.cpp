// Drawing a page into an image, as the window, the preview and the printer
// draw it.
#include "ReportTestSupport.h"

#include "reports/template/ReportControl.h"
#include "reports/template/ReportPaint.h"

#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>

namespace {

class PaintTest : public ReportTest {};

// Compared as whole ARGB values: a Format_RGB32 image reports alpha FF for its pixels, so the
// constants need the leading FF to match.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kGuide = 0xFFC0C0C0;

// One line of one cell 100 pixels high: rectangle (77, 77, 720, 177),
// no border lines.
TReportCell* TallCell(TReportModel& m) {
    TReportLine* line = AddFilledLine(m, 1);
    TReportCell* c = line->Cell(0);
    c->SetLeftLine(false);
    c->SetTopLine(false);
    c->SetRightLine(false);
    c->SetBottomLine(false);
    // The height is set before the lines are laid out, which puts the bottom edge at 77 + 100 =
    // 177.
    line->SetFixedHeight(100);
    m.UpdateLines();
    return c;
}

// The image has the size of the page, so a pixel position is also a position in the model. It
// starts red, so a place the page leaves unpainted fails a check for white, black or grey.
QImage Drawn(const TReportModel& m) {
    QImage image(m.PageWidth(), m.PageHeight(), QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter p(&image);
    ReportPaint::DrawPage(p, m, {0, 0, m.PageWidth(), m.PageHeight()});
    return image;
}

TEST_F(PaintTest, DiagonalsRunBetweenPointsOnePixelInside) {
    TReportModel m;
    TReportCell* c = TallCell(m);
    ASSERT_EQ(c->CellRect(), (TRect{77, 77, 720, 177}));
    // Three bits are set together, so one drawing holds the end points checked below. The inner
    // rectangle runs from 78 to 719 across and from 78 to 176 down: the middle of its left edge is
    // (78 + 176) / 2 = 127, that of its bottom edge 398.5, looked up at 399.
    c->SetDiagonal(0x001 | 0x200 | 0x004);
    m.SetPreviewDraw(true);
    const QImage image = Drawn(m);
    EXPECT_EQ(image.pixel(78, 78), kBlack);    // top-left corner
    EXPECT_EQ(image.pixel(719, 176), kBlack);  // bottom-right corner
    EXPECT_EQ(image.pixel(719, 78), kBlack);   // top-right corner
    EXPECT_EQ(image.pixel(78, 127), kBlack);   // middle of the left edge
    EXPECT_EQ(image.pixel(399, 176), kBlack);  // middle of the bottom edge
    EXPECT_EQ(image.pixel(100, 77), kWhite);   // no border line
    EXPECT_EQ(image.pixel(600, 90), kWhite);
}

TEST_F(PaintTest, GreyGuidesShowOnlyInDesignMode) {
    TReportModel m;
    TReportCell* c = TallCell(m);
    c->SetBottomLine(true);
    c->SetBottomLineWidth(1);
    // Drawn before SetPreviewDraw, so guides stand where the cell has no border line. The bottom
    // edge has a real line and must be black in both images.
    const QImage design = Drawn(m);
    EXPECT_EQ(design.pixel(720, 120), kGuide);  // right edge, not printed
    EXPECT_EQ(design.pixel(77, 120), kGuide);   // left edge of the first cell
    EXPECT_EQ(design.pixel(400, 77), kGuide);   // top edge of the first line
    EXPECT_EQ(design.pixel(400, 177), kBlack);  // a printed bottom line
    m.SetPreviewDraw(true);
    const QImage printed = Drawn(m);
    EXPECT_EQ(printed.pixel(720, 120), kWhite);
    EXPECT_EQ(printed.pixel(77, 120), kWhite);
    EXPECT_EQ(printed.pixel(400, 77), kWhite);
    EXPECT_EQ(printed.pixel(400, 177), kBlack);
}

TEST_F(PaintTest, WhiteIsNotPaintedOtherColoursAre) {
    TReportModel m;
    TReportCell* c = TallCell(m);
    QImage image(800, 200, QImage::Format_RGB32);
    image.fill(Qt::red);
    {
        // The painter lives in its own block: it must end before the pixels are read and before a
        // second painter opens on the same image.
        QPainter p(&image);
        ReportPaint::DrawCell(p, *c, true);
    }
    // DrawCell paints no page background, so red here means that the cell left its area alone.
    EXPECT_EQ(image.pixel(400, 120), qRgb(255, 0, 0));
    c->SetBackColor(0x00FF8000);  // 0x00BBGGRR: blue FF, green 80
    {
        QPainter p(&image);
        ReportPaint::DrawCell(p, *c, true);
    }
    EXPECT_EQ(image.pixel(400, 120), qRgb(0, 0x80, 0xFF));
    EXPECT_EQ(image.pixel(720, 120), qRgb(0, 0x80, 0xFF));  // up to the right edge
    EXPECT_EQ(image.pixel(400, 77), qRgb(255, 0, 0));       // from the top plus one
    // A value with the top bit set does not fit the 0x00BBGGRR form, yet must still give a usable
    // colour.
    EXPECT_EQ(ReportPaint::ColorOf(0x80000005).isValid(), true);
}

TEST_F(PaintTest, APictureIsStretchedIntoTheCellShrunkBy3) {
    TReportModel m;
    TReportCell* c = TallCell(m);
    QImage blue(10, 10, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    c->SetPicture(blue);
    c->SetBackColor(0x0000FFFF);  // yellow; the picture stays on top
    m.SetPreviewDraw(true);
    const QImage image = Drawn(m);
    const QRgb b = qRgb(0, 0, 255), yellow = qRgb(255, 255, 0);
    // Shrinking (77, 77, 720, 177) by 3 gives (80, 80, 717, 174) with the right and bottom
    // excluded, so the last picture pixel is (716, 173). The square picture fills 637 by 94
    // pixels: its proportions are not kept.
    EXPECT_EQ(image.pixel(80, 80), b);
    EXPECT_EQ(image.pixel(716, 173), b);
    EXPECT_EQ(image.pixel(79, 79), yellow);
    EXPECT_EQ(image.pixel(717, 174), yellow);
}

TEST_F(PaintTest, ThePageMarginsAndSelectionAreDrawnInDesignMode) {
    TReportModel m;
    TReportCell* c = TallCell(m);
    m.AddToSelection(c);
    const QImage design = Drawn(m);
    EXPECT_EQ(design.pixel(5, 5), kWhite);                // inside the page outline
    EXPECT_EQ(design.pixel(0, 500), kBlack);              // the outline
    EXPECT_EQ(design.pixel(60, 77), 0xFF808080);          // margin mark, left of the corner
    EXPECT_EQ(design.pixel(77, 60), 0xFF808080);          // and above it
    // The right margin lies at 758 - 38 = 720, and the mark is looked up 10 pixels outside it.
    EXPECT_EQ(design.pixel(758 - 38 + 10, 77), 0xFF808080);
    EXPECT_EQ(design.pixel(400, 120), kBlack);            // the selected cell inverted
    m.SetPreviewDraw(true);
    EXPECT_EQ(Drawn(m).pixel(400, 120), kWhite);
}

TEST_F(PaintTest, TextIsDrawnInItsColourWithinTheCell) {
    TReportModel m;
    TReportCell* c = TallCell(m);
    c->SetCellText(QStringLiteral("汉字 Text"));
    c->SetTextColor(0x000000FF);  // red
    m.SetPreviewDraw(true);
    const QImage image = Drawn(m);
    // Glyph shapes depend on the installed fonts, so pixels are counted instead of compared. A
    // smoothed edge that is too pale counts as neither; from x = 282 on, whatever is not white
    // counts as outside.
    int red = 0, outside = 0;
    for (int y = 77; y < 177; ++y)
        for (int x = 77; x < 720; ++x) {
            const QRgb p = image.pixel(x, y);
            if (p == kWhite) continue;
            if (qRed(p) > 128 && qGreen(p) < 128 && x < 77 + 5 + 200) ++red;
            else if (x >= 77 + 5 + 200) ++outside;
        }
    EXPECT_GT(red, 20);
    EXPECT_EQ(outside, 0);
}

TEST_F(PaintTest, TheControlIsSizedByZoomAndPaintsThePage) {
    TReportControl control;
    EXPECT_EQ(control.size(), QSize(758, 1037));
    TallCell(control)->SetRightLine(true);
    control.SetPreviewDraw(true);
    control.SetZoom(150);
    // 758 * 1.5 is 1137 exactly; 1037 * 1.5 is 1555.5 and goes up to 1556.
    EXPECT_EQ(control.size(), QSize(1137, 1556));
    const QImage image = control.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(image.pixel(RoundUp(720 * 1.5), RoundUp(120 * 1.5)), kBlack);
    EXPECT_EQ(image.pixel(RoundUp(400 * 1.5), RoundUp(120 * 1.5)), kWhite);
}

// A control that keeps what the toolkit was asked to repaint.
class TRecordingControl : public TReportControl {
public:
    QRegion painted;

protected:
    void paintEvent(QPaintEvent* event) override {
        // Regions are added up, because one change may reach the widget in several paint events.
        painted += event->region();
        TReportControl::paintEvent(event);
    }
};

// grab() paints through paintEvent, so on a TRecordingControl it also adds to `painted`.
QImage Grabbed(TReportControl& control) { return control.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// A change is drawn wherever it shows: every pixel that a full repaint
// draws differently lies in the area the change asked to repaint, at any
// zoom and with borders of either width.
TEST_F(PaintTest, AChangeRepaintsEveryPixelItChanges) {
    const auto nothing = [](TReportControl&) {};
    const auto table = [](TReportControl& c) { c.NewTable(4, 3); };
    const auto thick = [](TReportControl& c) {
        c.NewTable(4, 3);
        for (const auto& line : c.Lines())
            for (const auto& cell : line->Cells()) c.AddToSelection(cell.get());
        c.SetCellBorders(true, true, true, true, 2, 2, 2, 2);
        // A selection left standing would show as inverted cells in the images.
        c.ClearSelection();
    };
    struct Change {
        const char* name;
        std::function<void(TReportControl&)> before, apply;
    };
    const Change changes[] = {
        {"a new table", nothing, table},
        {"thick borders", table,
         [](TReportControl& c) {
             c.AddToSelection(c.Line(1)->Cell(1));
             c.SetCellBorders(true, true, true, true, 2, 2, 2, 2);
             c.ClearSelection();
         }},
        {"a line inserted above thick ones", thick,
         [](TReportControl& c) {
             c.AddToSelection(c.Line(0)->Cell(0));
             c.InsertLine();
             c.ClearSelection();
         }},
    };
    // Most of these zooms put cell edges between whole pixels, where a repaint area rounded the
    // wrong way would lose a row or column.
    for (const int zoom : {50, 75, 100, 130, 150, 233})
        for (const Change& change : changes) {
            TRecordingControl control;
            control.SetZoom(zoom);
            change.before(control);
            control.show();
            // Lets the first paint of the shown window happen now, so that it is not counted as
            // part of the change.
            QCoreApplication::processEvents();
            const QImage before = Grabbed(control);
            // Emptied after the grab, which has just recorded a full repaint.
            control.painted = QRegion();
            change.apply(control);
            QCoreApplication::processEvents();
            // Copied before the second grab, which would add the whole widget and leave no pixel
            // to be missed.
            const QRegion painted = control.painted;
            const QImage after = Grabbed(control);
            int changed = 0, missed = 0;
            for (int y = 0; y < after.height(); ++y)
                for (int x = 0; x < after.width(); ++x) {
                    if (before.pixel(x, y) == after.pixel(x, y)) continue;
                    ++changed;
                    if (!painted.contains(QPoint(x, y))) ++missed;
                }
            // Without this, a change that draws nothing new would pass with no pixel compared.
            EXPECT_GT(changed, 0) << change.name << " at " << zoom;
            EXPECT_EQ(missed, 0) << change.name << " at " << zoom;
        }
}

}  // namespace
