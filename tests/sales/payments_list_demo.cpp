// The read-only payments list over fixture payments, for looking at it on
// a screen (not a test): the payments of May 2026 of two clients, some of
// them unverified, with their sales, documents and accessory lines behind
// the buttons; "sale" opens the sale view of the first payment at once.

#include "SalesTestSupport.h"

#include "clients/ClientFieldsUnit.h"
#include "core/AppExceptionUnit.h"
#include "sales/ShowClientPayMoneyFormUnit.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

namespace {

// Borrows the test support's helpers (AddSale, Exec, the connection name in t) outside a test run:
// main makes the object itself and calls Fill, with no test registered.
class Fixture : public SalesTest {
public:
    // Google Test declares TestBody pure virtual, so without this empty override the class could
    // not be instantiated in main.
    void TestBody() override {}
    void Fill() {
        ClientFields::SeedDefaultRows(t.Name());
        RunContext.ClientIdCaption = QStringLiteral("客户编号");
        RunContext.ClientNameCaption = QStringLiteral("客户名称");
        Exec("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME) VALUES "
             "('K1', 'G001', '0001', '甲公司'), ('K2', 'G001', '0002', '乙贸易有限公司')");
        // The amounts agree with each other: 3 x 7999 = 23997, of which 95 percent is 22797.15 and
        // the rest 1199.85; with 10000 paid, 12797.15 is still owed.
        AddSale("260501093000", {{"STATUS", "已审核"}, {"ENDPRODUCT_TYPE_ID", "T01"},
                                 {"ENDPRODUCT_NAME", "轻薄笔记本 X1"}, {"SELL_DATE", "2026-05-01"},
                                 {"ENDPRODUCT_SELL_PRICE", 7999}, {"ENDPRODUCT_SELL_NUMBER", 3},
                                 {"ENDPRODUCT_SELL_MONEY", 23997}, {"ENDPRODUCT_KICKBACK_PER", 95},
                                 {"ENDPRODUCT_KICKBACK_MONEY", 1199.85}, {"ENDPRODUCT_REAL_MONEY", 22797.15},
                                 {"ENDPRODUCT_PAY_MONEY", 10000}, {"ENDPRODUCT_OWE_MONEY", 12797.15},
                                 {"ENDPRODUCT_SERIAL_ID", "SN-2026-0457"}, {"SELL_ID", "XS-0501"},
                                 {"SELL_EMPLOYEE_NAME", "王五"}, {"NOTE", "含上门安装"}});
        // The columns given to AddSale name no client, so this sale is moved to K2 afterwards. Its
        // payments below carry K2 as well, so both tables name the same client.
        Exec("UPDATE QX_CLIENT_BUY_TABLE SET CLIENT_RECORD_ID = 'K2' WHERE SELL_RECORD_ID = '260501093000'");
        AddSale("260502101500", {{"STATUS", "已审核"}, {"ENDPRODUCT_TYPE_ID", "T01"},
                                 {"ENDPRODUCT_NAME", "台式工作站 W2"}, {"SELL_DATE", "2026-05-02"},
                                 {"ENDPRODUCT_SELL_PRICE", 12800}, {"ENDPRODUCT_SELL_NUMBER", 1},
                                 {"ENDPRODUCT_SELL_MONEY", 12800}, {"ENDPRODUCT_REAL_MONEY", 12800},
                                 {"ENDPRODUCT_PAY_MONEY", 12800}, {"ENDPRODUCT_OWE_MONEY", 0}});
        const char* const payments =
            "INSERT INTO QX_CLIENT_PAY_MONEY_TABLE (SELL_RECORD_ID, PAY_RECORD_ID, CLIENT_RECORD_ID, PAY_MONEY_DATE, "
            "PAY_MONEY_NUMBER, PAY_MODEL, PAY_MONEY_NAME, PAY_MONEY_ID, PAY_EMPLOYEE_NAME, NOTE, STATUS, VERIFY_NAME, "
            "VERIFY_DATE, CREATE_NAME, CREATE_DATE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '王五', ?, ?, ?, ?, '张三', ?)";
        Exec(payments, {"260501093000", "260501100000", "K2", "2026-05-01", 10000, "转帐", "首付款", "PJ-0001", "",
                        "已审核", "张三", "2026-05-01", "2026-05-01"});
        // Unverified: the empty QVariants bind NULL as the verifier and the date. The 5000 is not
        // part of the 10000 the sale holds as paid.
        Exec(payments, {"260501093000", "260503143000", "K2", "2026-05-03", 5000, "现金", "第二期", "PJ-0002",
                        "待财务确认", "未审核", QVariant(), QVariant(), "2026-05-03"});
        Exec(payments, {"260502101500", "260502110000", "K1", "2026-05-02", 12800, "支票", "全款", "ZP-2026-17", "",
                        "已审核", "张三", "2026-05-02", "2026-05-02"});
        // Comes on top of a sale already paid in full; being unverified, it leaves the sale's owed
        // amount at 0.
        Exec(payments, {"260502101500", "260505090000", "K1", "2026-05-05", 300, "现金", "安装费", "PJ-0003",
                        "上门安装", "未审核", QVariant(), QVariant(), "2026-05-05"});
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("DIZEZEZEZU"));
    QApplication::setApplicationName(QStringLiteral("dozarizi-demo"));
    Fixture f;
    f.Fill();

    // Declared after the fixture, so the form is destroyed while the fixture still exists.
    std::unique_ptr<TShowClientPayMoneyForm> list(TForm::Create<TShowClientPayMoneyForm>());
    list->Heading = QStringLiteral("收款日期:2026-05");
    // Both ends of the range are included. The dates are bound as ISO text, whose text order is
    // also date order, so the payments of 1 to 5 May all fall inside.
    list->Select = TShowClientPayMoneyForm::Statement(
        {QStringLiteral("A.PAY_MONEY_DATE >= ? AND A.PAY_MONEY_DATE <= ?"), {"2026-05-01", "2026-05-31"}});
    list->LoadPayments();
    // The timer has to be started before ShowModal, which returns only once the form is closed;
    // the click then happens inside the form's own event loop. The form is the timer's context
    // object, so no click comes after its destruction.
    if (app.arguments().contains(QStringLiteral("sale")))
        QTimer::singleShot(300, list.get(), [&] { RunGuarded(list.get(), [&] { list->Button_Sale->click(); }); });
    list->ShowModal();
    return 0;
}
