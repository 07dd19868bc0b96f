// The read-only windows: one sale with its payments, documents and lines,
// and the payments list that its opener selects, with the windows of the
// current payment.
#include "SalesTestSupport.h"

#include "WindowTestSupport.h"
#include "clients/ClientFieldsUnit.h"
#include "clients/ClientServices.h"
#include "clients/ShowClientFormUnit.h"
#include "framework/attachments/AttachmentFormsUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "sales/SaleDocumentsUnit.h"
#include "sales/SaleEditorUnit.h"
#include "sales/SelectClientMneyShowEditFormUnit.h"
#include "sales/SelectClientMneyShowFormUnit.h"
#include "sales/SelectClientSellEndProductFormUnit.h"
#include "sales/SelectClientSellMneyEditFormUnit.h"
#include "sales/SelectEndproductAdjunctFormUnit.h"
#include "sales/ShowClientEndproductNameEditFormUnit.h"
#include "sales/ShowClientEndproductNameFormUnit.h"
#include "sales/ShowClientPayMoneyFormUnit.h"
#include "staff/StaffServices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Client K1 (甲公司, number 0001) with sale S1 (笔记本, net 300, 100 paid)
// and its payments P1 (verified, 100) and P2 (unverified, 50, account
// name with a quote); sale S2 of K1 has P3; client K2 (乙公司) has P4
// against a sale that is gone.
class SaleView : public SalesTest {
protected:
    SaleView() {
        RunContext.UserId = QStringLiteral("0001");
        RunContext.ClientIdCaption = QStringLiteral("客户编号");
        RunContext.ClientNameCaption = QStringLiteral("客户名称");
        EXPECT_TRUE(ClientFields::SeedDefaultRows(t.Name()));
        Exec("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME) VALUES "
             "('K1', 'G001', '0001', '甲公司'), ('K2', 'G001', '0002', '乙公司')");
        AddSale("S1", {{"STATUS", "已审核"}, {"SELL_DATE", "2026-05-02"}, {"ENDPRODUCT_TYPE_ID", "T01"},
                       {"ENDPRODUCT_NAME", "笔记本"}, {"ENDPRODUCT_SELL_NUMBER", 3}, {"ENDPRODUCT_SELL_PRICE", 100},
                       {"ENDPRODUCT_SELL_MONEY", 300}, {"ENDPRODUCT_REAL_MONEY", 300}, {"ENDPRODUCT_PAY_MONEY", 100},
                       {"ENDPRODUCT_OWE_MONEY", 200}, {"SELL_ID", "XS-01"}, {"SELL_EMPLOYEE_NAME", "王五"}});
        AddSale("S2", {{"STATUS", "未审核"}, {"SELL_DATE", "2026-05-03"}, {"ENDPRODUCT_TYPE_ID", "T01"},
                       {"ENDPRODUCT_NAME", "台式机"}, {"ENDPRODUCT_REAL_MONEY", 800}});
        Payment("S1", "P1", "K1", "2026-05-03", 100, "已审核", "首付款");
        Payment("S1", "P2", "K1", "2026-05-04", 50, "未审核", "O'Brien 尾款");
        Payment("S2", "P3", "K1", "2026-05-01", 20, "未审核", "订金");
        Payment("GONE", "P4", "K2", "2026-05-02", 70, "已审核", "首付款");
    }
    ~SaleView() override { RegisterClientRecordOpener(TClientRecordKind::Reminders, {}); }

    void Payment(const char* sale, const char* id, const char* client, const char* date, double amount,
                 const char* status, const char* name) {
        Exec("INSERT INTO QX_CLIENT_PAY_MONEY_TABLE (SELL_RECORD_ID, PAY_RECORD_ID, CLIENT_RECORD_ID, PAY_MONEY_DATE, "
             "PAY_MONEY_NUMBER, PAY_MONEY_NAME, STATUS) VALUES (?, ?, ?, ?, ?, ?, ?)",
             {sale, id, client, date, amount, QString::fromUtf8(name), QString::fromUtf8(status)});
    }
    // The view of a sale, loaded, not shown.
    std::unique_ptr<TShowClientEndproductNameForm> View(const QString& sale, TQXRights rights = {}) {
        std::unique_ptr<TShowClientEndproductNameForm> v(TForm::Create<TShowClientEndproductNameForm>());
        v->ClientNumber = QStringLiteral("0001");
        v->ClientName = QStringLiteral("甲公司");
        v->SellRecordId = sale;
        v->Rights = rights;
        v->LoadSale();
        return v;
    }
    // The list over `conditions`, loaded, not shown.
    std::unique_ptr<TShowClientPayMoneyForm> List(const TSqlCondition& conditions) {
        std::unique_ptr<TShowClientPayMoneyForm> l(TForm::Create<TShowClientPayMoneyForm>());
        l->Heading = QStringLiteral("收款日期:2026-05");
        l->Select = TShowClientPayMoneyForm::Statement(conditions);
        l->FormShow();
        l->LoadPayments();
        return l;
    }
};

