#include "QXbackupUnit.h"

#include "shell/BlockPipeline.h"

#include "core/QXFun.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/FailureReason.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryFile>

#ifdef Q_OS_UNIX
#include <dirent.h>
#endif
#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

using namespace BackupFormat;

namespace {

// A damaged or unreadable archive; the code is the error it reports.
class EArchiveFault : public Exception {
public:
    explicit EArchiveFault(int code) : Exception(TQXBackupFile::ErrorText(code)), m_code(code) {}
    QString ClassName() const override { return QStringLiteral("EArchiveFault"); }
    int Code() const { return m_code; }

private:
    int m_code;
};

constexpr int kCannotReadFile = 1;
constexpr int kCannotReadArchive = 3;
constexpr int kCannotWriteArchive = 4;
constexpr int kInvalidArchive = 5;
constexpr int kCompressionError = 6;
constexpr int kCannotWriteFileList = 7;

bool ReadExact(QIODevice& in, char* data, qint64 size) {
    while (size > 0) {
        const qint64 got = in.read(data, size);
        if (got <= 0) return false;
        data += got;
        size -= got;
    }
    return true;
}

bool Skip(QIODevice& in, qint64 size) {
    if (!in.isSequential()) {
        if (in.pos() + size > in.size()) return false;
        return in.seek(in.pos() + size);
    }
    return in.skip(size) == size;
}

qint32 ReadInt(QIODevice& in, int faultCode) {
    char bytes[4];
    if (!ReadExact(in, bytes, 4)) throw EArchiveFault(faultCode);
    return ReadInt32(bytes);
}

int ZlibLevel(TCompressionLevel level) {
    switch (level) {
    case clNone: return 0;
    case clDefault: return -1;
    case clMax: return 9;
    case clFastest: break;
    }
    return 1;
}

// Lets windows repaint and a progress window's stop button be seen while a
// long operation runs on the user-interface thread.
void ProcessPendingMessages() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

// A restored file is written beside its destination under a name of its
// own and moved over it once complete, so a failed restore leaves neither a
// half-written file nor a damaged old one. Unlike QSaveFile it does not
// force every file to disk: a restore of many small files would spend most
// of its time waiting on the disk, and the archive is still there to
// restore from.
class PendingFile {
public:
    explicit PendingFile(QString dest) : m_dest(std::move(dest)) {}
    ~PendingFile() {
        if (m_done || m_file.fileName().isEmpty()) return;
        m_file.close();
        QFile::remove(m_file.fileName());
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    bool Open() {
        for (int attempt = 0; attempt < 8; ++attempt) {
            m_file.setFileName(m_dest + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                                      QLatin1Char('0')));
            if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return true;
            if (!QFileInfo::exists(m_file.fileName())) break;  // failed for another reason than the name
        }
        m_reason = FailureReason::OfFile(m_file);
        m_file.setFileName(QString());
        return false;
    }
    QFile& Device() { return m_file; }
    // Why Open() or Commit() failed, where the system says.
    const QString& Reason() const { return m_reason; }
    // Sets the time (when valid), keeps the permissions of a file it
    // replaces and moves into place.
    bool Commit(const QDateTime& time) {
        if (!m_file.flush() || (time.isValid() && !m_file.setFileTime(time, QFileDevice::FileModificationTime))) {
            m_reason = FailureReason::OfFile(m_file);
            return false;
        }
        m_file.close();
        if (m_file.error() != QFileDevice::NoError) {
            m_reason = FailureReason::OfFile(m_file);
            return false;
        }
        if (QFileInfo::exists(m_dest)) m_file.setPermissions(QFile::permissions(m_dest));
        // rename() replaces the destination in one step.
        if (std::rename(QFile::encodeName(m_file.fileName()).constData(), QFile::encodeName(m_dest).constData()) != 0) {
            m_reason = FailureReason::OfErrno(errno);
            return false;
        }
        m_done = true;
        return true;
    }

private:
    QString m_dest;
    QFile m_file;
    QString m_reason;
    bool m_done = false;
};

class BusyScope {
public:
    explicit BusyScope(bool& busy) : m_busy(busy) { m_busy = true; }
    ~BusyScope() { m_busy = false; }

private:
    bool& m_busy;
};

}  // namespace

