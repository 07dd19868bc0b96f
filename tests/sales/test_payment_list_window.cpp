// The payments list window and its pop-up editor, driven as a user does:
// the opening search (cancelled, all data), the sort question, the region
// tree, the client captions, verification through the one recompute, the
// empty list's prompts, printing through the template chooser, and the
// pop-up's status strip.
#include "SalesTestSupport.h"

#include "ChooserPreview.h"
#include "PrintChooserRecorder.h"
#include "WindowTestSupport.h"
#include "clients/ClientFieldsUnit.h"
#include "framework/attachments/AttachmentFormsUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/forms/LaunchTableUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/search/QXFindFormUnit.h"
#include "framework/search/SetStatusFormUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "sales/ClientSellPayMoneyFormUnit.h"
#include "sales/PaymentEntryUnit.h"
#include "sales/SaleDocumentsUnit.h"
#include "sales/SelectClientMneyShowEditFormUnit.h"
#include "sales/ShowClientEndproductNameFormUnit.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Regions 华东 (R1) over 上海 (R11), and 华北 (R2). 甲公司 (K1, in R11) has
// the verified sale S1 of 1000 with the verified payment P2 of 200 and the
// unverified P1 of 300; 乙公司 (K2, in R2) has the verified sale S2 of 500
// with the unverified P3 of 200.
class PaymentListWindow : public SalesTest {
protected:
    // Seeds state the amount checks depend on: the sale and client totals are typed in by hand and
    // must agree with the verified payments. S1 has 200 paid of 1000 because only P2 is verified,
    // leaving 800 owed; K1 carries the same figures. Changing a payment's amount or status here
    // means changing both rows.
    PaymentListWindow() {
        RunContext.UserId = QStringLiteral("0001");
        RunContext.DateDescending = true;
        Grant("客户付款资料管理", "是是是是是是是");
        Exec("INSERT INTO QX_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, ORDER_ID) VALUES "
             "('R1', 'G001', '华东', 1), ('R11', 'R1', '上海', 1), ('R2', 'G001', '华北', 2)");
        Exec("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME, "
             "CLIENT_REAL_MONEY, CLIENT_PAY_MONEY, CLIENT_OWE_MONEY) VALUES "
             "('K1', 'R11', 'A001', '甲公司', 1000, 200, 800), ('K2', 'R2', 'A002', '乙公司', 500, 0, 500)");
        AddSale("S1", {{"STATUS", "已审核"}, {"ENDPRODUCT_NAME", "笔记本"}, {"ENDPRODUCT_REAL_MONEY", 1000},
                       {"ENDPRODUCT_PAY_MONEY", 200}, {"ENDPRODUCT_OWE_MONEY", 800}});
        AddSale("S2", {{"STATUS", "已审核"}, {"ENDPRODUCT_NAME", "台式机"}, {"ENDPRODUCT_REAL_MONEY", 500},
                       {"ENDPRODUCT_PAY_MONEY", 0.0}, {"ENDPRODUCT_OWE_MONEY", 500}});
        // Moves S2 to the second client after the sale row exists, so that each client has one
        // sale of their own. A recompute that touched the wrong client would then show up in the
        // amounts.
        Exec("UPDATE QX_CLIENT_BUY_TABLE SET CLIENT_RECORD_ID = 'K2' WHERE SELL_RECORD_ID = 'S2'");
        // P2 and P3 share both date and amount on purpose, so only the bill numbers B2 and B3 can
        // decide their order. P1 differs in both, with the earlier date and the larger amount.
        AddPayment("P1", "S1", "K1", "2026-01-05", 300, "B1", "未审核");
        AddPayment("P2", "S1", "K1", "2026-02-01", 200, "B2", "已审核");
        AddPayment("P3", "S2", "K2", "2026-02-01", 200, "B3", "未审核");
    }
    // RunContext is not part of the fixture, so the descending date order set in the constructor
    // would carry over into later tests if it were not put back here.
    ~PaymentListWindow() override { RunContext.DateDescending = false; }

