// The sale editor by keys: the money boxes forward their changes and the
// focus guards hold, the fixed boxes and the tab order, and the picks of
// product, type, date, salesperson and cost price with the pickers the
// opener hands (or not).
#include "SalesTestSupport.h"
#include "WindowTestSupport.h"
#include "../framework/FrameworkTestSupport.h"  // Type

#include "catalogue/CatalogueServices.h"
#include "core/QXDataSourceUnit.h"
#include "core/QXQueryUnit.h"
#include "core/RecordRulesUnit.h"
#include "core/SelectDateUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/controls/QXLEditUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "framework/trees/TreeFilterUnit.h"
#include "platform/Money.h"
#include "platform/db/DataSet.h"
#include "sales/SaleEditorUnit.h"
#include "sales/SaleRecord.h"
#include "staff/SelectEmployeeFormUnit.h"
#include "staff/StaffServices.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The product picker as the editor meets it: a window whose query "Query"
// holds the chosen product as its current row.
class FakeProductPicker : public TForm {
public:
    explicit FakeProductPicker(QWidget* owner) : TForm(owner) {
        // The rows hang on this window, and the object name set below is their only link to it,
        // since the class has no member for them.
        db::DataSet* rows = RecordRules::MemoryRows(
            this, {"ENDPRODUCT_NAME", "ENDPRODUCT_TYPE_ID", "ENDPRODUCT_TYPE_NAME", "COST_PRICE", "SELL_PRICE"},
            {{"笔记本", "T01", "电脑", "4000", "5000"}});
        rows->setObjectName("Query");
    }
};

// The type picker: a window that answers one node.
class FakeTypePicker : public TForm, public TTreeNodePicker {
public:
    // One object is both the modal window and the picker interface. It answers T02 where the
    // worked sale has T01, so a pick that was taken over shows in the field.
    explicit FakeTypePicker(QWidget* owner) : TForm(owner) {}
    TForm* PickerWindow() override { return this; }
    QString ChosenNodeId() const override { return "T02"; }
    QString ChosenNodeName() const override { return "打印机"; }
};

// Ends a modal picker as its OK would. The cast is unchecked, so arm this only where the window
// that comes up is a TForm.
void Confirm(QWidget* w) { static_cast<TForm*>(w)->setModalResult(mrOk); }

