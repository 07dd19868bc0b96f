#include "StaffSchema.h"

#include "platform/db/Database.h"

const char* StaffSchemaSql();

void RegisterStaffSchema() { db::Schema::Register(QStringLiteral("staff"), 1, StaffSchemaSql()); }
