/*
 * Drives the print preview window through its keys and actions, with doubles in place of the print
 * dialogs and the spreadsheet program. A report is attached first, which composes its pages; the
 * actions then print, turn pages, zoom, export or open the settings dialog. Printing ends in a PDF
 * file that can be read back, and messages end in the recorder. The settings button has two modes,
 * a choice among paper variants and a margin dialog, and both open a modal window that has to be
 * answered from a timer. The last two tests cover the small option dialog on its own.
 */
#include "ReportFixture.h"
#include "ReportTestSupport.h"
#include "TestSupport.h"
#include "WindowTestSupport.h"
#include "XlsxReadBack.h"

#include "core/QXExcelUnit.h"
#include "core/RegistryUnit.h"
#include "core/RunContext.h"
#include "framework/search/SelectItemQueryFormUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "reports/fixed/PrevFormUnit.h"
#include "reports/preview/ReportPrintingUnit.h"
#include "reports/fixed/SelectReportFormUnit.h"
#include "reports/fixed/SetPrintFormUnit.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs `step` on the modal window that opens next.
void OnNextModal(const std::function<void(QWidget*)>& step) {
    // The timer fires once an event loop runs, including the one a modal window starts, so this
    // must be called before the action that opens the window. If no window is up yet, it arms
    // itself again. The step is captured by value because it runs after this call has returned.
    QTimer::singleShot(0, [step] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            OnNextModal(step);
            return;
        }
        step(modal);
    });
}

class Preview : public ::testing::Test {
protected:
    void SetUp() override {
        // The double is handed over to the print code, while the raw pointer kept here lets the
        // tests set its answers and read what it was asked. It stays valid until TearDown puts the
        // previous dialogs back.
        auto d = std::make_unique<TPdfPrintDouble>();
        dialogs = d.get();
        dialogs->file = out.filePath("printed.pdf");
        previousDialogs = SetReportPrintDialogs(std::move(d));
        RunContext.TempFolder = out.path();
        // Notes the path of the exported file and reports success, so no spreadsheet program is
        // started.
        previousOpener = SetSpreadsheetOpener([this](const QString& path) {
            opened << path;
            return true;
        });
        form.reset(TForm::Create<TPrevForm>());
    }
    void TearDown() override {
        // The form goes first, while the doubles it was used with are still installed.
        form.reset();
        SetReportPrintDialogs(std::move(previousDialogs));
        SetSpreadsheetOpener(std::move(previousOpener));
    }
    void Attach(int rows, int rowsPerPage = 10) {
        form->Attach(FixtureReport(rowsPerPage), FixtureRows(Amounts(rows)), {{"company", "示例公司"}});
    }
    QString Status() const { return form->sbarPrint->currentMessage(); }

    TestDatabase t;
    ScopedRecorder rec;
    QTemporaryDir out;
    TPdfPrintDouble* dialogs = nullptr;
    std::unique_ptr<TReportPrintDialogs> previousDialogs;
    TSpreadsheetOpener previousOpener;
    QStringList opened;
    std::unique_ptr<TPrevForm> form;
};

}  // namespace

TEST_F(Preview, F11PrintsEveryPageThroughThePrintDialog) {
    Attach(25);
    const int result = RunModal(form.get(), [&] { KeyTo(form.get(), Qt::Key_F11); });
    EXPECT_EQ(result, mrCancel);  // the step closed it
    // The dialog was asked exactly once and was told of 3 pages, which is 25 rows at 10 to a page.
    EXPECT_EQ(dialogs->asked, QList<int>{3});
    EXPECT_EQ(PdfPageTexts(dialogs->file).size(), 3);
    EXPECT_TRUE(rec->entries.isEmpty());
}

TEST_F(Preview, PrintsThePageRangeAndNothingWhenCancelled) {
    Attach(25);
    form->show();
    // The range of the print dialog counts from 1, as the user sees it: {2, 3} prints two pages,
    // and the first of them is page 2.
    dialogs->range = {2, 3};
    form->btnPrint->trigger();
    const QStringList pages = PdfPageTexts(dialogs->file);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("第2页"));

    // Removes the file of the first print, so that the check after the cancelled one cannot find
    // an old result.
    QFile::remove(dialogs->file);
    dialogs->answer = false;
    form->btnPrint->trigger();
    EXPECT_FALSE(QFileInfo::exists(dialogs->file));

    dialogs->answer = true;
    // The dialog is accepted, but the target's folder does not exist. The failure has to reach the
    // user as one error message that names the file.
    dialogs->file = out.filePath("no/such/folder.pdf");
    form->btnPrint->trigger();
    ASSERT_EQ(rec->entries.size(), 1);
    EXPECT_EQ(rec->entries[0].kind, QXFun::MessageKind::Error);
    EXPECT_TRUE(rec->entries[0].text.contains(dialogs->file));
}

