// The spreadsheet import of clients: the rows of a sheet through the stored
// mapping into a region, one transaction for the file and a savepoint per
// row, and the two windows driven through the message recorder and the
// file chooser.
#include "ClientTestSupport.h"
#include "SheetImportTestSupport.h"

#include "clients/ClientServices.h"
#include "clients/SelectClientExcelFieldFormUnit.h"
#include "clients/SelectClientExcelIntoFormUnit.h"
#include "core/QXQueryUnit.h"
#include "framework/folders/DesktopServicesUnit.h"
#include "framework/search/ErrorMsgUnit.h"

#include "platform/db/EngineError.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <xlsxwriter.h>

namespace {

// The first row of the grid is the caption row throughout these tests, so a client in grid[1] is
// row 2 in the log's numbering.
sheet::SheetTable Sheet(QList<QStringList> grid) { return sheet::SheetTable::FromGrid(std::move(grid), sheet::Limits()); }

// Fixture for the import itself. Tests build a grid in memory, import it through Run and then read
// the client table back with Column or Get, so they judge the stored rows as well as the returned
// counts.
class Import : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        RefreshToday();
        target = MakeImportTarget(&owner, t.Name());
    }
    // The region is fixed to G00101, the value the region checks compare with. A test may call
    // this several times: the target query is reused, and rows stored by an earlier call stay in
    // the table.
    TSheetImportResult Run(const sheet::SheetTable& s, const QList<TImportPair>& mapping) {
        return ImportSheetRows(s, mapping, target->query, QStringLiteral("G00101"));
    }
    int Clients() { return Get("SELECT COUNT(*) FROM QX_CLIENT_TABLE").toInt(); }
    // Reads through a data set of its own, so the target's query keeps its state. Ordering by
    // rowid gives insertion order, and an index counts stored rows, not sheet rows: when K2 fails,
    // K3 is at index 1. The column name is pasted into the SQL, so pass a plain column name.
    QStringList Column(const char* column) {
        QStringList values;
        db::DataSet d;
        d.SetDatabaseName(t.Name());
        d.SetSQLText(QStringLiteral("SELECT %1 FROM QX_CLIENT_TABLE ORDER BY rowid").arg(QLatin1String(column)));
        d.Open();
        for (d.First(); !d.Eof(); d.Next()) values << d.Fields(0)->AsString();
        return values;
    }

    QWidget owner;
    // Declared after owner and therefore destroyed before it, so the widget handed to
    // MakeImportTarget outlives the target.
    std::unique_ptr<TImportTarget> target;
};

// A pair names the table column first and the sheet caption second.
const QList<TImportPair> kNumberAndName = {{"CLIENT_ID", "编号"}, {"CLIENT_NAME", "名称"}};

}  // namespace

TEST_F(Import, BlankRowsAreSkippedUntilTheHundredthInTheWholeSheet) {
    // A row holding an empty cell and a single space counts as blank. With the 98 appended below
    // that makes 99, and the filled K2 between them does not start the count again.
    QList<QStringList> grid{{"编号", "名称"}, {"K1", "甲"}, {"", " "}, {"K2", "乙"}};
    // 99 blank rows more in all: the import still reaches K3.
    for (int i = 0; i < 98; ++i) grid.append(QStringList{});
    grid.append(QStringList{"K3", "丙"});
    grid.append(QStringList{});  // the hundredth blank row ends it
    // K4 tells a count over the whole sheet from a count of consecutive blanks: just one blank row
    // stands between K3 and K4, so a count restarted at K3 would let K4 in.
    grid.append(QStringList{"K4", "丁"});
    const TSheetImportResult r = Run(Sheet(grid), kNumberAndName);
    EXPECT_EQ(r.Imported, 3);
    EXPECT_EQ(Column("CLIENT_ID"), (QStringList{"K1", "K2", "K3"}));
    EXPECT_EQ(Column("CLIENT_REGION_ID"), (QStringList{"G00101", "G00101", "G00101"}));
    // This name is in no cell of the grid; the import supplies it.
    EXPECT_EQ(Column("CREATE_NAME").value(0), "张三");
}

