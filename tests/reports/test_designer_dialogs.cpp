// The designer's dialogs driven by keys and clicks, their messages read
// from the recorder; nested modal windows are answered as they come up.
#include "ReportTestSupport.h"
#include "TestSupport.h"

#include "reports/designer/Border.h"
#include "reports/designer/Color.h"
#include "reports/preview/Margin.h"
#include "reports/designer/NewDialog.h"
#include "reports/template/ReportControl.h"
#include "reports/template/ReportEditing.h"
#include "reports/designer/SetPrintPaperFormUnit.h"
#include "reports/designer/diagonal.h"
#include "reports/designer/margink.h"
#include "reports/designer/vsplit.h"

#include "framework/controls/QXEditUnit.h"
#include "framework/search/SelectItemFormUnit.h"
#include "framework/search/SelectItemQueryFormUnit.h"

#include "platform/Exceptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <type_traits>

namespace {

// Adds nothing to ReportTest; it gives the dialog tests a suite name of their own and serves as
// the base of the file tests below.
class DialogTest : public ReportTest {};

// The margin dialogs are made through CreateOwned only.
static_assert(!std::is_constructible_v<TMarginForm, QWidget*>);
// Looks from outside the class, where a private or protected constructor counts as none. Making
// one with this signature public stops the build instead of failing a test.
static_assert(!std::is_constructible_v<TMarginkForm, QWidget*>);
static_assert(!std::is_constructible_v<TOstrelForm, QWidget*, QString>);

// Sends a real press and release. When the button opens a modal window the call returns only after
// that window has closed, so its answer must be arranged beforehand.
void Click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// Goes through the keyboard so that whatever the field does with single keys is tested as well;
// setText would put the text in directly. An empty text just leaves the field cleared.
void Retype(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// QApplication::focusWidget() gives nothing while no window of the program is active, so the focus
// checks need this wait first.
void Show(QWidget* w) {
    w->show();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
}

// In the properties dialog: "Setup", the custom paper choice, the two
// sizes typed; what the paper dialog showed goes to `shown`.
void SetCustomPaper(TMarginkForm* form, const QString& width, const QString& height, QStringList* shown = nullptr) {
    // Registered before the click that opens the window, because that click blocks. The captures
    // are copies: the inner answer may run when the outer one has already ended.
    WhenModal<TSelectItemQueryForm>([=](TSelectItemQueryForm* choice) {
        EXPECT_EQ(choice->windowTitle(), QStringLiteral("设置选择窗口"));
        EXPECT_EQ(choice->RadioGroup->Items(),
                  (QStringList{QStringLiteral("设置自定义纸张大小"), QStringLiteral("设置标准纸张大小")}));
        // The paper window follows the confirmed choice, so its answer has to be in place before
        // Button_ok is clicked.
        WhenModal<TSetPrintPaperForm>([=](TSetPrintPaperForm* paper) {
            // Read before the retyping, so the caller sees what the dialog offered and not what
            // was typed.
            if (shown) *shown << paper->QXEdit1->text() << paper->QXEdit2->text();
            Retype(paper->QXEdit1, width);
            Retype(paper->QXEdit2, height);
            Click(paper->Button_ok);
        });
        choice->RadioGroup->setItemIndex(0);
        Click(choice->Button_ok);
    });
    // Sets the whole chain going and returns when both windows are closed; the caller can check
    // the new page at once.
    Click(form->SetupButton);
}

// Only the choice window is answered here. The set-up that follows is played by the test printer,
// which counts it in `setups`.
void SetStandardPaper(TMarginkForm* form) {
    WhenModal<TSelectItemQueryForm>([](TSelectItemQueryForm* choice) {
        choice->RadioGroup->setItemIndex(1);
        Click(choice->Button_ok);
    });
    Click(form->SetupButton);
}

// Gives no bytes for a file that cannot be opened.
QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// ---- new table ---------------------------------------------------------------------

TEST_F(DialogTest, TheNewTableDialogRefusesWhatMakesNoTable) {
    ScopedRecorder recorder;
    TfrmNewTable d;
    Show(&d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("请输入表格的行列的数目"));
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("10"));
    EXPECT_EQ(d.Edit2->text(), QStringLiteral("6"));

    // Each case breaks one field and leaves the other valid, so the prompt and the focus point to
    // a single cause. "000" shows that the number counts and not the text.
    const struct {
        const char* rows;
        const char* columns;
        const char* prompt;
        QLineEdit* field;
    } refused[] = {
        {"", "6", "必须输入行数", d.Edit1},
        {"10", "", "必须输入列数", d.Edit2},
        {"10", "0", "列数必须大于零", d.Edit2},
        {"10", "000", "列数必须大于零", d.Edit2},
    };
    for (const auto& c : refused) {
        // Without this the prompts of earlier cases would still be in the list, and the comparison
        // with a single text would fail.
        recorder->Clear();
        Retype(d.Edit1, QString::fromUtf8(c.rows));
        Retype(d.Edit2, QString::fromUtf8(c.columns));
        Click(d.OKBtn);
        EXPECT_EQ(recorder->Texts(), QStringList{QString::fromUtf8(c.prompt)}) << c.rows << "/" << c.columns;
        EXPECT_TRUE(d.isVisible());
        // After the prompt the cursor must be back in the field at fault.
        EXPECT_EQ(QApplication::focusWidget(), c.field) << c.prompt;
    }

    // Only digits go in, three at the most.
    Retype(d.Edit1, QStringLiteral("a1-b2.c"));
    // Unwanted keys are dropped one by one and do not spoil the rest: of "a1-b2.c" the digits 1
    // and 2 remain.
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("12"));
    Retype(d.Edit2, QStringLiteral("12345"));
    // The first three digits stay and later ones are ignored.
    EXPECT_EQ(d.Edit2->text(), QStringLiteral("123"));