TEST_F(Preview, EscAndF4CloseAndCtrlPOpensThePrinterSetup) {
    Attach(3);
    EXPECT_EQ(RunModal(form.get(), [&] { KeyTo(form.get(), Qt::Key_Escape); }), mrCancel);
    bool closedByF4 = false;
    RunModal(form.get(), [&] {
        KeyTo(form.get(), Qt::Key_P, Qt::ControlModifier);
        KeyTo(form.get(), Qt::Key_F4);
        // Read inside the step, since the form is closed in any case by the time RunModal returns.
        closedByF4 = !form->isVisible();
    });
    EXPECT_TRUE(closedByF4);
    EXPECT_EQ(dialogs->setups, 1);
    // Opening the printer setup must not count as a request to print.
    EXPECT_TRUE(dialogs->asked.isEmpty());
}

TEST_F(Preview, PagesAndZoomStayInBounds) {
    Attach(25);
    form->show();
    EXPECT_EQ(Status(), "总共3页,第1页");
    form->btnNext->trigger();
    // After a page change the status text has a blank behind the comma, which the text shown on
    // opening lacks. The strings are compared exactly, so the difference matters.
    EXPECT_EQ(Status(), "总共3页, 第2页");
    form->btnLast->trigger();
    form->btnNext->trigger();
    EXPECT_EQ(Status(), "总共3页, 第3页");
    form->btnFirst->trigger();
    form->btnPrior->trigger();
    EXPECT_EQ(Status(), "总共3页, 第1页");

    // Starts one above the lower bound: the first Ctrl+Down reaches 10 and the second has no
    // effect. At the other end 9999 is cut to 500.
    form->OwnQRPre->SetZoom(11);
    KeyTo(form.get(), Qt::Key_Down, Qt::ControlModifier);
    KeyTo(form.get(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(form->OwnQRPre->Zoom(), 10);
    KeyTo(form.get(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(form->OwnQRPre->Zoom(), 11);
    form->OwnQRPre->SetZoom(9999);
    EXPECT_EQ(form->OwnQRPre->Zoom(), 500);
    form->btnZoom100->trigger();
    EXPECT_EQ(form->OwnQRPre->Zoom(), 100);
    form->btnFitPage->trigger();
    // The fitted zoom depends on the size of the window, so only its range is checked.
    EXPECT_GE(form->OwnQRPre->Zoom(), 10);
    EXPECT_LT(form->OwnQRPre->Zoom(), 100);
}

TEST_F(Preview, TheReportKeepsItsOwnRowsAndRefusesAnEmptyOne) {
    auto rows = FixtureRows(Amounts(3));
    form->Attach(FixtureReport(), rows, {{"company", ""}});
    // The rows are shared, so dropping the caller's pointer must not take them from the document.
    // Turning a page and processing events afterwards makes the preview work with them.
    rows.reset();  // the caller lets go of its rows
    EXPECT_EQ(form->Document()->Rows().RowCount(), 3);
    form->show();
    form->btnNext->trigger();
    QApplication::processEvents();

    BandReport::Report notWhenEmpty = FixtureReport();
    // With this flag off, attaching a report without rows shows a message and then throws EAbort
    // instead of opening an empty preview.
    notWhenEmpty.printIfEmpty = false;
    EXPECT_THROW(form->Attach(notWhenEmpty, FixtureRows({}), {{"company", ""}}), EAbort);
    EXPECT_EQ(rec->Texts(), QStringList{"没有数据，不能打印"});
}

TEST_F(Preview, ChoiceModeWritesTheSettingOnlyWhenTheVariantChanges) {
    Attach(3);
    // Empty parts between the semicolons are dropped, so three variants are offered, and an index
    // counts only those: 1 is the A5 one.
    form->SetChoice("RepPay", ";;A4;A5横向打印;;自定义:210 ×140;", 0);
    form->show();
    EXPECT_TRUE(form->btnPrintSet->isVisible());
    QStringList offered;
    auto choose = [&](int index) {
        // Armed before the trigger below, which does not return until the dialog is closed. The
        // index is copied, while the offered texts are written back to the test.
        OnNextModal([&, index](QWidget* w) {
            auto* choice = qobject_cast<TSelectItemQueryForm*>(w);
            ASSERT_TRUE(choice);
            offered = choice->RadioGroup->Items();
            EXPECT_EQ(choice->windowTitle(), "打印设置");
            choice->RadioGroup->setItemIndex(index);
            choice->Button_ok->click();
        });
        form->btnPrintSet->trigger();
    };
    // Variant 0 is already the current one, so confirming it writes no setting and shows no
    // message.
    choose(0);
    EXPECT_EQ(offered, (QStringList{"A4", "A5横向打印", "自定义:210 ×140"}));
    EXPECT_TRUE(rec->entries.isEmpty());
    EXPECT_EQ(ReadRegString("RepPay"), "");
    choose(1);
    EXPECT_EQ(ReadRegString("RepPay"), "1");
    EXPECT_EQ(form->ChoiceIndex, 1);
    EXPECT_EQ(rec->Texts(), QStringList{"请关闭打印预览窗口后，再重新打开"});

    form->ChoiceList = ";;";
    form->btnPrintSet->trigger();  // nothing to offer: nothing opens
    // The one entry is still the message from the change to variant 1.
    EXPECT_EQ(rec->entries.size(), 1);
}

TEST_F(Preview, MarginModeAppliesStoresAndRecomposesAtOnce) {
    // One row with good and bad values: 19.5 and 5 are usable, while 20 lies on the excluded bound
    // and 'abc' is no number. Those two fall back to the report's own 10.
    ASSERT_TRUE(QXFun::ExecSql(t.Name(),
                               "INSERT INTO SYS_PRINT_TABLE VALUES ('RepFixture', 19.5, 20, 'abc', 5)"));
    // Margin mode is set before the report is attached, so that Attach already composes with the
    // stored margins. The two 20s are the totals that the dialog's derived margins are taken from.
    form->SetReport(20, 20);
    Attach(40, 38);
    EXPECT_EQ(form->Document()->Layout().page.margins, (BandReport::Margins{19.5, 10, 10, 5}));

    form->show();
    // Leaves the first page, so the status of page 1 checked below shows that the report was
    // composed anew.
    form->btnNext->trigger();
    OnNextModal([&](QWidget* w) {
        auto* dialog = qobject_cast<TSetPrintForm*>(w);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->Edit_Top->text(), "19.5");
        EXPECT_EQ(dialog->Edit_Right->text(), "5");
        dialog->Edit_Top->selectAll();
        QTest::keyClicks(dialog->Edit_Top, "2");
        dialog->Edit_Left->selectAll();
        QTest::keyClicks(dialog->Edit_Left, "3");
        dialog->Button_ok->click();
    });
    form->btnPrintSet->trigger();
    // Typing 2 and 3 gives 20 - 2 = 18 at the bottom and 20 - 3 = 17 at the right.
    EXPECT_EQ(form->Document()->Layout().page.margins, (BandReport::Margins{2, 18, 3, 17}));
    EXPECT_EQ(Status(), "总共2页,第1页");
    EXPECT_EQ(rec->Texts(), QStringList{"请关闭打印预览窗口后，再重新打开"});
    // Still one row: the save updated the one inserted at the start.
    EXPECT_EQ(QXFun::GetString(t.Name(), "SELECT COUNT(*) FROM SYS_PRINT_TABLE"), "1");
    EXPECT_EQ(QXFun::GetString(t.Name(), "SELECT TOP_MARGIN || '/' || BUTTOM_MARGIN FROM SYS_PRINT_TABLE"), "2.0/18.0");

    // A save that fails says so; the preview keeps the new margins.
    rec->Clear();
    // Without its table the save must fail, while the dialog and the preview go on working.
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "DROP TABLE SYS_PRINT_TABLE"));
    OnNextModal([&](QWidget* w) {
        auto* dialog = qobject_cast<TSetPrintForm*>(w);
        ASSERT_TRUE(dialog);
        dialog->Edit_Top->selectAll();
        QTest::keyClicks(dialog->Edit_Top, "4");
        dialog->Button_ok->click();
    });
    form->btnPrintSet->trigger();
    // The save error comes first and the usual hint still follows, because the new margins are in
    // use all the same.
    EXPECT_EQ(rec->Texts(), (QStringList{"设置参数保存错误", "请关闭打印预览窗口后，再重新打开"}));
    EXPECT_EQ(form->Document()->Layout().page.margins.top, 4);
}

TEST_F(Preview, MarginModeWithoutAReportSaysSo) {
    // No report is attached here, so the settings button has nothing to apply margins to and
    // answers with a message.
    form->SetReport(20, 20);
    form->show();
    form->btnPrintSet->trigger();
    EXPECT_EQ(rec->Texts(), QStringList{"没有报表对象"});
}

TEST_F(Preview, TheExportFooterTakesTheSummarysTotal) {
    CreateFixtureTable(t.Name(), {"0.10", "0.20", "0.30"});
    db::DataSet ds;
    ds.SetDatabaseName(t.Name());
    ds.SetSQLText("SELECT NAME, AMOUNT FROM QX_FIXTURE ORDER BY ID");
    ds.Open();
    // The report takes a snapshot of the rows, while the export below reads the data set itself.
    // The footer joins the two: its total comes from the report.
    form->Attach(FixtureReport(), std::make_shared<BandReport::RowSnapshot>(
                                      BandReport::RowSnapshot::FromDataSet(ds, {"NAME", "AMOUNT"})),
                 {{"company", ""}});
    form->QXExcel->SetDataSet(&ds);
    form->QXExcel->SetReportName("费用明细表");
    // The serial number takes column A, so the two data columns land in B and C. With the headings
    // in row 1 and three records in rows 2 to 4, the footer is row 5.
    form->ExcelSerial = true;
    form->ExcelColumns = TExcelFieldArray(2);
    form->ExcelColumns[0] = {"NAME", "", "客户名称"};
    form->ExcelColumns[1] = {"AMOUNT", "", "付款金额"};
    form->ExcelFooter = TExcelFieldArray(2);
    form->ExcelFooter[0] = {"合计：", "", ""};
    // The placeholder stands for the summary's total without its currency format: 0.10 + 0.20 +
    // 0.30 arrives as 0.6, where the report prints ￥0.60.
    form->ExcelFooter[1] = {"{plain:amount}", "", ""};
    form->btnExcel->setVisible(true);
    form->show();
    form->btnExcel->trigger();

    ASSERT_EQ(opened.size(), 1);
    const auto cells = SheetCells(opened[0]);
    EXPECT_EQ(cells.value("A1").value, "序号");
    EXPECT_EQ(cells.value("B5").value, "合计：");
    EXPECT_EQ(cells.value("C5").value, "0.6");  // a plain number cell of the same total
    EXPECT_EQ(form->Document()->TotalText("amount"), "￥0.60");
}

// ---- the option choice -------------------------------------------------------------

TEST(SelectReport, EscConfirmsTheFirstOption) {
    ScopedRecorder rec;
    std::unique_ptr<TSelectReportForm> form(TForm::Create<TSelectReportForm>());
    form->RadioButton1->setText("设置新的窗口背景图像");
    form->RadioButton2->setText("清除窗口背景图像");
    // Escape does not cancel this dialog: it ends with mrOk and the first option checked, so a
    // caller cannot tell it from a deliberate choice.
    EXPECT_EQ(RunModal(form.get(), [&] { KeyTo(form.get(), Qt::Key_Escape); }), mrOk);
    EXPECT_TRUE(form->RadioButton1->isChecked());
    EXPECT_FALSE(form->RadioButton3->isVisible());
    EXPECT_TRUE(rec->entries.isEmpty());
}

TEST(SelectReport, RefusesWithoutOneOfTheTwoOptions) {
    ScopedRecorder rec;
    std::unique_ptr<TSelectReportForm> form(TForm::Create<TSelectReportForm>());
    bool stayed = false;
    const int result = RunModal(form.get(), [&] {
        form->RadioButton3->setChecked(true);  // the hidden one: neither of the two
        form->Button_ok->click();
        // Taken while the dialog is still running, because the second OK closes it and its
        // visibility afterwards would say nothing about the first.
        stayed = form->isVisible();
        form->RadioButton2->setChecked(true);
        form->Button_ok->click();
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(result, mrOk);
    EXPECT_TRUE(form->RadioButton2->isChecked());
    EXPECT_EQ(rec->Texts(), QStringList{"必须选择一个选项"});
}