QStringList VisibleButtons(QWidget* bar) {
    QStringList shown;
    for (QPushButton* b : bar->findChildren<QPushButton*>())
        if (b->isVisibleTo(bar->window())) shown << b->text();
    return shown;
}

}  // namespace

// The sale shown in the editor's boxes, which start no edit; the view
// writes only the paid and owed amounts.
TEST_F(SaleView, TheSaleIsShownReadOnly) {
    auto v = View("S1");
    EXPECT_EQ(v->windowTitle(), "客户购买产品显示窗口");
    EXPECT_EQ(v->width(), 770);
    EXPECT_EQ(v->Label_ClientId->text(), "0001");
    EXPECT_EQ(v->Label_ClientName->text(), "甲公司");
    EXPECT_EQ(VisibleButtons(v.get()), (QStringList{"收款记录", "相关电子文档", "配件资料", "关闭"}));
    EXPECT_EQ(v->Editor->QXDBComboEdit4->text(), "笔记本");
    EXPECT_EQ(v->Editor->QXDBComboEdit9->text(), "电脑");
    EXPECT_EQ(v->Editor->QXDBEdit6->text(), "XS-01");
    EXPECT_EQ(v->Editor->QXDBComboEdit12->text(), "王五");
    v->show();
    // Every box stands whole inside the editor's panel.
    for (QLineEdit* box : v->Editor->findChildren<QLineEdit*>()) {
        const QRect inPanel(box->mapTo(v->Editor, QPoint(0, 0)), box->size());
        EXPECT_TRUE(v->Editor->rect().contains(inPanel)) << box->objectName().toStdString();
    }
    v->Editor->QXDBEdit6->setFocus();
    QTest::keyClicks(v->Editor->QXDBEdit6, "X");
    QTest::keyClicks(v->Editor->QXDBEdit1, "9");
    EXPECT_FALSE(v->Query->Editing());
    EXPECT_EQ(Column("S1", "SELL_ID"), "XS-01");
    ASSERT_EQ(v->Query->UpdateObject(), v->UpMoney);
    const QString modify = v->UpMoney->ModifySQL.join(' ');
    EXPECT_TRUE(modify.contains("ENDPRODUCT_PAY_MONEY") && modify.contains("ENDPRODUCT_OWE_MONEY"));
    EXPECT_FALSE(modify.contains("SELL_ID") || modify.contains("NOTE"));
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
}

// A sale that is not there (a payment outlived it): an empty view; the
// payments and documents prompt, the lines open nothing.
TEST_F(SaleView, AnUnknownSaleLeavesTheViewEmptyWithItsPrompts) {
    auto v = View("GONE");
    EXPECT_TRUE(v->Query->IsEmpty());
    EXPECT_TRUE(v->Editor->QXDBComboEdit4->text().isEmpty());
    EXPECT_EQ(ModalOf(v->Button_Pay), "");
    EXPECT_EQ(ModalOf(v->Button_File), "");
    EXPECT_EQ(ModalOf(v->Button_Adjunct), "");
    EXPECT_EQ(rec->Texts(), (QStringList{"没有客户购买的产品记录，不能有产品销售收款记录",
                                         "没有客户购买产品记录,不能有相关电子文档"}));
}