    recorder->Clear();
    Retype(d.Edit1, QStringLiteral("0"));  // no rows still makes one line
    Retype(d.Edit2, QStringLiteral("3"));
    Click(d.OKBtn);
    EXPECT_TRUE(recorder->entries.isEmpty());
    // The dialog was shown without exec(), so its outcome is read from result().
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Rows(), 0);
    EXPECT_EQ(d.Columns(), 3);
}

// ---- the small dialogs ---------------------------------------------------------------------

TEST_F(DialogTest, BorderWidthsAreOneOrTwo) {
    TReportEditModel m;
    m.NewTable(2, 1);
    TReportCell* cell = m.Line(0)->Cell(0);
    cell->SetLeftLine(false);
    // Widths of 0 and 5 lie on either side of the range 1 to 2. The dialog shows them as 1 and 2,
    // while the cell keeps its own values.
    cell->SetTopLineWidth(0);
    cell->SetBottomLineWidth(5);
    TBorderForm d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("边框线"));
    d.Preset(*cell);
    EXPECT_FALSE(d.LeftLine->isChecked());
    EXPECT_TRUE(d.TopLine->isChecked());
    EXPECT_EQ(d.SpinEdit2->value(), 1);
    EXPECT_EQ(d.SpinEdit4->value(), 2);
    // Values set from code are held to the same range: 3 becomes 2 and 0 becomes 1.
    d.SpinEdit1->setValue(3);
    d.SpinEdit3->setValue(0);
    EXPECT_EQ(d.SpinEdit1->value(), 2);
    EXPECT_EQ(d.SpinEdit3->value(), 1);

    Click(d.AddAllButton);
    for (QCheckBox* b : {d.LeftLine, d.TopLine, d.RightLine, d.BottomLine}) EXPECT_TRUE(b->isChecked());
    Click(d.ClearAllButton);
    for (QCheckBox* b : {d.LeftLine, d.TopLine, d.RightLine, d.BottomLine}) EXPECT_FALSE(b->isChecked());

    // With everything cleared just before, the top line is the only one on, so a mix-up of sides
    // in Apply would show.
    d.TopLine->setChecked(true);
    m.AddToSelection(m.Line(0)->Cell(1));
    d.Apply(m);
    const TReportCell* applied = m.Line(0)->Cell(1);
    EXPECT_TRUE(!applied->LeftLine() && applied->TopLine() && !applied->RightLine() && !applied->BottomLine());
    // Widths are handed over even for lines that are switched off: left and bottom are off here,
    // yet both get the 2 from their spin boxes.
    EXPECT_EQ(applied->LeftLineWidth(), 2);
    EXPECT_EQ(applied->BottomLineWidth(), 2);
    EXPECT_EQ(cell->BottomLineWidth(), 5);  // not selected
}

