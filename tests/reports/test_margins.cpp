/*
 * Checks the margin dialog and the margins stored for each report. In the dialog the user types
 * the top and left margins, and the bottom and right ones follow as the rest of a fixed total; OK
 * runs the checks in order and stops at the first that fails. The later tests call ReportMargins
 * directly: the subtraction with its rounding, the range a stored value must lie in, and saving by
 * report name. The dialog tests do their typing inside the step given to RunModal, because the
 * form must be open to take keys and focus.
 */
#include "TestSupport.h"
#include "WindowTestSupport.h"

#include "framework/controls/QXEditUnit.h"
#include "reports/fixed/ReportMarginsUnit.h"
#include "reports/fixed/SetPrintFormUnit.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class MarginDialog : public ::testing::Test {
protected:
    void SetUp() override {
        form.reset(TForm::Create<TSetPrintForm>());
        // Ten on each side gives a total of 20 per direction, from which the expected values
        // follow: 12 typed at the top leaves 8 at the bottom.
        form->TopMargin = 10;
        form->BottomMargin = 10;
        form->LeftMargin = 10;
        form->RightMargin = 10;
    }
    // Types into an edit as the user does: the old text selected, then
    // replaced key by key.
    void TypeInto(TQXEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        // keyClicks with an empty text sends no key at all and would leave the old value standing,
        // so the selected text is deleted instead.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
    }

    TestDatabase t;
    ScopedRecorder rec;
    // Declared last, so the form is destroyed before the recorder and the database.
    std::unique_ptr<TSetPrintForm> form;
};

}  // namespace

