#pragma once

#include "shell/BackupFormat.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <deque>
#include <functional>
#include <memory>

class QFile;
class QIODevice;
class QSaveFile;
class TQXBackupFile;
namespace BackupFormat {
class BlockPipeline;
}

enum TBackupMode { bmAll, bmIncremental };
enum TCompressionLevel { clFastest, clNone, clDefault, clMax };
enum TRestoreMode { rmAll, rmNoOverwrite, rmNewer, rmExisting, rmExistingNewer };

using TProgressEvent = std::function<void(TQXBackupFile* Sender, const QString& Filename, int Percent, bool& Continue)>;
using TNeedDiskEvent = std::function<void(TQXBackupFile* Sender, quint16 DiskID, bool& Continue)>;
// FA carries the stored DOS date-time.
using TRestoreFileEvent = std::function<void(TQXBackupFile* Sender, QString& Filename, int FA, bool& DoRestore)>;
using TFileRestoredEvent = std::function<void(TQXBackupFile* Sender, QString& Filename, QIODevice* Stream)>;
using TBackupErrorEvent = std::function<void(TQXBackupFile* Sender, int Error, const QString& ErrString)>;

// Packs files into one archive of the program's own format and unpacks it:
// a header, then per file its name, DOS date-time and "EC2" segments of
// blocks (each at most 16384 bytes of the file, an independent zlib stream
// or raw), split into numbered volumes on a floppy drive.
//
// The archive is written under a temporary name and only takes its own
// name once its end mark is written; restored files likewise appear only
// when complete. A restore writes only into its target folder.
//
// A restore puts every file into one folder under its name alone, so a
// backup leaves out, and reports as error 1, each file it could not give
// back as it is: a name GBK cannot hold, a name the file system's encoding
// cannot read, a name already taken by another stored file (in another
// subfolder, or in another case). The archive of the other files is
// complete, but the result is false. A restore likewise never lets one
// entry replace a file that another entry of the same restore wrote. The
// reports carry the code's text (for a file a restore could not write,
// the text that says so) followed by one line per file and cause.
class TQXBackupFile : public QObject {
    Q_OBJECT

public:
    explicit TQXBackupFile(QObject* parent = nullptr);
    ~TQXBackupFile() override;

    // True when the archive end was written.
    bool Backup(const QString& source, const QString& archivePath, bool sourceIsFolder);
    // True when no error occurred and nothing stopped the restore; false at
    // once, without a message, when the archive does not exist.
    bool Restore(const QString& archivePath, const QString& targetFolder);

    // Error code to its text ("" for 0 or an unknown code).
    static QString ErrorText(int code);
    // The headline of a report of code 1 where a restored file could not
    // be written, in place of the code's "cannot read" text.
    static QString WriteFailedText() { return QStringLiteral("不能写文件"); }
    // The files behind the last operation's error, one line each with its
    // cause.
    const QStringList& ErrorDetails() const { return m_details; }
    // Whether the last restore failed writing a file (a full disk, no right
    // to write), and the first such failure's reason where the system gave
    // one; the report then says the write failed, not the read.
    bool WriteFailed() const { return m_writeFailed; }
    const QString& WriteFailure() const { return m_writeReason; }

    QString Version() const { return QStringLiteral("5.00"); }
    void setVersion(const QString&) {}
    QString BackupTitle() const { return m_backupTitle; }
    void setBackupTitle(const QString& title) { m_backupTitle = title; }
    TBackupMode BackupMode() const { return m_backupMode; }
    // Incremental backups only make sense when each one records itself.
    void setBackupMode(TBackupMode mode);
    TCompressionLevel CompressionLevel() const { return m_compressionLevel; }
    void setCompressionLevel(TCompressionLevel level) { m_compressionLevel = level; }
    TRestoreMode RestoreMode() const { return m_restoreMode; }
    void setRestoreMode(TRestoreMode mode) { m_restoreMode = mode; }
    qint64 MaxSize() const { return m_maxSize; }
    void setMaxSize(qint64 size) { m_maxSize = size; }
    bool SetArchiveFlag() const { return m_setArchiveFlag; }
    void setSetArchiveFlag(bool on) { m_setArchiveFlag = on; }
    bool RestoreFullPath() const { return m_restoreFullPath; }
    void setRestoreFullPath(bool on) { m_restoreFullPath = on; }
    bool SaveFileID() const { return m_saveFileID; }
    void setSaveFileID(bool on) { m_saveFileID = on; }

    // The devices used when the archive path is ":STREAM"; the caller owns
    // them and opens them beforehand.
    void setBackupStream(QIODevice* device) { m_backupStream = device; }
    void setRestoreStream(QIODevice* device) { m_restoreStream = device; }

