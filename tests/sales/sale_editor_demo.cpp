// The sale editor over a fixture sale, for looking at it on a screen (not a
// test): the editor above the client's sales, the sale put into editing,
// with the product, type and employee pickers and the cost right; "browse"
// leaves the sale browsed, "pick" opens the product picker. The buttons
// open the sale's payments, its documents, its accessory lines and its
// status change; "payments", "files" and "adjuncts" open the first three
// at once (over a browsed sale).

#include "SalesTestSupport.h"

#include "catalogue/CatalogueServices.h"
#include "core/AppExceptionUnit.h"
#include "core/QXDataSourceUnit.h"
#include "core/QXQueryUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/trees/TreeFilterUnit.h"
#include "sales/SaleDocumentsUnit.h"
#include "sales/SaleEditorUnit.h"
#include "sales/SaleRecord.h"
#include "sales/SaleVerification.h"
#include "sales/SelectClientSellMneyEditFormUnit.h"
#include "sales/SelectEndproductAdjunctFormUnit.h"
#include "staff/StaffServices.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Fills the tables the editor and the windows behind its buttons read. As in a test it derives
// from the support class, but main creates it directly and calls Fill once before any window
// exists.
class Fixture : public SalesTest {
public:
    // Needed only to make the class concrete, since Google Test leaves TestBody pure virtual.
    void TestBody() override {}
    void Fill() {
        // Type, name, cost and price are those of the first sale below, so picking this product
        // again brings the figures the sale already has.
        Exec("INSERT INTO BOM_ENDPRODUCT_TABLE (ENDPRODUCT_RECORD_ID, ENDPRODUCT_TYPE_ID, ENDPRODUCT_NAME, "
             "COST_PRICE, SELL_PRICE, ENDPRODUCT_STORE_NUMBER) VALUES ('C1', 'T01', '轻薄笔记本 X1', 6120, 7999, 5)");
        // The sale that is put into editing, hence unverified. Its money is consistent: 3 x 7999 =
        // 23997, less 1199.85 gives 22797.15, less the 10000 paid leaves 12797.15 owed. Changing
        // one figure means changing those derived from it.
        AddSale("260501093000", {{"STATUS", "未审核"}, {"ENDPRODUCT_TYPE_ID", "T01"},
                                 {"ENDPRODUCT_NAME", "轻薄笔记本 X1"}, {"SELL_DATE", "2026-05-01"},
                                 {"ENDPRODUCT_COST_PRICE", 6120}, {"ENDPRODUCT_SELL_PRICE", 7999},
                                 {"ENDPRODUCT_SELL_NUMBER", 3}, {"ENDPRODUCT_SELL_MONEY", 23997},
                                 {"ENDPRODUCT_KICKBACK_PER", 95}, {"ENDPRODUCT_KICKBACK_MONEY", 1199.85},
                                 {"ENDPRODUCT_REAL_MONEY", 22797.15}, {"ENDPRODUCT_PAY_MONEY", 10000},
                                 {"ENDPRODUCT_OWE_MONEY", 12797.15}, {"ENDPRODUCT_SERIAL_ID", "SN-2026-0457"},
                                 {"SELL_ID", "XS-0501"}, {"SELL_EMPLOYEE_NAME", "王五"}, {"NOTE", "含上门安装"}});
        // A verified sale with nothing owed, as the contrast to the first one in the grid.
        AddSale("260502101500", {{"STATUS", "已审核"}, {"ENDPRODUCT_TYPE_ID", "T01"},
                                 {"ENDPRODUCT_NAME", "轻薄笔记本 X1"}, {"SELL_DATE", "2026-05-02"},
                                 {"ENDPRODUCT_SELL_PRICE", 7999}, {"ENDPRODUCT_SELL_NUMBER", 1},
                                 {"ENDPRODUCT_SELL_MONEY", 7999}, {"ENDPRODUCT_REAL_MONEY", 7999},
                                 {"ENDPRODUCT_PAY_MONEY", 7999}, {"ENDPRODUCT_OWE_MONEY", 0}});
        // Every right in the payments of a sale.
        RunContext.UserId = QStringLiteral("0001");
        // The ids are looked up by the names of the program and its group, so nothing depends on
        // their values; if no program matched, the SELECT would give no row and no right would be
        // stored. The user id must equal the one set in RunContext just above. REPLACE takes the
        // place of a row with the same key.
        Exec("INSERT OR REPLACE INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
             "DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) SELECT '0001', P.COMPOSE_ID, "
             "P.PROGRAM_ID, '是', '是', '是', '是', '是', '是', '是' FROM SYS_PROGRAM_TABLE P JOIN SYS_COMPOSE_TABLE C "
             "ON C.COMPOSE_ID = P.COMPOSE_ID WHERE C.COMPOSE_NAME = '客户服务管理' AND P.PROGRAM_NAME = '客户付款资料管理'");
        // The number and name are repeated as literals where the payments and documents windows
        // are opened; keep them alike.
        Exec("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME) VALUES "
             "('K1', 'G001', '0001', '甲公司')");
        // The client, the employee and the creator are fixed in the text, which leaves twelve
        // values to bind, in column order.
        const char* const payments =
            "INSERT INTO QX_CLIENT_PAY_MONEY_TABLE (SELL_RECORD_ID, PAY_RECORD_ID, CLIENT_RECORD_ID, PAY_MONEY_DATE, "
            "PAY_MONEY_NUMBER, PAY_MODEL, PAY_MONEY_NAME, PAY_MONEY_ID, PAY_EMPLOYEE_NAME, NOTE, STATUS, VERIFY_NAME, "
            "VERIFY_DATE, CREATE_NAME, CREATE_DATE) VALUES (?, ?, 'K1', ?, ?, ?, ?, ?, '王五', ?, ?, ?, ?, '张三', ?)";
        Exec(payments, {"260501093000", "260501100000", "2026-05-01", 10000, "转帐", "首付款", "PJ-0001", "",
                        "已审核", "张三", "2026-05-01", "2026-05-01"});
        // Still to be verified: verifier and date are NULL, and the amount is not in the 10000
        // held by the sale.
        Exec(payments, {"260501093000", "260503143000", "2026-05-03", 5000, "现金", "第二期", "PJ-0002",
                        "待财务确认", "未审核", QVariant(), QVariant(), "2026-05-03"});
        Exec("INSERT INTO QX_PAY_MODEL_TABLE (PAY_MODEL) VALUES ('现金'), ('转帐'), ('支票')");
        Exec("INSERT INTO QX_PAY_MONEY_NAME_TABLE (PAY_MONEY_NAME) VALUES ('首付款'), ('第二期'), ('尾款')");
        Exec("INSERT INTO QX_CLIENT_BUY_MASTER_FILE_TABLE (FILE_RECORD_ID, SELL_RECORD_ID, FILE_TITLE_NAME, NOTE, "
             "FILE_ORDER, CREATE_NAME, CREATE_DATE) VALUES ('E260501120000', '260501093000', '销售合同.doc', "
             "'双方盖章', 1, '张三', '2026-05-01'), ('E260501120500', '260501093000', '保修卡.pdf', '', 2, '张三', "
             "'2026-05-01')");
        // Both types hang directly under G001 and are the types used by the catalogue items and by
        // the sale's lines below.
        Exec("INSERT INTO QX_ADJUNCT_TYPE_TABLE (ADJUNCT_TYPE_ID, ADJUNCT_TYPE_NAME, PRIOR_ID, ORDER_ID) VALUES "
             "('A01', '电源', 'G001', 1), ('A02', '外设', 'G001', 2)");
        Exec("INSERT INTO QX_ENDPRODUCT_ADJUNCT_TABLE (ADJUNCT_RECORD_ID, ADJUNCT_TYPE_ID, ADJUNCT_NAME, SELL_PRICE, "
             "ADJUNCT_REPAIR_DATE) VALUES ('C260501000001', 'A01', '电源适配器 65W', 199, '一年'), "
             "('C260501000002', 'A02', '无线鼠标', 89, '六个月')");
        // Nine values are bound per line, from the line's order number to its note; the sale, the
        // creator and the date are the same for all of them.
        const char* const lines =
            "INSERT INTO QX_CLIENT_BUY_ADJUNCT_TABLE (SELL_RECORD_ID, ADJUNCT_ORDER, ADJUNCT_TYPE_ID, ADJUNCT_NAME, "
            "ADJUNCT_NUMBER, ADJUNCT_PRICE, ADJUNCT_SELL_MONEY, ADJUNCT_SERIAL_ID, ADJUNCT_REPAIR_DATE, NOTE, "
            "CREATE_NAME, CREATE_DATE) VALUES ('260501093000', ?, ?, ?, ?, ?, ?, ?, ?, ?, '张三', '2026-05-01')";
        // The amount is stored, not derived by the statement: 3 x 199 = 597.
        Exec(lines, {1, "A01", "电源适配器 65W", 3, 199, 597, "PA-65-0012", "一年", "随机附带"});
        Exec(lines, {2, "A02", "无线鼠标", 3, 89, 267, "MS-2026-88", "六个月", ""});
        // The order number jumps from 2 to 4, as if a line between them had been deleted, and this
        // item is not in the accessory catalogue above. The window thus also shows a gap and an
        // item without a catalogue row, serial number or warranty period.
        Exec(lines, {4, "A02", "鼠标垫", 3, 15, 45, "", "", "赠品"});
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("DIZEZEZEZU"));
    QApplication::setApplicationName(QStringLiteral("dozarizi-demo"));
    Fixture f;
    f.Fill();