// The payments of the sale in the read-only payments window, on the
// sale's amounts, with no client dataset; the button waits meanwhile.
TEST_F(SaleView, ThePaymentsOpenReadOnlyOnTheSalesAmounts) {
    auto v = View("S1");
    bool up = false;
    WhenModalUp([&](QWidget* w) {
        auto* p = qobject_cast<TSelectClientSellMneyEditForm*>(w);
        ASSERT_TRUE(p) << w->metaObject()->className();
        up = true;
        EXPECT_TRUE(p->ReadOnly());
        EXPECT_EQ(VisibleButtons(p->Panel2), QStringList{"关闭[F12]"});
        EXPECT_EQ(p->Label_ClientId->text(), "0001");
        EXPECT_EQ(p->Label_RealMoney->text(), "实售金额:300");
        EXPECT_EQ(p->Label_PayMoney->text(), "已付金额:100");
        EXPECT_EQ(p->Label_OweMoney->text(), "未付金额:200");
        EXPECT_EQ(ColumnValues(p->Query, "PAY_RECORD_ID"), (QStringList{"P1", "P2"}));
        EXPECT_EQ(p->ClientRecordId, "K1");
        EXPECT_EQ(p->Sales, v->Query);
        EXPECT_EQ(p->Clients, nullptr);
        EXPECT_FALSE(v->Button_Pay->isEnabled());
        // Verifying and printing by their keys do nothing.
        KeyTo(p, Qt::Key_F3);
        KeyTo(p, Qt::Key_F11);
        EXPECT_EQ(QApplication::activeModalWidget(), p);
    });
    v->Button_Pay->click();
    EXPECT_TRUE(up);
    EXPECT_TRUE(v->Button_Pay->isEnabled());
    EXPECT_EQ(Get("SELECT STATUS FROM QX_CLIENT_PAY_MONEY_TABLE WHERE PAY_RECORD_ID = 'P2'"), "未审核");
}

// The documents change with the caller's edit right alone; the lines only
// view, whatever the rights.
TEST_F(SaleView, DocumentsByTheEditRightLinesNeverChange) {
    struct Case {
        const char* name;
        quint8 add, edit;
    } const cases[] = {{"edit right", 0, 1}, {"add right only", 1, 0}, {"none", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQXRights rights;
        rights.Add = c.add;
        rights.Edit = c.edit;
        auto v = View("S1", rights);
        TAttachmentHandOver handOver;
        EXPECT_EQ(ModalOf(v->Button_File,
                          [&](QWidget* w) {
                              if (auto* l = qobject_cast<TSelectAttachmentForm*>(w)) handOver = l->HandOver;
                          }),
                  "TSelectClientEndproductFileForm");
        EXPECT_EQ(handOver.OwnerId, "S1");
        EXPECT_EQ(handOver.MayChange, c.edit == 1);
        EXPECT_EQ(handOver.HeaderTexts.join(' '), SaleFileHeader("0001", "甲公司", "笔记本").join(' '));
        bool addable = true, printable = true;
        QString sale;
        EXPECT_EQ(ModalOf(v->Button_Adjunct,
                          [&](QWidget* w) {
                              auto* lines = qobject_cast<TSelectEndproductAdjunctForm*>(w);
                              if (!lines) return;
                              sale = lines->SaleRecordId;
                              addable = lines->button_add->isEnabled();
                              printable = lines->Button_Print->isEnabled();
                          }),
                  "TSelectEndproductAdjunctForm");
        EXPECT_EQ(sale, "S1");
        EXPECT_FALSE(addable);
        EXPECT_FALSE(printable);
    }
}

// The opener shows the view on the call, its button off meanwhile.
TEST_F(SaleView, TheOpenerHandsTheCallAndHoldsItsButton) {
    QPushButton caller;
    TQXRights rights;
    rights.Edit = 1;
    TEmployeePicker picker;
    bool up = false;
    WhenModalUp([&](QWidget* w) {
        auto* v = qobject_cast<TShowClientEndproductNameForm*>(w);
        ASSERT_TRUE(v) << w->metaObject()->className();
        up = true;
        EXPECT_EQ(v->SellRecordId, "S2");
        EXPECT_EQ(v->Label_ClientName->text(), "甲公司");
        EXPECT_EQ(v->Rights, rights);
        EXPECT_EQ(v->EmployeePicker, &picker);
        EXPECT_EQ(v->Editor->QXDBComboEdit4->text(), "台式机");
        EXPECT_FALSE(caller.isEnabled());
    });
    OpenSaleView({nullptr, "S2", "0001", "甲公司", rights, &picker, &caller});
    EXPECT_TRUE(up);
    EXPECT_TRUE(caller.isEnabled());
}

// The list: the payments the statement selects (its value bound, a quote
// in it), with their clients, in the grid's order; nothing can change.
TEST_F(SaleView, TheListShowsTheSelectedPaymentsWithTheirClients) {
    auto l = List({"A.PAY_MONEY_NAME LIKE ? AND B.CLIENT_NAME = ?", {"O'Brien%", "甲公司"}});
    EXPECT_EQ(l->windowTitle(), "产品销售收款明细窗口");
    EXPECT_EQ(l->size(), QSize(790, 450));
    EXPECT_EQ(l->Label_Heading->text(), "收款日期:2026-05");
    EXPECT_EQ(ColumnValues(l->Query, "PAY_RECORD_ID"), QStringList{"P2"});
    EXPECT_EQ(ColumnValues(l->Query, "CLIENT_NAME"), QStringList{"甲公司"});
    EXPECT_EQ(ShownCaptions(l->DBGrid),
              (QStringList{"状态", "付款日期", "客户编号", "客户名称", "付款方式", "付款金额", "帐款名称", "票据编号",
                           "收款人员", "备注", "审核人员", "审核日期", "建档人员", "建档日期", "修改人员",
                           "修改日期"}));
    EXPECT_EQ(l->DBGrid->LayoutTable, "SYS_SHOW_CLIENT_PAY_MONEY_TABLE");
    EXPECT_EQ(l->DBGrid->FormName, "ShowClientPayMoneyForm");
    EXPECT_EQ(VisibleButtons(l->Panel2),
              (QStringList{"关闭[F12]", "相关产品销售记录", "相关电子文档资料", "相关客户资料", "事务提醒资料"}));
    l->show();
    for (int key : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8}) KeyTo(l.get(), key);
    EXPECT_FALSE(l->Query->Editing());
    // Every payment without conditions, by date and record identifier.
    auto all = List({});
    EXPECT_EQ(ColumnValues(all->Query, "PAY_RECORD_ID"), (QStringList{"P3", "P4", "P1", "P2"}));
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
}

