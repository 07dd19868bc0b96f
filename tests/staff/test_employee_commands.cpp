/*
 * Drives the employee register through its commands and checks what reaches the database, which
 * prompts appear and where the focus ends up. Commands that open a modal window return only after
 * it closes, so a test first queues what is to happen there, through InEditWindow, WhenPicker or
 * WhenModal, and then runs the command with Run or a key. Employees go into the tables before
 * Open() builds the register over them. Prompts are collected in rec, which also holds the answers
 * to questions. Field() then reads the register's current row, while Get() asks the database.
 */
#include "AttachmentTestSupport.h"
#include "StaffTestSupport.h"

#include "core/QXFun.h"
#include "core/RunContext.h"
#include "core/SelectDateUnit.h"
#include "framework/attachments/AttachmentStoreUnit.h"
#include "framework/controls/QX3DLABELUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "framework/search/SelectEditFormUnit.h"
#include "staff/EditEmployeeFormUnit.h"
#include "staff/EmployeeFieldsUnit.h"
#include "staff/EmployeeFormUnit.h"
#include "staff/SelectDeptFormUnit.h"
#include "staff/SetEmployeeFieldFormUnit.h"

#include "platform/db/DataSet.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// The register over the seeded configuration, two departments below the
// company and the edit window scripted from inside its modal loop.
class EmployeeCommands : public StaffTest {
protected:
    EmployeeCommands() {
        // G001 is the company's own node. D21 lies one level deeper than the others because the
        // navigation test needs a path of two names, 技术部开发组.
        AddDept("D1", "G001", "销售部", 1);
        AddDept("D2", "G001", "技术部", 2);
        AddDept("D21", "D2", "开发组", 1);
    }
    // Destroys an earlier register before building the next, so a test can call this again after
    // changing departments or rights. Pointers from an earlier call are dead afterwards.
    TEmployeeForm* Open() {
        form.reset();
        AnswerChoice(0);
        form.reset(TForm::Create<TEmployeeForm>());
        form->show();
        return form.get();
    }
    // Runs `script` in the edit window once it is up; the window is closed
    // afterwards (a pending row cancelled first).
    void InEditWindow(std::function<void(TEditEmployeeForm*)> script) {
        // Cleared here and set only when the script starts. If the edit window never came up, the
        // script's expectations would be skipped without a failure, so a test checks this flag to
        // notice.
        ran = false;
        form->OnEditWindow = [this, script](TEditEmployeeForm* w) {
            // A zero timer fires from an event loop, here the modal loop of the window, so the
            // script finds the window running. With w as context the call is dropped if the window
            // is destroyed first. The hook stays installed until the next InEditWindow call
            // replaces it.
            QTimer::singleShot(0, w, [this, w, script] {
                ran = true;
                script(w);
                // Closing is refused with a prompt while a row is pending, which would keep the
                // command in its modal loop. Cancelling also keeps a row the script left unsaved
                // out of the database.
                if (w->DataSet && w->DataSet->Editing()) w->DataSet->CancelRecord();
                w->close();
            });
        };
    }
    // Chooses the department in the picker once it is up; empty closes it.
    void WhenPicker(const QString& dept) {
        // Must be queued before the command runs, because the command blocks while the picker is
        // open. The department is captured by value since the lambda runs later.
        WhenModal([dept](QWidget* w) {
            auto* p = qobject_cast<TSelectDeptForm*>(w);
            ASSERT_TRUE(p);
            if (dept.isEmpty()) return p->Button_Close->click();
            SelectNode(p->QXTreeView, dept);
            p->Button_ok->click();
        });
    }
    // A command as the window runs it: a refusal ends in the silent abort.
    void Run(void (TEmployeeForm::*command)()) {
        TEmployeeForm* f = form.get();
        RunGuarded(f, [f, command] { (f->*command)(); });
    }
    // Reads the register's own query at its current row, so it shows what the user sees, not
    // necessarily what the table holds.
    QString Field(const char* column) { return form->Query->FieldByName(column)->AsString(); }
    // Leaves the focus on the control typed into last, so a test can see whether a refused save
    // moved it elsewhere.
    static void Type(TEditEmployeeForm* w, QLineEdit* e, const QString& text) {
        e->setFocus();
        Retype(e, text);
        Q_UNUSED(w);
    }
    QString StoreFile(const QString& id) { return QDir(TAttachmentStore().Folder()).filePath(id); }
    // Creates an attachment as a pair: a row owned by the given employee and a file in the store
    // named after the row's id. An owner with no employee row makes it an orphan.
    void AddFile(const char* table, const char* idColumn, const char* titleColumn, const QString& id,
                 const QString& owner) {
        // Table and column names cannot be bound as SQL parameters, so they are put into the text;
        // the values are bound.
        Exec(QString("INSERT INTO %1 (%2, EMPLOYEE_RECORD_ID, %3) VALUES (?, ?, 'x')").arg(table, idColumn, titleColumn),
             {id, owner});
        QDir().mkpath(TAttachmentStore().Folder());
        QFile f(StoreFile(id));
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("data");
    }

