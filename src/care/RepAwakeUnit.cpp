/*
 * Describes the printed reminder list and opens it in a preview window. RepAwakeLayout builds the
 * page: the column table fills the detail band, then the cells are narrowed and the title, company
 * and optional client line are put above them. RepAwakePrevForm asks that layout for its field
 * names, copies those fields from the dataset into a snapshot, and hands layout, rows and header
 * texts to the form. The names in braces in the header must match the keys of the variables filled
 * there. The export works apart from this, on the dataset itself.
 */
#include "RepAwakeUnit.h"

#include "ReminderRules.h"

#include "core/QXExcelUnit.h"
#include "core/RunContext.h"
#include "platform/bandreport/RowSnapshot.h"
#include "platform/db/DataSet.h"
#include "reports/fixed/PrevFormUnit.h"
#include "reports/fixed/ReportSupportUnit.h"

#include <QAction>

namespace {

using BandReport::Align;
using BandReport::ByteSwitch;
using BandReport::Cell;
using BandReport::Px;

// 23 rows of 26 pixels take 598 pixels, so this number and the table's row height have to be
// changed together.
constexpr int kRowsPerPage = 23;

// A text field of the detail band that prints smaller, wrapped every
// `wrapBytes` bytes, from `fromBytes` bytes on.
BandReport::Column WrappingColumn(const QString& caption, const QString& field, double left, double width,
                                  int fromBytes, int wrapBytes) {
    BandReport::Column c;
    c.caption = caption;
    c.field = field;
    c.left = Px(left);
    c.width = Px(width);
    // The limits count bytes, not characters. With 61 and 60, a text of 60 bytes still prints the
    // normal way; one of 61 bytes switches and breaks after byte 60.
    c.byteSwitch = ByteSwitch{fromBytes, ReportSupport::Wrap(wrapBytes), 8, Px(1), Px(22)};
    return c;
}

BandReport::Column PlainColumn(const QString& caption, const QString& field, double left, double width,
                               BandReport::CellKind kind = BandReport::CellKind::Field) {
    BandReport::Column c;
    c.caption = caption;
    c.field = field;
    c.kind = kind;
    c.left = Px(left);
    c.width = Px(width);
    c.align = kind == BandReport::CellKind::Serial ? Align::Center : Align::Left;
    return c;
}

}  // namespace

