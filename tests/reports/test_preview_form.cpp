// The page preview of filled templates, driven through the run-time that
// owns it: paging and its buttons, zoom, printing from it, and "打印设置"
// on a template from a file and from a stream.
#include "ReportFixture.h"
#include "TemplatePrintFixture.h"

#include "reports/preview/Margin.h"
#include "reports/preview/PreviewFormUnit.h"
#include "reports/runtime/REPmessUnit.h"
#include "reports/template/ReportControl.h"

#include "platform/Exceptions.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace {

// Opens the page preview through the run-time's PrintPreview and checks it from inside while it is
// up. WhenModal is armed with a callback first, then the call that opens the form is made; the
// callback works the form's buttons and closes it, which lets the test go on to what the run-time
// keeps afterwards. Form, run-time and tests share the stored pages, so several checks compare the
// form's PageStreams with the run-time's Pages. The same arming order holds for the margin dialog
// opened from within the preview.
class PreviewTest : public TemplatePrintTest {
protected:
    // Runs the preview, `act` on it once it is up; the preview closes after.
    void Preview(const std::function<void(TPreviewForm*)>& act) {
        // Set only inside the callback, so a preview that never opens fails the test instead of
        // skipping the checks in `act` unnoticed. An ASSERT in `act` leaves `act` alone; the form
        // is still closed.
        bool ran = false;
        WhenModal<TPreviewForm>([&](TPreviewForm* form) {
            ran = true;
            act(form);
            form->close();
        });
        rt->PrintPreview();
        EXPECT_TRUE(ran) << "no preview";
    }
    // The serial the shown page starts with.
    static QString FirstSerial(TPreviewForm* form) { return form->ReportControl1->Line(2)->Cell(0)->CellText(); }
    static bool ProgressBoxShown() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TREPmessform*>(w) && w->isVisible()) return true;
        return false;
    }
};

// Six full pages of 42 rows and a seventh of 10. Page n therefore starts with serial (n - 1) x 42
// + 1, which gives 85 for page 3.
constexpr int kSevenPages = 6 * 42 + 10;

}  // namespace

TEST_F(PreviewTest, PagesThroughWithTheButtonsEnabledAsThePageAllows) {
    Prepare(kSevenPages);
    Preview([&](TPreviewForm* form) {
        EXPECT_EQ(form->windowTitle(), "打印预览");
        EXPECT_FALSE(ProgressBoxShown());
        EXPECT_TRUE(rt->PreviewRunning());
        EXPECT_FALSE(form->ReportControl1->isEnabled());
        EXPECT_TRUE(form->ReportControl1->PreviewDraw());
        EXPECT_FALSE(form->EditEptk->isVisible());
        EXPECT_FALSE(form->SpeedButton2->isEnabled());
        const auto buttons = [form] {
            return QList<bool>{form->But1->isEnabled(), form->PrevPageBtn->isEnabled(), form->NextPageBtn->isEnabled(),
                               form->But2->isEnabled()};
        };
        EXPECT_EQ(form->StatusText(), "第1／7页");
        EXPECT_EQ(buttons(), (QList<bool>{false, false, true, true}));
        form->NextPageBtn->click();
        form->NextPageBtn->click();
        EXPECT_EQ(form->StatusText(), "第3／7页");
        EXPECT_EQ(form->StatusPanel->text(), "第3／7页");
        EXPECT_EQ(FirstSerial(form), "85");
        EXPECT_EQ(buttons(), (QList<bool>{true, true, true, true}));
        form->But2->click();
        EXPECT_EQ(form->StatusText(), "第7／7页");
        EXPECT_EQ(buttons(), (QList<bool>{true, true, false, false}));
        // The handler is called directly because click() on a disabled button does nothing, and on
        // the last page the button is disabled. The same goes for the step back from page 1 below.
        form->NextPageBtnClick();  // past the end: stays
        EXPECT_EQ(form->PageIndex, 7);
        form->But1->click();
        form->PrevPageBtnClick();
        EXPECT_EQ(form->StatusText(), "第1／7页");
        EXPECT_EQ(FirstSerial(form), "1");
    });
    // The preview's pages and bindings go with it.
    EXPECT_TRUE(rt->Pages().isEmpty());
    EXPECT_FALSE(rt->PreviewRunning());
    EXPECT_EQ(rt->PreviewForm(), nullptr);
    EXPECT_TRUE(rt->DataSets().isEmpty());
    EXPECT_TRUE(messages->entries.isEmpty());
}

TEST_F(PreviewTest, BestFitAndZoomStepsWithAFloor) {
    Prepare(3);
    Preview([&](TPreviewForm* form) {
        // The zoom figures below rest on this height: at 86 percent 1037 becomes 891.8, hence the
        // 892 of the control.
        ASSERT_EQ(form->ReportControl1->FixedPageHeight(), 1037);
        form->setWindowState(Qt::WindowNoState);
        form->resize(1600, 1000);
        // round(890 / 1037 x 100); the width allows more.
        EXPECT_EQ(form->ZoomPercent, 86);
        EXPECT_EQ(form->ReportControl1->Zoom(), 86);
        EXPECT_EQ(form->ReportControl1->size(), QSize(652, 892));
        // Three steps of ten would take 25 to -5; the zoom stops at 10 instead. The next step up
        // starts from that floor and gives 20, not from a value remembered below it.
        form->ZoomPercent = 25;
        form->SpeedButton5->click();
        form->SpeedButton5->click();
        form->SpeedButton5->click();
        EXPECT_EQ(form->ZoomPercent, 10);
        form->SpeedButton4->click();
        EXPECT_EQ(form->ZoomPercent, 20);
        EXPECT_EQ(form->ReportControl1->Zoom(), 20);
        // The page keeps its zoom from page to page.
        form->NextPageBtnClick();
        EXPECT_EQ(form->ReportControl1->Zoom(), 20);
        form->SpeedButton3->click();
        EXPECT_EQ(form->ZoomPercent, 86);
    });
}

