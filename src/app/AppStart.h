#pragma once

class TDM;

// The program's start path up to an open database: schemas registered, the
// data module made (which sets up the default data root on a fresh machine)
// and the main database connected with the folders of the run context.
// Returns false when the alias points nowhere (the data module has said so).
// Throws the engine's error when the database cannot be opened.
bool StartDataModule(TDM& dm);
