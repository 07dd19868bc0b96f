// The template designer on a temporary folder and database: where Save
// files a template, the first filing into the database, opening stored and
// chosen templates, the closing question, the field buttons, the fit of the
// page, and preview and print through its own run-time.
#include "ReportFixture.h"
#include "TemplatePrintFixture.h"
#include "WindowTestSupport.h"

#include "reports/designer/NewDialog.h"
#include "reports/preview/PreviewFormUnit.h"
#include "reports/template/ReportControl.h"
#include "reports/template/ReportSheetRules.h"
#include "reports/store/SavePrintTableEditFormUnit.h"
#include "reports/store/SavePrintTableFormUnit.h"
#include "reports/store/TemplateStoreUnit.h"
#include "reports/designer/creport.h"

#include "core/QXFun.h"
#include "core/RunContext.h"
#include "framework/folders/DesktopServicesUnit.h"
#include "framework/search/SelectItemQueryFormUnit.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

// Expected prompt when a stored template has an id but neither a folder nor a table to go to. The
// comparison is exact, so a change of even one punctuation mark in the designer's text fails the
// test.
const QString kNoPlace = "没有保存模板文件的路经或数据表,不能保存报表模板文件";
const QString kCloseQuestion = "保存报表按“是”，不保存报表按“否”，取消本次操作按“取消”";

// Plays the user for the designer: file choices come from a queue, dialogs are answered by
// handlers set up in advance, and prompts are read back from the recorded messages. The drawing
// and selecting helpers work on `form`, so a test calls Designer() before them.
class DesignerTest : public TemplatePrintTest {
protected:
    DesignerTest() {
        // With no path from the command line, each designer starts empty whatever arguments the
        // test program was given. A test that wants a file opened at creation replaces this source
        // before it calls Designer().
        SetCommandLineTemplateSource([] { return QString(); });
        // Each request is recorded in `chosen` and answered with the next path from `files`. An
        // empty queue answers with an empty path, which is how a test plays a cancelled file
        // dialog.
        m_previousChooser = SetFileChooser([this](const TFileChoice& c) {
            chosen << c;
            return files.isEmpty() ? QString() : files.takeFirst();
        });
        folder = out.filePath("templates");
        QDir().mkpath(folder);
    }
    ~DesignerTest() override {
        // The window goes first, while the chooser that captures this fixture is still installed.
        // After that the global hooks are put back, the clock included, so that no later test runs
        // with this one's settings.
        form.reset();
        SetFileChooser(std::move(m_previousChooser));
        SetCommandLineTemplateSource({});
        SetClock({});
    }

    // A designer as the chooser makes one for the window "SaleForm".
    TCreportForm* Designer() {
        // The new designer is built before the former one is destroyed. Pointers and references
        // into the former window, such as one to its ReportControl1, are dangling after this call.
        form = NewDesigner();
        return form.get();
    }
    // Leaves `form` alone, so a test can hold a second designer beside it as another seat on the
    // same database and folder.
    std::unique_ptr<TCreportForm> NewDesigner() {
        std::unique_ptr<TCreportForm> d(TForm::Create<TCreportForm>());
        d->PrintIndex = "SaleForm";
        d->PrintType = "M";
        d->PrintFields = SalesFields();
        d->MasterDataSet = "D,SaleForm.Query";
        // Knows only the name that stands after the comma in MasterDataSet and gives null for
        // other names. The data set belongs to the fixture and is handed out by address, so it has
        // to outlive the designer.
        d->SetDataSetResolver([this](const QString& name) { return name == "SaleForm.Query" ? &sales : nullptr; });
        return d;
    }
    // A template of three columns and two lines, changed since the last save.
    void Draw() {
        // Drawing on the control directly bypasses the designer's commands and leaves Saved as it
        // was. The flag is therefore cleared by hand to make the window count as changed.
        form->ReportControl1->NewTable(3, 2);
        form->Saved = false;
    }
    QString Value(const QString& sql, const QVariantList& binds = {}) { return QXFun::GetString(t.Name(), sql, binds); }
    void Exec(const QString& sql) {
        QSqlQuery q(t.Db().Connection());
        // A failed ASSERT leaves only this helper, not the test that called it: the failure is
        // recorded and the caller runs on. The same holds for the other helpers here that assert.
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }
    // Writes the title row in both modes and puts the stream either into the template table or
    // into a file in `folder`. The index "SaleForm" and the type M match what NewDesigner sets.
    // The stream may be any bytes, which lets tests store a damaged template.
    void AddStored(const QString& id, const QString& name, const QByteArray& stream, bool inTable) {
        QSqlQuery q(t.Db().Connection());
        q.prepare("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_ID, PRINT_INDEX, PRINT_NAME, PRINT_TYPE) VALUES (?, ?, ?, 'M')");
        q.addBindValue(id);
        q.addBindValue("SaleForm");
        q.addBindValue(name);
        ASSERT_TRUE(q.exec());
        if (inTable) {
            q.prepare("INSERT INTO SYS_PRINT_ROOM_AWAKE_TABLE (PRINT_ID, PRINT_TABLE) VALUES (?, ?)");
            q.addBindValue(id);
            q.addBindValue(stream);
            ASSERT_TRUE(q.exec());
        } else {
            // The file is named by the bare id without an extension, the same name under which the
            // designer is expected to save and find it.
            QFile f(QDir(folder).filePath(id));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(stream);
        }
    }
    // Commands such as AddLineClick change nothing without a selection, so tests call this before
    // inserting a line.
    void SelectFirstCell() {
        TReportControl& c = *form->ReportControl1;
        ASSERT_TRUE(c.AddToSelection(c.Line(0)->Cell(0)));
    }
    // A new template drawn in a designer filing into `templateFolder` or
    // `templateTable` and saved into the database under `title`.
    void FileIntoDatabase(const QString& templateFolder, const QString& templateTable, const QString& title) {
        Designer();
        form->TemplateFolder = templateFolder;
        form->TemplateTable = templateTable;
        Draw();
        Choose(1);
        EnterTitle(title);
        form->FileSaveClick();
    }
    // Options count from one and the radio group from zero, so Choose(1) clicks index 0. In both
    // the save and the open dialog, 1 stands for the database and 2 for a file.
    static void Choose(int option) {
        WhenModal<TSelectItemQueryForm>([option](TSelectItemQueryForm* c) {
            c->RadioGroup->setItemIndex(option - 1);
            c->Button_ok->click();
        });
    }
    static void EnterTitle(const QString& title) {
        WhenModal<TSavePrintTableForm>([title](TSavePrintTableForm* d) {
            d->Edit1->setText(title);
            d->Button_ok->click();
        });
    }

