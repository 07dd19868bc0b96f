#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Spreadsheet packages built byte by byte, for the inputs a writer would
// never make: odd parts, lying headers, hostile XML.

// One member of a zip archive: prefix, then pattern repeated, then suffix.
// The repeat lets a member unpack to far more than the test holds in
// memory. A declared size >= 0 is written into the headers in place of the
// true one.
struct ZipMember {
    QString name;
    QByteArray prefix;
    QByteArray pattern;
    qint64 repeat = 0;
    QByteArray suffix;
    bool deflate = true;
    qint64 declaredSize = -1;
};

ZipMember Member(const QString& name, const QByteArray& content);
QByteArray ZipOf(const QList<ZipMember>& members);

// A workbook package with the one sheet given as XML (the content of
// <sheetData>), and the shared strings and the styles when given (their
// whole XML). `workbookPr` goes into <workbookPr .../>.
QByteArray PackageOf(const QByteArray& sheetData, const QByteArray& sharedStrings = QByteArray(),
                     const QByteArray& styles = QByteArray(), const QByteArray& workbookPr = QByteArray());
// The members of such a package, to leave one out or change one.
QList<ZipMember> PackageMembers(const QByteArray& sheetXml, const QByteArray& sharedStrings = QByteArray(),
                                const QByteArray& styles = QByteArray(), const QByteArray& workbookPr = QByteArray());
// A whole sheet part around the rows.
QByteArray SheetXml(const QByteArray& sheetData);
