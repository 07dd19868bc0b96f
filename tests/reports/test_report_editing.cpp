// The editing commands on the model alone, with fixed metrics: a line of
// the default font is 16 pixels, an ASCII character 8 wide, any other 16.
// Tables are compared as text, one line each: "left+width text" per cell,
// "[n]" behind the width of a merge owner with n slaves, "^l.c" behind a
// slave of the owner at line l, cell c.
#include "ReportTestSupport.h"
#include "TestSupport.h"

#include "reports/template/ReportEditing.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <functional>

namespace {

// Runs table editing commands on a model without a window and compares the table before and after
// as text. Most tests build the 3 x 3 table of Fixture, mark cells with Select, run a command and
// read the result through Table, with At fetching single cells. Setters called on a cell directly
// leave the layout stale until UpdateLines, so the tests call it themselves; commands such as
// CombineCells are checked without it. The last tests use Geometry instead, to show that a layout
// of only the changed parts equals a full one.
class EditingTest : public ReportTest {};

// Records what a command hands to the view to repaint.
class Model : public TReportEditModel {
public:
    std::vector<TRect> repainted;

protected:
    void InvalidatePage(const TRect& r) override { repainted.push_back(r); }
};

QString Where(const TReportCell* c) {
    return QStringLiteral("%1.%2").arg(c->OwnerLine()->LineIndex()).arg(c->OwnerLine()->IndexOf(c));
}

// Shows widths, merges and texts but neither heights nor formats, so equal tables do not prove an
// equal layout. Tests that care about heights ask the cells or use Geometry.
QStringList Table(const TReportModel& m) {
    QStringList lines;
    for (const auto& line : m.Lines()) {
        QStringList cells;
        for (const auto& c : line->Cells()) {
            QString cell = QStringLiteral("%1+%2").arg(c->CellLeft()).arg(c->CellWidth());
            if (!c->SlaveCells().isEmpty()) cell += QStringLiteral("[%1]").arg(c->SlaveCells().size());
            if (c->OwnerCell()) cell += QLatin1Char('^') + Where(c->OwnerCell());
            if (!c->CellText().isEmpty()) cell += QLatin1Char(' ') + c->CellText();
            cells << cell;
        }
        lines << cells.join(QStringLiteral(" | "));
    }
    return lines;
}

TReportCell* At(const TReportModel& m, int line, int cell) { return m.Line(line)->Cell(cell); }

// 3 x 3 over the page between the margins 77 and 38: cells of 214 at 77,
// 291 and 505 with the texts a0 .. c2; the middle cell of the first line
// owns the one below it (text "b0b1").
void Fixture(TReportEditModel& m) {
    m.NewTable(3, 3);
    for (int l = 0; l < 3; ++l)
        for (int c = 0; c < 3; ++c) At(m, l, c)->SetCellText(QString(QChar(u'a' + c)) + QString::number(l));
    // The merge comes after the texts are set: the owner takes the slave's text behind its own,
    // "b0" and "b1" giving "b0b1", and the slave is left empty.
    At(m, 0, 1)->AddSlave(At(m, 1, 1));
    m.UpdateLines();
}

// The width between the margins is 643, and 643 / 3 gives 214 with one pixel left unused. Also
// serves as the expected result of commands that must do nothing.
const QStringList kFixture = {
    QStringLiteral("77+214 a0 | 291+214[1] b0b1 | 505+214 c0"),
    QStringLiteral("77+214 a1 | 291+214^0.1 | 505+214 c1"),
    QStringLiteral("77+214 a2 | 291+214 b2 | 505+214 c2"),
};

// Replaces the selection and adds the cells in the order given. Some tests name the lower or right
// cell first to show that the result does not hang on that order.
void Select(TReportModel& m, const std::vector<std::pair<int, int>>& cells) {
    m.ClearSelection();
    for (auto [l, c] : cells) m.AddToSelection(At(m, l, c));
}

// A line of one cell `width` wide, selected.
TReportCell* SingleCell(TReportEditModel& m, int width) {
    // The model has to be empty here, because NewTable refuses one that already has lines. The
    // returned cell belongs to the model and must not outlive it.
    m.NewTable(1, 1);
    At(m, 0, 0)->SetWidth(width);
    m.UpdateLines();
    m.AddToSelection(At(m, 0, 0));
    return At(m, 0, 0);
}

}  // namespace

// ---- new table -------------------------------------------------------------------

