// The sale editor over a fixture sale, for looking at it on a screen (not a
// test): the editor above the client's sales, the sale put into editing,
// with the product, type and employee pickers and the cost right; "browse"
// leaves the sale browsed, "pick" opens the product picker.

#include "SalesTestSupport.h"

#include "catalogue/CatalogueServices.h"
#include "core/AppExceptionUnit.h"
#include "core/QXDataSourceUnit.h"
#include "core/QXQueryUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/trees/TreeFilterUnit.h"
#include "sales/SaleEditorUnit.h"
#include "sales/SaleRecord.h"
#include "staff/StaffServices.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

class Fixture : public SalesTest {
public:
    void TestBody() override {}
    void Fill() {
        Exec("INSERT INTO BOM_ENDPRODUCT_TABLE (ENDPRODUCT_RECORD_ID, ENDPRODUCT_TYPE_ID, ENDPRODUCT_NAME, "
             "COST_PRICE, SELL_PRICE, ENDPRODUCT_STORE_NUMBER) VALUES ('C1', 'T01', '轻薄笔记本 X1', 6120, 7999, 5)");
        AddSale("260501093000", {{"STATUS", "未审核"}, {"ENDPRODUCT_TYPE_ID", "T01"},
                                 {"ENDPRODUCT_NAME", "轻薄笔记本 X1"}, {"SELL_DATE", "2026-05-01"},
                                 {"ENDPRODUCT_COST_PRICE", 6120}, {"ENDPRODUCT_SELL_PRICE", 7999},
                                 {"ENDPRODUCT_SELL_NUMBER", 3}, {"ENDPRODUCT_SELL_MONEY", 23997},
                                 {"ENDPRODUCT_KICKBACK_PER", 95}, {"ENDPRODUCT_KICKBACK_MONEY", 1199.85},
                                 {"ENDPRODUCT_REAL_MONEY", 22797.15}, {"ENDPRODUCT_PAY_MONEY", 10000},
                                 {"ENDPRODUCT_OWE_MONEY", 12797.15}, {"ENDPRODUCT_SERIAL_ID", "SN-2026-0457"},
                                 {"SELL_ID", "XS-0501"}, {"SELL_EMPLOYEE_NAME", "王五"}, {"NOTE", "含上门安装"}});
        AddSale("260502101500", {{"STATUS", "已审核"}, {"ENDPRODUCT_TYPE_ID", "T01"},
                                 {"ENDPRODUCT_NAME", "轻薄笔记本 X1"}, {"SELL_DATE", "2026-05-02"},
                                 {"ENDPRODUCT_SELL_PRICE", 7999}, {"ENDPRODUCT_SELL_NUMBER", 1},
                                 {"ENDPRODUCT_SELL_MONEY", 7999}, {"ENDPRODUCT_REAL_MONEY", 7999},
                                 {"ENDPRODUCT_PAY_MONEY", 7999}, {"ENDPRODUCT_OWE_MONEY", 0}});
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("DIZEZEZEZU"));
    QApplication::setApplicationName(QStringLiteral("dozarizi-demo"));
    Fixture f;
    f.Fill();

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
    SaleRecord::PrepareQuery(query, &update, QString());
    source.SetDataSet(&query);
    query.QXDS = &source;
    source.ActiveColor = true;
    source.EditColor = QXFun::ColorFromRef(RunContext.EditColor);
    source.BrowseColor = QXFun::ColorFromRef(RunContext.WindowColor);
    source.ColorOnFocus = QXFun::ColorFromRef(RunContext.FocusColor);
    panel->Bind(&query, &source);
    panel->SetProductPicker(CreateEndproductPicker(&window));
    panel->SetTypePicker(CreateEndproductTypePicker(&window));
    panel->SetEmployeePicker(new TEmployeePicker(&window));
    panel->SetCostRight(true);
    grid->SetFieldsData(query.FieldsData());
    grid->SetDataSource(&source);
    query.DBNGride = grid;

    auto* edit = new QPushButton(QStringLiteral("编辑[F6]"), &window);
    auto* save = new QPushButton(QStringLiteral("保存[F8]"), &window);
    auto* cancel = new QPushButton(QStringLiteral("取消[F9]"), &window);
    for (QPushButton* b : {edit, save, cancel}) buttons->addWidget(b);
    buttons->addStretch(1);
    QObject::connect(edit, &QPushButton::clicked, &window, [&] { RunGuarded(&window, [&] { query.EditRecord(); }); });
    QObject::connect(save, &QPushButton::clicked, &window, [&] { RunGuarded(&window, [&] { query.SaveRecord(); }); });
    QObject::connect(cancel, &QPushButton::clicked, &window, [&] { query.CancelRecord(); });

    const TSqlCondition rows = SaleRecord::ClientSales(QStringLiteral("K1"));
    query.SetSQLText(rows.text);
    query.SetParams(rows.params);
    query.OpenQuery();
    source.Activate();
    window.show();
    const QStringList args = app.arguments();
    if (!args.contains(QStringLiteral("browse"))) query.EditRecord();
    if (args.contains(QStringLiteral("pick")))
        QTimer::singleShot(300, panel, [panel] { RunGuarded(panel, [panel] { panel->QXDBComboEdit4ButtonClick(); }); });
    return app.exec();
}