TEST_F(DialogTest, TheDiagonalDialogHandsOverEveryBit) {
    // The left boxes use the lowest three bits and the right ones the same pattern eight bits
    // higher. All six together give 0x007 + 0x700 = 0x707.
    TDiagonalForm d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("斜线设置"));
    EXPECT_EQ(d.Bits(), 0);
    const struct {
        QCheckBox* box;
        qint32 bit;
    } boxes[] = {{d.LeftDiagonal1, 0x001},  {d.LeftDiagonal2, 0x002},  {d.LeftDiagonal3, 0x004},
                 {d.RightDiagonal1, 0x100}, {d.RightDiagonal2, 0x200}, {d.RightDiagonal3, 0x400}};
    for (const auto& b : boxes) {
        b.box->setChecked(true);
        EXPECT_EQ(d.Bits(), b.bit) << b.box->text().toStdString();
        // Cleared again so that the next box is measured alone.
        b.box->setChecked(false);
    }
    for (const auto& b : boxes) b.box->setChecked(true);
    EXPECT_EQ(d.Bits(), 0x707);
}

TEST_F(DialogTest, TheColourDialogStartsAtWindowTextOnWhite) {
    QColor asked;
    // Replaces the system's colour window with a function and keeps the former one for the end.
    // `asked` is caught by reference and records the colour the dialog passes as its starting
    // point.
    const TColorChooser previous = SetColorChooser([&asked](const QColor& initial, QWidget*) {
        asked = initial;
        return QColor(255, 0, 0);
    });
    TColorForm d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("颜色设置"));
    EXPECT_EQ(d.Panel1->text(), QStringLiteral("颜色设置"));
    EXPECT_EQ(d.TextColor(), 0x80000008u);
    EXPECT_EQ(d.BackColor(), 0xFFFFFFu);
    EXPECT_EQ(d.Panel1->palette().color(QPalette::Window), QColor(Qt::white));

    Click(d.ForeColorButton);
    // The dialog's numbers hold red in the lowest byte and blue in the third, the reverse of the
    // usual RRGGBB: pure red is 0x0000FF and pure blue 0xFF0000.
    EXPECT_EQ(d.TextColor(), 0x0000FFu);
    EXPECT_EQ(d.Panel1->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    SetColorChooser([&asked](const QColor& initial, QWidget*) {
        asked = initial;
        // An invalid colour stands for a cancelled window, and the dialog must then keep the
        // colour it had.
        return QColor();  // cancelled
    });
    Click(d.BackColorButton);
    EXPECT_EQ(asked, QColor(Qt::white));
    EXPECT_EQ(d.BackColor(), 0xFFFFFFu);
    SetColorChooser([](const QColor&, QWidget*) { return QColor(0, 0, 255); });
    Click(d.BackColorButton);
    EXPECT_EQ(d.BackColor(), 0xFF0000u);
    // Changing the background leaves the text colour chosen earlier alone.
    EXPECT_EQ(d.TextColor(), 0x0000FFu);
    // The chooser is not part of the dialog and outlives it, so the one found at the start is put
    // back for whatever runs next.
    SetColorChooser(previous);
}

TEST_F(DialogTest, TheSplitCountRunsFromTwoToFifty) {
    TVSplitForm d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("横向拆分单元格"));
    // The limits belong to the spin box itself, which holds any value to them; the count starts at
    // the lowest one allowed.
    EXPECT_EQ(d.VSplitCount->value(), 2);
    EXPECT_EQ(d.VSplitCount->minimum(), 2);
    EXPECT_EQ(d.VSplitCount->maximum(), 50);
}

