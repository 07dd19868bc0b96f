// The gift catalogue window: the stock value with every row read and
// saved, the name's uniqueness only when it changes, and its report
// "礼品资料报表" (33 gifts and the summary a page, the totals, the export's
// totals row).
#include "CareTestSupport.h"
#include "XlsxReadBack.h"

#include "care/GiftNameFormUnit.h"
#include "care/GiftNameReportUnit.h"
#include "core/QXExcelUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "platform/Money.h"
#include "platform/bandreport/Document.h"
#include "reports/fixed/PrevFormUnit.h"

#include <QAction>
#include <QTemporaryDir>

namespace {

// Fixture for the catalogue window. Rights are granted before a test opens the window. Exports go
// to a temporary folder, and the spreadsheet opener is replaced, so a test can look at the
// exported file instead of starting a program.
class GiftCatalogue : public CareTest {
protected:
    GiftCatalogue() {
        GrantProgram("基本数据录入编辑", "礼品资料录入编辑", "是是是是是是是");
        RunContext.TempFolder = out.path();
        // SetSpreadsheetOpener returns the opener it replaces, which is kept for the destructor to
        // put back. The lambda captures this fixture, so it must not stay installed once the
        // fixture is gone.
        previous = SetSpreadsheetOpener([this](const QString& path) {
            opened << path;
            return true;
        });
    }
    ~GiftCatalogue() override { SetSpreadsheetOpener(std::move(previous)); }
    void Gift(const QString& name, const QVariant& price, const QVariant& stock) {
        Exec("INSERT INTO QX_GIFT_NAME_TABLE (GIFT_NAME, GIFT_PRICE, GIFT_STORE_NUMBER) VALUES (?, ?, ?)",
             {name, price, stock});
    }
    // `n` gifts 礼品01.., price 1.5 and stock 1..n.
    void Gifts(int n) {
        // The number is padded to two digits, so the names sort as text in the same order as their
        // numbers, up to 99.
        for (int k = 1; k <= n; ++k) Gift(QString("礼品%1").arg(k, 2, 10, QChar('0')), 1.5, k);
    }
    void Open() {
        // The new window is created before reset destroys the previous one, so a test may call
        // this more than once.
        form.reset(TForm::Create<TGiftNameForm>());
        form->show();
    }
    // Finds the gift by name and returns the text of one of its columns. It reads through ValueAt
    // and makes no Locate call. A null value gives "".
    QString Shown(const QString& name, const char* column) {
        TQXQuery* q = form->Query;
        const int field = q->FieldByName(column)->Index();
        for (int row = 0; row < q->RecordCount(); ++row)
            if (q->ValueAt(row, q->FieldByName("GIFT_NAME")->Index()).toString() == name)
                return q->ValueAt(row, field).toString();
        // A missing gift fails the test here, because the "" returned below would otherwise pass
        // for an empty value.
        ADD_FAILURE() << "no " << name.toStdString();
        return {};
    }

    std::unique_ptr<TGiftNameForm> form;
    QTemporaryDir out;
    // The paths handed to the spreadsheet opener, in the order of the exports.
    QStringList opened;
    TSpreadsheetOpener previous;
};

}  // namespace

TEST_F(GiftCatalogue, TheStockValueComesWithEveryRowReadAndSaved) {
    Gift("台历", 12.5, 3);
    Gift("茶叶", QVariant(), 4);
    Gift("钢笔", 0.1, 3);
    Open();
    EXPECT_EQ(ColumnValues(form->Query, "GIFT_NAME"), (QStringList{"台历", "茶叶", "钢笔"}));
    // Both sides go through Money, so the amounts are compared and not their spelling: 12.5 x 3 =
    // 37.5. An empty price gives an empty value and not 0, and 0.1 x 3 must come out as exactly
    // 0.3.
    EXPECT_EQ(Money::FromText(Shown("台历", "GIFT_MONEY_STOREROOM")), Money::FromText("37.5"));
    EXPECT_EQ(Shown("茶叶", "GIFT_MONEY_STOREROOM"), "");
    EXPECT_EQ(Money::FromText(Shown("钢笔", "GIFT_MONEY_STOREROOM")), Money::FromText("0.3"));
    // A saved change shows its value at once.
    ASSERT_TRUE(form->Query->Locate({"GIFT_NAME"}, {"茶叶"}));
    form->button_edit->trigger();
    ASSERT_TRUE(form->Query->Editing());
    form->Query->FieldByName("GIFT_PRICE")->SetAsString("2.5");
    form->button_save->trigger();
    EXPECT_FALSE(form->Query->Editing()) << rec->Texts().join('|').toStdString();
    // 2.5 x 4 = 10, read from the same open query without loading the list again.
    EXPECT_EQ(Money::FromText(form->Query->FieldByName("GIFT_MONEY_STOREROOM")->AsString()), Money::FromText("10"));
    EXPECT_EQ(Get("SELECT GIFT_PRICE FROM QX_GIFT_NAME_TABLE WHERE GIFT_NAME = '茶叶'"), "2.5");
}

// The grid shows the columns in the order the statement returns them: the
// stock value beside the stock, as described.
TEST_F(GiftCatalogue, TheColumnsStandInTheirDescribedOrder) {
    Gift("台历", 12.5, 3);
    Open();
    EXPECT_EQ(ShownCaptions(form->DBGrid1), (QStringList{"礼品名称", "礼品单价", "库存数量", "价值金额", "备注",
                                                         "修改人员", "修改日期", "建档人员", "建档日期"}));
}

