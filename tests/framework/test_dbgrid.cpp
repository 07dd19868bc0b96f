/*
 * Checks the data grid from its column layout to single pixels: how it follows the query, opens
 * the shared memo window for text and picture cells, and paints rows and amounts. The fixture ties
 * q, ds and the grid together and leaves q closed, so descriptions and options can be set before
 * Open lays out the columns. Clicks go through the grid to the dataset and from there to the memo
 * window, which then follows the row. Painting tests grab the viewport after removing the
 * selection, because a highlight would change the colours they measure.
 */
#include "FrameworkTestSupport.h"

#include "framework/grid/QXDBGridMemo.h"
#include "framework/grid/QXDBGridUnit.h"
#include "platform/Tag.h"

#include <QApplication>
#include <QBuffer>
#include <QHeaderView>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Encodes a small picture in memory. Its size of 8 by 4 is what the picture test later expects
// from the memo window, so the two must be changed together.
QByteArray PngBytes() {
    QImage img(8, 4, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

class DBGrid : public DataWindowTest {
protected:
    void SetUp() override {
        Exec("CREATE TABLE QX_NOTE (NOTE_ID VARCHAR(10) PRIMARY KEY, TITLE VARCHAR(20), AMOUNT REAL, "
             "NOTE TEXT, PIC BLOB)");
        Exec("INSERT INTO QX_NOTE (NOTE_ID, TITLE, AMOUNT, NOTE) VALUES ('N1', '甲', 1234.5, '第一条备注'), "
             "('N2', '乙', -12.3, '第二条')");
        // Binary data goes in as a bound parameter, not as SQL text. Only N2 gets a picture. If
        // this fails, the fatal assertion in SetUp keeps the test body from running.
        ASSERT_TRUE(QXFun::ExecSql(t.Name(), "UPDATE QX_NOTE SET PIC = ? WHERE NOTE_ID = 'N2'", {PngBytes()}));
        BindQuery("QX_NOTE", "SELECT * FROM QX_NOTE ORDER BY NOTE_ID",
                  {"update QX_NOTE set TITLE = :TITLE, AMOUNT = :AMOUNT, NOTE = :NOTE", "where NOTE_ID = :OLD_NOTE_ID"});
        grid = new TQXDBGrid(&window);
        window.layout()->addWidget(grid);
        grid->setDataSource(&ds);
        q.DBGride = grid;
        window.resize(700, 300);
    }
    void TearDown() override {
        // The memo window is one instance shared by the tests. It is closed here so that the next
        // test finds it hidden, which the picture test asserts before its first click.
        TFormMemo::Instance()->close();
    }
    // Model columns stand in field order, so a field's index is also its column. Hidden columns
    // keep their number.
    int Column(const char* name) { return q.FieldByName(name)->Index(); }
    // Loads the remaining rows first, as an index for a row not yet fetched would be invalid.
    void ClickCell(int row, const char* field) {
        while (grid->model()->canFetchMore({})) grid->model()->fetchMore({});
        const QModelIndex i = grid->model()->index(row, Column(field));
        ASSERT_TRUE(i.isValid());
        // visualRect gives viewport coordinates, so the cell has to be scrolled into view before
        // its centre can be clicked.
        grid->scrollTo(i);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(i).center());
    }

    // Shows every row with AMOUNT as a ledger column, nothing selected.
    QImage ShowMoneyColumn() {
        TFieldsDataArray f(2);
        f[0] = Desc("TITLE", "标题", 60);
        f[1] = Desc("AMOUNT", "金额", 160);
        // Turns AMOUNT into a ledger column of nine digit boxes. Descriptions must be set before
        // Open, which applies them.
        f[1].IsMoney = 1;
        f[1].MinDigits = 9;
        for (TFieldsData& d : f) d.Visible = true;
        q.SetFieldsData(f);
        Open();
        while (grid->model()->canFetchMore({})) grid->model()->fetchMore({});
        // Clearing the current cell and the selection comes after loading and right before the
        // grab, so no highlight covers the digits or their colour.
        grid->setCurrentIndex(QModelIndex());
        grid->clearSelection();
        return grid->viewport()->grab().toImage();
    }

    TQXDBGrid* grid;
};

}  // namespace

