/*
 * Drives the archive writer and reader from opposite sides, so that a mistake shared by both
 * cannot hide. Small builders assemble archive bytes by hand and feed them to Restore, while Parse
 * walks what Backup wrote without using the reader. Most tests fill temporary folders, run one
 * component over a buffer or a path, then compare bytes, file times, folder listings and the
 * reported error codes. The fixed time and its packed form are shared by the builders and the file
 * helper, so a file written with defaults and an entry built with defaults carry the same stamp.
 */
#include "shell/QXbackupUnit.h"

#include "platform/CodePage.h"
#include "platform/Settings.h"

#include "RestoreCheck.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace BackupFormat;

namespace {

// ---- archive bytes, built by hand so the reader is tested against the format
// and not against the writer ------------------------------------------------

QByteArray Le(qint32 v) {
    // Integers in the archive are four bytes, low byte first, on whatever machine runs this;
    // Le(-5) gives FB FF FF FF.
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// The length is passed because the mark includes its zero byte; built from the literal alone, the
// array would stop at three characters.
const QByteArray kMark("EC2\0", 4);
// A zero standing where the next entry's name length is expected ends the archive. The same four
// bytes inside a segment end just that segment.
const QByteArray kEnd = Le(0);
// 2021-03-04 05:06:08 local time.
const QDateTime kTime(QDate(2021, 3, 4), QTime(5, 6, 8));
// The high half 0x5264 holds the date: 41 years after 1980, month 3, day 4. The low half 0x28C4
// holds the time: hour 5, minute 6, and 4 steps of two seconds, which is 8.
constexpr quint32 kDos = 0x526428C4;

// Makes a complete zlib stream in one call. The buffer starts at compressBound's worst case, so
// compress2 has room for any input, and size is replaced by the real length, to which the result
// is then cut.
QByteArray Zlib(const QByteArray& data, int level = 1) {
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
              uLong(data.size()), level);
    out.resize(qsizetype(size));
    return out;
}
// The sign of a block's length tells how it is stored: negative means the bytes follow as they
// are. Raw("abc") is FD FF FF FF and then abc. Empty data would give a zero length, which reads as
// the end of the segment.
QByteArray Raw(const QByteArray& data) { return Le(qint32(-data.size())) + data; }
// A positive length counts the compressed bytes, not the bytes they expand to. Nothing here limits
// the input to one block, which lets a test build a block that inflates too far.
QByteArray Packed(const QByteArray& data) {
    const QByteArray z = Zlib(data);
    return Le(qint32(z.size())) + z;
}
// Joins already encoded blocks between the mark and the closing zero. It checks nothing, so
// damaged or oversized blocks can be passed through as they are.
QByteArray Seg(const QByteArray& blocks) { return kMark + blocks + Le(0); }
// The header is title length, total bytes and file count, here with an empty title. The default
// total need not match the contents: the restore mode test succeeds with 100 announced and 8 bytes
// stored.
QByteArray Head(qint32 count = 1, qint32 total = 100) { return Le(0) + Le(total) + Le(count); }
// Gives name length, name and packed time, without the file's data; a segment has to follow it.
QByteArray Entry(const QByteArray& name, quint32 dos = kDos) { return Le(qint32(name.size())) + name + Le(qint32(dos)); }

// The generator is seeded explicitly, so the same length and seed give the same bytes in each run.
// Different seeds keep the blocks of different files from matching by chance.
QByteArray Random(qsizetype n, unsigned seed) {
    std::mt19937 gen(seed);
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i) b[i] = char(gen() >> 24);
    return b;
}

// Text-like bytes: a phrase repeated with a counter stamped in now and then.
QByteArray Compressible(qsizetype n) {
    static const QByteArray phrase("客户编号 0001 电话 0571-8888 地址 杭州市 西湖区;");
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i) b[i] = phrase[i % phrase.size()];
    // Stamps the offset over eight bytes at 0, 4093, 8186 and so on. The bound keeps the last
    // stamp inside the array, so Compressible(3) gets none and is the bare start of the phrase.
    for (qsizetype i = 0; i + 8 <= n; i += 4093) std::memcpy(b.data() + i, QByteArray::number(i).leftJustified(8).constData(), 8);
    return b;
}

// The ASSERT macros return from this helper alone. A failure marks the test as failed, but the
// caller carries on with its next line.
void WriteFile(const QString& path, const QByteArray& data, const QDateTime& time = kTime) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(data), data.size());
    // Buffered bytes have to reach the file before its time is set; written later, at close, they
    // would move the modification time to now.
    ASSERT_TRUE(f.flush());
    ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
}

// A file that cannot be opened reads as empty, the same as an empty file. Tests that must tell the
// two apart also check the folder listing.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hidden and system entries are listed too, so a leftover temporary file shows up in a comparison.
// Sorting by name lets callers compare with a fixed list.
QStringList Names(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Passed where an archive path would go, to make the component use the stream set on it
// beforehand.
const QString kStream = QString::fromLatin1(kStreamName);

// One volume read back by an independent walker of the format.
struct Parsed {
    struct File {
        QByteArray name;
        quint32 dos = 0;
        // Block lengths as stored, signs included, so a test can see which blocks were raw. The
        // closing zero is not added, and an empty file has an empty list.
        QList<qint32> lengths;
        QByteArray data;
    };
    QByteArray title;
    // The total and the count stay at -1 when no header is read, as for a later volume, which a
    // stored zero could not be mistaken for.
    qint32 total = -1;
    qint32 count = -1;
    QList<File> files;
    QByteArray volumeEnd;  // the volume-end name the volume stops with, if any
    bool ended = false;
    // Bytes left after the point where the walk stopped; 0 means that nothing follows the end of
    // the archive or volume.
    qsizetype rest = -1;
};

// Reads one volume from front to back with a single offset that the lambdas share. With withHeader
// false the bytes must start with a segment, as a later volume does. Malformed input becomes a
// test failure that names the offset, and the parts read so far are still returned.
Parsed Parse(const QByteArray& a, bool withHeader = true) {
    Parsed p;
    qsizetype at = 0;
    auto i32 = [&]() -> qint32 {
        if (at + 4 > a.size()) throw std::runtime_error("short");
        const qint32 v = qFromLittleEndian<qint32>(a.constData() + at);
        at += 4;
        return v;
    };
    // Rejecting a negative count matters as much as the end check, since the title and name
    // lengths are passed here straight from the archive.
    auto bytes = [&](qsizetype n) {
        if (n < 0 || at + n > a.size()) throw std::runtime_error("short");
        const QByteArray b = a.mid(at, n);
        at += n;
        return b;
    };
    // Adds decoded bytes to the given file until the zero length. Appending rather than assigning
    // keeps the blocks in archive order in one array, whatever mix of raw and compressed they are.
    auto segment = [&](Parsed::File& f) {
        if (bytes(4) != kMark) throw std::runtime_error("mark");
        for (qint32 n = i32(); n != 0; n = i32()) {
            f.lengths << n;
            const QByteArray block = bytes(std::abs(n));
            if (n < 0) {
                f.data += block;
                continue;
            }
            // The output buffer is exactly one block, so a stream that expands beyond it makes
            // uncompress fail instead of passing unnoticed.
            QByteArray out(kBlockSize, '\0');
            uLongf size = kBlockSize;
            if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(block.constData()),
                           uLong(block.size())) != Z_OK)
                throw std::runtime_error("zlib");
            f.data += out.left(qsizetype(size));
        }
    };
    try {
        if (withHeader) {
            p.title = bytes(i32());
            p.total = i32();
            p.count = i32();
        } else {
            // The name and time of a file split across volumes stay in the volume where it began.
            // Its continuation is therefore kept as a file with an empty name and a zero time.
            p.files << Parsed::File{};
            segment(p.files.back());
        }
        for (;;) {
            // Three things can stand here: a zero that ends the archive, a volume-end name, or a
            // file's name. A volume-end name has neither time nor segment after it, so it has to
            // be recognised before those are read.
            const qint32 length = i32();
            if (length == 0) {
                p.ended = true;
                break;
            }
            const QByteArray name = bytes(length);
            if (name.startsWith("NEXT:DISK")) {
                p.volumeEnd = name;
                break;
            }
            Parsed::File f;
            f.name = name;
            f.dos = quint32(i32());
            segment(f);
            p.files << f;
        }
    } catch (const std::exception& e) {
        ADD_FAILURE() << "malformed archive: " << e.what() << " at " << at;
    }
    p.rest = a.size() - at;
    return p;
}

// Runs a whole-folder backup into memory and expects it to succeed. An incremental backup that
// finds nothing to store counts as success too. The buffer is local, so b needs another stream
// before it is used this way again.
QByteArray BackupToStream(TQXBackupFile& b, const QString& folder) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    b.setBackupStream(&out);
    EXPECT_TRUE(b.Backup(folder, kStream, true));
    return out.data();
}