struct TQXBackupFile::RestoreState {
    QString archivePath;
    QString target;
    bool stream = false;
    std::unique_ptr<QFile> archiveFile;
    QIODevice* in = nullptr;
    std::unique_ptr<BlockPipeline> pipeline;
    // Files of the target folder by case-folded name, as they were before
    // the restore began.
    QHash<QString, QString> existing;
    // Case-folded destinations this restore has written to.
    QSet<QString> written;
    // The last file entry; its data may go on in the next volume.
    bool haveEntry = false;
    std::unique_ptr<PendingFile> dest;
    QString destName;
    quint32 destTime = 0;
};

TQXBackupFile::TQXBackupFile(QObject* parent) : QObject(parent), m_threads(BlockPipeline::MachineThreads()) {}

TQXBackupFile::~TQXBackupFile() = default;

QString TQXBackupFile::ErrorText(int code) {
    switch (code) {
    case 1: return QStringLiteral("不能读文件");
    case 2: return QStringLiteral("覆盖文件失败");
    case 3: return QStringLiteral("不能读备份的文件");
    case 4: return QStringLiteral("不能写备份的文件");
    case 5: return QStringLiteral("无效的备份文件");
    case 6: return QStringLiteral("压缩错误");
    case 7: return QStringLiteral("不能建立临时文件去保存文件标示");
    default: return {};
    }
}

void TQXBackupFile::setBackupMode(TBackupMode mode) {
    m_backupMode = mode;
    if (mode == bmIncremental) m_setArchiveFlag = true;
}

void TQXBackupFile::Fail(int code) {
    if (m_error == 0) m_error = code;
    m_goOn = false;
}

void TQXBackupFile::WriteFault(const QString& file, const QString& what, const QString& reason) {
    Detail(file, what, reason);
    if (!m_writeFailed) m_writeReason = reason;
    m_writeFailed = true;
    Fail(kCannotReadFile);
}

void TQXBackupFile::Detail(const QString& file, const QString& what, const QString& reason) {
    m_details << QStringLiteral("“%1”：%2").arg(QDir::toNativeSeparators(file),
                                               reason.isEmpty() ? what : what + QLatin1Char(',') + reason);
}

void TQXBackupFile::Progress(const QString& name, qint64 done) {
    if (!OnProgress) return;
    const int percent = m_totalSize > 0 ? int(std::clamp<qint64>(done * 100 / m_totalSize, 0, 100)) : 0;
    bool go = true;
    OnProgress(this, name, percent, go);
    if (!go) m_goOn = false;
}

void TQXBackupFile::ReportError() {
    if (m_error == 0) return;
    // Code 1 covers a file that could not be read and one that could not
    // be written; a restore onto a full disk must not read as the former.
    QStringList lines{m_writeFailed && m_error == kCannotReadFile ? WriteFailedText() : ErrorText(m_error)};
    lines << m_details;
    const QString text = lines.join(QLatin1Char('\n'));
    if (OnError)
        OnError(this, m_error, text);
    else
        QXFun::ShowError(text);
}

bool TQXBackupFile::AskForDisk(int disk) {
    if (OnNeedDisk) {
        bool go = true;
        OnNeedDisk(this, quint16(disk), go);
        return go;
    }
    return QXFun::AskOkCancel(QStringLiteral("请插入一个空白的磁盘%1并且按《确定》按钮继续。").arg(disk));
}

// ---- backup ------------------------------------------------------------------

