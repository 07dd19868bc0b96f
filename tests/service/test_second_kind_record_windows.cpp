// The second kind's list, statistics, records of one client and browse
// list: the first kind's windows handed the second kind's profile, with
// what the profile makes differ.
#include "AttachmentTestSupport.h"  // WhenModal
#include "ChooserPreview.h"
#include "PrintChooserRecorder.h"
#include "ServiceTestSupport.h"

#include "clients/ClientFormUnit.h"
#include "clients/ClientServices.h"
#include "core/RunContext.h"
#include "framework/forms/LaunchTableUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/search/QXFindFormUnit.h"
#include "service/ClientTruckFormUnit.h"
#include "service/ClientTruckQueryFormUnit.h"
#include "service/EditServiceRecordFormUnit.h"
#include "service/SelectClientTruckFormUnit.h"
#include "service/SelectShowClientDemandFormUnit.h"
#include "service/SelectShowClientTruckFormUnit.h"
#include "service/ServiceListUnit.h"
#include "service/ServiceWindowsUnit.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace {

// Drives the second kind's windows over a small seeded database and checks what they show, store,
// delete and print. The TruckWindows constructor puts in rights, field rows and four records
// before a test creates a window. A click or show that opens another window does not return until
// that window closes, so each answer (AnswerChoice, WhenModal, OnRecordsWindow, OnEditWindow, zero
// timers) is arranged before the call that needs it. Results are then read from the tables, the
// file store, the prompts in rec and the recorded print requests.
const TRecordKindProfile& Second() { return SecondKindProfile(); }

// Without a record-number row the read-only list of the second kind puts
// the hidden client entries right after the status; everywhere else they
// come after the configured columns.
TEST(TruckColumns, WithoutANumberRowTheBrowseListsClientEntriesFollowTheStatus) {
    using W = ServiceList::TRecordsWindow;
    // All three cases get the same single field row, so only the kind and the window decide what
    // stands at index 1. The two TEXT_FIELD1 names are the configured column itself, which means
    // the client entries come later.
    const struct {
        const TRecordKindProfile& (*kind)();
        W window;
        const char* second;  // the entry after STATUS
    } cases[] = {
        {&SecondKindProfile, W::ReadOnlyClient, "CLIENT_REGION_NAME"},
        {&SecondKindProfile, W::OneClient, "TRUCK_TEXT_FIELD1"},
        {&FirstKindProfile, W::ReadOnlyClient, "DEMAND_TEXT_FIELD1"},
    };
    for (const auto& c : cases) {
        const TRecordKindProfile& kind = c.kind();
        const QString text = kind.TextColumn(1);
        // constData() points into this array, so it is kept as a local that lives through the rest
        // of the loop body.
        const QByteArray name = text.toLatin1();
        // The one row configures a text column and nothing else. That leaves out the record-number
        // row, which is the condition the test is about.
        const ServiceList::TColumns cols =
            ServiceList::BuildColumns(kind, {FieldRow(name.constData(), "原因", 3)}, {}, false, c.window);
        const QStringList names = ServiceList::DescribedColumns(cols.Descriptions);
        SCOPED_TRACE(names.join(',').toStdString());
        // Fatal, because the lines below index names[0] and names[1] and would run past a shorter
        // list.
        ASSERT_GE(names.size(), 3);
        EXPECT_EQ(names[0], "STATUS");
        EXPECT_EQ(names[1], c.second);
        // Every client entry is there once, wherever it stands.
        EXPECT_EQ(names.count("CLIENT_ID"), 1);
        // count() and not contains(): entries placed after the status and once more after the
        // configured columns would give 2 here.
        EXPECT_EQ(names.count("CLIENT_REGION_NAME"), 1);
    }
    // With the number row the client entries follow the number in both.
    const ServiceList::TColumns seeded =
        ServiceList::BuildColumns(Second(), SeedFieldRows(Second()), {}, false, W::ReadOnlyClient);
    const QStringList names = ServiceList::DescribedColumns(seeded.Descriptions);
    // indexOf() gives -1 for a missing name. A missing region column therefore fails too, since
    // the right side is at least 0.
    EXPECT_EQ(names.indexOf("CLIENT_REGION_NAME"), names.indexOf("TRUCK_ID") + 1);
}