// Collects what OnError delivers, one code and one text per call, so a test can prove that a
// failure was reported once and not repeated. Attach may be used on several components, which then
// add to the same lists.
struct Reported {
    QList<int> codes;
    QStringList texts;
    void Attach(TQXBackupFile& b) {
        // The handler holds a pointer to this object, so it must stay in place while the component
        // it is attached to runs.
        b.OnError = [this](TQXBackupFile* sender, int code, const QString& text) {
            codes << code;
            texts << text;
            // The first line of a report is a fixed headline. It follows the error code except
            // when a write failed; then the write-failure text replaces it, although the code
            // stays as it was. Any details are on the lines below.
            EXPECT_EQ(text.section('\n', 0, 0),
                      sender->WriteFailed() ? TQXBackupFile::WriteFailedText() : TQXBackupFile::ErrorText(code));
        };
    }
};

// Plays an archive from memory into the target folder and hands back Restore's own result without
// judging it, since many callers expect false.
bool RestoreBytes(TQXBackupFile& b, const QByteArray& archive, const QString& target) {
    QBuffer in;
    in.setData(archive);
    in.open(QIODevice::ReadOnly);
    b.setRestoreStream(&in);
    return b.Restore(kStream, target);
}

}  // namespace

// ---- format pieces -------------------------------------------------------------

TEST(BackupFormatPieces, DosDateTimeKeepsTwoSecondStepsAndClamps) {
    struct Case { QDateTime time; quint32 dos; QDateTime back; };
    // Times outside the format's range become its nearest end. 0xFF9FBF7D is year 127 after 1980,
    // month 12, day 31, 23:59 and 29 steps of two seconds, the last moment the fields can hold.
    const Case cases[] = {
        {kTime, kDos, kTime},
        {kTime.addSecs(1), kDos, kTime},  // odd seconds fall to the even one below
        {QDateTime(QDate(1979, 12, 31), QTime(23, 0)), 0x00210000u, QDateTime(QDate(1980, 1, 1), QTime(0, 0))},
        {QDateTime(QDate(2200, 1, 1), QTime(0, 0)), 0xFF9FBF7Du, QDateTime(QDate(2107, 12, 31), QTime(23, 59, 58))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToDosDateTime(c.time), c.dos) << c.time.toString().toStdString();
        EXPECT_EQ(FromDosDateTime(c.dos), c.back) << c.dos;
    }
    EXPECT_FALSE(FromDosDateTime(0).isValid());           // month 0
    EXPECT_FALSE(FromDosDateTime(0x52640000 | 24u << 11).isValid());  // hour 24
}

TEST(BackupFormatPieces, VolumeNamesAndVolumeEnds) {
    struct Case { const char* archive; int volume; const char* name; };
    // The volume number replaces the extension of the last path part, padded to three digits. A
    // dot in a folder name does not count, as in /d.dir/x, and just the last extension goes:
    // x.tar.gz becomes x.tar.012.
    const Case cases[] = {
        {"/d/x.bak", 2, "/d/x.002"},
        {"/d/x", 3, "/d/x.003"},
        {"/d.dir/x", 2, "/d.dir/x.002"},
        {"C:\\b.k\\x.tar.gz", 12, "C:\\b.k\\x.tar.012"},
    };
    for (const Case& c : cases) EXPECT_EQ(VolumeName(c.archive, c.volume), QString(c.name)) << c.archive;

    EXPECT_EQ(VolumeEndName(2), QByteArray("NEXT:DISK002"));
    struct EndCase { const char* name; int volume; };
    // Zero means that the name is not a volume end. The prefix must match exactly and be followed
    // by exactly three digits, so both 02 and 0020 are refused.
    const EndCase ends[] = {{"NEXT:DISK002", 2}, {"NEXT:DISK123", 123}, {"NEXT:DISK02", 0},
                            {"NEXT:DISK0020", 0}, {"NEXT:DISKa02", 0}, {"NEXT:DISC002", 0}};
    for (const EndCase& e : ends) EXPECT_EQ(ParseVolumeEnd(e.name), e.volume) << e.name;
}

TEST(BackupFormatPieces, OnlyDrivesAAndBAreFloppies) {
    struct Case { const char* path; char drive; };
    // The letter counts as a drive when a colon follows it at the very start of the path.
    // Abc/x.bak and B begin with the right letters but have no colon. The drive comes back in
    // upper case.
    const Case cases[] = {{"A:\\x.bak", 'A'}, {"b:/x.bak", 'B'}, {"a:", 'A'}, {"Abc/x.bak", 0}, {"B", 0},
                          {"Backup.bak", 0}, {"C:\\x.bak", 0}, {"/a:/x.bak", 0}};
    for (const Case& c : cases) {
        const QChar drive = FloppyDrive(c.path);
        // A null character stands for no floppy drive, and the volume limit of such a path is 0,
        // which means no splitting.
        EXPECT_EQ(drive, c.drive ? QChar(QLatin1Char(c.drive)) : QChar()) << c.path;
        EXPECT_EQ(VolumeLimitFor(c.path), c.drive ? 1400000 : 0) << c.path;
    }
}

TEST(BackupFormatPieces, StoredNamePartNeverLeavesTheTarget) {
    struct Case { QString stored; QString part; };
    // Both separators are cut on, whatever the platform, since an archive may come from another
    // one. An empty result means that the name is refused. D:evil.txt is refused outright rather
    // than shortened to evil.txt, and the string with a NUL is built with its length so that the
    // zero survives.
    const Case cases[] = {
        {QStringLiteral("C:\\data\\客户.db"), QStringLiteral("客户.db")},
        {QStringLiteral("/home/u/Data/a.DB"), QStringLiteral("a.DB")},
        {QStringLiteral("mix/dir\\f.txt"), QStringLiteral("f.txt")},
        {QStringLiteral("f"), QStringLiteral("f")},
        {QStringLiteral(""), QString()},
        {QStringLiteral("C:\\data\\"), QString()},
        {QStringLiteral("/x/."), QString()},
        {QStringLiteral(".."), QString()},
        {QStringLiteral("a\\.."), QString()},
        {QStringLiteral("D:evil.txt"), QString()},
        {QStringLiteral("C:"), QString()},
        {QString::fromLatin1("a\0b", 3), QString()},
    };
    for (const Case& c : cases) EXPECT_EQ(SafeFileNamePart(c.stored), c.part) << c.stored.toStdString();
}

// ---- blocks ----------------------------------------------------------------

TEST(BackupBlocks, RawOnlyWhenTheStreamDoesNotFitOneBlock) {
    struct Case { const char* what; QByteArray data; int level; bool compressed; };
    // What decides is whether the finished stream fits one block, not whether it is smaller than
    // its input. A full block of zeros at level 0 grows by zlib's framing and goes raw, while 100
    // random bytes also grow but still fit, so they stay a stream.
    const Case cases[] = {
        {"incompressible full block", Random(kBlockSize, 1), 1, false},
        {"incompressible full block, best level", Random(kBlockSize, 2), 9, false},
        {"zeros, no compression", QByteArray(kBlockSize, '\0'), 0, false},
        {"compressible full block", Compressible(kBlockSize), 1, true},
        {"zeros, default level", QByteArray(kBlockSize, '\0'), -1, true},
        {"short compressible tail", QByteArray("x"), 1, true},
        // Larger than its input yet finished within the block: still a stream.
        {"short incompressible tail", Random(100, 3), 1, true},
    };
    for (const Case& c : cases) {
        BlockDeflater d(c.level);
        ASSERT_TRUE(d.Ok());
        // The result has the sign used in the archive's length field: minus the input size for a
        // raw block, or the size of the stream waiting in Output().
        const int n = d.Encode(c.data.constData(), int(c.data.size()));
        if (!c.compressed) {
            EXPECT_EQ(n, -c.data.size()) << c.what;
            continue;
        }
        ASSERT_GT(n, 0) << c.what;
        ASSERT_LE(n, kBlockSize) << c.what;
        // A standard zlib stream that any inflater reads.
        QByteArray out(kBlockSize, '\0');
        uLongf size = kBlockSize;
        ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(d.Output()), uLong(n)),
                  Z_OK)
            << c.what;
        EXPECT_EQ(out.left(qsizetype(size)), c.data) << c.what;
    }
}

// Codes a full block and then a short one with the same object, and compares the second with a
// stream made from scratch. Dictionary or output left over from the first block would change those
// bytes, and the archive would then depend on block order.
TEST(BackupBlocks, ReusedDeflaterStillWritesIndependentStreams) {
    BlockDeflater d(1);
    const QByteArray a = Compressible(kBlockSize), b = Compressible(1000);
    d.Encode(a.constData(), int(a.size()));
    const int n = d.Encode(b.constData(), int(b.size()));
    EXPECT_EQ(QByteArray(d.Output(), n), Zlib(b, 1));
}

