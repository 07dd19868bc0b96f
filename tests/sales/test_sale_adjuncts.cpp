// The accessory lines of a sale: the window by its keys over a fixture of
// one client's sales, the line counter, the bad input of a line, the
// pickers, the opening contract and printing.
#include "AttachmentTestSupport.h"
#include "PrintChooserRecorder.h"
#include "SaleMoneyTestSupport.h"

#include "framework/controls/QXEditUnit.h"
#include "framework/forms/FormServicesUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/search/SelectEditFormUnit.h"
#include "platform/CodePage.h"
#include "sales/SaleRecord.h"
#include "sales/SelectEndproductAdjunctFormUnit.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Drives the window that edits a sale's accessory lines with keys and typed text, over a live
// dataset of one client's sales. OpenSales fills that master dataset; InWindow moves it to a sale,
// arms a step for the modal window and calls the opening routine, which returns only when the
// window has closed. The tests then read the stored rows back with SQL. Lines meant to be in the
// list must be added before InWindow, because they are loaded on opening. The master dataset, the
// caller button and the message recorder are shared by all windows opened in one test.
class SaleAdjuncts : public SaleMoneyTest {
protected:
    SaleAdjuncts() {
        AddClient("C1");
        AddClient("C2");
        AddSale("S1", "C1", "未审核", 100);
        AddSale("S2", "C1", "已审核", 50);
        // The quote in this id would break a statement that pasted the id into its text, so using
        // this sale checks that the id is handled as data all the way through.
        AddSale("S'3", "C1", "未审核", 10);
        Exec(
            "INSERT INTO QX_ADJUNCT_TYPE_TABLE (ADJUNCT_TYPE_ID, ADJUNCT_TYPE_NAME, PRIOR_ID, ORDER_ID) VALUES "
            "('A01', '线缆', 'G001', 1), ('A02', '电源', 'G001', 2)");
        Exec(
            "INSERT INTO QX_ENDPRODUCT_ADJUNCT_TABLE (ADJUNCT_RECORD_ID, ADJUNCT_TYPE_ID, ADJUNCT_NAME, SELL_PRICE, "
            "ADJUNCT_REPAIR_DATE) VALUES ('C1', 'A02', '电源适配器', 12.5, '一年')");
        Exec("INSERT INTO QX_ADJUNCT_REPAIR_DATE_TABLE (ADJUNCT_REPAIR_DATE) VALUES ('三个月')");
        // Comes last because the dataset is read here; sales added afterwards would not be in it.
        OpenSales("C1");
    }
    // Replaces the master dataset, so pointers taken from the earlier one are no longer valid. The
    // client id travels as a parameter beside the SQL text. A client without sales, such as C2,
    // leaves an open but empty dataset.
    void OpenSales(const QString& client) {
        sales = std::make_unique<TQXQuery>();
        auto* update = new db::UpdateSql(sales.get());
        SaleRecord::PrepareQuery(*sales, update, QString());
        const TSqlCondition select = SaleRecord::ClientSales(client);
        sales->SetSQLText(select.text);
        sales->SetParams(select.params);
        sales->OpenQuery();
    }
    // Inserts directly, past the window and its checks. The price is fixed at 10 and the amount is
    // stored as given, so a line of 2 pieces with amount 25 is possible; only the defaults, 1 x 10
    // = 10, agree with each other.
    void AddLine(const QString& sale, int order, double number = 1, double money = 10) {
        Exec(
            "INSERT INTO QX_CLIENT_BUY_ADJUNCT_TABLE (SELL_RECORD_ID, ADJUNCT_ORDER, ADJUNCT_TYPE_ID, ADJUNCT_NAME, "
            "ADJUNCT_NUMBER, ADJUNCT_PRICE, ADJUNCT_SELL_MONEY) VALUES (?, ?, 'A01', '数据线', ?, 10, ?)",
            {sale, order, number, money});
    }
    // Opens the lines of `sale` through the opening routine and runs `step`
    // while the window is up; the caller button's state is kept.
    void InWindow(const QString& sale, const std::function<void(TSelectEndproductAdjunctForm*)>& step,
                  TSaleAdjunctsHandOver handOver = {nullptr, true, true, nullptr, QString()}) {
        // An empty id leaves the master on its current row. An unknown id ends InWindow here,
        // before a window is opened.
        if (!sale.isEmpty()) {
            ASSERT_TRUE(sales->Locate({"SELL_RECORD_ID"}, {sale}));
        }
        // Filled in here for every call, which is why the tests can pass nullptr as the first
        // value of the hand-over.
        handOver.Sales = sales.get();
        WhenModal([&](QWidget* w) {
            auto* form = qobject_cast<TSelectEndproductAdjunctForm*>(w);
            ASSERT_TRUE(form);
            // Sampled while the window is up, the one moment at which the opening button should be
            // disabled.
            callerEnabledMeanwhile = caller.isEnabled();
            step(form);
            // Steps that end on a refused line leave the query in editing. Cancelling drops that
            // line, so the window can close and nothing half-entered reaches the table.
            if (form->Query->Editing()) form->Query->CancelRecord();
        });
        OpenSaleAdjuncts(nullptr, &caller, handOver);
    }
    // A new line with a type and a name, as the pickers leave it.
    static void NewLine(TSelectEndproductAdjunctForm* f) {
        // Adds through the key, then sets type and name straight in the fields, which avoids the
        // pickers. Quantity is left open, so a test that wants the line stored must still type
        // one.
        KeyTo(f, Qt::Key_F5);
        ASSERT_TRUE(f->Query->Editing());
        f->Query->FieldByName("ADJUNCT_TYPE_ID")->SetAsString("A01");
        f->Query->FieldByName("ADJUNCT_TYPE_NAME")->SetAsString("线缆");
        f->Query->FieldByName("ADJUNCT_NAME")->SetAsString("数据线");
    }
    // Focuses a box in its active window and types into it, as a user does.
    static void TypeInto(QLineEdit* box, const QString& text) {
        // A closed picker leaves the window inactive where no window manager
        // gives it back.
        QWidget* window = box->window();
        box->setFocus();
        // A widget has focus only in the active window, so setFocus alone is not enough after a
        // picker has closed. The window is activated and the focus set a second time; without
        // that, the typed text would not reach the box.
        if (!box->hasFocus()) {
            QApplication::setActiveWindow(window);
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            box->setFocus();
        }

        ASSERT_TRUE(box->hasFocus());
        Retype(box, text);
    }
    QString Lines(const QString& sale) {
        return Get(
            "SELECT group_concat(ADJUNCT_ORDER || ':' || ifnull(ADJUNCT_NUMBER, '') || ':' || "
            "ifnull(ADJUNCT_PRICE, '') || ':' || ifnull(ADJUNCT_SELL_MONEY, ''), ' ') FROM (SELECT * FROM "
            "QX_CLIENT_BUY_ADJUNCT_TABLE WHERE SELL_RECORD_ID = ? ORDER BY ADJUNCT_ORDER)",
            {sale});
    }