TEST_F(EditingTest, NewTableFillsTheWidthBetweenTheMarginsAtAnyZoom) {
    for (int zoom : {100, 150}) {
        Model m;
        m.SetZoom(zoom);
        m.NewTable(6, 10);
        ASSERT_EQ(m.LineCount(), 10) << zoom;
        for (int l = 0; l < 10; ++l) {
            ASSERT_EQ(m.Line(l)->CellCount(), 6) << zoom;
            // 643 / 6 gives 107 whole pixels. The expected numbers are the same at 100 and 150
            // percent because the model keeps its positions unzoomed.
            for (int c = 0; c < 6; ++c) EXPECT_EQ(At(m, l, c)->CellWidth(), 107) << zoom;
            EXPECT_EQ(At(m, l, 5)->CellLeft(), 77 + 5 * 107);
        }
        EXPECT_EQ(m.Line(0)->LineTop(), m.TopMarginPx());
        // Each line is 20 high, 16 for the font and 4 around it, so the tenth starts 180 below the
        // first.
        EXPECT_EQ(m.Line(9)->LineTop(), m.TopMarginPx() + 9 * 20);
        EXPECT_FALSE(m.repainted.empty());
    }
}

TEST_F(EditingTest, NewTableRefusesAFilledControlAndNoColumns) {
    ScopedRecorder recorder;
    Model m;
    m.NewTable(0, 5);
    EXPECT_EQ(m.LineCount(), 0);
    // Asking for no lines still gives one line of three cells, while asking for no columns above
    // gave nothing. Neither case raises a message.
    m.NewTable(3, 0);
    EXPECT_EQ(Table(m), QStringList{QStringLiteral("77+214 | 291+214 | 505+214")});
    EXPECT_TRUE(recorder->entries.isEmpty());

    // The model now holds a line, so the call must leave it alone and warn once.
    m.NewTable(2, 2);
    ASSERT_EQ(recorder->entries.size(), 1);
    EXPECT_EQ(recorder->entries[0].caption, QStringLiteral("警告"));
    EXPECT_EQ(recorder->entries[0].text, QStringLiteral("关闭正在编辑的报表后，才能建立新表格。"));
    EXPECT_EQ(m.LineCount(), 1);

    // Cells of no count are none.
    TReportLine line;
    line.CreateCells(0, 0, 600);
    line.CreateCells(0, -3, 600);
    EXPECT_EQ(line.CellCount(), 0);
}

// ---- lines -----------------------------------------------------------------------------

TEST_F(EditingTest, AddedLinesJoinAMergeEndingInTheLastLine) {
    Model m;
    Fixture(m);
    // Makes a second merge, c1 with c2, that reaches the last line. The merge in the middle column
    // ends one line earlier, so only the third column may carry on into the added line.
    Select(m, {{1, 2}, {2, 2}});
    m.CombineCells();
    Select(m, {{0, 0}, {2, 0}});
    m.AddLine();  // more than one cell selected: nothing
    EXPECT_EQ(m.LineCount(), 3);
    m.ClearSelection();
    m.AddLine();
    // The new third cell becomes another slave of the cell at 1.2, which now counts two. The other
    // new cells are plain, the middle one too, since the cell above it belongs to no merge.
    EXPECT_EQ(Table(m), (QStringList{
                            QStringLiteral("77+214 a0 | 291+214[1] b0b1 | 505+214 c0"),
                            QStringLiteral("77+214 a1 | 291+214^0.1 | 505+214[2] c1c2"),
                            QStringLiteral("77+214 a2 | 291+214 b2 | 505+214^1.2"),
                            QStringLiteral("77+214 | 291+214 | 505+214^1.2"),
                        }));
    // The added line must start where the old last one ends, without a gap or overlap.
    EXPECT_EQ(At(m, 3, 0)->CellTop(), At(m, 2, 0)->CellRect().Bottom);
}

TEST_F(EditingTest, InsertedLinesGoAboveTheFirstSelectedCellsLineAndIntoItsMerges) {
    Model m;
    Fixture(m);
    m.InsertLine();  // nothing selected
    EXPECT_EQ(Table(m), kFixture);
    Select(m, {{1, 2}});
    TReportCell* slave = At(m, 1, 1);
    m.InsertLine();
    EXPECT_EQ(Table(m), (QStringList{
                            QString(kFixture[0]).replace(QStringLiteral("[1]"), QStringLiteral("[2]")),
                            QStringLiteral("77+214 | 291+214^0.1 | 505+214"),
                            kFixture[1],
                            kFixture[2],
                        }));
    // Slaves stay in order from top to bottom: the inserted one comes before the one that was
    // there. The owner's rectangle must still reach down to the lowest of them.
    EXPECT_EQ(At(m, 0, 1)->SlaveCells(), (QList<TReportCell*>{At(m, 1, 1), slave}));
    EXPECT_EQ(At(m, 0, 1)->CellRect().Bottom, At(m, 2, 1)->CellRect().Bottom);
}

