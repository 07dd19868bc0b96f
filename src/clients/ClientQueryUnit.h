#pragma once

class TQXQuery;

namespace db {
class UpdateSql;
}

// The client query of the client windows over QX_CLIENT_TABLE: every column
// read; inserted and updated (all but the verification columns) through the
// update statements, addressed by the old CLIENT_RECORD_ID; a new row gets
// a time-stamp record identifier, its creator and creation date, an edited
// one its editor and edit date.
void SetClientStatements(TQXQuery* query, db::UpdateSql* update);

// The client query's statements while a client's sales are open: only the
// region, the record identifier and the four money totals are written
// (update and delete by the old CLIENT_RECORD_ID, insert of the same six).
void SetClientMoneyStatements(db::UpdateSql* update);
