#pragma once

#include "XlsxReadBack.h"  // WriteWorkbook

#include "framework/folders/DesktopServicesUnit.h"
#include "framework/imports/SelectExcelFieldFormUnit.h"

#include <QComboBox>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// What the import windows' tests share: the file choice answered with
// `chosen` and recorded as "caption | filter", workbooks of text cells
// written into a temporary folder, and pairs picked in the mapping dialog.
class SheetImportFiles {
protected:
    SheetImportFiles() {
        m_previous = SetFileChooser([this](const TFileChoice& c) {
            choices << c.Caption + " | " + c.Filter;
            return chosen;
        });
    }
    ~SheetImportFiles() { SetFileChooser(m_previous); }

    QString Workbook(const QList<QStringList>& rows) {
        const QString path = dir.filePath(QStringLiteral("sheet%1.xlsx").arg(++m_written));
        EXPECT_TRUE(WriteWorkbook(path, rows));
        return path;
    }
    // Sheet caption -> record column caption, then "增加导入字段".
    static void Pair(TSelectExcelFieldForm* d, const char* excel, const char* field) {
        d->ComboBox_Excel->setCurrentIndex(d->ComboBox_Excel->findText(QString::fromUtf8(excel)));
        d->ComboBox_Field->setCurrentIndex(d->ComboBox_Field->findText(QString::fromUtf8(field)));
        d->Button_Add->click();
    }

    QTemporaryDir dir;
    QString chosen;
    QStringList choices;

private:
    int m_written = 0;
    TFileChooser m_previous;
};
