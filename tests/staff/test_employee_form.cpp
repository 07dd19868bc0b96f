/*
 * Drives the employee window against the test database and checks what a user would meet: grid
 * captions, footers, row order, labels, button states and messages. Each test first stores its
 * rows, rights and RunContext switches, then opens the window, because the columns and the sort
 * question are settled while it is created. Dialogs block their caller, so an answer or a timer
 * has to be in place before the step that raises one. Messages end up in `rec` and SQL statements
 * in `log`, which the tests read afterwards.
 */
#include "PrintChooserRecorder.h"
#include "StaffTestSupport.h"

#include "core/QXFunRecords.h"
#include "core/RunContext.h"
#include "framework/attachments/AttachmentFormsUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/forms/LaunchTableUnit.h"
#include "framework/search/QXFindFormUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "staff/DeptFormUnit.h"
#include "staff/EmployeeFormUnit.h"
#include "staff/StaffServices.h"
#include "staff/StaffWindowsUnit.h"
#include "reports/chooser/SelectPrintTableFormUnit.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>


namespace {

class EmployeeWindow : public StaffTest {
protected:
    // The register as the main window opens it; the sort question is
    // answered with `option` (0 closes it).
    TEmployeeForm* Open(int option = 0, TOffered* seen = nullptr) {
        // The old window goes first; otherwise it would still exist while the new one is being
        // created.
        form.reset();
        // The sort question comes up during creation, so its answer must be waiting by then.
        AnswerChoice(option, seen);
        form.reset(TForm::Create<TEmployeeForm>());
        form->show();
        return form.get();
    }
    // Rows come back in the query's own order, which lets the tests check sorting with it.
    QStringList Names() { return ColumnValues(form->Query, "EMPLOYEE_NAME"); }
    // The captions of the grid's shown columns, left to right.
    QStringList Header() { return ShownCaptions(form->DBGrid1); }
    void Select(const QString& id) { SelectNode(form->QXTreeView, id); }
    void Expand(const QString& id) { FindNode(form->QXTreeView, id)->setExpanded(true); }
    // The column name is pasted into the statement because an identifier cannot be bound, so
    // callers must pass a real column; the values are bound.
    void SetEmployee(const QString& recordId, const QString& column, const QVariant& value) {
        Exec(QString("UPDATE QX_EMPLOYEE_TABLE SET %1 = ? WHERE EMPLOYEE_RECORD_ID = ?").arg(column),
             {value, recordId});
    }

    // Owned by the derived fixture, so the window is destroyed before the base fixture's own
    // members are.
    std::unique_ptr<TEmployeeForm> form;
};

}  // namespace