TEST_F(EditingTest, DeletedLinesReleaseTheirMergesAndLeaveNoPointerBehind) {
    {
        Model m;
        Fixture(m);
        Select(m, {{0, 0}});
        m.DeleteLine();  // the owner goes, its slave stays as a plain cell
        // The joined text "b0b1" goes with the owner. The former slave stays at 291 with no text
        // and no link to the deleted cell.
        EXPECT_EQ(Table(m), (QStringList{QStringLiteral("77+214 a1 | 291+214 | 505+214 c1"), kFixture[2]}));
        EXPECT_EQ(m.LastSelectedCell(), nullptr);
        EXPECT_TRUE(m.SelectedCells().isEmpty());
    }
    {
        Model m;
        Fixture(m);
        TReportCell* owner = At(m, 0, 1);
        owner->SetCellText(QStringLiteral("一二三四五六七八九十一二三四五六七八九十"));
        m.UpdateLines();
        Select(m, {{1, 0}, {2, 2}});
        m.DeleteLine();  // the slave goes: the owner is plain, as high as its text needs
        EXPECT_EQ(m.LineCount(), 1);
        EXPECT_TRUE(owner->SlaveCells().isEmpty());
        EXPECT_EQ(owner->CellRect().Bottom - owner->CellRect().Top, 2 * 16 + 4);
        EXPECT_EQ(m.LastSelectedCell(), nullptr);
    }
}

// ---- cells ------------------------------------------------------------------------------

TEST_F(EditingTest, AddAndInsertCellCopyTheFormatIntoOneSelectedLine) {
    Model m;
    Fixture(m);
    At(m, 2, 2)->SetBackColor(0x00FF00);
    // Two selected cells, even in the same line, leave no single place to act on, so the three
    // commands below must change nothing.
    Select(m, {{2, 0}, {2, 1}});
    m.AddCell();
    m.InsertCell();
    m.VSplitCell(2);
    EXPECT_EQ(Table(m), kFixture);

    Select(m, {{2, 1}});
    m.AddCell();
    EXPECT_EQ(Table(m)[2], QStringLiteral("77+214 a2 | 291+214 b2 | 505+214 c2 | 719+214"));
    // The colour was set on the last cell, not on the selected one: the appended cell copies its
    // format from the neighbour it is put behind.
    EXPECT_EQ(At(m, 2, 3)->BackColor(), 0x00FF00u);
    m.InsertCell();
    // The inserted cell goes in front of the selected "b2" and pushes the rest right by 214. The
    // selection follows the cell, which is now at index 2.
    EXPECT_EQ(Table(m)[2], QStringLiteral("77+214 a2 | 291+214 | 505+214 b2 | 719+214 c2 | 933+214"));
    EXPECT_EQ(m.LastSelectedCell(), At(m, 2, 2));
}

TEST_F(EditingTest, AnAddedCellNeverJoinsTheMergeOfTheLastCell) {
    Model m;
    Fixture(m);
    Select(m, {{0, 2}, {1, 2}});
    m.CombineCells();
    Select(m, {{1, 0}});
    m.AddCell();
    EXPECT_EQ(Table(m)[1], QStringLiteral("77+214 a1 | 291+214^0.1 | 505+214^0.2 | 719+214"));
    EXPECT_EQ(At(m, 0, 2)->SlaveCells().size(), 1);
    EXPECT_EQ(At(m, 0, 2)->CellRect().Bottom, At(m, 1, 0)->CellRect().Bottom);
}

TEST_F(EditingTest, DeletedCellsTakeTheirSlavesAndEmptiedLines) {
    Model m;
    Fixture(m);
    Select(m, {{0, 1}, {2, 0}});
    m.DeleteCell();
    EXPECT_EQ(Table(m), (QStringList{
                            QStringLiteral("77+214 a0 | 291+214 c0"),
                            QStringLiteral("77+214 a1 | 291+214 c1"),
                            QStringLiteral("77+214 b2 | 291+214 c2"),
                        }));
    EXPECT_EQ(m.LastSelectedCell(), nullptr);

    // These are all the cells the last line has left, so the line itself must go as well.
    Select(m, {{2, 0}, {2, 1}});
    m.DeleteCell();
    EXPECT_EQ(m.LineCount(), 2);
    EXPECT_EQ(m.Line(1)->LineIndex(), 1);

    // No ClearSelection is needed first, because DeleteCell leaves nothing selected. Removing
    // these four cells empties the model.
    for (int l = 0; l < 2; ++l)
        for (int c = 0; c < 2; ++c) m.AddToSelection(At(m, l, c));
    m.DeleteCell();
    EXPECT_EQ(m.LineCount(), 0);
    m.NewTable(1, 1);  // an empty control takes a new table
    EXPECT_EQ(m.LineCount(), 1);
}

// ---- merges and splits ---------------------------------------------------------------