bool TQXBackupFile::Backup(const QString& source, const QString& archivePath, bool sourceIsFolder) {
    if (m_busy) return false;
    const QChar drive = FloppyDrive(archivePath);
    if (!drive.isNull()) QXFun::ShowPrompt(QStringLiteral("请插入一个空白的软盘到驱动器") + drive);
    m_maxSize = m_volumeSizeOverride > 0 ? m_volumeSizeOverride : VolumeLimitFor(archivePath);

    const bool stream = archivePath == QLatin1String(kStreamName);
    m_archivePath = archivePath;
    m_archiveAbsolute = stream ? QString() : QFileInfo(archivePath).absoluteFilePath();
    m_incrementalSince = QDateTime();
    if (m_backupMode == bmIncremental) {
        const QString last = Settings::ReadString(QString::fromLatin1(kLastBackupSetting));
        if (!last.isEmpty()) m_incrementalSince = QDateTime::fromString(last, Qt::ISODateWithMs);
    }
    // Files changed while this backup runs must count as changed next time.
    const QDateTime started = QDateTime::currentDateTimeUtc();

    m_files.clear();
    m_listed.clear();
    m_storedNames.clear();
    m_details.clear();
    m_writeFailed = false;
    m_writeReason.clear();
    QStringList entries;
    if (sourceIsFolder)
        ListFolder(source, entries);
    else
        entries << source;
    for (const QString& entry : entries) AddFiles(entry);

    BusyScope busy(m_busy);
    m_error = 0;
    m_goOn = true;
    m_fileCount = 0;
    m_processed = 0;
    m_currentFile.clear();
    m_totalSize = 0;
    Progress(QString(), 0);

    qint64 total = 0;
    QString listText;
    for (const QString& path : m_files) {
        const QFileInfo fi(path);
        if (!fi.isFile()) continue;
        total += fi.size();
        if (m_saveFileID)
            listText += FileListLine(QDir::toNativeSeparators(path), ToDosDateTime(fi.lastModified()), fi.size()) +
                        QStringLiteral("\r\n");
    }
    std::unique_ptr<QTemporaryFile> listFile;
    if (m_saveFileID && m_goOn) {
        const QByteArray bytes = CodePage::ToGbk(listText);
        listFile = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/FIDXXXXXX"));
        if (!listFile->open() || listFile->write(bytes) != bytes.size() || !listFile->flush()) {
            Fail(kCannotWriteFileList);
        } else {
            listFile->close();
            m_files.prepend(listFile->fileName());
            total += bytes.size();
        }
    }
    m_totalSize = total;

    m_disk = 1;
    m_out = nullptr;
    if (m_goOn) {
        if (stream) {
            m_out = m_backupStream;
            m_volumeBytes = 0;
            m_blocksInVolume = 0;
            if (!m_out) Fail(kCannotWriteArchive);
        } else if (!OpenVolume()) {
            Fail(kCannotWriteArchive);
        }
    }
    if (m_goOn) {
        const QByteArray title = CodePage::ToGbk(m_backupTitle);
        QByteArray header;
        AppendInt32(header, qint32(title.size()));
        header += title;
        // The total only drives percentages; a folder above 2 GiB just
        // reports coarser ones.
        AppendInt32(header, qint32(std::min<qint64>(total, std::numeric_limits<qint32>::max())));
        AppendInt32(header, qint32(m_files.size() - (listFile ? 1 : 0)));
        if (!WriteArchive(header)) Fail(kCannotWriteArchive);
    }
    if (m_goOn) {
        m_pipeline = std::make_unique<BlockPipeline>(m_threads, ZlibLevel(m_compressionLevel));
        if (!m_pipeline->Ok()) Fail(kCompressionError);
    }
    m_pending.clear();

    for (int i = 0; i < m_files.size() && m_goOn; ++i) {
        const bool isList = listFile && i == 0;
        const QString& path = m_files[i];
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            Detail(path, QStringLiteral("不能打开"), FailureReason::OfFile(file));
            Fail(kCannotReadFile);
            break;
        }
        const QByteArray name = isList ? QByteArray(kFileListName) : CodePage::ToGbk(QDir::toNativeSeparators(path));
        Pending entry;
        entry.entry = true;
        entry.file = path;
        AppendInt32(entry.bytes, qint32(name.size()));
        entry.bytes += name;
        AppendInt32(entry.bytes, qint32(ToDosDateTime(QFileInfo(path).lastModified())));
        entry.bytes.append(kSegmentMark, 4);
        m_pending.push_back(std::move(entry));
        ReadFileBlocks(file, path);
        Pending end;
        AppendInt32(end.bytes, 0);
        end.fileDone = !isList;
        m_pending.push_back(std::move(end));
    }
    if (m_goOn) WritePending(true);

    bool result = false;
    if (m_goOn) {
        QByteArray end;
        AppendInt32(end, 0);
        if (!WriteArchive(end) || !CloseVolume())
            Fail(kCannotWriteArchive);
        else
            result = true;
    }
    // The archive holds every other file; still the backup is not whole.
    if (result && !m_details.isEmpty()) {
        if (m_error == 0) m_error = kCannotReadFile;
        result = false;
    }
    m_volume.reset();  // an unfinished volume is discarded, never left under its name
    m_out = nullptr;
    m_pipeline.reset();  // a stop or fault leaves blocks in flight: dropped
    m_pending.clear();
    listFile.reset();
    if (result && m_setArchiveFlag)
        Settings::WriteString(QString::fromLatin1(kLastBackupSetting), started.toString(Qt::ISODateWithMs));
    m_currentFile.clear();
    if (OnProgress) {
        bool go = true;
        OnProgress(this, QString(), 100, go);
    }
    ReportError();
    return result;
}

