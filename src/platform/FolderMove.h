#pragma once

#include <QString>

// Moves of whole folders that must survive a kill or a power cut: what was
// written is forced to disk before the name that makes it count is given,
// and the rename itself is forced to disk after.
namespace FolderMove {

// Forces every file and folder below `folder` (and the folder itself) to
// disk. False when one of them could not be opened or synced.
bool SyncTree(const QString& folder);
// Forces the entries of one folder (a rename in it) to disk.
bool SyncEntries(const QString& folder);
// Renames a file or folder and forces the rename to disk; an existing
// target is never replaced. On failure the reason in the user's words
// (possibly empty) goes to `reason`.
bool Rename(const QString& from, const QString& to, QString* reason = nullptr);
// Puts `from` in the place of the existing folder `to` in one step, so
// that either name always holds a whole folder; afterwards `from` names
// the folder that `to` held. Where the system cannot swap in one step,
// false and nothing moved.
bool Exchange(const QString& from, const QString& to, QString* reason = nullptr);

}  // namespace FolderMove
