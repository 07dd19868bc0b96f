/*
 * Turns the rows of the field configuration into what the staff list needs: column descriptions,
 * print fields, captions, sort choices and the columns of the SELECT. BuildColumns does the main
 * work: it lays down presets, writes the accepted rows over them in slot order, and puts a fixed
 * tail behind them. SeedRows supplies the starting configuration, while DepartmentFilter,
 * ListSource and ListStatement give the pieces of the query. The functions keep no state here
 * between calls.
 */
#include "EmployeeFieldsUnit.h"

#include "CompanyTreeUnit.h"

#include "core/QXFun.h"
#include "core/QXFunTrees.h"
#include "core/RecordRulesUnit.h"
#include "framework/lists/ConfiguredListUnit.h"

#include <algorithm>
#include <cmath>

namespace EmployeeFields {

namespace {

using RecordRules::Described;

TFieldsData Searched(const QString& name, const QString& caption, int width, const QString& footer) {
    TFieldsData d = Described(name, caption, QStringLiteral("C"), false, true);
    d.Width = width;
    d.FindKind = QStringLiteral("T");
    d.FooterKind = footer;
    return d;
}

// The prefix is 19 characters long, and what follows must be a number from 1 to kTextFieldCount:
// EMPLOYEE_TEXT_FIELD12 passes, while EMPLOYEE_TEXT_FIELD13 and the bare prefix fail, the latter
// because toInt clears ok for an empty text.
bool IsCaptionColumn(const QString& name) {
    if (name == u"EMPLOYEE_ID" || name == u"EMPLOYEE_NAME") return true;
    if (!name.startsWith(QLatin1String("EMPLOYEE_TEXT_FIELD"))) return false;
    bool ok = false;
    const int n = name.mid(19).toInt(&ok);
    return ok && n >= 1 && n <= kTextFieldCount;
}

}  // namespace

QList<TFieldRow> SeedRows() {
    const struct {
        const char* name;
        const char* caption;
        const char* type;
        const char* find;
        int width;
        int displayWidth;
        int order;
        const char* orderType;
    } rows[] = {
        {"EMPLOYEE_ID", "员工编号", "String", "T", 13, 10, 1, "是"},
        {"EMPLOYEE_NAME", "员工姓名", "String", "T", 20, 10, 2, "是"},
        {"EMPLOYEE_TEXT_FIELD1", "性别", "String", "DT", 50, 4, 3, ""},
        // A date kept with the text type, as installations have it.
        {"EMPLOYEE_DATE_FIELD1", "出生日期", "String", "D", 0, 10, 4, "是"},
        {"EMPLOYEE_TEXT_FIELD2", "身份证号", "String", "T", 50, 20, 5, ""},
        {"EMPLOYEE_TEXT_FIELD3", "文化水平", "String", "DT", 50, 20, 6, ""},
        {"EMPLOYEE_TEXT_FIELD4", "技术职称", "String", "DT", 50, 20, 7, ""},
        {"EMPLOYEE_TEXT_FIELD5", "工作职务", "String", "DT", 50, 20, 8, ""},
        {"EMPLOYEE_DATE_FIELD2", "任职日期", "Date", "D", 0, 10, 9, "是"},
        {"EMPLOYEE_TEXT_FIELD6", "联系电话", "String", "T", 50, 20, 10, ""},
        {"EMPLOYEE_NUMBER_FIELD1", "养老保险", "Float", "T", 0, 10, 11, "是"},
        {"EMPLOYEE_NUMBER_FIELD2", "医疗保险", "Float", "T", 0, 10, 12, "是"},
        // The note has its own row below the slots; the configuration window
        // finds it by name.
        {"EMPLOYEE_TEXT_NOTE", "备注", "String", "T", 160, 80, 22, ""},
    };
    QList<TFieldRow> out;
    for (const auto& r : rows) {
        TFieldRow f;
        f.FieldName = QString::fromLatin1(r.name);
        f.DisplayName = QString::fromUtf8(r.caption);
        f.Type = QString::fromLatin1(r.type);
        f.FindType = QString::fromLatin1(r.find);
        f.Width = r.width;
        f.DisplayWidth = QString::number(r.displayWidth);
        f.Order = r.order;
        f.OrderType = QString::fromUtf8(r.orderType);
        out << f;
    }
    return out;
}

QString FieldTypeLetter(const QString& type) { return ConfiguredList::FieldTypeLetter(type); }

// COMPANY_DEPT_NAME is no column of the employee table; the join in ListSource supplies it. If the
// given columns lack EMPLOYEE_NAME, it is not added.
QStringList QueryColumns(const QStringList& tableColumns) {
    QStringList out;
    for (const QString& c : tableColumns) {
        out << c;
        if (c.compare(QLatin1String("EMPLOYEE_NAME"), Qt::CaseInsensitive) == 0)
            out << QStringLiteral("COMPANY_DEPT_NAME");
    }
    return out;
}

TColumns BuildColumns(const QList<TFieldRow>& rows, const QStringList& tableColumns, bool dateDescending) {
    TColumns c;
    TFieldsDataArray& d = c.Descriptions;
    // Presets fill the first slots and last only where fewer rows are taken: with two rows, slots
    // 0 and 1 are overwritten and slot 2 still describes EMPLOYEE_ID.
    d[0] = Described(QStringLiteral("COMPANY_ID"), QStringLiteral("COMPANY_ID"), QStringLiteral("C"), true, false);
    d[1] = Described(QStringLiteral("EMPLOYEE_RECORD_ID"), QStringLiteral("EMPLOYEE_RECORD_ID"), QStringLiteral("C"),
                     true, false);
    d[2] = Searched(QStringLiteral("EMPLOYEE_ID"), QStringLiteral("员工编号"), 6, QStringLiteral("合计:"));
    d[3] = Searched(QStringLiteral("EMPLOYEE_NAME"), QStringLiteral("员工姓名"), 20, QStringLiteral("@Count"));
    d[4] = Searched(QStringLiteral("COMPANY_DEPT_NAME"), QStringLiteral("任职部门"), 20, QString());

    QList<TPrintField> print(kDescriptionCount);
    print[0] = {QStringLiteral("EMPLOYEE_ID"), QStringLiteral("员工编号")};
    print[1] = {QStringLiteral("EMPLOYEE_NAME"), QStringLiteral("员工姓名")};
    print[2] = {QStringLiteral("COMPANY_DEPT_NAME"), QStringLiteral("任职部门")};
    // These defaults stand first, so a configured caption for the same column comes later in the
    // list and wins when the captions are stored one after another.
    c.Captions << qMakePair(QStringLiteral("EMPLOYEE_ID"), QStringLiteral("员工编号"))
               << qMakePair(QStringLiteral("EMPLOYEE_NAME"), QStringLiteral("员工姓名"));
    // This choice is offered whatever the configuration holds. Captions and terms are parallel
    // lists, so an append to one needs its partner in the other.
    c.SortCaptions << QStringLiteral("排列序号");
    c.SortTerms << QStringLiteral("EMPLOYEE_ORDER_ID,EMPLOYEE_ID");

    QList<TFieldRow> bySlot = rows;
    // A stable sort keeps rows with equal Order as they were read, which settles which of two rows
    // for the same column is taken.
    std::stable_sort(bySlot.begin(), bySlot.end(),
                     [](const TFieldRow& a, const TFieldRow& b) { return a.Order < b.Order; });
    for (TFieldRow row : bySlot) {
        // Only columns of the table enter the descriptions and the
        // statement, each once.
        const QString name = RecordRules::TableSpelling(tableColumns, row.FieldName);
        if (name.isEmpty() || c.SelectColumns.contains(name, Qt::CaseInsensitive)) continue;
        row.FieldName = name;
        const int k = static_cast<int>(c.Taken.size());
        if (k >= d.size()) d.resize(k + 1);
        if (k >= print.size()) print.resize(k + 1);
        TFieldsData& x = d[k];
        // FooterKind is set only for some columns below, so without this reset a preset's footer
        // would stay on an unrelated column.
        x = TFieldsData();
        x.FieldName = name;
        x.DisplayName = row.DisplayName;
        x.Width = static_cast<int>(std::llround(QXFun::MoneyTextToFloat(row.DisplayWidth)));
        x.FieldKind = FieldTypeLetter(row.Type);
        x.FindKind = row.FindType;
        x.Required = false;
        x.Visible = true;
        // The two names are tested after the numeric case, so their footers replace the sum even
        // if their configured type is a number.
        if (x.FieldKind == u"N") x.FooterKind = QStringLiteral("@Sum");
        if (name == u"EMPLOYEE_ID") x.FooterKind = QStringLiteral("合计:");
        if (name == u"EMPLOYEE_NAME") x.FooterKind = QStringLiteral("@Count");
        if (IsCaptionColumn(name)) c.Captions << qMakePair(name, row.DisplayName);
        print[k] = {name, row.DisplayName};
        if (row.OrderType == u"是") {
            c.SortCaptions << row.DisplayName;
            c.SortTerms << ConfiguredList::SortTerm(name, dateDescending);
        }
        c.SelectColumns << name;
        c.Taken << row;
    }

    // Description n keeps what the presets left in it; the fixed columns
    // follow it.
    const int n = static_cast<int>(c.Taken.size());
    // The tail takes the seven slots n + 1 to n + 7, so n + 8 entries are enough: 13 rows need 21
    // and fit into the 38, while 31 rows make it grow to 39.
    if (n + 8 > d.size()) d.resize(n + 8);
    const struct {
        const char* name;
        const char* caption;
        const char* letter;
        const char* find;
        bool required;
        bool visible;
    } fixed[] = {
        {"CREATE_NAME", "建档人员", "C", "T", false, true},   {"CREATE_DATE", "建档日期", "D", "D", false, true},
        {"EDIT_NAME", "修改人员", "C", "T", false, true},     {"EDIT_DATE", "修改日期", "D", "D", false, true},
        {"EMPLOYEE_RECORD_ID", "记录编号", "C", "", true, false}, {"COMPANY_ID", "COMPANY_ID", "C", "", true, false},
        {"EMPLOYEE_ORDER_ID", "排列序号", "C", "", true, true},
    };
    for (int i = 0; i < int(std::size(fixed)); ++i) {
        TFieldsData x = Described(QString::fromLatin1(fixed[i].name), QString::fromUtf8(fixed[i].caption),
                                  QString::fromLatin1(fixed[i].letter), fixed[i].required, fixed[i].visible);
        x.FindKind = QString::fromLatin1(fixed[i].find);
        d[n + 1 + i] = x;
    }

    // Unused slots have an empty name and are dropped; with fewer than three rows taken, the
    // remaining presets still get through.
    for (const TPrintField& p : print)
        if (!p.FieldName.isEmpty()) c.PrintFields << p;
    // Adds the table's unconfigured columns as well, so that COMPANY_ID and the record identifier
    // are in the result for the update statements and the commands that read them.
    for (const QString& column : QueryColumns(tableColumns))
        if (!c.SelectColumns.contains(column, Qt::CaseInsensitive)) c.SelectColumns << column;
    return c;
}

// ownOnly is tested first, so for the top node it still yields COMPANY_ID = ? with that node's id;
// without it, the top node gives an empty condition and employees are not narrowed by department.
TSqlCondition DepartmentFilter(const QString& nodeId, bool ownOnly) {
    if (ownOnly) return {QStringLiteral("COMPANY_ID = ?"), {nodeId}};
    if (nodeId == QLatin1String(CompanyTree::kTopId)) return {};
    return QXFun::GetTreeNodeAndSubIds(QXFun::TTreeKind::Company, nodeId, QString());
}

// The LEFT JOIN keeps employees whose department row is missing, with a null COMPANY_DEPT_NAME.
// The outer alias repeats the table's name, and the trailing space lets a WHERE or ORDER BY be
// appended.
QString ListSource(const QStringList& selectColumns) {
    // The department's name comes with each row; the derived table keeps
    // every column name unqualified for the search conditions.
    return QStringLiteral("SELECT ") + selectColumns.join(QLatin1Char(',')) +
           QStringLiteral(" FROM (SELECT E.*, D.COMPANY_NAME AS COMPANY_DEPT_NAME FROM QX_EMPLOYEE_TABLE E "
                          "LEFT JOIN SYS_COMPANY_TABLE D ON D.COMPANY_ID = E.COMPANY_ID) QX_EMPLOYEE_TABLE ");
}

TSqlCondition ListStatement(const QString& source, const TSqlCondition& search, const TSqlCondition& filter,
                            const QString& orderText) {
    return ConfiguredList::ListStatement(source, search, filter, orderText);
}

TPrintRequest PrintRequest(const QList<TPrintField>& printFields) {
    TPrintRequest r;
    r.PrintFieldsM = printFields;
    r.ExcelColumns = ConfiguredList::ExcelColumns(printFields);
    return r;
}

}  // namespace EmployeeFields