void TQXBackupFile::ListFolder(const QString& folder, QStringList& entries) {
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        entries << QFileInfo(dir.filePath(name)).absoluteFilePath();
    ListUnreadableNames(folder, QStringLiteral("*"));
}

// The folder listing passes over names that the file system's encoding
// cannot read: they cannot be opened by the name the listing would give.
// They are looked for here, so they are reported instead of left out.
void TQXBackupFile::ListUnreadableNames(const QString& folder, const QString& pattern) {
#ifdef Q_OS_UNIX
    DIR* dir = opendir(QFile::encodeName(folder).constData());
    if (!dir) return;
    while (const dirent* e = readdir(dir)) {
        const QByteArray raw(e->d_name);
        const QString name = QFile::decodeName(raw);
        if (QFile::encodeName(name) != raw && QDir::match(pattern, name))
            Detail(QDir(folder).filePath(name), QStringLiteral("文件名不是有效的文字编码,不能读取"));
    }
    closedir(dir);
#else
    Q_UNUSED(folder)
    Q_UNUSED(pattern)
#endif
}

void TQXBackupFile::AddFiles(const QString& entry) {
    QString mask = entry.trimmed();
    // Only a trailing " /s" asks for subfolders: "/s" alone occurs inside
    // ordinary paths here ("/srv/...").
    const bool recurse = mask.endsWith(QLatin1String(" /s"), Qt::CaseInsensitive);
    if (recurse) mask = mask.chopped(3).trimmed();
    const QFileInfo fi(mask);
    // A file's own name is taken as it is, even when it holds "[" or "*".
    if (!recurse && fi.isFile()) {
        TakeFile(fi.absoluteFilePath());
        return;
    }
    AddMatching(fi.absolutePath(), fi.fileName().isEmpty() ? QStringLiteral("*") : fi.fileName(), recurse);
}

void TQXBackupFile::AddMatching(const QString& folder, const QString& pattern, bool recurse) {
    const QDir dir(folder);
    if (recurse) {
        for (const QString& sub :
             dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::Name))
            AddMatching(dir.filePath(sub), pattern, true);
    }
    for (const QString& name : dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        TakeFile(QFileInfo(dir.filePath(name)).absoluteFilePath());
    ListUnreadableNames(folder, pattern);
}

void TQXBackupFile::TakeFile(const QString& path) {
    if (m_listed.contains(path) || path == m_archiveAbsolute) return;
    if (m_backupMode == bmIncremental && m_incrementalSince.isValid() &&
        QFileInfo(path).lastModified() <= m_incrementalSince)
        return;
    m_listed.insert(path);
    if (!Storable(path)) return;
    m_files << path;
}