TEST(BackupBlocks, InflaterRefusesAnythingButOneWholeStream) {
    const QByteArray good = Zlib("hello hello hello");
    QByteArray badAdler = good;
    badAdler[badAdler.size() - 1] = char(badAdler.back() ^ 1);
    struct Case { const char* what; QByteArray block; int produced; };
    // The block has to be one finished stream and nothing else, with at most kBlockSize bytes of
    // output. The last case drops the two-byte zlib header and the four-byte checksum, six bytes
    // in all, leaving deflate data that is sound but unwrapped.
    const Case cases[] = {
        {"good stream", good, 17},
        {"bad Adler-32", badAdler, -1},
        {"stream cut short", good.left(good.size() - 2), -1},
        {"bytes after the stream", good + "x", -1},
        {"more than one block of output", Zlib(QByteArray(kBlockSize + 1, 'a')), -1},
        {"exactly one block of output", Zlib(QByteArray(kBlockSize, 'a')), kBlockSize},
        {"not zlib at all", QByteArray("hello"), -1},
        {"raw deflate without the wrapper", good.mid(2, good.size() - 6), -1},
    };
    // One inflater serves all the cases in turn, so a refused block must not spoil the next: the
    // exact-size block has to decode right after the oversized one failed.
    BlockInflater inf;
    for (const Case& c : cases) EXPECT_EQ(inf.Decode(c.block.constData(), int(c.block.size())), c.produced) << c.what;
}

// ---- archive layout ------------------------------------------------------------

TEST(BackupArchiveLayout, HeaderEntriesAndSegmentsByteForByte) {
    QTemporaryDir dir;
    const QByteArray text("hello hello hello hello");
    const QDateTime later = kTime.addDays(1);
    WriteFile(dir.filePath("a.txt"), text, kTime);
    WriteFile(dir.filePath("b-Mixed.Txt"), QByteArray(), later);  // empty, and its name keeps its case

    TQXBackupFile b;
    b.setBackupTitle(QStringLiteral("客户备份"));
    const QByteArray archive = BackupToStream(b, dir.path());

    const QByteArray title = CodePage::ToGbk(QStringLiteral("客户备份"));
    // Four characters take two bytes each in GBK. The header's title length counts these encoded
    // bytes, not characters.
    ASSERT_EQ(title.size(), 8);
    const QByteArray nameA = CodePage::ToGbk(dir.filePath("a.txt"));
    const QByteArray nameB = CodePage::ToGbk(dir.filePath("b-Mixed.Txt"));
    // The total is 23, the length of the text, because the second file is empty. An empty file
    // still gets its entry, a mark and the closing zero, with no block between them.
    const QByteArray expected = Le(8) + title + Le(qint32(text.size())) + Le(2) +
                                Entry(nameA, kDos) + Seg(Packed(text)) +
                                Entry(nameB, ToDosDateTime(later)) + kMark + Le(0) +
                                kEnd;
    EXPECT_EQ(archive.toHex(' '), expected.toHex(' '));
    EXPECT_EQ(b.FileCount(), 2);
    EXPECT_EQ(b.Version(), QStringLiteral("5.00"));
    // Setting the version has no effect; the component goes on reporting its own.
    b.setVersion(QStringLiteral("6.00"));
    EXPECT_EQ(b.Version(), QStringLiteral("5.00"));
}

// Backs up the same folder twice to an archive inside it. The first run leaves the archive among
// the sources, so the second one shows whether it is left out by its path.
TEST(BackupArchiveLayout, ArchiveInsideItsFolderIsNotStored) {
    QTemporaryDir dir;
    WriteFile(dir.filePath("a.txt"), "abc");
    const QString archive = dir.filePath("backup.bak");
    TQXBackupFile b;
    ASSERT_TRUE(b.Backup(dir.path(), archive, true));
    ASSERT_TRUE(b.Backup(dir.path(), archive, true));  // now the archive is there to be found

    const Parsed p = Parse(ReadFile(archive));
    ASSERT_EQ(p.files.size(), 1);
    EXPECT_EQ(p.files[0].name, CodePage::ToGbk(dir.filePath("a.txt")));
    EXPECT_EQ(Names(dir.path()), (QStringList{"a.txt", "backup.bak"}));  // no temporary left behind
}

TEST(BackupArchiveLayout, FileListComesFirstAndIsNeverRestored) {
    QTemporaryDir dir, tmp, target;
    WriteFile(dir.filePath("a.txt"), "12345");
    WriteFile(dir.filePath("b.txt"), "678", kTime.addSecs(60));
    const QByteArray oldTmp = qgetenv("TMPDIR");
    // Points temporary files at an empty folder of the test's own, so a list file left behind by
    // the backup would be visible. The listing is taken before the variable is put back.
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    TQXBackupFile b;
    b.setSaveFileID(true);
    const QByteArray archive = BackupToStream(b, dir.path());
    const QStringList leftInTemp = Names(tmp.path());
    qputenv("TMPDIR", oldTmp);

    EXPECT_TRUE(leftInTemp.isEmpty()) << leftInTemp.join(',').toStdString();
    const Parsed p = Parse(archive);
    // Each list line is the path, a tab, the packed time as a decimal number, an equals sign and
    // the size, ended by CR LF.
    const QByteArray list = dir.filePath("a.txt").toLatin1() + "\t" + QByteArray::number(kDos) + "=5\r\n" +
                            dir.filePath("b.txt").toLatin1() + "\t" + QByteArray::number(ToDosDateTime(kTime.addSecs(60))) + "=3\r\n";
    ASSERT_EQ(p.files.size(), 3);
    EXPECT_EQ(p.files[0].name, QByteArray("FILE:LIST"));
    EXPECT_EQ(p.files[0].data, list);
    EXPECT_EQ(p.count, 2);
    // The header's total includes the list itself besides the 5 + 3 file bytes, but its count
    // leaves the list out. A change to one of them must not be carried over to the other.
    EXPECT_EQ(p.total, 8 + list.size());
    EXPECT_EQ(b.FileCount(), 2);

    TQXBackupFile r;
    ASSERT_TRUE(RestoreBytes(r, archive, target.path()));
    EXPECT_EQ(Names(target.path()), (QStringList{"a.txt", "b.txt"}));
    EXPECT_EQ(r.FileCount(), 2);
}

// ---- round trip ------------------------------------------------------------------

TEST(BackupRoundTrip, MixedFolderRestoresBytesAndTimes) {
    QTemporaryDir src, out, target;
    QByteArray big = Compressible(20 * 1024 * 1024);
    // Replaces 256 KiB with noise every 3 MiB. In 20 MiB that makes seven patches, from offset 0
    // to 18 MiB, so one file switches between compressed and raw blocks several times.
    for (qsizetype at = 0; at + 262144 <= big.size(); at += 1048576 * 3)
        big.replace(at, 262144, Random(262144, unsigned(at)));
    struct File { QString name; QByteArray data; };
    const File files[] = {
        {"empty.bin", QByteArray()},
        {"tiny.txt", "x"},
        {"text.txt", Compressible(100000)},
        {"noise.bin", Random(50000, 7)},
        {"exact.bin", Random(kBlockSize, 8)},
        {"over.bin", Compressible(kBlockSize + 1)},
        {QStringLiteral("客户资料.db"), big},
    };
    // Gives each file its own minute. The check after the restore starts again from zero and walks
    // the same array, so the two loops must keep the same order.
    int minute = 0;
    for (const File& f : files) WriteFile(src.filePath(f.name), f.data, kTime.addSecs(60 * ++minute));

    TQXBackupFile b;
    QList<int> percents;
    b.OnProgress = [&](TQXBackupFile*, const QString&, int percent, bool&) { percents << percent; };
    const QString archive = out.filePath(QStringLiteral("备份文件.bak"));
    ASSERT_TRUE(b.Backup(src.path(), archive, true));
    EXPECT_EQ(b.FileCount(), 7);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.front(), 0);
    EXPECT_EQ(percents.back(), 100);

    // The block edge cases, as the archive holds them.
    const Parsed p = Parse(ReadFile(archive));
    ASSERT_TRUE(p.ended);
    EXPECT_EQ(p.rest, 0);
    // A file that is not found fails the test here, because the empty list returned for it would
    // otherwise look like a correctly stored empty file.
    auto lengthsOf = [&](const QString& name) {
        for (const Parsed::File& f : p.files)
            if (f.name == CodePage::ToGbk(src.filePath(name))) return f.lengths;
        ADD_FAILURE() << "not stored: " << name.toStdString();
        return QList<qint32>();
    };
    EXPECT_TRUE(lengthsOf("empty.bin").isEmpty());
    EXPECT_EQ(lengthsOf("exact.bin"), QList<qint32>{-kBlockSize});
    const QList<qint32> over = lengthsOf("over.bin");
    ASSERT_EQ(over.size(), 2);
    EXPECT_GT(over[0], 0);
    EXPECT_GT(over[1], 0);  // the one-byte tail is compressed too

    TQXBackupFile r;
    ASSERT_TRUE(r.Restore(archive, target.path()));
    EXPECT_EQ(r.FileCount(), 7);
    minute = 0;
    for (const File& f : files) {
        const QString path = target.filePath(f.name);
        EXPECT_TRUE(ReadFile(path) == f.data) << f.name.toStdString();
        EXPECT_EQ(QFileInfo(path).lastModified(), kTime.addSecs(60 * ++minute)) << f.name.toStdString();
    }
    EXPECT_EQ(Names(target.path()).size(), 7);
}

