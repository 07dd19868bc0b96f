// The mouse and the in-place editor on an offscreen report control, driven
// by QTest, with fixed metrics (lines of 16 pixels, ASCII 8 wide, others 16).
#include "ReportTestSupport.h"

#include "reports/template/ReportControl.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

class MouseTest : public ReportTest {
protected:
    // 3 x 3 between the margins: cells of 214 at 77, 291, 505; lines of 20
    // from 77; the middle cell of the first line owns the one below it.
    MouseTest() {
        control.NewTable(3, 3);
        for (int l = 0; l < 3; ++l)
            for (int c = 0; c < 3; ++c) Cell(l, c)->SetCellText(QString(QChar(u'a' + c)) + QString::number(l));
        Cell(0, 1)->AddSlave(Cell(1, 1));
        control.UpdateLines();
        control.show();
        control.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&control));
    }

    TReportCell* Cell(int line, int cell) const { return control.Line(line)->Cell(cell); }
    // A point inside a cell, `dx` from its left edge, mid-line.
    QPoint In(int line, int cell, int dx = 20) const {
        const TReportCell* c = Cell(line, cell);
        return {c->CellLeft() + dx, c->CellTop() + c->LineHeight() / 2};
    }
    QList<TReportCell*> Selected(std::initializer_list<std::pair<int, int>> cells) const {
        QList<TReportCell*> list;
        for (auto [l, c] : cells) list << Cell(l, c);
        return list;
    }
    QList<int> Widths(int line) const {
        QList<int> widths;
        for (const auto& c : control.Line(line)->Cells()) widths << c->CellWidth();
        return widths;
    }
    // Press, two moves and release, the keys held throughout.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = {}) {
        QTest::mousePress(&control, Qt::LeftButton, keys, from);
        Move((from + to) / 2, Qt::LeftButton, keys);
        Move(to, Qt::LeftButton, keys);
        QTest::mouseRelease(&control, Qt::LeftButton, keys, to);
    }
    // QTest moves carry no keys, and with no button down move the real
    // cursor: these are sent as they are.
    void Move(QPoint p, Qt::MouseButtons buttons = Qt::NoButton, Qt::KeyboardModifiers keys = {}) {
        QMouseEvent move(QEvent::MouseMove, p, control.mapToGlobal(p), Qt::NoButton, buttons, keys);
        QApplication::sendEvent(&control, &move);
    }

    TReportControl control;
};

}  // namespace

// ---- selection ---------------------------------------------------------------------

TEST_F(MouseTest, ShiftAloneAddsToTheSelectionAndAnyOtherKeyStartsAfresh) {
    QTest::mouseClick(&control, Qt::LeftButton, {}, In(0, 0));
    QTest::mouseClick(&control, Qt::LeftButton, Qt::ShiftModifier, In(2, 2));
    QTest::mouseClick(&control, Qt::LeftButton, Qt::ShiftModifier, In(0, 0));  // stays selected
    EXPECT_EQ(control.SelectedCells(), Selected({{0, 0}, {2, 2}}));
    EXPECT_EQ(control.LastSelectedCell(), Cell(2, 2));

    QTest::mouseClick(&control, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, In(2, 0));
    EXPECT_EQ(control.SelectedCells(), Selected({{2, 0}}));
    QTest::mouseClick(&control, Qt::LeftButton, {}, In(1, 1));  // a slave: its owner
    EXPECT_EQ(control.SelectedCells(), Selected({{0, 1}}));
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(20, 20));  // off the table
    EXPECT_TRUE(control.SelectedCells().isEmpty());
}