    // Lives on the stack and owns the widgets created with new under it, so none of them is
    // deleted by hand.
    TForm window;
    window.setWindowTitle(QStringLiteral("客户购买产品资料录入编辑窗口"));
    window.resize(780, 420);
    auto* layout = new QVBoxLayout(&window);
    auto* panel = new TSaleEditPanel(&window);
    layout->addWidget(panel);
    auto* grid = new TQXNDBGrid(&window);
    grid->setObjectName(QStringLiteral("DBGrid"));
    layout->addWidget(grid, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("Buttons"));
    layout->addLayout(buttons);

    TQXQuery query(&window);
    TQXDataSource source(&window);
    db::UpdateSql update;
    // Prepares the query with "update" as its usual update object and hands back further ones:
    // UpMoney serves the payments window and UpStatus the status change. Both are needed for as
    // long as the buttons work.
    const SaleRecord::TSaleUpdates updates = SaleRecord::PrepareQuery(query, &update, QString());
    // Query and source are linked in both directions: the source gets its dataset here and the
    // query gets the source on the next line.
    source.SetDataSet(&query);
    query.QXDS = &source;
    source.ActiveColor = true;
    // The colours in RunContext are numeric references, so each is converted to a Qt colour before
    // the source takes it.
    source.EditColor = QXFun::ColorFromRef(RunContext.EditColor);
    source.BrowseColor = QXFun::ColorFromRef(RunContext.WindowColor);
    source.ColorOnFocus = QXFun::ColorFromRef(RunContext.FocusColor);
    panel->Bind(&query, &source);
    panel->SetProductPicker(CreateEndproductPicker(&window));
    panel->SetTypePicker(CreateEndproductTypePicker(&window));
    panel->SetEmployeePicker(new TEmployeePicker(&window));
    panel->SetCostRight(true);
    // The grid's columns come from the query's own field list, so the query has to be prepared
    // before this point.
    grid->SetFieldsData(query.FieldsData());
    grid->SetDataSource(&source);
    query.DBNGride = grid;