TEST_F(GiftCatalogue, ANameMustBeUniqueOnlyWhenItChanges) {
    Gift("台历", 12.5, 3);
    Gift("茶叶", 3, 4);
    Open();
    struct Case {
        const char* what;
        bool add;
        const char* current;
        const char* name;
        const char* price;
        const char* refusal;  // "" saves
    };
    // The cases share one window and one table, so their order counts. The first sets 台历 to 13,
    // the refused ones must leave no trace, and the fourth adds the third gift.
    const Case cases[] = {
        {"a price edit under the same name", false, "台历", "台历", "13", ""},
        {"a rename onto another gift", false, "台历", "茶叶", "13", "已有该名称的礼品,礼品名称重复"},
        {"a new gift under a taken name", true, "", "茶叶", "1", "已有该名称的礼品,礼品名称重复"},
        {"a new gift with a quote and a percent sign", true, "", "O'Brien 100%", "1", ""},
        {"a new gift without a price", true, "", "钢笔", "", "礼品单价必须有一个值"},
    };
    for (const Case& c : cases) {
        if (!c.add) {
            ASSERT_TRUE(form->Query->Locate({"GIFT_NAME"}, {QString(c.current)})) << c.what;
        }
        (c.add ? form->button_add : form->button_edit)->trigger();
        ASSERT_TRUE(form->Query->Editing()) << c.what;
        form->Query->FieldByName("GIFT_NAME")->SetAsString(c.name);
        form->Query->FieldByName("GIFT_PRICE")->SetAsString(c.price);
        // A new gift gets a stock, so that in the last case the price is the only one of these
        // three values left empty.
        if (c.add) form->Query->FieldByName("GIFT_STORE_NUMBER")->SetAsString("1");
        // Earlier messages are dropped, so the exact comparison below sees just those of this
        // save.
        rec->Clear();
        form->button_save->trigger();
        if (QString(c.refusal).isEmpty()) {
            EXPECT_FALSE(form->Query->Editing()) << c.what << ": " << rec->Texts().join('|').toStdString();
            EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_GIFT_NAME_TABLE WHERE GIFT_NAME = ?", {QString(c.name)}), "1")
                << c.what;
        } else {
            // A refused save leaves the record in editing. It has to be cancelled before the next
            // case can start its own edit.
            EXPECT_TRUE(form->Query->Editing()) << c.what;
            EXPECT_EQ(rec->Texts(), QStringList{c.refusal}) << c.what;
            form->button_cancel->trigger();
        }
    }
    EXPECT_EQ(Get("SELECT GIFT_PRICE FROM QX_GIFT_NAME_TABLE WHERE GIFT_NAME = '台历'"), "13");
    // Two gifts from the start and the one accepted addition.
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_GIFT_NAME_TABLE"), "3");
}

TEST_F(GiftCatalogue, ThirtyThreeGiftsAndTheSummaryFillAPage) {
    struct Case {
        int gifts;
        int pages;
        int lastRecords;
        int lastFillers;
        const char* stock;  // 1 + 2 + ... + n, as money text
    };
    // A page has 34 places, and the summary takes one. 33 gifts and the summary fill it. With 34
    // gifts the first page is full of records, so the second holds no record, 33 fillers and the
    // summary. The stocks add up to 33 x 34 / 2 = 561 and 34 x 35 / 2 = 595.
    const Case cases[] = {{33, 1, 33, 0, "561.00"}, {34, 2, 0, 33, "595.00"}};
    for (const Case& c : cases) {
        // Both cases run in one test, so the gifts of the previous one must go first.
        Exec("DELETE FROM QX_GIFT_NAME_TABLE");
        Gifts(c.gifts);
        Open();
        // The report is built straight from the window's query, so its pages can be counted
        // without showing a preview.
        auto prev = GiftNamePrevForm(nullptr, *form->Query);
        const BandReport::Document* d = prev->Document();
        ASSERT_EQ(d->PageCount(), c.pages) << c.gifts;
        if (c.pages == 2) {
            EXPECT_EQ(d->Pages()[0].records, 34);
        }
        EXPECT_EQ(d->Pages().back().records, c.lastRecords) << c.gifts;
        EXPECT_EQ(d->Pages().back().Fillers(), c.lastFillers) << c.gifts;
        EXPECT_TRUE(d->Pages().back().summary) << c.gifts;
        EXPECT_EQ(d->TotalText("stock"), c.stock) << c.gifts;
    }
}

TEST_F(GiftCatalogue, TheExportEndsWithTheTotalsRow) {
    Gift("台历", 12.5, 3);
    Gift("茶叶", QVariant(), 4);
    Open();
    // The answer to the preview is set up before F11 is sent, because the key is what brings the
    // preview up.
    WhenPreviewed([](TPrevForm* p) { p->btnExcel->trigger(); });
    KeyTo(form.get(), Qt::Key_F11);
    // An assertion and not an expectation, since opened[0] is read next.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(SheetName(opened[0]), "礼品资料报表");
    const auto cells = SheetCells(opened[0]);
    auto row = [&](int r) {
        QStringList out;
        for (QChar c : QString("ABCDE")) out << cells.value(QString(c) + QString::number(r)).value;
        return out;
    };
    // Row 1 holds the captions, rows 2 and 3 the gifts and row 4 the totals: stock 3 + 4 = 7 and
    // value 37.5, with no total under the price.
    EXPECT_EQ(row(1), (QStringList{"序号", "礼品名称", "库存数量", "礼品单价", "价值金额"}));
    EXPECT_EQ(row(2).mid(1, 2), (QStringList{"台历", "3"}));
    // The empty price adds nothing to the stock value's total.
    EXPECT_EQ(row(4).mid(1), (QStringList{"合计：", "7", "", "37.5"}));
}