TEST_F(EditingTest, CombiningSideBySideKeepsTheLeftTextAndStackedJoinsThem) {
    Model m;
    Fixture(m);
    // Selected right to left, yet the left cell survives: 214 + 214 gives one cell of 428 with the
    // text "a2", and "b2" is dropped. No slave is made within a line.
    Select(m, {{2, 1}, {2, 0}});
    m.CombineCells();
    EXPECT_EQ(Table(m)[2], QStringLiteral("77+428 a2 | 505+214 c2"));
    EXPECT_EQ(m.SelectedCells(), QList<TReportCell*>{At(m, 2, 0)});
    EXPECT_EQ(m.LastSelectedCell(), At(m, 2, 0));

    // The lower cell is picked first, but the upper one becomes the owner and the texts join from
    // top to bottom. Unlike the case above, both cells remain, linked as owner and slave.
    Select(m, {{1, 2}, {0, 2}});
    m.CombineCells();
    EXPECT_EQ(Table(m)[0], QStringLiteral("77+214 a0 | 291+214[1] b0b1 | 505+214[1] c0c1"));
    EXPECT_EQ(m.LastSelectedCell(), At(m, 0, 2));

    // A block over a merge: the lines fold, then stack; the folded texts go.
    Model b;
    Fixture(b);
    // The slave at 1.1 is not named; it counts through its owner at 0.1, which completes the 2 x 2
    // block.
    Select(b, {{0, 0}, {1, 0}, {0, 1}});
    b.CombineCells();
    EXPECT_EQ(Table(b), (QStringList{
                            QStringLiteral("77+428[1] a0a1 | 505+214 c0"),
                            QStringLiteral("77+428^0.0 | 505+214 c1"),
                            kFixture[2],
                        }));
    EXPECT_EQ(b.SelectedCells(), QList<TReportCell*>{At(b, 0, 0)});
}

TEST_F(EditingTest, CombiningWhatIsNoBlockChangesNothing) {
    const std::vector<std::pair<int, int>> refused[] = {
        {{0, 0}, {0, 1}},  // the merge reaches a line the left cell does not
        {{0, 0}, {0, 2}},  // a cell between them
        {{0, 0}, {2, 0}},  // a line between them
    };
    for (const auto& cells : refused) {
        Model m;
        Fixture(m);
        Select(m, cells);
        // Copied before the command, since a successful merge would leave only the owner selected.
        // A refused one must keep both table and selection.
        const QList<TReportCell*> selected = m.SelectedCells();
        m.CombineCells();
        EXPECT_EQ(Table(m), kFixture);
        EXPECT_EQ(m.SelectedCells(), selected);
    }
}

TEST_F(EditingTest, AJoinedTextKeeps3000GbkBytesCutOnACharacterBoundary) {
    Model m;
    Fixture(m);
    At(m, 1, 0)->SetCellText(QString(1000, QChar(0x6C49)));                     // 2000 bytes
    At(m, 2, 0)->SetCellText(QLatin1Char('a') + QString(600, QChar(0x5B57)));   // 1201 bytes
    Select(m, {{1, 0}, {2, 0}});
    m.CombineCells();
    // A Chinese character takes two bytes in GBK. After 2000 + 1 bytes 999 are left, room for 499
    // more characters, so the text ends at 2999 bytes rather than with half a character.
    EXPECT_EQ(At(m, 1, 0)->CellText(), QString(1000, QChar(0x6C49)) + QLatin1Char('a') + QString(499, QChar(0x5B57)));
}

TEST_F(EditingTest, SplittingAMergeKeepsTheJoinedTextInTheOwner) {
    Model m;
    Fixture(m);
    Select(m, {{0, 0}});
    EXPECT_FALSE(m.CanSplitCell());
    m.SplitCell();
    EXPECT_EQ(Table(m), kFixture);
    Select(m, {{0, 1}});
    EXPECT_TRUE(m.CanSplitCell());
    m.SplitCell();
    // Splitting does not undo the joining of the texts: the owner keeps "b0b1" and the freed cell
    // below stays empty. Widths and positions are unchanged.
    EXPECT_EQ(Table(m)[0], QStringLiteral("77+214 a0 | 291+214 b0b1 | 505+214 c0"));
    EXPECT_EQ(Table(m)[1], QStringLiteral("77+214 a1 | 291+214 | 505+214 c1"));
    EXPECT_EQ(m.SelectedCells(), QList<TReportCell*>{At(m, 0, 1)});
}