    // A second picker, apart from the one given to the panel. It is created once, belongs to the
    // main window and is lent to each payments window in turn.
    auto* employees = new TEmployeePicker(&window);
    // The payments of the current sale; the sale query writes only the paid
    // and owed amounts while they are open.
    auto openPayments = [&] {
        // Refused during editing because the update object is swapped below: a pending edit saved
        // then would write the paid and owed amounts and lose the other changes.
        if (query.IsEmpty() || query.Editing()) return;
        std::unique_ptr<TSelectClientSellMneyEditForm> payments(TForm::Create<TSelectClientSellMneyEditForm>(&window));
        payments->ClientNumber = QStringLiteral("0001");
        payments->ClientName = QStringLiteral("甲公司");
        payments->ClientRecordId = query.FieldByName(QStringLiteral("CLIENT_RECORD_ID"))->AsString();
        payments->SellRecordId = query.FieldByName(QStringLiteral("SELL_RECORD_ID"))->AsString();
        // The three amounts are handed over as the text the query gives for them, so no conversion
        // happens here.
        auto plain = [&](const char* column) { return query.FieldByName(QString::fromLatin1(column))->AsString(); };
        payments->RealMoney = plain("ENDPRODUCT_REAL_MONEY");
        payments->PayMoney = plain("ENDPRODUCT_PAY_MONEY");
        payments->OweMoney = plain("ENDPRODUCT_OWE_MONEY");
        payments->EmployeePicker = employees;
        // The payments window gets the sale query itself, not a copy, together with the update
        // object that suits it, so it can write the new paid and owed amounts to the current sale.
        payments->Sales = &query;
        payments->SaleMoneyUpdate = updates.UpMoney;
        // Stays in force until the window closes: ShowModal blocks, so the usual update object is
        // put back only afterwards, and the Save button then writes whole sales again.
        query.SetUpdateObject(updates.UpMoney);
        payments->LoadPayments();
        payments->ShowModal();
        query.SetUpdateObject(&update);
    };
    auto openFiles = [&] {
        // Unlike the payments, the documents do not touch the query's update object, so an empty
        // list is the one case refused here.
        if (query.IsEmpty()) return;
        OpenSaleFiles(&window, {query.FieldByName(QStringLiteral("SELL_RECORD_ID"))->AsString(),
                                SaleFileHeader(QStringLiteral("0001"), QStringLiteral("甲公司"),
                                               query.FieldByName(QStringLiteral("ENDPRODUCT_NAME"))->AsString()),
                                true});
    };
    // Declared before the button exists because openAdjuncts captures the variable by reference.
    // It is read at the click, by which time the button has been assigned below; a capture by
    // value would keep the null pointer.
    QPushButton* adjunctButton = nullptr;
    // The accessory lines of the current sale, with its dataset for
    // printing.
    auto openAdjuncts = [&] {
        OpenSaleAdjuncts(&window, adjunctButton,
                         {&query, true, true, &query, QStringLiteral("M,ClientEndproductForm.Query")});
    };
    auto* edit = new QPushButton(QStringLiteral("编辑[F6]"), &window);
    auto* save = new QPushButton(QStringLiteral("保存[F8]"), &window);
    auto* cancel = new QPushButton(QStringLiteral("取消[F9]"), &window);
    auto* verify = new QPushButton(QStringLiteral("审核[F3]"), &window);
    auto* pay = new QPushButton(QStringLiteral("付款资料"), &window);
    auto* files = new QPushButton(QStringLiteral("电子文档"), &window);
    adjunctButton = new QPushButton(QStringLiteral("配件"), &window);
    // The order in this list is the order on the screen.
    for (QPushButton* b : {edit, save, cancel, verify, pay, files, adjunctButton}) buttons->addWidget(b);
    QObject::connect(adjunctButton, &QPushButton::clicked, &window, [&] { RunGuarded(&window, openAdjuncts); });
    QObject::connect(verify, &QPushButton::clicked, &window, [&] {
        // The handlers run inside Qt's event loop, which exceptions must not pass through;
        // RunGuarded stands between a failing database call and that loop.
        RunGuarded(&window, [&] {
            // Neither an empty list nor a sale in editing can change its status; an edit has to be
            // saved or cancelled first.
            if (query.IsEmpty() || query.Editing()) return;
            const QString chosen =
                SaleVerification::ChooseStatus(&window, query.FieldByName(QStringLiteral("STATUS"))->AsString());
            // Works with UpStatus, passed alongside the query, instead of the object that writes
            // the whole sale.
            SaleVerification::ChangeSaleStatus(&window, {&query, updates.UpStatus, {}}, chosen);
        });
    });
    QObject::connect(pay, &QPushButton::clicked, &window, [&] { RunGuarded(&window, openPayments); });
    QObject::connect(files, &QPushButton::clicked, &window, [&] { RunGuarded(&window, openFiles); });
    // Takes up the free width, so the buttons stay together on the left.
    buttons->addStretch(1);
    QObject::connect(edit, &QPushButton::clicked, &window, [&] { RunGuarded(&window, [&] { query.EditRecord(); }); });
    QObject::connect(save, &QPushButton::clicked, &window, [&] { RunGuarded(&window, [&] { query.SaveRecord(); }); });
    QObject::connect(cancel, &QPushButton::clicked, &window, [&] { query.CancelRecord(); });