// Widths and visibility come from the descriptions: 90 is taken as given, -1 for the memo field
// results in 200, and a field that is switched off or has no description is hidden.
TEST_F(DBGrid, QueryLaysOutColumnsFromDescriptions) {
    TFieldsDataArray f(3);
    f[0] = Desc("TITLE", "标题", 90);
    f[0].Visible = true;
    f[1] = Desc("NOTE", "备注", -1);
    f[1].Visible = true;
    f[2] = Desc("AMOUNT", "金额");
    f[2].Visible = false;
    q.SetFieldsData(f);
    SetTag(grid, 100);
    Open();
    EXPECT_TRUE(grid->DescriptionsApplied);
    EXPECT_EQ(grid->model()->headerData(Column("TITLE"), Qt::Horizontal).toString(), "标题");
    EXPECT_EQ(grid->columnWidth(Column("TITLE")), 90);
    EXPECT_EQ(grid->columnWidth(Column("NOTE")), 200);
    EXPECT_TRUE(grid->isColumnHidden(Column("AMOUNT")));
    EXPECT_TRUE(grid->isColumnHidden(Column("NOTE_ID")));  // undescribed
    EXPECT_FALSE(grid->isColumnHidden(Column("TITLE")));
    // The grid shares the window's array: a change reaches it on the next layout.
    f[2].Visible = true;
    // The changed flag has no effect until the columns are laid out again. Closing resets
    // DescriptionsApplied, and the next opening applies the array afresh.
    q.CloseQuery();
    EXPECT_FALSE(grid->DescriptionsApplied);
    q.OpenQuery();
    EXPECT_FALSE(grid->isColumnHidden(Column("AMOUNT")));
}

TEST_F(DBGrid, GridAndDatasetFollowEachOther) {
    Open();
    EXPECT_EQ(grid->currentIndex().row(), 0);
    q.Next();
    EXPECT_EQ(grid->currentIndex().row(), 1);
    ClickCell(0, "TITLE");
    EXPECT_EQ(q.RecNo(), 1);
    // The grid is disabled during an edit, so a click cannot move the dataset away from the row
    // being changed.
    q.EditRecord();
    EXPECT_FALSE(grid->isEnabled());
    q.CancelRecord();
    EXPECT_TRUE(grid->isEnabled());
}

TEST_F(DBGrid, MemoPopupShowsReadOnlyWhileBrowsingAndWritesBackWhileEditing) {
    Open();
    ClickCell(0, "NOTE");
    TFormMemo* memo = TFormMemo::Instance();
    ASSERT_TRUE(memo->isVisible());
    EXPECT_TRUE(grid->MemoOpened());
    EXPECT_EQ(memo->windowTitle(), "NOTE");
    EXPECT_TRUE(memo->DBMemo1->isVisible());
    EXPECT_FALSE(memo->DBImage1->isVisible());
    EXPECT_EQ(memo->DBMemo1->toPlainText(), "第一条备注");
    EXPECT_TRUE(memo->DBMemo1->isEnabled());
    EXPECT_TRUE(memo->DBMemo1->isReadOnly());
    // Browsing: typing changes nothing and starts no edit.
    memo->activateWindow();
    // The memo is a window of its own and needs to be active before its text field can hold the
    // keyboard focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(memo));
    memo->DBMemo1->setFocus();
    Type(memo->DBMemo1, "x");
    EXPECT_EQ(memo->DBMemo1->toPlainText(), "第一条备注");
    EXPECT_EQ(q.State(), db::DataSetState::Browse);
    // Editing: the memo text reaches the row when it is saved.
    q.EditRecord();
    EXPECT_FALSE(memo->DBMemo1->isReadOnly());
    memo->DBMemo1->selectAll();
    Type(memo->DBMemo1, "改过的备注");
    // The save collects the text from a memo that has not been left, as with the other data-aware
    // controls. Next then shows that the open window follows the row.
    q.SaveRecord();
    EXPECT_EQ(Get("SELECT NOTE FROM QX_NOTE WHERE NOTE_ID = 'N1'"), "改过的备注");
    // Following the row.
    q.Next();
    EXPECT_EQ(memo->DBMemo1->toPlainText(), "第二条");
}

