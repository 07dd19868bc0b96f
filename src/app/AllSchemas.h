#pragma once

// Registers the tables of every subsystem with the database layer. The
// program's start and the test fixture call it once before a database
// opens; nothing registers a schema as a side effect of making a window.
void RegisterAllSchemas();
