#pragma once

// Registers the catalogue's tables (the two type trees, products,
// accessories) with the database layer; they are created when a database
// connects.
void RegisterCatalogueSchema();
