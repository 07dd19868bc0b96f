// Opens the spreadsheet import window with a small sheet already chosen
// (tests/platform's kinds.xls), or with "mapping" the mapping dialog over
// it, or with "empty" before any file is chosen; for looking at the windows
// on a screen.

#include "TestSupport.h"

#include "clients/ClientFieldsUnit.h"
#include "clients/SelectClientExcelIntoFormUnit.h"
#include "core/RunContext.h"
#include "framework/folders/DesktopServicesUnit.h"

#include <QApplication>
#include <QToolButton>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("DIZEZEZEZU"));
    QApplication::setApplicationName(QStringLiteral("dozarizi-demo"));
    TestDatabase t;
    RunContext.UserName = QStringLiteral("张三");
    RefreshToday();
    ClientFields::SeedDefaultRows(t.Name());
    StoreImportMapping(t.Name(), {{"CLIENT_ID", "客户编号"}, {"CLIENT_NAME", "客户名称"}, {"CLIENT_PHONE", "电话"}});
    const QString sheetPath = QStringLiteral(QX_SHEET_FIXTURE);
    SetFileChooser([sheetPath](const TFileChoice&) { return sheetPath; });
    QWidget owner;
    std::unique_ptr<TImportTarget> target = MakeImportTarget(&owner, t.Name());
    TSelectClientExcelIntoForm form(nullptr, target->query, QStringLiteral("G00101"));
    form.show();
    form.FormShow();
    if (!app.arguments().contains(QStringLiteral("empty"))) form.QXComboEdit1Button->click();
    if (app.arguments().contains(QStringLiteral("mapping"))) {
        auto* mapping = new TSelectClientExcelFieldForm(&form, t.Name(), *form.Sheet());
        mapping->setAttribute(Qt::WA_DeleteOnClose);
        mapping->show();
        mapping->FormShow();
    }
    return app.exec();
}
