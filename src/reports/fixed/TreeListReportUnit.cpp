/*
 * Builds the printed list of a tree window from a description of its columns and the rows the
 * caller has ready. TreeListLayout turns the description into a report layout; TreeListPrevForm
 * joins that layout to a snapshot of the rows and sets up the spreadsheet export over the same
 * rows. The order of report.Export governs the snapshot, the export's dataset and its column
 * titles alike, so each row must hold its values in exactly that order.
 */
#include "TreeListReportUnit.h"

#include "PrevFormUnit.h"
#include "ReportSupportUnit.h"

#include "core/QXExcelUnit.h"
#include "core/RecordRulesUnit.h"
#include "platform/bandreport/RowSnapshot.h"
#include "platform/db/DataSet.h"

#include <QAction>

namespace {

constexpr int kRowsPerPage = 35;

}  // namespace

BandReport::Report TreeListLayout(const TTreeListReport& report, bool withSerial) {
    BandReport::Report r;
    r.name = withSerial ? report.SerialName : report.Name;
    r.page.paper = BandReport::A4();
    // The names are lined up with blanks: fonts whose blanks and digits are
    // one width come first.
    r.fontFamilies = {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
                      QStringLiteral("WenQuanYi Micro Hei Mono"), QStringLiteral("Noto Sans Mono CJK SC")};
    r.rowsPerPage = kRowsPerPage;
    r.printIfEmpty = true;

    BandReport::ColumnTable table;
    table.fontSize = 10;
    table.headerFontSize = 10;
    table.headerHeight = 7;
    table.rowHeight = 6.5;
    if (withSerial) table.Serial(15);
    // The field columns follow the serial column, and beside it they take their SerialWidth, which
    // has to leave room for its 15 millimetres.
    for (const TTreeListColumn& c : report.Columns)
        table.FieldColumn(c.Heading, c.Field, withSerial ? c.SerialWidth : c.Width);
    table.ApplyTo(r);

    // Taken after the columns are in, so that the header and footer are laid out over the width of
    // the finished table.
    const double width = table.Width();
    r.pageHeader = ReportSupport::TitleAndCompanyHeader(width);
    r.pageFooter = BandReport::StandardFooter(width, 8, 9);
    return r;
}

std::unique_ptr<TPrevForm> TreeListPrevForm(QWidget* owner, const TTreeListReport& report,
                                            const std::vector<QStringList>& rows, bool withSerial,
                                            const QString& company) {
    QStringList fields;
    for (const auto& [field, title] : report.Export) fields << field;
    auto snapshot = std::make_shared<BandReport::RowSnapshot>(fields);
    for (const QStringList& r : rows) snapshot->AddRow(r);

    std::unique_ptr<TPrevForm> form(TForm::Create<TPrevForm>(owner));
    form->ExcelSerial = withSerial;
    form->QXExcel->SetDataSet(RecordRules::MemoryRows(form.get(), fields, rows));
    form->QXExcel->SetReportName(report.Title);
    // Sized before the loop, which assigns by index: entry i describes the value at position i of
    // each row.
    form->ExcelColumns = TExcelFieldArray(static_cast<int>(report.Export.size()));
    for (int i = 0; i < report.Export.size(); ++i) {
        form->ExcelColumns[i].FieldName = report.Export[i].first;
        form->ExcelColumns[i].Title = report.Export[i].second;
    }
    form->btnExcel->setVisible(true);
    // The snapshot is given away here and must not be used afterwards.
    form->Attach(TreeListLayout(report, withSerial), std::move(snapshot),
                 {{QStringLiteral("company"), company}, {QStringLiteral("title"), report.Title}});
    return form;
}
