// The .xlsx reader: libzip opens the container from memory, and every
// member is unpacked in chunks that are counted as they come out (the sizes
// in the archive's headers are not trusted) and fed to QXmlStreamReader.
// The workbook is found through the package relationships, its first sheet
// through the workbook's; shared strings give the texts, styles tell which
// number cells are dates.
#include "platform/sheet/SheetFormats.h"

#include "platform/sheet/CellText.h"

#include <QDir>
#include <QHash>
#include <QVarLengthArray>
#include <QXmlStreamReader>

#include <zip.h>

#include <memory>

namespace sheet::detail {

namespace {

struct ZipCloser {
    void operator()(zip_t* zip) const { zip_discard(zip); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

class Archive {
public:
    Archive(const QByteArray& bytes, const Limits& limits) : m_limits(limits) {
        zip_error_t error;
        zip_error_init(&error);
        // The source reads the caller's bytes in place; they outlive it.
        zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
        if (source) {
            m_zip.reset(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
            if (!m_zip) zip_source_free(source);
        }
        if (!m_zip) {
            const QString what = QString::fromUtf8(zip_error_strerror(&error));
            zip_error_fini(&error);
            RefuseBroken(what);
        }
        zip_error_fini(&error);
    }

    bool Has(const QString& name) const { return zip_name_locate(m_zip.get(), name.toUtf8().constData(), 0) >= 0; }

    // Opens a member for reading; refused when it is missing.
    std::unique_ptr<zip_file_t, ZipFileCloser> Open(const QString& name) const {
        const zip_int64_t index = zip_name_locate(m_zip.get(), name.toUtf8().constData(), 0);
        if (index < 0) RefuseBroken(QStringLiteral("缺少 %1").arg(name));
        std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(m_zip.get(), zip_uint64_t(index), 0));
        if (!file) RefuseBroken(QStringLiteral("%1 不能解压: %2").arg(name, QString::fromUtf8(zip_strerror(m_zip.get()))));
        return file;
    }

    // Counts what a member gave; refuses as soon as a count passes its bound.
    void Count(const QString& name, qint64 memberSoFar, qint64 bytes) {
        m_unpacked += bytes;
        if (memberSoFar > m_limits.memberBytes)
            Refuse(QStringLiteral("压缩包成员 %1 解压后超过 %2 字节的上限").arg(name).arg(m_limits.memberBytes));
        if (m_unpacked > m_limits.unpackedBytes)
            Refuse(QStringLiteral("解压后的数据共超过 %1 字节的上限").arg(m_limits.unpackedBytes));
    }

private:
    const Limits& m_limits;
    std::unique_ptr<zip_t, ZipCloser> m_zip;
    qint64 m_unpacked = 0;
};

// One member's XML, fed to the reader chunk by chunk as it unpacks.
// Refuses a document type declaration (entities would expand beyond any
// count) and nesting deeper than the bound.
class MemberXml {
public:
    MemberXml(Archive& archive, const QString& name, const Limits& limits)
        : m_archive(archive), m_name(name), m_limits(limits), m_file(archive.Open(name)) {}

    // The next token; false at the end of the document.
    bool Next() {
        for (;;) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::Invalid) {
                if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && !m_ended) {
                    Feed();
                    continue;
                }
                RefuseBroken(QStringLiteral("%1: %2").arg(m_name, m_xml.errorString()));
            }
            if (token == QXmlStreamReader::DTD) Refuse(QStringLiteral("%1 含有文档类型声明 (DOCTYPE)").arg(m_name));
            if (token == QXmlStreamReader::StartElement && ++m_depth > m_limits.xmlDepth)
                Refuse(QStringLiteral("%1 的元素嵌套超过 %2 层的上限").arg(m_name).arg(m_limits.xmlDepth));
            if (token == QXmlStreamReader::EndElement) --m_depth;
            return token != QXmlStreamReader::EndDocument;
        }
    }
    QXmlStreamReader& Xml() { return m_xml; }
    bool IsStart(QLatin1StringView name) const { return m_xml.isStartElement() && m_xml.name() == name; }
    bool IsEnd(QLatin1StringView name) const { return m_xml.isEndElement() && m_xml.name() == name; }
    int Depth() const { return m_depth; }
    QStringView Attribute(QLatin1StringView name) const { return m_xml.attributes().value(name); }

private:
    void Feed() {
        char buffer[1 << 16];
        const zip_int64_t n = zip_fread(m_file.get(), buffer, sizeof buffer);
        if (n < 0)
            RefuseBroken(QStringLiteral("%1 不能解压: %2").arg(m_name, QString::fromUtf8(zip_file_strerror(m_file.get()))));
        if (n == 0) {
            m_ended = true;
            return;
        }
        m_read += n;
        m_archive.Count(m_name, m_read, n);
        m_xml.addData(QByteArray(buffer, qsizetype(n)));
    }