    // The client is a bound value apart from the text, so text and parameters must be set as a
    // pair before opening. Opening comes after the wiring, so panel and grid are already attached
    // when the first rows arrive.
    const TSqlCondition rows = SaleRecord::ClientSales(QStringLiteral("K1"));
    query.SetSQLText(rows.text);
    query.SetParams(rows.params);
    query.OpenQuery();
    source.Activate();
    window.show();
    const QStringList args = app.arguments();
    const bool opensAtOnce = args.contains(QStringLiteral("payments")) || args.contains(QStringLiteral("files")) ||
                             args.contains(QStringLiteral("adjuncts"));
    // The three windows need a browsed sale: openPayments returns at once while the query is
    // editing, so "payments" would otherwise show nothing.
    if (!args.contains(QStringLiteral("browse")) && !opensAtOnce) query.EditRecord();
    // Started before app.exec but fired by it, 300 ms later, when the window is already on the
    // screen.
    if (args.contains(QStringLiteral("payments")))
        QTimer::singleShot(300, &window, [&] { RunGuarded(&window, openPayments); });
    if (args.contains(QStringLiteral("files"))) QTimer::singleShot(300, &window, [&] { RunGuarded(&window, openFiles); });
    if (args.contains(QStringLiteral("adjuncts")))
        QTimer::singleShot(300, &window, [&] { RunGuarded(&window, openAdjuncts); });
    // "pick" does not stop the editing begun above, so the product picker opens over a sale in
    // editing, unless "browse" is given too. The panel is the context object here and is captured
    // by value.
    if (args.contains(QStringLiteral("pick")))
        QTimer::singleShot(300, panel, [panel] { RunGuarded(panel, [panel] { panel->QXDBComboEdit4ButtonClick(); }); });
    return app.exec();
}
