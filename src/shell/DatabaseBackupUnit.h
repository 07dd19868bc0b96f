#pragma once

#include <QDateTime>
#include <QString>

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
// archive of the same name is replaced only by a complete one.
void BackupDatabaseFolder(TBackupKind kind, db::Database& database, TQXThread& thread, TQXPackTable& pack);

// Restores an archive of the database folder into a new folder beside it
// and swaps it in only when the restore succeeded and the database there
// passes its quick check; otherwise the new folder goes and the data stays
// as it was. The database must be disconnected. True when swapped in.
bool RestoreDatabaseFolder(const QString& archive, const QString& databaseFolder);
// The prompt after a restore: success, with the word that attachments are
// restored by hand, or failure.
void ReportRestore(bool restored);

// The menu's restore: asks for the archive (any file) and for the user's
// word, then restores with the progress window showing. The database stays
// disconnected; the next query connects it again.
void RestoreDatabase(QWidget* owner, db::Database& database, TQXThread& thread);