    Archive& m_archive;
    QString m_name;
    const Limits& m_limits;
    std::unique_ptr<zip_file_t, ZipFileCloser> m_file;
    QXmlStreamReader m_xml;
    qint64 m_read = 0;
    int m_depth = 0;
    bool m_ended = false;
};

// A relationship target as a member name: absolute from the package root,
// or relative to the folder of the part that names it.
QString ResolveTarget(const QString& partFolder, QStringView target) {
    QString path = target.startsWith(u'/') ? target.mid(1).toString() : partFolder + target.toString();
    path = QDir::cleanPath(path);
    return path.startsWith(QLatin1String("../")) ? QString() : path;
}

QString FolderOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

struct Relationship {
    QString type;
    QString target;
};

// The relationships of a part, by identifier; empty when it has none.
QHash<QString, Relationship> ReadRelationships(Archive& archive, const QString& part, const Limits& limits) {
    const QString folder = FolderOf(part);
    const QString relsName = folder + QStringLiteral("_rels/") + part.mid(folder.size()) + QStringLiteral(".rels");
    QHash<QString, Relationship> rels;
    if (!archive.Has(relsName)) return rels;
    MemberXml xml(archive, relsName, limits);
    while (xml.Next()) {
        if (!xml.IsStart(QLatin1StringView("Relationship"))) continue;
        if (xml.Attribute(QLatin1StringView("TargetMode")) == QLatin1StringView("External")) continue;
        rels.insert(xml.Attribute(QLatin1StringView("Id")).toString(),
                    {xml.Attribute(QLatin1StringView("Type")).toString(),
                     ResolveTarget(folder, xml.Attribute(QLatin1StringView("Target")))});
    }
    return rels;
}

QString TargetOfType(const QHash<QString, Relationship>& rels, QLatin1StringView typeEnd) {
    for (const Relationship& r : rels)
        if (r.type.endsWith(typeEnd)) return r.target;
    return QString();
}

// Collects the texts of <t> inside a string item (<si>, <is>) up to its
// end, leaving out phonetic runs (<rPh>), as a sheet shows them.
QString ReadStringItem(MemberXml& xml, QLatin1StringView itemName, const Limits& limits) {
    QString text;
    int phonetic = 0;
    bool inText = false;
    while (xml.Next()) {
        if (xml.IsEnd(itemName)) break;
        if (xml.IsStart(QLatin1StringView("rPh"))) ++phonetic;
        else if (xml.IsEnd(QLatin1StringView("rPh"))) --phonetic;
        else if (xml.IsStart(QLatin1StringView("t"))) inText = true;
        else if (xml.IsEnd(QLatin1StringView("t"))) inText = false;
        else if (inText && phonetic == 0 && xml.Xml().isCharacters()) {
            text += xml.Xml().text();
            if (text.size() > limits.textLength) RefuseText(limits);
        }
    }
    return text;
}

QStringList ReadSharedStrings(Archive& archive, const QString& name, const Limits& limits) {
    QStringList strings;
    if (name.isEmpty() || !archive.Has(name)) return strings;
    MemberXml xml(archive, name, limits);
    while (xml.Next()) {
        if (!xml.IsStart(QLatin1StringView("si"))) continue;
        if (strings.size() >= limits.sharedStrings) RefuseSharedStrings(limits);
        strings << ReadStringItem(xml, QLatin1StringView("si"), limits);
    }
    return strings;
}

// The date kind of every cell style, by style index.
QList<DateKind> ReadStyleKinds(Archive& archive, const QString& name, const Limits& limits) {
    QList<DateKind> kinds;
    if (name.isEmpty() || !archive.Has(name)) return kinds;
    QHash<int, QString> codes;
    bool inCellXfs = false;
    MemberXml xml(archive, name, limits);
    while (xml.Next()) {
        if (xml.IsStart(QLatin1StringView("numFmt"))) {
            codes.insert(xml.Attribute(QLatin1StringView("numFmtId")).toInt(),
                         xml.Attribute(QLatin1StringView("formatCode")).toString());
        } else if (xml.IsStart(QLatin1StringView("cellXfs"))) {
            inCellXfs = true;
        } else if (xml.IsEnd(QLatin1StringView("cellXfs"))) {
            inCellXfs = false;
        } else if (inCellXfs && xml.IsStart(QLatin1StringView("xf"))) {
            // Styles are few; a file with more than a sheet has cells is not a sheet.
            if (kinds.size() >= limits.cells) RefuseCells(limits);
            const int id = xml.Attribute(QLatin1StringView("numFmtId")).toInt();
            kinds << KindOfFormat(id, codes.value(id));
        }
    }
    return kinds;
}

// "BC12" as a column and row from 0; either is -1 where the reference
// lacks it. Stops counting once past the bounds, so a far reference can
// neither overflow nor size anything.
void ParseReference(QStringView ref, qint64& row, qint64& column, const Limits& limits) {
    qsizetype i = 0;
    qint64 c = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i) {
        const char16_t u = ref[i].toUpper().unicode();
        if (u < u'A' || u > u'Z') RefuseBroken(QStringLiteral("单元格位置 %1").arg(ref.toString()));
        if (c <= limits.columns) c = c * 26 + (u - u'A' + 1);
    }
    qint64 r = 0;
    const qsizetype digits = i;
    for (; i < ref.size(); ++i) {
        if (!ref[i].isDigit()) RefuseBroken(QStringLiteral("单元格位置 %1").arg(ref.toString()));
        if (r <= limits.rows) r = r * 10 + (ref[i].unicode() - u'0');
    }
    column = c > 0 ? c - 1 : -1;
    row = i > digits ? r - 1 : -1;
    if (column > limits.columns) column = limits.columns;
    if (row > limits.rows) row = limits.rows;
}

