// The designer's two filing dialogs: the title dialog's checks and keys,
// and the template list's rows, title edits, picks and deletes, which take
// the template with its row or leave both.
#include "ReportFixture.h"
#include "TemplatePrintFixture.h"
#include "WindowTestSupport.h"

#include "reports/store/SavePrintTableEditFormUnit.h"
#include "reports/store/SavePrintTableFormUnit.h"
#include "reports/store/TemplateStoreUnit.h"

#include "core/QXFun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

namespace {

// Each test works on a fresh list form over the fixture's database and output folder. AddStored
// keeps every template twice, as a table row and as a file, so a test can open the list in either
// mode and also check that the other copy was left alone.
class FilingTest : public TemplatePrintTest {
protected:
    FilingTest() { folder = out.path(); }

    // A failed assertion returns from this helper only, so the test itself runs on; the statement
    // is put in the failure text to show which one broke. The same holds for AddStored.
    void Exec(const QString& sql) {
        QSqlQuery q(t.Db().Connection());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }
    QString Value(const QString& sql, const QVariantList& binds = {}) { return QXFun::GetString(t.Name(), sql, binds); }
    // A row of the window "SaleForm" with its template in the table and in
    // the folder.
    void AddStored(const QString& id, const QString& name, const QString& type = "M") {
        QSqlQuery q(t.Db().Connection());
        q.prepare("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_ID, PRINT_INDEX, PRINT_NAME, PRINT_TYPE) VALUES (?, ?, ?, ?)");
        q.addBindValue(id);
        q.addBindValue("SaleForm");
        q.addBindValue(name);
        q.addBindValue(type);
        ASSERT_TRUE(q.exec());
        q.prepare("INSERT INTO SYS_PRINT_ROOM_AWAKE_TABLE (PRINT_ID, PRINT_TABLE) VALUES (?, ?)");
        q.addBindValue(id);
        q.addBindValue(QByteArray("stream"));
        ASSERT_TRUE(q.exec());
        // The file is named by the bare id without an extension, the same path that
        // TemplateStore::FilePath builds.
        QFile f(QDir(folder).filePath(id));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("stream");
    }
    // The mode lies in which of TemplateFolder and TemplateTable is filled; the other stays empty.
    // A second call destroys the form of the first, so a pointer returned earlier must not be used
    // after it.
    TSavePrintTableEditForm* List(bool inTable) {
        list.reset(TForm::Create<TSavePrintTableEditForm>());
        list->PrintIndex = "SaleForm";
        list->PrintType = "M";
        list->TemplateFolder = inTable ? QString() : folder;
        list->TemplateTable = inTable ? "SYS_PRINT_ROOM_AWAKE_TABLE" : QString();
        list->DatabaseName = t.Name();
        // The properties have to be set before this, because the rows are chosen by them when the
        // form is shown.
        list->show();
        return list.get();
    }
    // The title row and the template row of `id`.
    int Rows(const QString& id) {
        // For one stored id the sum is 2 when nothing went and 0 when both rows went. A 1 does not
        // tell which row is left, which is why TitleRows counts the title alone.
        return Value("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = ?", {id}).toInt() +
               Value("SELECT COUNT(*) FROM SYS_PRINT_ROOM_AWAKE_TABLE WHERE PRINT_ID = ?", {id}).toInt();
    }
    int TitleRows(const QString& id) {
        return Value("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = ?", {id}).toInt();
    }

    QString folder;
    std::unique_ptr<TSavePrintTableEditForm> list;
};

}  // namespace

