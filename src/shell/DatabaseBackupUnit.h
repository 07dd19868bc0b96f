#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

class QWidget;
class TQXPackTable;
class TQXThread;

namespace db {
class Database;
}

// The main window's backup of the database folder into an archive (with a
// packing of the tables and, when asked for, a copy of the attachment
// folder) and its restore from one.

// Characters no file name may hold (separators, ":", "*", "?", quotes,
// "<", ">", "|", control characters) become "_", so a company name can
// never lead a backup out of its folder.
QString SafeFileNamePart(const QString& text);
// F + company + "zarizir" + "yyyy-mm-dd hh.mm" + "备份文件"; F ends in "/".
QString BackupArchiveName(const QString& folder, const QString& company, const QDateTime& time);
// The same with "电子文档备份文件": the copy of the attachment folder.
QString AttachmentCopyName(const QString& folder, const QString& company, const QDateTime& time);

// The menu's backup asks before using the stored folder and reports a
// missing one; the start-up's uses the stored folder and may pick a new
// one. Their prompts and the order of stopping the progress window differ
// as the main window's flow says.
enum class TBackupKind { Menu, StartUp };

// The whole backup flow with its prompts, on the run context's folders and
// company; the caller has checked that no module window is open. An older
// archive or attachment copy of the same name is replaced only by a
// complete one; parts that an earlier backup left in the folder go.
void BackupDatabaseFolder(TBackupKind kind, db::Database& database, TQXThread& thread, TQXPackTable& pack);

// Restores an archive of the database folder into a new folder beside it
// and swaps it in only when the restore succeeded and the database there
// passes its quick check; otherwise the new folder goes and the data stays
// as it was. The database must be disconnected. True when swapped in; on
// failure `reason` gets why a write failed, where the system says.
bool RestoreDatabaseFolder(const QString& archive, const QString& databaseFolder, QString* reason = nullptr);
// The prompt after a restore: success, with the word that attachments are
// restored by hand, or failure with its reason.
void ReportRestore(bool restored, const QString& reason = QString());

// What the start found of a restore that a kill cut short.
enum class TRestoreRecovery { Nothing, Completed, PutBack };
// Run at start before the database opens: a restore cut short is finished
// when its copy had passed its check (and still does), else the old folder
// is put back; leftovers go, and a prompt says which way it went.
TRestoreRecovery RecoverInterruptedRestore(const QString& databaseFolder);

// Test seam: called after each step of a restore or an attachment copy
// that changes the disk (restore: "written", "checked", "aside", "swapped",
// "put back"; copy: "copied", "named"), so a test can end the process or
// fail there. Returns the hook it replaces.
using TMaintenanceStepHook = std::function<void(const char* step)>;
TMaintenanceStepHook SetMaintenanceStepHook(TMaintenanceStepHook hook);

// The menu's restore: asks for the archive (any file) and for the user's
// word, then restores with the progress window showing. The database stays
// disconnected; the next query connects it again.
void RestoreDatabase(QWidget* owner, db::Database& database, TQXThread& thread);