// ---- blocks coded on several threads -----------------------------------------------

namespace {

// The folder of mixed files that parallel coding must store exactly as
// one thread does: long enough files that the pipeline fills and wraps.
struct MixedFolder {
    QTemporaryDir dir;
    struct File { QString name; QByteArray data; };
    QList<File> files;
    // The sizes sit on and around block borders: nothing, one byte, exactly one block, one byte
    // more, and long runs with a short tail. The eight files make 0 + 1 + 42 + 38 + 1 + 2 + 1 + 19
    // = 104 blocks. The letter prefixes fix the order in which they are listed.
    MixedFolder() {
        files = {
            {"a-empty.bin", QByteArray()},
            {"b-tiny.txt", "x"},
            {"c-text.txt", Compressible(41 * kBlockSize + 77)},
            {"d-picture.jpg", Random(37 * kBlockSize + 5, 11)},
            {"e-exact.bin", Compressible(kBlockSize)},
            {"f-over.bin", Random(kBlockSize + 1, 12)},
            {"g-exact-noise.bin", Random(kBlockSize, 13)},
            {"h-mixed.db", Compressible(9 * kBlockSize) + Random(9 * kBlockSize, 14) + Compressible(3)},
        };
        int minute = 0;
        for (const File& f : files) WriteFile(dir.filePath(f.name), f.data, kTime.addSecs(60 * ++minute));
    }
};

// The archive the one-core writer gives for a folder of plain files, built
// from the format with zlib's one-shot codec: a fresh stream per block, raw
// when the stream does not fit one block.
QByteArray OneCoreArchive(const QString& folder, int level) {
    // Entries are listed by name, the order in which the writer stores a folder's files. Since the
    // archives are compared byte for byte, a different order would fail even with correct blocks.
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    QByteArray body;
    qint32 total = 0;
    for (const QString& n : names) {
        const QString path = QFileInfo(dir.filePath(n)).absoluteFilePath();
        const QByteArray data = ReadFile(path);
        total += qint32(data.size());
        body += Entry(CodePage::ToGbk(QDir::toNativeSeparators(path)), ToDosDateTime(QFileInfo(path).lastModified()));
        body += kMark;
        for (qsizetype at = 0; at < data.size(); at += kBlockSize) {
            const QByteArray block = data.mid(at, kBlockSize);
            const QByteArray z = Zlib(block, level);
            // A stream of exactly kBlockSize bytes is still stored as a stream; one byte more
            // turns the block raw. The border has to match BlockDeflater's.
            body += z.size() > kBlockSize ? Raw(block) : Le(qint32(z.size())) + z;
        }
        body += Le(0);
    }
    // The header is put in front last, because the total is known after all the files have been
    // read.
    return Le(0) + Le(total) + Le(qint32(names.size())) + body + kEnd;
}

}  // namespace

TEST(BackupParallel, ArchiveIsTheOneCoreWritersAtEveryLevel) {
    MixedFolder m;
    struct Level { TCompressionLevel level; int zlib; };
    // Pairs each of the component's levels with the zlib level whose output it must equal; -1 is
    // zlib's own default.
    const Level levels[] = {{clNone, 0}, {clFastest, 1}, {clDefault, -1}, {clMax, 9}};
    for (const Level& l : levels) {
        const QByteArray expected = OneCoreArchive(m.dir.path(), l.zlib);
        // A thread count of 0 is the one-thread case. The output may not depend on this number,
        // however the blocks are shared out.
        for (int threads : {0, 1, 3, 8}) {
            TQXBackupFile b;
            b.setCompressionLevel(l.level);
            b.setThreadCount(threads);
            const QByteArray archive = BackupToStream(b, m.dir.path());
            // Compares inside EXPECT_TRUE so that a mismatch prints two sizes instead of the
            // archives' bytes.
            EXPECT_TRUE(archive == expected) << "level " << l.zlib << ", threads " << threads << ": "
                                             << archive.size() << " bytes, expected " << expected.size();
            EXPECT_EQ(b.FileCount(), m.files.size());
        }
    }
}

// Volume splits depend on the coded sizes, which the writer learns only as
// each block comes back; the volumes still match the one-thread ones.
TEST(BackupParallel, VolumesSplitWhereOneThreadSplitsThem) {
    MixedFolder m;
    QTemporaryDir out;
    // Each thread count writes into a folder of its own, and the volumes come back in name order.
    // Both runs sort alike, so equal positions in the two lists hold the same volume.
    auto volumes = [&](int threads) {
        const QString folder = out.filePath(QString::number(threads));
        QDir().mkpath(folder);
        TQXBackupFile b;
        b.setThreadCount(threads);
        b.setSaveFileID(true);
        b.setVolumeSizeOverride(60000);
        b.OnNeedDisk = [](TQXBackupFile*, quint16, bool& go) { go = true; };
        EXPECT_TRUE(b.Backup(m.dir.path(), folder + "/x.bak", true));
        QList<QByteArray> bytes;
        for (const QString& n : Names(folder)) {
            QByteArray v = ReadFile(folder + '/' + n);
            // The file list is stored as written just now, so its entry's
            // time is the one field two runs need not share.
            if (n == QLatin1String("x.bak")) {
                // Steps over the title length, the title, the total and the count to the first
                // entry, then over its name to its time. With an empty title and FILE:LIST, nine
                // characters, that is 12 and then 12 + 4 + 9 = 25. The four bytes there are zeroed
                // in both runs.
                qsizetype at = 4 + qFromLittleEndian<qint32>(v.constData()) + 8;
                at += 4 + qFromLittleEndian<qint32>(v.constData() + at);
                if (at + 4 <= v.size()) v.replace(at, 4, QByteArray(4, '\0'));
            }
            bytes << v;
        }
        return bytes;
    };
    const QList<QByteArray> one = volumes(0);
    // Requires several volumes, since a run that split once or not at all would prove little about
    // where splits fall.
    ASSERT_GE(one.size(), 5);
    const QList<QByteArray> many = volumes(6);
    ASSERT_EQ(many.size(), one.size());
    for (qsizetype k = 0; k < one.size(); ++k) EXPECT_TRUE(many[k] == one[k]) << "volume " << k + 1;
}

TEST(RestoreParallel, RestoresWhatOneThreadRestores) {
    MixedFolder m;
    TQXBackupFile b;
    b.setThreadCount(0);
    const QByteArray archive = BackupToStream(b, m.dir.path());
    // Both thread counts restore the same archive into a fresh folder, so a difference can come
    // from the decoding alone. The reported percentages must not step back even when blocks are
    // decoded ahead.
    for (int threads : {0, 4}) {
        QTemporaryDir target;
        TQXBackupFile r;
        r.setThreadCount(threads);
        QList<int> percents;
        r.OnProgress = [&](TQXBackupFile*, const QString&, int percent, bool&) { percents << percent; };
        ASSERT_TRUE(RestoreBytes(r, archive, target.path())) << threads;
        EXPECT_EQ(r.FileCount(), m.files.size());
        EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
        int minute = 0;
        for (const MixedFolder::File& f : m.files) {
            EXPECT_TRUE(ReadFile(target.filePath(f.name)) == f.data) << f.name.toStdString() << ", threads " << threads;
            EXPECT_EQ(QFileInfo(target.filePath(f.name)).lastModified(), kTime.addSecs(60 * ++minute));
        }
    }
}

// A damaged block far into a long file is met while later blocks are
// already being decoded or read: the restore still fails as one thread
// fails, and the old file stays.
TEST(RestoreParallel, DamagedBlockInTheMiddleFailsWithTheOneThreadError) {
    const QByteArray data = Compressible(30 * kBlockSize);
    QByteArray good, damaged, damagedThenCut;
    for (int k = 0; k < 30; ++k) {
        const QByteArray block = Packed(data.mid(k * kBlockSize, kBlockSize));
        good += block;
        QByteArray bad = block;
        // Spoils the last checksum byte of the 18th block, so the data inflates fully before the
        // fault shows.
        if (k == 17) bad[bad.size() - 1] = char(bad.back() ^ 0x5A);  // Adler-32
        damaged += bad;
        // The cut version keeps blocks 0 to 22, which leaves five sound blocks between the damaged
        // one and the cut.
        if (k < 23) damagedThenCut += bad;
    }
    // Promises 100 raw bytes and supplies three, so the archive ends inside a block.
    damagedThenCut += Le(-100) + "abc";
    const QByteArray name("C:\\d\\keep.txt");
    // When an archive has two faults, the one that comes first in it decides the code. In the
    // second case the reader may already have met the cut while block 17 waits to be decoded, yet
    // 6 must be reported, not the 1 that the cut alone gives.
    struct Case { const char* what; QByteArray archive; int code; };
    const Case cases[] = {
        {"damaged block, archive whole", Head() + Entry(name) + Seg(damaged) + kEnd, 6},
        {"damaged block, archive cut after it", Head() + Entry(name) + kMark + damagedThenCut, 6},
        {"good blocks, archive cut", Head() + Entry(name) + kMark + good + Le(-100) + "abc", 1},
    };
    for (const Case& c : cases) {
        for (int threads : {0, 4}) {
            QTemporaryDir target;
            WriteFile(target.filePath("keep.txt"), "old");
            TQXBackupFile r;
            r.setThreadCount(threads);
            Reported errors;
            errors.Attach(r);
            EXPECT_FALSE(RestoreBytes(r, c.archive, target.path())) << c.what;
            EXPECT_EQ(errors.codes, QList<int>{c.code}) << c.what << ", threads " << threads;
            EXPECT_EQ(Names(target.path()), QStringList{"keep.txt"}) << c.what;
            EXPECT_EQ(ReadFile(target.filePath("keep.txt")), QByteArray("old")) << c.what;
        }
    }
}