TEST_F(EditingTest, VerticalSplitsPutTheRemainderSecond) {
    struct Case {
        int width, count;
        QString line;
    };
    // 100 / 3 gives 33 with 1 over, and the second part takes it as 34. A cell too narrow for the
    // wanted parts gets fewer: 20 pixels give two parts, 10 stay whole. A count of 0 leaves the
    // cell alone, and the text stays in the first part.
    const Case cases[] = {
        {100, 3, QStringLiteral("77+33 x | 110+34 | 144+33")},
        {20, 5, QStringLiteral("77+10 x | 87+10")},  // one part per 12 pixels
        {10, 3, QStringLiteral("77+10 x")},
        {100, 0, QStringLiteral("77+100 x")},
    };
    for (const Case& c : cases) {
        Model m;
        SingleCell(m, c.width)->SetCellText(QStringLiteral("x"));
        m.VSplitCell(c.count);
        EXPECT_EQ(Table(m), QStringList{c.line}) << c.width << " " << c.count;
        EXPECT_EQ(m.LastSelectedCell(), At(m, 0, 0));
    }

    Model wide;
    SingleCell(wide, 643);
    wide.VSplitCell(50);
    ASSERT_EQ(wide.Line(0)->CellCount(), 50);
    // 643 / 50 gives 12 with 43 over. The whole remainder goes to the second part, making it 55,
    // so the line ends exactly where it did before.
    EXPECT_EQ(At(wide, 0, 1)->CellWidth(), 12 + 43);
    EXPECT_EQ(wide.Line(0)->LineRect().Right, 77 + 643);
}

TEST_F(EditingTest, AVerticalSplitOfAMergeSplitsItsSlavesAlike) {
    Model m;
    Fixture(m);
    Select(m, {{0, 1}});
    m.VSplitCell(3);  // 214: 71, 72, 71
    // Each part becomes a merge of its own, owner and slave cut at the same places. The slaves
    // must point to the new indexes 1, 2 and 3; left on the first part they would cover the wrong
    // columns.
    EXPECT_EQ(Table(m), (QStringList{
                            QStringLiteral("77+214 a0 | 291+71[1] b0b1 | 362+72[1] | 434+71[1] | 505+214 c0"),
                            QStringLiteral("77+214 a1 | 291+71^0.1 | 362+72^0.2 | 434+71^0.3 | 505+214 c1"),
                            kFixture[2],
                        }));
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(At(m, 0, c)->CellRect().Bottom, At(m, 1, 0)->CellRect().Bottom);
}

TEST_F(EditingTest, CommandsWithoutTheirSelectionDoNothing) {
    const std::function<void(TReportEditModel&)> commands[] = {
        [](TReportEditModel& m) { m.InsertLine(); },  [](TReportEditModel& m) { m.DeleteLine(); },
        [](TReportEditModel& m) { m.AddCell(); },     [](TReportEditModel& m) { m.InsertCell(); },
        [](TReportEditModel& m) { m.DeleteCell(); },  [](TReportEditModel& m) { m.CombineCells(); },
        [](TReportEditModel& m) { m.SplitCell(); },   [](TReportEditModel& m) { m.VSplitCell(3); },
        [](TReportEditModel& m) { m.SetCellFont(TLogFont{}); },
        [](TReportEditModel& m) { m.SetSelectedCellsText(QStringLiteral("z")); },
    };
    // Each command gets a fresh model, so one that did something could not hide or cause a failure
    // in the next.
    for (const auto& command : commands) {
        Model m;
        Fixture(m);
        command(m);
        EXPECT_EQ(Table(m), kFixture);
    }
}

// ---- formats ---------------------------------------------------------------------------

TEST_F(EditingTest, FormatsGoToEverySelectedCellAndNoOther) {
    struct Case {
        const char* what;
        std::function<void(TReportEditModel&)> command;
        std::function<bool(const TReportCell&)> applied;
    };
    // A negative lfHeight gives the height of the characters themselves, so this font needs 32 + 4
    // pixels.
    TLogFont big = NewCellFont();
    big.lfHeight = -32;
    const Case cases[] = {
        {"text colour", [](TReportEditModel& m) { m.SetCellTextColor(0x0000FF); },
         [](const TReportCell& c) { return c.TextColor() == 0x0000FF; }},
        {"colours", [](TReportEditModel& m) { m.SetCellColor(0x00FF00, 0xFF0000); },
         [](const TReportCell& c) { return c.TextColor() == 0x00FF00 && c.BackColor() == 0xFF0000; }},
        {"alignment", [](TReportEditModel& m) { m.SetCellAlign(2, 3); },
         [](const TReportCell& c) { return c.HorzAlign() == 2 && c.VertAlign() == 3; }},
        {"diagonals", [](TReportEditModel& m) { m.SetCellDiagonal(0x401); },
         [](const TReportCell& c) { return c.Diagonal() == 0x401; }},
        {"font", [big](TReportEditModel& m) { m.SetCellFont(big); },
         [](const TReportCell& c) { return c.CellFont().lfHeight == -32 && c.RequiredHeight() == 32 + 4; }},
        {"borders", [](TReportEditModel& m) { m.SetCellBorders(false, true, false, true, 1, 2, 1, 2); },
         [](const TReportCell& c) {
             // The two lines of width 2 also take room: the height needed goes from 16 + 4 to 22,
             // so a border change has to measure the cell again.
             return !c.LeftLine() && c.TopLine() && !c.RightLine() && c.BottomLine() && c.TopLineWidth() == 2 &&
                    c.BottomLineWidth() == 2 && c.RequiredHeight() == 16 + 4 + 2;
         }},
        {"display format", [](TReportEditModel& m) { m.SetCellDispFormat(QStringLiteral("0,.00")); },
         [](const TReportCell& c) { return c.DispFormat() == QStringLiteral("0,.00"); }},
        {"text", [](TReportEditModel& m) { m.SetSelectedCellsText(QStringLiteral("{名称}")); },
         [](const TReportCell& c) { return c.CellText() == QStringLiteral("{名称}"); }},
    };
    for (const Case& c : cases) {
        Model m;
        Fixture(m);
        Select(m, {{0, 0}, {2, 2}});
        c.command(m);
        for (int l = 0; l < 3; ++l)
            for (int k = 0; k < 3; ++k) {
                const bool selected = (l == 0 && k == 0) || (l == 2 && k == 2);
                // The predicate must hold for the two selected cells and fail for the other seven.
                // A new case therefore needs a value that an untouched cell does not already have,
                // or it fails on the cells left alone.
                EXPECT_EQ(c.applied(*At(m, l, k)), selected) << c.what << " " << l << "." << k;
            }
    }
}

