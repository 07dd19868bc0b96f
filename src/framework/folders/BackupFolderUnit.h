#pragma once

#include <QString>

#include <functional>

// The folder backups are written to, kept in the registry value the callers
// name ("NorvelData"), always with one trailing "/".

// Asks the user for a folder: the chosen folder, or empty text when the
// user cancelled. Tests replace the folder dialog with their own.
using BackupFolderPicker = std::function<QString()>;
// Installs a picker and returns the one it replaces; an empty picker puts
// the folder dialog back.
BackupFolderPicker SetBackupFolderPicker(BackupFolderPicker picker);

// The stored folder. With `ask`, a stored folder is offered first
// ("是否备份文件保存到:") and the user may pick another; without it a stored
// folder is used as it is, and without one the user must pick one. A picked
// folder is stored. Empty text: no folder (key unavailable or cancelled).
QString GetBackupFolder(const QString& valueName, bool ask);

// The folder when it exists (with one trailing "/"). When it does not: with
// `mayChooseAnew` the user may pick a new one, which is stored; without it
// the user is told. Empty text means that no backup is to be made.
QString CheckBackupFolder(const QString& valueName, const QString& folder, bool mayChooseAnew);
