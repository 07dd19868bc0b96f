/*
 * Runs the employee and department pickers as modal windows over a small company tree and checks
 * the list, the result and what the caller gets back. Each test takes the picker's window once and
 * shows it repeatedly, because much of what is checked is the state kept between showings. Actions
 * run from a callback or timer while the modal loop is active, and values gathered there are
 * mostly compared after it ends. The recorder rec holds the prompts and log the SQL statements.
 */
#include "StaffTestSupport.h"

#include "core/QXQueryUnit.h"
#include "core/RunContext.h"
#include "framework/search/PickListUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "staff/SelectDeptFormUnit.h"
#include "staff/SelectEmployeeFormUnit.h"
#include "staff/StaffServices.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

class Pickers : public StaffTest {
protected:
    // Builds G001 with D, DB and DC below it, and DA below D. Employee numbers run against the
    // order of insertion, so a list sorted by number cannot be mistaken for an unsorted one. DC
    // stays without employees for the tests of an empty department.
    Pickers() {
        AddDept("D", "G001", "销售部", 1);
        AddDept("DA", "D", "一组", 1);
        AddDept("DB", "G001", "财务部", 2);
        AddDept("DC", "G001", "后勤部", 3);
        AddEmployee("R1", "G001", "00004", "总经理");
        AddEmployee("R2", "D", "00002", "部长");
        AddEmployee("R3", "DA", "00001", "组员");
        AddEmployee("R4", "DB", "00003", "会计");
    }
    // Walks the form's own query, so it moves the current row and leaves it on the first one. A
    // test that needs another row must position it afterwards.
    static QStringList Listed(TSelectEmployeeForm* f) {
        QStringList names;
        for (f->Query_Select->First(); !f->Query_Select->Eof(); f->Query_Select->Next())
            names << f->Query_Select->FieldByName("EMPLOYEE_NAME")->AsString();
        f->Query_Select->First();
        return names;
    }
    static void Select(TSelectEmployeeForm* f, const QString& id) { SelectNode(f->QXTreeView, id); }
};

}  // namespace

TEST_F(Pickers, TheFirstShowingListsEveryoneByNumberAndADepartmentThoseBelowIt) {
    TEmployeePicker picker;
    auto* f = static_cast<TSelectEmployeeForm*>(picker.Window());
    EXPECT_EQ(f->windowTitle(), "人员选择窗口");
    QStringList top, sales, leaf, ownOnly, companyOnly;
    const int result = RunModal(f, [&] {
        top = Listed(f);
        Select(f, "D");
        sales = Listed(f);
        // DA lies below D, so D is opened before DA is selected.
        FindNode(f->QXTreeView, "D")->setExpanded(true);
        Select(f, "DA");
        leaf = Listed(f);
        Select(f, "D");
        // Ticked, the box limits the list to employees directly in the selected node: D then gives
        // only 部长, without 组员 from DA.
        f->CheckBox1->click();
        ownOnly = Listed(f);
        Select(f, "G001");
        companyOnly = Listed(f);
        f->CheckBox1->click();
        KeyTo(f, Qt::Key_Escape);
    });
    EXPECT_EQ(result, mrCancel);
    // Sorted by number, 00001 to 00004, across all departments. D keeps 00001 from DA and its own
    // 00002.
    EXPECT_EQ(top, (QStringList{"组员", "部长", "会计", "总经理"}));
    EXPECT_EQ(sales, (QStringList{"组员", "部长"}));
    EXPECT_EQ(leaf, QStringList{"组员"});
    EXPECT_EQ(ownOnly, QStringList{"部长"});
    EXPECT_EQ(companyOnly, QStringList{"总经理"});
    // The list's columns: number, name and department.
    const TQXNDBGrid* grid = f->DBGrid;
    EXPECT_FALSE(grid->isColumnHidden(grid->ColumnOf("EMPLOYEE_ID")));
    EXPECT_FALSE(grid->isColumnHidden(grid->ColumnOf("COMPANY_NAME")));
    EXPECT_TRUE(grid->isColumnHidden(grid->ColumnOf("COMPANY_ID")));
    // The widths are the tables'.
    EXPECT_EQ(f->Query_Select->FieldByName("EMPLOYEE_ID")->Size(), 13);
    EXPECT_EQ(f->Query_Select->FieldByName("COMPANY_NAME")->Size(), 40);
}