// Binds a real edit panel to a query over the sales of client K1. The constructor reads no rows: a
// test first inserts its sales, then calls Open(), then puts the query into edit or append. Rows
// changed by SQL after that are seen only after CloseQuery() and another Open().
class SaleEditor : public SalesTest {
protected:
    SaleEditor() {
        auto* layout = new QVBoxLayout(&window);
        panel = new TSaleEditPanel(&window);
        layout->addWidget(panel);
        updates = SaleRecord::PrepareQuery(q, &upd, QString());
        ds.SetDataSet(&q);
        q.QXDS = &ds;
        ds.ActiveColor = true;
        panel->Bind(&q, &ds);
    }
    void Open() {
        const TSqlCondition rows = SaleRecord::ClientSales("K1");
        q.SetSQLText(rows.text);
        q.SetParams(rows.params);
        q.OpenQuery();
        ds.Activate();
        window.show();
        window.activateWindow();
        // Widgets get keyboard focus only in an active window, and nearly every test here checks
        // or moves focus. A failing ASSERT in a helper leaves just the helper, so the test itself
        // runs on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // A sale of client K1 that the worked example left: price 100 x 3,
    // discount 45, net 255, nothing paid.
    void AddWorkedSale(const QString& id = "R1") {
        // The percentage is the part still paid, not the part taken off: 300 x 85 / 100 = 255,
        // which leaves 45 as the discount.
        AddSale(id, {{"STATUS", "未审核"}, {"ENDPRODUCT_TYPE_ID", "T01"}, {"ENDPRODUCT_NAME", "甲"},
                     {"SELL_DATE", "2026-05-01"}, {"ENDPRODUCT_SELL_PRICE", 100}, {"ENDPRODUCT_SELL_NUMBER", 3},
                     {"ENDPRODUCT_SELL_MONEY", 300}, {"ENDPRODUCT_KICKBACK_PER", 85},
                     {"ENDPRODUCT_KICKBACK_MONEY", 45}, {"ENDPRODUCT_REAL_MONEY", 255},
                     {"ENDPRODUCT_PAY_MONEY", 0}, {"ENDPRODUCT_OWE_MONEY", 255}});
    }
    // Compares amounts as Money, so the way the field spells a number does not decide the result.
    Money Amount(const char* field) { return Money::FromText(q.FieldByName(field)->AsString()); }
    // Focuses a box and types into it, as a user does.
    void TypeInto(QLineEdit* box, const QString& text) {
        Activate();
        box->setFocus();
        ASSERT_TRUE(box->hasFocus());
        Retype(box, text);
    }
    // Tab goes to the window, which moves focus on from the current box. Most tests check the
    // computed amounts only after this step.
    void Leave() {
        Activate();
        KeyTo(&window, Qt::Key_Tab);
    }
    // A closed modal window leaves this one inactive where no window
    // manager gives it back.
    void Activate() {
        if (window.isActiveWindow()) return;
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Declared before q and ds, which take it as owner, so it is destroyed after them. The panel
    // is a plain pointer because the window, its parent, deletes it.
    QWidget window;
    TQXQuery q{&window};
    TQXDataSource ds{&window};
    db::UpdateSql upd;
    SaleRecord::TSaleUpdates updates;
    TSaleEditPanel* panel;
};

}  // namespace

TEST_F(SaleEditor, TheWorkedExampleByKeys) {
    Open();
    q.AppendRecord();
    TypeInto(panel->QXDBComboEdit11, "100");
    Leave();
    // Tab from the price lands on the quantity, so the next input can go there without setting
    // focus first.
    EXPECT_EQ(window.focusWidget(), panel->QXDBEdit3);
    Type(panel->QXDBEdit3, "3");
    Leave();
    // 100 x 3 = 300. With no discount entered, net and owed equal the gross, and the percentage
    // stays null instead of becoming 100.
    EXPECT_EQ(Amount("ENDPRODUCT_SELL_MONEY"), Money::FromText("300"));
    EXPECT_EQ(Amount("ENDPRODUCT_REAL_MONEY"), Money::FromText("300"));
    EXPECT_TRUE(q.FieldByName("ENDPRODUCT_KICKBACK_PER")->IsNull());
    EXPECT_EQ(Amount("ENDPRODUCT_OWE_MONEY"), Money::FromText("300"));
    // The discount as an amount drives the percentage: 300 - 30 = 270, and 270 / 300 = 90 percent.
    TypeInto(panel->QXDBEdit2, "30");
    Leave();
    EXPECT_EQ(Amount("ENDPRODUCT_REAL_MONEY"), Money::FromText("270"));
    EXPECT_EQ(Amount("ENDPRODUCT_KICKBACK_PER"), Money::FromText("90"));
    EXPECT_EQ(Amount("ENDPRODUCT_OWE_MONEY"), Money::FromText("270"));
    // The other way round, the percentage replaces the amount typed before: 300 x 85 / 100 = 255,
    // so the discount goes from 30 to 45.
    TypeInto(panel->QXDBEdit14, "85");
    Leave();
    EXPECT_EQ(Amount("ENDPRODUCT_REAL_MONEY"), Money::FromText("255"));
    EXPECT_EQ(Amount("ENDPRODUCT_KICKBACK_MONEY"), Money::FromText("45"));
    EXPECT_EQ(Amount("ENDPRODUCT_KICKBACK_PER"), Money::FromText("85"));
    EXPECT_EQ(Amount("ENDPRODUCT_OWE_MONEY"), Money::FromText("255"));
}

TEST_F(SaleEditor, TypingTheGrossRewritesThePriceWithoutComingBack) {
    AddWorkedSale();
    Open();
    q.EditRecord();
    TypeInto(panel->QXDBEdit10, "100");
    // Checked before leaving the box: the price follows while the gross is being typed. 100 / 3
    // rounds to 33.33, and 33.33 x 3 would be 99.99, so recomputing the gross from it would change
    // what the user typed.
    EXPECT_EQ(Amount("ENDPRODUCT_SELL_PRICE"), Money::FromText("33.33"));
    EXPECT_EQ(panel->QXDBEdit10->text(), "100");
    Leave();
    // The rewritten price does not make the gross 99.99.
    EXPECT_EQ(Amount("ENDPRODUCT_SELL_MONEY"), Money::FromText("100"));
    EXPECT_EQ(Amount("ENDPRODUCT_SELL_PRICE"), Money::FromText("33.33"));
    // The discount amount of 45 is what stays, not the 85 percent: 100 - 45 = 55, which makes the
    // percentage 55. Keeping the percentage would have given a net of 85.
    EXPECT_EQ(Amount("ENDPRODUCT_REAL_MONEY"), Money::FromText("55"));
    EXPECT_EQ(Amount("ENDPRODUCT_KICKBACK_PER"), Money::FromText("55"));
    // The price typed computes the gross.
    TypeInto(panel->QXDBComboEdit11, "12.5");
    Leave();
    // 12.5 x 3 = 37.5, less the discount of 45 gives -7.5. Net and owed may go below zero; nothing
    // clamps them.
    EXPECT_EQ(Amount("ENDPRODUCT_SELL_MONEY"), Money::FromText("37.5"));
    EXPECT_EQ(Amount("ENDPRODUCT_REAL_MONEY"), Money::FromText("-7.5"));
    EXPECT_EQ(Amount("ENDPRODUCT_OWE_MONEY"), Money::FromText("-7.5"));
}

TEST_F(SaleEditor, APaidAmountWrittenMeanwhileMovesTheOwed) {
    AddWorkedSale();
    Open();
    q.EditRecord();
    // Written to the field and not through a box, so the owed amount must follow the data itself
    // and not the typing: 255 - 100 = 155.
    q.FieldByName("ENDPRODUCT_PAY_MONEY")->SetAsString("100");
    EXPECT_EQ(Amount("ENDPRODUCT_OWE_MONEY"), Money::FromText("155"));
}

TEST_F(SaleEditor, TheFixedBoxesAndTheTabOrder) {
    AddWorkedSale();
    Open();
    q.EditRecord();
    for (QLineEdit* fixed : std::initializer_list<QLineEdit*>{panel->QXDBComboEdit9, panel->QXDBEdit4, panel->QXDBEdit5})
        EXPECT_TRUE(fixed->isReadOnly()) << fixed->objectName().toStdString();
    EXPECT_FALSE(panel->QXDBEdit3->isReadOnly());
    // The stops after QXDBComboEdit8, where the walk starts. Being read-only does not decide the
    // order: QXDBComboEdit9 is fixed and still a stop, while the fixed QXDBEdit4 and QXDBEdit5 are
    // passed over.
    const QStringList expected{"QXDBComboEdit9", "QXDBComboEdit4", "QXDBComboEdit11", "QXDBEdit3", "QXDBEdit10",
                               "QXDBEdit14",     "QXDBEdit2",      "QXDBEdit1",       "QXDBEdit7", "QXDBEdit6",
                               "QXDBComboEdit12", "QXDBEdit15"};
    panel->QXDBComboEdit8->setFocus();
    QStringList visited;
    for (int i = 0; i < expected.size(); ++i) {
        Leave();
        // Lost focus is noted as an empty name, so it shows up as a mismatch in the list and not
        // as a crash.
        visited << (window.focusWidget() ? window.focusWidget()->objectName() : QString());
    }
    EXPECT_EQ(visited, expected);
}

TEST_F(SaleEditor, PickersNotHandedLeaveTheirButtonsInert) {
    AddWorkedSale();
    Open();
    q.EditRecord();
    // With an empty name the type button turns to the product picker, so this sends both buttons
    // down the path of a product picker that was never handed over.
    q.FieldByName("ENDPRODUCT_NAME")->SetAsString("");
    // None of these may open a window: a modal one would hang the test.
    panel->QXDBComboEdit4ButtonClick();
    panel->QXDBComboEdit9ButtonClick();
    panel->QXDBComboEdit12ButtonClick();
    panel->QXDBComboEdit11ButtonClick();
    EXPECT_EQ(q.FieldByName("ENDPRODUCT_TYPE_ID")->AsString(), "T01");
    EXPECT_EQ(q.FieldByName("SELL_EMPLOYEE_NAME")->AsString(), "");
    EXPECT_TRUE(rec->entries.isEmpty());
}

TEST_F(SaleEditor, AProductPickCopiesTheProductAndComputesFromItsPrice) {
    // The sale has no name, price or quantity, only a discount of 20, so each amount checked below
    // comes from the pick or from the quantity typed later.
    AddSale("R1", {{"STATUS", "未审核"}, {"ENDPRODUCT_TYPE_ID", "T01"}, {"SELL_DATE", "2026-05-01"},
                   {"ENDPRODUCT_KICKBACK_MONEY", 20}});
    Open();
    // The test owns the picker although the window is its parent: it is deleted at the end of the
    // test, before the fixture's window could delete it again.
    std::unique_ptr<FakeProductPicker> picker(TForm::Create<FakeProductPicker>(&window));
    panel->SetProductPicker(picker.get());
    // While browsing the button does nothing.
    panel->QXDBComboEdit4ButtonClick();
    q.EditRecord();
    // Cancelled, nothing changes.
    WhenModalUp([](QWidget*) {});
    panel->QXDBComboEdit4ButtonClick();
    EXPECT_EQ(q.FieldByName("ENDPRODUCT_NAME")->AsString(), "");
    // The type button with the name empty picks a product too.
    WhenModalUp(&Confirm);
    // Works as a product pick only because the cancelled round before it left the name empty.
    panel->QXDBComboEdit9ButtonClick();
    EXPECT_EQ(q.FieldByName("ENDPRODUCT_NAME")->AsString(), "笔记本");
    EXPECT_EQ(q.FieldByName("ENDPRODUCT_TYPE_ID")->AsString(), "T01");
    EXPECT_EQ(q.FieldByName("ENDPRODUCT_TYPE_NAME")->AsString(), "电脑");
    EXPECT_EQ(Amount("ENDPRODUCT_COST_PRICE"), Money::FromText("4000"));
    EXPECT_EQ(Amount("ENDPRODUCT_SELL_PRICE"), Money::FromText("5000"));
    // The quantity is empty: gross 0, net minus the discount.
    EXPECT_EQ(Amount("ENDPRODUCT_SELL_MONEY"), Money());
    EXPECT_EQ(Amount("ENDPRODUCT_REAL_MONEY"), Money::FromText("-20"));
    EXPECT_EQ(Amount("ENDPRODUCT_OWE_MONEY"), Money::FromText("-20"));
    EXPECT_EQ(window.focusWidget(), panel->QXDBComboEdit11);
    // Then the quantity: the product's price counts.
    TypeInto(panel->QXDBEdit3, "2");
    Leave();
    // 5000 x 2 = 10000 gross and 4000 x 2 = 8000 cost. The gain is taken from the net, not the
    // gross: 10000 - 20 - 8000 = 1980.
    EXPECT_EQ(Amount("ENDPRODUCT_SELL_MONEY"), Money::FromText("10000"));
    EXPECT_EQ(Amount("ENDPRODUCT_COST_MONEY"), Money::FromText("8000"));
    EXPECT_EQ(Amount("ENDPRODUCT_GAIN_MONEY"), Money::FromText("1980"));
}

TEST_F(SaleEditor, TheTypeButtonWithANamePicksTheType) {
    AddWorkedSale();
    Open();
    std::unique_ptr<FakeTypePicker> picker(TForm::Create<FakeTypePicker>(&window));
    panel->SetTypePicker(picker.get());
    q.EditRecord();
    // The sale already has a name, so the same button now asks the type picker. Only the type's id
    // and name are taken from it, and focus moves on to the name box.
    WhenModalUp(&Confirm);
    panel->QXDBComboEdit9ButtonClick();
    EXPECT_EQ(q.FieldByName("ENDPRODUCT_TYPE_ID")->AsString(), "T02");
    EXPECT_EQ(q.FieldByName("ENDPRODUCT_TYPE_NAME")->AsString(), "打印机");
    EXPECT_EQ(window.focusWidget(), panel->QXDBComboEdit4);
    // A picker that has gone leaves the button doing nothing.
    picker.reset();
    panel->QXDBComboEdit9ButtonClick();
    EXPECT_EQ(q.FieldByName("ENDPRODUCT_TYPE_ID")->AsString(), "T02");
}

TEST_F(SaleEditor, TheSalespersonIsPickedByDepartment) {
    // DB gets one employee and DC none, which gives a department with a first employee and one
    // without.
    Exec("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME, ORDER_ID) VALUES "
         "('DB', 'G001', '财务部', 1), ('DC', 'G001', '后勤部', 2)");
    Exec("INSERT INTO QX_EMPLOYEE_TABLE (EMPLOYEE_RECORD_ID, COMPANY_ID, EMPLOYEE_ID, EMPLOYEE_NAME) "
         "VALUES ('R4', 'DB', '00003', '会计')");
    AddWorkedSale();
    Open();
    TEmployeePicker picker(&window);
    panel->SetEmployeePicker(&picker);
    q.EditRecord();
    // A department is enough; its first employee is the salesperson.
    struct Case {
        const char* department;
        const char* name;
    };
    for (const Case& c : {Case{"DB", "会计"}, Case{"DC", ""}}) {
        SCOPED_TRACE(c.department);
        // Reset in each round: for DC the expected name is empty, and only an old value beforehand
        // shows that the pick cleared it.
        q.FieldByName("SELL_EMPLOYEE_NAME")->SetAsString("旧");
        // Selects a department node, not an employee, and confirms with the real OK button, so the
        // window has to accept a department as the answer.
        WhenModalUp([&](QWidget* w) {
            auto* f = qobject_cast<TSelectEmployeeForm*>(w);
            ASSERT_NE(f, nullptr);
            EXPECT_TRUE(f->DepartmentMode);
            SelectNode(f->QXTreeView, c.department);
            f->Button_OK->click();
        });
        panel->QXDBComboEdit12ButtonClick();
        EXPECT_EQ(q.FieldByName("SELL_EMPLOYEE_NAME")->AsString(), c.name);
        EXPECT_EQ(window.focusWidget(), panel->QXDBEdit15);
    }
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
}

TEST_F(SaleEditor, ATypedDateThatIsNoDateGoesToThePicker) {
    struct Case {
        const char* typed;
        bool pick;
        bool keepFocus;
        const char* stored;
        bool prompt;
    };
    // An impossible date and a wrongly ordered one both prompt and open the picker; an empty box
    // opens it without a prompt; a good date does neither. Cancelling the picker, as in the first
    // case, keeps the focus and the old date, while picking stores 2026-02-03 and lets the focus
    // go.
    const Case cases[] = {
        {"2023-02-30", false, true, "2026-05-01", true},
        {"18/09/2000", true, false, "2026-02-03", true},
        {"", true, false, "2026-02-03", false},
        {"2026-04-30", false, false, "2026-04-30", false},
    };
    AddWorkedSale();
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        rec->Clear();
        q.EditRecord();
        panel->QXDBComboEdit8->setFocus();
        Retype(panel->QXDBComboEdit8, c.typed);
        // The empty text has no prompt either, so the first character is tested too: for "" it is
        // the terminating zero, which makes the case invalid and a picker expected.
        const bool valid = !c.prompt && *c.typed;
        bool shown = false;
        // Nothing is armed for a valid date, since no window may come up then.
        if (!valid) {
            WhenModalUp([&](QWidget* w) {
                shown = true;
                auto* d = qobject_cast<TDateForm*>(w);
                ASSERT_NE(d, nullptr);
                // Preset to today, whatever was typed.
                EXPECT_EQ(d->Date(), QDate(2026, 5, 6));
                // Returning without a pick stands for a cancelled picker.
                if (!c.pick) return;
                d->Calendar()->setSelectedDate(QDate(2026, 2, 3));
                d->button_ok()->click();
            });
        }
        bool keep = false;
        // Calls the box's leave check directly. It answers through keep: true means that the focus
        // must stay in the box.
        panel->QXDBComboEdit8->OnSelect(panel->QXDBComboEdit8, keep);
        EXPECT_EQ(shown, !valid);
        EXPECT_EQ(keep, c.keepFocus);
        if (c.prompt)
            EXPECT_EQ(rec->Texts(),
                      QStringList{"错误的错误的日期格式,正确的错误的日期格式格式是:\"2000-09-18\" "});
        else
            EXPECT_TRUE(rec->entries.isEmpty());
        // Leaves the box only when the check allowed it. In the first case the box is not left,
        // and the field must still hold the stored 2026-05-01.
        if (!keep) Leave();
        EXPECT_EQ(q.FieldByName("SELL_DATE")->AsString(), c.stored);
        // Drops the edit so that the next case starts from 2026-05-01 again.
        q.CancelRecord();
    }
}

