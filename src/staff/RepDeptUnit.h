#pragma once

#include "platform/bandreport/Report.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QObject;
class QWidget;
class TPrevForm;
namespace db { class DataSet; }

// The printed department lists of the department window: the rows it prints
// (an indented, optionally numbered name per department), the two layouts
// RepDept and RepDeptOrder (the second with a serial column) and their
// preview with the spreadsheet export.

struct TDeptPrintRow {
    QString CompanyName;  // indent, number and name
    QString CompanyPhone;
    QString Note;
    friend bool operator==(const TDeptPrintRow&, const TDeptPrintRow&) = default;
};

// The blanks after a sibling's number that line up the names of `digits`
// digit numbers: d 2 gives one blank below 10, d 3 two below 10 and one
// below 100; other counts none.
QString PadOrderNumber(int digits, int k);

// Appends the rows of a node's descendants, depth first, siblings by
// ORDER_ID: each child's name behind `indent` (and, when numbered, its
// number among its siblings, a dot and PadOrderNumber), its own children two
// blanks further in. `first`, when given, comes before them. A node met a
// second time (a PRIOR_ID cycle) is not walked again.
void AddNodePrintRows(std::vector<TDeptPrintRow>& rows, const QString& indent, bool numbered, const QString& parentId,
                      const TDeptPrintRow* first = nullptr);

// The layout: A4 portrait, 35 rows a page, the title centred and the
// company at the left above the headings "名称" and "联系电话" ("序号"
// first with the serial column), the standard footer.
BandReport::Report RepDeptLayout(bool withSerial);

// The preview of the rows, ready to show, with the export "公司部门资料"
// (with the serial column when the layout has it). The rows stay the
// window's own copy: nothing reads the table again.
std::unique_ptr<TPrevForm> RepDeptPrevForm(QWidget* owner, const std::vector<TDeptPrintRow>& rows, bool withSerial,
                                           const QString& company);

// A dataset holding rows in memory only (no table behind it), for exports of
// rows a window made; it belongs to `parent`.
db::DataSet* MemoryRows(QObject* parent, const QStringList& fields, const std::vector<QStringList>& rows);