    std::unique_ptr<TCreportForm> form;
    QString folder;
    // Paths the chooser will hand out, taken from the front. A path left over would answer the
    // next file dialog in the same test.
    QStringList files;
    QList<TFileChoice> chosen;

private:
    TFileChooser m_previousChooser;
};

}  // namespace

// ---- filing ----------------------------------------------------------------------

TEST_F(DesignerTest, SaveFilesTheTemplateWhereItBelongs) {
    // One row for each route Save can take. `result` is the expected return value and also the
    // expected state of Saved afterwards. An empty `prompt` means that no message may appear.
    struct SaveCase {
        const char* name;
        bool stored;
        const char* printId;
        bool inFolder, inTable;
        bool result;
        QString prompt;
    };
    // Each stored case with an id has its own, so a row or file left by an earlier case cannot
    // satisfy a later one. The "no id" case is given both places, which shows that the missing id
    // alone is enough for a refusal.
    const SaveCase cases[] = {
        {"a file", false, "", false, false, true, ""},
        {"the folder", true, "BX260101000001", true, false, true, ""},
        {"the table", true, "BX260101000002", false, true, true, ""},
        {"no id", true, "", true, true, false, "没有报表模板记录编号,报表模板不能保存"},
        {"neither", true, "BX260101000003", false, false, false, kNoPlace},
    };
    for (const SaveCase& c : cases) {
        messages->Clear();
        Designer();
        form->TemplateFolder = c.inFolder ? folder : QString();
        form->TemplateTable = c.inTable ? "SYS_PRINT_ROOM_AWAKE_TABLE" : QString();
        const QString file = out.filePath(QStringLiteral("%1.rep").arg(c.name));
        // Set for the stored cases too, so a template written to the file by mistake is noticed:
        // the file may exist only where `stored` is false.
        form->FileName = file;
        form->Stored = c.stored;
        form->PrintId = c.printId;
        Draw();
        EXPECT_EQ(form->Save(), c.result) << c.name;
        EXPECT_EQ(form->Saved, c.result) << c.name;
        EXPECT_EQ(messages->Texts(), c.prompt.isEmpty() ? QStringList() : QStringList{c.prompt}) << c.name;
        // The folder takes precedence, and the table counts only where no folder is given. A
        // refused save must leave nothing in either place.
        const bool intoFolder = c.result && c.stored && c.inFolder;
        const bool intoTable = c.result && c.stored && !c.inFolder && c.inTable;
        EXPECT_EQ(QFileInfo::exists(file), !c.stored) << c.name;
        // With an empty id the path would be that of the folder itself, which exists, so the check
        // would say nothing about a saved file.
        if (*c.printId) {
            EXPECT_EQ(QFileInfo::exists(QDir(folder).filePath(c.printId)), intoFolder) << c.name;
        }
        EXPECT_EQ(Value("SELECT COUNT(*) FROM SYS_PRINT_ROOM_AWAKE_TABLE WHERE PRINT_ID = ?", {c.printId}),
                  intoTable ? "1" : "0")
            << c.name;
    }
    // What the folder and the table hold is the template.
    TReportModel back;
    ASSERT_TRUE(back.LoadFromFile(QDir(folder).filePath("BX260101000001")));
    EXPECT_EQ(back.LineCount(), 2);
    // Save writes only the template's stream. Title rows come from filing into the database under
    // a title, which none of these cases does.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE"), "0");
}

