#include "FrameworkSchema.h"

#include "platform/db/Database.h"

#include <QString>

const char* FrameworkSchemaSql();

void RegisterFrameworkSchema() { db::Schema::Register(QStringLiteral("framework"), 1, FrameworkSchemaSql()); }