// The seed rows, three records of 甲公司 (one verified) and one of 乙公司,
// every right of the second kind's module and statistics.
class TruckWindows : public ServiceTest {
protected:
    TruckWindows() {
        // Runs the insert for PROGRAM_ID 4 and then 1, both under COMPOSE_ID 1. The insert after
        // the loop adds program 3 under COMPOSE_ID 2.
        for (int program : {4, 1})
            Exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DELETE_RIGHT, "
                 "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES ('0001', 1, ?, '是', '是', '是', "
                 "'是', '是', '是', '是')",
                 {program});
        Exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DELETE_RIGHT, "
             "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES ('0001', 2, 3, '是', '是', '是', '是', "
             "'是', '是', '是')");
        RecordKind::SeedFieldTable(Second());
        AddRecord(Second(), "T1", "C1", "P-002");
        // The one record of C2 has the lowest number, so a list that is not limited to C1 shows up
        // at once by a leading P-001. The statistics get 3 for C1 (T1, T3, T4) and 1 for C2.
        AddRecord(Second(), "T2", "C2", "P-001");
        AddRecord(Second(), "T3", "C1", "P-003", QStringLiteral("已审核"));
        AddRecord(Second(), "T4", "C1", "P-004");
        // T4 first by date, then T1 and T3 on the same day by number.
        Exec("UPDATE QX_CLIENT_TRUCK_TABLE SET TRUCK_DATE = CASE TRUCK_RECORD_ID WHEN 'T4' THEN '2026-09-30' "
             "ELSE '2026-10-01' END");
    }
    // The opener is registered through a free function and so outlives the fixture. Setting it
    // back to null keeps a later test from meeting the one registered here.
    ~TruckWindows() override { RegisterClientRecordOpener(TClientRecordKind::SecondKind, nullptr); }
    QString Store() const { return QDir(t.Root()).filePath("DataFile"); }
    // Makes both halves of a document: its table row and a file named by the row's id, without an
    // extension. The owner is not checked, so a row whose record does not exist can be made on
    // purpose.
    void AddDocument(const QString& id, const QString& owner) {
        Exec("INSERT INTO QX_TRUCK_MASTER_FILE_TABLE (FILE_RECORD_ID, TRUCK_RECORD_ID, FILE_TITLE_NAME, FILE_ORDER) "
             "VALUES (?, ?, 'a.doc', 1)",
             {id, owner});
        // mkpath() also succeeds when the directory is already there, so a second document needs
        // no special case.
        QDir().mkpath(Store());
        QFile f(QDir(Store()).filePath(id));
        // Inside a helper a failed ASSERT leaves only the helper; the calling test goes on with
        // its next line.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    bool Stored(const QString& id) const { return QFile::exists(QDir(Store()).filePath(id)); }
    // The statistics as the main window opens them: all data, by client number.
    std::unique_ptr<TClientTruckQueryForm> OpenStatistics() {
        std::unique_ptr<TClientTruckQueryForm> stats(TForm::Create<TClientTruckQueryForm>());
        TQXFindForm* find = stats->FindFormDialog->Window();
        // Queued before show(), because the lambda can only run once an event loop turns, and here
        // that is the find window's. The result of the wait is dropped: after a timeout the button
        // is clicked all the same.
        QTimer::singleShot(0, [find] {
            (void)QTest::qWaitForWindowExposed(find);
            // The answer has to be waiting before the click raises its question, as the click does
            // not return until then.
            AnswerChoice(1);
            find->AllDataButton->click();
        });
        stats->show();
        return stats;
    }
};

}  // namespace

