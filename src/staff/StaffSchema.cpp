/*
 * Hands the SQL of the staff tables to the schema registry and finds the program's database by
 * name.
 */
#include "StaffSchema.h"

#include "core/DMUnit.h"
#include "platform/Exceptions.h"
#include "platform/db/Database.h"

const char* StaffSchemaSql();

db::Database& StaffDatabase() {
    return db::Database::Require(QString::fromLatin1(kDatabaseName));
}

void RegisterStaffSchema() { db::Schema::Register(QStringLiteral("staff"), 1, StaffSchemaSql()); }