// Unverified rows on red 208, green 255, blue 220; verified ones keep the
// grid's colours.
TEST_F(SaleView, UnverifiedPaymentsAreDrawnOnTheirColour) {
    auto l = List({"A.CLIENT_RECORD_ID = ?", {"K1"}});
    l->show();
    ASSERT_EQ(ColumnValues(l->Query, "STATUS"), (QStringList{"未审核", "已审核", "未审核"}));
    l->Query->First();
    const QImage img = l->DBGrid->viewport()->grab().toImage();
    auto colourOf = [&](int row) {
        const QRect cell = l->DBGrid->visualRect(l->DBGrid->model()->index(row, 1));
        return img.pixelColor(cell.right() - 2, cell.center().y());
    };
    EXPECT_NE(colourOf(1), QColor(208, 255, 220));
    EXPECT_EQ(colourOf(2), QColor(208, 255, 220));
}

TEST_F(SaleView, AnEmptyListHasOnlyThePrompts) {
    RegisterClientRecordOpener(TClientRecordKind::Reminders, [](const TClientRecordCall&) { ADD_FAILURE(); });
    auto l = List({"A.CLIENT_RECORD_ID = ?", {"NOBODY"}});
    EXPECT_TRUE(l->Query->IsEmpty());
    for (QPushButton* b : {l->Button_Sale, l->Button_File, l->Button_Client, l->Button_Awake})
        EXPECT_EQ(ModalOf(b), "") << b->text().toStdString();
    EXPECT_EQ(rec->Texts(), (QStringList{"没有产品销售收款记录,不能有相关电子文档", "没有产品销售收款记录"}));
}

