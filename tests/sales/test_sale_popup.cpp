// The sale pop-up over the sales list's query: header and status line, the
// client per sale (viewed, chosen, copied on add, required on save), the
// list's row following it, verification with its failures shown and rolled
// back, and what it hands the payments and accessory lines.
#include "SaleMoneyTestSupport.h"
#include "SalesTestSupport.h"  // WhenModalUp

#include "ModalWindowWait.h"
#include "WindowTestSupport.h"
#include "clients/ClientFieldsUnit.h"
#include "clients/ClientServices.h"
#include "clients/SelectClientFormUnit.h"
#include "clients/ShowClientFormUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/search/QXFindFormUnit.h"
#include "framework/search/SetStatusFormUnit.h"
#include "sales/ClientEndproductFormUnit.h"
#include "sales/SaleEditorUnit.h"
#include "sales/SalesListUnit.h"
#include "sales/SelectClientSellEndProductFormUnit.h"
#include "sales/SelectClientSellMneyEditFormUnit.h"
#include "sales/ShowClientEndproductNameEditFormUnit.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

const QString kVerifiedText = QStringLiteral("已审核");
const QString kUnverifiedText = QStringLiteral("未审核");

// The sales list's query: every sale with its client's columns, the list's
// rules ("S" identifiers).
struct ListQuery {
    ListQuery() {
        updates = SaleRecord::PrepareQuery(query, &update, QStringLiteral("S"));
        query.SetSQLText(SalesList::SaleSource() + " ORDER BY A.SELL_RECORD_ID");
    }
    QWidget window;
    TQXQuery query{&window};
    db::UpdateSql update;
    SaleRecord::TSaleUpdates updates;
};

// 客户C1 with an unverified sale S1 (paid 100 by a verified payment) and a
// verified one S2; 客户C2 with an unverified S3. Every right is handed.
class SalePopup : public SaleMoneyTest {
protected:
    SalePopup() {
        EXPECT_TRUE(ClientFields::SeedDefaultRows(t.Name()));
        Exec("INSERT INTO QX_CLIENT_REGION_TABLE (CLIENT_REGION_ID, CLIENT_REGION_NAME, PRIOR_ID, ORDER_ID) VALUES "
             "('R1', '华东', 'G001', 1), ('R2', '华北', 'G001', 2)");
        AddClient("C1");
        AddClient("C2");
        Exec("UPDATE QX_CLIENT_TABLE SET CLIENT_REGION_ID = 'R1', CLIENT_RELATION_NAME = '王经理', "
             "CLIENT_PHONE = '021-1', CLIENT_ADD = '南京路1号' WHERE CLIENT_RECORD_ID = 'C1'");
        Exec("UPDATE QX_CLIENT_TABLE SET CLIENT_REGION_ID = 'R2', CLIENT_RELATION_NAME = '李经理', "
             "CLIENT_PHONE = '010-2', CLIENT_ADD = '长安街2号' WHERE CLIENT_RECORD_ID = 'C2'");
        AddSale("S1", "C1", kUnverifiedText, 300, 0, 100);
        AddSale("S2", "C1", kVerifiedText, 500);
        AddSale("S3", "C2", kUnverifiedText, 80);
        AddPayment("S1", "P1", "C1", 100, kVerifiedText);
        RegisterSaleOpeners([this](const TSaleAdjunctCall& call) { adjuncts << call; });
        list.query.OpenQuery();
    }
    ~SalePopup() override { RegisterSaleOpeners(); }