TEST_F(Pickers, EnterF3AndADoubleClickConfirmAlikeAndF12LeavesTheCallerAsItWas) {
    TEmployeePicker picker;
    auto* f = static_cast<TSelectEmployeeForm*>(picker.Window());
    struct Case {
        const char* name;
        std::function<void()> confirm;
        int result;
    };
    // Model rows count from 0, so index(1, 2) is the second row, the same one the loop below makes
    // current.
    const Case cases[] = {
        {"Enter", [&] { KeyTo(f, Qt::Key_Return); }, mrOk},
        {"F3", [&] { KeyTo(f, Qt::Key_F3); }, mrOk},
        {"double click", [&] { emit f->DBGrid->doubleClicked(f->DBGrid->model()->index(1, 2)); }, mrOk},
        {"button", [&] { f->Button_OK->click(); }, mrOk},
        {"F12", [&] { KeyTo(f, Qt::Key_F12); }, mrCancel},
        {"Escape", [&] { KeyTo(f, Qt::Key_Escape); }, mrCancel},
    };
    for (const Case& c : cases) {
        const int result = RunModal(f, [&] {
            f->Query_Select->First();
            f->Query_Select->Next();  // the second row, 部长
            c.confirm();
        });
        EXPECT_EQ(result, c.result) << c.name;
        // The name is 部长 after a cancel too, so only the result tells a caller whether the choice
        // was confirmed.
        EXPECT_EQ(picker.EmployeeName(), "部长") << c.name;
    }
    // Through the service the caller reads the name only after OK.
    QString value = "旧值";
    TSqlCondition id;
    // Queued first because the call below blocks in its modal loop. The outer timer fires once
    // events are processed, and the inner one waits 50 ms more so that the window is up before the
    // key arrives.
    QTimer::singleShot(0, [&] { QTimer::singleShot(50, [&] { KeyTo(f, Qt::Key_F12); }); });
    EXPECT_FALSE(QXFun::SelectEmployeeNames(picker.Window(), value, id));
    EXPECT_EQ(value, "旧值");
}

TEST_F(Pickers, ConfirmingNeedsAnEmployeeOrInDepartmentModeANode) {
    TEmployeePicker picker;
    auto* f = static_cast<TSelectEmployeeForm*>(picker.Window());
    int result = RunModal(f, [&] {
        Select(f, "DC");  // nobody works there
        f->Button_OK->click();
        EXPECT_TRUE(f->isVisible());
        // Department mode asks for a node instead of an employee, so the current node is removed
        // to provoke the second prompt.
        f->QXTreeView->setCurrentItem(nullptr);
        f->DepartmentMode = true;
        f->Button_OK->click();
        EXPECT_TRUE(f->isVisible());
        KeyTo(f, Qt::Key_F12);
    });
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(rec->Texts(), (QStringList{"必须选择一个人员记录", "必须选择一个部门[节点]"}));
    // In department mode an empty department gives an empty name.
    rec->Clear();
    QTimer::singleShot(0, [&] {
        Select(f, "DC");
        f->Button_OK->click();
    });
    EXPECT_TRUE(picker.Execute(true));
    EXPECT_EQ(picker.EmployeeName(), "");
    EXPECT_EQ(picker.DepartmentId(), "DC");
    EXPECT_EQ(picker.DepartmentName(), "后勤部");
    EXPECT_TRUE(rec->entries.isEmpty());
}

TEST_F(Pickers, ASecondShowingKeepsTheSelectionAndTheListAndReadsNothing) {
    TEmployeePicker picker;
    auto* f = static_cast<TSelectEmployeeForm*>(picker.Window());
    // Cleared after the window was obtained, so that only statements issued from the first showing
    // onwards are counted.
    log.Clear();
    RunModal(f, [&] { KeyTo(f, Qt::Key_F12); });
    // The first showing: the tree's first level and one list.
    EXPECT_EQ(log.Count("FROM QX_EMPLOYEE_TABLE"), 1) << log.Naming("QX_EMPLOYEE_TABLE").join('\n').toStdString();
    EXPECT_GT(log.Count("SYS_COMPANY_TABLE WHERE PRIOR_ID"), 0);
    RunModal(f, [&] {
        Select(f, "DB");
        KeyTo(f, Qt::Key_F12);
    });
    // Drops the list query caused by selecting DB, which would otherwise count against the next
    // showing.
    log.Clear();
    QStringList shown;
    RunModal(f, [&] {
        shown = Listed(f);
        KeyTo(f, Qt::Key_F12);
    });
    EXPECT_TRUE(log.Naming("QX_EMPLOYEE_TABLE").isEmpty()) << log.Naming("QX_EMPLOYEE_TABLE").join('\n').toStdString();
    EXPECT_TRUE(log.Naming("SYS_COMPANY_TABLE").isEmpty()) << log.Naming("SYS_COMPANY_TABLE").join('\n').toStdString();
    EXPECT_EQ(shown, QStringList{"会计"});
    EXPECT_EQ(f->NodeId(), "DB");
}