TEST_F(EditingTest, AKeystrokeOrAFontChangeMeasuresOnlyItsCell) {
    Model m;
    Fixture(m);
    // Fixture has measured cells already, so the counter starts again from zero before each step
    // that is checked.
    measurer.calls = 0;
    At(m, 1, 0)->SetCellText(QStringLiteral("a1x"));
    m.UpdateLines();
    EXPECT_EQ(measurer.calls, 1);

    measurer.calls = 0;
    Select(m, {{1, 0}});
    TLogFont font = NewCellFont();
    font.lfHeight = -20;
    m.SetCellFont(font);
    EXPECT_EQ(measurer.calls, 1);
    EXPECT_EQ(m.Line(1)->Height(), 20 + 4);

    // The merge owner is measured again once its text changes.
    measurer.calls = 0;
    At(m, 0, 1)->SetCellText(QStringLiteral("b"));
    m.UpdateLines();
    EXPECT_EQ(measurer.calls, 1);
}

// ---- pictures ---------------------------------------------------------------------------

TEST_F(EditingTest, PicturesLoadFromBitmapsIconsAndJpegsAndNothingElse) {
    QTemporaryDir dir;
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(qRgb(200, 10, 10));
    const QString bmp = dir.filePath(QStringLiteral("a.bmp"));
    // The upper-case ending is deliberate input: the file must load all the same.
    const QString jpg = dir.filePath(QStringLiteral("b.JPG"));
    const QString ico = dir.filePath(QStringLiteral("c.ico"));
    ASSERT_TRUE(image.save(bmp, "BMP"));
    ASSERT_TRUE(image.save(jpg, "JPEG"));
    // Scaled to 16 x 16 so that the picture loaded last can be told from the 30 x 20 ones by its
    // size.
    ASSERT_TRUE(image.scaled(16, 16).save(ico, "ICO"));
    const QString notPicture = dir.filePath(QStringLiteral("d.jpg"));
    QFile f(notPicture);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no picture here");
    // Closed first, so that the text is on disk and the load fails for its content and not for an
    // empty file.
    f.close();

    Model m;
    Fixture(m);
    TReportCell* cell = At(m, 0, 0);
    for (const QString& file : {bmp, jpg, ico}) {
        // Emptied before each load, so that HasPicture proves this file was loaded and not the one
        // before it.
        cell->SetPicture(QImage());
        EXPECT_TRUE(m.LoadCellPicture(cell, file)) << file.toStdString();
        EXPECT_EQ(cell->HasPicture(), 1) << file.toStdString();
        EXPECT_FALSE(cell->Picture().hasAlphaChannel()) << file.toStdString();
    }
    EXPECT_EQ(cell->Picture().size(), QSize(16, 16));
    for (const QString& file : {notPicture, dir.filePath(QStringLiteral("gone.bmp"))}) {
        // Neither a file that is no picture nor one that does not exist may disturb the cell: the
        // icon loaded before stays in place.
        EXPECT_FALSE(m.LoadCellPicture(cell, file)) << file.toStdString();
        EXPECT_EQ(cell->Picture().size(), QSize(16, 16)) << file.toStdString();
    }
    m.ClearCellPicture(cell);
    EXPECT_EQ(cell->HasPicture(), 0);
    EXPECT_TRUE(cell->Picture().isNull());
}

// ---- mouse rules -------------------------------------------------------------------------

