// The read-only sales list behind a group of the sales statistics: loaded
// from a bound statement (and again), its prompts on an empty list, the
// payments of a sale changing the list's amounts at once, the lines and
// documents opening without changes.
#include "SalesTestSupport.h"

#include "WindowTestSupport.h"
#include "framework/attachments/AttachmentFormsUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/search/SetStatusFormUnit.h"
#include "sales/SaleStatisticsUnit.h"
#include "sales/SelectClientSellMneyEditFormUnit.h"
#include "sales/SelectEndproductAdjunctFormUnit.h"
#include "sales/ShowClientEndproductFormUnit.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

using SaleStatistics::TGrouping;
using SaleStatistics::TSubject;

// Client K1 甲公司 with sales S1 (电视, net 300, 100 paid, payment P1
// verified and P2 of 50 not) and S2 (书); client K2 乙公司 with S3 (电视).
class SalesRowsList : public SalesTest {
protected:
    // S1's amounts agree from the start: net 300 less 100 paid leaves 200 owed. The sale dates run
    // S3 (05-01), S1 (05-02), S2 (05-03), so a list ordered by date differs from the order of
    // insertion, which the expected rows below rely on. The list window is created last and gets
    // no statement here; a test has to call Load before it reads any row.
    SalesRowsList() {
        RunContext.UserId = "0001";
        GrantProgramRights(t.Name(), "客户服务管理", "客户付款资料管理", "是是是是是是是");
        Exec(
            "INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME) VALUES "
            "('K1', 'G001', '0001', '甲公司'), ('K2', 'G001', '0002', '乙公司')");
        AddSale("S1", {{"STATUS", "已审核"},
                       {"SELL_DATE", "2026-05-02"},
                       {"ENDPRODUCT_TYPE_ID", "T01"},
                       {"ENDPRODUCT_NAME", "电视"},
                       {"ENDPRODUCT_REAL_MONEY", 300},
                       {"ENDPRODUCT_PAY_MONEY", 100},
                       {"ENDPRODUCT_OWE_MONEY", 200},
                       {"ENDPRODUCT_COST_PRICE", 80}});
        AddSale("S2", {{"STATUS", "未审核"},
                       {"SELL_DATE", "2026-05-03"},
                       {"ENDPRODUCT_TYPE_ID", "T01"},
                       {"ENDPRODUCT_NAME", "书"},
                       {"ENDPRODUCT_REAL_MONEY", 30}});
        AddSale("S3", {{"STATUS", "未审核"},
                       {"SELL_DATE", "2026-05-01"},
                       {"ENDPRODUCT_TYPE_ID", "T01"},
                       {"ENDPRODUCT_NAME", "电视"},
                       {"ENDPRODUCT_REAL_MONEY", 90}});
        // S3 moves to K2, so the group of client 0001 holds S1 and S2 while the product group 电视
        // takes one sale from each client. The two groupings therefore overlap in S1 alone.
        Exec("UPDATE QX_CLIENT_BUY_TABLE SET CLIENT_RECORD_ID = 'K2' WHERE SELL_RECORD_ID = 'S3'");
        // P1 is the 100 that S1 already counts as paid. P2 adds nothing while it is 未审核; verifying
        // it must bring the paid amount to 100 + 50 = 150 and the owed amount to 300 - 150 = 150.
        Exec(
            "INSERT INTO QX_CLIENT_PAY_MONEY_TABLE (SELL_RECORD_ID, PAY_RECORD_ID, CLIENT_RECORD_ID, PAY_MONEY_DATE, "
            "PAY_MONEY_NUMBER, STATUS) VALUES ('S1', 'P1', 'K1', '2026-05-03', 100, '已审核'), "
            "('S1', 'P2', 'K1', '2026-05-04', 50, '未审核')");
        list.reset(TForm::Create<TShowClientEndproductForm>());
    }
    // The heading and the statement come from the same grouping and keys, and both are set before
    // LoadSales runs. A second call works on the same window, so whatever the first load left
    // behind would show up in the rows or the heading.
    void Load(TGrouping grouping, const QVariantList& keys) {
        list->Heading = SaleStatistics::DrillHeader(TSubject::Sales, grouping, keys);
        list->Select = SaleStatistics::DrillStatement(TSubject::Sales, grouping, {}, {}, keys);
        list->LoadSales();
    }
    std::unique_ptr<TShowClientEndproductForm> list;
};

}  // namespace

TEST_F(SalesRowsList, LoadingAgainReplacesTheRowsAndTheHeading) {
    EXPECT_EQ(list->windowTitle(), "产品销售明细窗口");
    EXPECT_EQ(list->size(), QSize(790, 450));
    Load(TGrouping::First, {"电视"});
    EXPECT_EQ(list->Label_Heading->text(), "产品名称:电视");
    // S3 comes first because it was sold on 05-01, a day before S1, although it was inserted last.
    EXPECT_EQ(ColumnValues(list->Query, "SELL_RECORD_ID"), (QStringList{"S3", "S1"}));
    EXPECT_EQ(ColumnValues(list->Query, "ENDPRODUCT_TYPE_NAME"), (QStringList{"电脑", "电脑"}));
    Load(TGrouping::Client, {"0001", "甲公司"});
    EXPECT_EQ(list->Label_Heading->text(), "客户编号:0001  客户名称:甲公司");
    // S3 has gone with the first group and S2 has come in, so the rows were replaced and not
    // appended.
    EXPECT_EQ(ColumnValues(list->Query, "SELL_RECORD_ID"), (QStringList{"S1", "S2"}));
    // Neither cost nor profit shows; nothing changes a sale.
    const QStringList shown = ShownCaptions(list->DBGrid);
    EXPECT_EQ(shown.mid(0, 4), (QStringList{"状态", "销售日期", "产品类别", "产品名称"}));
    for (const char* hidden : {"成本价格", "成本金额", "销售利润", "记录编号"}) EXPECT_FALSE(shown.contains(hidden));
    // The window is not shown in this test, so isVisible would be false for any button.
    // isVisibleTo asks whether the button would appear once the list itself is shown, which does
    // tell a hidden button from the others.
    for (QPushButton* b : {list->button_add, list->button_edit, list->button_delete, list->button_find,
                           list->Button_Print, list->button_save})
        EXPECT_FALSE(b->isVisibleTo(list.get())) << b->objectName().toStdString();
    EXPECT_EQ(list->DBGrid->LayoutTable, "SYS_SHOW_CLIENT_ENDPRODUCT_TABLE");
}

