#pragma once

#include <QString>

#include <functional>

class TDM;

// The program's start path up to an open database: schemas registered, the
// data module made (which sets up the default data root on a fresh machine)
// and the main database connected with the folders of the run context.
// Where a database was set up before and its file is gone or empty, the
// user chooses between restoring a backup and an explicit new database.
// A file that cannot be written opens for reading, with one prompt saying
// so. Returns false when the alias points nowhere (the data module has
// said so) or the user chose neither a restore nor a new database.
// Throws the engine's error when the database cannot be opened.
bool StartDataModule(TDM& dm);

// Asks for the backup archive a lost database is restored from; empty text
// when the user cancelled. Tests put their own in place of the file dialog.
using TArchivePicker = std::function<QString()>;
// Installs a picker and returns the one it replaces; an empty picker puts
// the file dialog back.
TArchivePicker SetArchivePicker(TArchivePicker picker);