// A file is stored only when a restore can give it back under its own
// name: the name must survive GBK, and no other stored file may restore
// onto it.
bool TQXBackupFile::Storable(const QString& path) {
    const QString stored = QDir::toNativeSeparators(path);
    if (CodePage::FromGbk(CodePage::ToGbk(stored)) != stored) {
        Detail(path, QStringLiteral("文件名中有备份文件不能保存的字符"));
        return false;
    }
    const QString key = QFileInfo(path).fileName().toCaseFolded();
    const auto taken = m_storedNames.constFind(key);
    if (taken != m_storedNames.cend()) {
        Detail(path, QStringLiteral("与“%1”同名,恢复时会互相覆盖").arg(QDir::toNativeSeparators(*taken)));
        return false;
    }
    m_storedNames.insert(key, path);
    return true;
}

bool TQXBackupFile::OpenVolume() {
    const QString name = m_disk == 1 ? m_archivePath : VolumeName(m_archivePath, m_disk);
    m_volume = std::make_unique<QSaveFile>(name);
    m_volume->setDirectWriteFallback(false);
    m_out = m_volume.get();
    m_volumeBytes = 0;
    m_flushedTo = 0;
    m_blocksInVolume = 0;
    return m_volume->open(QIODevice::WriteOnly);
}

bool TQXBackupFile::CloseVolume() {
    if (!m_volume) return true;  // an attached stream stays open
    const bool ok = m_volume->commit();
    m_volume.reset();
    m_out = nullptr;
    return ok;
}

bool TQXBackupFile::WriteArchive(const char* data, qint64 size) {
    if (!m_out || m_out->write(data, size) != size) return false;
    m_volumeBytes += size;
#ifdef Q_OS_LINUX
    // The volume is forced to disk when it takes its name; starting the
    // disk writes as the archive grows leaves that final wait short
    // instead of the time to write the whole volume.
    constexpr qint64 kWriteBehind = 8 * 1024 * 1024;
    if (m_volume && m_volumeBytes - m_flushedTo >= kWriteBehind && m_volume->flush()) {
        ::sync_file_range(m_volume->handle(), m_flushedTo, m_volumeBytes - m_flushedTo, SYNC_FILE_RANGE_WRITE);
        m_flushedTo = m_volumeBytes;
    }
#endif
    return true;
}

// Reads the file's blocks into the pipeline, writing out what is ready
// whenever the pipeline is full. The size is the one seen at opening; a
// file that shrinks meanwhile keeps what could be read, and is reported.
void TQXBackupFile::ReadFileBlocks(QFile& file, const QString& path) {
    qint64 remaining = file.size();
    while (remaining > 0 && m_goOn) {
        if (m_pipeline->Full()) {
            WritePending(false);
            if (!m_goOn) return;
        }
        BlockPipeline::Block& block = m_pipeline->Next();
        const int size = int(std::min<qint64>(remaining, kBlockSize));
        const qint64 got = file.read(block.input.data(), size);
        if (got <= 0) {
            m_pipeline->Discard();
        } else {
            block.inputSize = int(got);
            m_pipeline->Submit(BlockPipeline::Job::Encode);
            Pending item;
            item.block = true;
            m_pending.push_back(std::move(item));
        }
        if (got != size) {
            Detail(path, QStringLiteral("读取时文件变短了,只备份了读到的部分"), FailureReason::OfFile(file));
            return;
        }
        remaining -= size;
    }
}

void TQXBackupFile::WritePending(bool all) {
    while (m_goOn && !m_pending.empty() && (all || m_pipeline->Full())) {
        Pending& item = m_pending.front();
        if (item.block) {
            WriteBlock();
        } else {
            if (!WriteArchive(item.bytes)) {
                Fail(kCannotWriteArchive);
                return;
            }
            if (item.entry) m_currentFile = item.file;
            if (item.fileDone) ++m_fileCount;
        }
        m_pending.pop_front();
    }
}