TEST_F(Import, IdentifiersStayDistinctWhenTheClockStandsStill) {
    QList<QStringList> grid{{"编号", "名称"}};
    // 2500 rows take the three-digit counter through its range twice and half again. Rows 0, 1000
    // and 2000 all end in 0, so they stay distinct only if the stamp in front has moved on by
    // then, however fast the import runs.
    for (int i = 0; i < 2500; ++i) grid.append(QStringList{QStringLiteral("K%1").arg(i), QStringLiteral("客户%1").arg(i)});
    const TSheetImportResult r = Run(Sheet(grid), kNumberAndName);
    EXPECT_EQ(r.Imported, 2500);
    EXPECT_EQ(r.Failed, 0);
    const QStringList ids = Column("CLIENT_RECORD_ID");
    ASSERT_EQ(ids.size(), 2500);
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 2500);
    // A generated stamp, then the counter 0 .. 999 and round again.
    for (int i = 0; i < ids.size(); ++i) {
        // Twelve stamp digits and a counter of at most three give 15 characters, within the limit
        // of 16.
        EXPECT_LE(ids[i].size(), 16) << ids[i].toStdString();
        EXPECT_EQ(ids[i].mid(12), QString::number(i % 1000)) << ids[i].toStdString();
    }
}

TEST_F(Import, ATakenIdentifierIsGeneratedAnew) {
    // The stamp the next row will be given, known from one generated now.
    TQXQuery& q = target->query;
    // Appending makes the query generate an identifier; cancelling afterwards drops the record, so
    // the probe leaves no row behind.
    q.OpenQuery();
    q.AppendRecord();
    // fromString reads extra digits as no match, and a two-digit year lands in the 1900s, hence
    // the added century: 24 is parsed as 1924 and becomes 2024.
    QDateTime stamp = QDateTime::fromString(q.FieldByName("CLIENT_RECORD_ID")->AsString(), "yyMMddHHmmss").addYears(100);
    q.CancelRecord();
    // One second after the probe's stamp with the counter at 0: a probe of 240305134510 gives
    // 2403051345110 as the identifier to occupy.
    const QString taken = stamp.addSecs(1).toString("yyMMddHHmmss") + "0";
    Exec("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ID) VALUES (?, 'OLD')", {taken});
    const TSheetImportResult r = Run(Sheet({{"编号", "名称"}, {"K1", "甲"}}), kNumberAndName);
    EXPECT_EQ(r.Failed, 0) << r.Log.join("\n").toStdString();
    // The occupying row and K1. A clash must neither fail the new row nor overwrite the old one.
    EXPECT_EQ(Clients(), 2);
    EXPECT_NE(Get("SELECT CLIENT_RECORD_ID FROM QX_CLIENT_TABLE WHERE CLIENT_ID = 'K1'"), taken);
}

// A stored pair may name any column: the identifier, the region and the
// audit values stay the import's own.
TEST_F(Import, TheRecordRegionAndAuditColumnsAreNeverTakenFromTheSheet) {
    for (const char* column : {"CLIENT_RECORD_ID", "CLIENT_REGION_ID", "CREATE_NAME", "CREATE_DATE"}) {
        SCOPED_TRACE(column);
        // Emptied on each pass, so index 0 below is the row of the column under test and not one
        // left from the pass before.
        Exec("DELETE FROM QX_CLIENT_TABLE");
        const TSheetImportResult r =
            Run(Sheet({{"编号", "外来"}, {"K1", "X9"}}), {{"CLIENT_ID", "编号"}, {QString::fromLatin1(column), "外来"}});
        // The forbidden pair is passed over without failing the row; K1 still arrives through the
        // other pair.
        EXPECT_EQ(r.Imported, 1) << r.Log.join("\n").toStdString();
        EXPECT_NE(Column(column).value(0), "X9");
    }
    // These look at the row left by the last pass, where the sheet was aimed at CREATE_DATE: the
    // region and the creator are filled in as usual.
    EXPECT_EQ(Column("CLIENT_REGION_ID"), QStringList{"G00101"});
    EXPECT_EQ(Column("CREATE_NAME"), QStringList{"张三"});
}

