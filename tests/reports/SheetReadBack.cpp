/*
 * Runs the reader script on a worksheet and returns its nonempty output lines with tabs turned
 * into blanks; a missing interpreter or a nonzero exit code fails the running test but does not
 * stop it.
 */
#include "SheetReadBack.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

QStringList ReadBack(const QString& path) {
    const QString python = QStandardPaths::findExecutable("python3", {"/usr/bin"});
    if (python.isEmpty()) {
        ADD_FAILURE() << "no /usr/bin/python3 (scripts/setup installs python3-xlrd)";
        return {};
    }
    QProcess p;
    p.start(python, {QStringLiteral(QX_SHEET_READER), path});
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QStringList cells = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    for (QString& c : cells) c.replace('\t', ' ');
    return cells;
}
