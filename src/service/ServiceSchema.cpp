#include "ServiceSchema.h"

#include "platform/db/Database.h"

const char* ServiceSchemaSql();

void RegisterServiceSchema() { db::Schema::Register(QStringLiteral("service"), 1, ServiceSchemaSql()); }