// The windows of the current payment: its sale with the add right alone
// (documents only viewed), its documents and its client; the reminders
// through their opener with the client read by its identifier and the
// window's own employee picker, made as none was handed.
TEST_F(SaleView, TheWindowsOfTheCurrentPayment) {
    QList<TClientRecordCall> reminders;
    RegisterClientRecordOpener(TClientRecordKind::Reminders,
                               [&](const TClientRecordCall& call) { reminders << call; });
    auto l = List({"A.PAY_RECORD_ID = ?", {"P2"}});
    ASSERT_FALSE(l->Query->IsEmpty());
    ASSERT_TRUE(l->Button_Awake->isEnabled());
    TQXRights rights;
    QString shownClient;
    TEmployeePicker* picker = nullptr;
    EXPECT_EQ(ModalOf(l->Button_Sale,
                      [&](QWidget* w) {
                          auto* v = qobject_cast<TShowClientEndproductNameForm*>(w);
                          if (!v) return;
                          rights = v->Rights;
                          shownClient = v->Label_ClientName->text();
                          picker = v->EmployeePicker;
                      }),
              "TShowClientEndproductNameForm");
    TQXRights addOnly;
    addOnly.Add = 1;
    EXPECT_EQ(rights, addOnly);
    EXPECT_EQ(shownClient, "甲公司");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker, l->EmployeePicker.data());
    TAttachmentHandOver handOver;
    EXPECT_EQ(ModalOf(l->Button_File,
                      [&](QWidget* w) {
                          if (auto* f = qobject_cast<TSelectAttachmentForm*>(w)) handOver = f->HandOver;
                      }),
              "TSelectClientEndproductFileForm");
    EXPECT_EQ(handOver.OwnerId, "S1");
    EXPECT_FALSE(handOver.MayChange);
    EXPECT_EQ(handOver.HeaderTexts.join(' '), SaleFileHeader("0001", "甲公司", "笔记本").join(' '));
    QString client;
    EXPECT_EQ(ModalOf(l->Button_Client,
                      [&](QWidget* w) {
                          if (auto* c = qobject_cast<TShowClientForm*>(w)) client = c->ClientRecordId;
                      }),
              "TShowClientForm");
    EXPECT_EQ(client, "K1");
    Exec("UPDATE QX_CLIENT_TABLE SET CLIENT_NAME = '甲公司(新)' WHERE CLIENT_RECORD_ID = 'K1'");
    l->Button_Awake->click();
    ASSERT_EQ(reminders.size(), 1);
    EXPECT_EQ(reminders[0].RecordId, "K1");
    EXPECT_EQ(reminders[0].ClientId, "0001");
    EXPECT_EQ(reminders[0].ClientName, "甲公司(新)");
    EXPECT_EQ(reminders[0].EmployeePicker, static_cast<TEmployeeChooser*>(l->EmployeePicker.data()));
    EXPECT_TRUE(l->Button_Awake->isEnabled());
    // Without a reminders window the button stays off.
    RegisterClientRecordOpener(TClientRecordKind::Reminders, {});
    auto without = List({});
    EXPECT_FALSE(without->Button_Awake->isEnabled());
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
}

// A handed picker is the one the list hands on.
TEST_F(SaleView, AHandedPickerIsHandedOn) {
    TEmployeePicker picker;
    std::unique_ptr<TShowClientPayMoneyForm> l(TForm::Create<TShowClientPayMoneyForm>());
    l->EmployeePicker = &picker;
    l->Select = TShowClientPayMoneyForm::Statement({"A.PAY_RECORD_ID = ?", {"P1"}});
    l->FormShow();
    l->LoadPayments();
    TEmployeePicker* handed = nullptr;
    ModalOf(l->Button_Sale, [&](QWidget* w) {
        if (auto* v = qobject_cast<TShowClientEndproductNameForm*>(w)) handed = v->EmployeePicker;
    });
    EXPECT_EQ(handed, &picker);
}

namespace {

// The caption standing just before `label` in its header row.
QString CaptionBefore(QLabel* label) {
    if (!label) return "(none)";
    for (QHBoxLayout* row : label->parentWidget()->findChildren<QHBoxLayout*>()) {
        const int at = row->indexOf(label);
        if (at < 0) continue;
        auto* caption = at > 0 ? qobject_cast<QLabel*>(row->itemAt(at - 1)->widget()) : nullptr;
        return caption ? caption->text() : "(no caption)";
    }
    return "(no row)";
}

template <typename Form>
QString ClientHeader() {
    std::unique_ptr<Form> f(TForm::Create<Form>());
    QStringList seen;
    for (const char* name : {"Label_ClientId", "Label_ClientName"}) {
        const QList<QLabel*> labels = f->template findChildren<QLabel*>(name);
        seen << QString::number(labels.size()) + ":" + CaptionBefore(labels.value(0));
    }
    return seen.join('|');
}

}  // namespace

// Every sale window heads its rows with the client the one way: the
// captions "客户编号:" and "客户名称:", each just before the label of its
// value.
TEST_F(SaleView, EverySaleWindowHeadsItsRowsWithTheClientTheOneWay) {
    const QString expected = "1:客户编号:|1:客户名称:";
    EXPECT_EQ(ClientHeader<TSelectClientSellEndProductForm>(), expected);
    EXPECT_EQ(ClientHeader<TShowClientEndproductNameEditForm>(), expected);
    EXPECT_EQ(ClientHeader<TShowClientEndproductNameForm>(), expected);
    EXPECT_EQ(ClientHeader<TSelectClientMneyShowEditForm>(), expected);
    EXPECT_EQ(ClientHeader<TSelectClientMneyShowForm>(), expected);
    EXPECT_EQ(ClientHeader<TSelectClientSellMneyEditForm>(), expected);
}