    bool ran = false;
    std::unique_ptr<TEmployeeForm> form;
};

}  // namespace

TEST_F(EmployeeCommands, AnEmployeeAddedOnTheCompanysNodeBelongsToG001) {
    Open();
    // The test selects no node: the register comes up on the company's node, and the new row gets
    // its G001 from there.
    InEditWindow([this](TEditEmployeeForm* w) {
        EXPECT_EQ(w->DataSet->State(), db::DataSetState::Insert);
        EXPECT_EQ(w->Label_Dept->Caption(), "示例公司");
        EXPECT_EQ(w->focusWidget(), w->QXDBEdit_EMPLOYEE_ID);
        Type(w, w->QXDBEdit_EMPLOYEE_ID, "E01");
        Type(w, w->QXDBEdit_EMPLOYEE_NAME, "王五");
        KeyTo(w, Qt::Key_F8);
        EXPECT_EQ(w->DataSet->State(), db::DataSetState::Browse);
    });
    KeyTo(form.get(), Qt::Key_F5);
    EXPECT_TRUE(ran);
    // In SQL a NULL operand makes the whole || result NULL, so a single column left unset fails
    // this comparison.
    EXPECT_EQ(Get("SELECT COMPANY_ID || '|' || EMPLOYEE_ID || '|' || EMPLOYEE_NAME || '|' || CREATE_NAME FROM "
                  "QX_EMPLOYEE_TABLE"),
              "G001|E01|王五|张三");
    // The grid shows the row at once.
    EXPECT_EQ(Field("EMPLOYEE_NAME"), "王五");
}

TEST_F(EmployeeCommands, CommandsWithoutANodeOrEmployeeArePrompted) {
    Open();
    // Takes away the current node, so both commands stop at the same first check and give the same
    // prompt.
    form->QXTreeView->setCurrentItem(nullptr);
    Run(&TEmployeeForm::button_addClick);
    Run(&TEmployeeForm::button_editClick);
    EXPECT_EQ(rec->Texts(), QStringList({"必须选择一个部门名称节点", "必须选择一个部门名称节点"}));
    SelectNode(form->QXTreeView, "D1");
    // A node is chosen now, but D1 has no employee, so the commands get past the first check and
    // stop at the next, each with its own wording.
    Run(&TEmployeeForm::button_editClick);
    EXPECT_EQ(rec->Texts().last(), "没有员工资料");
    Run(&TEmployeeForm::button_checkClick);
    EXPECT_EQ(rec->Texts().last(), "没有员工记录");
    // Browsing an empty department opens the window, from which one is added.
    InEditWindow([this](TEditEmployeeForm* w) {
        EXPECT_EQ(w->DataSet->State(), db::DataSetState::Browse);
        EXPECT_EQ(w->Label_Dept->Caption(), "销售部");
        w->Button_add->click();
        // The new row takes its department from the node selected in the register. It is never
        // saved, as InEditWindow cancels it, so the employee table is still empty for the steps
        // below.
        EXPECT_EQ(w->DataSet->FieldByName("COMPANY_ID")->AsString(), "D1");
    });
    Run(&TEmployeeForm::DBGrid1DblClick);
    EXPECT_TRUE(ran);
    // On the company's node with no employee it asks for a department.
    SelectNode(form->QXTreeView, "G001");
    Run(&TEmployeeForm::DBGrid1DblClick);
    EXPECT_EQ(rec->Texts().last(), "必须选择一个部门名称节点");
    // With no department at all it sends the user to the department window.
    Exec("DELETE FROM SYS_COMPANY_TABLE WHERE COMPANY_ID <> 'G001'");
    // Reopened so that the tree is built from the table without the departments.
    Open();
    Run(&TEmployeeForm::DBGrid1DblClick);
    EXPECT_EQ(rec->Texts().last(),
              "必须先在“基本数据录入编辑”菜单下打开“单位部门资料录入编辑”窗口输入部门名称资料");
}