TEST_F(Import, TrimmedAndLongCaptionsAreReadFromTheColumnThatMatched) {
    // Forty characters, to show that a long caption is matched and stored without being cut.
    const QString longCaption = QStringLiteral("客").repeated(40);
    const sheet::SheetTable s = Sheet({{" 编号 ", "名称", longCaption}, {"K1", "甲", "长标题的值"}});
    // Blanks are put on both sides of the match: the sheet has them around 编号, the mapping has one
    // after 名称. The pairs go through the database first, so the stored form is what gets matched.
    StoreImportMapping(t.Name(), {{"CLIENT_ID", "编号"}, {"CLIENT_NAME", "名称 "}, {"TEXT_NOTE", longCaption}});
    const TSheetImportResult r = Run(s, ReadImportMapping(t.Name()));
    EXPECT_EQ(r.Failed, 0) << r.Log.join("\n").toStdString();
    EXPECT_EQ(Column("CLIENT_ID"), QStringList{"K1"});
    EXPECT_EQ(Column("CLIENT_NAME"), QStringList{"甲"});
    EXPECT_EQ(Column("TEXT_NOTE"), QStringList{"长标题的值"});
}

// A date-time cell goes into a text column as the value it holds, seconds
// and all, though its format shows minutes only; a time of whole minutes
// keeps its short form.
TEST_F(Import, ADateTimeCellKeepsItsSecondsInATextColumn) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stamps.xlsx"));
    // The C library takes a byte path, so the name is converted to the file system's encoding.
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* minutes = workbook_add_format(book);
    format_set_num_format(minutes, "yyyy-mm-dd hh:mm");
    worksheet_write_string(sheet, 0, 0, "编号", nullptr);
    worksheet_write_string(sheet, 0, 1, "登记时间", nullptr);
    // The first stamp has seconds that the cell format hides; the second falls on a whole minute.
    // Together they cover both text forms.
    const lxw_datetime stamps[] = {{2024, 3, 5, 13, 45, 10}, {2024, 3, 6, 8, 5, 0}};
    for (int r = 0; r < 2; ++r) {
        // Row numbers count from 0 here and row 0 holds the captions, hence r + 1.
        worksheet_write_string(sheet, lxw_row_t(r + 1), 0, r == 0 ? "K1" : "K2", nullptr);
        worksheet_write_datetime(sheet, lxw_row_t(r + 1), 1, const_cast<lxw_datetime*>(&stamps[r]), minutes);
    }
    // Closing is what writes the workbook to disk, so it must succeed before the sheet can be read
    // back.
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    const TSheetImportResult r = Run(sheet::ReadFirstSheet(path), {{"CLIENT_ID", "编号"}, {"TEXT_FIELD1", "登记时间"}});
    EXPECT_EQ(r.Failed, 0) << r.Log.join("\n").toStdString();
    // 13:45:10 keeps its seconds, while 08:05:00 is shortened to 08:05.
    EXPECT_EQ(Column("TEXT_FIELD1"), (QStringList{"2024-03-05 13:45:10", "2024-03-06 08:05"}));
}