TEST_F(TruckWindows, TheMainWindowsNamesOpenTheListAndTheStatistics) {
    TLaunchTable table;
    RegisterServiceWindows(table);
    std::unique_ptr<QWidget> w(table.Create("ClientTruckForm", nullptr));
    auto* list = qobject_cast<TClientTruckForm*>(w.get());
    ASSERT_TRUE(list);
    // The grid's form name is the first kind's even in this window; the layout table on the next
    // line is what tells the two kinds apart.
    EXPECT_EQ(list->DBGrid1->FormName, "ClientDemandForm");
    EXPECT_EQ(list->DBGrid1->LayoutTable, "SYS_CLIENT_TRUCK_TABLE");
    EXPECT_EQ(list->ProgramCaption, "客户投诉资料管理");
    std::unique_ptr<QWidget> s(table.Create("ClientTruckQueryForm", nullptr));
    auto* stats = qobject_cast<TClientTruckQueryForm*>(s.get());
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->ProgramCaption, "客户投诉资料统计报表");
    EXPECT_EQ(stats->GroupCaption, "数据统计报表");
    // Nothing else in this test registers an opener, so it can only come from
    // RegisterServiceWindows().
    EXPECT_TRUE(HasClientRecordOpener(TClientRecordKind::SecondKind));
}

// The client list's "客户投诉资料" button: the client's records, an added
// record of that client with a twelve-digit key, and printing with the
// client list's query and the records from entry 29 of its array.
TEST_F(TruckWindows, TheClientListsButtonOpensTheClientsRecordsAndPrintsFrom29) {
    // Registered by hand, since this test creates the client list directly and does not run
    // RegisterServiceWindows().
    RegisterClientRecordOpener(TClientRecordKind::SecondKind, &OpenClientTrucks);
    AnswerChoice(1);
    std::unique_ptr<TClientForm> clients(TForm::Create<TClientForm>());
    clients->show();
    // The button works on the current row, so the list is put on C1 first.
    ASSERT_TRUE(clients->Query->Locate({"CLIENT_RECORD_ID"}, {"C1"}));
    QString banner, caption;
    QStringList numbers;
    ScopedPrintChooserRecorder chooser;
    // Set up before the click that opens the window. What the checks need is copied out into
    // locals, because the records window is finished when that click returns.
    WhenModal([&](QWidget* w) {
        auto* records = qobject_cast<TSelectClientTruckForm*>(w);
        ASSERT_TRUE(records);
        banner = records->Label_Banner->text();
        caption = records->windowTitle();
        // Read before the add below, which is why P-200 is absent from the expected numbers.
        numbers = ColumnValues(records->Query, "TRUCK_ID");
        records->OnEditWindow = [](TEditServiceRecordForm* editor) {
            // The hook runs before the editor has its own event loop, so the work is deferred by a
            // zero timer. With the editor as context object, the timer is dropped if the editor is
            // destroyed first.
            QTimer::singleShot(0, editor, [editor] {
                editor->DataSet->FieldByName("TRUCK_ID")->SetAsString("P-200");
                editor->button_saveClick();
                // If the save was refused the editor is still open. Closing it lets
                // button_addClick() return, and the missing row then fails the checks below.
                if (editor->isVisible()) editor->close();
            });
        };
        records->button_addClick();
        records->Button_Print->click();
    });
    clients->SpeedButton6->click();
    EXPECT_EQ(caption, "客户投诉录入编辑窗口");
    EXPECT_EQ(banner, "客户编号:A001  客户名称:甲公司  客户区域:华东上海");
    EXPECT_EQ(numbers, (QStringList{"P-002", "P-003", "P-004"}));
    // The test enters only a number; the client comes from the window.
    EXPECT_EQ(Get("SELECT CLIENT_RECORD_ID FROM QX_CLIENT_TRUCK_TABLE WHERE TRUCK_ID = 'P-200'"), "C1");
    EXPECT_TRUE(QRegularExpression("^\\d{12}$")
                    .match(Get("SELECT TRUCK_RECORD_ID FROM QX_CLIENT_TRUCK_TABLE WHERE TRUCK_ID = 'P-200'"))
                    .hasMatch());
    ASSERT_EQ(chooser.requests.size(), 1);
    const TPrintTableRequest& r = chooser.requests[0];
    EXPECT_EQ(r.PrintIndex, "SelectClientTruckForm");
    EXPECT_EQ(r.MasterDataSet, "M,ClientForm.Query");
    // The same query object as the client list's, compared by pointer, so the report prints from
    // the list's current row.
    EXPECT_EQ(r.DataSetNamed("ClientForm.Query"), clients->Query);
    // Entries 0 to 28 come before the record fields. These run from 29 to 75, so 29 + 47 = 76.
    ASSERT_EQ(r.PrintFieldsM.size(), 76);
    EXPECT_NE(r.PrintFieldsM[28].FieldName, "STATUS");
    EXPECT_EQ(r.PrintFieldsM[29].FieldName, "STATUS");
    EXPECT_EQ(r.PrintFieldsM[30].FieldName, "TRUCK_ID");
    EXPECT_EQ(clients->Columns().ServiceFields[29].FieldName, "STATUS");
}