// A disk that fills while blocks are in flight: no archive is left and the
// error is the one-thread error.
TEST(BackupParallel, FullDiskLeavesNoArchive) {
    MixedFolder m;
    QTemporaryDir out;
    TQXBackupFile b;
    b.setThreadCount(4);
    Reported errors;
    errors.Attach(b);
    bool done = true;
    {
        // The limit applies to this inner block alone and is lifted before the results are
        // checked.
        FileSizeLimit full(200 * 1024);
        done = b.Backup(m.dir.path(), out.filePath("x.bak"), true);
    }
    EXPECT_FALSE(done);
    EXPECT_EQ(errors.codes, QList<int>{4});
    EXPECT_TRUE(Names(out.path()).isEmpty());
}

// A file cut short while it is read: the archive keeps what was read, stays
// readable, and the backup reports the file.
TEST(BackupParallel, FileThatShrinksWhileReadKeepsWhatWasRead) {
    QTemporaryDir src, out, target;
    const QByteArray data = Random(200 * kBlockSize, 21);
    WriteFile(src.filePath("big.bin"), data);
    WriteFile(src.filePath("next.txt"), "next");
    for (int threads : {0, 4}) {
        // Written again in each round, because the round before has shortened it.
        WriteFile(src.filePath("big.bin"), data);
        TQXBackupFile b;
        b.setThreadCount(threads);
        Reported errors;
        errors.Attach(b);
        bool cut = false;
        b.OnProgress = [&](TQXBackupFile*, const QString& name, int, bool&) {
            // Cuts the file at the first progress call that carries a name, when the backup has
            // started on it. Doing so once is enough; the size recorded when the folder was listed
            // is by then too large.
            if (!cut && !name.isEmpty()) {
                cut = true;
                ASSERT_TRUE(QFile::resize(src.filePath("big.bin"), 100 * kBlockSize + 5));
            }
        };
        const QString archive = out.filePath(QString("x%1.bak").arg(threads));
        // Backup returns false and still leaves a usable archive, unlike the case of a file that
        // is gone before it is opened. The next file must be stored intact as well, so the reader
        // has to find the segment properly closed.
        EXPECT_FALSE(b.Backup(src.path(), archive, true));
        EXPECT_EQ(errors.codes, QList<int>{1});
        EXPECT_TRUE(errors.texts.value(0).contains(QDir::toNativeSeparators(src.filePath("big.bin"))));
        TQXBackupFile r;
        ASSERT_TRUE(r.Restore(archive, target.path()));
        EXPECT_TRUE(ReadFile(target.filePath("big.bin")) == data.left(100 * kBlockSize + 5)) << threads;
        EXPECT_EQ(ReadFile(target.filePath("next.txt")), QByteArray("next"));
    }
}

// ---- volumes ----------------------------------------------------------------------

class BackupVolumes : public ::testing::Test {
protected:
    // The first file is far larger than the volume size the tests set, and the second sorts after
    // it, so it must be found after the last split.
    void SetUp() override {
        WriteFile(src.filePath("big.bin"), big);
        WriteFile(src.filePath("small.txt"), "small");
        archive = out.filePath("x.bak");
    }
    QStringList Volumes() const {
        // The main archive is listed without looking whether it exists, so a size of 1 says no
        // more than that there is no second volume. Numbered volumes are counted from 2 up to the
        // first gap.
        QStringList v{archive};
        for (int k = 2; QFileInfo::exists(VolumeName(archive, k)); ++k) v << VolumeName(archive, k);
        return v;
    }

    QTemporaryDir src, out, target;
    // Random bytes do not shrink, so 100000 of them in volumes of less than 40000 need at least
    // three.
    const QByteArray big = Random(100000, 11);
    QString archive;
};

TEST_F(BackupVolumes, SplitsAndRestoresAcrossVolumes) {
    TQXBackupFile b;
    b.setVolumeSizeOverride(40000);
    QList<int> asked;
    b.OnNeedDisk = [&](TQXBackupFile*, quint16 disk, bool& go) {
        asked << disk;
        go = true;
    };
    ASSERT_TRUE(b.Backup(src.path(), archive, true));
    // The override appears as the volume size in use, though the path is on no floppy drive.
    EXPECT_EQ(b.MaxSize(), 40000);

    const QStringList volumes = Volumes();
    ASSERT_GE(volumes.size(), 3);
    EXPECT_EQ(QFileInfo(volumes[1]).fileName(), QStringLiteral("x.002"));
    QList<int> expectedAsks;
    for (int k = 0; k < volumes.size(); ++k) {
        const QByteArray bytes = ReadFile(volumes[k]);
        EXPECT_LT(bytes.size(), 40000) << k;
        // The header stands in the first volume alone; the others are parsed from their leading
        // segment.
        const Parsed p = Parse(bytes, k == 0);
        if (k + 1 < volumes.size()) {
            // The index starts at 0, so volume k must name number k + 2 as its successor: the
            // first one ends with NEXT:DISK002.
            EXPECT_EQ(p.volumeEnd, VolumeEndName(k + 2)) << k;
            // The volume stops right after the name. The last 16 bytes are the length 12 and the
            // twelve characters, with no closing zero after them.
            EXPECT_EQ(bytes.right(16), Le(12) + VolumeEndName(k + 2)) << k;
            expectedAsks << k + 2;
        } else {
            EXPECT_TRUE(p.ended);
        }
        if (k > 0) {
            EXPECT_EQ(bytes.left(4), kMark) << "a later volume starts with the segment";
        }
    }
    EXPECT_EQ(asked, expectedAsks);

    // Without a handler the volume question goes to the user: an
    // information box with OK and Cancel, the text as it is.
    ScopedRecorder rec;
    QStringList questions;
    // Prepares one confirmation for each volume change before Restore starts, as the questions
    // come up while it runs.
    for (int k : expectedAsks) {
        rec->answers.push_back(true);
        questions << QStringLiteral("请插入一个空白的磁盘%1并且按《确定》按钮继续。").arg(k);
    }
    TQXBackupFile r;
    ASSERT_TRUE(r.Restore(archive, target.path()));
    EXPECT_EQ(rec->Texts(), questions);
    for (const MessageRecorder::Entry& e : rec->entries) EXPECT_EQ(e.kind, QXFun::MessageKind::Confirm);
    EXPECT_TRUE(ReadFile(target.filePath("big.bin")) == big);
    EXPECT_EQ(ReadFile(target.filePath("small.txt")), QByteArray("small"));
    EXPECT_EQ(QFileInfo(target.filePath("big.bin")).lastModified(), kTime);
}

TEST_F(BackupVolumes, DeclinedVolumeStopsWithoutAnError) {
    TQXBackupFile b;
    Reported errors;
    errors.Attach(b);
    b.setVolumeSizeOverride(40000);
    b.OnNeedDisk = [](TQXBackupFile*, quint16, bool& go) { go = false; };
    EXPECT_FALSE(b.Backup(src.path(), archive, true));
    EXPECT_EQ(b.ErrorCode(), 0);
    EXPECT_TRUE(errors.codes.isEmpty());
    // The first volume is finished, but it asks for a second one.
    EXPECT_EQ(Volumes().size(), 1);
    EXPECT_EQ(Parse(ReadFile(archive)).volumeEnd, QByteArray("NEXT:DISK002"));

    TQXBackupFile r;
    // The same collector now listens to the restore too, so the empty list checked below covers
    // both components.
    errors.Attach(r);
    r.OnNeedDisk = [](TQXBackupFile*, quint16, bool& go) { go = false; };
    EXPECT_FALSE(r.Restore(archive, target.path()));
    EXPECT_EQ(r.ErrorCode(), 0);
    EXPECT_TRUE(errors.codes.isEmpty());
    EXPECT_TRUE(Names(target.path()).isEmpty()) << "the half-restored file is discarded";
}