TEST_F(EmployeeWindow, AnEmptyConfigurationIsSeededAndGivesTheColumnsAndFooters) {
    // The numbers are stored out of order so that the sorting shows.
    AddEmployee("R1", "G001", "00002", "乙");
    AddEmployee("R2", "G001", "00001", "甲");
    AddEmployee("R3", "G001", "00003", "丙");
    SetEmployee("R1", "EMPLOYEE_NUMBER_FIELD1", 100.5);
    SetEmployee("R2", "EMPLOYEE_NUMBER_FIELD1", 0.25);
    SetEmployee("R3", "EMPLOYEE_NUMBER_FIELD2", 30);
    TOffered seen;
    Open(0, &seen);
    // group_concat joins rows as they arrive, so the inner query puts them in FIELD_ORDER first.
    EXPECT_EQ(Get("SELECT group_concat(FIELD_NAME, ',') FROM (SELECT FIELD_NAME FROM SYS_EMPLOYEE_FIELD_TABLE "
                  "ORDER BY FIELD_ORDER)"),
              "EMPLOYEE_ID,EMPLOYEE_NAME,EMPLOYEE_TEXT_FIELD1,EMPLOYEE_DATE_FIELD1,EMPLOYEE_TEXT_FIELD2,"
              "EMPLOYEE_TEXT_FIELD3,EMPLOYEE_TEXT_FIELD4,EMPLOYEE_TEXT_FIELD5,EMPLOYEE_DATE_FIELD2,"
              "EMPLOYEE_TEXT_FIELD6,EMPLOYEE_NUMBER_FIELD1,EMPLOYEE_NUMBER_FIELD2,EMPLOYEE_TEXT_NOTE");
    // Joins type and position into one text: "String" and 4 give "String4".
    EXPECT_EQ(Get("SELECT FIELD_TYPE || FIELD_ORDER FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_NAME = "
                  "'EMPLOYEE_DATE_FIELD1'"),
              "String4");
    EXPECT_EQ(seen.caption, "排序方式选择");
    EXPECT_EQ(seen.items, (QStringList{"按排列序号排序", "按员工编号排序", "按员工姓名排序", "按出生日期排序",
                                       "按任职日期排序", "按养老保险排序", "按医疗保险排序"}));
    EXPECT_EQ(Header(), (QStringList{"员工编号", "员工姓名", "性别", "出生日期", "身份证号", "文化水平", "技术职称",
                                     "工作职务", "任职日期", "联系电话", "养老保险", "医疗保险", "备注", "排列序号",
                                     "修改人员", "修改日期", "建档人员", "建档日期"}));
    TQXNDBGrid* grid = form->DBGrid1;
    EXPECT_EQ(grid->FooterText(grid->ColumnOf("EMPLOYEE_ID")), "合计:");
    EXPECT_EQ(grid->FooterText(grid->ColumnOf("EMPLOYEE_NAME")), "3");
    // The footer is formatted text, so it is turned back into a number: 100.5 + 0.25 = 100.75, and
    // the employee without a value adds nothing. These fractions are exact in binary, which allows
    // a plain comparison.
    EXPECT_EQ(QXFun::MoneyTextToFloat(grid->FooterText(grid->ColumnOf("EMPLOYEE_NUMBER_FIELD1"))), 100.75);
    EXPECT_EQ(QXFun::MoneyTextToFloat(grid->FooterText(grid->ColumnOf("EMPLOYEE_NUMBER_FIELD2"))), 30);
    // Closing the question orders by number, then name.
    EXPECT_EQ(form->SortText(), " ORDER BY EMPLOYEE_ID,EMPLOYEE_NAME");
    EXPECT_EQ(Names(), (QStringList{"甲", "乙", "丙"}));
    EXPECT_EQ(RunContext.EmployeeIdCaption, "员工编号");
    // TextCaption(n) answers for EMPLOYEE_TEXT_FIELDn: 1 gives 性别 and 6 gives 联系电话.
    EXPECT_EQ(StaffCaptions::TextCaption(1), "性别");
    EXPECT_EQ(StaffCaptions::TextCaption(6), "联系电话");
    EXPECT_EQ(form->Label_Condition->text(), "查找条件：");
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
}