// An ISO date of a "d" cell as the sheet shows dates.
QString IsoDateText(QStringView text) {
    const QStringView date = text.left(10);
    const qsizetype t = text.indexOf(u'T');
    if (t < 0) return date.toString();
    const QStringView clock = text.mid(t + 1, 5);
    if (clock == u"00:00") return date.toString();
    return date.toString() + QLatin1Char(' ') + clock.toString();
}

struct SheetContext {
    const QStringList& strings;
    const QList<DateKind>& kinds;
    bool date1904 = false;
};

enum class CellType { Number, Shared, Inline, Formula, Error, Boolean, Date };

CellType TypeOf(QStringView t) {
    if (t.isEmpty() || t == u"n") return CellType::Number;
    if (t == u"s") return CellType::Shared;
    if (t == u"inlineStr") return CellType::Inline;
    if (t == u"str") return CellType::Formula;
    if (t == u"e") return CellType::Error;
    if (t == u"b") return CellType::Boolean;
    if (t == u"d") return CellType::Date;
    return CellType::Number;
}

QString CellText(CellType type, int style, QStringView value, const SheetContext& context) {
    if (value.isEmpty()) return QString();
    switch (type) {
    case CellType::Shared: {
        bool ok = false;
        const int index = value.toInt(&ok);
        if (!ok || index < 0 || index >= context.strings.size())
            Refuse(QStringLiteral("共享字符串序号 %1 超出范围").arg(value));
        return context.strings[index];
    }
    case CellType::Inline:
    case CellType::Formula:
    case CellType::Error: return value.toString();
    case CellType::Boolean: return value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case CellType::Date: return IsoDateText(value);
    case CellType::Number: break;
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok) return value.toString();
    const DateKind kind = style >= 0 && style < context.kinds.size() ? context.kinds[style] : DateKind::None;
    return kind == DateKind::None ? NumberText(number) : SerialText(number, context.date1904, kind);
}