TEST_F(EmployeeCommands, AMoveWritesTheNewDepartmentAndTheEditorOnlyWhenItChanges) {
    AddEmployee("R1", "D1", "00001", "甲");
    // Gives the row an editor and date that no command here would write, so that any unwanted
    // write shows up.
    Exec("UPDATE QX_EMPLOYEE_TABLE SET EDIT_NAME = '旧人', EDIT_DATE = '2020-01-01'");
    Open();
    ASSERT_EQ(Field("EMPLOYEE_ID"), "00001");
    const QString edited = "SELECT COMPANY_ID || '|' || EDIT_NAME || '|' || EDIT_DATE FROM QX_EMPLOYEE_TABLE";
    // Three picks in turn: the department the employee already has, closing without a choice, and
    // a different one. Only the last may change the row, and it writes department, editor and date
    // together.
    WhenPicker("D1");
    Run(&TEmployeeForm::button_checkClick);
    EXPECT_EQ(Get(edited), "D1|旧人|2020-01-01");
    WhenPicker("");
    Run(&TEmployeeForm::button_checkClick);
    EXPECT_EQ(Get(edited), "D1|旧人|2020-01-01");
    WhenPicker("D2");
    Run(&TEmployeeForm::button_checkClick);
    EXPECT_EQ(Get(edited), "D2|张三|2026-11-02");
    EXPECT_EQ(form->Query->State(), db::DataSetState::Browse);
    EXPECT_EQ(Field("COMPANY_DEPT_NAME"), "技术部");
    EXPECT_TRUE(rec->entries.isEmpty());
    // Without the button's rights the move does nothing.
    DropRights();
    // Reopened after the rights are dropped, so the new register starts without them. No picker is
    // queued, since none may open.
    Open();
    Run(&TEmployeeForm::button_checkClick);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(Get(edited), "D2|张三|2026-11-02");
}

TEST_F(EmployeeCommands, AMoveThatFailsIsCancelledAndShown) {
    AddEmployee("R1", "D1", "00001", "甲");
    Open();
    // Makes the database itself refuse the update. The department picked next has to differ from
    // D1, because choosing the same one writes nothing and would not fire the trigger.
    Exec("CREATE TRIGGER refuse BEFORE UPDATE ON QX_EMPLOYEE_TABLE BEGIN SELECT RAISE(ABORT, 'no'); END");
    WhenPicker("D2");
    Run(&TEmployeeForm::button_checkClick);
    EXPECT_EQ(form->Query->State(), db::DataSetState::Browse);
    // The register's row is back at D1 as well, so the failed change does not linger on screen.
    EXPECT_EQ(Field("COMPANY_ID"), "D1");
    EXPECT_EQ(Get("SELECT COMPANY_ID FROM QX_EMPLOYEE_TABLE"), "D1");
    EXPECT_FALSE(rec->entries.isEmpty());
}

namespace {

struct DeleteCase {
    const char* what;
    // Table whose rows a trigger refuses to delete, which makes the command fail at that step.
    const char* failingTable;  // null: the delete goes through
    const char* prompt;
};

}  // namespace