TEST_F(SalesRowsList, AnEmptyListPromptsOrDoesNothing) {
    Load(TGrouping::First, {"没有的产品"});
    ASSERT_TRUE(list->Query->IsEmpty());
    // ModalOf gives an empty name when a click opens no window. Five clicks leave three prompts in
    // the recorder, so some of these buttons do nothing at all on an empty list, and the texts
    // stand in the order of the clicks.
    for (QPushButton* b :
         {list->SpeedButton3, list->SpeedButton2, list->SpeedButton4, list->SpeedButton1, list->SpeedButton6})
        EXPECT_EQ(ModalOf(b), "") << b->text().toStdString();
    EXPECT_EQ(rec->Texts(), (QStringList{"没有客户购买的产品记录，不能有产品销售收款记录",
                                         "没有客户购买产品记录,不能有相关电子文档", "没有客户购买的产品记录"}));
}

// The payments window keeps its add button; verifying P2 there writes the
// sale's amounts, and the list shows them at once; afterwards the list
// writes the paid and owed amounts only, as before.
TEST_F(SalesRowsList, AVerifiedPaymentChangesThePaidAndOwedAmountsAtOnce) {
    Load(TGrouping::First, {"电视"});
    // The group opens on S3, the earlier sale, but the seeded payments belong to S1, so the row
    // has to be chosen before the button is clicked.
    ASSERT_TRUE(list->Query->Locate({"SELL_RECORD_ID"}, {"S1"}));
    bool up = false;
    // The callback is set before the click, since a modal window holds the click until it closes.
    // Inside it a second callback is set for the status window that F3 brings up over the
    // payments.
    WhenModalUp([&](QWidget* w) {
        auto* p = qobject_cast<TSelectClientSellMneyEditForm*>(w);
        ASSERT_TRUE(p) << w->metaObject()->className();
        up = true;
        EXPECT_TRUE(p->button_add->isVisibleTo(p));
        EXPECT_EQ(p->Label_ClientName->text(), "甲公司");
        ASSERT_TRUE(p->Query->Locate({"PAY_RECORD_ID"}, {"P2"}));
        WhenModalUp([](QWidget* s) {
            auto* status = qobject_cast<TSetStatusForm*>(s);
            ASSERT_TRUE(status);
            status->Button_ok->click();
        });
        KeyTo(p, Qt::Key_F3);
        // Read while the payments window is still open: the list's current row already carries 100
        // + 50 = 150 paid and 300 - 150 = 150 owed, without a new load.
        EXPECT_EQ(list->Query->FieldByName("ENDPRODUCT_PAY_MONEY")->AsString(), "150");
        EXPECT_EQ(list->Query->FieldByName("ENDPRODUCT_OWE_MONEY")->AsString(), "150");
    });
    list->SpeedButton2->click();
    // Without this flag the test could pass with no payments window at all, as the expectations
    // inside the callback would not have run.
    EXPECT_TRUE(up);
    // Column reads the stored sale, whereas the checks inside the callback read the list's own
    // row; both have to show the new amount.
    EXPECT_EQ(Column("S1", "ENDPRODUCT_PAY_MONEY"), "150");
    EXPECT_EQ(list->Query->UpdateObject(), list->UpMoney);
    EXPECT_TRUE(list->SpeedButton2->isEnabled());
    // The cost price is not among the shown columns, so a write that covered more than the two
    // amounts could damage it unnoticed. It must keep the seeded 80.
    EXPECT_EQ(Column("S1", "ENDPRODUCT_COST_PRICE"), "80");
}

TEST_F(SalesRowsList, TheLinesAndDocumentsOpenWithoutChanges) {
    Load(TGrouping::Client, {"0001", "甲公司"});
    TAttachmentHandOver handOver;
    // No row is located first: the client's sales are S1 and S2 by date, so the list stands on S1,
    // and S1 is the owner expected in both windows.
    EXPECT_EQ(ModalOf(list->SpeedButton4,
                      [&](QWidget* w) {
                          if (auto* l = qobject_cast<TSelectAttachmentForm*>(w)) handOver = l->HandOver;
                      }),
              "TSelectClientEndproductFileForm");
    EXPECT_EQ(handOver.OwnerId, "S1");
    EXPECT_FALSE(handOver.MayChange);
    // Starts as true, the opposite of what is expected, so the check below fails if the callback
    // does not reach the lines window. The empty sale identifier works in the same way.
    bool addable = true;
    QString sale;
    EXPECT_EQ(ModalOf(list->SpeedButton3,
                      [&](QWidget* w) {
                          auto* lines = qobject_cast<TSelectEndproductAdjunctForm*>(w);
                          if (!lines) return;
                          sale = lines->SaleRecordId;
                          addable = lines->button_add->isEnabled();
                      }),
              "TSelectEndproductAdjunctForm");
    EXPECT_EQ(sale, "S1");
    EXPECT_FALSE(addable);
    EXPECT_EQ(ModalOf(list->SpeedButton1), "TShowClientForm");
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
}