TEST_F(EditingTest, EdgeZonesLieThreePixelsInsideTheCell) {
    Model m;
    Fixture(m);
    const int bottom = At(m, 2, 0)->CellRect().Bottom;
    struct Case {
        QPoint p;
        TCellZone cursor, drag;
    };
    // The first cell ends at 291, so its right zone covers 288 to 290. 287 is still text, and 291
    // is already the next cell, whose left side has no zone. In the corner both zones meet: the
    // cursor shows the right edge while a drag takes the bottom one.
    const Case cases[] = {
        {{288, 100}, TCellZone::RightEdge, TCellZone::RightEdge},
        {{287, 100}, TCellZone::Text, TCellZone::Text},
        {{291, 100}, TCellZone::Text, TCellZone::Text},
        {{150, bottom - 3}, TCellZone::BottomEdge, TCellZone::BottomEdge},
        {{289, bottom - 2}, TCellZone::RightEdge, TCellZone::BottomEdge},  // the corner
        {{20, 20}, TCellZone::None, TCellZone::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m.CursorZoneAt(c.p), c.cursor) << c.p.x() << "," << c.p.y();
        EXPECT_EQ(m.DragZoneAt(c.p), c.drag) << c.p.x() << "," << c.p.y();
    }
}

TEST_F(EditingTest, DragsStopAtTheirLimits) {
    Model m;
    Fixture(m);
    const QPoint columnEdge(289, At(m, 2, 0)->CellTop() + 5);
    // The edge at 291 may move between its neighbours' outer sides, 77 and 505, and has to leave
    // 10 pixels for each cell: 87 to 495.
    const TColumnDrag drag = m.ColumnDragAt(columnEdge, 758);
    EXPECT_EQ(drag.Low, 77 + 10);
    EXPECT_EQ(drag.High, 505 - 10);
    // Dropped at 0, the edge stops at 87. The next cell takes up what the first gives away, 10 +
    // 418 = 428, so the third cell does not move.
    m.EndColumnDrag(columnEdge, 0, 758);
    EXPECT_EQ(Table(m)[2], QStringLiteral("77+10 a2 | 87+418 b2 | 505+214 c2"));
    // The edge now lies at 87, so the grab point has to move along to 85 to be in its zone. The
    // far drop ends at the upper limit, 495.
    m.EndColumnDrag(QPoint(85, columnEdge.y()), 10000, 758);
    EXPECT_EQ(Table(m)[2], QStringLiteral("77+418 a2 | 495+10 b2 | 505+214 c2"));

    // The last cell of a line goes up to 10 short of the window's right.
    const QPoint last(505 + 212, columnEdge.y());
    // No cell follows to give way, so the window's width of 758 sets the limit: 748 - 505 = 243.
    // This drag does widen the line.
    m.EndColumnDrag(last, 10000, 758);
    EXPECT_EQ(Table(m)[2], QStringLiteral("77+418 a2 | 495+10 b2 | 505+243 c2"));

    const QPoint rowEdge(100, At(m, 2, 0)->CellRect().Bottom - 1);
    m.EndRowDrag(rowEdge, 100000, 1037);
    EXPECT_EQ(At(m, 2, 0)->CellRect().Bottom, 1037 - 10);
    // The last drag left the bottom edge at 1027, so y = 1026 takes hold of it. Dropped above the
    // line, the fixed height stops at 5, but the line stays 20 high because its text needs that
    // much.
    m.EndRowDrag(QPoint(100, 1037 - 11), -5, 1037);
    EXPECT_EQ(m.Line(2)->FixedHeight(), 5);
    EXPECT_EQ(m.Line(2)->Height(), 20);
}

// ---- the layout after edits -----------------------------------------------------------

namespace {

// Every position and height the layout computes, line by line.
QStringList Geometry(const TReportModel& m) {
    // Rectangles are written out in full, so that a failed comparison shows which edge of which
    // cell is off.
    const auto rect = [](const TRect& r) { return QStringLiteral("%1,%2,%3,%4").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom); };
    QStringList out;
    for (const auto& line : m.Lines()) {
        QString text = QStringLiteral("%1 h%2 %3:").arg(line->LineTop()).arg(line->Height()).arg(rect(line->LineRect()));
        for (const auto& c : line->Cells())
            text += QStringLiteral(" [%1 %2 r%3 o%4]")
                        .arg(rect(c->CellRect()), rect(c->TextRect()))
                        .arg(c->RequiredHeight())
                        .arg(c->OwnerTextHeight());
        out << text;
    }
    return out;
}

}  // namespace