TEST_F(PreviewTest, PrintingFromPageThreeKeepsTheShownPagesValid) {
    Prepare(kFivePages);
    // The dialog is offered the full count of 5 pages, yet only pages 2 to 3 come out, which is
    // why the PDF holds two pages at the end.
    print->range = {2, 3};
    Preview([&](TPreviewForm* form) {
        form->But2->click();
        form->PrevPageBtn->click();
        form->PrevPageBtn->click();
        ASSERT_EQ(form->StatusText(), "第3／5页");
        form->PrintBtn->click();
        EXPECT_EQ(print->asked, QList<int>{5});
        EXPECT_FALSE(form->SpeedButton2->isEnabled());
        // The bindings stay while the preview is open, and the preview goes
        // on with the pages printing built.
        EXPECT_FALSE(rt->DataSets().isEmpty());
        EXPECT_EQ(form->PageStreams(), rt->Pages());
        EXPECT_EQ(form->StatusText(), "第3／5页");
        EXPECT_EQ(FirstSerial(form), "85");

        // A rebuild that fails leaves the preview with the pages it had.
        const QList<QByteArray> shown = form->PageStreams();
        // Throws while the second page is stored, so the rebuild breaks off with part of its pages
        // made. The preview must not take over that part: it still has to reach page 4, whose
        // first serial is 3 x 42 + 1 = 127.
        rt->OnPageStored = [](int page) {
            if (page == 2) throw Exception("printer gone");
        };
        form->PrintBtn->click();
        EXPECT_EQ(messages->Texts(), QStringList{"形成报表时发生错误，请检查各项参数与模板设置等是否正确"});
        EXPECT_EQ(form->PageStreams(), shown);
        form->NextPageBtn->click();
        EXPECT_EQ(form->StatusText(), "第4／5页");
        EXPECT_EQ(FirstSerial(form), "127");
        // Cleared so that no later build of pages runs into the throwing hook.
        rt->OnPageStored = nullptr;
    });
    EXPECT_EQ(PdfPageTexts(PdfFile()).size(), 2);
}

TEST_F(PreviewTest, PrintSettingsOnAStreamChangeOnlyTheLoadedCopyAndShowPageOne) {
    // A wide page: without a printer it keeps its size.
    Prepare(kFivePages, SalesTemplate([](TReportModel& m) { m.SetPageSize(1037, 758); }));
    // Declared outside the callback because the counts are compared after the preview has closed.
    int pagesBefore = 0, pagesAfter = 0;
    Preview([&](TPreviewForm* form) {
        pagesBefore = form->PageCount;
        form->NextPageBtn->click();
        // Armed before SpeedButton1 is clicked, since the click opens the dialog and returns only
        // once it is closed. The 40 mm added at the top leave less room for rows, so the page
        // count must rise.
        WhenModal<TMarginForm>([](TMarginForm* margins) {
            EXPECT_EQ(margins->TopMargin->value(), 20);
            margins->TopMargin->setValue(60);
            margins->OKBtn->click();
        });
        form->SpeedButton1->click();
        pagesAfter = form->PageCount;
        // The preview had moved to page 2; new margins lay out the pages anew and it starts again
        // from the first.
        EXPECT_EQ(form->PageIndex, 1);
        EXPECT_EQ(form->StatusText(), QStringLiteral("第1／%1页").arg(pagesAfter));
        EXPECT_EQ(form->PageStreams(), rt->Pages());
        EXPECT_FALSE(ProgressBoxShown());
    });
    EXPECT_GT(pagesAfter, pagesBefore);
    EXPECT_EQ(rt->Page().TopMarginMM, 60);
    EXPECT_EQ(QSize(rt->Page().PageWidth, rt->Page().PageHeight), QSize(1037, 758));
    EXPECT_TRUE(messages->entries.isEmpty());

    // Cancelled, nothing changes and the pages stay.
    Preview([&](TPreviewForm* form) {
        const int pages = form->PageCount;
        WhenModal<TMarginForm>([](TMarginForm* margins) {
            margins->TopMargin->setValue(10);
            margins->CancelBtn->click();
        });
        form->SpeedButton1->click();
        EXPECT_EQ(form->PageCount, pages);
    });
    // Still the 60 accepted in the first preview, not the 10 typed before cancelling.
    EXPECT_EQ(rt->Page().TopMarginMM, 60);
}

TEST_F(PreviewTest, PrintSettingsOnAFileWriteTheFile) {
    const QString file = out.filePath("BX260101120000");
    {
        // The inner scope closes the file, so the whole template is on disk before the run-time
        // opens it by name.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(SalesTemplate());
    }
    Sales(kFivePages);
    rt->SetPrintFields(SalesFields());
    rt->SetData() = QStringList{"SetDataSet(D,SaleForm.Query);"};
    rt->SetReportFile(file);
    Preview([&](TPreviewForm* form) {
        WhenModal<TMarginForm>([](TMarginForm* margins) {
            margins->BottomMargin->setValue(40);
            margins->OKBtn->click();
        });
        form->SpeedButton1->click();
        EXPECT_EQ(form->PageIndex, 1);
    });
    // A fresh model read from disk shows that the margin reached the file; the check on the
    // run-time's page alone would also pass for a change kept in memory.
    TReportModel back;
    ASSERT_TRUE(back.LoadFromFile(file));
    EXPECT_EQ(back.GetMargins().Bottom, 40);
    EXPECT_EQ(rt->Page().BottomMarginMM, 40);
}
