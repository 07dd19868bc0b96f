/*
 * Puts together the SQL for the service tables, a fixed part plus one filled template per kind,
 * and registers it with the database layer as a single script.
 */
#include "ServiceSchema.h"

#include "RecordKindProfileUnit.h"

#include "platform/db/Database.h"

#include <QString>

// The text must end in a null character, because QByteArray finds its length that way.
const char* ServiceSchemaSql();

namespace {

// IF NOT EXISTS leaves a table that is already there as it is, so an edit here does not alter it.
// The length checks let NULL pass.
const char* const kKindTables =
    "CREATE TABLE IF NOT EXISTS %1 (\n"
    "  FIELD_NAME VARCHAR(30) NOT NULL PRIMARY KEY CHECK (length(FIELD_NAME) <= 30),\n"
    "  FIELD_DISPLAY_NAME VARCHAR(20) CHECK (length(FIELD_DISPLAY_NAME) <= 20),\n"
    "  FIELD_TYPE VARCHAR(10) CHECK (length(FIELD_TYPE) <= 10),\n"
    "  FIELD_WIDTH INTEGER,\n"
    "  FIELD_DISPLAY_WIDTH INTEGER,\n"
    "  FIELD_FIND_TYPE VARCHAR(10) CHECK (length(FIELD_FIND_TYPE) <= 10),\n"
    "  FIELD_ORDER_TYPE VARCHAR(10) CHECK (length(FIELD_ORDER_TYPE) <= 10),\n"
    "  FIELD_ORDER INTEGER\n"
    ");\n"
    "CREATE INDEX IF NOT EXISTS %1_DISPLAY ON %1 (FIELD_DISPLAY_NAME);\n"
    // The stored file is named by the identifier alone, so the identifier
    // is the key; the lists read one record's rows.
    "CREATE TABLE IF NOT EXISTS %2 (\n"
    "  FILE_RECORD_ID VARCHAR(16) NOT NULL PRIMARY KEY CHECK (length(FILE_RECORD_ID) <= 16),\n"
    "  %3 VARCHAR(16) CHECK (length(%3) <= 16),\n"
    "  FILE_TITLE_NAME VARCHAR(255) CHECK (length(FILE_TITLE_NAME) <= 255),\n"
    "  FILE_ORDER INTEGER,\n"
    "  NOTE VARCHAR(255) CHECK (length(NOTE) <= 255),\n"
    "  CREATE_NAME VARCHAR(20) CHECK (length(CREATE_NAME) <= 20),\n"
    "  CREATE_DATE DATETEXT,\n"
    "  EDIT_NAME VARCHAR(20) CHECK (length(EDIT_NAME) <= 20),\n"
    "  EDIT_DATE DATETEXT\n"
    ");\n"
    "CREATE INDEX IF NOT EXISTS %2_OWNER ON %2 (%3);\n";

}  // namespace

// All three names are filled in by one call, wherever they occur: with F as file table and K as
// key column, the last line creates index F_OWNER on F (K).
QByteArray KindSchemaSql(const TRecordKindProfile& profile) {
    return QString::fromLatin1(kKindTables).arg(profile.FieldTable, profile.FileTable, profile.KeyColumn).toUtf8();
}

void RegisterServiceSchema() {
    // Static, so the bytes behind constData() outlive this call.
    static const QByteArray sql =
        QByteArray(ServiceSchemaSql()) + KindSchemaSql(FirstKindProfile()) + KindSchemaSql(SecondKindProfile());
    db::Schema::Register(QStringLiteral("service"), 3, sql.constData());
}