TEST_F(MarginDialog, TheTypedMarginsSetTheOthersFromTheTotals) {
    int result = RunModal(form.get(), [&] {
        EXPECT_EQ(form->Edit_Top->text(), "10");
        EXPECT_EQ(QApplication::focusWidget(), form->Edit_Top);
        TypeInto(form->Edit_Top, "12");
        EXPECT_EQ(form->Edit_Bottom->text(), "8");
        // A negative rest (20 - 25 = -5) is shown while typing and refused only on OK.
        TypeInto(form->Edit_Top, "25");
        EXPECT_EQ(form->Edit_Bottom->text(), "-5");
        TypeInto(form->Edit_Left, "7");
        EXPECT_EQ(form->Edit_Right->text(), "13");
        form->Button_ok->click();
        EXPECT_EQ(rec->Texts(), QStringList{"下边距不能小于等于零"});
        // The bottom margin is at fault, but the focus goes to the top edit, whose value the
        // bottom one is derived from. The dialog stays open, so the correction to 12 can follow.
        EXPECT_EQ(QApplication::focusWidget(), form->Edit_Top);
        TypeInto(form->Edit_Top, "12");
        form->Button_ok->click();
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(form->TopMargin, 12);
    EXPECT_EQ(form->BottomMargin, 8);
    EXPECT_EQ(form->LeftMargin, 7);
    EXPECT_EQ(form->RightMargin, 13);
}

TEST_F(MarginDialog, ChecksInOrderAndPutsTheFocusBack) {
    struct Case {
        const char* top;
        const char* left;
        const char* prompt;
        bool focusTop;
    };
    // Each row passes the checks before its own. Top 20 leaves 0 at the bottom and is refused
    // before the empty left edit is noticed; left 21 leaves -1 at the right.
    const Case cases[] = {
        {"", "", "必须输入上边距", true},
        {"0", "", "上边距不能小于等于零", true},
        {"20", "", "下边距不能小于等于零", true},
        {"5", "", "必须输入左边距", false},
        {"5", "0", "左边距不能小于等于零", false},
        {"5", "21", "右边距不能小于等于零", false},
    };
    for (const Case& c : cases) {
        rec->Clear();
        form.reset(TForm::Create<TSetPrintForm>());
        const int result = RunModal(form.get(), [&] {
            TypeInto(form->Edit_Top, c.top);
            TypeInto(form->Edit_Left, c.left);
            form->Button_ok->click();
            EXPECT_EQ(QApplication::focusWidget(), c.focusTop ? form->Edit_Top : form->Edit_Left) << c.prompt;
        });
        // A refused OK leaves the dialog open, so it ends as cancelled and not with mrOk.
        EXPECT_EQ(result, mrCancel) << c.prompt;
        EXPECT_EQ(rec->Texts(), QStringList{c.prompt});
    }
}

TEST_F(MarginDialog, EnterMovesOnAndCloseCancels) {
    const int result = RunModal(form.get(), [&] {
        KeyTo(form.get(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), form->Edit_Bottom);
        form->Button_close->click();
    });
    EXPECT_EQ(result, mrCancel);
    EXPECT_TRUE(rec->entries.isEmpty());
}

TEST(DependentMargin, RoundsHalfAwayFromZero) {
    struct Case {
        const char* typed;
        const char* shown;
    };
    // The rest is rounded to a whole number: 20 - 19.5 = 0.5 becomes 1 and 20 - 20.5 = -0.5
    // becomes -1. Empty text and text that is no number count as zero and leave the full 20.
    const Case cases[] = {{"12", "8"}, {"25", "-5"}, {"19.5", "1"}, {"20.5", "-1"}, {"", "20"}, {"x", "20"}};
    for (const Case& c : cases) EXPECT_EQ(ReportMargins::Dependent(20, c.typed), c.shown) << c.typed;
}

TEST(StoredMargins, ApplyOnlyBetweenZeroAndTwenty) {
    TestDatabase t;
    const BandReport::Margins design{10, 10, 10, 10};
    struct Case {
        QVariant stored;
        double applied;
    };
    // Both bounds are excluded: 0 and 20 fall back to the design's 10, while 0.5 and 19.5 apply.
    // Text and NULL fall back as well.
    const Case cases[] = {
        {19.5, 19.5}, {20, 10}, {0, 10}, {-3, 10}, {QStringLiteral("abc"), 10}, {QVariant(), 10}, {0.5, 0.5},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(QXFun::ExecSql(t.Name(), "DELETE FROM SYS_PRINT_TABLE"));
        // The tested value goes into top and bottom only. The fixed 5 and 15 show that a bad value
        // is replaced by itself and leaves the other margins of its row alone.
        ASSERT_TRUE(QXFun::ExecSql(t.Name(),
                                   "INSERT INTO SYS_PRINT_TABLE (PRINT_NAME, TOP_MARGIN, BUTTOM_MARGIN, LEFT_MARGIN, "
                                   "RIGHT_MARGIN) VALUES ('RepAwake', ?, ?, 5, 15)",
                                   {c.stored, c.stored}));
        const BandReport::Margins m = ReportMargins::Stored("RepAwake", design);
        EXPECT_EQ(m.top, c.applied) << c.stored.toString().toStdString();
        EXPECT_EQ(m.bottom, c.applied);
        EXPECT_EQ(m.left, 5);
        EXPECT_EQ(m.right, 15);
    }
    // A name without a row gets the design margins unchanged.
    EXPECT_EQ(ReportMargins::Stored("RepOther", design), design);
}

TEST(StoredMargins, ASecondSaveUpdatesTheOneRow) {
    TestDatabase t;
    ASSERT_TRUE(ReportMargins::Save("RepAwake", {12, 8, 5, 15}));
    ASSERT_TRUE(ReportMargins::Save("RepAwake", {3, 17, 6, 14}));
    ASSERT_TRUE(ReportMargins::Save("O'Brien", {4, 16, 4, 16}));  // a name is a value, never SQL
    EXPECT_EQ(QXFun::GetString(t.Name(), "SELECT COUNT(*) FROM SYS_PRINT_TABLE WHERE PRINT_NAME = 'RepAwake'"), "1");
    // The fallback passed is all zeros, so these numbers can only have come from the stored row.
    EXPECT_EQ(ReportMargins::Stored("RepAwake", {}), (BandReport::Margins{3, 17, 6, 14}));
    EXPECT_EQ(ReportMargins::Stored("O'Brien", {}), (BandReport::Margins{4, 16, 4, 16}));
}