TEST_F(DialogTest, ThePaperDialogMovesOnWithEnterAndRefusesEmptyFields) {
    ScopedRecorder recorder;
    TSetPrintPaperForm d;
    Show(&d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("自定义纸张大小设置窗口"));
    EXPECT_EQ(QApplication::focusWidget(), d.QXEdit1);
    EXPECT_EQ(d.QXEdit1->EditType(), etInteger);
    EXPECT_FALSE(d.QXEdit1->FocusColorChange());
    // Letters typed between the digits are dropped and the digits close up.
    QTest::keyClicks(d.QXEdit1, QStringLiteral("2a1b0"));
    EXPECT_EQ(d.QXEdit1->text(), QStringLiteral("210"));
    // Enter in the first field moves on to the second and must not confirm the dialog, which stays
    // open.
    QTest::keyClick(d.QXEdit1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d.QXEdit2);
    EXPECT_TRUE(d.isVisible());

    // A width of blanks counts as missing, the same as an empty one.
    const struct {
        const char* width;
        const char* height;
        const char* prompt;
        TQXEdit* field;
    } refused[] = {
        {"", "297", "必须输入纸张宽度", d.QXEdit1},
        {"  ", "297", "必须输入纸张宽度", d.QXEdit1},
        {"210", "", "必须输入纸张高度", d.QXEdit2},
    };
    for (const auto& c : refused) {
        recorder->Clear();
        d.QXEdit1->setText(QString::fromUtf8(c.width));
        d.QXEdit2->setText(QString::fromUtf8(c.height));
        Click(d.Button_ok);
        EXPECT_EQ(recorder->Texts(), QStringList{QString::fromUtf8(c.prompt)}) << c.width << "/" << c.height;
        EXPECT_EQ(QApplication::focusWidget(), c.field) << c.prompt;
        EXPECT_TRUE(d.isVisible());
    }
    // The width is still 210 from the last refused case, so filling in the height completes the
    // input.
    d.QXEdit2->setText(QStringLiteral("297"));
    Click(d.Button_ok);
    EXPECT_EQ(d.result(), QDialog::Accepted);

    TSetPrintPaperForm closed;
    Show(&closed);
    Click(closed.Button_Close);
    EXPECT_EQ(closed.result(), QDialog::Rejected);
}

// ---- report properties -------------------------------------------------------------------

TEST_F(DialogTest, ACustomPaperIsTypedInMillimetres) {
    TReportModel m;
    // Length comes before width, both in tenths of a millimetre. That is why the paper dialog
    // offers 210 as width and 297 as height.
    m.SetPaper(DMPAPER_A4, DMORIENT_LANDSCAPE, 2970, 2100);
    int zooms = 0;
    QStringList shown;
    WhenModal<TMarginkForm>([&](TMarginkForm* form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("报表属性设置"));
        EXPECT_EQ(form->Margins(), (TMargins{20, 20, 10, 15}));
        SetCustomPaper(form, QStringLiteral("100"), QStringLiteral("150"), &shown);
        // The model already has the new page while the properties dialog is still open, before OK.
        // The two directions have scales of their own: 100 mm gives 361 across, 150 mm gives 524
        // down.
        EXPECT_EQ(m.PageWidth(), 361);
        EXPECT_EQ(m.PageHeight(), 524);
        form->LeftMargin->setValue(25);
        Click(form->OKBtn);
    });
    // The result is 1 for OK and 2 for Cancel. The callback runs once, for the change of paper;
    // the new margin adds no second call.
    EXPECT_EQ(ShowReportPropertiesDialog(nullptr, m, [&] { ++zooms; }), 1);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("210"), QStringLiteral("297")}));
    EXPECT_EQ(m.FixedPageWidth(), 361);
    EXPECT_EQ(zooms, 1);
    EXPECT_EQ(m.GetMargins(), (TMargins{25, 20, 10, 15}));
    // The template keeps a user paper with the printer's length and width.
    EXPECT_EQ(m.PaperSize(), DMPAPER_USER);
    // The template started in landscape; a custom size turns it to portrait.
    EXPECT_EQ(m.Orientation(), DMORIENT_PORTRAIT);
    EXPECT_EQ(m.PaperLength(), 2970);
    EXPECT_EQ(m.PaperWidth(), 2100);
    // Opening handed the template's paper to the printer, all four marked;
    // the custom size marked orientation, length and width.
    ASSERT_EQ(printer->applied.size(), 2u);
    EXPECT_EQ(printer->applied[0].dmPaperSize, DMPAPER_A4);
    EXPECT_EQ(printer->applied[0].dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(printer->applied[0].dmFields, DM_PAPERSIZE | DM_ORIENTATION | DM_PAPERLENGTH | DM_PAPERWIDTH);
    // Only these three bits are compared; whether the paper size is marked as well is left open.
    EXPECT_EQ(printer->applied[1].dmFields & (DM_ORIENTATION | DM_PAPERLENGTH | DM_PAPERWIDTH),
              DM_ORIENTATION | DM_PAPERLENGTH | DM_PAPERWIDTH);
}