TEST_F(EmployeeWindow, ASeedFailingAtItsSixthRowWritesNothingAndOpensNoWindow) {
    // ABORT undoes just the refused statement. Rows inserted before the sixth disappear only if
    // the whole seeding is rolled back, which the count of 0 proves.
    Exec("CREATE TRIGGER refuse_sixth BEFORE INSERT ON SYS_EMPLOYEE_FIELD_TABLE WHEN NEW.FIELD_ORDER = 6 "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    TLaunchTable table;
    RegisterStaffWindows(table);
    // No sort answer is prepared, since creation ends before the question. The user has been told
    // by the time EAbort arrives: one message is recorded, and the exception merely stops the
    // opening.
    EXPECT_THROW(table.Create("EmployeeForm", nullptr), EAbort);
    EXPECT_EQ(Get("SELECT COUNT(*) FROM SYS_EMPLOYEE_FIELD_TABLE"), "0");
    ASSERT_EQ(rec->entries.size(), 1);
    EXPECT_TRUE(rec->entries[0].text.startsWith("数据保存过程发生错误")) << rec->entries[0].text.toStdString();
    // A window left half built would still be among the top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<TEmployeeForm*>(w));
    // The next opening seeds the whole configuration.
    Exec("DROP TRIGGER refuse_sixth");
    // Seeding applies to an empty configuration, so a partial one left behind by the failure would
    // have blocked this second attempt.
    Open(0);
    EXPECT_EQ(Get("SELECT COUNT(*) FROM SYS_EMPLOYEE_FIELD_TABLE"), "13");
}

TEST_F(EmployeeWindow, TheChosenOrderSortsTheListWithDatesAscendingOrNewestFirst) {
    AddEmployee("R1", "G001", "00003", "丙");
    AddEmployee("R2", "G001", "00001", "甲");
    AddEmployee("R3", "G001", "00002", "乙");
    const struct {
        const char* id;
        const char* order;
        // The three keys give different sequences: 甲乙丙 by number, 丙乙甲 by order number and 甲丙乙 by
        // birth date, so a wrong sort column shows up in the names.
        const char* born;
    } data[] = {{"R1", "00001", "1990-05-01"}, {"R2", "00003", "1985-01-01"}, {"R3", "00002", "1995-12-31"}};
    for (const auto& d : data) {
        SetEmployee(d.id, "EMPLOYEE_ORDER_ID", d.order);
        SetEmployee(d.id, "EMPLOYEE_DATE_FIELD1", d.born);
    }
    struct Case {
        int option;
        bool newestFirst;  // the switch "日期升序排序" off
        const char* sort;
        QStringList names;
    };
    // Options count from 1 in the order offered, so 4 is the birth date. Sorting by name gives
    // 丙乙甲, as the code points run U+4E19, U+4E59, U+7532. That equals the result by order number,
    // so the sort text has to tell those two cases apart.
    const Case cases[] = {
        {1, false, " ORDER BY EMPLOYEE_ORDER_ID,EMPLOYEE_ID", {"丙", "乙", "甲"}},
        {4, false, " ORDER BY EMPLOYEE_DATE_FIELD1", {"甲", "丙", "乙"}},
        {4, true, " ORDER BY EMPLOYEE_DATE_FIELD1 DESC", {"乙", "丙", "甲"}},
        {3, true, " ORDER BY EMPLOYEE_NAME", {"丙", "乙", "甲"}},
        {0, true, " ORDER BY EMPLOYEE_ID,EMPLOYEE_NAME", {"甲", "乙", "丙"}},
    };
    for (const Case& c : cases) {
        // Set before opening because the sort terms receive their direction when the columns are
        // built. It turns the birth date round and leaves the name and number orders as they are.
        RunContext.DateDescending = c.newestFirst;
        Open(c.option);
        EXPECT_EQ(form->SortText(), c.sort) << c.option;
        // The sort text must also be what the executed statement ends with, not just what the form
        // reports.
        EXPECT_TRUE(form->Query->SQLText().endsWith(c.sort)) << form->Query->SQLText().toStdString();
        EXPECT_EQ(Names(), c.names) << c.option << " " << c.newestFirst;
    }
}

TEST_F(EmployeeWindow, ADepartmentListsItsOwnAndThoseBelowAndTheSameNodeReadsNothing) {
    AddDept("D", "G001", "销售部", 1);
    AddDept("DA", "D", "一组", 1);
    AddDept("DB", "G001", "财务部", 2);
    AddEmployee("R1", "G001", "00001", "总经理");
    AddEmployee("R2", "D", "00002", "部长");
    AddEmployee("R3", "DA", "00003", "组员");
    AddEmployee("R4", "DB", "00004", "会计");
    Open(0);
    EXPECT_EQ(Names(), (QStringList{"总经理", "部长", "组员", "会计"}));
    Select("D");
    EXPECT_EQ(Names(), (QStringList{"部长", "组员"}));
    // One placeholder is for D and one for DA, its only descendant.
    EXPECT_EQ(form->Query->SQLText().count('?'), 2);
    // The same node again: not one statement.
    log.Clear();
    // Qt sends no change signal when the current item is set again, so the handler is called
    // directly.
    form->QXTreeViewChange(form->QXTreeView->currentItem());
    EXPECT_EQ(log.Count("QX_EMPLOYEE_TABLE"), 0) << log.Naming("QX_EMPLOYEE_TABLE").join('\n').toStdString();
    Select("DB");
    EXPECT_EQ(Names(), QStringList{"会计"});
    // The order, once chosen, stays for the other nodes.
    EXPECT_TRUE(form->Query->SQLText().endsWith(" ORDER BY EMPLOYEE_ID,EMPLOYEE_NAME"));
    Expand("D");
    Select("DA");
    EXPECT_EQ(Names(), QStringList{"组员"});
}

TEST_F(EmployeeWindow, ASearchAsksTheOrderAgainAndAllDataKeepsTheDepartment) {
    AddDept("D", "G001", "销售部", 1);
    AddEmployee("R1", "G001", "00001", "张总");
    AddEmployee("R2", "D", "00002", "张三");
    AddEmployee("R3", "D", "00003", "李四");
    Open(0);
    Select("D");
    TQXFindForm* find = form->FindFormDialog->Window();
    // A condition on the name.
    TOffered seen;
    // button_findClick does not return until the dialog closes. The timer is started first and
    // fires inside the dialog's own event loop, where it can fill in and accept the search.
    QTimer::singleShot(0, [&] {
        (void)QTest::qWaitForWindowExposed(find);
        find->ComboBox1->setCurrentIndex(find->ComboBox1->findText("员工姓名"));
        find->ComboBox2->setCurrentIndex(find->ComboBox2->findText("相似"));
        find->TextEdit->setText("张");
        find->DownButton->click();
        // Prepared just before SureButton, because accepting the search leads to a new sort
        // question.
        AnswerChoice(3, &seen);
        find->SureButton->click();
    });
    form->button_findClick();
    // Choices count from 1 and list positions from 0, so option 3 is item 2. value() gives an
    // empty text instead of failing when the list is too short.
    EXPECT_EQ(seen.items.value(2), "按员工姓名排序");
    EXPECT_EQ(form->SortText(), " ORDER BY EMPLOYEE_NAME");
    // 张总 matches the name but belongs to the root, and 李四 belongs to D but does not match: both
    // conditions hold at once.
    EXPECT_EQ(Names(), QStringList{"张三"});
    EXPECT_TRUE(form->Label_Condition->text().startsWith("查找条件："));
    EXPECT_TRUE(form->Label_Condition->text().contains("张")) << form->Label_Condition->text().toStdString();
    // The all-data choice drops the condition and keeps the department.
    seen = {};
    QTimer::singleShot(0, [&] {
        (void)QTest::qWaitForWindowExposed(find);
        AnswerChoice(0, &seen);
        find->AllDataButton->click();
    });
    form->button_findClick();
    EXPECT_FALSE(seen.items.isEmpty());
    EXPECT_TRUE(form->SearchCondition().empty());
    // 张总 stays out because D is still selected. Closing the question brings back the order by
    // number, 00002 before 00003.
    EXPECT_EQ(Names(), (QStringList{"张三", "李四"}));
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
}

TEST_F(EmployeeWindow, NumbersCountOnlyValuesOfTheirOwnDigitCount) {
    // The switch for automatic numbers is stored under the caption 员工编号.
    Exec("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('员工编号', '是')");
    AddEmployee("R1", "G001", "00041", "甲");
    AddEmployee("R2", "G001", "A0001", "乙");  // typed by hand
    AddEmployee("R3", "G001", "123", "丙");
    SetEmployee("R1", "EMPLOYEE_ORDER_ID", "00007");
    SetEmployee("R2", "EMPLOYEE_ORDER_ID", "B0009");
    SetEmployee("R3", "EMPLOYEE_ORDER_ID", "12");
    Open(0);
    EXPECT_TRUE(form->AutoNumbering());
    form->Query->AppendRecord();
    // Only 00041 has five digits. A0001 has the right length but contains a letter, and 123 has
    // three digits; counting it would have given 00124.
    EXPECT_EQ(form->Query->FieldByName("EMPLOYEE_ID")->AsString(), "00042");
    // The order number follows the same rule: 00007 leads to 00008, while B0009 and 12 are
    // ignored. Counting 12 would have given 00013.
    EXPECT_EQ(form->Query->FieldByName("EMPLOYEE_ORDER_ID")->AsString(), "00008");
    EXPECT_EQ(form->Query->FieldByName("EMPLOYEE_RECORD_ID")->AsString().size(), 12);
    EXPECT_EQ(form->Query->FieldByName("CREATE_NAME")->AsString(), "张三");
    // Drops the unsaved record before the next opening destroys this window.
    form->Query->CancelRecord();
    // Without the switch the number is left to the user.
    Exec("UPDATE SYS_ID_TABLE SET AUTO_ID = '否'");
    Open(0);
    form->Query->AppendRecord();
    EXPECT_EQ(form->Query->FieldByName("EMPLOYEE_ID")->AsString(), "");
    form->Query->CancelRecord();
}

TEST_F(EmployeeWindow, AFailingStatementIsReportedAndTheLabelStillShown) {
    AddDept("D", "G001", "销售部", 1);
    Open(0);
    // Renaming the table behind the open window makes the next read fail; selecting D forces that
    // read.
    Exec("ALTER TABLE QX_EMPLOYEE_TABLE RENAME TO QX_EMPLOYEE_GONE");
    Select("D");
    EXPECT_EQ(rec->Texts(), QStringList{"数据库操作过程发生错误"});
    // After the failure the query is closed, so the rows of the previous node do not stay on show
    // under D.
    EXPECT_FALSE(form->Query->Active());
    EXPECT_EQ(form->Label_Condition->text(), "查找条件：");
    EXPECT_EQ(form->Label_Condition->width(), 782);
}

TEST_F(EmployeeWindow, MoreThanTwelveSortColumnsOfferTheFirstTwelve) {
    // Stored before the window opens, so the configuration is not empty and no seed is added.
    for (int n = 1; n <= 12; ++n)
        Exec("INSERT INTO SYS_EMPLOYEE_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_DISPLAY_WIDTH, "
             "FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER) VALUES (?, ?, 'String', 10, 'T', '是', ?)",
             {QString("EMPLOYEE_TEXT_FIELD%1").arg(n), QString("文本%1").arg(n), n});
    TOffered seen;
    Open(12, &seen);
    ASSERT_EQ(seen.items.size(), 12);
    // The fixed 排列序号 comes first and twelve configured columns follow, thirteen in total. The
    // twelfth and last offered is therefore 文本11, and 文本12 falls away.
    EXPECT_EQ(seen.items.last(), "按文本11排序");
    EXPECT_EQ(form->SortText(), " ORDER BY EMPLOYEE_TEXT_FIELD11");
}

TEST_F(EmployeeWindow, TheCommandsFollowTheRightsAndSettingsAreForAdministrators) {
    AddEmployee("R1", "G001", "00001", "甲");
    RunContext.IsAdministrator = false;
    Open(0);
    EXPECT_EQ(form->windowTitle(), "员工资料录入编辑窗口");
    EXPECT_FALSE(form->Button_Other->isVisible());
    EXPECT_EQ(form->Button_Other->text(), "设 置");
    EXPECT_EQ(form->button_check->text(), "移动");
    EXPECT_FALSE(form->button_save->isVisible());
    EXPECT_TRUE(form->button_First->isVisible());
    // The user is no administrator here, so these commands are enabled by granted rights alone.
    for (QAction* a : {form->button_add, form->button_edit, form->button_delete, form->button_check})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    EXPECT_TRUE(form->button_find->isEnabled());
    // The documents and pictures open for viewing whatever the rights.
    EXPECT_TRUE(form->SpeedButton2->isEnabled());
    EXPECT_TRUE(form->SpeedButton3->isEnabled());
    EXPECT_EQ(form->SpeedButton3->text(), "相关图片资料");
    // The two buttons stay centred in their strip.
    form->Panel6->resize(600, 22);
    // At a width of 600 the left edge lands at 163. The position has to follow a resize, not just
    // the first layout.
    EXPECT_EQ(form->Panel7->x(), (600 - 274) / 2);
    // A right-button press offers to drop the user's column layout.
    rec->answers = {false};
    QTest::mousePress(form->DBGrid1->viewport(), Qt::RightButton);
    EXPECT_EQ(rec->Texts(), QStringList{"是否恢复默认显示设置 ?"});

    // The command itself refuses a user who is no administrator.
    form->Button_OtherClick();
    // The layout question is still the first entry, so the refusal is looked for at the end.
    EXPECT_EQ(rec->Texts().last(), "只有系统管理员才能设置");

    RunContext.IsAdministrator = true;
    Open(0);
    EXPECT_TRUE(form->Button_Other->isVisible());
    EXPECT_TRUE(form->Button_Other->isEnabled());
}

TEST_F(EmployeeWindow, TheModuleRegistersBothWindows) {
    TLaunchTable table;
    RegisterStaffWindows(table);
    EXPECT_TRUE(table.Has("DeptForm"));
    EXPECT_TRUE(table.Has("EmployeeForm"));
    // Created without a parent, so the test owns the window and has to delete it.
    std::unique_ptr<QWidget> dept(table.Create("DeptForm", nullptr));
    EXPECT_TRUE(qobject_cast<TDeptForm*>(dept.get()));
    // Prepared after the department window has been created, as it is the employee window that
    // asks for the order.
    AnswerChoice(0);
    std::unique_ptr<QWidget> employees(table.Create("EmployeeForm", nullptr));
    // The trailing underscore is needed because `register` is a reserved word in C++.
    auto* register_ = qobject_cast<TEmployeeForm*>(employees.get());
    ASSERT_TRUE(register_);
    // The list is already loaded although show() was not called, so reading the data belongs to
    // creation.
    EXPECT_TRUE(register_->Query->Active());
    EXPECT_FALSE(employees->isVisible());  // handed over unshown
}

TEST_F(EmployeeWindow, AttachmentButtonsOpenTheCurrentEmployeesListsWithTheRegistersRights) {
    RunContext.IsAdministrator = false;
    // Rights are taken away before opening, so that the window starts without them.
    DropRights();
    Open(0);
    // Without an employee both buttons just report and open no list, so these clicks return
    // without a timer.
    QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
    QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(rec->Texts(), QStringList({"没有员工记录，不能有员工电子文档", "没有员工记录,不能有员工图片资料"}));
    AddEmployee("R1", "G001", "00001", "甲");
    // The row was stored behind the window's back; rereading makes it the current employee.
    form->Query->Refresh();
    const struct { QPushButton* button; const char* listClass; } cases[] = {
        {form->SpeedButton2, "TSelectEmployeeFileForm"},
        {form->SpeedButton3, "TSelectEmployeePictureForm"},
    };
    for (const auto& c : cases) {
        QString shown, header;
        // Both start at the opposite of what is expected, so the checks fail if the timer's code
        // did not run to its end.
        bool mayAdd = true, buttonOff = false;
        // The click below blocks while the list is open, so its inspection is queued first. The
        // captured variables outlive that click.
        QTimer::singleShot(0, [&] {
            auto* list = qobject_cast<TSelectAttachmentForm*>(QApplication::activeModalWidget());
            // A failing ASSERT leaves just this lambda, not the test around it.
            ASSERT_TRUE(list);
            shown = list->metaObject()->className();
            header = list->Label_Header->text();
            mayAdd = list->button_add->isEnabled();
            buttonOff = !c.button->isEnabled();
            // Hiding the list lets the click that opened it return.
            list->hide();
        });
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(shown, c.listClass);
        EXPECT_TRUE(header.endsWith(" 甲")) << header.toStdString();
        EXPECT_FALSE(mayAdd);  // no edit right on the register
        // The button was off while its list was open, which rules out opening a second one, and it
        // must be on again afterwards.
        EXPECT_TRUE(buttonOff);
        EXPECT_TRUE(c.button->isEnabled());
    }
}

TEST_F(EmployeeWindow, PrintHandsTheTemplateChooserTheRegistersRequest) {
    AddEmployee("R1", "G001", "00001", "甲");
    Open(0);
    // Takes the chooser's place while in scope, so it must exist before the key is pressed.
    ScopedPrintChooserRecorder chooser;
    ASSERT_TRUE(form->button_print->isEnabled());
    // The key is used instead of the button, which also proves that F11 leads to the command.
    KeyTo(form.get(), Qt::Key_F11);
    ASSERT_EQ(chooser.requests.size(), 1);
    EXPECT_EQ(chooser.callers[0], form.get());
    // Refers to an entry of the recorder's list, so it is read before another request could be
    // added.
    const TPrintTableRequest& r = chooser.requests[0];
    ExpectListPrintRequest(r, "EmployeeFormMaster", "设置员工资料报表(报表模版)", "M,EmployeeForm.Query", form->Query,
                           "员工资料", "员工编号");
    ASSERT_GE(r.PrintFieldsM.size(), 2);
    EXPECT_EQ(r.PrintFieldsM[0].FieldName, "EMPLOYEE_ID");
    EXPECT_EQ(r.PrintFieldsM[1].DisplayName, "员工姓名");
    EXPECT_EQ(r.PrintFieldsM[1].DataSetAlias, "M");

    // Without the print right neither the button nor F11 opens it.
    Exec("UPDATE SYS_RIGHT_TABLE SET PRINT_RIGHT = '否'");
    Open(0);
    // The lambda lets the check call the command directly as well, past the button and the key.
    ExpectPrintRefused(form.get(), form->button_print, [&] { form->button_printClick(); }, *rec, chooser);
}

TEST_F(EmployeeWindow, PrintListsTheInstalledTemplateInTheChooser) {
    // PRINT_INDEX has to equal the request's PrintIndex, EmployeeFormMaster, for the template to
    // belong to this list; what the chooser shows is its PRINT_NAME.
    Exec("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_ID, PRINT_INDEX, PRINT_NAME, PRINT_TYPE) VALUES "
         "('200900000013', 'EmployeeFormMaster', '员工资料报表', 'M')");
    Open(0);
    // No recorder is in place here, so the button opens the real chooser.
    EXPECT_EQ(ChooserTitles(form->button_print), QStringList{"员工资料报表"});
}
