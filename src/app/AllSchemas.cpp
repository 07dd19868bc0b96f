/*
 * Gathers the subsystems' schema registrations in one function that calls them one after another,
 * core first, and keeps no state of its own, so a new schema has to be added to this list.
 */
#include "AllSchemas.h"

#include "care/CareSchema.h"
#include "catalogue/CatalogueSchema.h"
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
    RegisterCatalogueSchema();
    RegisterSalesSchema();
    RegisterServiceSchema();
    RegisterCareSchema();
}
