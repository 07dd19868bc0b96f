/*
 * Drives the client and employee windows for documents and pictures through their real openers,
 * against a test database and files in temporary folders. Each test opens a list window with a
 * hand-over of owner id, heading parts and an editing flag, acts on it, then checks table rows,
 * stored files and recorded messages. The fixture fixes user, date and clock first, because record
 * ids are built from the time. The tests cover ids, order numbers, the texts of the four windows,
 * and what remains possible without the flag.
 */
#include "AttachmentTestSupport.h"

#include "clients/ClientServices.h"
#include "clients/EditClientFileFormUnit.h"
#include "clients/EditClientPictureFormUnit.h"
#include "clients/SelectClientFileFormUnit.h"
#include "clients/SelectClientPictureFormUnit.h"
#include "staff/EditEmployeeFileFormUnit.h"
#include "staff/EditEmployeePictureFormUnit.h"
#include "staff/SelectEmployeeFileFormUnit.h"
#include "staff/SelectEmployeePictureFormUnit.h"
#include "staff/StaffServices.h"

#include "framework/grid/QXNDBGridUnit.h"

#include "core/GeneratedValues.h"
#include "core/QXQueryUnit.h"

#include <QLabel>
#include <QTemporaryDir>

namespace {

// RunContext and the clock are global, so SetUp gives them known values before each test and
// TearDown takes back the clock and the folder.
class AttachmentMembers : public ::testing::Test {
protected:
    void SetUp() override {
        RunContext.UserId = "01";
        RunContext.UserName = "张三";
        RunContext.Today = "2026-03-04";
        // Viewing copies go to a temporary folder of this test, not the system's.
        RunContext.TempFolder = temp.path();
        // The clock stands still, so everything a test adds falls in the same second, on the same
        // day as RunContext.Today.
        SetClock([] { return QDateTime(QDate(2026, 3, 4), QTime(10, 11, 12)); });
        // Stamps issued under an earlier test's clock would push these on.
        GeneratedValues::LastIssuedStamp() = QDateTime();
    }
    // Runs before the members are destroyed, so TempFolder stops naming the temporary folder
    // before that folder is removed.
    void TearDown() override {
        SetClock(nullptr);
        RunContext.TempFolder.clear();
    }

    void WithList(TListOpener open, const TAttachmentHandOver& h,
                  const std::function<void(TSelectAttachmentForm*)>& step) {
        WithAttachmentList(open, h, step);
    }
    // Adds one document through the member's windows.
    void AddThrough(TListOpener open, const QString& owner, const QString& path, QString* editClass = nullptr) {
        // The flag is true, since adding needs it; the heading parts "x" and "y" are arbitrary.
        // The path goes in through files.paths, and editClass, when given, receives the class name
        // of the edit window that came up.
        AddAttachmentThrough(files.paths, open, {owner, {"x", "y"}, true}, path, editClass);
    }
    QString Source(const QString& name, const QByteArray& bytes) { return WriteSource(sources.path(), name, bytes); }
    QStringList Column(const QString& sql) { return FirstColumn(t.Name(), sql); }

    TestDatabase t;
    ScopedRecorder rec;
    ScriptedFiles files;
    RecordingOpener opener;
    QTemporaryDir sources;
    QTemporaryDir temp;
};

}  // namespace

