/*
 * Checks how configured field rows become the columns, footers, sort choices and print list of the
 * employee list, and how the list's SQL is put together. Rows, either the seed or ones built by
 * Row, go to BuildColumns together with the column names that TableColumns reads from the test
 * database, so the results depend on the real schema. Shown and Described then read the resulting
 * TColumns. The last two tests pass on to the statement and the print request, and one statement
 * is also run to prove that its text and placeholders fit.
 */
#include "StaffTestSupport.h"

#include "core/QXQueryUnit.h"
#include "staff/EmployeeFieldsUnit.h"

using namespace EmployeeFields;

namespace {

class EmployeeFieldRules : public StaffTest {
protected:
    // The names come from the statement's field list, not from rows, so LIMIT 0 is enough and an
    // empty table still gives its columns.
    QStringList TableColumns() {
        auto q = QXFun::OpenSql(t.Name(), "SELECT * FROM QX_EMPLOYEE_TABLE LIMIT 0");
        QStringList c;
        for (db::Field* f : q->FieldList()) c << f->FieldName();
        return c;
    }
    // The captions of the described visible columns, in the list's order.
    static QStringList Shown(const TColumns& c) {
        QStringList out;
        // The order comes from SelectColumns, not from Descriptions. The first description of a
        // name decides: a hidden one adds nothing, and a selected column without a description is
        // skipped.
        for (const QString& column : c.SelectColumns)
            for (const TFieldsData& d : c.Descriptions)
                if (d.FieldName == column) {
                    if (d.Visible) out << d.DisplayName;
                    break;
                }
        return out;
    }
    // The pointer leads into c.Descriptions, so it holds only while that object lives unchanged;
    // null means that no description has the name.
    static const TFieldsData* Described(const TColumns& c, const QString& name) {
        for (const TFieldsData& d : c.Descriptions)
            if (d.FieldName == name) return &d;
        return nullptr;
    }
    // The width is text, as in the configuration, so that a test can also pass something that is
    // no number.
    static TFieldRow Row(const QString& name, const QString& caption, int order, const QString& width = "10",
                         const QString& type = "String", const QString& sort = "") {
        TFieldRow r;
        r.FieldName = name;
        r.DisplayName = caption;
        r.Order = order;
        r.DisplayWidth = width;
        r.Type = type;
        r.FindType = "T";
        r.OrderType = sort;
        return r;
    }
};

}  // namespace