TEST_F(Import, ABadRowIsLoggedWithRowAndColumnWhileTheOthersCommit) {
    // Each data row tries one thing: K1 is good throughout, K2 has text for a date, K3 has words
    // for an amount, K4 carries SQL in its name, and K5 has a formula as its name.
    const sheet::SheetTable s = Sheet({{"编号", "名称", "生日", "金额"},
                                       {"K1", "甲", "2024-01-05", "12.5"},
                                       {"K2", "乙", "不是日期", "1"},
                                       {"K3", "丙", "", "很多"},
                                       {"K4", "'); DROP TABLE QX_CLIENT_TABLE;--", "", "=1+1"},
                                       {"K5", "=1+1", "", ""}});
    const TSheetImportResult r =
        Run(s, {{"CLIENT_ID", "编号"}, {"CLIENT_NAME", "名称"}, {"DATE_FIELD1", "生日"}, {"TEXT_NOTE", "金额"}});
    // The note is text: "=1+1" goes in as given; the date column refuses its text.
    EXPECT_EQ(r.Imported, 4);
    EXPECT_EQ(r.Failed, 1);
    // A failed row adds four lines to the log: its title, a fixed sentence, the row and column
    // with the reason, and a rule of dashes. The checks below and the index arithmetic in the next
    // test rely on this block size.
    ASSERT_EQ(r.Log.size(), 4);
    // The title takes the value of the sheet's second column, here the name.
    EXPECT_EQ(r.Log[0], "客户资料:乙");
    EXPECT_EQ(r.Log[1], "该客户资料导入过程发生错误，没能导入到客户资料库中");
    // K2 is the second data row and the captions count as row 1, so the log says row 3.
    EXPECT_TRUE(r.Log[2].startsWith("第3行 生日: ")) << r.Log[2].toStdString();
    EXPECT_TRUE(r.Log[2].contains("不是日期")) << r.Log[2].toStdString();
    EXPECT_EQ(r.Log[3], QString(50, '-'));
    EXPECT_EQ(Column("CLIENT_ID"), (QStringList{"K1", "K3", "K4", "K5"}));
    EXPECT_EQ(Column("DATE_FIELD1").value(0), "2024-01-05");
    // Index 2 is K4, since K2 was not stored. The quote and the statement behind it arrive as
    // plain data, and the table is still there to be read.
    EXPECT_EQ(Column("CLIENT_NAME").value(2), "'); DROP TABLE QX_CLIENT_TABLE;--");
    EXPECT_EQ(Column("TEXT_NOTE").value(2), "=1+1");

    // A number column refuses text too, named in the log.
    const TSheetImportResult n = Run(Sheet({{"编号", "金额"}, {"K9", "很多"}}), {{"CLIENT_ID", "编号"}, {"CLIENT_REAL_MONEY", "金额"}});
    // The same caption 金额 is now mapped to a number column, where the words that TEXT_NOTE
    // accepted are refused.
    EXPECT_EQ(n.Failed, 1);
    EXPECT_TRUE(n.Log.value(2).startsWith("第2行 金额: ")) << n.Log.value(2).toStdString();
    // One column: the row is named by its first.
    Exec("CREATE TRIGGER refuse_k7 BEFORE INSERT ON QX_CLIENT_TABLE WHEN NEW.CLIENT_ID = 'K7' "
         "BEGIN SELECT RAISE(ABORT, 'K7 refused'); END");
    const TSheetImportResult one = Run(Sheet({{"编号"}, {"K7"}}), {{"CLIENT_ID", "编号"}});
    // The values convert without trouble and the insert itself is refused by the trigger. No
    // single column is to blame, so the log line gives the row alone, with a general message in
    // place of the trigger's own text.
    EXPECT_EQ(one.Failed, 1);
    EXPECT_EQ(one.Log.value(0), "客户资料:K7");
    EXPECT_EQ(one.Log.value(2), "第2行: 数据保存过程发生错误");
    // Still the four clients of the first run; neither K9 nor K7 was added.
    EXPECT_EQ(Clients(), 4);
}

