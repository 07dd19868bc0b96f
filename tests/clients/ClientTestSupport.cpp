/*
 * Writes rows of text into a new one-sheet xlsx workbook, each cell as a UTF-8 string.
 */
#include "ClientTestSupport.h"

#include <QFile>

#include <xlsxwriter.h>

bool WriteWorkbook(const QString& path, const QList<QStringList>& rows) {
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    if (!book) return false;
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), rows[r][c].toUtf8().constData(), nullptr);
    // Closing is what writes the file, so a failed save shows up here.
    return workbook_close(book) == LXW_NO_ERROR;
}