TEST_F(BackupVolumes, OtherDrivesAreNeverSplit) {
    TQXBackupFile b;
    // A volume size set this way does not survive a backup to an ordinary path. It is reset to 0
    // and one archive is written, so splitting there takes the override.
    b.setMaxSize(20000);
    ASSERT_TRUE(b.Backup(src.path(), archive, true));
    EXPECT_EQ(b.MaxSize(), 0);
    EXPECT_EQ(Volumes().size(), 1);
    EXPECT_TRUE(Parse(ReadFile(archive)).ended);
}

TEST_F(BackupVolumes, FloppyDriveAsksForADiskAndSetsTheVolumeSize) {
    ScopedRecorder rec;
    TQXBackupFile b;
    Reported errors;
    errors.Attach(b);
    // The folder does not exist, so creating the archive fails with code 4. By then the question
    // has been asked and the floppy limit set, which shows the order of the steps.
    EXPECT_FALSE(b.Backup(src.path(), QStringLiteral("a:/no-such-folder/x.bak"), true));
    EXPECT_EQ(rec->Texts(), QStringList{QStringLiteral("请插入一个空白的软盘到驱动器A")});
    EXPECT_EQ(b.MaxSize(), 1400000);
    EXPECT_EQ(errors.codes, QList<int>{4});
}

// ---- restore --------------------------------------------------------------------

TEST(RestoreModes, WritesByModeAndDestinationAge) {
    const QByteArray archive = Head() + Entry("C:\\data\\f.txt", kDos) + Seg(Raw("archived")) + kEnd;
    // The values index the writes array of each case, so their order and that of the four columns
    // must stay the same.
    enum Dest { Absent, Older, Same, Newer };
    struct Case { TRestoreMode mode; bool writes[4]; };
    const Case cases[] = {
        {rmAll, {true, true, true, true}},
        {rmNoOverwrite, {true, false, false, false}},
        {rmNewer, {true, true, false, false}},
        {rmExisting, {false, true, true, true}},
        {rmExistingNewer, {false, true, false, false}},
    };
    for (const Case& c : cases) {
        for (int d = Absent; d <= Newer; ++d) {
            QTemporaryDir target;
            const QString path = target.filePath("f.txt");
            if (d != Absent) WriteFile(path, "current", kTime.addSecs(d == Older ? -3600 : d == Same ? 0 : 3600));
            TQXBackupFile r;
            r.setRestoreMode(c.mode);
            // Skipping a file because of the mode is no failure: Restore returns true and
            // FileCount simply stays at 0.
            EXPECT_TRUE(RestoreBytes(r, archive, target.path()));
            const QByteArray expected = c.writes[d] ? "archived" : d == Absent ? "" : "current";
            EXPECT_EQ(ReadFile(path), expected) << "mode " << c.mode << " destination " << d;
            EXPECT_EQ(r.FileCount(), c.writes[d] ? 1 : 0) << "mode " << c.mode << " destination " << d;
        }
    }
}

TEST(RestoreEvents, HandlersRenameDeclineAndSeeTheOpenFile) {
    const QByteArray archive = Head(2) + Entry("C:\\d\\a.txt", kDos) + Seg(Raw("aaa")) +
                               Entry("C:\\d\\b.txt", kDos + 1) + Seg(Packed("bbbb")) + kEnd;
    QTemporaryDir target;
    TQXBackupFile r;
    QList<int> stamps;
    // The handler gets the archive's packed time unchanged, may redirect the file by assigning to
    // name, and may decline it. A declined file's segment must still be read past, or the second
    // entry would not be found.
    r.OnRestoreFile = [&](TQXBackupFile*, QString& name, int fa, bool& doRestore) {
        stamps << fa;
        if (name.endsWith("a.txt"))
            doRestore = false;
        else
            name = target.filePath("renamed.txt");
    };
    QStringList finished;
    r.OnFileRestored = [&](TQXBackupFile*, QString& name, QIODevice* stream) {
        finished << QFileInfo(name).fileName();
        EXPECT_TRUE(stream && stream->isOpen());
        // The handler is called while the file is open and after its data was written: the
        // position is 4, the length of bbbb. The file's time is checked afterwards and must be the
        // archived one even so.
        EXPECT_EQ(stream->pos(), 4);
    };
    ASSERT_TRUE(RestoreBytes(r, archive, target.path()));
    EXPECT_EQ(stamps, (QList<int>{int(kDos), int(kDos + 1)}));
    EXPECT_EQ(finished, QStringList{"renamed.txt"});
    EXPECT_EQ(Names(target.path()), QStringList{"renamed.txt"});
    EXPECT_EQ(ReadFile(target.filePath("renamed.txt")), QByteArray("bbbb"));
    // One added to the packed time is one step of two seconds, so the expected time is 05:06:10.
    EXPECT_EQ(QFileInfo(target.filePath("renamed.txt")).lastModified(), FromDosDateTime(kDos + 1));
}

TEST(RestoreNames, EitherSeparatorAndLowerCaseNamesReachTheRealFiles) {
    // An installation that stored lower-case names with backslashes, and one
    // of this platform.
    const QByteArray archive = Head(2) + Entry("c:\\program files\\data\\client.db") + Seg(Raw("new client")) +
                               Entry("/home/u/Data/Other.txt") + Seg(Raw("other")) + kEnd;
    const TRestoreMode modes[] = {rmAll, rmExisting};
    for (TRestoreMode mode : modes) {
        QTemporaryDir target;
        // The file on disk differs from the stored name in case alone. The restore has to write
        // into it and keep its spelling; a second file client.db beside it would leave the old
        // data in use.
        WriteFile(target.filePath("Client.DB"), "old client", kTime.addDays(-1));
        TQXBackupFile r;
        r.setRestoreMode(mode);
        ASSERT_TRUE(RestoreBytes(r, archive, target.path()));
        // Under rmExisting the second entry is skipped, as no file of that name is there to be
        // replaced.
        const QStringList expected = mode == rmAll ? QStringList{"Client.DB", "Other.txt"} : QStringList{"Client.DB"};
        EXPECT_EQ(Names(target.path()), expected) << mode;
        EXPECT_EQ(ReadFile(target.filePath("Client.DB")), QByteArray("new client")) << mode;
    }
}

TEST(RestoreFaults, MalformedArchivesStopWithTheirErrorAndLeaveNoHalfFile) {
    // The three names choose the path through the reader: keep replaces a file already there,
    // fresh creates one, and list is read past without being written.
    const QByteArray keep("C:\\d\\keep.txt"), fresh("/d/new.txt"), list("FILE:LIST");
    const QByteArray z = Zlib("some data");
    QByteArray badAdler = z;
    badAdler[badAdler.size() - 1] = char(badAdler.back() ^ 0x55);
    // The same damage gives a different code depending on whether a file is being written. A bad
    // mark is 1 for a written file and 5 for a skipped one; a block cut short is 1 or 3. A block
    // that does not decode gives 6.
    struct Case { const char* what; QByteArray archive; int code; QStringList alsoRestored; };
    const Case cases[] = {
        {"empty archive", "", 3, {}},
        {"header cut short", Le(10) + "abc", 3, {}},
        {"negative title length", Le(-1) + Le(0) + Le(0), 3, {}},
        {"no archive end", Head() + Entry(fresh) + Seg(Raw("abc")), 3, {}},
        {"negative name length", Head() + Le(-5), 5, {}},
        {"name longer than any path", Head() + Le(40000) + QByteArray(40000, 'a'), 5, {}},
        {"name cut short", Head() + Le(20) + "abc", 3, {}},
        {"bad mark, file written", Head() + Entry(keep) + QByteArray("EC3\0", 4) + Le(0) + kEnd, 1, {}},
        {"mark without its zero", Head() + Entry(fresh) + "EC2x" + Le(0) + kEnd, 1, {}},
        {"bad mark, file skipped", Head() + Entry(list) + QByteArray("EC3\0", 4) + Le(0) + kEnd, 5, {}},
        {"block over 16384, file written", Head() + Entry(keep) + kMark + Le(16385) + QByteArray(16385, 'a') + Le(0) + kEnd, 1, {}},
        {"block over 16384, file skipped", Head() + Entry(list) + kMark + Le(-16385) + QByteArray(16385, 'a') + Le(0) + kEnd, 5, {}},
        {"smallest length, file skipped", Head() + Entry(list) + kMark + Le(std::numeric_limits<qint32>::min()), 5, {}},
        {"block cut short, file written", Head() + Entry(keep) + kMark + Le(-100) + "abc", 1, {}},
        {"block cut short, file skipped", Head() + Entry(list) + kMark + Le(-100) + "abc", 3, {}},
        {"bad Adler-32", Head() + Entry(keep) + Seg(Le(qint32(badAdler.size())) + badAdler) + kEnd, 6, {}},
        {"inflates past one block", Head() + Entry(fresh) + Seg(Packed(QByteArray(kBlockSize + 1, '\0'))) + kEnd, 6, {}},
        {"bytes after the stream", Head() + Entry(keep) + Seg(Le(qint32(z.size() + 1)) + z + "x") + kEnd, 6, {}},
        {"not a zlib stream", Head() + Entry(fresh) + Seg(Le(5) + "hello") + kEnd, 6, {}},
        {"volume end inside a stream", Head() + Entry(fresh) + Seg(Raw("a")) + Le(12) + "NEXT:DISK002" + Seg(Raw("b")) + kEnd, 5, {}},
        {"volume end before any file", Head() + Le(12) + "NEXT:DISK002" + kEnd, 5, {}},
        {"stored name ..", Head() + Entry("C:\\d\\..") + Seg(Raw("x")) + kEnd, 5, {}},
        {"stored name .", Head() + Entry("/d/.") + Seg(Raw("x")) + kEnd, 5, {}},
        {"stored name ends with a separator", Head() + Entry("C:\\d\\") + Seg(Raw("x")) + kEnd, 5, {}},
        {"drive-relative name", Head() + Entry("D:evil.txt") + Seg(Raw("x")) + kEnd, 5, {}},
        {"NUL in the name", Head() + Entry(QByteArray("a\0b", 3)) + Seg(Raw("x")) + kEnd, 5, {}},
        {"good file, then a damaged one",
         Head(2) + Entry("/d/first.txt") + Seg(Raw("1")) + Entry(fresh) + QByteArray("EC3\0", 4) + Le(0) + kEnd, 1,
         {"first.txt"}},
    };
    for (const Case& c : cases) {
        QTemporaryDir target;
        WriteFile(target.filePath("keep.txt"), "old");
        TQXBackupFile r;
        Reported errors;
        errors.Attach(r);
        EXPECT_FALSE(RestoreBytes(r, c.archive, target.path())) << c.what;
        EXPECT_EQ(r.ErrorCode(), c.code) << c.what;
        EXPECT_EQ(errors.codes, QList<int>{c.code}) << c.what;
        // A file finished before the fault stays restored, and keep.txt is there in any case with
        // its old bytes. Any further name would be a half-written or temporary file.
        QStringList expected = c.alsoRestored;
        expected << "keep.txt";
        expected.sort();
        EXPECT_EQ(Names(target.path()), expected) << c.what;
        EXPECT_EQ(ReadFile(target.filePath("keep.txt")), QByteArray("old")) << c.what;
    }
}

