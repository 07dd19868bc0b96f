#pragma once

// Registers the tables of the service records of both kinds with the
// database layer; they are created when a database connects.
void RegisterServiceSchema();
