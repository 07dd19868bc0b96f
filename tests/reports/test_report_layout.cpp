// Page geometry, cell heights, merges and hit tests with fixed metrics: a
// line of the default font is 16 pixels, an ASCII character 8 wide, any
// other 16.
#include "ReportTestSupport.h"

#include <functional>

namespace {

// Checks the report model's layout by building small tables and comparing the computed pixels with
// figures worked out by hand. The pure geometry rules sit in a table of cases, each a function
// that builds its rows in a fresh model and returns one number, with two helpers for merged cells
// and hit tests. The remaining tests need several steps: they switch the printer's state, count
// calls to the text measurer, or follow text, selection and merge links as cells are joined, freed
// and copied. Line heights and cell rectangles are read after UpdateLines, which brings them up to
// date with the texts and fixed heights set before it.
class LayoutTest : public ReportTest {};

// Two lines of one cell each, the top one owning the bottom one, with the
// owner's text.
TReportCell* Merge(TReportModel& m, int lines, const QString& text) {
    for (int i = 0; i < lines; ++i) AddFilledLine(m, 1);
    TReportCell* owner = m.Line(0)->Cell(0);
    for (int i = 1; i < lines; ++i) owner->AddSlave(m.Line(i)->Cell(0));
    // Set after the slaves have joined, because AddSlave appends a slave's text to the owner's;
    // this way the owner holds exactly the given text.
    owner->SetCellText(text);
    m.UpdateLines();
    return owner;
}

// Which cell a point hits, as line * 10 + cell; -1 for none.
int Hit(const TReportModel& m, QPoint p) {
    const TReportCell* c = m.CellAtPoint(p);
    if (!c) return -1;
    // The packing is unambiguous only while a line has at most ten cells. For a point on a slave
    // the result names the owner's line and cell, since CellAtPoint returns the owner.
    return c->OwnerLine()->LineIndex() * 10 + c->CellIndex();
}

struct GeometryCase {
    const char* what;
    // Gets a model of its own and may change it freely, but has a single int to return, so cases
    // that check two values pack them into one.
    std::function<int(TReportModel&)> measure;
    int expected;
};

// Packed results are read digit by digit: 7581037 is a width of 758 and a height of 1037. Without
// a printer the left margin of 77 and the right one of 38 leave 758 - 77 - 38 = 643 pixels for
// cells, so six cells get 643 / 6 = 107 each.
const GeometryCase kGeometry[] = {
    {"default left margin", [](TReportModel& m) { return m.LeftMarginPx(); }, 77},
    {"default top margin (across resolution)", [](TReportModel& m) { return m.TopMarginPx(); }, 77},
    {"default right margin", [](TReportModel& m) { return m.RightMarginPx(); }, 38},
    {"default bottom margin", [](TReportModel& m) { return m.BottomMarginPx(); }, 58},
    {"new cell font height", [](TReportModel&) { return NewCellFont().lfHeight; }, -16},
    {"SetMargins left", [](TReportModel& m) { m.SetMargins(20, 20, 10, 15); return m.LeftMarginPx(); }, 72},
    {"SetMargins top", [](TReportModel& m) { m.SetMargins(20, 20, 10, 15); return m.TopMarginPx(); }, 70},
    {"SetMargins right", [](TReportModel& m) { m.SetMargins(20, 20, 10, 15); return m.RightMarginPx(); }, 36},
    {"SetMargins bottom", [](TReportModel& m) { m.SetMargins(20, 20, 10, 15); return m.BottomMarginPx(); }, 52},
    {"SetMargins moves the lines",
     [](TReportModel& m) { AddFilledLine(m, 1); m.SetMargins(20, 20, 10, 15); return m.Line(0)->Cell(0)->CellRect().Top * 1000 + m.Line(0)->Cell(0)->CellLeft(); },
     70072},
    {"page without printer", [](TReportModel& m) { return m.PageWidth() * 10000 + m.PageHeight(); }, 7581037},
    {"zoom 150 width", [](TReportModel& m) { m.SetZoom(150); return m.ViewSize().width(); }, 1137},
    {"zoom 150 height", [](TReportModel& m) { m.SetZoom(150); return m.ViewSize().height(); }, 1556},
    {"six cells over the page", [](TReportModel& m) { return AddFilledLine(m, 6)->Cell(5)->CellWidth(); }, 107},
    {"SetWidth 0", [](TReportModel& m) { auto* c = AddFilledLine(m, 1)->Cell(0); c->SetWidth(0); return c->CellWidth(); }, 10},
    {"SetWidth 5", [](TReportModel& m) { auto* c = AddFilledLine(m, 1)->Cell(0); c->SetWidth(5); return c->CellWidth(); }, 10},
    {"SetWidth 10", [](TReportModel& m) { auto* c = AddFilledLine(m, 1)->Cell(0); c->SetWidth(10); return c->CellWidth(); }, 10},
    {"empty cell: one line of 汉, borders, 2", [](TReportModel& m) { return AddFilledLine(m, 1)->Cell(0)->RequiredHeight(); }, 20},
    {"empty cell with borders 2 and 3",
     [](TReportModel& m) {
         auto* c = AddFilledLine(m, 1)->Cell(0);
         // The default borders add 2 in all, which gives the 20 of the case above; with these it
         // is 16 + 2 + 3 + 2 = 23.
         c->SetTopLineWidth(2);
         c->SetBottomLineWidth(3);
         return c->RequiredHeight();
     },
     23},
    {"a trailing CR LF is one line more",
     [](TReportModel& m) {
         auto* c = AddFilledLine(m, 1)->Cell(0);
         c->SetCellText(QStringLiteral("ab"));
         // Only the difference is checked: "ab" needs 20, and with the line break 36, because the
         // empty line after the break counts as well.
         const int one = c->RequiredHeight();
         c->SetCellText(QStringLiteral("ab\r\n"));
         return c->RequiredHeight() - one;
     },
     16},
    {"text wraps in the width less both margins",
     [](TReportModel& m) {
         auto* c = AddFilledLine(m, 1)->Cell(0);
         // The margins take 10 of the 74 pixels, leaving 64 for four characters of 16; the fifth
         // wraps, so the height is 32 + 4 = 36.
         c->SetWidth(10 + 4 * 16);  // four Chinese characters a line
         c->SetCellText(QStringLiteral("一二三四五"));
         return c->RequiredHeight();
     },
     2 * 16 + 4},
    {"2 x margin not below the width",
     [](TReportModel& m) {
         auto* c = AddFilledLine(m, 1)->Cell(0);
         c->SetTopLineWidth(2);
         c->SetBottomLineWidth(3);
         // A width of 10 is used up by the two margins, so no room is left for text. The height is
         // then 18 plus the borders, 23, however long the text is.
         c->SetWidth(10);
         c->SetCellText(QStringLiteral("很长的文字\r\n不管多少行"));
         return c->RequiredHeight();
     },
     2 + 3 + 18},
    {"fixed height below the text keeps the text's height",
     [](TReportModel& m) {
         TReportLine* line = AddFilledLine(m, 1);
         line->Cell(0)->SetCellText(QStringLiteral("1\r\n2\r\n3"));
         // Works as a minimum: three lines of text need 52, so 30 has no effect, while the 80 of
         // the next case wins.
         line->SetFixedHeight(30);
         m.UpdateLines();
         return line->Height();
     },
     3 * 16 + 4},
    {"fixed height above the text",
     [](TReportModel& m) {
         TReportLine* line = AddFilledLine(m, 1);
         line->Cell(0)->SetCellText(QStringLiteral("1\r\n2\r\n3"));
         line->SetFixedHeight(80);
         m.UpdateLines();
         return line->Height();
     },
     80},
    {"the tallest cell sets the line",
     [](TReportModel& m) {
         TReportLine* line = AddFilledLine(m, 3);
         line->Cell(1)->SetCellText(QStringLiteral("1\r\n2"));
         m.UpdateLines();
         return line->Height();
     },
     2 * 16 + 4},
    {"an overflowing merge owner grows the lowest slave's line",
     [](TReportModel& m) { Merge(m, 2, QStringLiteral("1\r\n2\r\n3")); return m.Line(1)->Height(); },
     20 + 52 - 20 - 20},
    {"its own line keeps the base height",
     [](TReportModel& m) { Merge(m, 2, QStringLiteral("1\r\n2\r\n3")); return m.Line(0)->Height(); }, 20},
    {"the merge covers the owner's text",
     [](TReportModel& m) {
         // The two lines give 20 + 20 = 40 and the text needs 52. The missing 12 go to the lower
         // line, making it 32, so the merged rectangle is exactly 52 high.
         const TRect r = Merge(m, 2, QStringLiteral("1\r\n2\r\n3"))->CellRect();
         return r.Bottom - r.Top;
     },
     52},
    {"in three lines only the lowest grows",
     [](TReportModel& m) {
         // Five lines of text need 5 * 16 + 4 = 84 against the 60 of three lines, so the last line
         // grows by 24 to 44 and the middle one stays at 20.
         Merge(m, 3, QStringLiteral("1\r\n2\r\n3\r\n4\r\n5"));
         return m.Line(1)->Height() * 1000 + m.Line(2)->Height();
     },
     20 * 1000 + (20 + 84 - 40 - 20)},
    {"the owner's text is centred over the merge",
     [](TReportModel& m) {
         TReportCell* owner = Merge(m, 2, QStringLiteral("1\r\n2\r\n3"));
         // Makes the merge 20 + 60 = 80 high, 28 more than the text needs. Half of that, 14, goes
         // above the text after the usual 2, so it starts 16 below the top.
         m.Line(1)->SetFixedHeight(60);
         m.UpdateLines();
         return owner->TextRect().Top - owner->CellRect().Top;
     },
     2 + (80 - 52) / 2},
    {"bottom-aligned owner text ends at the merge's bottom",
     [](TReportModel& m) {
         TReportCell* owner = Merge(m, 2, QStringLiteral("1\r\n2\r\n3"));
         owner->SetVertAlign(2);
         m.Line(1)->SetFixedHeight(60);
         m.UpdateLines();
         // Packs the gap below the text and the gap above it: 2 below, and 2 plus all 28 spare
         // pixels above, hence 2030.
         return (owner->CellRect().Bottom - owner->TextRect().Bottom) * 1000 + owner->TextRect().Top - owner->CellRect().Top;
     },
     2 * 1000 + 2 + 28},
    {"CellAtPoint on the common edge takes the lower line",
     [](TReportModel& m) {
         AddFilledLine(m, 2);
         AddFilledLine(m, 2);
         m.UpdateLines();
         // The first line covers 77 up to 97 and the second starts at 97, so a line's bottom edge
         // belongs to the line below; 96 is the last pixel of the upper one.
         return Hit(m, {100, 97});
     },
     10},
    {"CellAtPoint inside the upper line",
     [](TReportModel& m) {
         AddFilledLine(m, 2);
         AddFilledLine(m, 2);
         m.UpdateLines();
         return Hit(m, {720 - 1, 96});
     },
     1},
    {"CellAtPoint on a slave takes its owner",
     [](TReportModel& m) { Merge(m, 3, QString()); return Hit(m, {100, 125}); }, 0},
    {"CellAtPoint right of the last cell", [](TReportModel& m) { Merge(m, 2, QString()); return Hit(m, {720, 80}); }, -1},
};

TEST_F(LayoutTest, GeometryFollowsTheRules) {
    for (const GeometryCase& c : kGeometry) {
        // A new model for each case keeps margins, zoom and rows set by one from reaching the
        // next.
        TReportModel model;
        EXPECT_EQ(c.measure(model), c.expected) << c.what;
    }
}

TEST_F(LayoutTest, ThePageComesFromThePrinterOrTheFixedSize) {
    // At 96 pixels an inch this is 4960 * 96 / 600 = 793.6 and 7016 * 96 / 600 = 1122.56, rounded
    // to 794 and 1123.
    printer->installed = true;  // 4960 x 7016 printer pixels at 600 dpi
    TReportModel model;
    EXPECT_EQ(model.PageWidth(), 794);
    EXPECT_EQ(model.PageHeight(), 1123);

    // With a printer a fixed size stays as it is; without one it is taken.
    model.SetPageSize(500, 600);
    // A different printer page makes a recalculation visible: the width would no longer be 500 if
    // CalcPageSize took it from the printer here.
    printer->page = {100, 100};
    model.CalcPageSize();
    EXPECT_EQ(model.PageWidth(), 500);
    printer->installed = false;
    model.SetFixedPageSize(640, 480);
    model.CalcPageSize();
    EXPECT_EQ(model.PageWidth() * 10000 + model.PageHeight(), 6400480);
    // Zeros withdraw the fixed size, so the page falls back to the default 758 x 1037.
    model.SetFixedPageSize(0, 0);
    model.CalcPageSize();
    EXPECT_EQ(model.PageWidth() * 10000 + model.PageHeight(), 7581037);
}

TEST_F(LayoutTest, TheDeviceModeIsLockedAndHandedBack) {
    {
        // The block matters: the changed mode is handed to the printer when the lock is destroyed
        // at its end, so `applied` can be checked only after it.
        auto lock = LockPrinterDevMode();
        (*lock)->dmPaperSize = DMPAPER_A5;
        (*lock)->dmFields |= DM_PAPERSIZE;
    }
    ASSERT_EQ(printer->applied.size(), 1u);
    EXPECT_EQ(printer->applied[0].dmPaperSize, DMPAPER_A5);
    EXPECT_EQ(printer->reselects, 0);

    printer->hasMode = false;
    try {
        LockPrinterDevMode();
        ADD_FAILURE() << "no device mode must raise";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Could Not Initialize TdeviceMode Structure"));
    }
    // With no mode to lock, the printer is selected again once before the exception is raised; the
    // successful lock above did without that.
    EXPECT_EQ(printer->reselects, 1);
}

TEST_F(LayoutTest, ALoadMeasuresEachCellOnce) {
    TReportModel model;
    for (int i = 0; i < 4; ++i) AddFilledLine(model, 5);
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 5; ++k) model.Line(i)->Cell(k)->SetCellText(QStringLiteral("第%1行").arg(i));
    model.Line(0)->Cell(0)->AddSlave(model.Line(1)->Cell(0));
    model.Line(0)->Cell(0)->AddSlave(model.Line(2)->Cell(0));
    model.UpdateLines();
    const QByteArray bytes = SavedStream(model);