TEST_F(EmployeeCommands, ADeleteTakesTheAttachmentsWithTheRowOrNothing) {
    const DeleteCase cases[] = {
        {"documents refuse", "QX_EMPLOYEE_MASTER_FILE_TABLE", "该员工的电子文档记录删除过程发生错误"},
        {"pictures refuse", "QX_EMPLOYEE_MASTER_PICTURE_TABLE", "该员工的图片记录删除过程发生错误"},
        {"the delete goes through", nullptr, nullptr},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Comes before the clean-up, because the trigger of the previous case would refuse the
        // deletes below.
        Exec("DROP TRIGGER IF EXISTS refuse");
        Exec("DELETE FROM QX_EMPLOYEE_TABLE");
        Exec("DELETE FROM QX_EMPLOYEE_MASTER_FILE_TABLE");
        Exec("DELETE FROM QX_EMPLOYEE_MASTER_PICTURE_TABLE");
        AddEmployee("R1", "D1", "00001", "甲");
        AddEmployee("R2", "D1", "00002", "乙");
        // R1, the employee to be deleted, owns F1, F2 and P1. F9 belongs to R2 and has to survive
        // in every case.
        AddFile("QX_EMPLOYEE_MASTER_FILE_TABLE", "FILE_RECORD_ID", "FILE_TITLE_NAME", "F1", "R1");
        AddFile("QX_EMPLOYEE_MASTER_FILE_TABLE", "FILE_RECORD_ID", "FILE_TITLE_NAME", "F2", "R1");
        AddFile("QX_EMPLOYEE_MASTER_PICTURE_TABLE", "PICTURE_RECORD_ID", "PICTURE_TITLE_NAME", "P1", "R1");
        AddFile("QX_EMPLOYEE_MASTER_FILE_TABLE", "FILE_RECORD_ID", "FILE_TITLE_NAME", "F9", "R2");
        // A row whose employee went earlier, and one whose name would leave
        // the store.
        AddFile("QX_EMPLOYEE_MASTER_PICTURE_TABLE", "PICTURE_RECORD_ID", "PICTURE_TITLE_NAME", "P8", "GONE");
        Exec("INSERT INTO QX_EMPLOYEE_MASTER_FILE_TABLE (FILE_RECORD_ID, EMPLOYEE_RECORD_ID, FILE_TITLE_NAME) "
             "VALUES ('../x', 'GONE', 'x')");
        // Resolves to a file beside the store folder, one level up. It is created so that the end
        // of the loop can tell whether the delete reached outside the store.
        QFile outside(QDir(TAttachmentStore().Folder()).filePath("../x"));
        ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
        outside.close();
        // Created only after the tables are cleared and filled.
        if (c.failingTable)
            Exec(QString("CREATE TRIGGER refuse BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, 'no'); END")
                     .arg(c.failingTable));
        Open();
        // An assertion, not an expectation: on another current row the delete would hit the wrong
        // employee and the checks below would mean nothing.
        ASSERT_EQ(Field("EMPLOYEE_ID"), "00001");
        rec->answers = {true};
        // Drops the prompts of earlier cases, so that the last text belongs to this delete.
        rec->entries.clear();
        Run(&TEmployeeForm::button_deleteClick);
        const QString rows = Get("SELECT (SELECT COUNT(*) FROM QX_EMPLOYEE_TABLE) || '|' || (SELECT COUNT(*) FROM "
                                 "QX_EMPLOYEE_MASTER_FILE_TABLE) || '|' || (SELECT COUNT(*) FROM "
                                 "QX_EMPLOYEE_MASTER_PICTURE_TABLE)");
        if (c.failingTable) {
            EXPECT_EQ(rec->Texts().last(), c.prompt);
            // Two employees, four documents (F1, F2, F9 and ../x) and two pictures (P1 and P8):
            // nothing is gone. When the pictures refuse, this also proves that the documents of R1
            // are still there.
            EXPECT_EQ(rows, "2|4|2");
            for (const char* id : {"F1", "F2", "P1", "P8"}) EXPECT_TRUE(QFile::exists(StoreFile(id))) << id;
            EXPECT_EQ(Field("EMPLOYEE_ID"), "00001");
        } else {
            // What remains is R2, the documents F9 and ../x, and the picture P8.
            EXPECT_EQ(rows, "1|2|1");  // the orphan rows stay, their files go
            for (const char* id : {"F1", "F2", "P1", "P8"}) EXPECT_FALSE(QFile::exists(StoreFile(id))) << id;
            EXPECT_EQ(Field("EMPLOYEE_ID"), "00002");
        }
        EXPECT_TRUE(QFile::exists(StoreFile("F9")));
        EXPECT_TRUE(outside.exists());
    }
}

