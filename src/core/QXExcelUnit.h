#pragma once

#include "core/QXFunRecords.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

namespace db { class DataSet; }

// ---- the sheet as data -------------------------------------------------------
// Rows and columns are 1-based, as the spreadsheet counts them.

enum class TExcelCellKind { Empty, Text, Number };
enum class TExcelRowRole { Title, Header, Data, Footer };

struct TExcelCell {
    int Column = 0;
    TExcelCellKind Kind = TExcelCellKind::Empty;
    QString Text;       // text cells only
    double Number = 0;  // number cells only
    // Text format "@", so that long codes, identity and phone numbers stay
    // text when the user edits the cell.
    bool KeepAsText = false;
};

struct TExcelRow {
    int Row = 0;
    TExcelRowRole Role = TExcelRowRole::Data;
    std::vector<TExcelCell> Cells;  // ascending columns
};

// The text rule: longer than 10 characters, or 9 or 10 characters without a ".".
bool ExcelNeedsTextFormat(const QString& value);

// Most characters (UTF-16 units) a spreadsheet cell holds.
inline constexpr int kExcelCellLimit = 32767;

// The text a cell is given: every character XML cannot carry (control
// characters other than tab and line breaks, lone surrogates, U+FFFE and
// U+FFFF) becomes U+FFFD, so that it stays visible instead of cutting the
// text, and a text longer than a cell holds is cut at the limit, never
// inside a surrogate pair. `cut` (when given) tells whether it was cut.
QString ExcelCellText(const QString& text, bool* cut = nullptr);

// Walks the dataset from its first row to its end and hands every row of the
// sheet to `sink` in ascending row order: title rows, the header row, one
// row per record, footer rows. The header row may share row 2 with title
// values in the columns it leaves free (handed first, never the same cell). The same row object is reused for every call,
// so nothing grows with the number of records. Throws EDatabaseError when a
// column names no field of the dataset (before any row is handed out).
void BuildExcelRows(db::DataSet& dataSet, bool id, const TFieldsDataArray& columns, const TExcelFieldArray& titles,
                    const TExcelFieldArray& footers, const std::function<void(const TExcelRow&)>& sink);

// The same rows collected, for small sheets.
std::vector<TExcelRow> ExcelRows(db::DataSet& dataSet, bool id, const TFieldsDataArray& columns,
                                 const TExcelFieldArray& titles, const TExcelFieldArray& footers);

// ---- opening the finished workbook ------------------------------------------

// Opens a finished workbook with the desktop's spreadsheet program; false
// when nothing could open it.
using TSpreadsheetOpener = std::function<bool(const QString& path)>;

// Installs the opener for the whole program and returns the one it replaces;
// nullptr puts the desktop's own back. Tests install one that records paths.
TSpreadsheetOpener SetSpreadsheetOpener(TSpreadsheetOpener opener);

// ---- the component -----------------------------------------------------------

// Copies the rows of a dataset into a new workbook in the temporary folder
// (RunContext.TempFolder, else the system's), under a unique name, and opens it.
class TQXExcel : public QObject {
    Q_OBJECT
public:
    explicit TQXExcel(QObject* parent = nullptr);
    ~TQXExcel() override;

    db::DataSet* DataSet() const { return m_dataSet; }
    void SetDataSet(db::DataSet* dataSet) { m_dataSet = dataSet; }
    const QString& ReportName() const { return m_reportName; }
    void SetReportName(const QString& name) { m_reportName = name; }
    bool ID() const { return m_id; }
    void SetID(bool on) { m_id = on; }

    // Writes and opens the workbook; every failure shows its prompt (with
    // its cause where the system names one) and throws EAbort, and leaves
    // neither a workbook nor an open temporary file behind. Cells cut at
    // the cell limit are counted in a prompt once the workbook is written.
    void Export(const TFieldsDataArray& columns, const TExcelFieldArray& titles, const TExcelFieldArray& footers);

    // The workbook of the last export that was written completely.
    const QString& LastFileName() const { return m_lastFileName; }

private:
    QPointer<db::DataSet> m_dataSet;  // borrowed
    QString m_reportName;
    bool m_id = false;
    QString m_lastFileName;
};
