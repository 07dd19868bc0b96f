#pragma once

// Registers the tables of the clients module with the database layer; they
// are created when a database connects.
void RegisterClientsSchema();