TEST_F(DBGrid, MemoNotEditableIsDisabled) {
    grid->MemoEditable = false;
    Open();
    q.EditRecord();
    // Called directly because the grid is disabled while q is edited and would not get a mouse
    // click. The window still opens, but its text field is disabled by MemoEditable.
    grid->CellClick(grid->model()->index(0, Column("NOTE")));
    TFormMemo* memo = TFormMemo::Instance();
    ASSERT_TRUE(memo->isVisible());
    EXPECT_FALSE(memo->DBMemo1->isEnabled());
    q.CancelRecord();
}

TEST_F(DBGrid, PictureCellShowsThePicture) {
    Open();
    TFormMemo* memo = TFormMemo::Instance();
    ASSERT_FALSE(memo->isVisible());
    // Row 1 is N2, the one record with a picture. The window swaps its memo for the image field,
    // so exactly one of the two is visible.
    ClickCell(1, "PIC");
    ASSERT_TRUE(memo->isVisible());
    EXPECT_TRUE(memo->DBImage1->isVisible());
    EXPECT_FALSE(memo->DBMemo1->isVisible());
    EXPECT_EQ(memo->DBImage1->Picture().size(), QSize(8, 4));
    // Other cells leave the window as it is.
    memo->close();
    ClickCell(1, "TITLE");
    EXPECT_FALSE(memo->isVisible());
}

TEST_F(DBGrid, ClosingTheDatasetClosesTheMemoWindowItOpened) {
    Open();
    ClickCell(0, "NOTE");
    TFormMemo* memo = TFormMemo::Instance();
    ASSERT_TRUE(memo->isVisible());
    q.CloseQuery();
    EXPECT_FALSE(memo->isVisible());
    EXPECT_FALSE(grid->MemoOpened());
    EXPECT_EQ(memo->DBMemo1->DataSource(), nullptr);
    // Another grid's dataset closing leaves this window alone.
    q.OpenQuery();
    ClickCell(0, "NOTE");
    TQXQuery other;
    other.SetSQLText("SELECT * FROM QX_NOTE");
    TQXDataSource otherSource;
    // A second query, source and grid on the same table, none of which opened the window. Their
    // closing must not touch it: a grid closes the memo window only if it opened it itself.
    otherSource.SetDataSet(&other);
    TQXDBGrid otherGrid;
    otherGrid.setDataSource(&otherSource);
    other.Open();
    other.Close();
    EXPECT_TRUE(memo->isVisible());
}

// The last character gives way to the dots even where the text would fit: two characters in 200
// pixels show one and the dots. An empty text shows dots alone.
TEST_F(DBGrid, MemoPreviewAlwaysEndsWithDots) {
    const QFontMetrics fm(QApplication::font());
    EXPECT_EQ(MemoPreview("甲乙", fm, 200), "甲...");
    EXPECT_EQ(MemoPreview("", fm, 200), "...");
    const QString shown = MemoPreview(QString(50, QLatin1Char('W')), fm, 60);
    EXPECT_TRUE(shown.endsWith("..."));
    // Takes the dots off again to measure the text itself, which must leave room for them and 2
    // more pixels within the 60 given.
    EXPECT_LT(fm.horizontalAdvance(shown.chopped(3)), 60 - fm.horizontalAdvance("...") - 2);
}

TEST_F(DBGrid, CellAttributeEventColoursTheRow) {
    Open();
    int raised = 0;
    // Raised for each cell painted. The brush the handler sets becomes the cell's background.
    // CellValue reads the row being drawn, while the field's own value would be that of the
    // current record, so only N2 with -12.3 turns red.
    grid->OnApplyCellAttr = [&](QObject* sender, db::Field* field, QPainter* canvas, TQXDBGrid::TGridDrawState) {
        ++raised;
        EXPECT_EQ(sender, grid);
        ASSERT_NE(field, nullptr);
        // The row drawn, not the current one, owes money.
        if (grid->CellValue(q.FieldByName("AMOUNT")).toDouble() < 0) canvas->setBrush(QColor(255, 0, 0));
    };
    while (grid->model()->canFetchMore({})) grid->model()->fetchMore({});
    grid->setCurrentIndex(QModelIndex());
    grid->clearSelection();
    const QImage shot = grid->viewport()->grab().toImage();
    EXPECT_GT(raised, 0);
    for (int row : {0, 1}) {
        const QRect cell = grid->visualRect(grid->model()->index(row, Column("NOTE_ID")));
        // Samples a point near the top right corner, away from the short text, so it meets the
        // background and not a letter.
        EXPECT_EQ(shot.pixelColor(cell.right() - 3, cell.top() + 1) == QColor(255, 0, 0), row == 1) << row;
    }
}

