#pragma once

#include "framework/trees/TreeWindowUnit.h"
#include "platform/bandreport/Report.h"

#include <QString>

#include <memory>
#include <vector>

class QWidget;
class TPrevForm;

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

using TreeWindow::PadOrderNumber;

// Appends the rows of a node's descendants (TreeWindow::AddTreePrintRows);
// `first`, when given, comes before them.
void AddNodePrintRows(std::vector<TDeptPrintRow>& rows, const QString& indent, bool numbered, const QString& parentId,
                      const TDeptPrintRow* first = nullptr);

// The layout: A4 portrait, 35 rows a page, the title centred and the
// company at the left above the headings "名称" and "联系电话" ("序号"
// first with the serial column), the standard footer.
BandReport::Report RepDeptLayout(bool withSerial);

// The preview of the rows, ready to show, with the export "公司部门资料"
// (with the serial column when the layout has it).
std::unique_ptr<TPrevForm> RepDeptPrevForm(QWidget* owner, const std::vector<TDeptPrintRow>& rows, bool withSerial,
                                           const QString& company);
