#include "FrameworkSchema.h"

#include "platform/db/Database.h"

#include <QByteArray>
#include <QString>

const char* FrameworkSchemaSql();

namespace {

// The per-user column layouts of the configurable grids all have one shape:
// one row per user, window (FORM_NAME), grid and field; FIELD_WIDTH in
// pixels. FIELD_ORDER is kept for the layout's shape and never written.
// Several windows share a table under their own FORM_NAME.
const char* const kGridLayoutTables[] = {
    "SYS_CLIENT_DBGRID_TABLE",
    "SYS_SELECT_CLIENT_TABLE",
    "SYS_SELECT_CLIENT_FILE_TABLE",
    "SYS_SELECT_CLIENT_PICTURE_TABLE",
    "SYS_EMPLOYEE_DBGRID_TABLE",
    "SYS_SELECT_EMPLOYEE_FILE_TABLE",
    "SYS_SELECT_EMPLOYEE_PICTURE_TABLE",
    "SYS_ENDPRODUCT_NAME_TABLE",
    "SYS_SELECT_ENDPRODUCT_PICTURE_TABLE",
    "SYS_SELECT_ENDPRODUCT_FILE_TABLE",
    "SYS_ADJUNCT_NAME_TABLE",
    "SYS_SELECT_ADJUNCT_PICTURE_TABLE",
    "SYS_SELECT_ADJUNCT_FILE_TABLE",
    "SYS_CLIENT_ENDPRODUCT_TABLE",
    "SYS_SHOW_CLIENT_ENDPRODUCT_TABLE",
    "SYS_SHOW_CLIENT_PAY_MONEY_TABLE",
    "SYS_CLIENT_SELL_DBGRID_SUM1_TABLE",
    "SYS_CLIENT_SELL_DBGRID_SUM2_TABLE",
    "SYS_CLIENT_SELL_DBGRID_SUM3_TABLE",
    "SYS_CLIENT_DEMAND_TABLE",
    "SYS_SELECT_CLIENT_DEMAND_TABLE",
    "SYS_CLIENT_DEMAND_QUERY_TABLE",
    "SYS_SELECT_CLIENT_DEMAND_FILE_TABLE",
    "SYS_CLIENT_TRUCK_TABLE",
    "SYS_SELECT_CLIENT_TRUCK_TABLE",
    "SYS_CLIENT_TRUCK_QUERY_TABLE",
    "SYS_SELECT_CLIENT_TRUCK_FILE_TABLE",
    "SYS_CLIENT_GIFT_TABLE",
    "SYS_SHOW_CLIENT_GIFT_TABLE",
    "SYS_SHOW_GIFT_NAME_TABLE",
    "SYS_CLIENT_AWAKE_TABLE",
    "SYS_SELECT_CLIENT_AWAKE_TABLE",
};

const char* const kGridLayoutShape =
    " (\n"
    "  USE_ID VARCHAR(6) NOT NULL CHECK (length(USE_ID) <= 6),\n"
    "  FORM_NAME TEXT NOT NULL,\n"
    "  DBGRID_NAME TEXT NOT NULL,\n"
    "  FIELD_NAME TEXT NOT NULL,\n"
    "  FIELD_WIDTH INTEGER,\n"
    "  FIELD_ORDER INTEGER,\n"
    "  PRIMARY KEY (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME)\n"
    ");\n";

const QByteArray& SchemaText() {
    static const QByteArray text = [] {
        QByteArray t;
        for (const char* table : kGridLayoutTables)
            t += QByteArray("CREATE TABLE IF NOT EXISTS ") + table + kGridLayoutShape;
        return t + FrameworkSchemaSql();
    }();
    return text;
}

}  // namespace

void RegisterFrameworkSchema() {
    db::Schema::Register(QStringLiteral("framework"), 1, SchemaText().constData());
}