BandReport::Report RepAwakeLayout(bool clientLine) {
    BandReport::Report r;
    r.name = QStringLiteral("RepAwake");
    r.page.paper = BandReport::A4();
    r.page.orientation = BandReport::Orientation::Landscape;
    r.fontFamilies = ReportSupport::FontFamilies(RunContext.Language);
    r.rowsPerPage = kRowsPerPage;

    BandReport::ColumnTable table;
    table.fontSize = 9;
    table.headerFontSize = 10;
    table.headerHeight = 7;
    table.rowHeight = Px(26);
    // The columns reach from one field's left edge to the next, so one
    // ruling stands between two fields; each field keeps its own width.
    struct Field {
        const char* caption;
        const char* field;
        double left;
        double width;
        int fromBytes;
        // Zero makes the column a plain one, and fromBytes is then not used.
        int wrapBytes;
    };
    // The order is the print order and the left edges must ascend, because a column ends where the
    // next begins. The narrower outcome of the client variant changes only its text: the column
    // stays 980 - 618 = 362 pixels wide.
    const Field fields[] = {
        {"序号", "", 2, 33, 0, 0},
        {"提醒日期", "AWAKE_DATE", 41, 66, 0, 0},
        {"提醒内容", "AWAKE_NAME", 114, 363, 61, 60},
        {"提醒人员", "AWAKE_EMPLOYEE_NAME", 485, 126, 0, 0},
        {"处理结果", "AWAKE_RESULT", 618, clientLine ? 356.0 : 357.0, 60, 59},
        {"状态", "STATUS", 980, 53, 0, 0},
    };
    const int count = int(std::size(fields));
    for (int i = 0; i < count; ++i) {
        const Field& f = fields[i];
        // The date column runs from 41 to 114, 73 pixels for a field of 66. The last has no
        // neighbour and ends at 980 + 53 = 1033, the width the header and footer use.
        const double right = i + 1 < count ? fields[i + 1].left : f.left + f.width;
        const QString caption = QString::fromUtf8(f.caption);
        table.Add(f.wrapBytes ? WrappingColumn(caption, QLatin1String(f.field), f.left, right - f.left, f.fromBytes,
                                               f.wrapBytes)
                              : PlainColumn(caption, QLatin1String(f.field), f.left, right - f.left,
                                            i == 0 ? BandReport::CellKind::Serial : BandReport::CellKind::Field));
    }
    // The loop below corrects the detail cells, so the table has to be applied first.
    table.ApplyTo(r);
    // The texts stand where the layout puts them: 8 pixels down, 14 high,
    // as wide as the field.
    for (int i = 0; i < int(r.detail.cells.size()) && i < count; ++i) {
        Cell& c = r.detail.cells[size_t(i)];
        // The inset the cell has on its left is taken off on the right as well. An inset of 2
        // pixels, for example, would leave 62 of the date's 66.
        c.width = Px(fields[i].width) - (c.left - Px(fields[i].left)) * 2;
        if (c.kind != BandReport::CellKind::Field) continue;
        c.top = Px(8);
        c.height = Px(14);
    }

    // 23 rows of 26 pixels fit between the header and the footer of a
    // landscape page: the client line shares the company's line.
    const double width = Px(1033);
    BandReport::Band header;
    header.height = 16;
    header.Add(Cell::Label(QStringLiteral("{title}"), 0, 0, width, 9, Align::Center).Size(16));
    header.Add(Cell::Label(QStringLiteral("{company}"), 0, 10, width / 2, 6).Size(10));
    // Added under the same condition as the variable that fills it, so the list window's variant
    // holds no unfilled placeholder.
    if (clientLine)
        header.Add(Cell::Label(QStringLiteral("{clientline}"), width / 2, 10, width / 2, 6, Align::Right).Size(10));
    r.pageHeader = std::move(header);
    r.pageFooter = BandReport::StandardFooter(width, 7, 9);
    return r;
}

std::unique_ptr<TPrevForm> RepAwakePrevForm(QWidget* owner, db::DataSet& reminders, const QString& company,
                                            const TRepAwakeClientLine* clientLine) {
    BandReport::Report report = RepAwakeLayout(clientLine != nullptr);
    // The layout comes first because it names the fields to copy.
    auto rows = std::make_shared<const BandReport::RowSnapshot>(
        BandReport::RowSnapshot::FromDataSet(reminders, report.FieldNames()));
    const QString title = clientLine ? QStringLiteral("客户事务提醒资料") : QStringLiteral("事务提醒资料");
    BandReport::Variables variables{{QStringLiteral("company"), company}, {QStringLiteral("title"), title}};
    if (clientLine)
        variables.insert(QStringLiteral("clientline"), clientLine->NumberCaption + clientLine->Number +
                                                          QStringLiteral("  ") + clientLine->NameCaption +
                                                          clientLine->Name);

    std::unique_ptr<TPrevForm> form(TForm::Create<TPrevForm>(owner));
    // The export gets the live dataset, not the snapshot, so the dataset must outlive the form.
    form->QXExcel->SetDataSet(&reminders);
    form->QXExcel->SetReportName(title);
    const auto columns = ReminderRules::ExportColumns();
    form->ExcelColumns = TExcelFieldArray(int(columns.size()));
    for (int i = 0; i < columns.size(); ++i) {
        form->ExcelColumns[i].FieldName = columns[i].first;
        form->ExcelColumns[i].Title = columns[i].second;
    }
    form->btnExcel->setVisible(true);
    form->SetReport(20, 20);
    form->Attach(std::move(report), std::move(rows), std::move(variables));
    return form;
}