    // Writes the payment row alone. No sale or client amount is recomputed, even for a row
    // inserted as verified, so the caller must keep the stored totals in step when a test depends
    // on them.
    void AddPayment(const char* id, const char* sale, const char* client, const char* date, double amount,
                    const char* bill, const char* status) {
        Exec("INSERT INTO QX_CLIENT_PAY_MONEY_TABLE (PAY_RECORD_ID, SELL_RECORD_ID, CLIENT_RECORD_ID, "
             "PAY_MONEY_DATE, PAY_MONEY_NUMBER, PAY_MONEY_ID, STATUS) VALUES (?, ?, ?, ?, ?, ?, ?)",
             {id, sale, client, date, amount, bill, QString::fromUtf8(status)});
    }
    TQXFindForm* Find() { return form->FindFormDialog->Window(); }
    enum TSearch { Cancel, AllData };
    // The window as the main window opens it: the search answered, then the
    // sort question (when one comes) with `sort` (0 closes it).
    void Open(TSearch search, int sort = 1, TOffered* seen = nullptr) {
        // The old window is destroyed before the new one is created. A single reset with the new
        // pointer would create first and delete second, leaving two payment windows alive together
        // in the tests that open more than once.
        form.reset();
        form.reset(TForm::Create<TClientSellPayMoneyForm>());
        // The answers have to be queued before the window is shown, because the opening search
        // then waits for input and nothing after it would run to supply any.
        Answer(search, sort, seen);
        form->show();
    }
    // Arms the replies and returns at once; nothing is clicked until an event loop runs. The
    // caller must therefore trigger the search next, and whatever `seen` points to must live until
    // the sort question has been answered.
    void Answer(TSearch search, int sort, TOffered* seen = nullptr) {
        // The sort answer is armed only when all data is asked for, since a cancelled search leads
        // to no sort question that could use it up.
        if (search == AllData) AnswerChoice(sort, seen);
        // The zero timer fires inside the search window's own event loop. It captures `search` by
        // value because Answer has returned by then, and it waits for the window to be exposed so
        // that the click reaches a window that is really up.
        QTimer::singleShot(0, [this, search] {
            (void)QTest::qWaitForWindowExposed(Find());
            (search == AllData ? Find()->AllDataButton : Find()->CloseButton)->click();
        });
    }
    // Repeats a search in the window that is already open, where Open would make a new one. The
    // tree selection and the sort state of the current window therefore stay in play.
    void Search(int sort) {
        Answer(AllData, sort);
        form->button_findClick();
    }
    // Gives the payment ids in dataset order, so one comparison checks both which rows were listed
    // and how they were sorted.
    QStringList Ids() { return ColumnValues(form->Query, "PAY_RECORD_ID"); }
    // The hook belongs to the current window, so this must be called after Open, and it answers
    // every later status dialog the same way until it is replaced. The timer is tied to the
    // dialog, so it cannot fire once the dialog is gone.
    void AnswerStatus(const QString& status) {
        form->OnStatusDialog = [status](TSetStatusForm* d) {
            QTimer::singleShot(0, d, [d, status] {
                d->QXComboBox1->setCurrentIndex(d->QXComboBox1->findText(status));
                d->Button_ok->click();
            });
        };
    }
    QString Stored(const QString& sql) { return Get(sql); }
    // Puts all stored totals in one string: paid/owed for each sale, a bar, then net/paid/owed for
    // each client, both sorted by id. The fixture's start reads "200.0/800.0 0.0/500.0 |
    // 1000.0/200.0/800.0 500.0/0.0/500.0". The inner selects do the sorting before the values are
    // joined.
    QString Amounts() {
        return Get("SELECT group_concat(v, ' ') FROM (SELECT ENDPRODUCT_PAY_MONEY || '/' || ENDPRODUCT_OWE_MONEY AS v "
                   "FROM QX_CLIENT_BUY_TABLE ORDER BY SELL_RECORD_ID)") +
               " | " +
               Get("SELECT group_concat(v, ' ') FROM (SELECT CLIENT_REAL_MONEY || '/' || CLIENT_PAY_MONEY || '/' || "
                   "CLIENT_OWE_MONEY AS v FROM QX_CLIENT_TABLE ORDER BY CLIENT_RECORD_ID)");
    }