TEST_F(DesignerTest, SavingAStoredTemplateOverwritesItsOwnRowOnly) {
    AddStored("BX260101000009", "销售单", SalesTemplate(), true);
    // The neighbouring row holds plain text instead of a template. It is never opened, only
    // compared at the end to show that the save was limited to one id.
    AddStored("BX260101000010", "别的", "other", true);
    Designer();
    form->TemplateTable = "SYS_PRINT_ROOM_AWAKE_TABLE";
    form->PrintId = "BX260101000009";
    // Loading is what ties the window to the row. Stored is not set here, and yet the later Save
    // goes to the table without asking where.
    ASSERT_TRUE(form->ReloadTemplate());
    form->AddLineClick();  // nothing selected: no change
    EXPECT_TRUE(form->Saved);
    SelectFirstCell();
    form->InsertLineClick();
    EXPECT_FALSE(form->Saved);
    ASSERT_TRUE(form->Save());
    EXPECT_TRUE(form->Saved);
    QBuffer b;
    b.setData(TemplateStore::ReadFromTable(t.Name(), "SYS_PRINT_ROOM_AWAKE_TABLE", "BX260101000009").value());
    b.open(QIODevice::ReadOnly);
    TReportModel back;
    ASSERT_TRUE(back.LoadFromStream(b, 0));
    // The sales template has five lines and the insert adds one, so six shows that the changed
    // template reached the row and not the one read before.
    EXPECT_EQ(back.LineCount(), 6);
    EXPECT_EQ(Value("SELECT PRINT_TABLE FROM SYS_PRINT_ROOM_AWAKE_TABLE WHERE PRINT_ID = 'BX260101000010'"), "other");
}

// Two seats change one template: the one saving second is refused and
// keeps its own, which it can still file under a title of its own; the
// other seat's save stays as it was.
TEST_F(DesignerTest, ASaveOverAnotherSeatsSaveIsRefusedAndKeepsTheWindowsTemplate) {
    const QString table = "SYS_PRINT_ROOM_AWAKE_TABLE";
    const QString outside = out.filePath("共用.rep");
    enum class Place { Folder, Table, File };
    int n = 0;
    // The same course of events runs for each place a template can be kept. The line counts tell
    // whose version is where: both seats start from five lines, the other seat adds one and this
    // window adds three.
    for (const Place place : {Place::Folder, Place::Table, Place::File}) {
        const char* what = place == Place::Folder ? "folder" : place == Place::Table ? "table" : "file";
        messages->Clear();
        // The number is padded to two digits, so the first round gives BX260101000001, of the same
        // length as the ids used elsewhere.
        const QString id = QStringLiteral("BX2601010000%1").arg(++n, 2, 10, QLatin1Char('0'));
        if (place == Place::File) {
            QFile f(outside);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(SalesTemplate());
        } else {
            AddStored(id, "销售单", SalesTemplate(), place == Place::Table);
        }
        const bool inTable = place == Place::Table;
        // The lines of the template stored under `printId`, or of the file
        // both seats opened.
        const auto storedLines = [&](const QString& printId) {
            QBuffer b;
            if (inTable) {
                b.setData(TemplateStore::ReadFromTable(t.Name(), table, printId).value_or(QByteArray()));
            } else {
                QFile f(printId.isEmpty() ? outside : QDir(folder).filePath(printId));
                if (f.open(QIODevice::ReadOnly)) b.setData(f.readAll());
            }
            b.open(QIODevice::ReadOnly);
            TReportModel back;
            return back.LoadFromStream(b, 0) ? back.LineCount() : -1;
        };
        const QString theirs = place == Place::File ? QString() : id;
        const auto open = [&](TCreportForm& d) {
            // The folder is set in the file round as well. The file itself does not need it, but
            // the later filing into the database needs somewhere to put its stream.
            d.TemplateFolder = inTable ? QString() : folder;
            d.TemplateTable = inTable ? table : QString();
            if (place == Place::File) return d.OpenTemplateFile(outside);
            d.PrintId = id;
            d.PrintName = "销售单";
            return d.ReloadTemplate();
        };
        // Each click inserts one line at the selected first cell. The selection is cleared
        // afterwards, so the next call starts from none.
        const auto insertLines = [](TCreportForm& d, int count) {
            TReportControl& c = *d.ReportControl1;
            ASSERT_TRUE(c.AddToSelection(c.Line(0)->Cell(0)));
            for (int i = 0; i < count; ++i) d.InsertLineClick();
            c.ClearSelection();
        };
        Designer();
        std::unique_ptr<TCreportForm> other = NewDesigner();
        // Both seats must have read the template before either saves. A seat that opened it after
        // the first save would hold the current state, and there would be nothing to refuse.
        ASSERT_TRUE(open(*form)) << what;
        ASSERT_TRUE(open(*other)) << what;

        // The other seat saves first.
        insertLines(*other, 1);
        ASSERT_TRUE(other->Save()) << what;
        insertLines(*form, 3);
        // The refused save must neither overwrite the stored six lines nor touch the window, which
        // keeps its eight lines and still counts as changed.
        EXPECT_FALSE(form->Save()) << what;
        EXPECT_EQ(messages->Texts(), QStringList{"数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据"})
            << what;
        EXPECT_EQ(storedLines(theirs), 6) << what;
        EXPECT_FALSE(form->Saved) << what;
        EXPECT_EQ(form->ReportControl1->LineCount(), 8) << what;
        // Its own save does not stand in the way of its next one.
        insertLines(*other, 1);
        EXPECT_TRUE(other->Save()) << what;
        EXPECT_EQ(storedLines(theirs), 7) << what;

        // Saved again, the refused window asks where to; into the database
        // it gets a row of its own.
        messages->Clear();
        Choose(1);
        EnterTitle("我的销售单");
        EXPECT_TRUE(form->Save()) << what;
        EXPECT_TRUE(messages->entries.isEmpty()) << what << " " << messages->Texts().join('|').toStdString();
        EXPECT_NE(form->PrintId, id) << what;
        // The eight lines are now under an id of their own while the shared template stays at
        // seven, so neither seat has lost its work.
        EXPECT_EQ(storedLines(form->PrintId), 8) << what;
        EXPECT_EQ(storedLines(theirs), 7) << what;
    }
}