    TShowClientEndproductNameEditForm* Open(bool addOnShow = false) {
        form.reset(TForm::Create<TShowClientEndproductNameEditForm>(&list.window));
        form->DataSet = &list.query;
        form->Updates = list.updates;
        form->Rights.Add = form->Rights.Edit = form->Rights.Print = form->Rights.Verify = form->Rights.Currency = 1;
        form->AddOnShow = addOnShow;
        form->show();
        // Focus changes, which hand a box's text to the row, need an active
        // window.
        QApplication::setActiveWindow(form.get());
        return form.get();
    }
    QString Field(const char* column) const { return list.query.FieldByName(QLatin1String(column))->AsString(); }
    QString Header() const { return form->Label_ClientId->text() + '|' + form->Label_ClientName->text(); }
    bool StatusInRed() const { return form->Panel_Status->styleSheet().contains("red"); }
    QString ClientColumns() const {
        QStringList values;
        for (const QString& c : ChosenClientColumns()) values << list.query.FieldByName(c)->AsString();
        return values.join('|');
    }
    // Confirms `client` in the chooser (the search first answered with all
    // data, the sort by the first order), or closes it with an empty
    // `client`.
    static void ChooseInChooser(const QString& client) {
        WhenModal<TQXFindForm>([client](TQXFindForm* f) {
            // The chooser's sort question comes after the search.
            AnswerChoice(1);
            f->AllDataButton->click();
            WhenModal<TSelectClientForm>([client](TSelectClientForm* c) {
                if (client.isEmpty()) {
                    c->button_close->click();
                    return;
                }
                ASSERT_TRUE(c->Query->Locate({"CLIENT_RECORD_ID"}, {client}));
                c->button_Ok->click();
            });
        });
    }
    // The product boxes of a sale that the save requires.
    void FillProduct() {
        list.query.FieldByName("ENDPRODUCT_NAME")->SetAsString("一号机");
        list.query.FieldByName("ENDPRODUCT_TYPE_ID")->SetAsString("T1");
        list.query.FieldByName("ENDPRODUCT_SELL_NUMBER")->SetAsString("1");
    }

    ListQuery list;
    std::unique_ptr<TShowClientEndproductNameEditForm> form;
    QList<TSaleAdjunctCall> adjuncts;
};

}  // namespace

TEST_F(SalePopup, HeaderStatusLineAndTheListsRowFollowNavigation) {
    Open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("客户购买产品资料录入编辑窗口"));
    EXPECT_TRUE(form->Button_Print->isHidden());
    EXPECT_EQ(form->button_Ok->text(), QStringLiteral("审核[F3]"));
    struct Step {
        QPushButton* button;
        int recNo;
        const char* header;
        const QString& status;
        const char* prompt;
    };
    const Step steps[] = {
        {nullptr, 1, "AC1|客户C1", kUnverifiedText, nullptr},
        {form->button1_next, 2, "AC1|客户C1", kVerifiedText, nullptr},
        {form->button1_last, 3, "AC2|客户C2", kUnverifiedText, nullptr},
        {form->button1_next, 3, "AC2|客户C2", kUnverifiedText, "已到最后一个纪录"},
        {form->button1_first, 1, "AC1|客户C1", kUnverifiedText, nullptr},
        {form->button1_prior, 1, "AC1|客户C1", kUnverifiedText, "已到第一个纪录"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.recNo);
        rec->Clear();
        if (s.button) s.button->click();
        EXPECT_EQ(list.query.RecNo(), s.recNo);
        EXPECT_EQ(Header(), s.header);
        EXPECT_EQ(form->Panel_Status->text(), s.status);
        EXPECT_EQ(StatusInRed(), s.status == kUnverifiedText);
        EXPECT_EQ(rec->Texts(), s.prompt ? QStringList{s.prompt} : QStringList{});
        // The editor's boxes show the current sale.
        EXPECT_EQ(form->Editor->QXDBComboEdit4->text(), "一号机");
        EXPECT_EQ(form->Editor->QXDBComboEdit8->text(), "2026-10-01");
    }
    // The client button's caption and the sale's own buttons follow the
    // editing state.
    EXPECT_EQ(form->Button_Client->text(), QStringLiteral("购买产品客户资料"));
    KeyTo(form.get(), Qt::Key_F6);
    ASSERT_TRUE(list.query.Editing());
    EXPECT_EQ(form->Button_Client->text(), QStringLiteral("购买产品客户选择"));
    for (QPushButton* b : {form->Button_Adjunct, form->Button_Pay, form->Button_File, form->button_Ok})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    KeyTo(form.get(), Qt::Key_F9);
    EXPECT_EQ(form->Button_Client->text(), QStringLiteral("购买产品客户资料"));
    for (QPushButton* b : {form->Button_Adjunct, form->Button_Pay, form->Button_File, form->button_Ok})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    // A new sale shows its own status; a cancel shows the sale again.
    form->button1_next->click();
    KeyTo(form.get(), Qt::Key_F5);
    EXPECT_EQ(form->Panel_Status->text(), kUnverifiedText);
    KeyTo(form.get(), Qt::Key_F9);
    EXPECT_EQ(form->Panel_Status->text(), kVerifiedText);
}

