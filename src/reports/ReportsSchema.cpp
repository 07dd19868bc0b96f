/*
 * Passes the script of ReportsSchemaSql to the schema registry as "reports".
 */
#include "ReportsSchema.h"

#include "platform/db/Database.h"

const char* ReportsSchemaSql();

void RegisterReportsSchema() { db::Schema::Register(QStringLiteral("reports"), 2, ReportsSchemaSql()); }
