#include "StaffSchema.h"

#include "core/DMUnit.h"
#include "platform/Exceptions.h"
#include "platform/db/Database.h"

const char* StaffSchemaSql();

db::Database& StaffDatabase() {
    db::Database* d = db::Database::Find(QString::fromLatin1(kDatabaseName));
    if (!d) throw EDatabaseError(QStringLiteral("Database '%1' not found").arg(QLatin1String(kDatabaseName)));
    return *d;
}

void RegisterStaffSchema() { db::Schema::Register(QStringLiteral("staff"), 1, StaffSchemaSql()); }