// Deleting in one client's records: the document rows go with the record
// in one transaction, their files after the commit; a refusal at either
// step keeps record, rows and files.
TEST_F(TruckWindows, DeleteTakesTheDocumentsInOneTransactionOrNothing) {
    // The order of the cases matters: the one without a trigger comes last because it removes T1,
    // which the two refused deletes need to find.
    const struct {
        const char* trigger;  // refuses a step, or none
        bool gone;
    } cases[] = {
        {"CREATE TRIGGER refuse BEFORE DELETE ON QX_TRUCK_MASTER_FILE_TABLE BEGIN SELECT RAISE(ABORT, 'no'); END", false},
        {"CREATE TRIGGER refuse BEFORE DELETE ON QX_CLIENT_TRUCK_TABLE BEGIN SELECT RAISE(ABORT, 'no'); END", false},
        {nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trigger ? c.trigger : "none");
        rec->Clear();
        // A refused delete leaves the rows of the previous pass behind, and AddDocument() inserts
        // the same ids again.
        Exec("DELETE FROM QX_TRUCK_MASTER_FILE_TABLE");
        AddDocument("D1", "T1");
        AddDocument("D9", "T9");  // its record went in another seat
        // Created only after the clean-up DELETE above, which the first trigger would refuse as
        // well.
        if (c.trigger) Exec(QString::fromUtf8(c.trigger));
        std::unique_ptr<TSelectClientTruckForm> form(TForm::Create<TSelectClientTruckForm>());
        form->ClientRecordId = "C1";
        TQXRights r;
        r.Add = r.Edit = r.Delete = r.Browse = 1;
        form->Rights = r;
        form->show();
        form->Query->SkipDeleteQuestion = true;
        ASSERT_TRUE(form->Query->Locate({"TRUCK_ID"}, {"P-002"}));
        // A refusal by the database ends as an entry in rec, which is checked below, and does not
        // break off the test.
        RunGuarded(form.get(), [&form] { form->button_deleteClick(); });
        EXPECT_EQ(Count("QX_CLIENT_TRUCK_TABLE", "TRUCK_RECORD_ID = 'T1'"), c.gone ? 0 : 1);
        EXPECT_EQ(Count("QX_TRUCK_MASTER_FILE_TABLE", "TRUCK_RECORD_ID = 'T1'"), c.gone ? 0 : 1);
        EXPECT_EQ(Stored("D1"), !c.gone);
        // D9 belongs to no existing record. The delete that goes through clears such a leftover
        // file too, while a refused one leaves it alone.
        EXPECT_EQ(Stored("D9"), !c.gone);
        // A refusal is shown; a delete that went through shows nothing.
        EXPECT_EQ(rec->entries.isEmpty(), c.gone) << rec->Texts().join('|').toStdString();
        // Only the first trigger's text contains "FILE", so this picks the refusal at the document
        // rows.
        if (c.trigger && QByteArray(c.trigger).contains("FILE")) {
            EXPECT_EQ(rec->Texts().value(0), "该客户投诉的电子文档记录删除过程发生错误");
        }
        // The window and its query go before the trigger is dropped.
        form.reset();
        if (c.trigger) Exec("DROP TRIGGER refuse");
    }
}