TEST_F(EmployeeFieldRules, TheSeedGivesTheColumnsFootersSortChoicesAndPrintList) {
    const TColumns c = BuildColumns(SeedRows(), TableColumns(), false);
    // Thirteen seeded captions, 员工编号 to 备注, come first and five fixed ones follow.
    EXPECT_EQ(Shown(c), (QStringList{"员工编号", "员工姓名", "性别", "出生日期", "身份证号", "文化水平", "技术职称",
                                     "工作职务", "任职日期", "联系电话", "养老保险", "医疗保险", "备注", "排列序号",
                                     "修改人员", "修改日期", "建档人员", "建档日期"}));
    // The department column's preset was overwritten by the fifth row.
    EXPECT_EQ(Described(c, "COMPANY_DEPT_NAME"), nullptr);
    EXPECT_EQ(Described(c, "EMPLOYEE_ID")->FooterKind, "合计:");
    EXPECT_EQ(Described(c, "EMPLOYEE_NAME")->FooterKind, "@Count");
    EXPECT_EQ(Described(c, "EMPLOYEE_NUMBER_FIELD1")->FooterKind, "@Sum");
    EXPECT_EQ(Described(c, "EMPLOYEE_NUMBER_FIELD2")->FooterKind, "@Sum");
    EXPECT_EQ(Described(c, "EMPLOYEE_DATE_FIELD2")->FooterKind, "");
    // The birth date is configured as text, so it is no date column.
    EXPECT_EQ(Described(c, "EMPLOYEE_DATE_FIELD1")->FieldKind, "C");
    EXPECT_EQ(Described(c, "EMPLOYEE_DATE_FIELD2")->FieldKind, "D");
    EXPECT_EQ(Described(c, "EMPLOYEE_TEXT_FIELD1")->Width, 4);
    EXPECT_EQ(Described(c, "EMPLOYEE_TEXT_FIELD1")->FindKind, "DT");
    // Slot 13 is a gap; the fixed columns follow it.
    EXPECT_TRUE(c.Descriptions[13].FieldName.isEmpty());
    // The thirteen seeded rows take slots 0 to 12, so the fixed columns keep their places from 14
    // on.
    EXPECT_EQ(c.Descriptions[14].FieldName, "CREATE_NAME");
    EXPECT_EQ(c.Descriptions[20].FieldName, "EMPLOYEE_ORDER_ID");
    EXPECT_FALSE(c.Descriptions[18].Visible);  // the record number
    EXPECT_EQ(c.Descriptions.size(), kDescriptionCount);

    EXPECT_EQ(c.SortCaptions,
              (QStringList{"排列序号", "员工编号", "员工姓名", "出生日期", "任职日期", "养老保险", "医疗保险"}));
    // Runs parallel to SortCaptions: index 3 is 出生日期 in one and EMPLOYEE_DATE_FIELD1 in the other.
    // The order number brings EMPLOYEE_ID along to settle ties.
    EXPECT_EQ(c.SortTerms, (QStringList{"EMPLOYEE_ORDER_ID,EMPLOYEE_ID", "EMPLOYEE_ID", "EMPLOYEE_NAME",
                                        "EMPLOYEE_DATE_FIELD1", "EMPLOYEE_DATE_FIELD2", "EMPLOYEE_NUMBER_FIELD1",
                                        "EMPLOYEE_NUMBER_FIELD2"}));
    // Dates newest first: every column whose name holds "_DATE", whatever
    // its configured type.
    const TColumns descending = BuildColumns(SeedRows(), TableColumns(), true);
    // This is the birth date, whose kind is "C" above, and it still turns round; the number column
    // at index 5 does not.
    EXPECT_EQ(descending.SortTerms[3], "EMPLOYEE_DATE_FIELD1 DESC");
    EXPECT_EQ(descending.SortTerms[4], "EMPLOYEE_DATE_FIELD2 DESC");
    EXPECT_EQ(descending.SortTerms[5], "EMPLOYEE_NUMBER_FIELD1");

    // The count covers the configured columns and leaves out the fixed ones, such as CREATE_NAME.
    ASSERT_EQ(c.PrintFields.size(), 13);
    EXPECT_EQ(c.PrintFields[0].FieldName, "EMPLOYEE_ID");
    EXPECT_EQ(c.PrintFields[12].FieldName, "EMPLOYEE_TEXT_NOTE");
    EXPECT_EQ(c.PrintFields[12].DisplayName, "备注");
    for (const TPrintField& p : c.PrintFields) {
        // The same "M" opens the print request's SetData entry and ties the fields to that data
        // set.
        EXPECT_EQ(p.DataSetName, "M");
        EXPECT_TRUE(p.Master && p.Detail);
    }
    // The note is a configured column too, yet it gives no caption pair.
    EXPECT_TRUE(c.Captions.contains(qMakePair(QString("EMPLOYEE_TEXT_FIELD5"), QString("工作职务"))));
    EXPECT_FALSE(c.Captions.contains(qMakePair(QString("EMPLOYEE_TEXT_NOTE"), QString("备注"))));
}

TEST_F(EmployeeFieldRules, RowsThatNameNoColumnOrAColumnTakenArePassedOver) {
    // Of these eight rows the first, second, sixth and eighth are taken. A row passed over leaves
    // no gap: the eighth lands in description 3.
    QList<TFieldRow> rows{
        Row("EMPLOYEE_ID", "编号", 1),
        Row("EMPLOYEE_NAME", "姓名", 2, "abc"),                   // no number: width 0
        Row("EMPLOYEE_AGE", "年龄", 3),                            // no such column
        Row("EMPLOYEE_ID) FROM X; --", "坏", 4),                   // no name at all
        Row("COMPANY_DEPT_NAME", "部门", 5),                       // not stored
        Row("employee_text_field1", "性别", 6, "4"),               // the table's spelling is used
        Row("EMPLOYEE_TEXT_FIELD1", "性别二", 7, "8", "String", "是"),  // the column again
        Row("EMPLOYEE_NUMBER_FIELD3", "工龄", 8, "6.6", "Integer", "是"),
    };
    const TColumns c = BuildColumns(rows, TableColumns(), false);
    ASSERT_EQ(c.Taken.size(), 4);
    EXPECT_EQ(c.SelectColumns.mid(0, 4),
              (QStringList{"EMPLOYEE_ID", "EMPLOYEE_NAME", "EMPLOYEE_TEXT_FIELD1", "EMPLOYEE_NUMBER_FIELD3"}));
    EXPECT_EQ(c.Descriptions[1].Width, 0);
    // The lower-case row came first and claimed the column. The later row is a repeat despite its
    // other spelling, so its caption, width and sort mark are dropped, and 性别二 is missing from the
    // sort choices.
    EXPECT_EQ(c.Descriptions[2].DisplayName, "性别");
    // The text "6.6" becomes 7 and is not cut to 6.
    EXPECT_EQ(c.Descriptions[3].Width, 7);
    EXPECT_EQ(c.Descriptions[3].FieldKind, "N");
    EXPECT_EQ(c.SortCaptions, (QStringList{"排列序号", "工龄"}));
    // Every column of the table is selected once, whatever was passed over.
    EXPECT_EQ(c.SelectColumns.size(), TableColumns().size() + 1);
    QStringList unique = c.SelectColumns;
    // removeDuplicates returns how many entries it took out, and it changes the list, hence the
    // copy.
    EXPECT_EQ(unique.removeDuplicates(), 0);
    // Column names cannot be bound as parameters and go into the statement's text, so each must be
    // a plain name.
    for (const QString& column : c.SelectColumns) EXPECT_TRUE(IsSqlName(column)) << column.toStdString();
    // Four rows: description 4 keeps the department column's preset.
    EXPECT_EQ(c.Descriptions[4].FieldName, "COMPANY_DEPT_NAME");
    EXPECT_TRUE(c.Descriptions[4].Visible);
}

