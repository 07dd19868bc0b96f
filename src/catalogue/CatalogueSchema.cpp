/*
 * Registers the SQL text from CatalogueSchemaSql with the database layer under "catalogue".
 */
#include "CatalogueSchema.h"

#include "platform/db/Database.h"

const char* CatalogueSchemaSql();

void RegisterCatalogueSchema() { db::Schema::Register(QStringLiteral("catalogue"), 1, CatalogueSchemaSql()); }
