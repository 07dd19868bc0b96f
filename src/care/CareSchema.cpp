/*
 * Hands the text from CareSchemaSql to db::Schema as care, 1.
 */
#include "CareSchema.h"

#include "platform/db/Database.h"

const char* CareSchemaSql();

void RegisterCareSchema() { db::Schema::Register(QStringLiteral("care"), 1, CareSchemaSql()); }