void TQXBackupFile::WriteBlock() {
    const qint64 limit = m_volume ? m_maxSize : 0;
    // The first block of a volume is always written, so a limit smaller
    // than one block still makes progress instead of endless empty volumes.
    if (limit > 0 && m_volumeBytes >= limit - kVolumeMargin && m_blocksInVolume > 0) {
        NextVolume();
        if (!m_goOn) return;
    }
    const BlockPipeline::Block& block = m_pipeline->Front();
    if (block.result == 0) {
        Fail(kCompressionError);
        return;
    }
    char length[4];
    const quint32 v = quint32(block.result);
    length[0] = char(v & 0xFF);
    length[1] = char(v >> 8 & 0xFF);
    length[2] = char(v >> 16 & 0xFF);
    length[3] = char(v >> 24 & 0xFF);
    if (!WriteArchive(length, 4) || !WriteArchive(block.Data(), block.DataSize())) {
        Fail(kCannotWriteArchive);
        return;
    }
    m_processed += block.inputSize;
    ++m_blocksInVolume;
    m_pipeline->Pop();
    ProcessPendingMessages();
    Progress(m_currentFile, m_processed);
}

// Ends the segment and the volume, and goes on in the next one.
void TQXBackupFile::NextVolume() {
    QByteArray volumeEnd;
    AppendInt32(volumeEnd, 0);
    ++m_disk;
    const QByteArray name = VolumeEndName(m_disk);
    AppendInt32(volumeEnd, qint32(name.size()));
    volumeEnd += name;
    if (m_disk > 999 || !WriteArchive(volumeEnd) || !CloseVolume()) {
        Fail(kCannotWriteArchive);
        return;
    }
    if (!AskForDisk(m_disk)) {
        m_goOn = false;
        return;
    }
    if (!OpenVolume() || !WriteArchive(kSegmentMark, 4)) Fail(kCannotWriteArchive);
}

// ---- restore -----------------------------------------------------------------

bool TQXBackupFile::Restore(const QString& archivePath, const QString& targetFolder) {
    if (m_busy) return false;
    RestoreState rs;
    rs.stream = archivePath == QLatin1String(kStreamName);
    if (rs.stream ? !m_restoreStream : !QFileInfo(archivePath).isFile()) return false;
    rs.archivePath = archivePath;

    BusyScope busy(m_busy);
    m_error = 0;
    m_goOn = true;
    m_fileCount = 0;
    m_processed = 0;
    m_totalSize = 0;
    m_disk = 1;
    m_currentFile.clear();
    m_details.clear();
    m_writeFailed = false;
    m_writeReason.clear();

    // Without a target the stored absolute paths would be written as they
    // are, anywhere on the machine.
    if (targetFolder.isEmpty()) {
        Fail(kCannotReadFile);
    } else {
        rs.target = QDir(targetFolder).absolutePath();
        if (rs.stream) {
            rs.in = m_restoreStream;
        } else {
            rs.archiveFile = std::make_unique<QFile>(archivePath);
            if (rs.archiveFile->open(QIODevice::ReadOnly))
                rs.in = rs.archiveFile.get();
            else
                Fail(kCannotReadArchive);
        }
    }
    if (rs.in) {
        rs.pipeline = std::make_unique<BlockPipeline>(m_threads, ZlibLevel(m_compressionLevel));
        if (!rs.pipeline->Ok()) Fail(kCompressionError);
    }
    if (rs.in && m_goOn) {
        try {
            RestoreLoop(rs);
        } catch (const EArchiveFault& e) {
            Fail(e.Code());
        }
    }
    rs.dest.reset();  // a file not finished is discarded; the old one stays
    if (rs.archiveFile) rs.archiveFile->close();
    m_currentFile.clear();
    if (OnProgress) {
        bool go = true;
        OnProgress(this, QString(), 100, go);
    }
    ReportError();
    return m_error == 0 && m_goOn;
}