TEST_F(DialogTest, CustomPaperSizesAreHeldToThePage) {
    // Zero is raised to a page of 1 by 1 and a huge size cut to the limit. In the last case 10 and
    // 20 remain after the letters are dropped, giving 36 and 70.
    const struct {
        const char* width;
        const char* height;
        QSize page;
    } cases[] = {
        {"0", "0", {1, 1}},
        {"9999999", "9999999", {ReportLimits::kMaxPage, ReportLimits::kMaxPage}},
        {"1a0", "2b0", {36, 70}},  // letters never go in
    };
    for (const auto& c : cases) {
        TReportModel m;
        WhenModal<TMarginkForm>([&](TMarginkForm* form) {
            SetCustomPaper(form, QString::fromUtf8(c.width), QString::fromUtf8(c.height));
            Click(form->OKBtn);
        });
        // No callback is given although the paper changes; an empty one must be accepted.
        ShowReportPropertiesDialog(nullptr, m, {});
        EXPECT_EQ(QSize(m.PageWidth(), m.PageHeight()), c.page) << c.width;
    }
}

TEST_F(DialogTest, CancelRestoresThePaperOnlyWhenTheTemplateKeptALength) {
    // The first round leaves the model without a paper of its own, the second gives it an A5 with
    // a length. That length decides whether Cancel has something to go back to.
    for (const bool keptLength : {false, true}) {
        TReportModel m;
        if (keptLength) {
            m.SetPaper(DMPAPER_A5, DMORIENT_LANDSCAPE, 1480, 2100);
            // A page size that neither the custom paper nor the default gives, so a true restore
            // can be told from a recalculated one.
            m.SetPageSize(700, 500);
        }
        int zooms = 0;
        WhenModal<TMarginkForm>([&](TMarginkForm* form) {
            SetCustomPaper(form, QStringLiteral("100"), QStringLiteral("150"));
            form->TopMargin->setValue(40);
            Click(form->CancelBtn);
        });
        EXPECT_EQ(ShowReportPropertiesDialog(nullptr, m, [&] { ++zooms; }), 2);
        // Margins follow OK only: the 40 typed is dropped in both rounds, whether or not the paper
        // is restored.
        EXPECT_EQ(m.GetMargins().Top, 20);
        if (keptLength) {
            EXPECT_EQ(QSize(m.PageWidth(), m.PageHeight()), QSize(700, 500));
            EXPECT_EQ(m.PaperSize(), DMPAPER_A5);
            EXPECT_EQ(m.PaperLength(), 1480);
            EXPECT_EQ(printer->applied.back().dmPaperSize, DMPAPER_A5);
            // One call for the custom size and one for its restoration. The other round has no
            // restoration and stays at one.
            EXPECT_EQ(zooms, 2);
        } else {
            EXPECT_EQ(QSize(m.PageWidth(), m.PageHeight()), QSize(361, 524));
            EXPECT_EQ(m.PaperSize(), DMPAPER_USER);
            EXPECT_EQ(zooms, 1);
        }
        // The list of modes belongs to the test printer and would carry over into the next round.
        printer->applied.clear();
    }
}