TEST_F(EmployeeCommands, AnEmployeeDeletedInAnotherSeatIsReported) {
    AddEmployee("R1", "D1", "00001", "甲");
    Open();
    // Removes the row behind the register's back: its query still shows the employee, so the
    // delete command finds no such record in the table.
    Exec("DELETE FROM QX_EMPLOYEE_TABLE");
    rec->answers = {true};
    Run(&TEmployeeForm::button_deleteClick);
    EXPECT_EQ(rec->Texts().last(), "该记录已被其它用户删除或在其它窗口被删除");
}

// ---- the edit window's commands ------------------------------------------------------------

TEST_F(EmployeeCommands, SaveRefusesABlankNumberOrNameAndADuplicateFocusesTheNumber) {
    AddEmployee("R1", "D1", "00001", "甲");
    AddEmployee("R2", "D1", "00002", "乙");
    Exec("UPDATE QX_EMPLOYEE_TABLE SET EMPLOYEE_ORDER_ID = EMPLOYEE_ID");
    Open();
    SelectNode(form->QXTreeView, "D1");
    QPointer<QWidget> closedNumber;
    InEditWindow([&](TEditEmployeeForm* w) {
        // Blanks alone count as no number. The name is typed second and holds the focus, so
        // finding it on the number afterwards shows that the refused save moved it.
        Type(w, w->QXDBEdit_EMPLOYEE_ID, "   ");
        Type(w, w->QXDBEdit_EMPLOYEE_NAME, "丙");
        KeyTo(w, Qt::Key_F8);
        EXPECT_EQ(w->focusWidget(), w->QXDBEdit_EMPLOYEE_ID);
        Type(w, w->QXDBEdit_EMPLOYEE_ID, "00003");
        Type(w, w->QXDBEdit_EMPLOYEE_NAME, " ");
        KeyTo(w, Qt::Key_F8);
        EXPECT_EQ(w->focusWidget(), w->QXDBEdit_EMPLOYEE_NAME);
        // The number of R1, so the save has to fail as a duplicate and leave the new row pending.
        Type(w, w->QXDBEdit_EMPLOYEE_ID, "00001");
        Type(w, w->QXDBEdit_EMPLOYEE_NAME, "丙");
        w->QXDBEdit_EMPLOYEE_NAME->setFocus();
        KeyTo(w, Qt::Key_F8);
        EXPECT_EQ(w->focusWidget(), w->QXDBEdit_EMPLOYEE_ID);
        EXPECT_EQ(w->DataSet->State(), db::DataSetState::Insert);
        // Closing is refused while the row is pending.
        w->close();
        EXPECT_TRUE(w->isVisible());
        KeyTo(w, Qt::Key_F9);
        closedNumber = w->QXDBEdit_EMPLOYEE_ID;
    });
    Run(&TEmployeeForm::button_addClick);
    // One prompt for each of three refused saves, then one for the refused close. The final close
    // by InEditWindow adds none, as no row is pending by then.
    EXPECT_EQ(rec->Texts(), QStringList({"必须输入员工编号", "必须输入员工姓名", "员工编号重复",
                                         "必须先按“保存”或“取消”按钮后才能关闭窗口"}));
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_EMPLOYEE_TABLE"), "2");
    // The duplicate check keeps a reference to the control it focuses. It has to be empty once the
    // edit window is gone, or the next duplicate would reach for a destroyed widget.
    EXPECT_TRUE(form->Query->CheckData()[0].FocusControl.isNull());
    // Editing the second employee into the first's number reports it
    // without reaching the window that has gone.
    form->Query->Last();
    InEditWindow([&](TEditEmployeeForm* w) {
        EXPECT_EQ(w->DataSet->State(), db::DataSetState::Edit);
        Type(w, w->QXDBEdit_EMPLOYEE_ID, "00001");
        KeyTo(w, Qt::Key_F8);
        EXPECT_EQ(w->DataSet->State(), db::DataSetState::Edit);
    });
    Run(&TEmployeeForm::button_editClick);
    EXPECT_EQ(rec->Texts().last(), "员工编号重复");
    // The refused edit was cancelled on closing, so R2 keeps its number in the table.
    EXPECT_EQ(Get("SELECT EMPLOYEE_ID FROM QX_EMPLOYEE_TABLE WHERE EMPLOYEE_RECORD_ID = 'R2'"), "00002");
}