TEST_F(SalePopup, AddOnShowCopiesTheShownClientAndFocusesTheDate) {
    list.query.Last();  // S3 of 客户C2
    Open(true);
    ASSERT_EQ(list.query.State(), db::DataSetState::Insert);
    EXPECT_EQ(ClientColumns(), "C2|AC2|客户C2|李经理|010-2|长安街2号|R2|华北");
    EXPECT_EQ(Header(), "AC2|客户C2");
    EXPECT_TRUE(Field("SELL_RECORD_ID").startsWith('S'));
    EXPECT_EQ(Field("STATUS"), kUnverifiedText);
    EXPECT_EQ(form->Panel_Status->text(), kUnverifiedText);
    EXPECT_EQ(QApplication::focusWidget(), form->Editor->QXDBComboEdit8);
    FillProduct();
    const QString id = Field("SELL_RECORD_ID");
    KeyTo(form.get(), Qt::Key_F8);
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
    EXPECT_EQ(Get("SELECT CLIENT_RECORD_ID FROM QX_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = ?", {id}), "C2");
}

// Opened on an empty list (the list's double click): empty fields; a sale
// added there has no client and cannot be saved until one is chosen; a
// chooser closed without a choice changes nothing.
TEST_F(SalePopup, OnAnEmptyListAnAddedSaleNeedsAChosenClient) {
    Exec("DELETE FROM QX_CLIENT_PAY_MONEY_TABLE");
    Exec("DELETE FROM QX_CLIENT_BUY_TABLE");
    list.query.CloseQuery();
    list.query.OpenQuery();
    ASSERT_TRUE(list.query.IsEmpty());
    Open();
    EXPECT_EQ(Header(), "|");
    EXPECT_EQ(form->Panel_Status->text(), QString());
    EXPECT_EQ(form->Editor->QXDBEdit3->text(), QString());
    form->Button_Client->click();
    EXPECT_EQ(rec->Texts(), QStringList{"没有没有客户购买产品记录"});
    rec->Clear();

    KeyTo(form.get(), Qt::Key_F5);
    ASSERT_EQ(list.query.State(), db::DataSetState::Insert);
    EXPECT_EQ(ClientColumns(), "|||||||");
    FillProduct();
    KeyTo(form.get(), Qt::Key_F8);
    EXPECT_EQ(rec->Texts(), QStringList{"必须选择一个客户"});
    EXPECT_EQ(list.query.State(), db::DataSetState::Insert);
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_CLIENT_BUY_TABLE"), "0");

    ChooseInChooser(QString());
    form->Button_Client->click();
    EXPECT_EQ(ClientColumns(), "|||||||");
    EXPECT_EQ(Header(), "|");
    EXPECT_TRUE(form->Button_Client->isEnabled());

    ChooseInChooser("C1");
    form->Button_Client->click();
    EXPECT_EQ(ClientColumns(), "C1|AC1|客户C1|王经理|021-1|南京路1号|R1|华东");
    EXPECT_EQ(Header(), "AC1|客户C1");
    rec->Clear();
    KeyTo(form.get(), Qt::Key_F8);
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
    EXPECT_FALSE(list.query.Editing());
    EXPECT_EQ(Get("SELECT CLIENT_RECORD_ID FROM QX_CLIENT_BUY_TABLE"), "C1");
}

// Browsing, the client button shows the sale's client; editing, it chooses
// another, and the saved sale takes its payments along.
TEST_F(SalePopup, TheClientButtonViewsOrMovesTheSaleWithItsPayments) {
    Open();
    QString viewed;
    WhenModal<TShowClientForm>([&viewed](TShowClientForm* v) {
        viewed = v->ClientRecordId;
        v->setModalResult(mrCancel);
    });
    form->Button_Client->click();
    EXPECT_EQ(viewed, "C1");
    EXPECT_TRUE(form->Button_Client->isEnabled());

    KeyTo(form.get(), Qt::Key_F6);
    ChooseInChooser("C2");
    form->Button_Client->click();
    EXPECT_EQ(ClientColumns(), "C2|AC2|客户C2|李经理|010-2|长安街2号|R2|华北");
    EXPECT_EQ(Header(), "AC2|客户C2");
    KeyTo(form.get(), Qt::Key_F8);
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
    EXPECT_EQ(Get("SELECT CLIENT_RECORD_ID FROM QX_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = 'S1'"), "C2");
    EXPECT_EQ(Get("SELECT CLIENT_RECORD_ID FROM QX_CLIENT_PAY_MONEY_TABLE WHERE PAY_RECORD_ID = 'P1'"), "C2");
}