TEST_F(DialogTest, StandardPaperTakesThePrintersEvenAfterACancelledSetUp) {
    // 4960 * 96 / 600 = 793.6 and 7016 * 96 / 600 = 1122.56, which is where the expected page of
    // 794 by 1123 comes from.
    printer->installed = true;  // its page: 4960 x 7016 at 600 dpi
    printer->setupPaper = {DMPAPER_A5, DMORIENT_PORTRAIT, 2100, 1480, 0};
    for (const bool confirms : {false, true}) {
        printer->setupConfirms = confirms;
        TReportModel m;
        m.SetPaper(DMPAPER_A4, DMORIENT_LANDSCAPE, 2970, 2100);
        // Starts from a page other than the expected one, so the result must come from the set-up.
        m.SetPageSize(361, 524);
        int zooms = 0;
        WhenModal<TMarginkForm>([&](TMarginkForm* form) {
            // Whatever the printer holds when the set-up runs is taken.
            printer->mode.dmPaperSize = DMPAPER_LETTER;
            SetStandardPaper(form);
            Click(form->OKBtn);
        });
        EXPECT_EQ(ShowReportPropertiesDialog(nullptr, m, [&] { ++zooms; }), 1);
        // The page is the same in both rounds, since it is taken from the printer's page whether
        // or not the set-up was confirmed.
        EXPECT_EQ(QSize(m.PageWidth(), m.PageHeight()), QSize(794, 1123)) << confirms;
        EXPECT_EQ(m.FixedPageWidth(), 794);
        EXPECT_EQ(zooms, 1);
        // After a cancelled set-up the size is the Letter put in above, while orientation, length
        // and width are still those the template handed over on opening.
        const TDevMode expected =
            confirms ? printer->setupPaper : TDevMode{DMPAPER_LETTER, DMORIENT_LANDSCAPE, 2970, 2100};
        EXPECT_EQ(m.PaperSize(), expected.dmPaperSize) << confirms;
        EXPECT_EQ(m.Orientation(), expected.dmOrientation) << confirms;
        EXPECT_EQ(m.PaperLength(), expected.dmPaperLength) << confirms;
        EXPECT_EQ(m.PaperWidth(), expected.dmPaperWidth) << confirms;
        EXPECT_EQ(printer->applied.back().dmFields, DM_PAPERSIZE | DM_ORIENTATION | DM_PAPERLENGTH | DM_PAPERWIDTH);
    }
    EXPECT_EQ(printer->setups, 2);
}

TEST_F(DialogTest, APrinterWithoutADeviceModeStopsThePropertiesDialog) {
    // The error comes before any window is shown, so no answer is arranged. The exception is
    // caught by hand because its message is checked along with its type.
    printer->hasMode = false;
    TReportModel m;
    try {
        ShowReportPropertiesDialog(nullptr, m, {});
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Could Not Initialize TdeviceMode Structure"));
    }
}

// ---- margins of a report file -----------------------------------------------------------------

class MarginFileTest : public DialogTest {
protected:
    // Runs after the members are initialised, so the folder and the file name are ready.
    // `original` is read back from disk after saving and is the measure for every "unchanged"
    // check.
    MarginFileTest() {
        TReportEditModel m;
        m.SetMargins(20, 20, 10, 15);
        m.SetPaper(DMPAPER_A5, DMORIENT_LANDSCAPE, 1480, 2100);
        m.NewTable(2, 2);
        m.Line(0)->Cell(0)->SetCellText(QStringLiteral("标题"));
        m.SaveToFile(file);
        original = Bytes(file);
    }
    // Shows the dialog for the file and has `act` answer it.
    bool Run(const std::function<void(TMarginForm*)>& act) {
        // The form is held here and survives exec(), so `Changed` can still be read after the
        // window has closed. The margins are already loaded from the file before it is shown.
        auto form = CreateMarginForm(nullptr, file);
        EXPECT_EQ(form->Margins(), (TMargins{20, 20, 10, 15}));
        // Must be registered before exec(), which blocks until the dialog is answered.
        WhenModal<TMarginForm>(act);
        form->exec();
        return form->Changed;
    }

    QTemporaryDir dir;
    // Declared after `dir`, whose path it needs. It is not const, so a test can point Run at
    // another file.
    QString file = dir.filePath(QStringLiteral("BX260101120000"));
    QByteArray original;
};

