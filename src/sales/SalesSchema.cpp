/*
 * Registers the SQL script of the sales tables under the name "sales".
 */
#include "SalesSchema.h"

#include "platform/db/Database.h"

const char* SalesSchemaSql();

void RegisterSalesSchema() { db::Schema::Register(QStringLiteral("sales"), 1, SalesSchemaSql()); }
