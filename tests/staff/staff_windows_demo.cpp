// Opens the department window or the employee register over fixture data,
// for looking at them on a screen: "dept", "deptprint" (the company's list
// with numbered names previewed), "editor" (the employee edit window on the
// seeded field configuration), "settings" (its field settings window) or
// "employees" (the default).

#include "StaffTestSupport.h"

#include "core/RunContext.h"
#include "staff/DeptFormUnit.h"
#include "staff/EditEmployeeFormUnit.h"
#include "staff/EmployeeFieldsUnit.h"
#include "core/QXQueryUnit.h"
#include "framework/forms/QXBaseFormUnit.h"
#include "platform/db/DataSet.h"
#include "staff/EmployeeFormUnit.h"
#include "staff/SetEmployeeFieldFormUnit.h"
#include "framework/trees/QXTreeViewUnit.h"

#include <QApplication>
#include <QTimer>

namespace {

// Built directly by main, without the gtest runner. The using lines make the protected Exec and t
// public, so that main can reach them.
class Fixture : public StaffTest {
public:
    using StaffTest::Exec;
    using StaffTest::t;
    // Pure virtual in ::testing::Test, so without this override no Fixture could be created.
    void TestBody() override {}
    void Fill() {
        // Each entry is id, parent id, name and order among its siblings. The order also ends the
        // phone, so D1, D11 and D31 all get 010-66881.
        const char* depts[][4] = {{"D1", "G001", "销售部", "1"}, {"D2", "G001", "财务部", "2"},
                                  {"D3", "G001", "技术部", "3"}, {"D11", "D1", "华东销售组", "1"},
                                  {"D12", "D1", "华北销售组", "2"}, {"D31", "D3", "研发组", "1"}};
        for (const auto& d : depts)
            AddDept(d[0], d[1], QString::fromUtf8(d[2]), QString(d[3]).toInt(), "010-6688" + QString(d[3]));
        const char* names[] = {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨磊", "赵敏", "黄勇", "周杰", "吴霞"};
        const char* where[] = {"G001", "D1", "D11", "D12", "D2", "D2", "D3", "D31", "D31", "D11"};
        // The bound must match the ten entries of both names and where.
        for (int i = 0; i < 10; ++i) {
            const QString rid = QString("R%1").arg(i + 1);
            AddEmployee(rid, where[i], QString("%1").arg(i + 1, 5, 10, QChar('0')), QString::fromUtf8(names[i]));
            // For i = 2 this writes 男, 1982-03-12, 361.5 and the order 00003 to record R3. The
            // month is i % 9 + 1, which stays one digit behind its fixed zero: i = 9 gives
            // 1989-01-19.
            Exec("UPDATE QX_EMPLOYEE_TABLE SET EMPLOYEE_TEXT_FIELD1 = ?, EMPLOYEE_DATE_FIELD1 = ?, "
                 "EMPLOYEE_NUMBER_FIELD1 = ?, EMPLOYEE_ORDER_ID = ?, CREATE_NAME = '张三', CREATE_DATE = '2026-10-01' "
                 "WHERE EMPLOYEE_RECORD_ID = ?",
                 {i % 2 ? "女" : "男", QString("198%1-0%2-1%3").arg(i).arg(i % 9 + 1).arg(i), 120.5 * (i + 1),
                  QString("%1").arg(i + 1, 5, 10, QChar('0')), rid});
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("DIZEZEZEZU"));
    QApplication::setApplicationName(QStringLiteral("dozarizi-demo"));
    Fixture f;
    f.Fill();
    // The demo has no main window to measure, so the client size is set by hand before a window is
    // created.
    RunContext.MainClientWidth = 1270;
    RunContext.MainClientHeight = 780;
    const QStringList args = app.arguments();
    if (args.contains("dept") || args.contains("deptprint")) {
        std::unique_ptr<TDeptForm> form(TForm::Create<TDeptForm>());
        form->show();
        // D1 and D3 are the seeded departments with others below them; opening both shows the
        // whole tree.
        for (const char* id : {"D1", "D3"}) FindNode(form->QXTreeView, id)->setExpanded(true);
        if (args.contains("deptprint")) {
            // The answer must be in place before the click asks for it. Choice 1 is the list with
            // numbers in the names.
            AnswerChoice(1);
            // The delay lets the event loop show the window first. With the form as context, the
            // call is dropped if the form is gone by then.
            QTimer::singleShot(300, form.get(), [&form] { form->button_printClick(); });
        }
        return app.exec();
    }
    if (args.contains("settings")) {
        for (const EmployeeFields::TFieldRow& r : EmployeeFields::SeedRows())
            f.Exec("INSERT INTO SYS_EMPLOYEE_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, "
                   "FIELD_FIND_TYPE, FIELD_ORDER) VALUES (?, ?, ?, ?, ?)",
                   {r.FieldName, r.DisplayName, r.Type, r.FindType, r.Order});
        db::DataSet fields;
        fields.SetDatabaseName(f.t.Name());
        fields.SetSQLText("SELECT * FROM SYS_EMPLOYEE_FIELD_TABLE ORDER BY FIELD_ORDER");
        fields.Open();
        TSetEmployeeFieldForm settings;
        // The window gets only a pointer to fields. Declared after it, settings is destroyed
        // first, so the pointer stays valid for the window's whole life.
        settings.FieldQuery = &fields;
        settings.show();
        return app.exec();
    }
    if (args.contains("editor")) {
        for (const EmployeeFields::TFieldRow& r : EmployeeFields::SeedRows())
            f.Exec("INSERT INTO SYS_EMPLOYEE_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, "
                   "FIELD_FIND_TYPE, FIELD_ORDER) VALUES (?, ?, ?, ?, ?)",
                   {r.FieldName, r.DisplayName, r.Type, r.FindType, r.Order});
        // R3 is the record that the editor opens below; Fill has already given it a name, a date
        // and a number.
        f.Exec("UPDATE QX_EMPLOYEE_TABLE SET EMPLOYEE_TEXT_FIELD2 = '310101198001011234', EMPLOYEE_TEXT_FIELD3 = "
               "'本科', EMPLOYEE_TEXT_FIELD6 = '13800138000', EMPLOYEE_TEXT_NOTE = '华东区负责人' WHERE "
               "EMPLOYEE_RECORD_ID = 'R3'");
        QWidget owner;
        owner.resize(1100, 700);
        owner.show();
        TQXQuery employees(&owner);
        SetupQueryFromRunContext(&employees, true);
        employees.SetSQLText("SELECT * FROM QX_EMPLOYEE_TABLE WHERE EMPLOYEE_RECORD_ID = 'R3'");
        employees.OpenQuery();
        db::DataSet fields;
        fields.SetDatabaseName(QString::fromLatin1(kDatabaseName));
        fields.SetSQLText("SELECT  *  FROM  SYS_EMPLOYEE_FIELD_TABLE ORDER BY FIELD_ORDER");
        fields.Open();
        // Declared last, so the editor is destroyed before the two data sets it points to and
        // before owner.
        std::unique_ptr<TEditEmployeeForm> editor(TForm::Create<TEditEmployeeForm>(&owner));
        // The data sets and the right must be set before ShowModal, which returns only when the
        // window is closed.
        editor->DataSet = &employees;
        editor->FieldsQuery = &fields;
        editor->Rights.Add = 1;
        editor->ShowModal();
        // ShowModal has run its own event loop, so app.exec is not needed here.
        return 0;
    }
    // Reached with "employees", an unknown argument or none. The choice is answered in advance,
    // before the window can ask.
    AnswerChoice(2);
    std::unique_ptr<TEmployeeForm> form(TForm::Create<TEmployeeForm>());
    form->show();
    return app.exec();
}
