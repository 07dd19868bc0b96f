// The payments of one client, opened from the client list by its button:
// the rights, no add, editing on the ordinary description, verification
// with the totals in the list's row at once, a payment whose sale is gone,
// the sale view with every right off, the reminders and the print.
#include "ClientListTestSupport.h"

#include "PreviewTexts.h"
#include "framework/attachments/AttachmentFormsUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/search/SetStatusFormUnit.h"
#include "reports/fixed/PrevFormUnit.h"
#include "sales/PaymentEntryUnit.h"
#include "sales/SelectClientMneyShowFormUnit.h"
#include "sales/SelectClientSellEndProductFormUnit.h"
#include "sales/SelectClientSellMneyEditFormUnit.h"
#include "sales/ShowClientEndproductNameFormUnit.h"
#include "staff/StaffServices.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Client K1 (甲公司): verified sales S1 (net 1000, 400 paid by P1) and S2
// (net 300, nothing paid), unverified payments P2 (S1, 100) and P3 (S2,
// 300), and P4 (50, unverified) against a sale that is gone. K2 (乙公司)
// has no payments.
class ClientPayments : public ClientListTest {
protected:
    ClientPayments() {
        Exec("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME, "
             "CLIENT_KICKBACK_MONEY, CLIENT_REAL_MONEY, CLIENT_PAY_MONEY, CLIENT_OWE_MONEY) VALUES "
             "('K1', 'G001', '0001', '甲公司', 0, 1300, 400, 900), ('K2', 'G001', '0002', '乙公司', 0, 0, 0, 0)");
        AddSale("S1", {{"STATUS", "已审核"}, {"SELL_DATE", "2026-05-01"}, {"ENDPRODUCT_TYPE_ID", "T01"},
                       {"ENDPRODUCT_NAME", "台式机"}, {"ENDPRODUCT_REAL_MONEY", 1000}, {"ENDPRODUCT_PAY_MONEY", 400},
                       {"ENDPRODUCT_OWE_MONEY", 600}, {"ENDPRODUCT_KICKBACK_MONEY", 0}});
        AddSale("S2", {{"STATUS", "已审核"}, {"SELL_DATE", "2026-05-02"}, {"ENDPRODUCT_TYPE_ID", "T01"},
                       {"ENDPRODUCT_NAME", "笔记本"}, {"ENDPRODUCT_REAL_MONEY", 300}, {"ENDPRODUCT_PAY_MONEY", 0},
                       {"ENDPRODUCT_OWE_MONEY", 300}, {"ENDPRODUCT_KICKBACK_MONEY", 0}});
        Payment("S1", "P1", "2026-05-01", "PJ-1", 400, "已审核");
        Payment("S1", "P2", "2026-05-03", "PJ-3", 100, "未审核");
        Payment("S2", "P3", "2026-05-03", "PJ-2", 300, "未审核");
        Payment("GONE", "P4", "2026-04-20", "PJ-0", 50, "未审核");
        RegisterSaleOpeners();
    }
    ~ClientPayments() override {
        for (auto kind : {TClientRecordKind::Purchases, TClientRecordKind::Payments, TClientRecordKind::Reminders})
            RegisterClientRecordOpener(kind, {});
    }