TEST(RestoreFaults, MissingArchiveReturnsFalseWithoutAMessage) {
    ScopedRecorder rec;
    QTemporaryDir target;
    TQXBackupFile r;
    // A missing archive gives false with no code and no message, so a caller who wants to tell the
    // user has to do so itself.
    EXPECT_FALSE(r.Restore(target.filePath("no-such.bak"), target.path()));
    EXPECT_EQ(r.ErrorCode(), 0);
    EXPECT_TRUE(rec->entries.isEmpty());
}

TEST(RestoreFaults, NoTargetFolderIsRefused) {
    QTemporaryDir elsewhere;
    const QString escape = elsewhere.filePath("escape.txt");
    // The entry carries a full path to a place outside any target. If an empty target were simply
    // joined with a name, or the stored path used as it is, a file could appear where nobody chose
    // to put one.
    const QByteArray archive = Head() + Entry(escape.toLocal8Bit()) + Seg(Raw("x")) + kEnd;
    QSaveFile file(elsewhere.filePath("a.bak"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(archive);
    ASSERT_TRUE(file.commit());

    ScopedRecorder rec;
    TQXBackupFile r;
    EXPECT_FALSE(r.Restore(elsewhere.filePath("a.bak"), QString()));
    EXPECT_EQ(r.ErrorCode(), 1);
    // With no OnError handler set, the text goes to the user instead, and once.
    EXPECT_EQ(rec->Texts(), QStringList{QStringLiteral("不能读文件")});
    EXPECT_FALSE(QFileInfo::exists(escape));
}

// ---- backup failures and incremental backups -------------------------------------------

TEST(BackupFaults, VanishedFileStopsTheBackupAndLeavesNoArchive) {
    QTemporaryDir src, out;
    WriteFile(src.filePath("a.txt"), "a");
    WriteFile(src.filePath("b.txt"), "b");
    TQXBackupFile b;
    Reported errors;
    errors.Attach(b);
    b.OnProgress = [&](TQXBackupFile*, const QString& name, int percent, bool&) {
        // The call with an empty name at 0 percent comes after the files were listed and before
        // the first is read. Removing the file at that moment makes it fail at opening.
        if (name.isEmpty() && percent == 0) QFile::remove(src.filePath("b.txt"));  // listed, then gone
    };
    EXPECT_FALSE(b.Backup(src.path(), out.filePath("x.bak"), true));
    EXPECT_EQ(b.ErrorCode(), 1);
    EXPECT_EQ(errors.codes, QList<int>{1});
    EXPECT_TRUE(Names(out.path()).isEmpty());
}

TEST(BackupFaults, StoppedBackupLeavesNoArchive) {
    QTemporaryDir src, out;
    WriteFile(src.filePath("a.bin"), Random(5 * kBlockSize, 5));
    TQXBackupFile b;
    Reported errors;
    errors.Attach(b);
    b.OnProgress = [](TQXBackupFile*, const QString& name, int, bool& go) {
        // Clearing go from a progress call stops the backup. This counts as the user's choice: the
        // result is false, but no code is set and nothing is reported, and the unfinished archive
        // is removed all the same.
        if (!name.isEmpty()) go = false;
    };
    EXPECT_FALSE(b.Backup(src.path(), out.filePath("x.bak"), true));
    EXPECT_EQ(b.ErrorCode(), 0);
    EXPECT_TRUE(errors.codes.isEmpty());
    EXPECT_TRUE(Names(out.path()).isEmpty());
}

TEST(BackupIncremental, TakesOnlyFilesChangedSinceTheLastRecordedBackup) {
    // The time of the last backup outlives the process, so a value from an earlier run has to be
    // cleared or the first incremental backup would find nothing to take.
    Settings::Remove(QString::fromLatin1(TQXBackupFile::kLastBackupSetting));
    QTemporaryDir src;
    WriteFile(src.filePath("a.txt"), "a", kTime);
    WriteFile(src.filePath("b.txt"), "b", kTime);
    // Each call is a full backup with a new component, so what carries over from one to the next
    // is the recorded time in the settings.
    auto storedNames = [&](TBackupMode mode) {
        TQXBackupFile b;
        b.setBackupMode(mode);
        QStringList names;
        for (const Parsed::File& f : Parse(BackupToStream(b, src.path())).files)
            names << QFileInfo(CodePage::FromGbk(f.name)).fileName();
        return names;
    };
    TQXBackupFile probe;
    probe.setBackupMode(bmIncremental);
    EXPECT_TRUE(probe.SetArchiveFlag());

    EXPECT_EQ(storedNames(bmIncremental), (QStringList{"a.txt", "b.txt"}));  // nothing recorded yet
    EXPECT_FALSE(Settings::ReadString(QString::fromLatin1(TQXBackupFile::kLastBackupSetting)).isEmpty());
    EXPECT_TRUE(storedNames(bmIncremental).isEmpty());
    // A time one hour ahead is later than the recorded one by a wide margin, so the check does not
    // depend on how fast the test runs or how finely times are stored.
    WriteFile(src.filePath("b.txt"), "b2", QDateTime::currentDateTime().addSecs(3600));
    EXPECT_EQ(storedNames(bmIncremental), QStringList{"b.txt"});
    EXPECT_EQ(storedNames(bmAll), (QStringList{"a.txt", "b.txt"}));
}

TEST(BackupSources, SingleFileMaskAndSubfolders) {
    QTemporaryDir src;
    QDir(src.path()).mkpath("sub/deeper");
    WriteFile(src.filePath("a.db"), "1");
    WriteFile(src.filePath("b.txt"), "2");
    WriteFile(src.filePath("sub/c.db"), "3");
    WriteFile(src.filePath("sub/deeper/d.db"), "4");
    WriteFile(src.filePath("odd[1].db"), "5");
    struct Case { QString source; QStringList stored; };
    // An existing file is taken literally even when its name holds brackets, which a mask would
    // read as a character set. A mask covers its own folder; with /s appended it goes down too,
    // and the deepest folder's files are stored first.
    const Case cases[] = {
        {src.filePath("b.txt"), {"b.txt"}},
        {src.filePath("odd[1].db"), {"odd[1].db"}},
        {src.filePath("*.db"), {"a.db", "odd[1].db"}},
        {src.filePath("*.db") + " /s", {"sub/deeper/d.db", "sub/c.db", "a.db", "odd[1].db"}},
    };
    for (const Case& c : cases) {
        TQXBackupFile b;
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        b.setBackupStream(&out);
        // The last argument is false for a single file or a mask; the tests that back up a whole
        // folder pass true.
        ASSERT_TRUE(b.Backup(c.source, kStream, false)) << c.source.toStdString();
        QStringList stored;
        for (const Parsed::File& f : Parse(out.data()).files)
            stored << QDir(src.path()).relativeFilePath(CodePage::FromGbk(f.name));
        EXPECT_EQ(stored, c.stored) << c.source.toStdString();
    }
}

// ---- names a restore could not give back ----------------------------------------------

// A restore puts every file into one folder under its name alone: a backup
// leaves out, and reports, each file it could not give back as it is.
TEST(BackupNames, FilesARestoreCouldNotGiveBackAreReportedNotLost) {
    QTemporaryDir src, out;
    QDir(src.path()).mkpath("a");
    QDir(src.path()).mkpath("b");
    WriteFile(src.filePath("a/客户.txt"), "a client");
    WriteFile(src.filePath("b/客户.txt"), "b client");  // same name, other folder
    WriteFile(src.filePath("a/Readme.txt"), "a readme");
    WriteFile(src.filePath("b/README.TXT"), "b readme");  // same name, other case
    WriteFile(src.filePath(QStringLiteral("😀.txt")), "emoji");  // GBK has neither: both would be "?.txt"
    WriteFile(src.filePath(QStringLiteral("한.txt")), "hangul");
    WriteFile(src.filePath("ok.txt"), "ok");
    // A name the file system's encoding cannot read.
    const QByteArray undecodable = QFile::encodeName(src.path()) + "/bad\xff.txt";
    // The file is created through the system call because a QString cannot carry the byte FF,
    // which is not valid UTF-8, through to the file name.
    const int fd = ::open(undecodable.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);

    TQXBackupFile b;
    Reported errors;
    errors.Attach(b);
    const QString archive = out.filePath("x.bak");
    EXPECT_FALSE(b.Backup(src.filePath("*.txt") + " /s", archive, false));
    EXPECT_EQ(b.ErrorCode(), 1);
    ASSERT_EQ(errors.codes, QList<int>{1});
    const QStringList lines = errors.texts.value(0).split('\n');
    EXPECT_EQ(lines.value(0), "不能读文件");
    EXPECT_EQ(b.ErrorDetails(), lines.mid(1));
    auto reported = [&](const QString& name, const char* cause) {
        return lines.contains(QStringLiteral("“%1”：%2").arg(QDir::toNativeSeparators(src.filePath(name)), QString::fromUtf8(cause)));
    };
    EXPECT_TRUE(reported(QStringLiteral("😀.txt"), "文件名中有备份文件不能保存的字符"));
    EXPECT_TRUE(reported(QStringLiteral("한.txt"), "文件名中有备份文件不能保存的字符"));
    // The unreadable byte is shown as the replacement character U+FFFD, whose UTF-8 form is the
    // three bytes written here.
    EXPECT_TRUE(reported(QString::fromUtf8("bad\xef\xbf\xbd.txt"), "文件名不是有效的文字编码,不能读取"));
    // The file met first is stored; the later one is left out and its report names the first. Two
    // names clash even when they differ in case alone, as Readme.txt and README.TXT do.
    auto clash = [&](const char* name, const char* first) {
        return lines.contains(QStringLiteral("“%1”：与“%2”同名,恢复时会互相覆盖")
                                  .arg(QDir::toNativeSeparators(src.filePath(name)),
                                       QDir::toNativeSeparators(src.filePath(first))));
    };
    EXPECT_TRUE(clash("b/客户.txt", "a/客户.txt"));
    EXPECT_TRUE(clash("b/README.TXT", "a/Readme.txt"));
    // The headline and five files: two with characters GBK lacks, one undecodable name and two
    // clashes.
    EXPECT_EQ(lines.size(), 6) << errors.texts.value(0).toStdString();

    // The archive holds every other file, and gives each back as it was.
    for (bool caseDifferentThere : {false, true}) {
        // The second round starts with README.txt on disk, so the stored Readme.txt goes into that
        // file and the listing shows the spelling on disk. Both restores succeed, because the
        // clashing names were dropped at backup time.
        QTemporaryDir target;
        if (caseDifferentThere) WriteFile(target.filePath("README.txt"), "old");
        TQXBackupFile r;
        EXPECT_TRUE(r.Restore(archive, target.path()));
        const QStringList expected = caseDifferentThere ? QStringList{"README.txt", "ok.txt", "客户.txt"}
                                                        : QStringList{"Readme.txt", "ok.txt", "客户.txt"};
        EXPECT_EQ(Names(target.path()), expected);
        EXPECT_EQ(ReadFile(target.filePath(expected[0])), QByteArray("a readme"));
        EXPECT_EQ(ReadFile(target.filePath("客户.txt")), QByteArray("a client"));
    }
}

// Archives from elsewhere may hold one name twice; the first file restored
// stays, the others are reported. Only the files that were in the target
// before the restore are matched regardless of case.
TEST(RestoreNames, NoEntryReplacesAFileTheSameRestoreWrote) {
    const QByteArray archive = Head(5) + Entry("C:\\d\\a\\x.txt") + Seg(Raw("first")) + Entry("C:\\d\\b\\x.txt") +
                               Seg(Raw("second")) + Entry("c:\\d\\X.TXT") + Seg(Raw("third")) + Entry("/d/?.txt") +
                               Seg(Raw("fourth")) + Entry("/e/?.txt") + Seg(Raw("fifth")) + kEnd;
    for (bool caseDifferentThere : {false, true}) {
        SCOPED_TRACE(caseDifferentThere ? "into a folder holding X.txt" : "into an empty folder");
        QTemporaryDir target;
        if (caseDifferentThere) WriteFile(target.filePath("X.txt"), "old");
        TQXBackupFile r;
        Reported errors;
        errors.Attach(r);
        EXPECT_FALSE(RestoreBytes(r, archive, target.path()));
        EXPECT_EQ(r.ErrorCode(), 1);
        EXPECT_EQ(errors.codes, QList<int>{1});
        // Of the five entries, the first x.txt and the first ?.txt are written and the other three
        // are refused. The restore goes on past each refusal, or the fourth entry would be
        // missing.
        EXPECT_EQ(r.FileCount(), 2);
        const QString x = caseDifferentThere ? "X.txt" : "x.txt";
        EXPECT_EQ(Names(target.path()), (QStringList{"?.txt", x}));
        EXPECT_EQ(ReadFile(target.filePath(x)), QByteArray("first"));
        EXPECT_EQ(ReadFile(target.filePath("?.txt")), QByteArray("fourth"));
        const QString refused = QStringLiteral("：备份文件中有同名的文件,已恢复的文件没有被覆盖");
        // X.TXT is refused in both rounds, but named differently: as stored when the folder was
        // empty, and as the X.txt on disk when that file was there before. The details keep the
        // order of the entries.
        EXPECT_EQ(r.ErrorDetails(), (QStringList{"“" + target.filePath(x) + "”" + refused,
                                                 "“" + target.filePath(caseDifferentThere ? "X.txt" : "X.TXT") + "”" + refused,
                                                 "“" + target.filePath("?.txt") + "”" + refused}));
    }
}

// A full disk (a file-size limit stands for it) is named as the cause,
// below a headline that says the write failed, not the read.
TEST(RestoreFaults, FullDiskIsNamedAsTheCause) {
    const QByteArray big = Random(200000, 3);
    QByteArray blocks;
    // Raw blocks make the written size follow directly from the data, so 200000 bytes are certain
    // to pass the 64 KiB limit.
    for (qsizetype at = 0; at < big.size(); at += kBlockSize) blocks += Raw(big.mid(at, kBlockSize));
    const QByteArray archive = Head() + Entry("/d/big.bin") + Seg(blocks) + kEnd;
    QTemporaryDir target;
    TQXBackupFile r;
    Reported errors;
    errors.Attach(r);
    bool restored = false;
    {
        FileSizeLimit full(64 * 1024);
        restored = RestoreBytes(r, archive, target.path());
    }

    EXPECT_FALSE(restored);
    EXPECT_EQ(errors.codes, QList<int>{1});
    // The code remains 1, which otherwise has the headline for a failed read; the write text takes
    // its place and the cause stands on the line below.
    EXPECT_EQ(errors.texts.value(0), "不能写文件\n“" + target.filePath("big.bin") + "”：写入失败,磁盘空间不足");
    EXPECT_TRUE(r.WriteFailed());
    EXPECT_EQ(r.WriteFailure(), "磁盘空间不足");
    EXPECT_TRUE(Names(target.path()).isEmpty());
}

// ---- inputs the fuzzer kept ------------------------------------------------------

TEST(ArchiveCorpus, ReplayedInputsKeepEveryPromise) {
    const QDir corpus(QStringLiteral(QX_ARCHIVE_CORPUS));
    const QStringList inputs = corpus.entryList(QDir::Files, QDir::Name);
    // A wrong or empty corpus folder has to fail here, as the loop would otherwise run zero times
    // and pass.
    ASSERT_FALSE(inputs.isEmpty()) << corpus.path().toStdString();
    for (const QString& name : inputs) {
        // Runs the same check as the fuzzer's entry point. An empty result means that no promise
        // was broken; any other text says which one was.
        const QString fault = CheckRestoreOf(ReadFile(corpus.filePath(name)));
        EXPECT_TRUE(fault.isEmpty()) << name.toStdString() << ": " << fault.toStdString();
    }
}
