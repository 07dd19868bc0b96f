// Opens the client edit window on one client, over the default field rows
// or, with "largest", over every kind of column in a slot of its own; with
// "view", the client view window on the same client instead. For looking
// at the windows on a screen.

#include "TestSupport.h"

#include "clients/ClientFieldsUnit.h"
#include "clients/ClientQueryUnit.h"
#include "clients/EditClientFormUnit.h"
#include "clients/ShowClientFormUnit.h"
#include "core/QXQueryUnit.h"
#include "core/RunContext.h"
#include "framework/forms/QXBaseFormUnit.h"

#include "platform/db/DataSet.h"

#include <QApplication>

// ShowModal holds each path until its window is closed, so there is no app.exec() here and the
// queries lent to the windows can be plain locals of main.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("DIZEZEZEZU"));
    QApplication::setApplicationName(QStringLiteral("dozarizi-demo"));
    TestDatabase t;
    RunContext.UserName = QStringLiteral("张三");
    RefreshToday();
    const bool largest = app.arguments().contains(QStringLiteral("largest"));
    if (largest) {
        // Slots 1 and 2 belong to the client number and name, so counting starts at 3. slot++ runs
        // only in the last branch: a column with a fixed number uses up no slot, and the first two
        // other columns get 3 and 4.
        int slot = 3;
        for (const ClientFields::TFieldKind& k : ClientFields::FieldKinds()) {
            const QString c = k.Column;
            const int order = c == "CLIENT_ID"     ? 1
                              : c == "CLIENT_NAME" ? 2
                              : c == "CLIENT_ADD"  ? 21
                              : c == "TEXT_NOTE"   ? 26
                                                   : slot++;
            QXFun::ExecSql(t.Name(),
                           "INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, "
                           "FIELD_FIND_TYPE, FIELD_ORDER) VALUES (?, ?, ?, ?, ?)",
                           {c, k.Kind.left(k.Kind.size() - 2), k.FieldType, k.FindType, order});
        }
    }
    ClientFields::SeedDefaultRows(t.Name());
    QXFun::ExecSql(t.Name(), "INSERT INTO QX_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, "
                             "ORDER_ID) VALUES ('R1', 'G001', '华东', 1), ('R11', 'R1', '上海', 1)");
    // The client lies in R11, the lower of the two regions just inserted, and its record id is the
    // one the view window is given below. The amounts agree: 15800 - 12000 = 3800.
    QXFun::ExecSql(t.Name(),
                   "INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME, "
                   "CLIENT_RELATION_NAME, CLIENT_PHONE, TEXT_FIELD1, TEXT_FIELD4, CLIENT_EMPLOYEE_NAME, CLIENT_ADD, "
                   "TEXT_NOTE, DATE_FIELD1, NUMBER_FIELD1, CLIENT_REAL_MONEY, CLIENT_PAY_MONEY, CLIENT_OWE_MONEY) "
                   "VALUES ('240310093000', 'R11', 'K0001', '上海东方贸易有限公司', '王经理', '021-55512345', "
                   "'批发商', '200120', '李四', '上海市浦东新区世纪大道100号', '每月初对账', '1980-05-01', 12, "
                   "15800, 12000, 3800)");
    // Declared before the query and the windows that take it as owner; locals go in reverse order,
    // so it outlives them.
    QWidget owner;
    owner.resize(1100, 700);
    owner.show();
    TQXQuery clients(&owner);
    db::UpdateSql update;
    SetupQueryFromRunContext(&clients, true);
    SetClientStatements(&clients, &update);
    clients.SetSQLText(QStringLiteral("SELECT * FROM QX_CLIENT_TABLE ORDER BY CLIENT_ID"));
    clients.OpenQuery();
    // Reading by FIELD_ORDER turns the numbers given above into row order: with "largest",
    // CLIENT_ADD at 21 comes before TEXT_NOTE at 26.
    db::DataSet fields;
    fields.SetDatabaseName(t.Name());
    fields.SetSQLText(QStringLiteral("SELECT  *  FROM  SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_ORDER"));
    fields.Open();
    if (app.arguments().contains(QStringLiteral("view"))) {
        std::unique_ptr<TShowClientForm> view(TForm::Create<TShowClientForm>(&owner));
        // This window is told its client by record id, while the edit window below works on the
        // open clients query.
        view->ClientRecordId = QStringLiteral("240310093000");
        view->FieldQuery = &fields;
        view->ShowModal();
        return 0;
    }
    std::unique_ptr<TEditClientForm> form(TForm::Create<TEditClientForm>(&owner));
    // Everything the window needs is set before ShowModal, which does not return until it closes.
    form->DataSet = &clients;
    form->FieldsQuery = &fields;
    form->DefaultRegionId = QStringLiteral("R11");
    form->Rights.Add = 1;
    form->Rights.Print = 1;
    form->ShowModal();
    return 0;
}
