#pragma once

// Registers the tables of the sales and payments with the database layer;
// they are created when a database connects.
void RegisterSalesSchema();