void ReadSheet(Archive& archive, const QString& name, const SheetContext& context, GridBuilder& grid, const Limits& limits) {
    MemberXml xml(archive, name, limits);
    qint64 row = -1;
    qint64 column = -1;
    // A cell's value, kept without a heap block for the short ones.
    QVarLengthArray<QChar, 64> value;
    while (xml.Next()) {
        if (xml.IsStart(QLatin1StringView("row"))) {
            qint64 r = -1, unused = -1;
            const QStringView ref = xml.Attribute(QLatin1StringView("r"));
            if (!ref.isEmpty()) ParseReference(ref, r, unused, limits);
            row = r >= 0 ? r : row + 1;
            grid.CheckPlace(row, 0);
            column = -1;
            continue;
        }
        if (!xml.IsStart(QLatin1StringView("c"))) continue;
        if (row < 0) row = 0;
        qint64 r = -1, c = -1;
        CellType type = CellType::Number;
        int style = 0;
        // One pass over the cell's few attributes.
        for (const QXmlStreamAttribute& a : xml.Xml().attributes()) {
            const QStringView n = a.name();
            if (n == u"r") ParseReference(a.value(), r, c, limits);
            else if (n == u"t") type = TypeOf(a.value());
            else if (n == u"s") style = a.value().toInt();
        }
        if (r >= 0 && r != row) row = r;
        column = c >= 0 ? c : column + 1;
        grid.CheckPlace(row, column);
        value.clear();
        QString inlineText;
        bool inValue = false;
        while (xml.Next()) {
            if (xml.IsEnd(QLatin1StringView("c"))) break;
            if (xml.IsStart(QLatin1StringView("v"))) inValue = true;
            else if (xml.IsEnd(QLatin1StringView("v"))) inValue = false;
            else if (xml.IsStart(QLatin1StringView("is"))) inlineText = ReadStringItem(xml, QLatin1StringView("is"), limits);
            else if (inValue && xml.Xml().isCharacters()) {
                const QStringView text = xml.Xml().text();
                if (value.size() + text.size() > limits.textLength) RefuseText(limits);
                value.append(text.data(), text.size());
            }
        }
        grid.Put(int(row), int(column),
                 type == CellType::Inline ? inlineText : CellText(type, style, QStringView(value.data(), value.size()), context));
    }
}

}  // namespace

QList<QStringList> ReadXlsxGrid(const QByteArray& bytes, const Limits& limits) {
    Archive archive(bytes, limits);
    QString workbook = TargetOfType(ReadRelationships(archive, QStringLiteral(""), limits), QLatin1StringView("/officeDocument"));
    if (workbook.isEmpty()) workbook = QStringLiteral("xl/workbook.xml");
    if (!archive.Has(workbook)) Refuse(QStringLiteral("文件里没有工作簿"));

    bool date1904 = false;
    QString firstSheetId;
    {
        MemberXml xml(archive, workbook, limits);
        while (xml.Next()) {
            if (xml.IsStart(QLatin1StringView("workbookPr"))) {
                const QStringView d = xml.Attribute(QLatin1StringView("date1904"));
                date1904 = d == u"1" || d == u"true";
            } else if (xml.IsStart(QLatin1StringView("sheet"))) {
                // The relationship id is namespaced ("r:id"); any prefix will do.
                for (const QXmlStreamAttribute& a : xml.Xml().attributes())
                    if (a.name() == u"id") firstSheetId = a.value().toString();
                break;
            }
        }
    }
    const QHash<QString, Relationship> rels = ReadRelationships(archive, workbook, limits);
    const QString sheetName = rels.value(firstSheetId).target;
    if (firstSheetId.isEmpty() || sheetName.isEmpty() || !archive.Has(sheetName))
        Refuse(QStringLiteral("工作簿里没有工作表"));

    const QStringList strings = ReadSharedStrings(archive, TargetOfType(rels, QLatin1StringView("/sharedStrings")), limits);
    const QList<DateKind> kinds = ReadStyleKinds(archive, TargetOfType(rels, QLatin1StringView("/styles")), limits);
    GridBuilder grid(limits);
    ReadSheet(archive, sheetName, SheetContext{strings, kinds, date1904}, grid, limits);
    return grid.Take();
}

}  // namespace sheet::detail