TEST_F(EmployeeCommands, NavigationPromptsAtTheEndsAndTheBandFollowsTheRow) {
    AddEmployee("R1", "D21", "00001", "甲");
    AddEmployee("R2", "", "00002", "乙");
    Open();
    SelectNode(form->QXTreeView, "G001");
    // Goes to R2, the employee without a department, before the edit window opens.
    form->Query->Last();
    InEditWindow([&](TEditEmployeeForm* w) {
        // A row without a department shows the handed path on opening.
        EXPECT_EQ(w->Label_Dept->Caption(), "示例公司");
        w->button1_first->click();
        // R1 belongs to D21, and the band joins the names from D2 down to it, without the
        // company's name.
        EXPECT_EQ(w->Label_Dept->Caption(), "技术部开发组");
        w->button1_prior->click();
        // Already at the first row: the step prompts and the band stays as it was.
        EXPECT_EQ(w->Label_Dept->Caption(), "技术部开发组");
        w->button1_last->click();
        EXPECT_EQ(w->Label_Dept->Caption(), "");  // no fall-back while moving
        w->button1_next->click();
        // The band keeps its width even with an empty caption.
        EXPECT_EQ(w->Label_Dept->width(), 777);
    });
    Run(&TEmployeeForm::DBGrid1DblClick);
    EXPECT_TRUE(ran);
    // Only the single steps beyond either end prompt; the jumps to the first and last row do not.
    EXPECT_EQ(rec->Texts(), QStringList({"已到第一个纪录", "已到最后一个纪录"}));
}