TEST_F(MouseTest, TheBandSelectsWhatItMeetsAndTheOwnersOfSlaves) {
    Drag(In(1, 0), In(2, 1));
    EXPECT_EQ(control.SelectedCells(), Selected({{1, 0}, {0, 1}, {2, 0}, {2, 1}}));
    // Drawn back, it lets go of what it no longer meets.
    QTest::mousePress(&control, Qt::LeftButton, {}, In(1, 0));
    Move(In(2, 1), Qt::LeftButton);
    Move(In(1, 0, 30), Qt::LeftButton);
    QTest::mouseRelease(&control, Qt::LeftButton, {}, In(1, 0, 30));
    EXPECT_EQ(control.SelectedCells(), Selected({{1, 0}}));
    // With Shift alone it only adds.
    Drag(In(2, 2), In(2, 1), Qt::ShiftModifier);
    EXPECT_EQ(control.SelectedCells(), Selected({{1, 0}, {2, 2}, {2, 1}}));
}

TEST_F(MouseTest, TheRightButtonSelectsTheCellUnderItUnlessItIsSelected) {
    const auto rightClick = [this](QPoint p) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, p, control.mapToGlobal(p));
        QApplication::sendEvent(&control, &event);
    };
    control.AddToSelection(Cell(0, 0));
    control.AddToSelection(Cell(2, 2));
    rightClick(In(2, 2));
    EXPECT_EQ(control.SelectedCells(), Selected({{0, 0}, {2, 2}}));
    rightClick(In(1, 1));
    EXPECT_EQ(control.SelectedCells(), Selected({{0, 1}}));
}

TEST_F(MouseTest, AClickOffOneHundredPercentOnlyResetsTheZoom) {
    control.SetZoom(80);
    QSignalSpy reset(&control, &TReportControl::ZoomReset);
    QTest::mouseClick(&control, Qt::LeftButton, {}, In(0, 0) * 80 / 100);
    EXPECT_EQ(control.Zoom(), 100);
    EXPECT_EQ(control.size(), QSize(758, 1037));
    EXPECT_EQ(reset.count(), 1);
    EXPECT_TRUE(control.SelectedCells().isEmpty());
}

TEST_F(MouseTest, TheCursorShowsTheEdgeUnderIt) {
    const struct {
        QPoint p;
        Qt::CursorShape shape;
    } cases[] = {
        {{288, 90}, Qt::SizeHorCursor},  // 3 left of the column edge
        {{150, 95}, Qt::SizeVerCursor},  // 2 above the row edge
        {{150, 85}, Qt::IBeamCursor},
        {{20, 20}, Qt::ArrowCursor},
    };
    for (const auto& c : cases) {
        Move(c.p);
        EXPECT_EQ(control.cursor().shape(), c.shape) << c.p.x() << "," << c.p.y();
    }
}

// ---- edge drags --------------------------------------------------------------------------

TEST_F(MouseTest, AColumnEdgeIsGrabbedFromTheCellLeftOfIt) {
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(291, 130));
    EXPECT_EQ(control.SelectedCells(), Selected({{2, 1}}));  // just right of the edge

    // While the button is down a dotted line shows where the edge will go.
    control.ClearSelection();
    QTest::mousePress(&control, Qt::LeftButton, {}, QPoint(289, 130));
    Move(QPoint(320, 130), Qt::LeftButton);
    const QImage shown = control.grab().toImage();
    int dark = 0;
    for (int y = 300; y < 400; ++y) dark += qGray(shown.pixel(320, y)) < 64;
    EXPECT_GT(dark, 20);
    EXPECT_LT(dark, 80);
    EXPECT_EQ(Widths(0), (QList<int>{214, 214, 214}));
    QTest::mouseRelease(&control, Qt::LeftButton, {}, QPoint(320, 130));
    EXPECT_EQ(qGray(control.grab().toImage().pixel(320, 350)), 255);
    // Nothing selected: the edge moves in every line ending there.
    for (int l = 0; l < 3; ++l) {
        EXPECT_EQ(Widths(l), (QList<int>{243, 185, 214})) << l;
        EXPECT_EQ(Cell(l, 1)->CellRect().Right, 505) << l;
    }
    EXPECT_TRUE(control.SelectedCells().isEmpty());
}