TEST_F(SaleEditor, TheDateButtonWritesThePickedDate) {
    AddWorkedSale();
    Open();
    q.EditRecord();
    // Armed before the button call, which blocks until the modal date window closes.
    WhenModalUp([](QWidget* w) {
        auto* d = qobject_cast<TDateForm*>(w);
        ASSERT_NE(d, nullptr);
        // Preset from the box.
        EXPECT_EQ(d->Date(), QDate(2026, 5, 1));
        d->Calendar()->setSelectedDate(QDate(2026, 3, 9));
        d->button_ok()->click();
    });
    panel->QXDBComboEdit8ButtonClick();
    EXPECT_EQ(q.FieldByName("SELL_DATE")->AsString(), "2026-03-09");
    // After a pick the focus goes straight to the name box, whereas Tab from the date would stop
    // at the type box first.
    EXPECT_EQ(window.focusWidget(), panel->QXDBComboEdit4);
}

TEST_F(SaleEditor, TheCostButtonIsThereOnlyWithTheCurrencyRight) {
    for (bool right : {false, true}) {
        SCOPED_TRACE(right);
        // Both rounds insert the same id R1, so the old row has to go first, and the query is
        // closed so that Open() reads the new one.
        Exec("DELETE FROM QX_CLIENT_BUY_TABLE");
        AddWorkedSale();
        q.CloseQuery();
        Open();
        panel->SetCostRight(right);
        // Browsing is checked first, then editing: the button depends on the right alone. Without
        // the right it is also hidden, by a width of 0.
        for (bool editing : {false, true}) {
            if (editing) q.EditRecord();
            EXPECT_EQ(panel->QXDBComboEdit11->ButtonWidth(), right ? 21 : 0);
            EXPECT_EQ(panel->QXDBComboEdit11->ButtonEnabled(), right) << editing;
        }
        q.CancelRecord();
    }
    // With the right: the dialog over the sale's cost price, changeable while
    // editing.
    Exec("UPDATE QX_CLIENT_BUY_TABLE SET ENDPRODUCT_COST_PRICE = 70");
    // The cost was written by SQL behind the query, so the row must be read again before the
    // dialog can show 70.
    q.CloseQuery();
    Open();
    q.EditRecord();
    WhenModalUp([](QWidget* w) {
        auto* d = dynamic_cast<TCostPriceForm*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Edit_Cost->text(), "70");
        d->Edit_Cost->setText("72.5");
        d->Button_OkClick();
    });
    // The right is still on from the last round of the loop, whose order {false, true} this step
    // relies on.
    panel->QXDBComboEdit11ButtonClick();
    EXPECT_EQ(Amount("ENDPRODUCT_COST_PRICE"), Money::FromText("72.5"));
    // The new cost price carries through to the total cost: 72.5 x 3 = 217.5.
    EXPECT_EQ(Amount("ENDPRODUCT_COST_MONEY"), Money::FromText("217.5"));
    q.CancelRecord();
    // No sale: the prompt.
    Exec("DELETE FROM QX_CLIENT_BUY_TABLE");
    q.CloseQuery();
    Open();
    // The right is still on, but the query holds no sale, so a prompt takes the place of the
    // dialog. No modal callback is armed, and this is the only prompt of the whole test.
    panel->QXDBComboEdit11ButtonClick();
    EXPECT_EQ(rec->Texts(), QStringList{"没有销售纪录，不能显示成本价格"});
}
