#include "AllSchemas.h"

#include "care/CareSchema.h"
#include "clients/ClientsSchema.h"
#include "core/DMUnit.h"
#include "framework/FrameworkSchema.h"
#include "reports/ReportsSchema.h"
#include "sales/SalesSchema.h"
#include "service/ServiceSchema.h"
#include "shell/ShellSchema.h"
#include "staff/StaffSchema.h"

void RegisterAllSchemas() {
    RegisterCoreSchema();
    RegisterFrameworkSchema();
    RegisterReportsSchema();
    RegisterShellSchema();
    RegisterStaffSchema();
    RegisterClientsSchema();
    RegisterSalesSchema();
    RegisterServiceSchema();
    RegisterCareSchema();
}
