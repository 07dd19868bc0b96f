#pragma once

#include "SalesTestSupport.h"

#include "clients/ClientFieldsUnit.h"
#include "clients/ClientFormUnit.h"
#include "clients/ClientServices.h"
#include "core/QXQueryUnit.h"
#include "WindowTestSupport.h"

#include <memory>

// The sales fixture with the client list window: the user "0001" with
// every right of the list and of the sales and payments programs, the
// default client fields, the company "示例公司".
class ClientListTest : public SalesTest {
protected:
    ClientListTest() {
        RunContext.UserId = QStringLiteral("0001");
        RunContext.Company = QStringLiteral("示例公司");
        EXPECT_TRUE(ClientFields::SeedDefaultRows(t.Name()));
        Exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DELETE_RIGHT, "
             "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES ('0001', 1, 1, '是', '是', '是', '是', "
             "'是', '是', '是')");
        Grant("客户付款资料管理", "是是是是是是是");
        Grant("产品销售资料管理", "是是是是是是是");
    }

    // The client list on every client, made on first use.
    TClientForm* List() {
        if (!list) {
            AnswerChoice(0);
            list.reset(TForm::Create<TClientForm>());
            list->show();
        }
        return list.get();
    }
    bool OnClient(const QString& id) { return List()->Query->Locate({QStringLiteral("CLIENT_RECORD_ID")}, {id}); }
    // The four money totals of a client as stored.
    QString Totals(const QString& id) {
        return Get("SELECT CLIENT_KICKBACK_MONEY || ' ' || CLIENT_REAL_MONEY || ' ' || CLIENT_PAY_MONEY || ' ' || "
                   "CLIENT_OWE_MONEY FROM QX_CLIENT_TABLE WHERE CLIENT_RECORD_ID = ?",
                   {id});
    }

    std::unique_ptr<TClientForm> list;
};