TEST_F(MouseTest, WithACellSelectedOnlyTheLinesTouchingItMove) {
    const int y0 = In(0, 0).y(), y2 = In(2, 0).y();
    control.AddToSelection(Cell(2, 0));
    Drag(QPoint(289, y2), QPoint(250, y2));
    EXPECT_EQ(Widths(2), (QList<int>{173, 255, 214}));
    EXPECT_EQ(Widths(0), (QList<int>{214, 214, 214}));
    EXPECT_EQ(Widths(1), (QList<int>{214, 214, 214}));

    // Selected on the right of the edge: the next cell keeps its right edge.
    control.ClearSelection();
    control.AddToSelection(Cell(2, 2));
    Drag(QPoint(504, y2), QPoint(465, y2));
    EXPECT_EQ(Widths(2), (QList<int>{173, 215, 254}));
    EXPECT_EQ(Cell(2, 2)->CellRect().Right, 77 + 3 * 214);
    EXPECT_EQ(Widths(0), (QList<int>{214, 214, 214}));

    // Grabbed where no selected cell touches the edge: every line ending there.
    Drag(QPoint(289, y0), QPoint(300, y0));
    EXPECT_EQ(Widths(0), (QList<int>{223, 205, 214}));
    EXPECT_EQ(Widths(1), (QList<int>{223, 205, 214}));
    EXPECT_EQ(Widths(2), (QList<int>{173, 215, 254}));
}

TEST_F(MouseTest, AnEdgeWithAMergeRightOfItStays) {
    control.AddToSelection(Cell(1, 0));
    Drag(QPoint(289, 110), QPoint(250, 110));  // the cell right of it is a slave
    for (int l = 0; l < 3; ++l) EXPECT_EQ(Widths(l), (QList<int>{214, 214, 214})) << l;
}

TEST_F(MouseTest, ARowDraggedBelowItsTextKeepsTheTextsHeight) {
    Cell(2, 0)->SetCellText(QStringLiteral("a\r\nb\r\nc"));
    control.UpdateLines();
    const int top = Cell(2, 0)->CellTop();
    ASSERT_EQ(control.Line(2)->Height(), 3 * 16 + 4);
    QSignalSpy edited(&control, &TReportControl::Edited);
    Drag(QPoint(100, top + 50), QPoint(100, top + 12));
    EXPECT_EQ(edited.count(), 1);
    EXPECT_EQ(control.Line(2)->FixedHeight(), 12);
    EXPECT_EQ(control.Line(2)->Height(), 3 * 16 + 4);

    Drag(QPoint(100, top + 50), QPoint(100, top + 90));
    EXPECT_EQ(control.Line(2)->Height(), 90);
    // A merge's row edge sets the height of its lowest line.
    const int bottom = Cell(0, 1)->CellRect().Bottom;
    Drag(QPoint(400, bottom - 1), QPoint(400, bottom + 30));
    EXPECT_EQ(control.Line(1)->FixedHeight(), 50);
    EXPECT_EQ(control.Line(0)->Height(), 20);
}

// ---- the in-place editor ---------------------------------------------------------------

