/*
 * Runs the libraries' registration functions in one fixed sequence. Those that take the launch
 * table all get the caller's one. The client attachment openers, the sale openers and the sale
 * editor are called without it, so they do not depend on which table the caller passes.
 */
#include "AllWindows.h"

#include "care/CareServices.h"
#include "catalogue/CatalogueServices.h"
#include "clients/ClientServices.h"
#include "sales/AdjunctSellQueryFormUnit.h"
#include "sales/ClientEndproductFormUnit.h"
#include "sales/ClientSellPayMoneyFormUnit.h"
#include "sales/ClientSellQueryFormUnit.h"
#include "sales/SelectClientSellEndProductFormUnit.h"
#include "sales/ShowClientEndproductNameEditFormUnit.h"
#include "service/ServiceWindowsUnit.h"
#include "shell/ShellWindowsUnit.h"
#include "staff/StaffWindowsUnit.h"

void RegisterAllWindows(TLaunchTable& table) {
    RegisterShellWindows(table);
    RegisterStaffWindows(table);
    RegisterClientWindows(table);
    RegisterClientAttachmentOpeners();
    RegisterCatalogueWindows(table);
    RegisterCareWindows(table);
    RegisterSaleOpeners();
    RegisterSaleWindows(table);
    RegisterSaleEditor();
    RegisterPaymentWindows(table);
    RegisterSaleStatistics(table);
    RegisterAdjunctSales(table);
    RegisterServiceWindows(table);
}