// A seat that deleted the template meanwhile: a save does not bring it back.
TEST_F(DesignerTest, ASaveOverATemplateDeletedMeanwhileIsRefused) {
    const QString table = "SYS_PRINT_ROOM_AWAKE_TABLE";
    for (const bool inTable : {false, true}) {
        messages->Clear();
        const QString id = inTable ? "BX260101000002" : "BX260101000001";
        AddStored(id, "销售单", SalesTemplate(), inTable);
        Designer();
        form->TemplateFolder = inTable ? QString() : folder;
        form->TemplateTable = inTable ? table : QString();
        form->PrintId = id;
        ASSERT_TRUE(form->ReloadTemplate());
        // Removed behind the window's back, after it was loaded. Only the stream goes; the title
        // row stays, so the refusal has to come from the missing stream.
        if (inTable) Exec(QStringLiteral("DELETE FROM SYS_PRINT_ROOM_AWAKE_TABLE WHERE PRINT_ID = '%1'").arg(id));
        else ASSERT_TRUE(QFile::remove(QDir(folder).filePath(id)));
        SelectFirstCell();
        form->InsertLineClick();
        EXPECT_FALSE(form->Save()) << inTable;
        EXPECT_EQ(messages->Texts(),
                  QStringList{"数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据"})
            << inTable;
        // Both places are checked in both rounds, so a save that turned to the other place instead
        // of being refused would show as well.
        EXPECT_EQ(Value("SELECT COUNT(*) FROM SYS_PRINT_ROOM_AWAKE_TABLE WHERE PRINT_ID = ?", {id}), "0");
        EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(id)));
    }
}

TEST_F(DesignerTest, AFirstSaveIntoTheDatabaseFilesTitleRowAndTemplateUnderANewId) {
    // The id is built from the clock: 4 March 2026, 05:06:07 gives BX260304050607. Holding the
    // clock still makes the designer run into the id seeded below, and the second round also into
    // the one filed by the first.
    SetClock([] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); });
    // The second is taken already: the next one is used.
    AddStored("BX260304050607", "旧的", SalesTemplate(), false);
    for (const bool inTable : {false, true}) {
        messages->Clear();
        FileIntoDatabase(inTable ? QString() : folder, inTable ? "SYS_PRINT_ROOM_AWAKE_TABLE" : QString(),
                         inTable ? "表里的报表" : "客户报表");
        EXPECT_TRUE(messages->entries.isEmpty()) << messages->Texts().join('|').toStdString();
        EXPECT_TRUE(form->Saved);
        EXPECT_TRUE(form->Stored);
        EXPECT_TRUE(QRegularExpression("^BX\\d{12}$").match(form->PrintId).hasMatch()) << form->PrintId.toStdString();
        // This is a comparison of texts. It orders the ids by number because they all have the
        // same prefix and the same count of digits.
        EXPECT_GT(form->PrintId, QString("BX260304050607"));
        const QVariantList row = QXFun::GetRow(t.Name(),
                                               "SELECT PRINT_INDEX, PRINT_TYPE, PRINT_NAME FROM SYS_PRINT_NAME_TABLE "
                                               "WHERE PRINT_ID = ?",
                                               {form->PrintId})
                                     .toList();
        // The extra parentheses keep the commas inside the braces from being taken as separators
        // between the macro's arguments.
        EXPECT_EQ(row, (QVariantList{"SaleForm", "M", form->PrintName}));
        EXPECT_EQ(form->PrintName, inTable ? "表里的报表" : "客户报表");
        EXPECT_EQ(QFileInfo::exists(QDir(folder).filePath(form->PrintId)), !inTable);
        EXPECT_EQ(Value("SELECT COUNT(*) FROM SYS_PRINT_ROOM_AWAKE_TABLE WHERE PRINT_ID = ?", {form->PrintId}),
                  inTable ? "1" : "0");
    }

    // A cancelled title files nothing.
    messages->Clear();
    Designer();
    form->TemplateFolder = folder;
    Draw();
    Choose(1);
    WhenModal<TSavePrintTableForm>([](TSavePrintTableForm* d) { d->Button_close->click(); });
    form->FileSaveClick();
    EXPECT_EQ(messages->Texts(), QStringList{"报表模板没有保存到数据库里"});
    EXPECT_FALSE(form->Saved);
    // The seeded template and the two filed in the loop make three title rows, so the cancelled
    // filing added none.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE"), "3");
}

