/*
 * Prints the users list and exports it to a spreadsheet from one column table, so both carry the
 * same fields in the same order. RepUserLayout builds the page from that table. RepUserPrevForm
 * asks the finished layout for its field names, copies those fields out of the dataset and hands
 * layout and rows to the preview form. RepUserPreview runs that form modally.
 */
#include "RepUserUnit.h"

#include "core/QXExcelUnit.h"
#include "core/RunContext.h"
#include "platform/bandreport/RowSnapshot.h"
#include "platform/db/DataSet.h"
#include "reports/fixed/PrevFormUnit.h"
#include "reports/fixed/ReportSupportUnit.h"

#include <QAction>

namespace {

using BandReport::Align;
using BandReport::Cell;

// At 6.5 mm a row, 38 rows take 247 mm; the title band (12), column headings (7) and footer (8)
// bring that to 274 of A4's 297 mm. Check this sum before changing any of these heights.
constexpr int kRowsPerPage = 38;

const QString kTitle = QStringLiteral("用户列表");

// The printed caption and the sheet's (which names the creation date as the
// users grid does); 190 mm between 10 mm margins.
struct Column {
    const char* field;
    const char* caption;
    const char* sheetCaption;
    double width;
};
// The widths use up the 190 mm exactly: 25 + 45 + 22 + 68 + 30. A wider column has to take its
// millimetres from another.
const Column kColumns[] = {
    {"USE_ID", "用户编号", "用户编号", 25},  {"USE_NAME", "用户姓名", "用户姓名", 45},
    {"STOP_RIGHT", "用户状态", "用户状态", 22}, {"NOTE", "备注", "备注", 68},
    {"CREATE_DATE", "注册日期", "建档日期", 30},
};

}  // namespace

BandReport::Report RepUserLayout(const QString& language) {
    const double size = ReportSupport::FontSize(language);
    BandReport::Report r;
    r.name = QStringLiteral("RepUser");
    r.page.paper = BandReport::A4();
    r.fontFamilies = ReportSupport::FontFamilies(language);
    r.rowsPerPage = kRowsPerPage;
    r.printIfEmpty = true;

    BandReport::ColumnTable table;
    table.fontSize = size;
    table.headerFontSize = size;
    table.headerHeight = 7;
    table.rowHeight = 6.5;
    for (const Column& c : kColumns)
        table.FieldColumn(QString::fromUtf8(c.caption), QString::fromLatin1(c.field), c.width);
    table.ApplyTo(r);

    const double width = table.Width();
    BandReport::Band header;
    header.height = 12;
    header.Add(Cell::Label(kTitle, 0, 0, width, 10, Align::Center).Size(16));
    r.pageHeader = std::move(header);
    r.pageFooter = BandReport::StandardFooter(width, 8, size, QStringLiteral("共:"), QStringLiteral("第:"));
    return r;
}

std::unique_ptr<TPrevForm> RepUserPrevForm(QWidget* owner, db::DataSet& users) {
    BandReport::Report report = RepUserLayout(RunContext.Language);
    // Reads the dataset before the form is created, so a missing field throws with no window to
    // clean up.
    auto rows = std::make_shared<const BandReport::RowSnapshot>(
        BandReport::RowSnapshot::FromDataSet(users, report.FieldNames()));

    std::unique_ptr<TPrevForm> form(TForm::Create<TPrevForm>(owner));
    form->ExcelSerial = true;
    // The export is given the dataset itself, not the snapshot, so keep `users` alive as long as
    // the form.
    form->QXExcel->SetDataSet(&users);
    form->QXExcel->SetReportName(kTitle);
    form->ExcelColumns = TExcelFieldArray(int(std::size(kColumns)));
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        form->ExcelColumns[i].FieldName = QString::fromLatin1(kColumns[i].field);
        form->ExcelColumns[i].Title = QString::fromUtf8(kColumns[i].sheetCaption);
    }
    form->btnExcel->setVisible(true);
    form->Attach(std::move(report), std::move(rows));
    return form;
}

// The temporary pointer holds the form until ShowModal returns, then destroys it.
void RepUserPreview(QWidget* owner, db::DataSet& users) { RepUserPrevForm(owner, users)->ShowModal(); }