// The statistics count the client's records; a row opens the read-only
// list: in date order, without print and without the editor, where the
// first kind's list has both.
TEST_F(TruckWindows, TheStatisticsCountAndOpenTheBrowseListWithoutPrintOrEditor) {
    std::unique_ptr<TClientTruckQueryForm> stats = OpenStatistics();
    EXPECT_EQ(ColumnValues(stats->Query, "CLIENT_ID"), (QStringList{"A001", "A002"}));
    // The count comes back as text: three records for A001, the verified one included, and one for
    // A002.
    EXPECT_EQ(ColumnValues(stats->Query, "TRUCK_NUMBER"), (QStringList{"3", "1"}));
    ScopedPrintChooserRecorder chooser;
    stats->button_printClick();
    ASSERT_EQ(chooser.requests.size(), 1);
    EXPECT_EQ(chooser.requests[0].PrintIndex, "ClientTruckQueryForm");
    EXPECT_EQ(chooser.requests[0].MasterDataSet, "D,ClientTruckQueryForm.Query");
    ASSERT_TRUE(stats->Query->Locate({"CLIENT_ID"}, {"A001"}));
    QStringList numbers;
    QString sort, className;
    // The two print flags start at the opposite of what is expected, so a lambda that did not run
    // fails the test. editorOpened cannot show that; the class name check does.
    bool printShown = true, printEnabled = true, editorOpened = false;
    stats->OnRecordsWindow = [&](TOneClientRecordsForm* list) {
        // list is captured by value, as the outer lambda's parameter is gone by the time the timer
        // fires. The locals of the test can be taken by reference because the click below waits.
        QTimer::singleShot(0, list, [&, list] {
            className = list->metaObject()->className();
            numbers = ColumnValues(list->Query, "TRUCK_ID");
            sort = list->SortText();
            printShown = list->Button_Print->isVisible();
            printEnabled = list->Button_Print->isEnabled();
            list->OnEditWindow = [&](TEditServiceRecordForm* editor) {
                editorOpened = true;
                QTimer::singleShot(0, editor, [editor] { editor->close(); });
            };
            // The handlers are called directly, since click() on a disabled button does nothing
            // and would not show whether the handler itself holds back.
            list->DBGridDblClick();
            list->Button_PrintClick();
            list->close();
        });
    };
    stats->SpeedButton2->click();
    EXPECT_EQ(className, "TSelectShowClientTruckForm");
    EXPECT_EQ(sort, " ORDER BY A.TRUCK_DATE,A.TRUCK_ID");
    // P-004 leads with its date of 2026-09-30; P-002 and P-003 share 2026-10-01 and follow by
    // number.
    EXPECT_EQ(numbers, (QStringList{"P-004", "P-002", "P-003"}));
    EXPECT_FALSE(printShown);
    EXPECT_FALSE(printEnabled);
    EXPECT_FALSE(editorOpened);
    // Still the one request from the statistics' own print above; the browse list added none.
    EXPECT_EQ(chooser.requests.size(), 1);
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
}

// The first kind's read-only list keeps its print and its editor.
TEST_F(TruckWindows, TheFirstKindsBrowseListKeepsPrintAndEditor) {
    // The fixture seeds only the second kind's field rows.
    RecordKind::SeedFieldTable(FirstKindProfile());
    AddRecord(FirstKindProfile(), "K1", "C1", "R-001");
    std::unique_ptr<TSelectShowClientDemandForm> list(TForm::Create<TSelectShowClientDemandForm>());
    list->ClientRecordId = "C1";
    TQXRights r;
    // Print is the only right given, and the double-click below opens the editor all the same.
    r.Print = 1;
    list->Rights = r;
    list->show();
    EXPECT_EQ(list->SortText(), " ORDER BY DEMAND_DATE,DEMAND_ID");
    EXPECT_TRUE(list->Button_Print->isVisible());
    bool editorOpened = false;
    list->OnEditWindow = [&](TEditServiceRecordForm* editor) {
        editorOpened = true;
        QTimer::singleShot(0, editor, [editor] { editor->close(); });
    };
    list->DBGridDblClick();
    EXPECT_TRUE(editorOpened);
}