TEST_F(MouseTest, ADoubleClickEditsTheCellOnItsTextRectangle) {
    QTest::mouseClick(&control, Qt::LeftButton, {}, In(2, 0));
    QTest::mouseDClick(&control, Qt::LeftButton, {}, In(2, 0));
    QPlainTextEdit* editor = control.CellEditor();
    ASSERT_NE(editor, nullptr);
    const TRect& r = Cell(2, 0)->TextRect();
    EXPECT_EQ(editor->geometry(), QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("a2"));
    EXPECT_EQ(control.EditingCell(), Cell(2, 0));
    EXPECT_TRUE(control.SelectedCells().isEmpty());
    EXPECT_TRUE(editor->hasFocus());

    // Typing goes into the cell at once, which grows line by line.
    QSignalSpy edited(&control, &TReportControl::Edited);
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, QStringLiteral("0123456789012345678901234"));  // 27 of 8 in 204
    EXPECT_EQ(edited.count(), 25);
    EXPECT_EQ(Cell(2, 0)->CellText(), QStringLiteral("a20123456789012345678901234"));
    EXPECT_EQ(control.Line(2)->Height(), 2 * 16 + 4);
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("z"));
    EXPECT_TRUE(Cell(2, 0)->CellText().endsWith(QStringLiteral("4\r\nz")));
    EXPECT_EQ(control.Line(2)->Height(), 3 * 16 + 4);
    const TRect& grown = Cell(2, 0)->TextRect();
    EXPECT_EQ(editor->geometry(), QRect(grown.Left, grown.Top, grown.Right - grown.Left, grown.Bottom - grown.Top));

    // A click elsewhere ends it; the text stays.
    QTest::mouseClick(&control, Qt::LeftButton, {}, In(0, 2));
    EXPECT_EQ(control.CellEditor(), nullptr);
    EXPECT_EQ(control.EditingCell(), nullptr);
    EXPECT_TRUE(Cell(2, 0)->CellText().endsWith(QStringLiteral("\r\nz")));
    EXPECT_EQ(control.SelectedCells(), Selected({{0, 2}}));
}

TEST_F(MouseTest, TheEditorTakesAtMost3000GbkBytes) {
    Cell(2, 0)->SetCellText(QString(1490, QChar(0x6C49)));  // 2980 bytes
    QTest::mouseDClick(&control, Qt::LeftButton, {}, In(2, 0));
    QPlainTextEdit* editor = control.CellEditor();
    ASSERT_NE(editor, nullptr);
    editor->moveCursor(QTextCursor::Start);
    editor->insertPlainText(QString(20, QChar(0x5B57)));  // only ten fit
    EXPECT_EQ(Cell(2, 0)->CellText(), QString(10, QChar(0x5B57)) + QString(1490, QChar(0x6C49)));
    EXPECT_EQ(editor->textCursor().position(), 10);
    QTest::keyClicks(editor, QStringLiteral("x"));  // full
    EXPECT_EQ(editor->toPlainText().size(), 1500);
}

TEST_F(MouseTest, CommandsCloseTheEditorOfACellTheyFree) {
    QTest::mouseDClick(&control, Qt::LeftButton, {}, In(2, 0));
    ASSERT_NE(control.CellEditor(), nullptr);
    control.AddToSelection(Cell(0, 0));
    control.InsertLine();  // the edited cell moves down: the editor follows
    const TRect& r = control.Line(3)->Cell(0)->TextRect();
    EXPECT_EQ(control.CellEditor()->geometry().top(), r.Top);
    control.ClearSelection();
    control.AddToSelection(control.Line(3)->Cell(0));
    control.DeleteLine();
    EXPECT_EQ(control.CellEditor(), nullptr);
    EXPECT_EQ(control.EditingCell(), nullptr);
}

TEST_F(MouseTest, TheEditorTakesTheCellsFontColoursAndAlignment) {
    TReportCell* cell = Cell(2, 2);
    cell->SetHorzAlign(1);
    cell->SetBackColor(0x00FFFF);  // yellow
    cell->SetTextColor(0x0000FF);  // red
    TLogFont font = cell->CellFont();
    font.lfHeight = -24;
    cell->SetFont(font);
    control.UpdateLines();
    QTest::mouseDClick(&control, Qt::LeftButton, {}, In(2, 2));
    QPlainTextEdit* editor = control.CellEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->document()->defaultTextOption().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(editor->palette().color(QPalette::Base), QColor(255, 255, 0));
    EXPECT_EQ(editor->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(editor->font().pixelSize(), 24);
    // No editor on a cell of the least width.
    control.EndCellEdit();
    EXPECT_EQ(control.CellEditor(), nullptr);
    Cell(2, 0)->SetWidth(10);
    control.UpdateLines();
    QTest::mouseDClick(&control, Qt::LeftButton, {}, QPoint(Cell(2, 0)->CellLeft() + 3, In(2, 0).y()));
    EXPECT_EQ(control.CellEditor(), nullptr);
}
