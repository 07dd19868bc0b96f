/*
 * Turns departments into print rows and hands them to the shared tree list report.
 * AddNodePrintRows() collects the rows from the company table, and RepDeptPrevForm() converts them
 * back to plain string lists for the preview. Layout and preview both read the one DeptReport()
 * description, so their columns agree.
 */
#include "RepDeptUnit.h"

#include "reports/fixed/PrevFormUnit.h"
#include "reports/fixed/TreeListReportUnit.h"

namespace {

const TTreeListReport& DeptReport() {
    static const TTreeListReport report{
        QStringLiteral("RepDept"),
        QStringLiteral("RepDeptOrder"),
        QStringLiteral("公司部门资料"),
        {{QStringLiteral("名称"), QStringLiteral("COMPANY_NAME"), 125, 115},
         {QStringLiteral("联系电话"), QStringLiteral("COMPANY_PHONE"), 65, 60}},
        {{QStringLiteral("COMPANY_NAME"), QStringLiteral("任职部门")},
         {QStringLiteral("COMPANY_PHONE"), QStringLiteral("电话")},
         {QStringLiteral("NOTE"), QStringLiteral("备注")}}};
    return report;
}

}  // namespace

void AddNodePrintRows(std::vector<TDeptPrintRow>& rows, const QString& indent, bool numbered, const QString& parentId,
                      const TDeptPrintRow* first) {
    // Rows are appended and never cleared, so a caller can gather several nodes in one list.
    if (first) rows.push_back(*first);
    const TreeWindow::TTreePrintTable table{QStringLiteral("SYS_COMPANY_TABLE"), QStringLiteral("COMPANY_ID"),
                                            QStringLiteral("COMPANY_NAME"),
                                            {QStringLiteral("COMPANY_PHONE"), QStringLiteral("NOTE")}};
    std::vector<QStringList> found;
    TreeWindow::AddTreePrintRows(found, table, indent, numbered, parentId);
    // The positions follow the table above: name, then COMPANY_PHONE and NOTE. value() yields an
    // empty string where a row is shorter.
    for (const QStringList& r : found) rows.push_back({r.value(0), r.value(1), r.value(2)});
}

BandReport::Report RepDeptLayout(bool withSerial) { return TreeListLayout(DeptReport(), withSerial); }

std::unique_ptr<TPrevForm> RepDeptPrevForm(QWidget* owner, const std::vector<TDeptPrintRow>& rows, bool withSerial,
                                           const QString& company) {
    std::vector<QStringList> values;
    values.reserve(rows.size());
    // Same order as the three-column list in DeptReport(): name, phone, note.
    for (const TDeptPrintRow& r : rows) values.push_back({r.CompanyName, r.CompanyPhone, r.Note});
    return TreeListPrevForm(owner, DeptReport(), values, withSerial, company);
}