// The installation templates of one client's records and of the
// statistics, as first-run set-up lists them, previewed through the real
// chooser over real rows.
TEST_F(TruckWindows, TheInstalledTemplatesPreviewTheClientsRecordsAndTheStatistics) {
    // PRINT_INDEX holds the same keys as the windows' print requests, and PRINT_NAME is the text
    // by which the preview helper picks the template.
    Exec("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_ID, PRINT_INDEX, PRINT_NAME, PRINT_TYPE) VALUES "
         "('200900000012', 'ClientTruckQueryForm', '客户投诉统计报表', 'M'), "
         "('200900000015', 'SelectClientTruckForm', '客户投诉资料报表', 'M')");
    // Gives each record a cause of its own, such as 原因T1, so a row printed with another record's
    // text would show.
    Exec("UPDATE QX_CLIENT_TRUCK_TABLE SET TRUCK_TEXT_FIELD1 = '原因' || TRUCK_RECORD_ID");
    RunContext.Company = QStringLiteral("某某服务公司");
    db::DataSet client;
    client.SetDatabaseName(QString::fromLatin1(kDatabaseName));
    client.SetSQLText("SELECT * FROM QX_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'C1'");
    client.Open();
    // The form receives plain pointers to this list and to the client data set. Both are declared
    // before the form so that they outlive it.
    QList<TPrintFields> callerFields;
    for (const auto& [column, caption] : {std::pair{"CLIENT_ID", "客户编号"}, std::pair{"CLIENT_NAME", "客户名称"},
                                          std::pair{"CLIENT_RELATION_NAME", "联系人员"},
                                          std::pair{"CLIENT_PHONE", "联系电话"}})
        callerFields << TPrintFields{column, QString::fromUtf8(caption), "M", true, false};
    std::unique_ptr<TSelectClientTruckForm> form(TForm::Create<TSelectClientTruckForm>());
    form->ClientRecordId = "C1";
    form->ClientData = &client;
    form->ClientDataName = "ClientForm.Query";
    form->CallerPrintFields = &callerFields;
    TQXRights r;
    r.Add = r.Edit = r.Browse = r.Print = 1;
    form->Rights = r;
    form->show();
    const QList<QStringList> records =
        PreviewThroughChooser(QStringLiteral("客户投诉资料报表"), [&form] { form->Button_Print->click(); });
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].mid(0, 6),
              (QStringList{"客户投诉资料报表", "某某服务公司|打印日期:|2026-11-02", "客户编号:|A001|客户名称:|甲公司",
                           "联系人员:|王经理|联系电话:|021-1", "", "序号|状态|投诉编号|投诉时间|投诉原因|处理结果"}));
    // The records stand by number here, so P-004 comes last although it has the earliest date. The
    // browse list, ordered by date, puts it first.
    EXPECT_EQ(records[0].mid(6), (QStringList{"1|未审核|P-002|2026-10-01  08:00|原因T1|",
                                             "2|已审核|P-003|2026-10-01  08:00|原因T3|",
                                             "3|未审核|P-004|2026-09-30  08:00|原因T4|", "第 1/1 页"}));
    form.reset();

    std::unique_ptr<TClientTruckQueryForm> stats = OpenStatistics();
    const QList<QStringList> counts =
        PreviewThroughChooser(QStringLiteral("客户投诉统计报表"), [&stats] { stats->button_printClick(); });
    ASSERT_EQ(counts.size(), 1);
    // mid(2) skips the two heading lines above the column captions.
    EXPECT_EQ(counts[0].mid(2), (QStringList{"序号|客户编号|客户名称|客户投诉数量", "1|A001|甲公司|3",
                                            "2|A002|乙公司|1", "第 1/1 页"}));
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
}
