#pragma once

// Registers the tables of employees and departments with the database
// layer; they are created when a database connects.
void RegisterStaffSchema();