TEST_F(DesignerTest, SavingAnotherTemplateIntoTheDatabaseLeavesTheOneFiledEarlier) {
    const QString table = "SYS_PRINT_ROOM_AWAKE_TABLE";
    // The stream stored for `id` where the window files its templates.
    const auto storedStream = [&](bool inTable, const QString& id) {
        if (inTable) return TemplateStore::ReadFromTable(t.Name(), table, id).value_or(QByteArray());
        QFile f(QDir(folder).filePath(id));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QString outside = out.filePath("外面.rep");
    {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(SalesTemplate());
    }
    int n = 0;
    for (const bool inTable : {false, true})
        for (const bool fromList : {true, false}) {
            const QString what = QStringLiteral("%1, %2").arg(inTable ? "table" : "folder", fromList ? "list" : "file");
            messages->Clear();
            const QString first = QStringLiteral("甲%1").arg(++n);
            FileIntoDatabase(inTable ? QString() : folder, inTable ? table : QString(), first);
            const QString filed = form->PrintId;
            const QByteArray filedStream = storedStream(inTable, filed);
            ASSERT_FALSE(filedStream.isEmpty()) << what.toStdString();

            // Another template comes into the same window.
            if (fromList) {
                const QString other = QStringLiteral("BX2701010000%1").arg(n, 2, 10, QLatin1Char('0'));
                AddStored(other, "乙", SalesTemplate(), inTable);
                Choose(1);
                WhenModal<TSavePrintTableEditForm>([other](TSavePrintTableEditForm* d) {
                    // The dialog takes the row its query stands on, so the query is moved to the
                    // wanted id before OK is clicked.
                    d->Query->Locate({"PRINT_ID"}, {other});
                    d->button_Ok->click();
                });
            } else {
                files << outside;
                Choose(2);
            }
            form->FileOpenClick();
            // The template filed first has two lines and the one coming in has five. This shows
            // that the window really changed its content before the second filing is tried.
            ASSERT_EQ(form->ReportControl1->LineCount(), 5) << what.toStdString();
            SelectFirstCell();
            form->InsertLineClick();

            const QString second = QStringLiteral("丙%1").arg(n);
            Choose(1);
            EnterTitle(second);
            form->FileSaveClick();
            EXPECT_TRUE(form->Stored) << what.toStdString();
            // The window still knew the first template's id when the other one came in. Had it
            // kept that id, this filing would have overwritten the first template's title and
            // stream.
            EXPECT_NE(form->PrintId, filed) << what.toStdString();
            EXPECT_EQ(form->PrintName, second) << what.toStdString();
            // The template filed first keeps its title and its stream.
            EXPECT_EQ(Value("SELECT PRINT_NAME FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = ?", {filed}), first)
                << what.toStdString();
            // Compared byte for byte, so even a rewrite with the same number of lines would be
            // noticed.
            EXPECT_EQ(storedStream(inTable, filed), filedStream) << what.toStdString();
            EXPECT_EQ(Value("SELECT PRINT_NAME FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = ?", {form->PrintId}), second)
                << what.toStdString();
            TReportModel back;
            QBuffer b;
            b.setData(storedStream(inTable, form->PrintId));
            b.open(QIODevice::ReadOnly);
            ASSERT_TRUE(back.LoadFromStream(b, 0)) << what.toStdString();
            EXPECT_EQ(back.LineCount(), 6) << what.toStdString();

            // Filed again while the window still holds it: the same row.
            const QString copy = form->PrintId;
            // FileSaveClick asks for place and title again even though the window is already tied
            // to a row. Only the title changes; the id must stay, or each filing would leave
            // another copy.
            Choose(1);
            EnterTitle(second + "改");
            form->FileSaveClick();
            EXPECT_EQ(form->PrintId, copy) << what.toStdString();
            EXPECT_EQ(Value("SELECT PRINT_NAME FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = ?", {copy}), second + "改")
                << what.toStdString();
        }
}

TEST_F(DesignerTest, AFailingFilingLeavesNoRowWithoutItsTemplate) {
    // Table mode: the template row fails, so the title row goes as well.
    Exec("CREATE TRIGGER NO_STREAM BEFORE INSERT ON SYS_PRINT_ROOM_AWAKE_TABLE BEGIN SELECT RAISE(ABORT, 'full'); END");
    FileIntoDatabase(QString(), "SYS_PRINT_ROOM_AWAKE_TABLE", "报表");
    EXPECT_EQ(messages->Texts(), QStringList{"报表模板保存过程发生错误"});
    EXPECT_FALSE(form->Saved);
    EXPECT_FALSE(form->Stored);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE"), "0");

    // Folder mode: the title row fails after the file was written; the new
    // file goes again.
    messages->Clear();
    // A file is not covered by a database rollback. When the title row fails, the designer has to
    // delete the file it has just written, which the empty folder below confirms.
    Exec("CREATE TRIGGER NO_TITLE BEFORE INSERT ON SYS_PRINT_NAME_TABLE BEGIN SELECT RAISE(ABORT, 'full'); END");
    FileIntoDatabase(folder, QString(), "报表");
    // The query's own prompt, then the designer's.
    EXPECT_EQ(messages->Texts(), (QStringList{"数据保存过程发生错误", "报表模板标题保存过程发生错误"}));
    EXPECT_FALSE(form->Saved);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());

    // A folder that cannot be written: nothing filed, the window not saved.
    Exec("DROP TRIGGER NO_TITLE");
    messages->Clear();
    FileIntoDatabase(out.filePath("no/such/folder"), QString(), "报表");
    EXPECT_EQ(messages->Texts(), QStringList{"报表模板保存过程发生错误"});
    EXPECT_FALSE(form->Saved);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE"), "0");
}