    // Reset after the table is built and saved, so that only the measuring done by the load is
    // counted.
    measurer.calls = 0;
    TReportModel back;
    ASSERT_TRUE(LoadStream(back, bytes));
    EXPECT_EQ(measurer.calls, 20 - 2);  // every cell but the two slaves
    EXPECT_EQ(SavedStream(back), bytes);
}

TEST_F(LayoutTest, TextsAreKeptTo3000GbkBytesOnACharacterBoundary) {
    TReportModel model;
    TReportLine* line = AddFilledLine(model, 2);
    TReportCell* c = line->Cell(0);
    c->SetCellText(QString(3001, QLatin1Char('a')));
    EXPECT_EQ(c->CellText().size(), 3000);
    // One byte for the letter and two for each Chinese character make 3001. Cutting at 3000 would
    // split the last character, so it is dropped whole and 2999 bytes remain.
    c->SetCellText(QLatin1Char('a') + QString(1500, QChar(0x6C49)));  // 3001 bytes
    EXPECT_EQ(c->CellText(), QLatin1Char('a') + QString(1499, QChar(0x6C49)));

    // A merge appends the slave's text and keeps the cap.
    c->SetCellText(QString(1000, QChar(0x6C49)));
    line->Cell(1)->SetCellText(QString(1000, QChar(0x5B57)));
    AddFilledLine(model, 1)->Cell(0)->SetCellText(QStringLiteral("下"));
    c->AddSlave(model.Line(1)->Cell(0));
    EXPECT_EQ(c->CellText(), QString(1000, QChar(0x6C49)) + QStringLiteral("下"));
    model.Line(1)->Cell(0)->SetCellText(QString(600, QChar(0x5B57)));
    TReportCell* other = line->Cell(1);
    // `other` holds 2000 bytes and c 2002, so only the first 500 characters of c's text fit under
    // the cap. The slave's own text finds no room after them.
    other->AddSlave(c);  // the owner joins another merge with its slaves
    EXPECT_EQ(other->CellText(), QString(1000, QChar(0x5B57)) + QString(500, QChar(0x6C49)));
    EXPECT_TRUE(c->CellText().isEmpty());
    // Merges stay one level deep: c's former slave now hangs directly on `other`, listed after c.
    EXPECT_EQ(other->SlaveCells(), (QList<TReportCell*>{c, model.Line(1)->Cell(0)}));
    EXPECT_EQ(model.Line(1)->Cell(0)->OwnerCell(), other);
}