    // Null until Open is called. As a member of the derived fixture it is destroyed before the
    // SalesTest base, so the window goes while the base's state still exists.
    std::unique_ptr<TClientSellPayMoneyForm> form;
};

}  // namespace

TEST_F(PaymentListWindow, ACancelledOpeningSearchShowsNothingUntilASearchAsksTheSort) {
    Open(Cancel);
    EXPECT_EQ(form->windowTitle(), "客户付款资料管理窗口");
    EXPECT_EQ(form->Label_Condition->text(), "查找条件：不显示资料");
    EXPECT_EQ(form->ListState().SortText, " ORDER BY A.PAY_MONEY_DATE");
    // Cancelling does not leave the query closed: it is open with no rows, which lets the grid
    // show its columns and lets a later search refill it.
    EXPECT_TRUE(form->Query->Active());
    EXPECT_TRUE(Ids().isEmpty());
    EXPECT_FALSE(form->button_add->isVisible());
    EXPECT_EQ(ShownCaptions(form->DBGrid1),
              (QStringList{"状态", "付款日期", "客户编号", "客户名称", "付款方式", "帐款名称", "付款金额", "票据编号",
                           "收款人员", "备注", "审核人员", "审核日期", "建档人员", "建档日期", "修改人员", "修改日期"}));
    // By amount with dates descending: then the newest date, then the
    // highest bill number.
    TOffered seen;
    Answer(AllData, 3, &seen);
    form->button_findClick();
    EXPECT_EQ(seen.caption, "排序方式选择");
    EXPECT_EQ(seen.items, (QStringList{"按付款日期排序", "按票据编号排序", "按付款金额排序", "按经办人员排序"}));
    // Amounts ascend, so the two payments of 200 come before P1 with 300. P3 and P2 also share the
    // date 2026-02-01, and the higher bill number puts B3 before B2.
    EXPECT_EQ(Ids(), (QStringList{"P3", "P2", "P1"}));
    EXPECT_EQ(form->Label_Condition->text(), "查找条件：");
    // A cancelled sort question: ascending by date, amount, bill number.
    Search(0);
    // P1 has the earliest date. P2 and P3 tie on date and amount, so bill number B2 now comes
    // before B3, the reverse of the descending case above.
    EXPECT_EQ(Ids(), (QStringList{"P1", "P2", "P3"}));
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
}

TEST_F(PaymentListWindow, ANodeListsItsSubtreeAndASearchCoversEveryRegionUntilTheNodeChanges) {
    Open(AllData, 1);
    EXPECT_EQ(Ids(), (QStringList{"P3", "P2", "P1"}));
    FindNode(form->QXTreeView, "G001")->setExpanded(true);
    SelectNode(form->QXTreeView, "R1");
    // No client sits directly in R1. Both rows belong to K1 in R11 beneath it, so they appear only
    // if the filter takes in the whole subtree.
    EXPECT_EQ(Ids(), (QStringList{"P2", "P1"}));
    SelectNode(form->QXTreeView, "R2");
    EXPECT_EQ(Ids(), (QStringList{"P3"}));
    // The search runs while R2 is still selected, yet it lists the payments of both clients.
    // Selecting a node afterwards narrows the list again, as the R11 step shows.
    Search(1);
    EXPECT_EQ(Ids(), (QStringList{"P3", "P2", "P1"}));
    FindNode(form->QXTreeView, "R1")->setExpanded(true);
    SelectNode(form->QXTreeView, "R11");
    EXPECT_EQ(Ids(), (QStringList{"P2", "P1"}));
    SelectNode(form->QXTreeView, "G001");
    EXPECT_EQ(Ids(), (QStringList{"P3", "P2", "P1"}));
}