TEST_F(Pickers, TheDepartmentPickerComesBackCollapsedOnTheTopAfterADepartmentWasChosen) {
    TDeptPicker picker;
    auto* f = static_cast<TSelectDeptForm*>(picker.Window());
    EXPECT_EQ(f->windowTitle(), "部门选择窗口");
    int result = RunModal(f, [&] {
        QTreeWidgetItem* top = f->QXTreeView->topLevelItem(0);
        EXPECT_EQ(top->text(0), "示例公司");
        EXPECT_EQ(ChildCaptions(top), (QStringList{"销售部", "财务部", "后勤部"}));
        FindNode(f->QXTreeView, "D")->setExpanded(true);
        f->QXTreeView->setCurrentItem(FindNode(f->QXTreeView, "DA"));
        f->Button_ok->click();
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(picker.ChosenId(), "DA");
    EXPECT_EQ(picker.ChosenName(), "一组");
    // Both start at the opposite of the expected value, so the checks fail if the callback does
    // not run.
    QTreeWidgetItem* currentAtShow = nullptr;
    bool openAtShow = true;
    result = RunModal(f, [&] {
        // Read before the current item is cleared below, to catch the state the window opened
        // with.
        currentAtShow = f->QXTreeView->currentItem();
        openAtShow = FindNode(f->QXTreeView, "D")->isExpanded();
        f->QXTreeView->setCurrentItem(nullptr);
        f->Button_ok->click();
        EXPECT_TRUE(f->isVisible());
        KeyTo(f, Qt::Key_Escape);
    });
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(currentAtShow, f->QXTreeView->topLevelItem(0));
    EXPECT_FALSE(openAtShow);
    EXPECT_EQ(rec->Texts(), QStringList{"必须选择一个部门节点"});
    // The top node chosen: the tree stays as it is.
    RunModal(f, [&] {
        f->QXTreeView->setCurrentItem(f->QXTreeView->topLevelItem(0));
        FindNode(f->QXTreeView, "D")->setExpanded(true);
        emit f->QXTreeView->itemDoubleClicked(f->QXTreeView->topLevelItem(0), 0);
    });
    EXPECT_EQ(picker.ChosenId(), "G001");
    // Choosing DA made the next showing collapse D. After the top node was chosen there is no such
    // reset, so D is still open.
    RunModal(f, [&] {
        EXPECT_TRUE(FindNode(f->QXTreeView, "D")->isExpanded());
        KeyTo(f, Qt::Key_Escape);
    });
}

TEST_F(Pickers, ARecordWindowsNameButtonKeepsOnePickerAndCopiesTheNameOnOk) {
    QWidget recordWindow;
    // The picker is kept per record window, so f stays valid through both PickEmployeeName calls,
    // and the last line gets the same pointer again.
    TEmployeePicker* picker = TEmployeePicker::Of(&recordWindow);
    auto* f = static_cast<TSelectEmployeeForm*>(picker->Window());
    QString name = "原来的";
    QTimer::singleShot(0, [&] { QTimer::singleShot(50, [&] { KeyTo(f, Qt::Key_Escape); }); });
    EXPECT_FALSE(PickEmployeeName(&recordWindow, name));
    EXPECT_EQ(name, "原来的");
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(50, [&] {
            Select(f, "DB");
            KeyTo(f, Qt::Key_Return);
        });
    });
    EXPECT_TRUE(PickEmployeeName(&recordWindow, name));
    EXPECT_EQ(name, "会计");
    EXPECT_EQ(TEmployeePicker::Of(&recordWindow), picker);
}