TEST_F(Import, ANumberThatIsNoFiniteNumberFailsItsRow) {
    // Read as numbers by a lenient parser, these would store Infinity or NULL.
    const QStringList bad = {"inf", "-INF", "nan", "NaN", "+infinity", "1e999"};
    QList<QStringList> grid{{"编号", "金额", "数值"}};
    // Six rows with the bad value in the money column, then six with it in the plain number
    // column, so both conversions meet every value.
    for (const QString& b : bad) grid.append(QStringList{"M" + b, b, "1"});
    for (const QString& b : bad) grid.append(QStringList{"N" + b, "1", b});
    // A good row at the end shows that twelve failures in a row do not stop the import.
    grid.append(QStringList{"OK", "3", "4"});
    const TSheetImportResult r =
        Run(Sheet(grid), {{"CLIENT_ID", "编号"}, {"CLIENT_REAL_MONEY", "金额"}, {"NUMBER_FIELD1", "数值"}});
    EXPECT_EQ(r.Imported, 1);
    EXPECT_EQ(r.Failed, 2 * bad.size());
    for (int i = 0; i < bad.size(); ++i) {
        const QString money = r.Log.value(4 * i + 2), number = r.Log.value(4 * (bad.size() + i) + 2);
        EXPECT_TRUE(money.startsWith(QStringLiteral("第%1行 金额: ").arg(i + 2)) && money.contains(bad[i]))
            << money.toStdString();
        EXPECT_TRUE(number.startsWith(QStringLiteral("第%1行 数值: ").arg(bad.size() + i + 2)) && number.contains(bad[i]))
            << number.toStdString();
    }
    EXPECT_EQ(Column("CLIENT_ID"), QStringList{"OK"});
}

TEST_F(Import, MoneyIsRoundedToTwoDecimalsBeforeItIsWritten) {
    // Rounded on the decimal digits, half away from zero; other numbers keep theirs.
    const TSheetImportResult r = Run(Sheet({{"编号", "金额", "数值"},
                                            {"R1", "12.345", "12.345"},
                                            {"R2", "-0.125", "1"},
                                            {"R3", "2.675", "1"},
                                            {"R4", "1.005", "1"},
                                            {"R5", "7", "1"},
                                            {"R6", "0.004", "1"}}),
                                     {{"CLIENT_ID", "编号"}, {"CLIENT_REAL_MONEY", "金额"}, {"NUMBER_FIELD1", "数值"}});
    EXPECT_EQ(r.Failed, 0);
    QList<double> stored;
    for (int i = 1; i <= 6; ++i)
        stored << Get(QStringLiteral("SELECT CLIENT_REAL_MONEY FROM QX_CLIENT_TABLE WHERE CLIENT_ID = 'R%1'").arg(i)).toDouble();
    // 2.675 and 1.005 lie slightly below their decimal form as doubles, so rounding in binary
    // would give 2.67 and 1.00; working on the digits gives 2.68 and 1.01. -0.125 moves away from
    // zero to -0.13, and 0.004 becomes 0.
    EXPECT_EQ(stored, (QList<double>{12.35, -0.13, 2.68, 1.01, 7, 0}));
    // The same text in a plain number column is not rounded.
    EXPECT_EQ(Get("SELECT NUMBER_FIELD1 FROM QX_CLIENT_TABLE WHERE CLIENT_ID = 'R1'").toDouble(), 12.345);
}

TEST_F(Import, AnEngineFailurePartWayLeavesNoClient) {
    QList<QStringList> grid{{"编号", "名称"}};
    for (int i = 0; i < 2000; ++i) grid.append(QStringList{QStringLiteral("K%1").arg(i), QStringLiteral("客户名称%1").arg(i)});
    // The file may grow by a few pages only: a full disk some hundred rows in.
    const int pages = Get("PRAGMA page_count").toInt();
    // Twelve pages are far too few for 2000 clients, so the database runs full during the import,
    // after some rows have already been saved.
    Exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 12));
    try {
        Run(Sheet(grid), kNumberAndName);
        // Reached only if Run returns. A full database is no fault of one row, so it has to leave
        // Run as an exception and not be logged and skipped.
        ADD_FAILURE() << "the import went through";
    } catch (const EDatabaseError& e) {
        EXPECT_FALSE(e.Message().isEmpty());
    }
    // Lifts the limit again so that it does not hinder later writes.
    Exec(QStringLiteral("PRAGMA max_page_count = 1073741823"));
    // Rows saved before the failure are gone too, because they share the file's one transaction.
    EXPECT_EQ(Clients(), 0);
    // The record being appended when the engine failed was given up, so the query is not left in
    // the middle of an edit.
    EXPECT_FALSE(target->query.Editing());
}