TEST_F(PaymentListWindow, ClientColumnsTakeTheConfiguredCaptionsOrTheBuiltInOnes) {
    // Reads the descriptions through `form` at each call, so the same lambda serves the second
    // window after Open has replaced the first. Each entry is joined as field=caption to check
    // both together.
    auto names = [this] {
        QStringList out;
        for (const TFieldsData& d : form->Descriptions()) out << d.FieldName + "=" + d.DisplayName;
        return out;
    };
    // No configuration: contact, phone and address described with their
    // built-in captions.
    Open(Cancel);
    EXPECT_TRUE(names().contains("CLIENT_ID=客户编号"));
    EXPECT_TRUE(names().contains("CLIENT_NAME=客户名称"));
    EXPECT_TRUE(names().contains("CLIENT_RELATION_NAME=联系人员"));
    EXPECT_TRUE(names().contains("CLIENT_PHONE=联系电话"));
    EXPECT_TRUE(names().contains("CLIENT_ADD=客户地址"));
    // A configuration naming neither contact nor address.
    Exec("INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_ORDER) VALUES "
         "('CLIENT_ID', '会员号', 1), ('CLIENT_NAME', '会员', 2), ('CLIENT_PHONE', '手机', 3)");
    // Opens a new window so that it is built with the configuration rows already stored; the first
    // one was created before they existed.
    Open(AllData, 1);
    EXPECT_TRUE(names().contains("CLIENT_ID=会员号"));
    EXPECT_TRUE(names().contains("CLIENT_PHONE=手机"));
    // Only the start of each entry is compared, so a field left out of the configuration is caught
    // whatever caption it might carry.
    for (const QString& n : names()) {
        EXPECT_FALSE(n.startsWith("CLIENT_RELATION_NAME")) << n.toStdString();
        EXPECT_FALSE(n.startsWith("CLIENT_ADD")) << n.toStdString();
    }
    // Skips the status and date columns; the next two are the client's number and name, which must
    // carry the configured captions in the grid as well as in the descriptions.
    EXPECT_EQ(ShownCaptions(form->DBGrid1).mid(2, 2), (QStringList{"会员号", "会员"}));
    EXPECT_EQ(Ids(), (QStringList{"P3", "P2", "P1"}));
}

TEST_F(PaymentListWindow, VerifyingStoresTheSalesAndTheClientsAmountsByStatement) {
    Open(AllData, 1);
    ASSERT_TRUE(form->Query->Locate({"PAY_RECORD_ID"}, {"P1"}));
    AnswerStatus("已审核");
    form->button_check->trigger();
    EXPECT_EQ(form->Query->FieldByName("STATUS")->AsString(), "已审核");
    EXPECT_EQ(form->Query->FieldByName("VERIFY_NAME")->AsString(), "张三");
    EXPECT_EQ(form->Query->UpdateObject(), form->UpdateSQL1);
    // P1's 300 joins P2's 200, so S1 has 500 paid and 1000 - 500 = 500 owed, and K1 gets the same
    // figures. S2 and K2 keep theirs, as P3 is still unverified.
    EXPECT_EQ(Amounts(), "500.0/500.0 0.0/500.0 | 1000.0/500.0/500.0 500.0/0.0/500.0");
    // Back to unverified: the amounts as before.
    AnswerStatus("未审核");
    form->button_check->trigger();
    EXPECT_EQ(Amounts(), "200.0/800.0 0.0/500.0 | 1000.0/200.0/800.0 500.0/0.0/500.0");
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
}

// Old-data deletion keeps the payments of a deleted sale.
TEST_F(PaymentListWindow, VerifyingAPaymentWhoseSaleIsGoneChangesNothing) {
    // No sale S9 exists, while client K2 does, so the step that updates the sale's amounts is the
    // one that finds no row to change.
    AddPayment("P4", "S9", "K2", "2026-03-01", 50, "B4", "未审核");
    const QString before = Amounts();
    Open(AllData, 1);
    ASSERT_TRUE(form->Query->Locate({"PAY_RECORD_ID"}, {"P4"}));
    AnswerStatus("已审核");
    form->button_check->trigger();
    EXPECT_EQ(rec->Texts(), QStringList{"修改客户购买产品资料里的付款数据发生错误"});
    // Checks the row in the open dataset as well as the table: the list must not go on showing a
    // status that was never stored.
    EXPECT_EQ(form->Query->FieldByName("STATUS")->AsString(), "未审核");
    // In SQL, joining text with NULL gives NULL, so coalesce is needed to see an absent verifier
    // as an empty string. The expected "未审核|" means that neither the status nor a verifier's name
    // was kept.
    EXPECT_EQ(Get("SELECT STATUS || '|' || coalesce(VERIFY_NAME, '') FROM QX_CLIENT_PAY_MONEY_TABLE WHERE PAY_RECORD_ID = 'P4'"),
              "未审核|");
    EXPECT_EQ(Amounts(), before);
}