    std::unique_ptr<TQXQuery> sales;
    QPushButton caller;
    // Starts as true, so finding it false afterwards proves both that the step ran and that the
    // button was off at the time.
    bool callerEnabledMeanwhile = true;
};

}  // namespace

TEST_F(SaleAdjuncts, TheCounterStartsAtOneAndTakesTheLargestPlusOnePastGapsWithinTheSale) {
    // A line numbered 9 on another sale: a counter that looked beyond its own sale would offer 10
    // instead of the expected numbers.
    AddLine("S2", 9);
    struct Case {
        const char* sale;
        QList<int> existing;
        int expected;
    } const cases[] = {{"S1", {}, 1}, {"S1", {1}, 2}, {"S1", {1, 2, 5}, 6}, {"S'3", {3}, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sale) + " " + std::to_string(c.expected));
        Exec("DELETE FROM QX_CLIENT_BUY_ADJUNCT_TABLE WHERE SELL_RECORD_ID <> 'S2'");
        for (int order : c.existing) AddLine(c.sale, order);
        InWindow(c.sale, [&](TSelectEndproductAdjunctForm* f) {
            EXPECT_EQ(f->Query->RecordCount(), c.existing.size());
            NewLine(f);
            EXPECT_EQ(f->QXDBEdit5->text(), QString::number(c.expected));
            EXPECT_EQ(f->focusWidget(), f->QXDBComboEdit1);
            // The quantity is the one required value NewLine leaves empty, so it is typed before
            // F8 stores the line.
            TypeInto(f->QXDBEdit1, "2");
            KeyTo(f, Qt::Key_F8);
            EXPECT_FALSE(f->Query->Editing()) << rec->Texts().join('|').toStdString();
        });
        EXPECT_EQ(Get("SELECT CREATE_NAME || ' ' || CREATE_DATE FROM QX_CLIENT_BUY_ADJUNCT_TABLE WHERE "
                      "SELL_RECORD_ID = ? AND ADJUNCT_ORDER = ?",
                      {c.sale, c.expected}),
                  "张三 2026-11-02");
    }
    EXPECT_EQ(Lines("S2"), "9:1.0:10.0:10.0");
}