TEST_F(Import, ConfirmingAMappingReplacesItInOneTransaction) {
    StoreImportMapping(t.Name(), {{"CLIENT_ID", "编号"}, {"CLIENT_NAME", "名称"}});
    // The second pair cannot be stored (a client column name over 30
    // characters): the old mapping stays whole.
    EXPECT_THROW(StoreImportMapping(t.Name(), {{"CLIENT_PHONE", "电话"}, {QString(31, 'X'), "名称"}}), db::EDBEngineError);
    const QList<TImportPair> kept = ReadImportMapping(t.Name());
    // Stops the test on a wrong count, because the next lines index both entries.
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0].TableField, "CLIENT_ID");
    EXPECT_EQ(kept[1].ExcelField, "名称");
}

// ---- the windows ------------------------------------------------------------------

namespace {

class ImportWindow : public Import, protected SheetImportFiles {
protected:
    // The window works on the fixture's query, so its imports can be checked with Column and
    // Clients. Let the returned pointer end inside the test, before the query and owner the window
    // was given.
    std::unique_ptr<TSelectClientExcelIntoForm> Window() {
        auto w = std::make_unique<TSelectClientExcelIntoForm>(&owner, target->query, QStringLiteral("G00101"));
        w->show();
        w->FormShow();
        return w;
    }
};

}  // namespace

TEST_F(ImportWindow, AChosenSheetImportsThroughTheMappingDialog) {
    // Must be set before the file button is clicked, as the chooser answers with this path.
    chosen = Workbook({{"编号", "名称", "电话"}, {"K1", "甲", "13800138000"}, {"K2", "乙", ""}});
    auto w = Window();
    w->QXComboEdit1Button->click();
    EXPECT_EQ(choices, QStringList{"选择记录客户资料的Excel文件 | Excel (*.doc *.xls *.docx *.xlsx)"});
    EXPECT_EQ(w->QXComboEdit1->text(), chosen);
    ASSERT_TRUE(w->SheetOpen());
    EXPECT_TRUE(w->DBGrid1->isVisible());
    // The caption row heads the grid and is not counted among its rows.
    EXPECT_EQ(w->DBGrid1->model()->rowCount(), 2);

    rec->answers = {true};  // 是否开始导入
    // Registered before the click on OK, because that click does not return until the dialog has
    // been dealt with.
    WhenModal([&](QWidget* d) {
        auto* mapping = static_cast<TSelectClientExcelFieldForm*>(d);
        // The region column is never offered.
        EXPECT_EQ(mapping->ComboBox_Field->findText("客户区域"), -1);
        // The pairing goes by what the user sees: the sheet's caption, then the display name of
        // the client column.
        Pair(mapping, "编号", "客户编号");
        Pair(mapping, "名称", "客户名称");
        Pair(mapping, "电话", "联系电话");
        mapping->Button_ok->click();
    });
    // This one click covers the mapping dialog, the question, the import and the closing message.
    w->Button_ok->click();
    EXPECT_EQ(rec->Texts(), (QStringList{"是否开始导入 ?", "客户资料导入完成"}));
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(Column("CLIENT_PHONE"), (QStringList{"13800138000", ""}));
    EXPECT_EQ(ReadImportMapping(t.Name()).size(), 3);
}