TEST_F(DesignerTest, SaveAsAFileTiesTheWindowToThatFile) {
    Designer();
    Draw();
    const QString file = out.filePath("客户.rep");
    files << file;
    Choose(2);
    form->FileSaveClick();
    // Stops the test here if the chooser was not asked exactly once, since reading the first entry
    // of an empty list would crash.
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0].Kind, TFileChoiceKind::Save);
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(form->Saved);
    EXPECT_FALSE(form->Stored);
    EXPECT_EQ(form->FileName, file);
    EXPECT_EQ(form->windowTitle(), QDir::toNativeSeparators(file));
    EXPECT_EQ(form->ZoomPercent, 100);

    // A cancelled "save as" saves nothing and says so with its result.
    form->InsertLineClick();
    // Without a file name Save has to ask where to put the template. The only queued path was used
    // up by the first save, so the chooser now answers with an empty one, as a cancelled dialog
    // does.
    form->FileName.clear();
    Choose(2);
    EXPECT_FALSE(form->Save());
    EXPECT_FALSE(form->Saved);
}

// ---- opening ----------------------------------------------------------------------

TEST_F(DesignerTest, OpeningAMissingOrDamagedTemplateChangesNothing) {
    // Both bad templates have proper title rows and readable bytes. They fail only when the
    // content is parsed, unlike the missing ids in the first two cases.
    AddStored("BX260101000001", "坏的", "no template", true);
    AddStored("BX260101000002", "坏的", "no template", false);
    struct OpenCase {
        const char* name;
        bool inFolder;
        const char* printId;
        QString prompt;
    };
    const OpenCase cases[] = {
        {"no file", true, "BX269999999999", "报表模版文件:" + QDir::toNativeSeparators(QDir(folder).filePath(
                                                                   "BX269999999999")) + "\r\n没有找到报表模版文件"},
        {"no row", false, "BX269999999999", "数据库里没有找到报表模版文件"},
        {"a damaged row", false, "BX260101000001", "格式不正确"},
        {"a damaged file", true, "BX260101000002", "格式不正确"},
    };
    for (const OpenCase& c : cases) {
        messages->Clear();
        Designer();
        form->TemplateFolder = c.inFolder ? folder : QString();
        form->TemplateTable = c.inFolder ? QString() : "SYS_PRINT_ROOM_AWAKE_TABLE";
        // The two drawn lines are the content at risk: a load that cleared the window before it
        // had checked the new template would leave another count.
        Draw();
        form->PrintId = c.printId;
        EXPECT_FALSE(form->ReloadTemplate()) << c.name;
        // Asking for the first text by value gives an empty string when there was no message, so
        // the comparison fails cleanly instead of reading past the end of the list.
        EXPECT_EQ(messages->Texts().value(0), c.prompt) << c.name << " " << messages->Texts().join('|').toStdString();
        EXPECT_EQ(form->ReportControl1->LineCount(), 2) << c.name;
        EXPECT_FALSE(form->Saved) << c.name;
        EXPECT_FALSE(form->Stored) << c.name;
    }
}

TEST_F(DesignerTest, AStoredTemplateThatCannotBeReadLeavesTheWindowOnItsOwn) {
    AddStored("BX260101000001", "甲", SalesTemplate(), false);
    // The second one's row names a folder entry that opens as no file.
    QSqlQuery q(t.Db().Connection());
    // The row is inserted directly because AddStored would also create a readable file under the
    // id.
    ASSERT_TRUE(q.exec("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_ID, PRINT_INDEX, PRINT_NAME, PRINT_TYPE) "
                       "VALUES ('BX260101000002', 'SaleForm', '乙', 'M')"));
    // A directory with the id as its name exists but cannot be opened as a file. That leads past
    // the "not found" answer to a failure of the read itself.
    ASSERT_TRUE(QDir(folder).mkdir("BX260101000002"));
    Designer();
    form->TemplateFolder = folder;
    form->PrintId = "BX260101000001";
    form->PrintName = "甲";
    ASSERT_TRUE(form->ReloadTemplate());

    Choose(1);
    WhenModal<TSavePrintTableEditForm>([](TSavePrintTableEditForm* d) {
        d->Query->Locate({"PRINT_ID"}, {"BX260101000002"});
        d->button_Ok->click();
    });
    // The failure arrives as an exception after the row was chosen in the dialog. The id and title
    // must still be those of the first template, or the next Save would go to the wrong one.
    EXPECT_THROW(form->FileOpenClick(), Exception);
    EXPECT_EQ(form->PrintId, "BX260101000001");
    EXPECT_EQ(form->PrintName, "甲");

    // A save goes to the template the window holds.
    SelectFirstCell();
    form->InsertLineClick();
    ASSERT_TRUE(form->Save());
    TReportModel back;
    ASSERT_TRUE(back.LoadFromFile(QDir(folder).filePath("BX260101000001")));
    // Five lines plus the inserted one, under the first id: the window was still tied to its own
    // template after the failed opening.
    EXPECT_EQ(back.LineCount(), 6);
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath("BX260101000002")).isDir());
}

TEST_F(DesignerTest, OpeningAFileTitlesItByItsNameWithoutExtension) {
    for (const QString name : {"a.rep", "b.REP"}) {
        const QString file = out.filePath(name);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(SalesTemplate());
        // The designer reads this file while `f` is still in scope, so it has to be closed here to
        // have its buffered bytes on disk.
        f.close();
        Designer();
        // Set beforehand to show that opening a file takes the window away from the database.
        // Otherwise a later Save would go to a stored template instead of this file.
        form->Stored = true;
        files << file;
        Choose(2);
        form->FileOpenClick();
        EXPECT_EQ(form->PrintName, QFileInfo(name).completeBaseName());
        EXPECT_EQ(form->ReportControl1->LineCount(), 5);
        EXPECT_FALSE(form->Stored);
        EXPECT_TRUE(form->Saved);
        EXPECT_EQ(form->FileName, file);
    }
    EXPECT_EQ(chosen.last().Filter, "报表文件 (*.Rep *.rep *.REP);;所有文件 (*)");

    // The first choice needs a folder or a table.
    Designer();
    Choose(1);
    form->FileOpenClick();
    EXPECT_EQ(messages->Texts(), QStringList{"没有保存模板的文件或数据表,不能打开报表模板文件"});
}