TEST_F(PaymentListWindow, AnEmptyListPromptsOnTheRelatedButtonsAndStillPrints) {
    ScopedPrintChooserRecorder chooser;
    Open(Cancel);
    ASSERT_TRUE(Ids().isEmpty());
    // The last button may be disabled, and a disabled button raises no prompt, so the loop clicks
    // only enabled ones. The expected list below gains its fourth text under the same condition.
    for (QPushButton* b : {form->SpeedButton1, form->SpeedButton2, form->SpeedButton3, form->SpeedButton4})
        if (b->isEnabled()) b->click();
    form->DBGrid1DblClick();
    form->button_edit->trigger();
    AnswerStatus("已审核");
    form->button_check->trigger();
    QStringList expected{"没有客户付款记录", "没有客户付款记录,不能有相关电子文档", "没有产品销售收款记录"};
    if (form->SpeedButton4->isEnabled()) expected << "没有客户付款记录";
    EXPECT_EQ(rec->Texts(), expected);
    form->button_print->trigger();
    ASSERT_EQ(chooser.requests.size(), 1);
    const TPrintTableRequest& r = chooser.requests[0];
    EXPECT_EQ(r.PrintIndex, "ClientSellPayMoneyForm");
    EXPECT_EQ(r.NewTemplateCaption, "设置产品销售收款资料报表(报表模版)");
    EXPECT_EQ(r.ExcelReportName, "产品销售收款资料报表");
    EXPECT_TRUE(r.ExcelEnabled);
    EXPECT_EQ(r.DataSetNamed("ClientSellPayMoneyForm.Query"), form->Query);
    // This has to be an ASSERT because the next lines index element 10; with a shorter list the
    // test stops here instead of reading past the end.
    ASSERT_GE(r.ExcelColumns.size(), 11);
    EXPECT_EQ(r.ExcelColumns[10].FieldName, "PAY_MONEY_NUMBER");
    EXPECT_EQ(r.ExcelColumns[10].Title, "付款金额");
    // Printing must leave the dataset connected to its controls, otherwise the grid would stop
    // following the query after the chooser closes.
    EXPECT_FALSE(form->Query->ControlsDisabled());
}

TEST_F(PaymentListWindow, TheDocumentsOfTheSaleCarryTheListsEditRight) {
    struct Case {
        const char* rights;
        bool change;
    } const cases[] = {{"是是是是是是是", true}, {"是否是是是是是", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rights);
        Grant("客户付款资料管理", QString::fromUtf8(c.rights));
        Open(AllData, 1);
        ASSERT_TRUE(form->Query->Locate({"PAY_RECORD_ID"}, {"P1"}));
        bool shown = false;
        WhenModalUp([&](QWidget* w) {
            auto* files = qobject_cast<TSelectClientEndproductFileForm*>(w);
            ASSERT_TRUE(files);
            // Set only after the cast succeeded. An ASSERT inside the lambda leaves just the
            // lambda, so the check after the click is what proves that the documents window really
            // came up.
            shown = true;
            EXPECT_EQ(files->button_add->isEnabled(), c.change);
            EXPECT_FALSE(form->SpeedButton2->isEnabled());
        });
        form->SpeedButton2->click();
        EXPECT_TRUE(shown);
        EXPECT_TRUE(form->SpeedButton2->isEnabled());
    }
}