void TQXBackupFile::RestoreLoop(RestoreState& rs) {
    const qint32 titleLength = ReadInt(*rs.in, kCannotReadArchive);
    if (titleLength < 0 || !Skip(*rs.in, titleLength)) throw EArchiveFault(kCannotReadArchive);
    m_totalSize = std::max(0, ReadInt(*rs.in, kCannotReadArchive));
    ReadInt(*rs.in, kCannotReadArchive);  // file count: the entries themselves tell

    const QDir target(rs.target);
    for (const QString& name : target.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        const QString key = name.toCaseFolded();
        if (!rs.existing.contains(key)) rs.existing.insert(key, name);
    }

    while (m_goOn) {
        const qint32 length = ReadInt(*rs.in, kCannotReadArchive);
        if (length == 0) {
            FinishFile(rs);
            return;
        }
        if (length < 0 || length > kMaxNameLength) throw EArchiveFault(kInvalidArchive);
        QByteArray name(length, Qt::Uninitialized);
        if (!ReadExact(*rs.in, name.data(), length)) throw EArchiveFault(kCannotReadArchive);
        if (name.startsWith(kVolumeEndPrefix)) {
            ContinueInNextVolume(rs, name);
            continue;
        }
        FinishFile(rs);
        if (!m_goOn) return;
        const quint32 dos = quint32(ReadInt(*rs.in, kCannotReadArchive));
        StartEntry(rs, name, dos);
    }
}

QString TQXBackupFile::ResolveDestination(RestoreState& rs, const QString& part) const {
    const QDir target(rs.target);
    const QString exact = target.filePath(part);
    if (QFileInfo::exists(exact)) return exact;
    // Older installations stored lower-case names: the real file is the one
    // to replace, not a second file beside it.
    const auto it = rs.existing.constFind(part.toCaseFolded());
    return it != rs.existing.cend() ? target.filePath(*it) : exact;
}

void TQXBackupFile::StartEntry(RestoreState& rs, const QByteArray& name, quint32 dos) {
    rs.haveEntry = true;
    const QString stored = CodePage::FromGbk(name);
    m_currentFile = stored;
    if (name == kFileListName) {
        ReadFileData(rs, false);
        return;
    }
    const QString part = SafeFileNamePart(stored);
    if (part.isEmpty()) throw EArchiveFault(kInvalidArchive);

    QString dest = ResolveDestination(rs, part);
    const QFileInfo fi(dest);
    const bool exists = fi.exists();
    // DOS values order like the times they stand for once read unsigned.
    const bool older = exists && ToDosDateTime(fi.lastModified()) < dos;
    bool doRestore = true;
    switch (m_restoreMode) {
    case rmAll: doRestore = true; break;
    case rmNoOverwrite: doRestore = !exists; break;
    case rmNewer: doRestore = !exists || older; break;
    case rmExisting: doRestore = exists; break;
    case rmExistingNewer: doRestore = older; break;
    }
    if (OnRestoreFile) OnRestoreFile(this, dest, int(dos), doRestore);
    if (doRestore) {
        const QString folder = QFileInfo(dest).absolutePath();
        QDir().mkpath(folder);
        doRestore = QFileInfo(folder).isDir();
    }
    // Two entries of one name (from different folders, or told apart by
    // case only): the first one restored stays.
    const QString claim = QFileInfo(dest).absoluteFilePath().toCaseFolded();
    if (doRestore && rs.written.contains(claim)) {
        Detail(dest, QStringLiteral("备份文件中有同名的文件,已恢复的文件没有被覆盖"));
        if (m_error == 0) m_error = kCannotReadFile;
        doRestore = false;
    }
    if (!doRestore) {
        ReadFileData(rs, false);
        return;
    }
    rs.written.insert(claim);
    rs.dest = std::make_unique<PendingFile>(dest);
    if (!rs.dest->Open()) {
        WriteFault(dest, QStringLiteral("不能建立文件"), rs.dest->Reason());
        rs.dest.reset();
        return;
    }
    rs.destName = dest;
    rs.destTime = dos;
    ReadWriting(rs);
}

