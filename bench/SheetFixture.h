#pragma once

// Client sheets written when a benchmark starts, as .xlsx (libxlsxwriter)
// and as .xls (xlwt, from python3-xlwt): a caption row "字段1".., then rows
// of Chinese texts, numbers and dates by the kind of each column.

#include "BenchSupport.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <xlsxwriter.h>

#include <cstdio>
#include <functional>

enum Kind { kText, kNumber, kDate };

// The values of the cells, the same in both formats.
inline QString TextOf(int row, int column) { return QStringLiteral("客户%1号资料%2").arg(row).arg(column); }
inline double NumberOf(int row, int column) { return column == 3 || column == 2 ? 13800000000.0 + row : row * 1.25 + column; }
inline QDate DateOf(int row, int column) { return QDate(1970, 1, 1).addDays((row * 7 + column) % 20000); }

inline void WriteSheetXlsx(const QString& path, int rows, int columns, const std::function<Kind(int)>& kindOf) {
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "客户资料");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    for (int c = 0; c < columns; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), QStringLiteral("字段%1").arg(c + 1).toUtf8().constData(), nullptr);
    for (int r = 1; r <= rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            switch (kindOf(c)) {
            case kText:
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), TextOf(r, c).toUtf8().constData(), nullptr);
                break;
            case kNumber: worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), NumberOf(r, c), nullptr); break;
            case kDate: {
                const QDate d = DateOf(r, c);
                lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(sheet, lxw_row_t(r), lxw_col_t(c), &dt, date);
                break;
            }
            }
        }
    }
    if (workbook_close(book) != LXW_NO_ERROR) std::fprintf(stderr, "the .xlsx was not written\n");
}

// The same cells through xlwt, the writer Debian packages for Python; the
// column kinds go over as one letter a column.
inline void WriteSheetXls(const QString& path, int rows, int columns, const std::function<Kind(int)>& kindOf) {
    QString kinds;
    for (int c = 0; c < columns; ++c) kinds += QLatin1Char("tnd"[kindOf(c)]);
    const QString script = QStringLiteral(R"(
import datetime, sys, xlwt
rows, kinds, path = int(sys.argv[1]), sys.argv[2], sys.argv[3]
book = xlwt.Workbook(encoding='utf-8')
sheet = book.add_sheet('客户资料')
date = xlwt.easyxf(num_format_str='yyyy-mm-dd')
base = datetime.date(1970, 1, 1)
for c in range(len(kinds)):
    sheet.write(0, c, '字段%d' % (c + 1))
for r in range(1, rows + 1):
    row = sheet.row(r)
    for c, k in enumerate(kinds):
        if k == 't':
            row.write(c, '客户%d号资料%d' % (r, c))
        elif k == 'n':
            row.write(c, 13800000000.0 + r if c in (2, 3) else r * 1.25 + c)
        else:
            row.write(c, base + datetime.timedelta(days=(r * 7 + c) % 20000), date)
    if r % 1000 == 0:
        sheet.flush_row_data()
book.save(path)
)");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, QString::number(rows), kinds, path});
    if (!python.waitForFinished(600000) || python.exitCode() != 0)
        std::fprintf(stderr, "the .xls was not written (scripts/setup installs python3-xlwt): %s\n",
                     python.readAllStandardError().constData());
}

// The cells per second of the named benchmarks, each against the goal of a
// million.
inline void PrintCellsPerSecond(const char* title, const std::map<std::string, double>& figures,
                                std::initializer_list<const char*> names) {
    std::printf("\n%s:\n", title);
    for (const char* name : names) {
        auto found = figures.find(name);
        if (found != figures.end()) bench::PrintVerdict(name, found->second, bench::AtLeast(1e6), " cells/s");
    }
}