TEST_F(LayoutTest, FreedCellsLeaveTheSelectionAndTheMerges) {
    TReportModel model;
    TReportCell* owner = Merge(model, 3, QStringLiteral("x"));
    TReportCell* slave = model.Line(1)->Cell(0);
    EXPECT_TRUE(model.AddToSelection(owner));
    EXPECT_FALSE(model.AddToSelection(owner));
    EXPECT_EQ(model.LastSelectedCell(), owner);
    model.ClearSelection();
    EXPECT_EQ(model.LastSelectedCell(), owner);  // clearing keeps it

    // Taking the line passes its ownership to the caller, so the reset frees the owner cell;
    // `owner` must not be used from here on.
    std::unique_ptr<TReportLine> taken = model.TakeLine(model.Line(0));
    taken.reset();
    EXPECT_EQ(model.LastSelectedCell(), nullptr);
    EXPECT_EQ(slave->OwnerCell(), nullptr);
    // The lines have moved up by one, so this is the cell of the former third line, the other
    // slave, and not `slave` again.
    EXPECT_EQ(model.Line(1)->Cell(0)->OwnerCell(), nullptr);

    model.AddToSelection(slave);
    model.ClearTable();
    EXPECT_TRUE(model.SelectedCells().isEmpty());
    EXPECT_EQ(model.LastSelectedCell(), nullptr);
    EXPECT_EQ(model.PageWidth(), 758);
}

TEST_F(LayoutTest, CopiedLinesJoinTheMergeTheirSourcesBelongTo) {
    TReportModel model;
    TReportCell* owner = Merge(model, 2, QString());
    TReportLine* below = model.AddLine(std::make_unique<TReportLine>());
    below->CopyCells(*model.Line(1), false);
    TReportLine* between = model.InsertLine(1, std::make_unique<TReportLine>());
    // After the insertion the original slave line has index 2, so this copies a cell that already
    // belongs to the merge.
    between->CopyCells(*model.Line(2), true);
    model.UpdateLines();
    // The slaves are listed from top to bottom, not in the order they joined: `below` was copied
    // first but comes last.
    EXPECT_EQ(owner->SlaveCells(), (QList<TReportCell*>{between->Cell(0), model.Line(2)->Cell(0), below->Cell(0)}));
    EXPECT_EQ(owner->CellRect().Bottom - owner->CellRect().Top, 4 * 20);
}

}  // namespace