    // Test seam: a volume size used in place of the one the archive path
    // gives (0: none), so a split can be tested without a floppy drive.
    void setVolumeSizeOverride(qint64 size) { m_volumeSizeOverride = size; }

    // Threads that code blocks: every core by default; 0 codes them on the
    // calling thread. The archive is the same whatever the count.
    int ThreadCount() const { return m_threads; }
    void setThreadCount(int threads) { m_threads = std::max(0, threads); }

    // Run-time state of the last or current operation.
    int ErrorCode() const { return m_error; }
    bool Busy() const { return m_busy; }
    qint64 TotalSize() const { return m_totalSize; }
    int FileCount() const { return m_fileCount; }
    QString CurrentFile() const { return m_currentFile; }
    int CurrentDisk() const { return m_disk; }

    // The setting that stands in for the archive attributes: the time the
    // last recorded backup started.
    static constexpr const char* kLastBackupSetting = "QXBackupLastTime";

    TProgressEvent OnProgress;
    TNeedDiskEvent OnNeedDisk;
    TRestoreFileEvent OnRestoreFile;
    TFileRestoredEvent OnFileRestored;
    TBackupErrorEvent OnError;

private:
    struct RestoreState;

    void ListFolder(const QString& folder, QStringList& entries);
    void AddFiles(const QString& entry);
    void AddMatching(const QString& folder, const QString& pattern, bool recurse);
    void TakeFile(const QString& path);
    // Archive bytes waiting for the blocks before them: framing, or the
    // pipeline's next block.
    struct Pending {
        QByteArray bytes;
        bool block = false;
        bool entry = false;      // starts a file: its name becomes current
        bool fileDone = false;   // ends a file that counts as stored
        QString file;
    };
    void ReadFileBlocks(QFile& file, const QString& path);
    // Writes pending items in order: all of them, or until a block has
    // left a full pipeline.
    void WritePending(bool all);
    void WriteBlock();
    void NextVolume();
    void ReadFileData(RestoreState& rs, bool writing);
    // Writes decoded blocks in order: all of them, or one from a full
    // pipeline.
    void WriteRestored(RestoreState& rs, bool all);
    void ReportError();

    void Fail(int code);
    // Records a file that could not be stored or restored: what failed and,
    // where the system says, why.
    void Detail(const QString& file, const QString& what, const QString& reason = QString());
    // A file the restore could not create or write.
    void WriteFault(const QString& file, const QString& what, const QString& reason);
    bool Storable(const QString& path);
    void ListUnreadableNames(const QString& folder, const QString& pattern);
    void Progress(const QString& name, qint64 done);
    bool AskForDisk(int disk);
    bool WriteArchive(const char* data, qint64 size);
    bool WriteArchive(const QByteArray& bytes) { return WriteArchive(bytes.constData(), bytes.size()); }
    bool OpenVolume();
    bool CloseVolume();
    void RestoreLoop(RestoreState& rs);
    void StartEntry(RestoreState& rs, const QByteArray& name, quint32 dos);
    void ContinueInNextVolume(RestoreState& rs, const QByteArray& name);
    void ReadWriting(RestoreState& rs);
    void FinishFile(RestoreState& rs);
    QString ResolveDestination(RestoreState& rs, const QString& part) const;

    QString m_backupTitle;
    TBackupMode m_backupMode = bmAll;
    TCompressionLevel m_compressionLevel = clFastest;
    TRestoreMode m_restoreMode = rmAll;
    qint64 m_maxSize = 0;
    bool m_setArchiveFlag = false;
    bool m_restoreFullPath = false;
    bool m_saveFileID = false;
    qint64 m_volumeSizeOverride = 0;
    QIODevice* m_backupStream = nullptr;
    QIODevice* m_restoreStream = nullptr;

    int m_error = 0;
    bool m_busy = false;
    bool m_goOn = true;
    qint64 m_totalSize = 0;
    qint64 m_processed = 0;
    qint64 m_volumeBytes = 0;
    qint64 m_flushedTo = 0;  // volume bytes whose disk write has been started
    int m_blocksInVolume = 0;
    int m_fileCount = 0;
    QString m_currentFile;
    int m_disk = 1;
    QStringList m_details;
    bool m_writeFailed = false;
    QString m_writeReason;

    // Backup only.
    QStringList m_files;
    QSet<QString> m_listed;
    // Stored file names, case-folded, with the path that took each.
    QHash<QString, QString> m_storedNames;
    QString m_archivePath;
    QString m_archiveAbsolute;
    QDateTime m_incrementalSince;
    std::unique_ptr<QSaveFile> m_volume;
    QIODevice* m_out = nullptr;
    std::unique_ptr<BackupFormat::BlockPipeline> m_pipeline;
    std::deque<Pending> m_pending;
    int m_threads;
};
