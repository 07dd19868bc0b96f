/*
 * Checks the printed user list: how it fills pages, what its bands say, which fonts it takes and
 * what its spreadsheet export holds. The fixture fixes the clock, sends exports to a temporary
 * folder and replaces the spreadsheet opener with one that records the path, so a test can read
 * the written file back. Users are added before the dataset is opened, and the preview is then
 * built from that open dataset.
 */
#include "TestSupport.h"
#include "UsersFixture.h"
#include "XlsxReadBack.h"

#include "core/QXExcelUnit.h"
#include "core/RunContext.h"
#include "reports/fixed/PrevFormUnit.h"
#include "shell/RepUserUnit.h"

#include <QAction>
#include <QStatusBar>
#include <gtest/gtest.h>

namespace {

class RepUser : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock([] { return QDateTime(QDate(2026, 11, 2), QTime(9, 30)); });
        RunContext.TempFolder = out.path();
        // The replacement captures this, so TearDown has to put the previous opener back before
        // the fixture is destroyed.
        previous = SetSpreadsheetOpener([this](const QString& path) {
            opened << path;
            return true;
        });
        users.SetDatabaseName(t.Name());
        users.SetSQLText(QStringLiteral("SELECT * FROM SYS_USER_TABLE ORDER BY USE_ID"));
    }
    void TearDown() override { SetSpreadsheetOpener(std::move(previous)); }

    static QStringList Texts(const BandReport::PageContent& c, BandReport::BandKind band) {
        QStringList l;
        for (const BandReport::TextItem& t : c.texts)
            if (t.band == band) l << t.text;
        return l;
    }

    TestDatabase t;
    ScopedRecorder rec;
    QTemporaryDir out;
    QStringList opened;
    TSpreadsheetOpener previous;
    db::DataSet users;
};

}  // namespace

TEST_F(RepUser, FortyUsersFillTwoPagesOfThirtyEightRows) {
    AddFixtureUsers(t.Name(), 40);
    users.Open();
    // Leaves the first record on purpose: the RecNo check below then shows that reading all rows
    // for the report does not move the caller's position.
    users.Next();  // the user stands on the second row
    auto form = RepUserPrevForm(nullptr, users);
    EXPECT_EQ(users.RecNo(), 2);

    const BandReport::Document* d = form->Document();
    ASSERT_TRUE(d);
    ASSERT_EQ(d->PageCount(), 2);
    // 40 users at 38 rows a page: the first page is full, the second has 40 - 38 = 2 records and
    // 38 - 2 = 36 fillers.
    EXPECT_EQ(d->Pages()[0].records, 38);
    EXPECT_EQ(d->Pages()[0].Fillers(), 0);
    EXPECT_EQ(d->Pages()[1].records, 2);
    EXPECT_EQ(d->Pages()[1].Fillers(), 36);
    EXPECT_EQ(form->sbarPrint->currentMessage(), "总共2页,第1页");

    const BandReport::PageContent last = d->Content(1);
    EXPECT_EQ(Texts(last, BandReport::BandKind::PageHeader), QStringList{"用户列表"});
    EXPECT_EQ(Texts(last, BandReport::BandKind::ColumnHeader),
              (QStringList{"用户编号", "用户姓名", "用户状态", "备注", "注册日期"}));
    EXPECT_EQ(Texts(last, BandReport::BandKind::PageFooter), (QStringList{"共:2页", "第:2页", "打印日期:2026-11-02"}));
    // The two last users, no serial column; the fillers print nothing.
    EXPECT_EQ(Texts(last, BandReport::BandKind::Detail),
              (QStringList{"0039", "用户39号", "有效", "财务部收款", "2026-09-22", "0040", "用户40号", "有效", "",
                           "2026-09-21"}));

    // The export is the users dataset with the serial column.
    form->btnExcel->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(SheetName(opened[0]), "用户列表");
    const auto cells = SheetCells(opened[0]);
    EXPECT_EQ(cells.value("A1").value, "序号");
    // The sheet heads this column 建档日期 where the printed band says 注册日期, so the two headings must
    // not be merged.
    EXPECT_EQ(cells.value("F1").value, "建档日期");
    EXPECT_EQ(cells.value("A2").value, "1");
    // Headings take row 1, so the 40th user stands on row 41.
    EXPECT_EQ(cells.value("A41").value, "40");
    EXPECT_EQ(cells.value("F41").value, "2026-09-21");
    EXPECT_EQ(cells.value("C41").value, "用户40号");
    EXPECT_TRUE(rec->entries.isEmpty());
}

TEST_F(RepUser, TraditionalChineseTakesItsFontAndSize) {
    const BandReport::Report gb = RepUserLayout("GB");
    const BandReport::Report big5 = RepUserLayout("BIG5");
    EXPECT_EQ(gb.fontFamilies.value(0), "宋体");
    EXPECT_EQ(big5.fontFamilies.value(0), "新細明體");
    EXPECT_EQ(gb.detail.cells[0].fontSize, 10);
    EXPECT_EQ(big5.detail.cells[0].fontSize, 11);
    EXPECT_EQ(big5.pageHeader->cells[0].fontSize, 16);
}

TEST_F(RepUser, ADatasetWithoutAPrintedFieldIsRefusedBeforeAnyWindow) {
    AddFixtureUsers(t.Name(), 3);
    // Leaves out the status, note and date fields that the layout prints.
    users.SetSQLText(QStringLiteral("SELECT USE_ID, USE_NAME FROM SYS_USER_TABLE"));
    users.Open();
    EXPECT_THROW(RepUserPrevForm(nullptr, users), EDatabaseError);
}
