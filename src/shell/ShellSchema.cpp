/*
 * Hands the shell's table script to the database layer under the name "shell".
 */
#include "ShellSchema.h"

#include "platform/db/Database.h"

const char* ShellSchemaSql();

void RegisterShellSchema() { db::Schema::Register(QStringLiteral("shell"), 1, ShellSchemaSql()); }