TEST_F(ImportWindow, NoToTheQuestionKeepsTheWindowAndTheStoredMapping) {
    chosen = Workbook({{"编号", "名称"}, {"K1", "甲"}});
    auto w = Window();
    w->QXComboEdit1Button->click();
    rec->answers = {false};
    WhenModal([&](QWidget* d) {
        auto* mapping = static_cast<TSelectClientExcelFieldForm*>(d);
        Pair(mapping, "编号", "客户编号");
        mapping->Button_ok->click();
    });
    w->Button_ok->click();
    EXPECT_EQ(rec->Texts(), QStringList{"是否开始导入 ?"});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(Clients(), 0);
    // The mapping was stored when its dialog was confirmed, ahead of the question, so answering no
    // does not take it back.
    ASSERT_EQ(ReadImportMapping(t.Name()).size(), 1);
}

TEST_F(ImportWindow, FailedRowsShowTheLogAfterTheCommit) {
    chosen = Workbook({{"编号", "生日"}, {"K1", "不是日期"}, {"K2", ""}});
    StoreImportMapping(t.Name(), {{"CLIENT_ID", "编号"}});
    // Turns an existing field row into a configured date column, so that the mapping dialog can
    // offer 生日 for pairing.
    Exec("UPDATE SYS_CLIENT_FIELD_TABLE SET FIELD_NAME = 'DATE_FIELD1', FIELD_DISPLAY_NAME = '生日' "
         "WHERE FIELD_NAME = 'TEXT_FIELD4'");
    auto w = Window();
    w->QXComboEdit1Button->click();
    rec->answers = {true};
    QString logText;
    // -1 tells a log window that never came up from one shown while no client was stored.
    int clientsWhenLogShown = -1;
    WhenModal([&](QWidget* d) {
        auto* mapping = static_cast<TSelectClientExcelFieldForm*>(d);
        Pair(mapping, "生日", "生日");
        // The stored pair for CLIENT_ID is already in the list, so one more completes the mapping.
        // The import continues after this callback returns, which leaves time to register the next
        // one.
        mapping->Button_ok->click();
        // The log window comes up next.
        WhenModal([&](QWidget* log) {
            logText = static_cast<TErrorMsgForm*>(log)->Memo1->toPlainText();
            clientsWhenLogShown = Clients();
        });
    });
    w->Button_ok->click();
    // K2 is already counted while the log window is open, so the user reads the log with the good
    // rows committed.
    EXPECT_EQ(clientsWhenLogShown, 1);
    // The sheet's second column is the birthday, so the bad date itself serves as the row's title.
    EXPECT_TRUE(logText.startsWith("客户资料:不是日期\n该客户资料导入过程发生错误，没能导入到客户资料库中\n第2行 生日: "))
        << logText.toStdString();
    EXPECT_EQ(rec->Texts().last(), "客户资料导入完成");
}

// Before a file is chosen the empty grid is headed by the captions the
// user gave the client columns, never by column names; columns the field
// table does not configure are not shown.
TEST_F(ImportWindow, ThePlaceholderShowsTheConfiguredCaptions) {
    Exec("INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_ORDER) "
         "VALUES ('TEXT_FIELD11', '开户银行', 'String', 30)");
    Exec("UPDATE SYS_CLIENT_FIELD_TABLE SET FIELD_DISPLAY_NAME = '客户来源' WHERE FIELD_NAME = 'TEXT_FIELD1'");
    auto w = Window();
    QAbstractItemModel* m = w->QXDBGrid1->model();
    // The grid has 13 columns whatever is configured; those without a field row are hidden, not
    // removed. The header check below covers the hidden ones as well.
    ASSERT_EQ(m->columnCount(), 13);
    QStringList shown;
    for (int c = 0; c < m->columnCount(); ++c) {
        const QString header = m->headerData(c, Qt::Horizontal).toString();
        EXPECT_FALSE(header.contains("FIELD") || header.contains("NOTE")) << header.toStdString();
        if (!w->QXDBGrid1->isColumnHidden(c)) shown << header;
    }
    // The first caption comes from the update and the third from the inserted row; the other two
    // are in the default field rows.
    EXPECT_EQ(shown, (QStringList{"客户来源", "邮编", "开户银行", "客户备注"}));
}