TEST_F(PaymentListWindow, ThePopUpCorrectsTheRowAndItsStripLeavesRedAfterAVerification) {
    Open(AllData, 1);
    ASSERT_TRUE(form->Query->Locate({"PAY_RECORD_ID"}, {"P1"}));
    bool shown = false;
    form->OnEditWindow = [&](TSelectClientMneyShowEditForm* editor) {
        // Fires inside the editor's event loop, once the window is up. `editor` is copied because
        // the hook's parameter is gone by then; the test's locals may be captured by reference
        // because the double click returns only after the editor closes.
        QTimer::singleShot(0, editor, [&, editor] {
            shown = true;
            EXPECT_EQ(editor->windowTitle(), "产品销售收款资料显示窗口");
            EXPECT_FALSE(form->button_edit->isEnabled());
            EXPECT_FALSE(editor->Button_add->isVisible());
            EXPECT_FALSE(editor->Button_Print->isVisible());
            EXPECT_FALSE(editor->button_Ok->isVisible());
            EXPECT_EQ(editor->Label_ClientId->text(), "A001");
            EXPECT_EQ(editor->Label_ClientName->text(), "甲公司");
            EXPECT_EQ(editor->Label_Status->text(), "未审核");
            EXPECT_EQ(editor->Label_Status->palette().color(QPalette::WindowText), QColor(Qt::red));
            // Editing: the ordinary description, verify off meanwhile.
            editor->button_edit->click();
            // The pop-up has no dataset of its own: its edit button puts the list's query into
            // editing. Moving or saving in the pop-up therefore moves and changes the list's
            // current row too.
            EXPECT_TRUE(form->Query->Editing());
            EXPECT_EQ(form->Query->UpdateObject(), form->UpdateSQL1);
            EXPECT_FALSE(editor->Button_Verify->isEnabled());
            Retype(editor->Entry->QXDBEdit2, "B9");
            editor->button_save->click();
            EXPECT_FALSE(form->Query->Editing());
            EXPECT_TRUE(editor->Button_Verify->isEnabled());
            AnswerStatus("已审核");
            editor->Button_Verify->click();
            EXPECT_EQ(editor->Label_Status->text(), "已审核");
            EXPECT_NE(editor->Label_Status->palette().color(QPalette::WindowText), QColor(Qt::red));
            // Moving on shows the next row's client.
            editor->button1_first->click();
            EXPECT_EQ(editor->Label_ClientName->text(), "乙公司");
            EXPECT_EQ(editor->Label_Status->text(), "未审核");
            editor->button_close->click();
        });
    };
    form->DBGrid1DblClick();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(form->button_edit->isEnabled());
    EXPECT_EQ(Get("SELECT PAY_MONEY_ID || '|' || STATUS || '|' || EDIT_NAME FROM QX_CLIENT_PAY_MONEY_TABLE "
                  "WHERE PAY_RECORD_ID = 'P1'"),
              "B9|已审核|张三");
    EXPECT_EQ(Amounts(), "500.0/500.0 0.0/500.0 | 1000.0/500.0/500.0 500.0/0.0/500.0");
    // The pop-up left the shared query on P3, so P1 has to be located again before its status is
    // read.
    ASSERT_TRUE(form->Query->Locate({"PAY_RECORD_ID"}, {"P1"}));
    EXPECT_EQ(form->Query->FieldByName("STATUS")->AsString(), "已审核");
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
}

TEST_F(PaymentListWindow, TheMainWindowOpensItFittedWithHelpContext19) {
    TLaunchTable table;
    RegisterPaymentWindows(table);
    ASSERT_TRUE(table.Has("ClientSellPayMoneyForm"));
    // The window is fitted inside the main window's client area: 900 x 600 gives 890 x 565, that
    // is 10 less in width and 35 less in height. Both values must be set before Open.
    RunContext.MainClientWidth = 900;
    RunContext.MainClientHeight = 600;
    Open(Cancel);
    EXPECT_EQ(form->size(), QSize(890, 565));
    form->FormActivate();
    EXPECT_EQ(RunContext.HelpContext, 19);
    // Put back because RunContext outlives this test. The checks in between are EXPECTs, so a
    // failed one still lets the reset run.
    RunContext.MainClientWidth = 0;
    RunContext.MainClientHeight = 0;
}

