#pragma once

// Registers the tables of the report subsystem with the database layer;
// they are created when a database connects.
void RegisterReportsSchema();