    void Payment(const char* sale, const char* id, const char* date, const char* bill, double amount,
                 const char* status) {
        Exec("INSERT INTO QX_CLIENT_PAY_MONEY_TABLE (SELL_RECORD_ID, PAY_RECORD_ID, CLIENT_RECORD_ID, PAY_MONEY_DATE, "
             "PAY_MONEY_ID, PAY_MONEY_NUMBER, PAY_MONEY_NAME, PAY_EMPLOYEE_NAME, STATUS) VALUES "
             "(?, ?, 'K1', ?, ?, ?, '货款', '王五', ?)",
             {sale, id, date, bill, amount, QString::fromUtf8(status)});
    }
    // Opens the payments of the list's current client by its button and
    // runs `step` in the window; false when none opened.
    bool InWindow(const std::function<void(TSelectClientMneyShowForm*)>& step) {
        bool ran = false;
        WhenModalUp([&](QWidget* w) {
            auto* f = qobject_cast<TSelectClientMneyShowForm*>(w);
            ASSERT_TRUE(f) << w->metaObject()->className();
            ran = true;
            step(f);
            if (f->Query->Editing()) f->button_cancel->click();
            f->button_close->click();
        });
        List()->SpeedButton3->click();
        return ran;
    }
    // Answers the status picker with its preselected status.
    static void ConfirmStatus() {
        WhenModalUp([](QWidget* w) {
            auto* s = qobject_cast<TSetStatusForm*>(w);
            ASSERT_TRUE(s) << w->metaObject()->className();
            s->Button_ok->click();
        });
    }
    QString Sale(const char* id) {
        return Get("SELECT ENDPRODUCT_PAY_MONEY || ' ' || ENDPRODUCT_OWE_MONEY FROM QX_CLIENT_BUY_TABLE WHERE "
                   "SELL_RECORD_ID = ?",
                   {id});
    }
    QString Status(const char* payment) {
        return Get("SELECT STATUS FROM QX_CLIENT_PAY_MONEY_TABLE WHERE PAY_RECORD_ID = ?", {payment});
    }
    // Every payment, sale and client row, for "nothing changed".
    QString AllRows() {
        QStringList rows;
        for (const char* table : {"QX_CLIENT_PAY_MONEY_TABLE", "QX_CLIENT_BUY_TABLE", "QX_CLIENT_TABLE"}) {
            auto q = QXFun::OpenSql(t.Name(), QString("SELECT * FROM %1 ORDER BY 1, 2").arg(table));
            for (q->First(); !q->Eof(); q->Next()) {
                QStringList values;
                for (int i = 0; i < q->FieldCount(); ++i) values << q->Fields(i)->Value().toString();
                rows << values.join('|');
            }
        }
        return rows.join('\n');
    }
};

QStringList VisibleButtons(QWidget* bar) {
    QStringList shown;
    for (QPushButton* b : bar->findChildren<QPushButton*>())
        if (b->isVisible()) shown << b->text();
    shown.sort();
    return shown;
}

}  // namespace

// The list's button opens its client's payments over every sale, with the
// list's query saving only its money columns meanwhile; nothing is added.
TEST_F(ClientPayments, TheListsButtonOpensTheClientsPaymentsWithoutAdd) {
    ASSERT_TRUE(OnClient("K1"));
    db::UpdateSql* ordinary = List()->Query->UpdateObject();
    ASSERT_TRUE(List()->SpeedButton3->isEnabled());
    EXPECT_TRUE(InWindow([&](TSelectClientMneyShowForm* f) {
        EXPECT_EQ(f->windowTitle(), "产品销售收款资料显示窗口");
        EXPECT_EQ(f->size(), QSize(680, 400));
        EXPECT_EQ(f->Label_ClientId->text(), "0001");
        EXPECT_EQ(f->Label_ClientName->text(), "甲公司");
        // By date, then bill number.
        EXPECT_EQ(ColumnValues(f->Query, "PAY_RECORD_ID"), (QStringList{"P4", "P1", "P3", "P2"}));
        EXPECT_EQ(ShownCaptions(f->DBGrid).mid(0, 4), (QStringList{"状态", "付款日期", "付款方式", "付款金额"}));
        QStringList expected{"编辑[F6]", "删除[F7]", "保存[F8]", "取消[F9]",        "打印[F11]",
                             "审核[F3]", "关闭[F12]", "相关产品销售资料", "事务提醒资料"};
        expected.sort();
        EXPECT_EQ(VisibleButtons(f->Panel400), expected);
        // Each caption shows whole.
        for (QPushButton* b : f->Panel400->findChildren<QPushButton*>()) {
            if (!b->isVisible()) continue;
            EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), b->contentsRect().width())
                << b->text().toStdString();
        }
        KeyTo(f, Qt::Key_F5);
        EXPECT_FALSE(f->Query->Editing());
        EXPECT_EQ(f->Query->RecordCount(), 4);
        EXPECT_FALSE(List()->SpeedButton3->isEnabled());
        EXPECT_NE(List()->Query->UpdateObject(), ordinary);
        EXPECT_EQ(List()->Query->UpdateObject(), f->ClientMoneyUpdate);
        EXPECT_EQ(f->Clients, List()->Query);
    }));
    EXPECT_TRUE(List()->SpeedButton3->isEnabled());
    EXPECT_EQ(List()->Query->UpdateObject(), ordinary);
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
}

