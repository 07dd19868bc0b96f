#pragma once

// Registers the tables of employees and departments with the database
// layer; they are created when a database connects.
void RegisterStaffSchema();

namespace db { class Database; }
// The program's database, where the staff tables live; raises the database
// error when it is not set up.
db::Database& StaffDatabase();
