#include "AllSchemas.h"

#include "core/DMUnit.h"
#include "framework/FrameworkSchema.h"
#include "reports/ReportsSchema.h"
#include "shell/ShellSchema.h"

void RegisterAllSchemas() {
    RegisterCoreSchema();
    RegisterFrameworkSchema();
    RegisterReportsSchema();
    RegisterShellSchema();
}