// The status change writes the client totals by statement; a failure of
// any step is shown and rolled back, the status line showing the stored
// status.
TEST_F(SalePopup, VerificationStoresTheTotalsOrShowsItsFailureAndRollsBack) {
    struct Case {
        const char* name;
        const char* trigger;  // refused statement; none: stored
        const QString& stored;
        const char* lastPrompt;
    } const cases[] = {
        {"client totals refused", "UPDATE ON QX_CLIENT_TABLE", kUnverifiedText, "修改客户资料里该客户销售数据发生错误"},
        {"status refused", "UPDATE OF STATUS ON QX_CLIENT_BUY_TABLE", kUnverifiedText, "审核过程发生错误"},
        {"stored", nullptr, kVerifiedText, nullptr},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString totals = Totals("C1");
        if (c.trigger)
            Exec(QString("CREATE TRIGGER refuse BEFORE %1 BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(c.trigger));
        rec->Clear();
        QString preselected;
        form->OnStatusDialog = [&preselected](TSetStatusForm* d) {
            QTimer::singleShot(0, d, [d, &preselected] {
                preselected = d->QXComboBox1->currentText();
                d->Button_ok->click();
            });
        };
        KeyTo(form.get(), Qt::Key_F3);
        if (c.trigger) Exec("DROP TRIGGER refuse");
        EXPECT_EQ(preselected, kVerifiedText);
        EXPECT_EQ(Get("SELECT STATUS FROM QX_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = 'S1'"), c.stored);
        EXPECT_EQ(Field("STATUS"), c.stored);
        EXPECT_EQ(form->Panel_Status->text(), c.stored);
        EXPECT_EQ(StatusInRed(), c.stored == kUnverifiedText);
        EXPECT_FALSE(list.query.Editing());
        EXPECT_EQ(list.query.UpdateObject(), list.updates.UpdateSQL1);
        if (c.lastPrompt) {
            EXPECT_EQ(Totals("C1"), totals);
            ASSERT_FALSE(rec->entries.isEmpty());
            EXPECT_EQ(rec->entries.last().text, QString::fromUtf8(c.lastPrompt));
        } else {
            EXPECT_EQ(Totals("C1"), "0.0 800.0 100.0 700.0");
            EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
        }
    }
}

// A sale verified in another seat after the list read it: editing it is
// refused by its stored status at once, not at the save.
TEST_F(SalePopup, ASaleVerifiedElsewhereIsRefusedWhenItsEditBegins) {
    Open();
    Exec("UPDATE QX_CLIENT_BUY_TABLE SET STATUS = '已审核' WHERE SELL_RECORD_ID = 'S1'");
    KeyTo(form.get(), Qt::Key_F6);
    EXPECT_FALSE(list.query.Editing());
    ASSERT_EQ(rec->entries.size(), 1);
    EXPECT_TRUE(rec->entries.first().text.contains(kVerifiedText)) << rec->Texts().join('|').toStdString();
    // One still as it was read is edited.
    rec->Clear();
    form->button1_last->click();
    KeyTo(form.get(), Qt::Key_F6);
    EXPECT_TRUE(list.query.Editing());
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
    KeyTo(form.get(), Qt::Key_F9);
}

// The payments get the sale query with its money-only description and no
// client dataset; the accessory lines the query as master and dataset under
// the list's name.
TEST_F(SalePopup, PaymentsAndAccessoryLinesGetTheListsQuery) {
    Open();
    TSelectClientSellMneyEditForm* seen = nullptr;
    db::UpdateSql* inForce = nullptr;
    form->OnPayments = [&](TSelectClientSellMneyEditForm* p) {
        seen = p;
        inForce = list.query.UpdateObject();
        EXPECT_EQ(p->Sales, &list.query);
        EXPECT_EQ(p->Clients, nullptr);
        EXPECT_EQ(p->ClientRecordId + '|' + p->ClientNumber + '|' + p->ClientName + '|' + p->SellRecordId + '|' +
                      p->RealMoney + '|' + p->PayMoney + '|' + p->OweMoney,
                  "C1|AC1|客户C1|S1|300|100|200");
        EXPECT_EQ(p->Query->RecordCount(), 1);
        QTimer::singleShot(0, p, [p] { p->setModalResult(mrCancel); });
    };
    form->Button_Pay->click();
    ASSERT_TRUE(seen);
    EXPECT_EQ(inForce, list.updates.UpMoney);
    EXPECT_EQ(list.query.UpdateObject(), list.updates.UpdateSQL1);
    EXPECT_TRUE(form->Button_Pay->isEnabled());

    form->Button_Adjunct->click();
    ASSERT_EQ(adjuncts.size(), 1);
    EXPECT_EQ(adjuncts[0].SellRecordId, "S1");
    EXPECT_EQ(adjuncts[0].Master, &list.query);
    EXPECT_EQ(adjuncts[0].SaleDataSet, &list.query);
    EXPECT_EQ(adjuncts[0].SaleDataSetLine, "M,ClientEndproductForm.Query");
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
}

namespace {

// The sales list window over the same sales, its opening search answered
// with all data (sorted by date) or cancelled, the pop-up registered.
class SaleListPopup : public SalePopup {
protected:
    SaleListPopup() {
        GrantProgramRights(t.Name(), QStringLiteral("客户服务管理"), QStringLiteral("产品销售资料管理"), "是是是是是是是");
        RegisterSaleEditor();
    }
    ~SaleListPopup() override { RegisterSalePopup({}); }
    TClientEndproductForm* OpenList(bool allData) {
        listForm.reset(TForm::Create<TClientEndproductForm>());
        TQXFindForm* find = listForm->FindFormDialog->Window();
        QTimer::singleShot(0, [find, allData] {
            (void)QTest::qWaitForWindowExposed(find);
            if (!allData) {
                find->CloseButton->click();
                return;
            }
            AnswerChoice(1);
            find->AllDataButton->click();
        });
        listForm->show();
        QApplication::setActiveWindow(listForm.get());
        return listForm.get();
    }
    bool ListCommandsOff() const { return !listForm->button_add->isEnabled() && !listForm->button_edit->isEnabled(); }

    std::unique_ptr<TClientEndproductForm> listForm;
};

}  // namespace

// F5 in the list adds in the pop-up over the list's query with the current
// sale's client; the list's add and edit stay off while it is open, also
// after a save there, and come back after it closed.
TEST_F(SaleListPopup, TheListsAddOpensThePopupAddingWithTheShownClient) {
    OpenList(true);
    ASSERT_TRUE(listForm->Query->Locate({"SELL_RECORD_ID"}, {"S3"}));
    bool shown = false;
    WhenModal<TShowClientEndproductNameEditForm>([&](TShowClientEndproductNameEditForm* p) {
        shown = true;
        EXPECT_EQ(p->DataSet, listForm->Query);
        ASSERT_EQ(listForm->Query->State(), db::DataSetState::Insert);
        EXPECT_EQ(p->Label_ClientName->text(), "客户C2");
        EXPECT_EQ(listForm->Query->FieldByName("CLIENT_RECORD_ID")->AsString(), "C2");
        EXPECT_TRUE(ListCommandsOff());
        for (auto [column, value] : {std::pair{"ENDPRODUCT_NAME", "二号机"}, std::pair{"ENDPRODUCT_TYPE_ID", "T1"},
                                     std::pair{"ENDPRODUCT_SELL_NUMBER", "2"}})
            listForm->Query->FieldByName(column)->SetAsString(value);
        KeyTo(p, Qt::Key_F8);
        EXPECT_FALSE(listForm->Query->Editing()) << rec->Texts().join('|').toStdString();
        EXPECT_TRUE(ListCommandsOff());
        KeyTo(p, Qt::Key_F12);
    });
    KeyTo(listForm.get(), Qt::Key_F5);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(listForm->button_add->isEnabled());
    EXPECT_TRUE(listForm->button_edit->isEnabled());
    EXPECT_EQ(Get("SELECT CLIENT_RECORD_ID || SUBSTR(SELL_RECORD_ID, 1, 1) FROM QX_CLIENT_BUY_TABLE WHERE "
                  "ENDPRODUCT_NAME = '二号机'"),
              "C2S");
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
}

// A double click opens it on an empty list too (the cancelled opening
// search), with nothing to show.
TEST_F(SaleListPopup, ADoubleClickOpensItOnAnEmptyList) {
    OpenList(false);
    ASSERT_TRUE(listForm->Query->IsEmpty());
    bool shown = false;
    WhenModal<TShowClientEndproductNameEditForm>([&](TShowClientEndproductNameEditForm* p) {
        shown = true;
        EXPECT_FALSE(listForm->Query->Editing());
        EXPECT_EQ(p->Label_ClientId->text() + p->Label_ClientName->text() + p->Panel_Status->text(), QString());
        EXPECT_TRUE(ListCommandsOff());
        KeyTo(p, Qt::Key_F12);
    });
    listForm->DBGrid1DblClick();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(listForm->button_add->isEnabled());
}