TEST_F(EmployeeCommands, DatesAndPickListsOpenOnlyWhileEditing) {
    AddEmployee("R1", "D1", "00001", "甲");
    Exec("INSERT INTO QX_EMPLOYEE_TEXT_FIELD1_TABLE (EMPLOYEE_TEXT_FIELD1) VALUES ('男'), ('女')");
    Exec("UPDATE QX_EMPLOYEE_TABLE SET EMPLOYEE_TEXT_FIELD1 = '男', EMPLOYEE_ORDER_ID = '00001'");
    Open();
    InEditWindow([&](TEditEmployeeForm* w) {
        auto* date = static_cast<TQXDBComboEdit*>(w->FieldControl("QXDBComboEdit_EMPLOYEE_DATE_FIELD1"));
        auto* list = static_cast<TQXDBComboEdit*>(w->FieldControl("QXDBComboEdit_EMPLOYEE_TEXT_FIELD1"));
        // Browsing: Enter moves on, the buttons open nothing.
        list->setFocus();
        KeyTo(w, Qt::Key_Return);
        EXPECT_NE(w->focusWidget(), list);
        date->Button()->click();
        EXPECT_FALSE(w->PickTextFieldValue(1));
        // The edit window is still the active modal one, so the date button opened no picker on
        // top of it.
        EXPECT_EQ(QApplication::activeModalWidget(), w);
        // From here on the row is being edited, and the same controls open their pickers.
        KeyTo(w, Qt::Key_F6);
        date->setFocus();
        WhenModal([](QWidget* m) {
            auto* picker = qobject_cast<TDateForm*>(m);
            ASSERT_TRUE(picker);
            // With the date still empty the picker starts at 2026-11-02, the day the move test
            // also finds as the edit date.
            EXPECT_EQ(picker->Date(), QDate(2026, 11, 2));
            picker->button_close()->click();
        });
        KeyTo(w, Qt::Key_Return);
        // Closed without a choice: the focus stays, so the next Enter opens the picker again.
        // After a choice it moves on.
        EXPECT_EQ(w->focusWidget(), date);
        WhenModal([](QWidget* m) {
            auto* picker = qobject_cast<TDateForm*>(m);
            ASSERT_TRUE(picker);
            picker->SetDate(QDate(1990, 5, 1));
            picker->button_ok()->click();
        });
        KeyTo(w, Qt::Key_Return);
        EXPECT_EQ(w->DataSet->FieldByName("EMPLOYEE_DATE_FIELD1")->AsString(), "1990-05-01");
        EXPECT_NE(w->focusWidget(), date);
        // A filled date lets Enter move on.
        date->setFocus();
        KeyTo(w, Qt::Key_Return);
        EXPECT_NE(w->focusWidget(), date);
        // The pick list opens though the control holds a value.
        list->setFocus();
        // Differs from the date, where a filled control lets Enter pass: this column already holds
        // 男 and Enter still opens the list.
        WhenModal([](QWidget* m) {
            auto* e = qobject_cast<TSelectEditForm*>(m);
            ASSERT_TRUE(e);
            e->button_close->click();
        });
        KeyTo(w, Qt::Key_Return);
        EXPECT_EQ(w->focusWidget(), list);
        WhenModal([](QWidget* m) {
            auto* e = qobject_cast<TSelectEditForm*>(m);
            ASSERT_TRUE(e);
            // Moves the list's own query to 女, so that the confirming button takes that row.
            ASSERT_TRUE(e->Query->Locate({"EMPLOYEE_TEXT_FIELD1"}, {"女"}));
            e->button_Ok->click();
        });
        KeyTo(w, Qt::Key_Return);
        EXPECT_NE(w->focusWidget(), list);
        KeyTo(w, Qt::Key_F8);
    });
    Run(&TEmployeeForm::DBGrid1DblClick);
    EXPECT_TRUE(ran);
    // Read after the window has closed, so both choices really were saved.
    EXPECT_EQ(Get("SELECT EMPLOYEE_TEXT_FIELD1 || '|' || EMPLOYEE_DATE_FIELD1 FROM QX_EMPLOYEE_TABLE"), "女|1990-05-01");
}

TEST_F(EmployeeCommands, AChangedConfigurationRebuildsTheColumnsAtOnce) {
    // Set before the register is opened, so that it starts up with an administrator.
    RunContext.IsAdministrator = true;
    AddEmployee("R1", "D1", "00001", "甲");
    Open();
    // Closed without a slot used: nothing is rebuilt.
    WhenModal([](QWidget* w) { ASSERT_TRUE(qobject_cast<TSetEmployeeFieldForm*>(w)); });
    Run(&TEmployeeForm::Button_OtherClick);
    EXPECT_FALSE(ShownCaptions(form->DBGrid1).contains("工号"));
    WhenModal([this](QWidget* w) {
        auto* settings = qobject_cast<TSetEmployeeFieldForm*>(w);
        ASSERT_TRUE(settings);
        // Changes the caption directly in the table and then sets FieldsChanged by hand, in place
        // of using the settings window's controls. The flag tells the register to rebuild once the
        // window closes.
        Exec("UPDATE SYS_EMPLOYEE_FIELD_TABLE SET FIELD_DISPLAY_NAME = '工号' WHERE FIELD_NAME = 'EMPLOYEE_ID'");
        settings->FieldsChanged = true;
    });
    Run(&TEmployeeForm::Button_OtherClick);
    EXPECT_TRUE(ShownCaptions(form->DBGrid1).contains("工号"));
    // The rebuild has to refresh the caption kept in the shared run context as well as the grid.
    EXPECT_EQ(RunContext.EmployeeIdCaption, "工号");
    // Rebuilding the columns must leave the query open and on an employee, so the user can go on
    // working.
    EXPECT_TRUE(form->Query->Active());
    EXPECT_EQ(Field("EMPLOYEE_NAME"), "甲");
}
