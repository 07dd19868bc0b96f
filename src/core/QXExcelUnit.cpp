#include "core/QXExcelUnit.h"

#include "core/QXFun.h"
#include "core/RunContext.h"
#include "platform/Exceptions.h"
#include "platform/FailureReason.h"
#include "platform/db/DataSet.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <xlsxwriter.h>
#include <zip.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QString kNoDataSource = QStringLiteral("没有数据源");
const QString kNoReportName = QStringLiteral("没有报表名称");
const QString kNoData = QStringLiteral("没有数据");
const QString kNoSpreadsheet = QStringLiteral("请先安装电子表格软件才能将数据导出到电子表格中 ");
const QString kWriteFailed = QStringLiteral("Excel打开过程发生错误");
// The workbook came out short though no write reported a failure: the
// spreadsheet library does not check the writes of its temporary files.
const QString kWrittenShort = QStringLiteral("导出的文件没有完整写入磁盘,可能是磁盘空间不足");

// Doubles hold integers exactly only up to 2^53; beyond that a number cell
// would change the value, so such integers are written as text.
constexpr qint64 kExactIntegerLimit = qint64(1) << 53;

TExcelCell EmptyCell(int column) {
    TExcelCell c;
    c.Column = column;
    return c;
}

TExcelCell TextCell(int column, const QString& text, bool keepAsText) {
    TExcelCell c;
    c.Column = column;
    if (text.isEmpty()) return c;
    c.Kind = TExcelCellKind::Text;
    c.Text = text;
    c.KeepAsText = keepAsText;
    return c;
}

TExcelCell NumberCell(int column, double value) {
    TExcelCell c;
    c.Column = column;
    c.Kind = TExcelCellKind::Number;
    c.Number = value;
    return c;
}

// A number written the plain way ("-12", "1234.50"): no leading zeros, no
// separators, no more digits than a double keeps. Anything else stays text,
// so codes such as "00001234" keep their zeros.
bool PlainNumber(const QString& text, double& value) {
    static const QRegularExpression re(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?$"));
    if (!re.match(text).hasMatch()) return false;
    qsizetype digits = 0;
    for (QChar ch : text) digits += ch.isDigit() ? 1 : 0;
    if (digits > 15) return false;
    bool ok = false;
    value = text.toDouble(&ok);
    return ok;
}

// Title and footer values carry no field kind: a plain number becomes a
// number, everything else text under the text rule.
TExcelCell ValueCell(int column, const QString& text) {
    const bool keep = ExcelNeedsTextFormat(text);
    double n = 0;
    if (!keep && PlainNumber(text, n)) return NumberCell(column, n);
    return TextCell(column, text, keep);
}

// A data cell by the field's kind: number fields give number cells, all
// others text cells.
TExcelCell FieldCell(int column, const db::Field& field) {
    const QVariant v = field.Value();
    if (v.isNull() || !v.isValid()) return EmptyCell(column);
    if (field.IsNumeric()) {
        switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int: {
            const qint64 n = v.toLongLong();
            if (n <= kExactIntegerLimit && n >= -kExactIntegerLimit) return NumberCell(column, double(n));
            break;
        }
        case QMetaType::Double: {
            const double d = v.toDouble();
            if (std::isfinite(d)) return NumberCell(column, d);
            break;
        }
        default:
            break;  // a text that the column's affinity could not turn into a number
        }
    }
    const QString text = field.AsString().trimmed();
    return TextCell(column, text, ExcelNeedsTextFormat(text));
}

// ---- writing -------------------------------------------------------------------

struct WriteFailure {};

[[noreturn]] void refuse(const QString& text) {
    QXFun::ShowPrompt(text);
    Abort();
}

QString DefaultFolder() {
    QString folder = RunContext.TempFolder.isEmpty() ? QDir::tempPath() : RunContext.TempFolder;
    return QDir::cleanPath(QDir::fromNativeSeparators(folder));
}

