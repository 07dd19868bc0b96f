// The .xlsx reader: libzip opens the container from memory, and every
// member is unpacked in chunks that are counted as they come out (the sizes
// in the archive's headers are not trusted) and fed to QXmlStreamReader.
// The workbook is found through the package relationships, its first sheet
// through the workbook's; shared strings give the texts, styles tell which
// number cells are dates.
#include "platform/sheet/SheetFormats.h"

#include "platform/PlainNumber.h"
#include "platform/sheet/CellText.h"
#include "platform/sheet/XmlScanner.h"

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

    // Unpacks the next bytes of a member into the buffer (0 at its end),
    // counting them; refuses as soon as a count passes its bound.
    qsizetype Read(zip_file_t* file, const QString& name, qint64& memberSoFar, char* buffer, qsizetype capacity) {
        const zip_int64_t n = zip_fread(file, buffer, zip_uint64_t(capacity));
        if (n < 0) RefuseBroken(QStringLiteral("%1 不能解压: %2").arg(name, QString::fromUtf8(zip_file_strerror(file))));
        memberSoFar += n;
        m_unpacked += n;
        if (memberSoFar > m_limits.memberBytes)
            Refuse(QStringLiteral("压缩包成员 %1 解压后超过 %2 字节的上限").arg(name).arg(m_limits.memberBytes));
        if (m_unpacked > m_limits.unpackedBytes)
            Refuse(QStringLiteral("解压后的数据共超过 %1 字节的上限").arg(m_limits.unpackedBytes));
        return qsizetype(n);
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
        const qsizetype n = m_archive.Read(m_file.get(), m_name, m_read, buffer, sizeof buffer);
        if (n == 0) {
            m_ended = true;
            return;
        }
        m_xml.addData(QByteArray(buffer, n));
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

// One large member's XML through the quick scanner, unpacked chunk by
// chunk as the scanner asks for it.
class MemberScanner {
public:
    MemberScanner(Archive& archive, const QString& name, const Limits& limits)
        : m_file(archive.Open(name)),
          m_scanner([this, &archive, name](char* buffer, qsizetype capacity) {
              return archive.Read(m_file.get(), name, m_read, buffer, capacity);
          }, name, limits) {}
    XmlScanner& Xml() { return m_scanner; }

private:
    std::unique_ptr<zip_file_t, ZipFileCloser> m_file;
    qint64 m_read = 0;
    XmlScanner m_scanner;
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
// end, leaving out phonetic runs (<rPh>), as a sheet shows them. Each <t>
// is resolved on its own: an escape never spans two runs.
QString ReadStringItem(XmlScanner& xml, QByteArrayView itemName) {
    QString text;
    qsizetype runStart = 0;
    int phonetic = 0;
    bool inText = false;
    for (;;) {
        const XmlScanner::Token token = xml.Next();
        if (token == XmlScanner::Token::EndOfDocument || xml.IsEnd(itemName)) break;
        if (token == XmlScanner::Token::Text) {
            if (inText && phonetic == 0) xml.AppendText(text);
        } else if (xml.Name() == "rPh") {
            phonetic += token == XmlScanner::Token::StartElement ? 1 : -1;
        } else if (xml.Name() == "t") {
            inText = token == XmlScanner::Token::StartElement;
            // Resolving never lengthens the run, so the bound checked as it
            // was read still holds.
            if (inText) runStart = text.size();
            else if (text.indexOf(QLatin1StringView("_x"), runStart) >= 0)
                text = text.left(runStart) + DecodeCharEscapes(text.mid(runStart));
        }
    }
    return text;
}

QStringList ReadSharedStrings(Archive& archive, const QString& name, const Limits& limits) {
    QStringList strings;
    if (name.isEmpty() || !archive.Has(name)) return strings;
    MemberScanner member(archive, name, limits);
    XmlScanner& xml = member.Xml();
    for (XmlScanner::Token token; (token = xml.Next()) != XmlScanner::Token::EndOfDocument;) {
        if (!xml.IsStart("si")) continue;
        if (strings.size() >= limits.sharedStrings) RefuseSharedStrings(limits);
        strings << ReadStringItem(xml, "si");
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
void ParseReference(QByteArrayView ref, qint64& row, qint64& column, const Limits& limits) {
    qsizetype i = 0;
    qint64 c = 0;
    auto broken = [&ref] { RefuseBroken(QStringLiteral("单元格位置 %1").arg(QString::fromUtf8(ref.first(std::min<qsizetype>(ref.size(), 64))))); };
    for (; i < ref.size(); ++i) {
        char u = ref[i];
        if (u >= 'a' && u <= 'z') u = char(u - 'a' + 'A');
        if (u < 'A' || u > 'Z') break;
        if (c <= limits.columns) c = c * 26 + (u - 'A' + 1);
    }
    qint64 r = 0;
    const qsizetype digits = i;
    for (; i < ref.size(); ++i) {
        if (ref[i] < '0' || ref[i] > '9') broken();
        if (r <= limits.rows) r = r * 10 + (ref[i] - '0');
    }
    column = c > 0 ? c - 1 : -1;
    row = i > digits ? r - 1 : -1;
    if (column > limits.columns) column = limits.columns;
    if (row > limits.rows) row = limits.rows;
}

// A whole number of plain digits ("12"), as a shared-string index or a
// style; -1 for anything else.
qint64 PlainIndex(QByteArrayView digits) {
    if (digits.isEmpty() || digits.size() > 9) return -1;
    qint64 n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// An ISO date of a "d" cell as the sheet shows dates, seconds kept where
// they are not zero (a fraction of them is left out).
QString IsoDateText(QStringView text) {
    const QStringView date = text.left(10);
    const qsizetype t = text.indexOf(u'T');
    if (t < 0) return date.toString();
    QStringView clock = text.mid(t + 1, 8);
    if (clock.size() < 8 || clock.mid(5, 3) == u":00") clock = clock.left(5);
    if (clock == u"00:00") return date.toString();
    return date.toString() + QLatin1Char(' ') + clock.toString();
}

struct SheetContext {
    const QStringList& strings;
    const QList<DateKind>& kinds;
    bool date1904 = false;
};

enum class CellType { Number, Shared, Inline, Formula, Error, Boolean, Date };

CellType TypeOf(QByteArrayView t) {
    if (t.isEmpty() || t == "n") return CellType::Number;
    if (t == "s") return CellType::Shared;
    if (t == "inlineStr") return CellType::Inline;
    if (t == "str") return CellType::Formula;
    if (t == "e") return CellType::Error;
    if (t == "b") return CellType::Boolean;
    if (t == "d") return CellType::Date;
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
    case CellType::Formula: return DecodeCharEscapes(value.toString());
    case CellType::Inline:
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

// The cell texts of the two kinds most cells are, shared strings and
// numbers, taken from their value's bytes; any other value, or one that is
// not plain digits, goes through the text.
QString CellTextOfBytes(CellType type, int style, QByteArrayView value, const SheetContext& context) {
    if (value.isEmpty()) return QString();
    if (type == CellType::Shared) {
        const qint64 index = PlainIndex(value);
        if (index >= 0 && index < context.strings.size()) return context.strings[index];
    } else if (type == CellType::Number) {
        double number = 0;
        if (ReadPlainNumber(value, number)) {
            const DateKind kind = style >= 0 && style < context.kinds.size() ? context.kinds[style] : DateKind::None;
            return kind == DateKind::None ? NumberText(number) : SerialText(number, context.date1904, kind);
        }
    }
    return CellText(type, style, QString::fromUtf8(value), context);
}

// An attribute's bytes with their references resolved: only a value that
// holds one is copied.
class AttributeBytes {
public:
    AttributeBytes(const XmlScanner& xml, QByteArrayView raw) : m_view(raw) {
        if (!raw.contains('&')) return;
        QString text;
        xml.AppendAttribute(raw, text);
        m_decoded = text.toUtf8();
        m_view = m_decoded;
    }
    QByteArrayView View() const { return m_view; }

private:
    QByteArray m_decoded;
    QByteArrayView m_view;
};

void ReadSheet(Archive& archive, const QString& name, const SheetContext& context, GridBuilder& grid, const Limits& limits) {
    using Token = XmlScanner::Token;
    MemberScanner member(archive, name, limits);
    XmlScanner& xml = member.Xml();
    qint64 row = -1;
    qint64 column = -1;
    // A cell's value as its bytes while it has no reference in it (most
    // have none), else as text.
    QVarLengthArray<char, 64> bytes;
    QString text;
    bool asText = false;
    for (Token token; (token = xml.Next()) != Token::EndOfDocument;) {
        if (token != Token::StartElement) continue;
        if (xml.Name() == "row") {
            qint64 r = -1, unused = -1;
            xml.ForEachAttribute([&](QByteArrayView n, QByteArrayView v) {
                if (n == "r" && !v.isEmpty()) ParseReference(AttributeBytes(xml, v).View(), r, unused, limits);
            });
            row = r >= 0 ? r : row + 1;
            grid.CheckPlace(row, 0);
            column = -1;
            continue;
        }
        if (xml.Name() != "c") continue;
        if (row < 0) row = 0;
        qint64 r = -1, c = -1;
        CellType type = CellType::Number;
        int style = 0;
        // One pass over the cell's few attributes.
        xml.ForEachAttribute([&](QByteArrayView n, QByteArrayView v) {
            if (n == "r") {
                ParseReference(AttributeBytes(xml, v).View(), r, c, limits);
            } else if (n == "t") {
                type = TypeOf(AttributeBytes(xml, v).View());
            } else if (n == "s") {
                const qint64 plain = PlainIndex(v);
                if (plain >= 0) {
                    style = int(plain);
                } else {
                    QString decoded;
                    xml.AppendAttribute(v, decoded);
                    style = decoded.toInt();
                }
            }
        });
        if (r >= 0 && r != row) row = r;
        column = c >= 0 ? c : column + 1;
        grid.CheckPlace(row, column);
        bytes.clear();
        text.clear();
        asText = false;
        QString inlineText;
        bool inValue = false;
        for (;;) {
            token = xml.Next();
            if (token == Token::EndOfDocument || xml.IsEnd("c")) break;
            if (token == Token::Text) {
                if (!inValue) continue;
                const QByteArrayView raw = xml.RawText();
                if (!asText && (xml.TextIsCdata() || raw.contains('&') || raw.contains('\r') ||
                                bytes.size() + raw.size() > limits.textLength)) {
                    // From here on as text; what came before had nothing to resolve.
                    text = QString::fromUtf8(bytes.data(), bytes.size());
                    asText = true;
                }
                if (asText) xml.AppendText(text);
                else bytes.append(raw.data(), raw.size());
            } else if (xml.Name() == "v") {
                inValue = token == Token::StartElement;
            } else if (token == Token::StartElement && xml.Name() == "is") {
                inlineText = ReadStringItem(xml, "is");
            }
        }
        if (type == CellType::Inline) grid.Put(int(row), int(column), inlineText);
        else if (asText) grid.Put(int(row), int(column), CellText(type, style, text, context));
        else grid.Put(int(row), int(column), CellTextOfBytes(type, style, QByteArrayView(bytes.data(), bytes.size()), context));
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
