#pragma once

// Registers the tables of the reminders and gifts with the database layer;
// they are created when a database connects.
void RegisterCareSchema();