TEST_F(FilingTest, TheTitleDialogWantsATitleOfAtMostFiftyCharacters) {
    std::unique_ptr<TSavePrintTableForm> d(TForm::Create<TSavePrintTableForm>());
    EXPECT_EQ(d->windowTitle(), "报表模板标题录入编辑选择窗口");
    EXPECT_EQ(d->size(), QSize(373, 176));
    const int result = RunModal(d.get(), [&] {
        EXPECT_EQ(QApplication::focusWidget(), d->Edit1);
        QTest::keyClicks(d->Edit1, "   ");
        // The focus is moved away first, so that finding it in Edit1 afterwards proves that the
        // refusal put it back.
        d->Button_ok->setFocus();
        KeyTo(d.get(), Qt::Key_F3);
        EXPECT_EQ(messages->Texts(), QStringList{"必须输入报表模板标题"});
        EXPECT_EQ(QApplication::focusWidget(), d->Edit1);
        EXPECT_TRUE(d->isVisible());
        d->Edit1->clear();
        // One character over the limit is cut, not refused: 51 go in, Title gives 50, and the
        // message count below stays at the one from the blank title.
        d->Edit1->insert(QString(51, QChar(u'表')));
        EXPECT_EQ(d->Title(), QString(50, QChar(u'表')));
        KeyTo(d.get(), Qt::Key_F3);
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(messages->entries.size(), 1);

    EXPECT_EQ(RunModal(d.get(), [&] { KeyTo(d.get(), Qt::Key_F12); }), mrCancel);
}

TEST_F(FilingTest, TheListShowsTheWindowsTemplatesOfItsTypeAndRenamesThem) {
    AddStored("BX260101000001", "一");
    AddStored("BX260101000002", "二");
    // The third row differs only in its type, so a count of 2 shows that the list filters by
    // PrintType.
    AddStored("BX260101000003", "明细", "MD");
    List(true);
    EXPECT_EQ(list->windowTitle(), "报表模板资料录入编辑窗口");
    EXPECT_EQ(list->Query->RecordCount(), 2);
    EXPECT_EQ(list->PrintId(), "BX260101000001");
    EXPECT_EQ(list->Edit1->text(), "一");
    EXPECT_TRUE(list->Edit1->isReadOnly());

    list->button_edit->click();
    EXPECT_FALSE(list->button_Ok->isEnabled());
    EXPECT_FALSE(list->Edit1->isReadOnly());
    // Closing while the row is edited is refused.
    EXPECT_FALSE(list->close());
    EXPECT_EQ(messages->Texts(), QStringList{"必须保存或取消新增、修改的数据"});
    // A blank title is not saved.
    list->Edit1->setText(" ");
    list->button_save->click();
    EXPECT_TRUE(list->Query->Editing());
    EXPECT_EQ(messages->Texts().last(), "必须输入报表模板标题");
    list->Edit1->setText("第一张");
    list->button_save->click();
    EXPECT_FALSE(list->Query->Editing());
    EXPECT_TRUE(list->button_Ok->isEnabled());
    EXPECT_EQ(Value("SELECT PRINT_NAME FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = 'BX260101000001'"), "第一张");
    // The neighbouring row must keep its title, which an update without the id in its condition
    // would overwrite.
    EXPECT_EQ(Value("SELECT PRINT_NAME FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = 'BX260101000002'"), "二");
    // AddStored does not fill EDIT_DATE, so this looks for the stamp of the save.
    EXPECT_FALSE(Value("SELECT EDIT_DATE FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = 'BX260101000001'").isEmpty());

    // Cancel puts the title back.
    list->button_edit->click();
    list->Edit1->setText("不要");
    list->button_cancel->click();
    // Cancel returns to the last saved title, not to the "一" that the form first loaded.
    EXPECT_EQ(list->Edit1->text(), "第一张");
    EXPECT_TRUE(list->close());
}

TEST_F(FilingTest, OkPicksTheCurrentRowAndWantsOne) {
    AddStored("BX260101000001", "一");
    AddStored("BX260101000002", "二");
    // List has already shown the form modeless; it is hidden so that RunModal can open it modally.
    List(true)->hide();
    const int picked = RunModal(list.get(), [&] {
        // The pick follows the query's cursor: one step from the first row gives the second id and
        // title.
        list->Query->Next();
        KeyTo(list.get(), Qt::Key_Return);
    });
    EXPECT_EQ(picked, mrOk);
    EXPECT_EQ(list->PrintId(), "BX260101000002");
    EXPECT_EQ(list->PrintName(), "二");

    // A type with no rows: OK says why and stays.
    List(true)->hide();
    // Both stored rows have type M, so the next showing finds none for MD.
    list->PrintType = "MD";
    const int none = RunModal(list.get(), [&] {
        list->button_Ok->click();
        EXPECT_TRUE(list->isVisible());
        list->button_close->click();
    });
    EXPECT_EQ(none, mrCancel);
    EXPECT_EQ(messages->Texts(), QStringList{"必须选择一个记录"});
    EXPECT_TRUE(list->PrintId().isEmpty());
}

TEST_F(FilingTest, ADeleteTakesTheTemplateWithItsRowOrLeavesBoth) {
    for (const bool inTable : {true, false}) {
        // Each pass needs its own id, because the table pass leaves its file behind and the folder
        // pass leaves its template row.
        const QString id = inTable ? "BX260101000001" : "BX260101000002";
        const QString file = QDir(folder).filePath(id);
        AddStored(id, "一");
        messages->Clear();

        // The title row cannot go: row and template stay.
        Exec("CREATE TRIGGER KEEP_TITLE BEFORE DELETE ON SYS_PRINT_NAME_TABLE BEGIN SELECT RAISE(ABORT, 'locked'); END");
        List(inTable);
        messages->answers = {true};
        list->button_delete->click();
        EXPECT_EQ(Rows(id), 2) << inTable;
        EXPECT_TRUE(QFileInfo::exists(file)) << inTable;
        EXPECT_EQ(list->Query->RecordCount(), 1) << inTable;
        // Two entries: the question, answered Yes, and the report of the failure.
        EXPECT_EQ(messages->entries.size(), 2) << messages->Texts().join('|').toStdString();
        // The trigger has to go before the last step, whose delete must succeed.
        Exec("DROP TRIGGER KEEP_TITLE");

        // Answered No: nothing goes.
        messages->answers = {false};
        list->button_delete->click();
        EXPECT_EQ(Rows(id), 2) << inTable;

        // Deleted: both rows, and the file once the delete is committed;
        // in table mode the folder's file is none of its business.
        messages->answers = {true};
        list->button_delete->click();
        EXPECT_EQ(TitleRows(id), 0) << inTable;
        // In folder mode the table's row, in table mode the folder's file are
        // none of the list's business.
        EXPECT_EQ(Rows(id), inTable ? 0 : 1) << inTable;
        EXPECT_EQ(QFileInfo::exists(file), inTable) << inTable;
        EXPECT_EQ(list->Query->RecordCount(), 0) << inTable;
    }
}

TEST_F(FilingTest, ATemplateRowThatCannotGoKeepsTheTitleRow) {
    AddStored("BX260101000001", "一");
    // The failure now sits on the template's side, so a title row deleted first would have to come
    // back.
    Exec("CREATE TRIGGER KEEP_STREAM BEFORE DELETE ON SYS_PRINT_ROOM_AWAKE_TABLE BEGIN SELECT RAISE(ABORT, 'locked'); "
         "END");
    List(true);
    messages->answers = {true};
    list->button_delete->click();
    EXPECT_EQ(messages->Texts(), (QStringList{"请确认是否删除 ?", "报表模板删除过程发生错误"}));
    EXPECT_EQ(Rows("BX260101000001"), 2);
    EXPECT_EQ(list->Query->RecordCount(), 1);
}

TEST(TemplateStore, IdsNameFilesInTheFolderOnlyAndTablesAreChecked) {
    struct Case {
        const char* id;
        bool names;
    };
    // An empty path is how FilePath refuses an id. Refused are the empty id, the two directory
    // names, and ids with a slash or a backslash, which would lead out of the folder or below it.
    const Case cases[] = {{"BX260101000001", true}, {"", false},      {".", false},
                          {"..", false},            {"a/b", false},   {"..\\x", false}};
    for (const Case& c : cases)
        EXPECT_EQ(TemplateStore::FilePath("/data/t", c.id).isEmpty(), !c.names) << c.id;
    EXPECT_EQ(TemplateStore::FilePath("/data/t", "BX1"), "/data/t/BX1");

    TestDatabase t;
    EXPECT_TRUE(TemplateStore::IsTemplateTable(t.Name(), "SYS_PRINT_ROOM_AWAKE_TABLE"));
    // The case of the table name does not matter.
    EXPECT_TRUE(TemplateStore::IsTemplateTable(t.Name(), "sys_print_room_awake_table"));
    // Existing is not enough, since SYS_PRINT_NAME_TABLE is a real table without templates. The
    // name must also stand alone: a schema prefix or further SQL after it is refused, because a
    // table name goes into a statement as text and cannot be bound.
    for (const char* table : {"SYS_PRINT_NAME_TABLE", "NO_SUCH_TABLE", "SYS_PRINT_ROOM_AWAKE_TABLE; DROP TABLE X", "",
                              "main.SYS_PRINT_ROOM_AWAKE_TABLE"})
        EXPECT_FALSE(TemplateStore::IsTemplateTable(t.Name(), table)) << table;
}
