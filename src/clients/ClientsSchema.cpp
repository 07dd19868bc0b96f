/*
 * Hands the clients module's table SQL to the database layer's schema registry.
 */
#include "ClientsSchema.h"

#include "platform/db/Database.h"

const char* ClientsSchemaSql();

void RegisterClientsSchema() { db::Schema::Register(QStringLiteral("clients"), 1, ClientsSchemaSql()); }
