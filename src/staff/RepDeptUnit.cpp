#include "RepDeptUnit.h"

#include "StaffSchema.h"

#include "core/DMUnit.h"
#include "core/QXExcelUnit.h"
#include "core/QXFun.h"
#include "platform/bandreport/RowSnapshot.h"
#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"
#include "reports/PrevFormUnit.h"

#include <QAction>
#include <QHash>
#include <QSet>

namespace {

using BandReport::Align;
using BandReport::Cell;

constexpr int kRowsPerPage = 35;
const QString kTitle = QStringLiteral("公司部门资料");

struct ExportColumn {
    const char* field;
    const char* title;
};
const ExportColumn kExport[] = {{"COMPANY_NAME", "任职部门"}, {"COMPANY_PHONE", "电话"}, {"NOTE", "备注"}};

struct Child {
    QString id;
    TDeptPrintRow row;
};

}  // namespace

QString PadOrderNumber(int digits, int k) {
    if (digits == 2 && k < 10) return QStringLiteral(" ");
    if (digits == 3 && k < 10) return QStringLiteral("  ");
    if (digits == 3 && k < 100) return QStringLiteral(" ");
    return QString();
}

void AddNodePrintRows(std::vector<TDeptPrintRow>& rows, const QString& indent, bool numbered, const QString& parentId,
                      const TDeptPrintRow* first) {
    if (first) rows.push_back(*first);
    // The whole tree in one statement, walked in memory.
    db::Database& d = StaffDatabase();
    QHash<QString, std::vector<Child>> children;
    db::Statement q;
    for (bool row = q.Exec(d,
                           QStringLiteral("SELECT COMPANY_ID,COMPANY_NAME,NOTE,ORDER_ID,PRIOR_ID,COMPANY_PHONE FROM "
                                          "SYS_COMPANY_TABLE ORDER BY ORDER_ID, COMPANY_ID"),
                           {});
         row; row = q.Next())
        children[q.Value(4).toString()].push_back(
            {q.Value(0).toString(), {q.Value(1).toString(), q.Value(5).toString(), q.Value(2).toString()}});

    QSet<QString> met{parentId};
    // Depth first without recursion: a frame per open sibling group.
    struct Frame {
        const std::vector<Child>* siblings;
        size_t next;
        QString indent;
    };
    std::vector<Frame> stack;
    auto open = [&](const QString& id, const QString& in) {
        auto it = children.constFind(id);
        if (it != children.constEnd()) stack.push_back({&*it, 0, in});
    };
    open(parentId, indent);
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next >= f.siblings->size()) {
            stack.pop_back();
            continue;
        }
        const Child& c = (*f.siblings)[f.next++];
        if (met.contains(c.id)) continue;
        met.insert(c.id);
        const int k = static_cast<int>(f.next);
        const int digits = static_cast<int>(QString::number(f.siblings->size()).size());
        const QString prefix =
            numbered ? f.indent + QString::number(k) + QLatin1Char('.') + PadOrderNumber(digits, k) : f.indent;
        rows.push_back({prefix + c.row.CompanyName, c.row.CompanyPhone, c.row.Note});
        const QString inner = f.indent + QStringLiteral("  ");
        open(c.id, inner);  // may move the frames: `f` is not used after this
    }
}

BandReport::Report RepDeptLayout(bool withSerial) {
    BandReport::Report r;
    r.name = withSerial ? QStringLiteral("RepDeptOrder") : QStringLiteral("RepDept");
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
    table.FieldColumn(QStringLiteral("名称"), QStringLiteral("COMPANY_NAME"), withSerial ? 115 : 125);
    table.FieldColumn(QStringLiteral("联系电话"), QStringLiteral("COMPANY_PHONE"), withSerial ? 60 : 65);
    table.ApplyTo(r);

    const double width = table.Width();
    BandReport::Band header;
    header.height = 18;
    header.Add(Cell::Label(QStringLiteral("{title}"), 0, 0, width, 10, Align::Center).Size(16));
    header.Add(Cell::Label(QStringLiteral("{company}"), 0, 11, width, 6).Size(10));
    r.pageHeader = std::move(header);
    r.pageFooter = BandReport::StandardFooter(width, 8, 9);
    return r;
}

db::DataSet* MemoryRows(QObject* parent, const QStringList& fields, const std::vector<QStringList>& rows) {
    QStringList columns;
    for (const QString& f : fields) columns << QStringLiteral("'' AS ") + f;
    auto* d = new db::DataSet(parent);
    d->SetDatabaseName(QString::fromLatin1(kDatabaseName));
    d->SetSQLText(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" WHERE 0"));
    d->Open();
    // Without an update object the rows stay in the dataset's cache.
    for (const QStringList& values : rows) {
        d->Append();
        for (int i = 0; i < fields.size(); ++i) d->Fields(i)->SetAsString(values.value(i));
        d->Post();
    }
    d->First();
    return d;
}

std::unique_ptr<TPrevForm> RepDeptPrevForm(QWidget* owner, const std::vector<TDeptPrintRow>& rows, bool withSerial,
                                           const QString& company) {
    BandReport::Report report = RepDeptLayout(withSerial);
    QStringList fields;
    for (const ExportColumn& c : kExport) fields << QString::fromLatin1(c.field);
    auto snapshot = std::make_shared<BandReport::RowSnapshot>(fields);
    std::vector<QStringList> values;
    values.reserve(rows.size());
    for (const TDeptPrintRow& r : rows) {
        values.push_back({r.CompanyName, r.CompanyPhone, r.Note});
        snapshot->AddRow(values.back());
    }

    std::unique_ptr<TPrevForm> form(TForm::Create<TPrevForm>(owner));
    form->ExcelSerial = withSerial;
    form->QXExcel->SetDataSet(MemoryRows(form.get(), fields, values));
    form->QXExcel->SetReportName(kTitle);
    form->ExcelColumns = TExcelFieldArray(int(std::size(kExport)));
    for (int i = 0; i < int(std::size(kExport)); ++i) {
        form->ExcelColumns[i].FieldName = QString::fromLatin1(kExport[i].field);
        form->ExcelColumns[i].Title = QString::fromUtf8(kExport[i].title);
    }
    form->btnExcel->setVisible(true);
    form->Attach(std::move(report), std::move(snapshot), {{QStringLiteral("company"), company},
                                                          {QStringLiteral("title"), kTitle}});
    return form;
}