TEST_F(ImportWindow, RefusalsOfTheWindowAndTheMappingDialog) {
    auto w = Window();
    w->Button_ok->click();
    EXPECT_EQ(rec->Texts(), QStringList{"必须选择要导入客户资料的Excel文件"});

    // A file that is no workbook: the prompt with its reason, the placeholder.
    chosen = dir.filePath("notes.xls");
    QFile f(chosen);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("客户编号,客户名称\n");
    // Closed before the click, so the text is on disk when the window tries to open it.
    f.close();
    rec->Clear();
    w->QXComboEdit1Button->click();
    EXPECT_EQ(rec->Texts(), QStringList{"Excel文件:" + chosen + "\r\n该文件打开过程发生错误,数据不能导入\r\n文件不是Excel工作簿"});
    EXPECT_FALSE(w->SheetOpen());
    EXPECT_TRUE(w->QXDBGrid1->isVisible());
    // A failed open brings back the 13 placeholder columns.
    EXPECT_EQ(w->QXDBGrid1->model()->columnCount(), 13);
    rec->Clear();
    w->Button_ok->click();
    // A path is now entered but no sheet is open, which gives a different refusal from the one for
    // an empty path.
    EXPECT_EQ(rec->Texts(), QStringList{"没有打开Excel文件"});

    // Captions alone make a valid workbook with no data rows, refused before any mapping dialog
    // appears.
    chosen = Workbook({{"编号", "名称"}});
    w->QXComboEdit1Button->click();
    rec->Clear();
    w->Button_ok->click();
    EXPECT_EQ(rec->Texts(), QStringList{"Excel文件里没有客户资料"});

    // The dialog: a pair whose column left the field table is dropped; the
    // refusals of the add button; closing keeps the stored mapping.
    StoreImportMapping(t.Name(), {{"TEXT_FIELD9", "旧列"}, {"CLIENT_ID", "编号"}});
    const sheet::SheetTable s = Sheet({{"编号", "名称"}, {"K1", "甲"}});
    TSelectClientExcelFieldForm d(nullptr, t.Name(), s);
    d.show();
    d.FormShow();
    ASSERT_EQ(d.ListBox_Excel->count(), 1);
    EXPECT_EQ(d.ListBox_Field->item(0)->text(), "客户编号");
    // Four refusals follow in order: nothing chosen, a sheet column without a client column, a
    // sheet column already paired, and a client column already paired. The fifth comes from
    // confirming an empty list.
    rec->Clear();
    d.Button_Add->click();
    d.ComboBox_Excel->setCurrentIndex(0);
    d.Button_Add->click();
    Pair(&d, "编号", "客户名称");
    Pair(&d, "名称", "客户编号");
    // Selecting in one list moves the other to the same row, so the two halves of a pair are
    // deleted together.
    d.ListBox_Field->setCurrentRow(0);
    EXPECT_EQ(d.ListBox_Excel->currentRow(), 0);
    d.Button_Delete->click();
    EXPECT_EQ(d.ListBox_Excel->count(), 0);
    d.Button_ok->click();
    EXPECT_EQ(rec->Texts(), (QStringList{"必须选择EXCEL导入字段", "必须选择客户资料导入字段", "已有此项EXCEL导入字段",
                                         "已有此项客户资料导入字段", "没有设置要导入的字段"}));
    d.Button_Close->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    // Both stored pairs remain, even the one the dialog dropped on opening: neither loading nor
    // deleting writes to the table.
    EXPECT_EQ(ReadImportMapping(t.Name()).size(), 2);
}