// ---- ledger boxes -------------------------------------------------------------------

TEST(LedgerBoxes, ExactlyMinDigitsBoxesWhateverTheAmount) {
    QImage img(400, 24, QImage::Format_RGB32);
    const QRect cell(0, 0, 400, 24);
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
    for (double amount : {5.0, 1234567890.12}) {
        img.fill(Qt::white);
        QPainter p(&img);
        bool negative = false;
        const QString digits = GridLedger::DigitText(amount, &negative);
        DrawLedgerBoxes(p, cell, digits, negative, 9, true, Qt::white);
        // A box is one digit plus 4 pixels wide. The width is taken from the painter's font while
        // it is active; the painter is then ended before pixels are read from its image.
        const int b = p.fontMetrics().horizontalAdvance(QLatin1Char('0')) + 4;
        p.end();
        for (int box = 1; box <= 9; ++box) {
            const QColor expected = box == 3 ? QColor(255, 0, 0)
                                    : (box == 1 || box == 6 || box == 9) ? QColor(0, 128, 0)
                                                                        : grey;
            // The line of box n lies n - 1 widths left of the right edge: box 1 at the edge
            // itself, box 3 two widths in.
            EXPECT_EQ(img.pixelColor(cell.right() - (box - 1) * b, 0), expected) << amount << " box " << box;
        }
        // No tenth box, though the long amount has twelve digits.
        EXPECT_EQ(img.pixelColor(cell.right() - 9 * b, 0), QColor(Qt::white)) << amount;
    }
}

namespace {

// Accepts darker and slightly blended reds, for the smoothed edges of strokes: (255, 100, 100)
// counts, while (255, 128, 128) and black do not.
bool Reddish(const QColor& c) { return c.red() > 160 && c.green() < 110 && c.blue() < 110; }

// Red pixels of a painted cell, not counting full-height lines (the red line
// of box 3): the digits of a negative amount.
int RedDigitPixels(const QImage& shot, const QRect& cell) {
    int red = 0;
    for (int x = cell.left(); x <= cell.right(); ++x) {
        int column = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y) column += Reddish(shot.pixelColor(x, y)) ? 1 : 0;
        // A pixel column that is red over the whole cell height is a line and is left out. A
        // digit's stroke is shorter than the cell, so its pixels are added.
        if (column < cell.height()) red += column;
    }
    return red;
}

}  // namespace

TEST_F(DBGrid, NegativeAmountsAreDrawnInRed) {
    const QImage shot = ShowMoneyColumn();
    const QRect positive = grid->visualRect(grid->model()->index(0, Column("AMOUNT")));
    const QRect negative = grid->visualRect(grid->model()->index(1, Column("AMOUNT")));
    ASSERT_FALSE(negative.isEmpty());
    EXPECT_EQ(RedDigitPixels(shot, positive), 0);  // 1234.5: black digits
    EXPECT_GT(RedDigitPixels(shot, negative), 10);  // -12.3: red digits
}

TEST_F(DBGrid, AmountsRoundAsEveryOtherPathRoundsThem) {
    // The new rows sort after N1 and N2 and so become rows 2, 3 and 4. The last two serve as
    // pictures of 2.68 and 2.67 to compare the first with.
    Exec("INSERT INTO QX_NOTE (NOTE_ID, TITLE, AMOUNT) VALUES ('N3', '丙', 2.675), ('N4', '丁', 2.68), "
         "('N5', '戊', 2.67)");
    const QImage shot = ShowMoneyColumn();
    // Cuts out the amount cell alone, so the different titles do not matter. Two crops are equal
    // only if every pixel is.
    auto cell = [&](int row) { return shot.copy(grid->visualRect(grid->model()->index(row, Column("AMOUNT")))); };
    // 2.675 is drawn as 2.68 (its decimal digits), not as 2.67 (its binary value).
    EXPECT_EQ(cell(2), cell(3));
    EXPECT_NE(cell(2), cell(4));
}