TEST_F(DesignerTest, TheCommandLineFileOpensAtCreation) {
    const QString file = out.filePath("start.rep");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(SalesTemplate());
    f.close();
    // The source is asked while the designer is being created, so it has to be in place before
    // Designer() is called.
    SetCommandLineTemplateSource([file] { return file; });
    Designer();
    EXPECT_EQ(form->FileName, file);
    EXPECT_EQ(form->ReportControl1->LineCount(), 5);
    EXPECT_TRUE(form->Saved);
    SetCommandLineTemplateSource([] { return QString(); });
    Designer();
    EXPECT_EQ(form->windowTitle(), "[无报表]");
    EXPECT_EQ(form->fontsize->currentText(), "9");
}

// ---- closing -----------------------------------------------------------------------

TEST_F(DesignerTest, TheClosingQuestionComesAfterAChangeOnly) {
    const QString file = out.filePath("t.rep");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(SalesTemplate());
    f.close();

    // Just opened, or a new table made: no question.
    Designer()->show();
    ASSERT_TRUE(form->OpenTemplateFile(file));
    EXPECT_TRUE(form->close());
    Designer()->show();
    WhenModal<TfrmNewTable>([](TfrmNewTable* d) {
        d->Edit1->setText("2");
        d->Edit2->setText("3");
        d->OKBtnClick();
    });
    // A table made through the command counts as unchanged, so the empty new table can be closed
    // without a question.
    form->NewTableClick();
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(messages->entries.isEmpty());

    // After a command: the question; Cancel keeps the window, No closes it.
    Designer()->show();
    ASSERT_TRUE(form->OpenTemplateFile(file));
    SelectFirstCell();
    form->InsertLineClick();
    // The answers are used in order: the first close gets Cancel and is refused, the second gets
    // No and closes without saving.
    messages->choices = {QXFun::Answer::Cancel, QXFun::Answer::No};
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->close());
    ASSERT_EQ(messages->entries.size(), 2);
    EXPECT_EQ(messages->entries[0].caption, "注意");
    EXPECT_EQ(messages->entries[0].text, kCloseQuestion);
    EXPECT_EQ(messages->entries[0].kind, QXFun::MessageKind::YesNoCancel);

    // Yes with a save that fails keeps the window and the changes.
    messages->Clear();
    Designer()->show();
    ASSERT_TRUE(form->OpenTemplateFile(file));
    SelectFirstCell();
    form->InsertLineClick();
    // Pointing the window at a folder that does not exist makes the save fail after the answer
    // Yes. Closing anyway would lose the inserted line.
    form->FileName = out.filePath("no/such/folder/t.rep");
    messages->choices = {QXFun::Answer::Yes};
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->Saved);
    EXPECT_EQ(messages->Texts(), (QStringList{kCloseQuestion, "报表模板保存过程发生错误"}));

    // Yes with a save that works closes it, the file written.
    messages->Clear();
    // The same window continues with its unsaved line. With the path valid again, the save
    // succeeds and the file holds the five lines read and the one inserted.
    form->FileName = file;
    messages->choices = {QXFun::Answer::Yes};
    EXPECT_TRUE(form->close());
    TReportModel back;
    ASSERT_TRUE(back.LoadFromFile(file));
    EXPECT_EQ(back.LineCount(), 6);
}

TEST_F(DesignerTest, ClosingATemplateAsksAndEmptiesTheWindow) {
    Designer()->show();
    form->ReportControl1->NewTable(3, 2);
    form->Stored = true;
    // This question comes even though nothing was changed since the last save. The first answer
    // refuses and must leave the two lines; the second agrees and empties the window.
    messages->answers = {false, true};
    form->FileCloseClick();
    EXPECT_EQ(form->ReportControl1->LineCount(), 2);
    form->FileCloseClick();
    EXPECT_EQ(messages->Texts(), (QStringList{"确实要关闭报表吗？", "确实要关闭报表吗？"}));
    EXPECT_EQ(form->ReportControl1->LineCount(), 0);
    EXPECT_EQ(form->windowTitle(), "[无报表]");
    // Stored and the file name have to go along with the content. Otherwise the next template
    // drawn in this window would be saved over the one just closed.
    EXPECT_FALSE(form->Stored);
    EXPECT_TRUE(form->FileMode);
    EXPECT_TRUE(form->FileName.isEmpty());
}

// ---- the cells' texts and the page's fit ----------------------------------------------

