#pragma once

// Registers the tables of the form framework (the grid layouts and their
// reset marks) with the schema registry; safe to call more than once.
void RegisterFrameworkSchema();