// The report name as part of a file name: separators and the characters other
// systems forbid in names become "_".
QString FileBaseName(const QString& reportName) {
    QString base = reportName.trimmed();
    for (QChar& ch : base)
        if (ch.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(ch)) ch = QLatin1Char('_');
    if (base.startsWith(QLatin1Char('.'))) base.prepend(QLatin1Char('_'));
    return base;
}

TSpreadsheetOpener& Opener() {
    static TSpreadsheetOpener opener;
    return opener;
}

bool OpenWorkbook(const QString& path) {
    if (Opener()) return Opener()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// A workbook that is discarded unless it was closed successfully. In
// constant-memory mode the sheet's rows go to a temporary file that is
// already unlinked; freeing an unfinished workbook leaves that file open,
// holding its disk space, so it is closed here.
class Workbook {
public:
    Workbook(const QByteArray& path, const QByteArray& tmpdir) {
        lxw_workbook_options options{};
        options.constant_memory = 1;
        options.tmpdir = const_cast<char*>(tmpdir.constData());
        m_book = workbook_new_opt(path.constData(), &options);
    }
    ~Workbook() {
        if (!m_book) return;
        if (m_sheet && m_sheet->optimize_tmpfile) {
            std::fclose(m_sheet->optimize_tmpfile);
            m_sheet->optimize_tmpfile = nullptr;
        }
        lxw_workbook_free(m_book);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_workbook* get() const { return m_book; }
    lxw_worksheet* AddSheet(const char* name) {
        errno = 0;
        m_sheet = workbook_add_worksheet(m_book, name);
        return m_sheet;
    }
    // The rows handed over so far have reached the disk; else the system's
    // error number (0 when it gave none).
    bool RowsStored(int& error) {
        error = 0;
        FILE* rows = m_sheet ? m_sheet->optimize_tmpfile : nullptr;
        if (!rows) return true;
        errno = 0;
        if (std::fflush(rows) == 0 && !std::ferror(rows)) return true;
        error = errno;
        return false;
    }
    // Writes the workbook; frees it whatever the result. On failure the
    // system's error number as the library left it.
    bool Close(int& error) {
        RowFile rows(m_sheet);
        errno = 0;
        const lxw_error e = workbook_close(m_book);
        error = errno;
        m_book = nullptr;
        m_sheet = nullptr;
        if (e == LXW_NO_ERROR) return true;
        rows.CloseIfLeft();
        return false;
    }

private:
    // The rows file by its descriptor and identity: a close that fails
    // early frees the workbook but leaves the file open.
    class RowFile {
    public:
        explicit RowFile(lxw_worksheet* sheet) {
#ifdef Q_OS_UNIX
            if (sheet && sheet->optimize_tmpfile) {
                m_fd = fileno(sheet->optimize_tmpfile);
                if (fstat(m_fd, &m_stat) != 0) m_fd = -1;
            }
#else
            Q_UNUSED(sheet)
#endif
        }
        void CloseIfLeft() {
#ifdef Q_OS_UNIX
            struct stat now {};
            if (m_fd >= 0 && fstat(m_fd, &now) == 0 && now.st_dev == m_stat.st_dev && now.st_ino == m_stat.st_ino &&
                now.st_nlink == 0)
                ::close(m_fd);
#endif
        }

    private:
#ifdef Q_OS_UNIX
        int m_fd = -1;
        struct stat m_stat {};
#endif
    };

    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
};

// Reads the finished workbook's sheet back: its zip entry intact, a row
// element for every row handed over and the closing tag at its end. A
// scan of the bytes, not a parse: a short temporary file loses the rows
// after the failing write and the tail.
bool SheetIsWhole(const QString& path, int rows) {
    static const QByteArray rowTag("<row ");
    static const QByteArray endTag("</worksheet>");
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip) return false;
    bool whole = false;
    if (zip_file_t* sheet = zip_fopen(zip, "xl/worksheets/sheet1.xml", 0)) {
        // The end of the previous chunk, where a tag may have begun, and
        // the last bytes read.
        QByteArray carry, last;
        int seen = 0;
        char buffer[65536];
        zip_int64_t n = 0;
        while ((n = zip_fread(sheet, buffer, sizeof buffer)) > 0) {
            const QByteArray chunk(buffer, qsizetype(n));
            const QByteArray window = carry + chunk;
            for (qsizetype at = window.indexOf(rowTag); at >= 0; at = window.indexOf(rowTag, at + rowTag.size()))
                ++seen;
            carry = window.right(rowTag.size() - 1);
            last = (last + chunk).right(endTag.size());
        }
        // zip_fclose checks the entry's CRC.
        const bool read = zip_fclose(sheet) == 0 && n == 0;
        whole = read && seen == rows && last == endTag;
    }
    zip_discard(zip);
    return whole;
}

// Removes a file on the way out unless told to keep it.
class FileGuard {
public:
    explicit FileGuard(QString path) : m_path(std::move(path)) {}
    ~FileGuard() {
        if (!m_path.isEmpty()) QFile::remove(m_path);
    }
    void Release() { m_path.clear(); }

private:
    QString m_path;
};

// Writes one row's cells; answers whether it wrote any, and counts the
// texts cut at the cell limit.
bool WriteRow(lxw_worksheet* sheet, lxw_format* textFormat, const TExcelRow& row, int& cutCells) {
    QByteArray utf8;
    bool written = false;
    for (const TExcelCell& c : row.Cells) {
        const lxw_row_t r = lxw_row_t(row.Row - 1);
        const lxw_col_t col = lxw_col_t(c.Column - 1);
        lxw_error e = LXW_NO_ERROR;
        switch (c.Kind) {
        case TExcelCellKind::Empty:
            continue;
        case TExcelCellKind::Number:
            e = worksheet_write_number(sheet, r, col, c.Number, nullptr);
            break;
        case TExcelCellKind::Text: {
            bool cut = false;
            utf8 = ExcelCellText(c.Text, &cut).toUtf8();
            if (cut) ++cutCells;
            e = worksheet_write_string(sheet, r, col, utf8.constData(), c.KeepAsText ? textFormat : nullptr);
            break;
        }
        }
        if (e != LXW_NO_ERROR) throw WriteFailure{};
        written = true;
    }
    return written;
}

// The cause of a failed write by its error number; the library's own
// temporary files may have come out short without one.
QString WriteFailedText(int error) {
    const QString reason = FailureReason::OfErrno(error);
    return FailureReason::With(kWriteFailed, reason.isEmpty() ? kWrittenShort : reason);
}

}  // namespace