TEST_F(SaleAdjuncts, ABadLineIsRefusedWithItsPromptAndStaysInEditing) {
    AddLine("S1", 1);
    struct Case {
        const char* what;
        QLineEdit* (*box)(TSelectEndproductAdjunctForm*);
        const char* typed;
        const char* prompt;  // empty: stored
        const char* stored;  // the new line's ADJUNCT_ORDER:ADJUNCT_NUMBER when stored
        bool focusOnBox = false;
    };
    using F = TSelectEndproductAdjunctForm;
    // The unary plus turns each lambda into a plain function pointer. That fits the `box` member
    // and allows the comparison further down that asks whether the quantity box is the one under
    // test.
    auto number = +[](F* f) -> QLineEdit* { return f->QXDBEdit1; };
    auto order = +[](F* f) -> QLineEdit* { return f->QXDBEdit5; };
    // Letters never get into the number boxes, so "abc" ends as an empty box and brings the prompt
    // for a missing value. Order numbers 0 and -1 are accepted and stored; only a missing or a
    // taken order is refused.
    const Case cases[] = {
        {"empty quantity", number, "", "数量必须有一个值", ""},
        {"quantity abc cannot be typed", number, "abc", "数量必须有一个值", ""},
        {"order 0", order, "0", "", "0:2.0"},
        {"order -1", order, "-1", "", "-1:2.0"},
        {"order abc cannot be typed", order, "abc", "序号必须有一个值", ""},
        {"a taken order", order, "1", "已有该序号,序号重复", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec("DELETE FROM QX_CLIENT_BUY_ADJUNCT_TABLE WHERE ADJUNCT_ORDER <> 1");
        rec->entries.clear();
        InWindow("S1", [&](TSelectEndproductAdjunctForm* f) {
            NewLine(f);
            // Gives the line a valid quantity unless the quantity itself is being tested, so a
            // refusal can only come from the box under test.
            if (c.box != number) TypeInto(f->QXDBEdit1, "2");
            TypeInto(c.box(f), c.typed);
            KeyTo(f, Qt::Key_F8);
            if (*c.prompt) {
                EXPECT_TRUE(f->Query->Editing());
                EXPECT_TRUE(rec->Texts().join('|').contains(c.prompt)) << rec->Texts().join('|').toStdString();
                if (c.focusOnBox) {
                    EXPECT_EQ(f->focusWidget(), c.box(f));
                }
            } else {
                EXPECT_FALSE(f->Query->Editing()) << rec->Texts().join('|').toStdString();
            }
        });
        // Read after the window has closed and InWindow has cancelled any open line, so a refused
        // line must leave nothing here.
        const QString stored =
            Get("SELECT group_concat(ADJUNCT_ORDER || ':' || ADJUNCT_NUMBER) FROM "
                "QX_CLIENT_BUY_ADJUNCT_TABLE WHERE ADJUNCT_ORDER <> 1");
        EXPECT_EQ(stored, c.stored);
    }
}

TEST_F(SaleAdjuncts, TheNoteTakesTwentySixBytesAndTheWarrantyTen) {
    InWindow("S1", [&](TSelectEndproductAdjunctForm* f) {
        NewLine(f);
        // Each of these characters takes two bytes in GBK, so 14 of them need 28 bytes. The box
        // keeps 13, which is exactly 26; the limit is counted in bytes and not in characters.
        TypeInto(f->QXDBEdit6, QString(14, QChar(u'备')));
        EXPECT_EQ(CodePage::GbkLength(f->QXDBEdit6->text()), 26);
        TypeInto(f->QXDBComboEdit3, "123456789012");
        EXPECT_EQ(f->QXDBComboEdit3->text(), "1234567890");
    });
}

TEST_F(SaleAdjuncts, TheMoneyBoxesFollowTheTypedQuantityPriceAndAmount) {
    InWindow("S1", [&](TSelectEndproductAdjunctForm* f) {
        NewLine(f);
        TypeInto(f->QXDBEdit2, "12.50");
        TypeInto(f->QXDBEdit1, "5");
        // Quantity and price give the amount: 5 x 12.50 = 62.5. Typing an amount works the other
        // way and sets the price: 100 over 3 pieces is rounded to 33.33.
        EXPECT_EQ(f->QXDBEdit3->text(), "62.5");
        TypeInto(f->QXDBEdit1, "3");
        TypeInto(f->QXDBEdit3, "100");
        EXPECT_EQ(f->QXDBEdit2->text(), "33.33");
        // With quantity 0 there is nothing to divide the amount by, so the price box becomes
        // empty. The next quantity of 4 then meets no price, and the line is stored with an empty
        // price and amount 0.
        TypeInto(f->QXDBEdit1, "0");
        TypeInto(f->QXDBEdit3, "50");
        EXPECT_EQ(f->QXDBEdit2->text(), "");
        TypeInto(f->QXDBEdit1, "4");
        KeyTo(f, Qt::Key_F8);
        EXPECT_FALSE(f->Query->Editing()) << rec->Texts().join('|').toStdString();
    });
    EXPECT_EQ(Lines("S1"), "1:4.0::0.0");
}

TEST_F(SaleAdjuncts, APickFillsTheLineAndLeavesTheAmountUntilTheQuantityIsTyped) {
    InWindow("S1", [&](TSelectEndproductAdjunctForm* f) {
        KeyTo(f, Qt::Key_F5);
        TypeInto(f->QXDBEdit1, "2");
        // The quantity is typed before a price exists, so the amount is 0. This value is what the
        // pick below must leave alone.
        EXPECT_EQ(f->QXDBEdit3->text(), "0");
        // The type button with an empty name opens the accessory picker.
        QString seen;
        WhenModal([&](QWidget* w) {
            seen = w->windowTitle();
            auto* picker = qobject_cast<TForm*>(w);
            ASSERT_TRUE(picker);
            auto* rows = picker->findChild<db::DataSet*>("Query");
            ASSERT_TRUE(rows && rows->Locate({"ADJUNCT_NAME"}, {"电源适配器"}));
            // Ends the picker as its OK button would, with the located row as the choice.
            picker->setModalResult(mrOk);
        });
        f->QXDBComboEdit1->setFocus();
        f->QXDBComboEdit1ButtonClick();
        EXPECT_EQ(seen, "配件选择编辑窗口");
        EXPECT_EQ(f->QXDBComboEdit2->text(), "电源适配器");
        EXPECT_EQ(f->QXDBComboEdit1->text(), "电源");
        EXPECT_EQ(f->QXDBEdit2->text(), "12.5");
        EXPECT_EQ(f->QXDBComboEdit3->text(), "一年");
        // The pick brought the price 12.5, but the amount does not become 2 x 12.5 = 25. It stays
        // at 0, with the focus on the quantity, until a quantity is typed; 3 then gives 37.5.
        EXPECT_EQ(f->QXDBEdit3->text(), "0");
        EXPECT_EQ(f->focusWidget(), f->QXDBEdit1);
        TypeInto(f->QXDBEdit1, "3");
        EXPECT_EQ(f->QXDBEdit3->text(), "37.5");
        // With a name the same button opens the type picker.
        WhenModal([&](QWidget* w) { seen = w->windowTitle(); });
        f->QXDBComboEdit1ButtonClick();
        EXPECT_EQ(seen, "配件类别选择窗口");
        // Nothing was chosen in the type picker this time, so the type from the earlier pick must
        // still be there.
        EXPECT_EQ(f->QXDBComboEdit1->text(), "电源");
    });
}

TEST_F(SaleAdjuncts, EnterInTheWarrantyOpensThePhrasesOnlyWhenEmpty) {
    struct Case {
        const char* typed;
        bool listOpens;
        const char* shown;
    } const cases[] = {{"", true, "三个月"}, {"  ", true, "三个月"}, {"两年", false, "两年"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        InWindow("S1", [&](TSelectEndproductAdjunctForm* f) {
            NewLine(f);
            TypeInto(f->QXDBComboEdit3, c.typed);
            bool opened = false;
            // The handler is armed only where a list is expected; otherwise it would stay waiting
            // and could catch a later window.
            if (c.listOpens)
                WhenModal([&](QWidget* w) {
                    auto* list = qobject_cast<TSelectEditForm*>(w);
                    opened = list != nullptr;
                    if (list) list->button_Ok->click();
                });
            KeyTo(f, Qt::Key_Return);
            EXPECT_EQ(opened, c.listOpens);
            EXPECT_EQ(f->QXDBComboEdit3->text(), c.shown);
            // Taking a phrase moves on to the note box, while text that was already there sends
            // Enter to the order box. The cast gives both branches one common type.
            EXPECT_EQ(f->focusWidget(), c.listOpens ? static_cast<QWidget*>(f->QXDBEdit6) : f->QXDBEdit5);
        });
    }
}

TEST_F(SaleAdjuncts, LinesFollowTheSaleStatusAndTheChangeRight) {
    AddLine("S2", 1);
    // A verified sale: adding, editing and deleting refused by the master.
    InWindow("S2", [&](TSelectEndproductAdjunctForm* f) {
        for (int key : {Qt::Key_F5, Qt::Key_F6}) {
            KeyTo(f, key);
            EXPECT_FALSE(f->Query->Editing()) << key;
        }
        // A question, should one come, would be answered with yes. The line can then survive only
        // because the verified sale refuses the deletion, not because the answer was no.
        rec->answers = {true};
        KeyTo(f, Qt::Key_F7);
        EXPECT_EQ(f->Query->RecordCount(), 1);
    });
    const QString texts = rec->Texts().join('|');
    EXPECT_TRUE(texts.contains("的从档不能增加新记录")) << texts.toStdString();
    EXPECT_TRUE(texts.contains("的记录不能编辑")) << texts.toStdString();
    EXPECT_TRUE(texts.contains("的记录不能删除")) << texts.toStdString();
    EXPECT_EQ(Lines("S2"), "1:1.0:10.0:10.0");
    // Without the change right the keys do nothing.
    rec->entries.clear();
    InWindow("S1",
             [&](TSelectEndproductAdjunctForm* f) {
                 EXPECT_FALSE(f->button_add->isEnabled());
                 EXPECT_FALSE(f->Button_Print->isEnabled());
                 KeyTo(f, Qt::Key_F5);
                 EXPECT_FALSE(f->Query->Editing());
             },
             {nullptr, false, false, nullptr, QString()});
    // A deletion asks first.
    AddLine("S1", 1);
    InWindow("S1", [&](TSelectEndproductAdjunctForm* f) {
        // Declined first, then accepted, so the count shows that the row goes only after a yes.
        rec->answers = {false};
        KeyTo(f, Qt::Key_F7);
        EXPECT_EQ(f->Query->RecordCount(), 1);
        rec->answers = {true};
        KeyTo(f, Qt::Key_F7);
        EXPECT_EQ(f->Query->RecordCount(), 0);
    });
    EXPECT_EQ(Lines("S1"), "");
}

TEST_F(SaleAdjuncts, AddingWithNoSaleIsRefusedByTheMaster) {
    OpenSales("C2");
    // The opener opens nothing over a client without sales: no line is
    // read (a window would wait for its closing here).
    {
        // Counts the statements that name the line table. Zero shows that the opener stopped
        // before loading, which the enabled button alone would not prove.
        StatementLog log;
        OpenSaleAdjuncts(nullptr, &caller, {sales.get(), true, true, nullptr, QString()});
        EXPECT_EQ(log.Count("QX_CLIENT_BUY_ADJUNCT_TABLE"), 0);
        EXPECT_TRUE(caller.isEnabled());
    }
    // A window made over such a master refuses a new line.
    std::unique_ptr<TSelectEndproductAdjunctForm> f(TForm::Create<TSelectEndproductAdjunctForm>(nullptr));
    // The master is attached by hand because the opener would not get this far. It is empty even
    // though a sale id is set, so the refusal must come from the missing master row.
    f->Query->QyMaster = sales.get();
    f->SaleRecordId = "S1";
    f->LoadSaleAdjuncts();
    WhenModal([&](QWidget*) {
        KeyTo(f.get(), Qt::Key_F5);
        EXPECT_FALSE(f->Query->Editing());
    });
    f->ShowModal();
    EXPECT_TRUE(rec->Texts().join('|').contains("主数据库页面没有数据纪录，从数据页面不能有新的纪录"))
        << rec->Texts().join('|').toStdString();
}

TEST_F(SaleAdjuncts, TheOpenerDisablesItsButtonMeanwhileAlsoThroughAFailure) {
    // The two lines are chosen for the footer: 2 lines, 2 + 1.5 = 3.5 pieces and 25 + 30.5 = 55.5
    // in amount. The gap in the order numbers also shows that the count is not taken from the last
    // number.
    AddLine("S1", 1, 2, 25);
    AddLine("S1", 3, 1.5, 30.5);
    InWindow("S1", [&](TSelectEndproductAdjunctForm* f) {
        EXPECT_EQ(f->windowTitle(), "产品配件资料录入编辑窗口");
        EXPECT_EQ(f->Label_ProductName->text(), "产品名称:一号机");
        EXPECT_EQ(ShownCaptions(f->DBGrid),
                  (QStringList{"配件类别", "配件名称", "数量", "单价", "金额", "配件序号", "保修期限", "备注",
                               "建档人员", "建档日期", "修改人员", "修改日期"}));
        EXPECT_EQ(ColumnValues(f->Query, "ADJUNCT_TYPE_NAME"), (QStringList{"线缆", "线缆"}));
        EXPECT_FALSE(f->button_find->isVisible());
        EXPECT_FALSE(f->button_Ok->isVisible());
        // The footer: "合计:", the count, the sums.
        const int typeColumn = f->DBGrid->ColumnOf("ADJUNCT_TYPE_NAME");
        EXPECT_EQ(f->DBGrid->FooterText(typeColumn), "合计:");
        EXPECT_EQ(GetGridFooterValue(f->DBGrid, "ADJUNCT_NAME"), "2");
        EXPECT_EQ(GetGridFooterValue(f->DBGrid, "ADJUNCT_NUMBER"), "3.5");
        EXPECT_EQ(GetGridFooterValue(f->DBGrid, "ADJUNCT_SELL_MONEY"), "55.5");
    });
    EXPECT_FALSE(callerEnabledMeanwhile);
    EXPECT_TRUE(caller.isEnabled());
    // A failure while loading: the prompt, and the button back.
    Exec("DROP TABLE QX_CLIENT_BUY_ADJUNCT_TABLE");
    ASSERT_TRUE(sales->Locate({"SELL_RECORD_ID"}, {"S1"}));
    EXPECT_ANY_THROW(OpenSaleAdjuncts(nullptr, &caller, {sales.get(), true, true, nullptr, QString()}));
    EXPECT_TRUE(caller.isEnabled());
}

TEST_F(SaleAdjuncts, PrintingNeedsTheSaleDatasetAndHandsTheLinesWithTheSaleHeading) {
    AddLine("S1", 1, 2, 25);
    AddLine("S1", 2, 1, 12.5);
    ScopedPrintChooserRecorder chooser;
    // No sale dataset: the button stays disabled and F11 does nothing.
    InWindow("S1", [&](TSelectEndproductAdjunctForm* f) {
        EXPECT_FALSE(f->Button_Print->isEnabled());
        KeyTo(f, Qt::Key_F11);
    });
    EXPECT_TRUE(chooser.requests.isEmpty());
    // The client captions come from RunContext, so they are set before the window that will print
    // them is opened.
    RunContext.ClientIdCaption = "客户编号";
    RunContext.ClientNameCaption = "客户名称";
    InWindow("S1",
             [&](TSelectEndproductAdjunctForm* f) {
                 EXPECT_TRUE(f->Button_Print->isEnabled());
                 KeyTo(f, Qt::Key_F11);
             },
             {nullptr, true, true, sales.get(), "M,SelectClientSellEndProductForm.Query"});
    ASSERT_EQ(chooser.requests.size(), 1);
    const TPrintTableRequest& r = chooser.requests[0];
    EXPECT_EQ(r.PrintIndex, "SelectEndproductAdjunctForm");
    EXPECT_EQ(r.NewTemplateType, 1);
    EXPECT_EQ(r.NewTemplateCaption, "设置产品及配件销售资料(单表报表模版)");
    EXPECT_EQ(r.MasterDataSet, "M,SelectClientSellEndProductForm.Query");
    EXPECT_EQ(r.DetailDataSet, "D,SelectEndproductAdjunctForm.Query");
    // The lookup uses the name without the "M," prefix that marks the master in the request, and
    // it must return the very dataset that was handed over.
    EXPECT_EQ(r.DataSetNamed("SelectClientSellEndProductForm.Query"), sales.get());
    QStringList master, detail;
    for (int i = 0; i < r.PrintFieldsM.size(); ++i) {
        // Fields of both datasets arrive in one list and are told apart by their alias. Each must
        // be flagged as master or as detail, never both and never neither.
        const TPrintFields& p = r.PrintFieldsM[i];
        (p.DataSetAlias == "M" ? master : detail) << p.FieldName + "=" + p.DisplayName;
        EXPECT_NE(p.Master, p.Detail) << p.FieldName.toStdString();
    }
    EXPECT_EQ(master.size(), 24);
    EXPECT_EQ(master.mid(1, 3), (QStringList{"SELL_DATE=销售日期", "CLIENT_ID=客户编号", "CLIENT_NAME=客户名称"}));
    EXPECT_EQ(detail, (QStringList{"ADJUNCT_NAME=配件名称", "ADJUNCT_NUMBER=数量", "ADJUNCT_PRICE=单价",
                                   "ADJUNCT_SELL_MONEY=金额", "ADJUNCT_SERIAL_ID=配件序号",
                                   "ADJUNCT_REPAIR_DATE=保修期限", "NOTE=备注"}));
    EXPECT_EQ(r.ExcelReportName, "产品及配件销售资料");
    EXPECT_TRUE(r.ExcelEnabled && r.ExcelSerial);
    EXPECT_EQ(r.ExcelColumns.size(), 7);
    ASSERT_EQ(r.ExcelHeader.size(), 16);
    // In the heading entries FieldName holds the sale's value and Title its caption, so the pair
    // reads value first, unlike the column entries.
    EXPECT_EQ(r.ExcelHeader[0].FieldName + "=" + r.ExcelHeader[0].Title, "未审核=状态");
    EXPECT_EQ(r.ExcelHeader[3].FieldName + "=" + r.ExcelHeader[3].Title, "一号机=产品名称");
    QStringList footer;
    for (int i = 0; i < r.ExcelFooter.size(); ++i) footer << r.ExcelFooter[i].FieldName;
    // The footer sums the two lines: 2 + 1 = 3 pieces and 25 + 12.5 = 37.5. The price column stays
    // blank.
    EXPECT_EQ(footer, (QStringList{"合计:", "3", "", "37.5"}));
}