TEST_F(DesignerTest, FieldButtonsPutTheFieldIntoTheSelectedCells) {
    Designer()->show();
    ASSERT_EQ(form->MasterListBox->count(), 1);
    ASSERT_EQ(form->DetailListBox->count(), 2);
    EXPECT_EQ(form->MasterListBox->item(0)->text(), "客户");
    form->ReportControl1->NewTable(3, 2);
    TReportControl& c = *form->ReportControl1;

    // Three clicks are refused, each for another reason: no selection, no field chosen, and the
    // last selected cell no longer in the selection. The three prompts differ in wording, so their
    // order shows which check spoke.
    form->MasterFieldBtnClick();  // nothing selected yet
    ASSERT_TRUE(c.AddToSelection(c.Line(0)->Cell(0)));
    ASSERT_TRUE(c.AddToSelection(c.Line(1)->Cell(1)));
    form->MasterFieldBtnClick();  // no field chosen
    form->MasterListBox->setCurrentRow(0);
    // The first cell is still selected here, yet the click is refused: the button also wants the
    // cell selected last to be part of the selection.
    c.RemoveFromSelection(c.LastSelectedCell());
    form->MasterFieldBtnClick();  // the last cell left the selection
    ASSERT_EQ(messages->entries.size(), 3);
    EXPECT_EQ(messages->entries[0].caption, "提示信息");
    EXPECT_EQ(messages->Texts(), (QStringList{"请先选择单元格!!!", "没有选择数据字段", "请先选择单元格"}));
    EXPECT_TRUE(form->Saved);

    ASSERT_TRUE(c.AddToSelection(c.Line(1)->Cell(1)));
    form->MasterFieldBtnClick();
    // The brackets mark where a text comes from: braces for a master field, square brackets for a
    // detail field and angle brackets for an entry of Lsum. Each insertion replaces the text that
    // was in the selected cells.
    EXPECT_EQ(c.Line(0)->Cell(0)->CellText(), "{客户}");
    EXPECT_EQ(c.Line(1)->Cell(1)->CellText(), "{客户}");
    EXPECT_EQ(c.Line(1)->Cell(0)->CellText(), "");
    form->DetailListBox->setCurrentRow(1);
    form->DetailFieldBtnClick();
    EXPECT_EQ(c.Line(1)->Cell(1)->CellText(), "[金额]");
    form->Lsum->setCurrentIndex(1);
    // The handler is called directly after the index is set, as the other buttons' handlers are in
    // this test.
    form->LsumChange();
    EXPECT_EQ(c.Line(0)->Cell(0)->CellText(), "<序号>");
    EXPECT_FALSE(form->Saved);
    EXPECT_EQ(messages->entries.size(), 3);
}

TEST_F(DesignerTest, FitTakesTheSmallerOfBothWays) {
    Designer()->show();
    form->ReportControl1->NewTable(3, 2);
    // A maximized window would not follow the sizes given below, so it is put into the normal
    // state first.
    form->setWindowState(Qt::WindowNoState);
    const QSize page(form->ReportControl1->FixedPageWidth(), form->ReportControl1->FixedPageHeight());
    ASSERT_EQ(page, QSize(758, 1037));
    // One window short of height for the page, one short of width, and one with ample room both
    // ways.
    for (const QSize window : {QSize(1200, 900), QSize(700, 2000), QSize(2000, 2000)}) {
        form->resize(window);
        form->ApplyZoom();
        EXPECT_EQ(form->ZoomPercent, ReportSheet::DesignerFitZoom(form->size(), page)) << window.width();
        EXPECT_EQ(form->ReportControl1->Zoom(), form->ZoomPercent);
    }
    // ApplyZoom is not called here, so the resize itself has to fit the page again. At 1200 wide
    // the width leaves room to spare and the height decides.
    form->resize(1200, 900);
    EXPECT_EQ(form->ZoomPercent, 71);  // 740 / 1037, truncated
    form->ZoomInBtnClick();
    EXPECT_EQ(form->ZoomPercent, 81);
    // Zooming in added ten. Twelve steps of that size down from 81 would end below zero, so the
    // result shows that zooming out stops at the lower limit.
    for (int i = 0; i < 12; ++i) form->ZoomOutBtnClick();
    EXPECT_EQ(form->ZoomPercent, ReportSheet::kMinZoom);
}

// ---- preview and print -----------------------------------------------------------------

TEST_F(DesignerTest, PreviewAndPrintRunTheWindowsTemplate) {
    Sales(50);
    Designer();
    QBuffer b;
    b.setData(SalesTemplate());
    b.open(QIODevice::ReadOnly);
    // Loaded straight into the control, so the window has neither a file nor a stored id. Print
    // and preview must work from what the window holds.
    ASSERT_TRUE(form->ReportControl1->LoadFromStream(b, 0));
    form->PrintName = "销售";
    form->CompanyName = "测试公司";
    form->show();

    form->PrintBtnClick();
    EXPECT_EQ(print->directs, 1);
    EXPECT_EQ(print->titles, QStringList{"销售"});
    EXPECT_EQ(PdfPageTexts(PdfFile()).size(), 2);

    // The expectations inside the handler count only if it runs. The flag turns a preview that
    // never appeared into a failure.
    bool shown = false;
    WhenModal<TPreviewForm>([&](TPreviewForm* preview) {
        shown = true;
        // The fifty sales fill two pages here, in agreement with the printed file above.
        EXPECT_EQ(preview->StatusText(), "第1／2页");
        preview->close();
    });
    form->PreviewBtnClick();
    EXPECT_TRUE(shown);
    // The template in the window stays as it was.
    EXPECT_EQ(form->ReportControl1->LineCount(), 5);
    EXPECT_TRUE(form->Saved);

    // Without an output device, printing ends with a prompt.
    print->hasOutput = false;
    form->PrintBtnClick();
    EXPECT_EQ(messages->Texts(), QStringList{"未安装打印机"});
}