// ---- the sheet as data ---------------------------------------------------------

bool ExcelNeedsTextFormat(const QString& value) {
    const qsizetype n = value.size();
    return n > 10 || ((n == 9 || n == 10) && !value.contains(QLatin1Char('.')));
}

QString ExcelCellText(const QString& text, bool* cut) {
    // Most texts need nothing: they are handed on without a copy.
    const qsizetype n = text.size();
    QString out;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u >= 0x20 && u < 0xD800) continue;
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i;
            continue;
        }
        const bool control = u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r';
        if (!control && !QChar::isSurrogate(u) && u != 0xFFFE && u != 0xFFFF) continue;
        if (out.isNull()) out = text;
        out[i] = QChar::ReplacementCharacter;
    }
    if (out.isNull()) out = text;
    const bool tooLong = out.size() > kExcelCellLimit;
    if (tooLong) out.truncate(QChar::isHighSurrogate(out[kExcelCellLimit - 1].unicode()) ? kExcelCellLimit - 1
                                                                                         : kExcelCellLimit);
    if (cut) *cut = tooLong;
    return out;
}

void BuildExcelRows(db::DataSet& dataSet, bool id, const TFieldsDataArray& columns, const TExcelFieldArray& titles,
                    const TExcelFieldArray& footers, const std::function<void(const TExcelRow&)>& sink) {
    std::vector<const db::Field*> fields(size_t(columns.size()), nullptr);
    for (int i = 0; i < columns.size(); ++i)
        if (!columns[i].FieldName.isEmpty()) fields[size_t(i)] = dataSet.FieldByName(columns[i].FieldName);

    TExcelRow row;
    auto start = [&](int r, TExcelRowRole role) {
        row.Row = r;
        row.Role = role;
        row.Cells.clear();
    };
    auto hand = [&] {
        if (!row.Cells.empty()) sink(row);
    };

    // Title block: a titled entry takes rows 1 and 2, an untitled one row 1,
    // and the last entry with a value decides the header's row. An untitled
    // last entry after a titled one thus puts the header into row 2, where its
    // captions take the cells of the titled values below them.
    const int first = id ? 2 : 1;
    const int headerColumns = first - 1 + int(columns.size());
    int header = 1;
    bool anyTitle = false;
    start(1, TExcelRowRole::Title);
    for (int i = 0; i < titles.size(); ++i) {
        const TExcelFieldName& t = titles[i];
        if (t.FieldName.isEmpty()) continue;
        if (t.Title.isEmpty()) {
            row.Cells.push_back(ValueCell(i + 1, t.FieldName));
            header = 2;
        } else {
            anyTitle = true;
            row.Cells.push_back(TextCell(i + 1, t.Title, false));
            header = 3;
        }
    }
    hand();
    if (anyTitle) {
        start(2, TExcelRowRole::Title);
        for (int i = 0; i < titles.size(); ++i) {
            if (titles[i].FieldName.isEmpty() || titles[i].Title.isEmpty()) continue;
            if (header == 2 && i + 1 <= headerColumns) continue;
            row.Cells.push_back(ValueCell(i + 1, titles[i].FieldName));
        }
        hand();
    }

    start(header, TExcelRowRole::Header);
    if (id) row.Cells.push_back(TextCell(1, QStringLiteral("序号"), false));
    for (int i = 0; i < columns.size(); ++i) row.Cells.push_back(TextCell(first + i, columns[i].DisplayName, false));
    hand();

    int r = header + 1;
    int serial = 1;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next(), ++r, ++serial) {
        start(r, TExcelRowRole::Data);
        if (id) row.Cells.push_back(NumberCell(1, serial));
        for (int i = 0; i < columns.size(); ++i) {
            const db::Field* f = fields[size_t(i)];
            row.Cells.push_back(f ? FieldCell(first + i, *f) : EmptyCell(first + i));
        }
        hand();
    }

    // Footer block in the row after the last record; footer entry i stands
    // under data column i, behind the "序号" column when there is one (a
    // total would otherwise land one column right of its figures).
    const int f = r;
    bool anyFooterTitle = false;
    start(f, TExcelRowRole::Footer);
    for (int i = 0; i < footers.size(); ++i) {
        const TExcelFieldName& e = footers[i];
        if (e.FieldName.isEmpty()) continue;
        if (e.Title.isEmpty()) {
            row.Cells.push_back(ValueCell(first + i, e.FieldName));
        } else {
            anyFooterTitle = true;
            row.Cells.push_back(TextCell(first + i, e.Title, false));
        }
    }
    hand();
    if (anyFooterTitle) {
        start(f + 1, TExcelRowRole::Footer);
        for (int i = 0; i < footers.size(); ++i)
            if (!footers[i].FieldName.isEmpty() && !footers[i].Title.isEmpty())
                row.Cells.push_back(ValueCell(first + i, footers[i].FieldName));
        hand();
    }
}