// Both files have the same name and are added in the same frozen second, so only the leading
// letter of the id is certain to keep them apart in the shared DataFile folder.
TEST_F(AttachmentMembers, ClientAndEmployeeDocumentsOfOneSecondNeverMeet) {
    QString clientEdit, employeeEdit;
    AddThrough(&OpenClientFiles, "C1", Source("合同.doc", "client"), &clientEdit);
    AddThrough(&OpenEmployeeFiles, "E1", Source("合同.doc", "employee"), &employeeEdit);
    EXPECT_EQ(clientEdit, "TEditClientFileForm");
    EXPECT_EQ(employeeEdit, "TEditEmployeeFileForm");
    const QStringList a = Column("SELECT FILE_RECORD_ID FROM QX_CLIENT_MASTER_FILE_TABLE");
    const QStringList f = Column("SELECT FILE_RECORD_ID FROM QX_EMPLOYEE_MASTER_FILE_TABLE");
    ASSERT_EQ(a.size(), 1);
    ASSERT_EQ(f.size(), 1);
    // The digits are the frozen time as yyMMddhhmm: 2026-03-04 10:11 gives 2603041011. The check
    // stops at the minute and leaves the rest of the id open.
    EXPECT_TRUE(a[0].startsWith("A2603041011")) << a[0].toStdString();
    EXPECT_TRUE(f[0].startsWith("F2603041011")) << f[0].toStdString();
    const QString store = QDir(t.Root()).filePath("DataFile");
    // Each stored file is named by its record id. Reading both back shows that the second add did
    // not overwrite the first.
    EXPECT_EQ(ReadAll(QDir(store).filePath(a[0])), "client");
    EXPECT_EQ(ReadAll(QDir(store).filePath(f[0])), "employee");
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join("|").toStdString();
}

TEST_F(AttachmentMembers, EmployeePicturesAreNumberedPerEmployee) {
    // Another employee already has a picture at order 8. Numbering over the whole table would give
    // E1 9 and 10; counting per employee gives 1 and 2.
    ASSERT_TRUE(QXFun::ExecSql(t.Name(),
                               "INSERT INTO QX_EMPLOYEE_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, EMPLOYEE_RECORD_ID, "
                               "PICTURE_TITLE_NAME, PICTURE_ORDER) VALUES ('G1', 'E9', 'a.jpg', 8)"));
    AddThrough(&OpenEmployeePictures, "E1", Source("照片.JPG", "jpeg"));
    AddThrough(&OpenEmployeePictures, "E1", Source("照片2.bmp", "bmp"));
    EXPECT_EQ(Column("SELECT PICTURE_ORDER FROM QX_EMPLOYEE_MASTER_PICTURE_TABLE WHERE EMPLOYEE_RECORD_ID = 'E1' "
                     "ORDER BY 1"),
              QStringList({"1", "2"}));
}

// One row for each opener, all run through the same steps. The first three rows share a form key
// and the fourth has its own, so the layout table is what differs in every row.
TEST_F(AttachmentMembers, EachMemberCarriesItsOwnTexts) {
    struct Case {
        void (*open)(QWidget*, const TAttachmentHandOver&);
        const char* listClass;
        const char* caption;
        const char* header;
        const char* emptyEdit;
        const char* firstColumn;
        int orderLength;
        const char* layoutTable;
        const char* formKey;
    };
    const Case cases[] = {
        {&OpenClientFiles, "TSelectClientFileForm", "客户电子文档保存浏览窗口", "华东 张三", "没有客户电子文档资料",
         "FILE_ORDER", 5, "SYS_SELECT_CLIENT_FILE_TABLE", "SelectClientFileForm"},
        {&OpenClientPictures, "TSelectClientPictureForm", "客户图片保存浏览窗口", "华东 张三", "没有图片资料",
         "PICTURE_ORDER", 4, "SYS_SELECT_CLIENT_PICTURE_TABLE", "SelectClientFileForm"},
        {&OpenEmployeeFiles, "TSelectEmployeeFileForm", "员工电子文档保存浏览窗口", "华东 张三", "没有员工电子文档资料",
         "FILE_TITLE_NAME", 4, "SYS_SELECT_EMPLOYEE_FILE_TABLE", "SelectClientFileForm"},
        {&OpenEmployeePictures, "TSelectEmployeePictureForm", "员工图片资料保存浏览窗口", "华东 张三",
         "没有员工图片资料", "PICTURE_ORDER", 4, "SYS_SELECT_EMPLOYEE_PICTURE_TABLE", "SelectEmployeePictureForm"},
    };
    for (const Case& c : cases) {
        WithList(c.open, {"O1", {"华东", "张三"}, true}, [&](TSelectAttachmentForm* l) {
            // The step receives a pointer to the base class; the meta object gives the class that
            // was really created.
            EXPECT_EQ(l->metaObject()->className(), QString(c.listClass));
            EXPECT_EQ(l->windowTitle(), c.caption);
            // The two heading parts of the hand-over appear joined by a space.
            EXPECT_EQ(l->Label_Header->text(), c.header);
            EXPECT_EQ(l->Profile().Columns.first().FieldName, c.firstColumn);
            EXPECT_EQ(l->Profile().OrderLength, c.orderLength);
            EXPECT_EQ(l->DBGrid->LayoutTable, c.layoutTable);
            EXPECT_EQ(l->DBGrid->FormName, c.formKey);
            // O1 owns no rows, so F6 meets an empty list and must give the member's own message.
            // Clearing first keeps anything recorded during opening out of the comparison.
            rec->Clear();
            KeyTo(l, Qt::Key_F6);
            EXPECT_EQ(rec->Texts(), QStringList{c.emptyEdit}) << c.listClass;
        });
    }
}