TEST_F(EditingTest, ALongerOwnerTextGrowsTheLowestSlavesLine) {
    Model m;
    Fixture(m);
    // Forty characters of 16 pixels, at most 13 to a row of 214, need at least four rows and so 68
    // pixels. The two merged lines have 40, and the lowest one must take the difference.
    At(m, 0, 1)->SetCellText(QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十"));
    m.UpdateLines();
    // Taken before the lines are invalidated, because the full layout that follows overwrites
    // these values.
    const QStringList incremental = Geometry(m);
    for (const auto& line : m.Lines()) line->Invalidate();
    m.UpdateLines();
    EXPECT_EQ(incremental, Geometry(m));
    EXPECT_EQ(m.Line(1)->LineRect().Bottom - m.Line(1)->LineRect().Top, m.Line(1)->Height());
}

TEST_F(EditingTest, ALayoutOfWhatChangedEqualsOneOfEverything) {
    // A seeded walk of commands over a table with merges; after each the
    // layout that computed only what changed must equal a full one.
    quint32 seed = 20260101;
    // Gives 0 to n - 1, and n must not be 0. The unsigned product wraps at 32 bits by definition,
    // and the shift drops the lowest bits, which repeat after a few steps. With the fixed seed a
    // failing step can be reached again.
    const auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % quint32(n));
    };
    Model m;
    m.NewTable(6, 8);
    for (int l = 0; l < 8; l += 3) {
        m.ClearSelection();
        m.AddToSelection(At(m, l, l % 6));
        if (l + 1 < 8) m.AddToSelection(At(m, l + 1, l % 6));
        m.CombineCells();
    }
    // No text, one row, a text that wraps in narrower cells, and one with line breaks that also
    // ends in a break.
    static const QString texts[] = {QString(), QStringLiteral("短"), QStringLiteral("一二三四五六七八九十一二三四五六七八九十"),
                                    QStringLiteral("a\r\nb\r\nc\r\n")};
    for (int step = 0; step < 400 && m.LineCount() > 0; ++step) {
        m.ClearSelection();
        const int picks = 1 + next(3);
        for (int k = 0; k < picks; ++k) {
            TReportLine* line = m.Line(next(m.LineCount()));
            if (line->CellCount() == 0) continue;
            TReportCell* c = line->Cell(next(line->CellCount()));
            // A slave is replaced by its owner, so commands always start from the cell that holds
            // the merge. The same cell may be picked more than once.
            m.AddToSelection(c->OwnerCell() ? c->OwnerCell() : c);
        }
        // Read before the command runs and used only by the two drags, which have not changed the
        // table at that point. It is null when nothing was selected.
        TReportCell* first = m.SelectedCells().isEmpty() ? nullptr : m.SelectedCells().first();
        const int command = next(16);
        switch (command) {
        case 0: m.AddLine(); break;
        case 1: m.InsertLine(); break;
        // This limit and the one on DeleteCell keep the walk from using up the table early; the
        // loop ends if no line is left.
        case 2: if (m.LineCount() > 4) m.DeleteLine(); break;
        case 3: m.AddCell(); break;
        case 4: m.InsertCell(); break;
        case 5: if (m.Line(0)->CellCount() > 3) m.DeleteCell(); break;
        case 6: m.CombineCells(); break;
        case 7: m.SplitCell(); break;
        case 8: m.VSplitCell(2 + next(3)); break;
        // Setting the text does not lay out the lines, so it is done here. The other commands must
        // leave a finished layout themselves, as it is read right after the switch.
        case 9: m.SetSelectedCellsText(texts[next(4)]); m.UpdateLines(); break;
        case 10: {
            TLogFont f = NewCellFont();
            f.lfHeight = -(10 + next(20));
            m.SetCellFont(f);
            break;
        }
        case 11: m.SetCellBorders(next(2), next(2), next(2), next(2), 1 + next(2), 1 + next(2), 1, 1 + next(2)); break;
        case 12: m.SetCellAlign(next(3), next(4)); break;
        case 13:
            // One pixel above the bottom lies in the edge zone, so the drag takes hold. The drop
            // is 0 to 79 below the cell's top, which includes heights too small for the text.
            if (first) m.EndRowDrag(QPoint(first->CellLeft() + 2, first->CellRect().Bottom - 1), first->CellTop() + next(80), 1037);
            break;
        case 14:
            if (first) m.EndColumnDrag(QPoint(first->CellRect().Right - 1, first->CellTop() + 2), first->CellLeft() + next(200), 758);
            break;
        case 15: m.SetMargins(10 + next(20), 10 + next(20), 10, 15); break;
        }
        const QStringList incremental = Geometry(m);
        // Besides giving the values to compare with, the full layout is where the next step
        // starts. A difference therefore comes from the command just run, and the ASSERT stops at
        // the first one.
        for (const auto& line : m.Lines()) line->Invalidate();
        m.UpdateLines();
        ASSERT_EQ(incremental, Geometry(m)) << "step " << step << ", command " << command;
    }
}