std::vector<TExcelRow> ExcelRows(db::DataSet& dataSet, bool id, const TFieldsDataArray& columns,
                                 const TExcelFieldArray& titles, const TExcelFieldArray& footers) {
    std::vector<TExcelRow> rows;
    BuildExcelRows(dataSet, id, columns, titles, footers, [&](const TExcelRow& r) { rows.push_back(r); });
    return rows;
}

// ---- opening ---------------------------------------------------------------------

TSpreadsheetOpener SetSpreadsheetOpener(TSpreadsheetOpener opener) {
    TSpreadsheetOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}

// ---- the component ---------------------------------------------------------------

TQXExcel::TQXExcel(QObject* parent) : QObject(parent) {}

// The workbook belongs to the user's spreadsheet program once it is open;
// nothing is closed or removed here.
TQXExcel::~TQXExcel() = default;

void TQXExcel::Export(const TFieldsDataArray& columns, const TExcelFieldArray& titles,
                      const TExcelFieldArray& footers) {
    db::DataSet* ds = m_dataSet.data();
    if (!ds || !ds->Active()) refuse(kNoDataSource);
    if (m_reportName.trimmed().isEmpty()) refuse(kNoReportName);
    if (ds->IsEmpty()) refuse(kNoData);

    // The workbook is written under a name of its own in the target folder and
    // renamed only when complete, so the final name never shows a torn file.
    const QString folder = DefaultFolder();
    QTemporaryFile reserve(folder + QLatin1Char('/') + FileBaseName(m_reportName) +
                           QStringLiteral("-XXXXXX.xlsx.part"));
    reserve.setAutoRemove(false);
    if (!reserve.open())
        refuse(FailureReason::With(
            QStringLiteral("导出的文件不能保存到文件夹“%1”").arg(QDir::toNativeSeparators(folder)),
            FailureReason::OfFile(reserve)));
    const QString partial = reserve.fileName();
    reserve.close();
    FileGuard partialGuard(partial);
    const QString target = partial.chopped(int(qstrlen(".part")));

    Workbook book(QFile::encodeName(partial), QFile::encodeName(folder));
    if (!book.get()) refuse(kWriteFailed);
    const QByteArray sheetName = m_reportName.toUtf8();
    if (workbook_validate_sheet_name(book.get(), sheetName.constData()) != LXW_NO_ERROR) refuse(kNoSpreadsheet);
    // The sheet's rows file is made in the folder here.
    lxw_worksheet* sheet = book.AddSheet(sheetName.constData());
    if (!sheet) refuse(WriteFailedText(errno));
    lxw_format* textFormat = workbook_add_format(book.get());
    if (!textFormat) refuse(kWriteFailed);
    format_set_num_format_index(textFormat, 49);  // the built-in text format "@"

    // The walk moves the dataset; the user's row comes back afterwards and
    // bound controls repaint once.
    const db::DataSet::Bookmark position = ds->GetBookmark();
    ds->DisableControls();
    QString failure = kWriteFailed;
    // Sheet rows holding a cell; rows come in ascending order, and two
    // handed with one number are one sheet row.
    int rows = 0, lastRow = 0, cutCells = 0;
    try {
        BuildExcelRows(*ds, m_id, columns, titles, footers, [&](const TExcelRow& row) {
            if (WriteRow(sheet, textFormat, row, cutCells) && row.Row != lastRow) {
                ++rows;
                lastRow = row.Row;
            }
        });
        int error = 0;
        if (!book.RowsStored(error) || !book.Close(error))
            failure = WriteFailedText(error);
        else if (!SheetIsWhole(partial, rows))
            failure = FailureReason::With(kWriteFailed, kWrittenShort);
        else if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0)
            failure = FailureReason::With(kWriteFailed, FailureReason::OfErrno(errno));
        else
            failure.clear();
    } catch (const WriteFailure&) {
    } catch (const std::exception&) {  // the dataset failed while it was read
    }
    try {
        if (ds->BookmarkValid(position)) ds->GotoBookmark(position);
    } catch (const std::exception&) {
    }
    ds->EnableControls();
    if (!failure.isEmpty()) refuse(failure);
    partialGuard.Release();
    m_lastFileName = target;
    if (cutCells > 0)
        QXFun::ShowPrompt(QStringLiteral("有%1个单元格的内容超过了电子表格单元格能容纳的%2个字符,超出的部分没有导出")
                              .arg(cutCells)
                              .arg(kExcelCellLimit));

    if (!OpenWorkbook(target)) refuse(kNoSpreadsheet);
}