// The template the first-run set-up files for this window previews the
// listed payments, one numbered line each.
TEST_F(PaymentListWindow, TheInstalledTemplatePreviewsTheListedPayments) {
    RunContext.Company = QStringLiteral("示例公司");
    Exec("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_ID, PRINT_INDEX, PRINT_NAME, PRINT_TYPE) VALUES "
         "('200900000005', 'ClientSellPayMoneyForm', '产品销售收款资料报表', 'M')");
    // Builds a different collector name for each row from its payment id, so a printed line that
    // mixed fields of two payments would not match.
    Exec("UPDATE QX_CLIENT_PAY_MONEY_TABLE SET PAY_MODEL = '现金', PAY_EMPLOYEE_NAME = '李' || PAY_RECORD_ID");
    Open(AllData, 1);
    ASSERT_EQ(Ids(), (QStringList{"P3", "P2", "P1"}));
    const QList<QStringList> pages =
        PreviewThroughChooser(QStringLiteral("产品销售收款资料报表"), [this] { form->button_printClick(); });
    ASSERT_EQ(pages.size(), 1);
    // Three payments give seven lines: the title at 0, the column headings at 2 and the rows at 3
    // to 5. The page is joined into the failure message to show what was printed instead.
    ASSERT_EQ(pages[0].size(), 7) << pages[0].join('\n').toStdString();
    EXPECT_EQ(pages[0][0], "产品销售收款资料报表");
    EXPECT_EQ(pages[0][2], "序号|状态|付款日期|客户编号|客户名称|付款方式|付款金额|票据编号|收款人员");
    EXPECT_EQ(pages[0][3], "1|未审核|2026-02-01|A002|乙公司|现金|200|B3|李P3");
    EXPECT_EQ(pages[0][4], "2|已审核|2026-02-01|A001|甲公司|现金|200|B2|李P2");
    EXPECT_EQ(pages[0][5], "3|未审核|2026-01-05|A001|甲公司|现金|300|B1|李P1");
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
}

// The payment's sale, read-only: from the list with the list's rights (its
// edit right lets the sale's documents change), from the pop-up with every
// right off; the button is off while the view is open.
TEST_F(PaymentListWindow, TheSaleViewOpensWithTheListsRightsAndFromThePopUpWithNone) {
    // The third and last flags are off and the edit right is on. This mixed set equals neither
    // full rights nor none, so the comparison below can tell whether the list's own rights were
    // handed over.
    Grant("客户付款资料管理", "是是否是是是否");
    Open(AllData, 1);
    ASSERT_TRUE(form->Query->Locate({"PAY_RECORD_ID"}, {"P1"}));
    const TQXRights listRights = form->Rights;
    ASSERT_TRUE(listRights.Edit);
    int shown = 0;
    // Arms the checks for the next modal window only, so it is called before each click.
    // `expected` is captured by value because the later call passes a temporary that is gone
    // before the window opens.
    auto inspect = [&](const TQXRights& expected, QPushButton* caller) {
        WhenModalUp([&, expected, caller](QWidget* w) {
            auto* view = qobject_cast<TShowClientEndproductNameForm*>(w);
            ASSERT_TRUE(view) << w->metaObject()->className();
            ++shown;
            EXPECT_EQ(view->SellRecordId, "S1");
            EXPECT_EQ(view->Label_ClientName->text(), "甲公司");
            EXPECT_TRUE(view->Rights == expected);
            EXPECT_FALSE(view->Query->IsEmpty());
            EXPECT_FALSE(caller->isEnabled());
        });
    };
    inspect(listRights, form->SpeedButton1);
    form->SpeedButton1->click();
    EXPECT_TRUE(form->SpeedButton1->isEnabled());
    form->OnEditWindow = [&](TSelectClientMneyShowEditForm* editor) {
        QTimer::singleShot(0, editor, [&, editor] {
            ASSERT_TRUE(editor->Button_Sale->isEnabled());
            inspect(TQXRights{}, editor->Button_Sale);
            editor->Button_Sale->click();
            EXPECT_TRUE(editor->Button_Sale->isEnabled());
            // Not while the payment is being edited.
            editor->button_edit->click();
            EXPECT_FALSE(editor->Button_Sale->isEnabled());
            // Calls the handler directly, past the disabled button. It must open nothing while the
            // payment is being edited; the final count of 2, one view from the list and one from
            // the pop-up, confirms that.
            editor->Button_SaleClick();
            editor->button_cancel->click();
            editor->button_close->click();
        });
    };
    form->DBGrid1DblClick();
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
}
