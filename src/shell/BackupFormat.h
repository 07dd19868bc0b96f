#pragma once

#include <QByteArray>
#include <QChar>
#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

// The pieces of the backup archive format that need no window and no file:
// marks and names, DOS date-times, volume naming, stored-name checks and the
// block codec. The archive component (QXbackupUnit) strings them together.
namespace BackupFormat {

// Largest number of file bytes in one block, and largest |length| of a block.
inline constexpr int kBlockSize = 16384;
// A volume takes no further block once it holds more than its limit less
// this margin: one block, its length and room for the volume-end entry.
inline constexpr int kVolumeMargin = kBlockSize + 100;
inline constexpr qint64 kFloppyVolumeSize = 1400000;
// Stored names longer than this are treated as a damaged archive, so a
// corrupt length never makes the reader allocate gigabytes.
inline constexpr int kMaxNameLength = 32768;

inline constexpr char kSegmentMark[4] = {'E', 'C', '2', '\0'};
inline constexpr const char* kVolumeEndPrefix = "NEXT:DISK";
inline constexpr const char* kFileListName = "FILE:LIST";
inline constexpr const char* kStreamName = ":STREAM";

// Last-write time in DOS form: date in the high 16 bits, time (two-second
// steps) in the low 16 bits, local time. Times outside 1980..2107 are
// clamped to the nearest representable one.
quint32 ToDosDateTime(const QDateTime& time);
// An invalid date or time field gives an invalid QDateTime.
QDateTime FromDosDateTime(quint32 dos);

// "NEXT:DISK" followed by the volume number as three digits.
QByteArray VolumeEndName(int volume);
// The volume number of a volume-end entry name; 0 when the name is not one
// (wrong length or not three digits).
int ParseVolumeEnd(const QByteArray& name);
// Volume k >= 2 replaces the extension of the archive's file name (the text
// after its last dot, if any) with the three-digit number.
QString VolumeName(const QString& archivePath, int volume);

// 'A' or 'B' when the path names that floppy drive ("A:..." either case),
// else a null QChar.
QChar FloppyDrive(const QString& archivePath);
// The volume size a backup to this path uses; 0 means one volume.
qint64 VolumeLimitFor(const QString& archivePath);

// The file-name part of a stored name, cut at the last "\" or "/" so that
// archives of either platform restore here. Empty when the part could leave
// the target folder or name no file: empty, ".", "..", a drive, a NUL.
QString SafeFileNamePart(const QString& storedName);

// One line of the "FILE:LIST" entry: path, TAB, DOS date-time, "=", size.
QString FileListLine(const QString& path, quint32 dos, qint64 size);

void AppendInt32(QByteArray& out, qint32 value);
qint32 ReadInt32(const char* p);

// Compresses blocks, each into an independent zlib stream (window bits 15,
// memory level 8, default strategy). One stream is set up per operation and
// reset for every block, which keeps the output identical to a fresh stream
// per block without paying for the set-up each time.
class BlockDeflater {
public:
    // level: 0..9 or -1 (zlib's default).
    explicit BlockDeflater(int level);
    ~BlockDeflater();
    BlockDeflater(const BlockDeflater&) = delete;
    BlockDeflater& operator=(const BlockDeflater&) = delete;

    bool Ok() const { return m_ok; }
    // Compresses size (1..kBlockSize) bytes with the finishing flush. Answers
    // the block's length field: > 0 when the stream finished within
    // kBlockSize bytes (they are in Output()), -size when it did not (the
    // block is stored raw), 0 when zlib failed.
    int Encode(const char* data, int size) { return Encode(data, size, m_out.data()); }
    // The same, into out (kBlockSize bytes) in place of Output().
    int Encode(const char* data, int size, char* out);
    const char* Output() const { return m_out.data(); }

private:
    struct State;
    std::unique_ptr<State> m_state;
    bool m_ok = false;
    std::array<char, kBlockSize> m_out{};
};

// Inflates one compressed block. The stream must end (Adler-32 checked)
// within kBlockSize bytes of output and use every input byte.
class BlockInflater {
public:
    BlockInflater();
    ~BlockInflater();
    BlockInflater(const BlockInflater&) = delete;
    BlockInflater& operator=(const BlockInflater&) = delete;

    bool Ok() const { return m_ok; }
    // Bytes produced into Output(), or -1 when the block is not a good
    // stream.
    int Decode(const char* data, int size) { return Decode(data, size, m_out.data()); }
    // The same, into out (kBlockSize bytes) in place of Output().
    int Decode(const char* data, int size, char* out);
    const char* Output() const { return m_out.data(); }

private:
    struct State;
    std::unique_ptr<State> m_state;
    bool m_ok = false;
    std::array<char, kBlockSize> m_out{};
};

}  // namespace BackupFormat