TEST_F(MarginFileTest, OkWritesTheMarginsIntoTheFile) {
    const bool changed = Run([](TMarginForm* form) {
        EXPECT_EQ(form->GroupBox1->title(), QStringLiteral("输入参数"));
        // The form carries a report control, but it stays hidden even while the dialog is showing.
        EXPECT_FALSE(form->ReportControl1->isVisible());
        form->LeftMargin->setValue(25);
        form->BottomMargin->setValue(18);
        Click(form->OKBtn);
    });
    EXPECT_TRUE(changed);
    // The printer carried the file's paper size and orientation, marked.
    ASSERT_FALSE(printer->applied.empty());
    EXPECT_EQ(printer->applied[0].dmPaperSize, DMPAPER_A5);
    EXPECT_EQ(printer->applied[0].dmPaperLength, 1480);
    // The length of 1480 is filled in but not marked. The properties dialog differs here: it marks
    // all four fields.
    EXPECT_EQ(printer->applied[0].dmFields, DM_PAPERSIZE | DM_ORIENTATION);

    TReportModel back;
    // Loads the file into a fresh model, so the checks cover what was written and not what the
    // dialog held.
    ASSERT_TRUE(back.LoadFromFile(file));
    EXPECT_EQ(back.GetMargins(), (TMargins{25, 20, 10, 18}));
    // The margin of 25 mm comes to 90 pixels. The cell text shows that saving the margins keeps
    // the rest of the template.
    EXPECT_EQ(back.LeftMarginPx(), 90);
    EXPECT_EQ(back.Line(0)->Cell(0)->CellText(), QStringLiteral("标题"));
    EXPECT_EQ(QSize(back.PageWidth(), back.PageHeight()), QSize(758, 1037));
}

TEST_F(MarginFileTest, CancelLeavesTheFileAsItWas) {
    printer->setupConfirms = true;
    const bool changed = Run([](TMarginForm* form) {
        form->LeftMargin->setValue(25);
        Click(form->SetupButton);
        // A confirmed set-up alone marks the form as changed; Cancel has to take that back, or the
        // caller would be told of a change that never reached the file.
        EXPECT_TRUE(form->Changed);
        Click(form->CancelBtn);
    });
    EXPECT_FALSE(changed);
    EXPECT_EQ(Bytes(file), original);
    EXPECT_EQ(printer->setups, 1);
}

TEST_F(MarginFileTest, AFileThatCannotBeWrittenStaysAsItWas) {
    ScopedRecorder recorder;
    // A name as long as a folder entry may be: the save file beside it
    // cannot be made.
    const QString longName = dir.filePath(QString(255, QLatin1Char('r')));
    ASSERT_TRUE(QFile::copy(file, longName));
    // Run and the comparison below both use `file`, so from here on they work on the copy with the
    // long name.
    file = longName;
    const bool changed = Run([](TMarginForm* form) {
        form->LeftMargin->setValue(25);
        Click(form->OKBtn);
    });
    // OK was clicked, but a failed save must not count as a change.
    EXPECT_FALSE(changed);
    EXPECT_EQ(Bytes(file), original);
    // The failure is reported once, and the text names the file concerned.
    ASSERT_EQ(recorder->entries.size(), 1);
    EXPECT_TRUE(recorder->entries[0].text.contains(longName)) << recorder->entries[0].text.toStdString();
}

TEST_F(MarginFileTest, AFileThatIsNoTemplateGetsNoDialog) {
    ScopedRecorder recorder;
    QFile junk(file);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
    junk.write("no template");
    // Closed before the dialog is created, so the bytes are on disk when the file is read.
    junk.close();
    // The user is told through the message, and EAbort then only ends the operation. A missing
    // file is a different case and raises EFOpenError.
    EXPECT_THROW(CreateMarginForm(nullptr, file), EAbort);
    EXPECT_EQ(recorder->Texts(), QStringList{QStringLiteral("格式不正确")});
    EXPECT_EQ(Bytes(file), QByteArray("no template"));
    EXPECT_THROW(CreateMarginForm(nullptr, dir.filePath(QStringLiteral("gone"))), EFOpenError);
}