TEST_F(AttachmentMembers, WithoutTheFlagTheEditWindowOnlyViewsAndExports) {
    // The stored file and its row are written directly, under the same id F1, because this test
    // has no editing right to add them through a window.
    const QString store = QDir(t.Root()).filePath("DataFile");
    QDir().mkpath(store);
    WriteBytes(QDir(store).filePath("F1"), "doc");
    ASSERT_TRUE(QXFun::ExecSql(t.Name(),
                               "INSERT INTO QX_EMPLOYEE_MASTER_FILE_TABLE (FILE_RECORD_ID, EMPLOYEE_RECORD_ID, "
                               "FILE_TITLE_NAME, FILE_ORDER) VALUES ('F1', 'E1', 'a.txt', 1)"));
    // The export target already exists and is empty, so finding "doc" in it later proves that the
    // export wrote there.
    const QString target = Source("out.txt", "");
    files.paths = {target};
    WithList(&OpenEmployeeFiles, {"E1", {"部门", "李四"}, false}, [&](TSelectAttachmentForm* l) {
        EXPECT_FALSE(l->button_add->isEnabled());
        // Owned here although the list is its parent: it is deleted when the step ends, while the
        // list still lives, and Qt then drops it from the parent's children.
        auto edit = std::unique_ptr<TEditEmployeeFileForm>(TForm::Create<TEditEmployeeFileForm>(l));
        // The edit window shares the list's query and takes over its rights, so the false flag
        // reaches it through the list.
        edit->DataSet = l->Query;
        edit->Rights = l->Rights;
        edit->show();
        for (QPushButton* b : {edit->Button_add, edit->button_edit, edit->button_delete})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_EQ(edit->QXDBEdit_ORDER->text(), "1");
        // A disabled button ignores clicks, so the handlers are called directly: they must refuse
        // by themselves, by throwing EAbort.
        EXPECT_THROW(edit->button_editClick(), EAbort);
        EXPECT_THROW(edit->button_deleteClick(), EAbort);
        // Alt+Down outside editing exports; the error text is the edit window's.
        AnswerChoice(1);
        QTest::keyClick(edit->QXDBComboEdit1, Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(ReadAll(target), "doc");
        edit->hide();
    });
    // The export message is the only text recorded, so both refusals were silent, and the row
    // below is still there.
    EXPECT_EQ(rec->Texts(), QStringList{"电子文档成功导出到：" + target});
    EXPECT_EQ(Column("SELECT FILE_RECORD_ID FROM QX_EMPLOYEE_MASTER_FILE_TABLE"), QStringList{"F1"});
}