TEST_F(EmployeeFieldRules, TheListStatementBindsTheNodeItsDescendantsAndTheSearch) {
    // D has the children DA and DB, and DA1 lies under DA: three descendants, hence three
    // placeholders after D's own.
    AddDept("D", "G001", "销售部", 1);
    AddDept("DA", "D", "一组", 1);
    AddDept("DA1", "DA", "一班", 1);
    AddDept("DB", "D", "二组", 2);
    const QString source = ListSource({"EMPLOYEE_ID", "EMPLOYEE_NAME"});
    const TSqlCondition search{"(EMPLOYEE_NAME LIKE ? ESCAPE '\\')", {"%张%"}};
    struct Case {
        const char* node;
        bool withSearch;
        bool ownOnly;
        QString where;
        QVariantList params;
    };
    // The root G001 needs no department condition unless only its own staff are wanted, and a node
    // without children needs a single comparison. The brackets around the OR matter because AND
    // binds tighter. The search text stands before the department's, so its value leads the
    // parameters as well.
    const Case cases[] = {
        {"G001", false, false, "", {}},
        {"G001", true, false, " WHERE (EMPLOYEE_NAME LIKE ? ESCAPE '\\')", {"%张%"}},
        {"G001", false, true, " WHERE COMPANY_ID = ?", {"G001"}},
        {"DB", false, false, " WHERE COMPANY_ID = ?", {"DB"}},
        {"D", false, false, " WHERE (COMPANY_ID = ? OR COMPANY_ID IN (?, ?, ?))", {"D", "DA", "DA1", "DB"}},
        {"D", true, false, " WHERE (EMPLOYEE_NAME LIKE ? ESCAPE '\\') AND (COMPANY_ID = ? OR COMPANY_ID IN (?, ?, ?))",
         {"%张%", "D", "DA", "DA1", "DB"}},
        {"D", false, true, " WHERE COMPANY_ID = ?", {"D"}},
    };
    for (const Case& k : cases) {
        // An empty condition must add neither text nor a parameter, nor leave a stray AND.
        const TSqlCondition s = ListStatement(source, k.withSearch ? search : TSqlCondition(),
                                              DepartmentFilter(k.node, k.ownOnly), kDefaultOrder);
        EXPECT_EQ(s.text, source + k.where + kDefaultOrder) << k.node;
        EXPECT_EQ(s.params, k.params) << k.node;
    }
    // The source names the department of each row and runs as it stands.
    AddEmployee("R1", "DA1", "00001", "张一");
    // Just the text is used here; the values are written out in the order of the placeholders:
    // search, node, then descendants.
    auto q = QXFun::OpenSql(t.Name(), ListStatement(ListSource({"EMPLOYEE_NAME", "COMPANY_DEPT_NAME"}), search,
                                                    DepartmentFilter("D"), kDefaultOrder)
                                          .text,
                            QVariantList{"%张%", "D", "DA", "DA1", "DB"});
    ASSERT_FALSE(q->IsEmpty());
    // The employee sits two levels below D, and the name shown is that of the employee's own
    // department, not of the node asked for.
    EXPECT_EQ(q->FieldByName("COMPANY_DEPT_NAME")->AsString(), "一班");
}

TEST_F(EmployeeFieldRules, ThePrintRequestCarriesTheListAndTheExport) {
    const TColumns c = BuildColumns(SeedRows(), TableColumns(), false);
    const TPrintRequest r = PrintRequest(c.PrintFields);
    EXPECT_EQ(r.PrintIndex, "EmployeeFormMaster");
    EXPECT_EQ(r.NewTemplateCaption, "设置员工资料报表(报表模版)");
    EXPECT_EQ(r.InstalledTemplate, "200900000013");
    EXPECT_EQ(r.SetData, QStringList{"M,EmployeeForm.Query"});
    EXPECT_EQ(r.ExportName, "员工资料");
    EXPECT_TRUE(r.ExportSerial);
    // One list of thirteen print fields feeds both the export columns and PrintFieldsM, so the two
    // counts must agree.
    ASSERT_EQ(r.ExcelColumns.size(), 13);
    EXPECT_EQ(r.ExcelColumns[1].FieldName, "EMPLOYEE_NAME");
    EXPECT_EQ(r.ExcelColumns[1].Title, "员工姓名");
    EXPECT_EQ(r.PrintFieldsM.size(), 13);
}