TEST_F(ClientPayments, WithoutTheBrowseRightNothingOpens) {
    ASSERT_TRUE(OnClient("K1"));
    Grant("客户付款资料管理", "是是是否是是是");
    bool up = false;
    QTimer::singleShot(20, [&] {
        if (auto* f = qobject_cast<TSelectClientMneyShowForm*>(QApplication::activeModalWidget())) {
            up = true;
            f->button_close->click();
        }
    });
    List()->SpeedButton3->click();
    QTest::qWait(40);
    EXPECT_FALSE(up);
    EXPECT_EQ(rec->Texts(), QStringList{"您没有在程序\"客户付款资料管理\"中的权限"});
}

// The rights decide: edit and delete by the add right, print and verify by
// theirs.
TEST_F(ClientPayments, TheRightsOfTheProgramDecideTheButtons) {
    struct Case {
        const char* rights;
        bool edit, print, verify;
    } const cases[] = {
        {"是是是是是是是", true, true, true},
        {"否是是是是是是", false, true, true},
        {"是是是是否否是", true, false, false},
    };
    ASSERT_TRUE(OnClient("K1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rights);
        Grant("客户付款资料管理", QString::fromUtf8(c.rights));
        EXPECT_TRUE(InWindow([&](TSelectClientMneyShowForm* f) {
            EXPECT_EQ(f->button_edit->isEnabled(), c.edit);
            EXPECT_EQ(f->button_delete->isEnabled(), c.edit);
            EXPECT_EQ(f->Button_Print->isEnabled(), c.print);
            EXPECT_EQ(f->button_Ok->isEnabled(), c.verify);
            EXPECT_FALSE(f->button_add->isEnabled());
        }));
    }
}

// An edit first puts the ordinary description back (a verification may
// have left the status one in force); the changed amount is stored.
TEST_F(ClientPayments, AnEditSwitchesToTheOrdinaryDescriptionFirst) {
    ASSERT_TRUE(OnClient("K1"));
    EXPECT_TRUE(InWindow([&](TSelectClientMneyShowForm* f) {
        ASSERT_TRUE(f->Query->Locate({"PAY_RECORD_ID"}, {"P2"}));
        f->Query->SetUpdateObject(f->UpStatus);
        KeyTo(f, Qt::Key_F6);
        ASSERT_TRUE(f->Query->Editing());
        EXPECT_EQ(f->Query->UpdateObject(), f->UpdateSQL1);
        Retype(f->Entry->QXDBEdit1, "120");
        f->Entry->QXDBEdit2->setFocus();
        Retype(f->Entry->QXDBEdit2, "PJ-9");
        KeyTo(f, Qt::Key_F8);
        EXPECT_FALSE(f->Query->Editing());
    }));
    EXPECT_EQ(Get("SELECT PAY_MONEY_NUMBER || ' ' || PAY_MONEY_ID || ' ' || EDIT_NAME FROM QX_CLIENT_PAY_MONEY_TABLE "
                  "WHERE PAY_RECORD_ID = 'P2'"),
              "120.0 PJ-9 张三");
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
}

// Verifying P2 counts it into S1 (by statement) and the client totals go
// into the list's row at once; un-verifying the only verified payment of
// S1 leaves it paid 0, owed its net amount.
TEST_F(ClientPayments, AVerificationShowsTheNewTotalsInTheListsRowAtOnce) {
    ASSERT_TRUE(OnClient("K1"));
    EXPECT_TRUE(InWindow([&](TSelectClientMneyShowForm* f) {
        ASSERT_TRUE(f->Query->Locate({"PAY_RECORD_ID"}, {"P2"}));
        ConfirmStatus();
        KeyTo(f, Qt::Key_F3);
        EXPECT_EQ(f->Query->FieldByName("STATUS")->AsString(), "已审核");
        EXPECT_EQ(f->Query->UpdateObject(), f->UpdateSQL1);
        EXPECT_EQ(Sale("S1"), "500.0 500.0");
        EXPECT_EQ(Sale("S2"), "0.0 300.0");
        EXPECT_EQ(List()->Query->FieldByName("CLIENT_PAY_MONEY")->AsString(), "500");
        EXPECT_EQ(List()->Query->FieldByName("CLIENT_OWE_MONEY")->AsString(), "800");
        ASSERT_TRUE(f->Query->Locate({"PAY_RECORD_ID"}, {"P1"}));
        ConfirmStatus();
        KeyTo(f, Qt::Key_F3);
        ConfirmStatus();
        ASSERT_TRUE(f->Query->Locate({"PAY_RECORD_ID"}, {"P2"}));
        KeyTo(f, Qt::Key_F3);
        EXPECT_EQ(List()->Query->FieldByName("CLIENT_PAY_MONEY")->AsString(), "0");
    }));
    EXPECT_EQ(Sale("S1"), "0.0 1000.0");
    EXPECT_EQ(Totals("K1"), "0.0 1300.0 0.0 1300.0");
    EXPECT_EQ(List()->Query->FieldByName("CLIENT_OWE_MONEY")->AsString(), "1300");
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
}

// A payment whose sale was deleted with the old data: its verification
// changes no sale row, so it fails and nothing changes.
TEST_F(ClientPayments, AVerificationWhoseSaleIsGoneChangesNothing) {
    ASSERT_TRUE(OnClient("K1"));
    const QString before = AllRows();
    EXPECT_TRUE(InWindow([&](TSelectClientMneyShowForm* f) {
        ASSERT_TRUE(f->Query->Locate({"PAY_RECORD_ID"}, {"P4"}));
        ConfirmStatus();
        KeyTo(f, Qt::Key_F3);
        EXPECT_EQ(f->Query->FieldByName("STATUS")->AsString(), "未审核");
        EXPECT_EQ(f->Query->UpdateObject(), f->UpdateSQL1);
        EXPECT_EQ(List()->Query->FieldByName("CLIENT_PAY_MONEY")->AsString(), "400");
    }));
    EXPECT_EQ(AllRows(), before);
    EXPECT_EQ(rec->Texts(), QStringList{"修改客户购买产品资料里的付款数据发生错误"});
}

// A client without payments: an empty grid; verify, print and the sale
// view do nothing.
TEST_F(ClientPayments, AClientWithoutPaymentsDoesNothing) {
    ASSERT_TRUE(OnClient("K2"));
    bool previewed = false;
    EXPECT_TRUE(InWindow([&](TSelectClientMneyShowForm* f) {
        EXPECT_TRUE(f->Query->IsEmpty());
        f->OnStatusDialog = [](TSetStatusForm*) { ADD_FAILURE() << "a status picker"; };
        f->OnPreview = [&](TPrevForm*) { previewed = true; };
        f->button_OkClick();
        f->Button_PrintClick();
        f->Button_SaleClick();
        EXPECT_EQ(QApplication::activeModalWidget(), f);
    }));
    EXPECT_FALSE(previewed);
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
}

// The sale view of the current payment with every right off: documents
// only viewed, its payments window close-only; nothing while editing.
TEST_F(ClientPayments, TheSaleViewWithEveryRightOff) {
    ASSERT_TRUE(OnClient("K1"));
    EXPECT_TRUE(InWindow([&](TSelectClientMneyShowForm* f) {
        ASSERT_TRUE(f->Query->Locate({"PAY_RECORD_ID"}, {"P3"}));
        bool viewed = false;
        WhenModalUp([&](QWidget* w) {
            auto* v = qobject_cast<TShowClientEndproductNameForm*>(w);
            ASSERT_TRUE(v) << w->metaObject()->className();
            viewed = true;
            EXPECT_EQ(v->SellRecordId, "S2");
            EXPECT_EQ(v->Rights, TQXRights{});
            EXPECT_EQ(v->Label_ClientName->text(), "甲公司");
            EXPECT_FALSE(f->Button_Sale->isEnabled());
            bool mayChange = true;
            WhenModalUp([&](QWidget* l) {
                if (auto* files = qobject_cast<TSelectAttachmentForm*>(l)) mayChange = files->HandOver.MayChange;
            });
            v->Button_File->click();
            EXPECT_FALSE(mayChange);
            QStringList shown;
            WhenModalUp([&](QWidget* p) {
                if (auto* payments = qobject_cast<TSelectClientSellMneyEditForm*>(p))
                    shown = VisibleButtons(payments->Panel2);
            });
            v->Button_Pay->click();
            EXPECT_EQ(shown, QStringList{"关闭[F12]"});
        });
        f->Button_Sale->click();
        EXPECT_TRUE(viewed);
        EXPECT_TRUE(f->Button_Sale->isEnabled());
        // While a payment is edited the button does nothing.
        KeyTo(f, Qt::Key_F6);
        ASSERT_TRUE(f->Query->Editing());
        f->Button_SaleClick();
        EXPECT_EQ(QApplication::activeModalWidget(), f);
    }));
}

// The reminders of the window's client through their opener, the list's
// employee picker handed on; without one the button stays off.
TEST_F(ClientPayments, TheRemindersThroughTheirOpener) {
    ASSERT_TRUE(OnClient("K1"));
    EXPECT_TRUE(InWindow([&](TSelectClientMneyShowForm* f) { EXPECT_FALSE(f->Button_Awake->isEnabled()); }));
    QList<TClientRecordCall> calls;
    RegisterClientRecordOpener(TClientRecordKind::Reminders, [&](const TClientRecordCall& c) { calls << c; });
    TEmployeeChooser* picker = nullptr;
    EXPECT_TRUE(InWindow([&](TSelectClientMneyShowForm* f) {
        ASSERT_TRUE(f->Button_Awake->isEnabled());
        picker = f->EmployeePicker;
        f->Button_Awake->click();
    }));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].RecordId, "K1");
    EXPECT_EQ(calls[0].ClientId, "0001");
    EXPECT_EQ(calls[0].ClientName, "甲公司");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(calls[0].EmployeePicker, picker);
}

// The print: the client line alone under the titles, the payments of every
// sale, and the client's export order.
TEST_F(ClientPayments, ThePrintHasTheClientLineAndTheClientsExportOrder) {
    ASSERT_TRUE(OnClient("K1"));
    QStringList pages, titles;
    EXPECT_TRUE(InWindow([&](TSelectClientMneyShowForm* f) {
        f->OnPreview = [&](TPrevForm* p) {
            pages = PreviewPdfTexts(p);
            for (const auto& c : p->ExcelColumns) titles << c.Title;
            QTimer::singleShot(0, p, [p] { p->close(); });
        };
        KeyTo(f, Qt::Key_F11);
    }));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains("客户编号:0001客户名称:甲公司")) << pages[0].toStdString();
    EXPECT_FALSE(pages[0].contains("实售金额"));
    for (const char* bill : {"PJ-0", "PJ-1", "PJ-2", "PJ-3"}) EXPECT_TRUE(pages[0].contains(bill)) << bill;
    EXPECT_TRUE(pages[0].contains("合计：850.00")) << pages[0].toStdString();
    EXPECT_EQ(titles.mid(3, 2), (QStringList{"票据编号", "付款金额"}));
}
