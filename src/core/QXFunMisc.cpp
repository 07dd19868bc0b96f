/*
 * Converts stored colours, cuts, wraps and pads text, reads dates, clears or copies folders, and
 * switches menu and tool-bar entries. Most routines stand alone, but StrToDate and CheckDateText
 * both rest on TryParseDate, which takes the separator and the century window from RunContext. The
 * two Enable functions differ only in the tags they pass to Lock, whose counters belong to the
 * caller and must be kept between calls.
 */
#include "QXFun.h"
#include "RunContext.h"

#include "platform/CodePage.h"
#include "platform/DateText.h"
#include "platform/Tag.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QToolBar>

#include <algorithm>

namespace QXFun {

// Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255. The top byte is
// ignored.
QColor ColorFromRef(unsigned colorRef) {
    return QColor(static_cast<int>(colorRef & 0xFF), static_cast<int>((colorRef >> 8) & 0xFF),
                  static_cast<int>((colorRef >> 16) & 0xFF));
}

bool IsDirectory(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

QString GetTempDir() {
    QString t = QDir::toNativeSeparators(QDir::tempPath());
    if (!t.endsWith(QDir::separator())) t += QDir::separator();
    return t;
}

// In "a,b,c" n = 1 gives "b", n = 2 and n = -1 give "c", and n = 0 or n = 3 gives empty text. The
// piece before the first separator has no number.
QString GetToken(const QString& text, const QString& separator, int n) {
    if (separator.isEmpty()) return n == -1 ? text : QString();
    if (n == -1) {
        qsizetype last = text.lastIndexOf(separator);
        return last < 0 ? text : text.mid(last + separator.size());
    }
    if (n <= 0) return QString();
    qsizetype pos = -1;
    for (int i = 0; i < n; ++i) {
        pos = text.indexOf(separator, pos < 0 ? 0 : pos + separator.size());
        if (pos < 0) return QString();
    }
    qsizetype start = pos + separator.size();
    qsizetype end = text.indexOf(separator, start);
    return end < 0 ? text.mid(start) : text.mid(start, end - start);
}

bool IsInsideDoubleByte(const QByteArray& gbkText, int l) {
    // For the bytes 0x41 0xB0 0xA1, l = 2 counts one high byte, so a cut there would split the
    // character; l = 3 counts two and falls behind it.
    int count = 0;
    for (int i = 0; i < l && i < gbkText.size(); ++i)
        if (static_cast<unsigned char>(gbkText[i]) > 159) ++count;
    return count % 2 == 1;
}

bool IsInsideDoubleByte(const QString& text, int l) { return IsInsideDoubleByte(CodePage::ToGbk(text), l); }

QString WrapText(const QString& text, int n) {
    if (n <= 0 || text.isEmpty()) return text;
    // Walk whole characters so no line ever ends inside a two-byte one.
    QString out;
    out.reserve(text.size() + text.size() / n * 2 + 2);
    int lineBytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        qsizetype len = (c.isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        QString ch = text.mid(i, len);
        int bytes = CodePage::GbkLength(ch);
        // With n = 5, "ab中文" breaks before "文", since 4 + 2 exceeds 5. The test for a non-empty
        // line keeps a character wider than n from getting an empty line in front of it.
        if (lineBytes > 0 && lineBytes + bytes > n) {
            out += QStringLiteral("\r\n");
            lineBytes = 0;
        }
        out += ch;
        lineBytes += bytes;
        if (c == QLatin1Char('\n')) lineBytes = 0;
        i += len - 1;
    }
    return out;
}

QString ZeroPad(const QString& text, int width) {
    if (width <= 0) return QString();
    // "42" at width 5 gives "00042"; "12345" at width 3 keeps its right end, "345". At most nine
    // zeros are added.
    QString s = QStringLiteral("000000000") + text;
    return s.right(width);
}

bool TryParseDate(const QString& text, QDate& date) {
    const QString separator = RunContext.DateSeparator.isEmpty() ? QStringLiteral("-") : RunContext.DateSeparator;
    int y = 0, yearDigits = 0, month = 0, day = 0;
    if (std::none_of(separator.begin(), separator.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        if (!ReadDateParts(text, separator, 1, 4, y, yearDigits, month, day)) return false;
    } else {
        const QString sep = QRegularExpression::escape(separator);
        static QString cachedSep;
        static QRegularExpression re;
        if (cachedSep != sep || !re.isValid() || re.pattern().isEmpty()) {
            cachedSep = sep;
            re = QRegularExpression(QStringLiteral("^\\s*(\\d{1,4})%1(\\d{1,2})%1(\\d{1,2})\\s*$").arg(sep));
        }
        QRegularExpressionMatch m = re.match(text);
        if (!m.hasMatch()) return false;
        y = m.captured(1).toInt();
        yearDigits = int(m.captured(1).size());
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
    }
    if (yearDigits <= 2) {
        // Two-digit years fall within the century window before this year.
        int base = Now().date().year() - RunContext.TwoDigitYearCenturyWindow;
        // With a base of 1974, 30 first becomes 1930, which lies before the base, and moves on to
        // 2030, while 80 stays at 1980. The result lies between base and base + 99.
        y += base / 100 * 100;
        if (y < base) y += 100;
    }
    QDate d(y, month, day);
    // Refuses days such as 30 February; date is written only on success, so a failure leaves the
    // caller's value as it was.
    if (!d.isValid()) return false;
    date = d;
    return true;
}

QDate StrToDate(const QString& text) {
    QDate d;
    if (!TryParseDate(text, d)) throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
    return d;
}

bool CheckDateText(const QString& text, const QString& caption) {
    if (text.isEmpty()) return false;
    QDate d;
    // The parser also accepts short forms such as "2000-9-8", so the length of 10 is what insists
    // on the full one.
    if (!TryParseDate(text, d) || text.trimmed().size() != 10) {
        ShowPrompt(QStringLiteral("错误的") + caption + QStringLiteral(",正确的") + caption +
                   QStringLiteral("格式是:\"2000-09-18\" "));
        return false;
    }
    return true;
}

void DeleteTableFiles(const QString& folder) {
    QDir dir(folder);
    // An empty name would make QDir stand for the working directory, and the tables there would be
    // deleted.
    if (folder.isEmpty() || !dir.exists()) return;
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : files) {
        QString upper = name.toUpper();
        if ((upper.endsWith(QLatin1String(".DB")) || upper.endsWith(QLatin1String(".MB"))) &&
            upper != QLatin1String("SYS_BACK_TABLE.DB"))
            QFile::remove(dir.filePath(name));
    }
}

namespace {

// Sets the second-level menu entries and the tool-bar buttons whose tags
// belong to a lock group.
void SetEntries(QToolBar* bar, QMenuBar* menu, bool enable, std::initializer_list<int> menuTags,
                std::initializer_list<int> barTags) {
    auto has = [](std::initializer_list<int> tags, int t) { return std::find(tags.begin(), tags.end(), t) != tags.end(); };
    // Looks only at the direct entries of each top menu. The menu must exist, which Lock ensures;
    // the tool bar may be missing.
    for (QAction* top : menu->actions()) {
        QMenu* sub = top->menu();
        if (!sub) continue;
        for (QAction* a : sub->actions())
            if (has(menuTags, Tag(a))) a->setEnabled(enable);
    }
    if (bar)
        for (QAction* a : bar->actions())
            if (has(barTags, Tag(a))) a->setEnabled(enable);
}

void Lock(QToolBar* bar, QMenuBar* menu, bool enable, int& counter, std::initializer_list<int> menuTags,
          std::initializer_list<int> barTags) {
    if (!menu) return;
    // The counter holds the number of locks in force. Two disables act once and count to 2; the
    // first enable brings it to 1 and changes nothing, the second reaches 0 and enables the
    // entries. Each disable therefore needs its own enable on the same counter.
    if (enable) --counter;
    if (counter == 0) SetEntries(bar, menu, enable, menuTags, barTags);
    if (!enable) ++counter;
}

}  // namespace

void EnableMenuByRight(QToolBar* bar, QMenuBar* menu, bool enable, bool group, int& count200, int& count100) {
    if (group)
        Lock(bar, menu, enable, count200, {200, 300}, {200});
    else
        Lock(bar, menu, enable, count100, {100, 300}, {100, 300});
}

void EnableControlsByRight(QToolBar* bar, QMenuBar* menu, bool enable, bool group, int& count20, int& count10) {
    if (group)
        Lock(bar, menu, enable, count20, {20, 300}, {20, 300});
    else
        Lock(bar, menu, enable, count10, {10, 300}, {10, 300});
}

bool CopyFolder(const QString& source, const QString& target) {
    QDir src(source);
    if (!src.exists()) return false;
    if (!QDir().mkpath(target)) return false;
    QDirIterator it(source, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    bool ok = true;
    while (it.hasNext()) {
        QString path = it.next();
        QString rel = src.relativeFilePath(path);
        QString dest = QDir(target).filePath(rel);
        if (it.fileInfo().isDir()) {
            // mkpath stands first so that it runs even after an earlier failure; the walk goes on,
            // and ok stays false.
            ok = QDir().mkpath(dest) && ok;
        } else {
            QDir().mkpath(QFileInfo(dest).path());
            // QFile::copy refuses an existing target, so the old file is removed first. Files
            // found only in the target folder stay.
            if (QFile::exists(dest)) QFile::remove(dest);
            ok = QFile::copy(path, dest) && ok;
        }
    }
    return ok;
}

}  // namespace QXFun