void TQXBackupFile::ContinueInNextVolume(RestoreState& rs, const QByteArray& name) {
    const int volume = ParseVolumeEnd(name);
    // A volume names only its successor; anything else would loop or skip.
    if (!rs.haveEntry || rs.stream || volume != m_disk + 1) throw EArchiveFault(kInvalidArchive);
    rs.archiveFile->close();
    const QString next = VolumeName(rs.archivePath, volume);
    do {
        if (!AskForDisk(volume)) {
            m_goOn = false;
            return;
        }
    } while (!QFileInfo(next).isFile());
    m_disk = volume;
    rs.archiveFile = std::make_unique<QFile>(next);
    if (!rs.archiveFile->open(QIODevice::ReadOnly)) throw EArchiveFault(kCannotReadArchive);
    rs.in = rs.archiveFile.get();
    if (rs.dest)
        ReadWriting(rs);
    else
        ReadFileData(rs, false);
}

void TQXBackupFile::ReadWriting(RestoreState& rs) {
    try {
        ReadFileData(rs, true);
    } catch (const EArchiveFault&) {
        throw EArchiveFault(kCannotReadFile);
    }
}

void TQXBackupFile::FinishFile(RestoreState& rs) {
    rs.haveEntry = false;
    if (!rs.dest) return;
    std::unique_ptr<PendingFile> dest = std::move(rs.dest);
    if (OnFileRestored) OnFileRestored(this, rs.destName, &dest->Device());
    if (!dest->Commit(FromDosDateTime(rs.destTime))) {
        WriteFault(rs.destName, QStringLiteral("写入失败"), dest->Reason());
        return;
    }
    ++m_fileCount;
}

void TQXBackupFile::ReadFileData(RestoreState& rs, bool writing) {
    char mark[4];
    if (!ReadExact(*rs.in, mark, 4)) throw EArchiveFault(kCannotReadArchive);
    if (std::memcmp(mark, kSegmentMark, 4) != 0) throw EArchiveFault(kInvalidArchive);
    BlockPipeline& pipeline = *rs.pipeline;
    try {
        while (m_goOn) {
            const qint32 n = ReadInt(*rs.in, kCannotReadArchive);
            if (n == 0) break;
            if (n < -kBlockSize || n > kBlockSize) throw EArchiveFault(kInvalidArchive);
            const int size = n < 0 ? -n : n;
            if (!writing) {
                if (!Skip(*rs.in, size)) throw EArchiveFault(kCannotReadArchive);
                ProcessPendingMessages();
                continue;
            }
            if (pipeline.Full()) {
                WriteRestored(rs, false);
                if (!m_goOn) break;
            }
            BlockPipeline::Block& block = pipeline.Next();
            if (!ReadExact(*rs.in, block.input.data(), size)) {
                pipeline.Discard();
                throw EArchiveFault(kCannotReadArchive);
            }
            block.inputSize = size;
            pipeline.Submit(n > 0 ? BlockPipeline::Job::Decode : BlockPipeline::Job::Copy);
        }
    } catch (const EArchiveFault&) {
        // The blocks read before the fault come first, as they would one
        // by one: a damaged block among them is what the restore reports.
        const bool going = m_goOn;
        if (going) WriteRestored(rs, true);
        pipeline.Clear();
        if (going && !m_goOn) return;
        throw;
    }
    WriteRestored(rs, true);
    pipeline.Clear();
}

void TQXBackupFile::WriteRestored(RestoreState& rs, bool all) {
    BlockPipeline& pipeline = *rs.pipeline;
    while (m_goOn && !pipeline.Empty() && (all || pipeline.Full())) {
        const BlockPipeline::Block& block = pipeline.Front();
        if (block.result < 0) {
            pipeline.Clear();
            Fail(kCompressionError);
            return;
        }
        const int produced = block.DataSize();
        if (rs.dest->Device().write(block.Data(), produced) != produced) {
            pipeline.Clear();
            WriteFault(rs.destName, QStringLiteral("写入失败"), FailureReason::OfFile(rs.dest->Device()));
            throw EArchiveFault(kCannotReadFile);
        }
        pipeline.Pop();
        m_processed += produced;
        ProcessPendingMessages();
        Progress(m_currentFile, m_processed);
    }
}
